// SPDX-License-Identifier: GPL-3.0-or-later
// The credential store on Linux: the Secret Service through libsecret. The
// entry carries exactly the attributes service and username and no schema,
// as secret-tool stores it; a named schema would add an xdg:schema attribute,
// and secret-tool's entry and ours would then stand side by side.
#include "prefs/credential_store.h"

#include "text/utf8.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QEventLoop>
#include <QTimer>

#include <libsecret/secret.h>

#include <functional>
#include <memory>
#include <vector>

namespace velunio {
namespace {

using namespace std::chrono_literals;

constexpr char kLabel[] = "Velunio marketplace key";
// How long a call cancelled at the time limit may take to end. libsecret
// 0.20 may never end a call cancelled during a prompt; it is then abandoned.
constexpr auto kGraceAfterCancel = 3s;

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct TableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ItemsFree {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using ResultPtr = std::unique_ptr<GAsyncResult, ObjectUnref>;
using ServicePtr = std::unique_ptr<SecretService, ObjectUnref>;
using CollectionPtr = std::unique_ptr<SecretCollection, ObjectUnref>;
using ItemPtr = std::unique_ptr<SecretItem, ObjectUnref>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;
using TablePtr = std::unique_ptr<GHashTable, TableUnref>;
using ItemsPtr = std::unique_ptr<GList, ItemsFree>;

[[nodiscard]] TablePtr entryAttributes() {
    TablePtr attributes(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(attributes.get(), const_cast<char*>("service"),
                        const_cast<char*>(kCredentialService));
    g_hash_table_insert(attributes.get(), const_cast<char*>("username"),
                        const_cast<char*>(kCredentialAccount));
    return attributes;
}

// libsecret answers through callbacks from GLib's main context, which only
// Qt's GLib event dispatcher runs (QT_NO_GLIB turns it off).
[[nodiscard]] bool glibRunsEvents() {
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

[[nodiscard]] QString noGlibLoop() {
    return QStringLiteral("the Secret Service cannot be reached without Qt's GLib event loop");
}

// The asynchronous calls of one lookup or store. They share a cancellable
// that the time limit and the wait's cancel both cancel, and each is waited
// for in a local event loop run by the front end's wait, so that the windows
// repaint while the store answers or prompts.
class Conversation {
  public:
    enum class OnCancel {
        CancelTheCall,
        // For a call whose work others share: it is abandoned instead.
        LeaveItRunning,
    };

    Conversation(const Wait& wait, std::chrono::milliseconds timeLimit)
        : wait_(wait), cancellable_(g_cancellable_new()), timeLimit_(timeLimit) {
        limit_.setSingleShot(true);
        QObject::connect(&limit_, &QTimer::timeout, &limit_, [this] {
            timedOut_ = true;
            g_cancellable_cancel(cancellable_.get());
            if (leaveRunning_)
                abandon();
            else
                grace_.start(kGraceAfterCancel);
        });
        grace_.setSingleShot(true);
        QObject::connect(&grace_, &QTimer::timeout, &grace_, [this] { abandon(); });
        limit_.start(timeLimit_);
    }

    // Starts a call with `start(cancellable, callback, data)`, the last three
    // arguments of every libsecret call, and waits for its result: null once
    // the time limit has passed or the wait has cancelled.
    template <typename Start>
    [[nodiscard]] ResultPtr call(Start&& start, OnCancel onCancel = OnCancel::CancelTheCall) {
        if (timedOut_ || cancelled_)
            return nullptr;
        auto slot = std::make_shared<Slot>();
        slot->loop = &loop_;
        leaveRunning_ = onCancel == OnCancel::LeaveItRunning;
        start(leaveRunning_ ? nullptr : cancellable_.get(), &Conversation::onReady,
              new std::shared_ptr<Slot>(slot));
        while (!slot->result && !abandoned_) {
            wait_(loop_, cancel_);
            // While the application quits, event loops end at once; GLib's
            // main context is then run directly.
            if (!slot->result && !abandoned_)
                g_main_context_iteration(nullptr, TRUE);
        }
        slot->loop = nullptr;
        return std::move(slot->result);
    }

    // Why a call failed, taking and clearing its error.
    [[nodiscard]] QString why(GError*& error) const {
        QString reason;
        if (timedOut_)
            reason = QStringLiteral("no answer within %1 seconds")
                         .arg(std::chrono::duration<double>(timeLimit_).count());
        else if (cancelled_)
            reason = QStringLiteral("cancelled");
        else
            reason = QString::fromUtf8(error ? error->message : "unknown error");
        g_clear_error(&error);
        return reason;
    }

    // The failure of the lookup or the store at a `step` that failed: when
    // cancelled, "cancelled" alone, as a cancelled request says it, since
    // the caller knows what it cancelled.
    [[nodiscard]] Failure failure(const QString& step, GError*& error) const {
        const QString reason = why(error);
        return Failure{cancelled_ && !timedOut_ ? reason : step + QStringLiteral(": ") + reason};
    }

  private:
    // Where a call's callback leaves its result. The callback owns a share of
    // it, so that a call abandoned here can still end safely later.
    struct Slot {
        ResultPtr result;
        QEventLoop* loop = nullptr;
    };

    static void onReady(GObject* /*source*/, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::shared_ptr<Slot>> slot(
            static_cast<std::shared_ptr<Slot>*>(data));
        (*slot)->result.reset(G_ASYNC_RESULT(g_object_ref(result)));
        if ((*slot)->loop)
            (*slot)->loop->quit();
    }

    // The wait's cancel: the call in progress is abandoned at once, since
    // libsecret may take long to end a cancelled one, or never.
    void cancel() {
        if (abandoned_)
            return;
        cancelled_ = true;
        g_cancellable_cancel(cancellable_.get());
        abandon();
    }

    void abandon() {
        abandoned_ = true;
        loop_.quit();
        // For a wait that cancels before it runs the loop.
        QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
    }

    const Wait& wait_;
    std::unique_ptr<GCancellable, ObjectUnref> cancellable_;
    std::chrono::milliseconds timeLimit_;
    QTimer limit_;
    QTimer grace_;
    QEventLoop loop_;
    bool timedOut_ = false;
    bool cancelled_ = false;
    bool abandoned_ = false;
    bool leaveRunning_ = false;
    // The wait may keep its cancel beyond the conversation, which then does
    // nothing.
    const std::shared_ptr<Conversation*> self_ = std::make_shared<Conversation*>(this);
    const std::function<void()> cancel_ = [alive = std::weak_ptr(self_)] {
        if (const std::shared_ptr<Conversation*> self = alive.lock())
            (*self)->cancel();
    };
};

// The service's connection is opened once and shared: every call made while
// it opens waits for that one opening, and would fail too were it cancelled.
// A cancelled or timed-out conversation leaves it to open for the next one.
[[nodiscard]] Result<ServicePtr> openService(Conversation& conversation) {
    const ResultPtr result = conversation.call(
        [](auto... last) { secret_service_get(SECRET_SERVICE_OPEN_SESSION, last...); },
        Conversation::OnCancel::LeaveItRunning);
    GError* failure = nullptr;
    ServicePtr service(result ? secret_service_get_finish(result.get(), &failure) : nullptr);
    if (!service)
        return conversation.failure(QStringLiteral("cannot reach the Secret Service"), failure);
    return service;
}

// The default collection, unlocked; the desktop prompts for its password
// when need be.
[[nodiscard]] Result<CollectionPtr> openDefaultCollection(Conversation& conversation,
                                                          SecretService* service) {
    ResultPtr result = conversation.call([&](auto... last) {
        secret_collection_for_alias(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE,
                                    last...);
    });
    GError* failure = nullptr;
    CollectionPtr collection(result ? secret_collection_for_alias_finish(result.get(), &failure)
                                    : nullptr);
    if (!collection)
        return result && !failure
                   ? Failure{QStringLiteral("the Secret Service has no default keyring")}
                   : conversation.failure(
                         QStringLiteral("cannot open the Secret Service's default keyring"),
                         failure);
    if (!secret_collection_get_locked(collection.get()))
        return collection;

    GList locked{collection.get(), nullptr, nullptr};
    result =
        conversation.call([&](auto... last) { secret_service_unlock(service, &locked, last...); });
    if (!result || secret_service_unlock_finish(service, result.get(), nullptr, &failure) < 1)
        return result && !failure
                   ? Failure{QStringLiteral("the Secret Service's keyring stayed locked")}
                   : conversation.failure(
                         QStringLiteral("cannot unlock the Secret Service's keyring"), failure);
    return collection;
}

// A new entry rather than a replaced one: the Secret Service would replace
// an older entry that has more attributes than ours, and keep its xdg:schema.
[[nodiscard]] Result<ItemPtr> createEntry(Conversation& conversation, SecretService* service,
                                          SecretValue* value) {
    Result<CollectionPtr> opened = openDefaultCollection(conversation, service);
    if (!opened)
        return opened.failure();
    const CollectionPtr collection = std::move(opened).value();
    const TablePtr attributes = entryAttributes();
    const ResultPtr result = conversation.call([&](auto... last) {
        secret_item_create(collection.get(), nullptr, attributes.get(), kLabel, value,
                           SECRET_ITEM_CREATE_NONE, last...);
    });
    GError* failure = nullptr;
    ItemPtr item(result ? secret_item_create_finish(result.get(), &failure) : nullptr);
    if (!item)
        return conversation.failure(
            QStringLiteral("cannot create the entry in the Secret Service's keyring"), failure);
    return item;
}

// Removes every entry under our two attributes but `kept` (left by other
// tools, perhaps with more attributes), so that exactly one remains. Gives
// why each one that stays could not be removed.
[[nodiscard]] std::vector<Failure> removeOtherEntries(Conversation& conversation,
                                                      SecretService* service, SecretItem* kept) {
    const TablePtr attributes = entryAttributes();
    const ResultPtr found = conversation.call([&](auto... last) {
        secret_service_search(service, nullptr, attributes.get(), SECRET_SEARCH_ALL, last...);
    });
    GError* failure = nullptr;
    const ItemsPtr items(found ? secret_service_search_finish(service, found.get(), &failure)
                               : nullptr);
    if (!found || failure)
        return {Failure{QStringLiteral("stored the key, but cannot look for older entries: ") +
                        conversation.why(failure)}};

    const gchar* keptPath = g_dbus_proxy_get_object_path(G_DBUS_PROXY(kept));
    std::vector<Failure> problems;
    for (GList* node = items.get(); node; node = node->next) {
        auto* item = static_cast<SecretItem*>(node->data);
        if (g_strcmp0(g_dbus_proxy_get_object_path(G_DBUS_PROXY(item)), keptPath) == 0)
            continue;
        const ResultPtr deleted =
            conversation.call([&](auto... last) { secret_item_delete(item, last...); });
        if (!deleted || !secret_item_delete_finish(item, deleted.get(), &failure))
            problems.push_back(
                Failure{QStringLiteral("stored the key, but cannot remove an older entry: ") +
                        conversation.why(failure)});
        // Cancelled or out of time: no later call would be made.
        if (!deleted)
            break;
    }
    return problems;
}

} // namespace

Result<std::optional<QString>> lookupMarketplaceKey(const Wait& wait,
                                                    std::chrono::milliseconds timeLimit) {
    if (!glibRunsEvents())
        return Failure{noGlibLoop()};
    Conversation conversation(wait, timeLimit);
    Result<ServicePtr> opened = openService(conversation);
    if (!opened)
        return opened.failure();
    const ServicePtr service = std::move(opened).value();

    // With no schema, entries with more attributes than ours match too.
    const TablePtr attributes = entryAttributes();
    const ResultPtr result = conversation.call([&](auto... last) {
        secret_service_lookup(service.get(), nullptr, attributes.get(), last...);
    });
    GError* failure = nullptr;
    const ValuePtr value(
        result ? secret_service_lookup_finish(service.get(), result.get(), &failure) : nullptr);
    if (!result || failure)
        return conversation.failure(QStringLiteral("cannot search the Secret Service"), failure);
    if (!value)
        return std::optional<QString>();

    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    std::optional<QString> key = strictUtf8(QByteArrayView(bytes, static_cast<qsizetype>(length)));
    if (!key)
        return Failure{QStringLiteral("the stored key is not UTF-8 text")};
    return key;
}

Result<KeyStored> storeMarketplaceKey(const QString& key, const Wait& wait,
                                      std::chrono::milliseconds timeLimit) {
    if (!glibRunsEvents())
        return Failure{noGlibLoop()};
    Conversation conversation(wait, timeLimit);
    Result<ServicePtr> opened = openService(conversation);
    if (!opened)
        return opened.failure();
    const ServicePtr service = std::move(opened).value();

    const QByteArray utf8 = key.toUtf8();
    const ValuePtr value(secret_value_new(utf8.constData(), utf8.size(), "text/plain"));
    Result<ItemPtr> entry = createEntry(conversation, service.get(), value.get());
    if (!entry)
        return entry.failure();
    return KeyStored{removeOtherEntries(conversation, service.get(), entry->get())};
}

} // namespace velunio
