// SPDX-License-Identifier: GPL-3.0-or-later
// A Secret Service that owns its name on the session bus and never answers,
// as one that hangs would: usage `silent_secret_service COMMAND ARGUMENT...`
// runs the command once the name is taken, and ends with its exit status.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

// Every call to the service is swallowed; the bus's answers to this
// program's own calls still come.
static GDBusMessage* swallowCalls(GDBusConnection* connection, GDBusMessage* message,
                                  gboolean incoming, gpointer data) {
    (void)connection;
    (void)data;
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
        g_object_unref(message);
        return nullptr;
    }
    return message;
}

static void commandEnded(GPid pid, gint status, gpointer data) {
    (void)data;
    g_spawn_close_pid(pid);
    exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: silent_secret_service COMMAND [ARGUMENT...]\n");
        return 2;
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        fprintf(stderr, "silent_secret_service: no session bus: %s\n", error->message);
        return 2;
    }
    g_dbus_connection_add_filter(bus, swallowCalls, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.secrets", 4u /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    guint32 outcome = 0;
    if (reply) {
        g_variant_get(reply, "(u)", &outcome);
        g_variant_unref(reply);
    }
    if (outcome != 1 /* primary owner */) {
        fprintf(stderr, "silent_secret_service: cannot own org.freedesktop.secrets\n");
        return 2;
    }
    GPid pid = 0;
    if (!g_spawn_async(nullptr, argv + 1, nullptr,
                       GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                       nullptr, &pid, &error)) {
        fprintf(stderr, "silent_secret_service: cannot start %s: %s\n", argv[1], error->message);
        return 2;
    }
    g_child_watch_add(pid, commandEnded, nullptr);
    g_main_loop_run(g_main_loop_new(nullptr, FALSE));
    return 0;
}
