// SPDX-License-Identifier: GPL-3.0-or-later
// The credential store on Linux: the Secret Service through libsecret. The
// entry carries exactly the attributes service and username and no schema,
// as secret-tool stores it; a named schema would add an xdg:schema attribute,
// and secret-tool's entry and ours would then stand side by side.
#include "prefs/answered_call.h"
#include "prefs/credential_store.h"

#include "text/utf8.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QTimer>

// For secret-paths.h: entries found by their paths, without the item objects
// that secret_service_search() loads. libsecret 0.20 completes that search
// once more for each item that vanishes while it loads (GLib then criticises
// a task returned twice), as when another program removes its older entries
// at the same time.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace velunio {
namespace {

constexpr char kLabel[] = "Velunio marketplace key";
// How often a call is made again when an entry it found vanished before it
// could be read, as another program replaced it.
constexpr int kTriesWhenEntriesVanish = 3;

template <typename T> struct Unref {
    void operator()(T* object) const {
        if (object)
            g_object_unref(object);
    }
};
// Shared, so that the steps' callbacks can hold them.
template <typename T> [[nodiscard]] std::shared_ptr<T> owned(T* object) {
    return std::shared_ptr<T>(object, Unref<T>());
}
using ServiceRef = std::shared_ptr<SecretService>;
using CollectionRef = std::shared_ptr<SecretCollection>;
using ItemRef = std::shared_ptr<SecretItem>;
using ValueRef = std::shared_ptr<SecretValue>;

[[nodiscard]] ValueRef ownedValue(SecretValue* value) {
    return ValueRef(value, [](SecretValue* held) {
        if (held)
            secret_value_unref(held);
    });
}

struct TableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using TablePtr = std::unique_ptr<GHashTable, TableUnref>;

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

// An entry that is no longer there: removed by another program since it was
// found.
[[nodiscard]] bool vanished(const GError* error) {
    return g_error_matches(error, SECRET_ERROR, SECRET_ERROR_NO_SUCH_OBJECT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE);
}

// Told when a call starts and ends showing the desktop's unlock prompt.
class PromptListener {
  public:
    virtual void prompting(bool shown) = 0;

  protected:
    ~PromptListener() = default;
};

// Each conversation's cancellable names its listener: libsecret hands the
// call's cancellable on to the prompt.
constexpr char kListenerKey[] = "velunio-prompt-listener";

void tellListener(GCancellable* cancellable, bool shown) {
    if (!cancellable)
        return;
    if (auto* listener =
            static_cast<PromptListener*>(g_object_get_data(G_OBJECT(cancellable), kListenerKey)))
        listener->prompting(shown);
}

} // namespace
} // namespace velunio

// The Secret Service as libsecret talks to it, but for prompts, which are
// told to the conversation that brings them up: no time limit runs while the
// user is asked for the keyring's password.
struct VelunioSecretService {
    SecretService parent;
};
struct VelunioSecretServiceClass {
    SecretServiceClass parent;
};
G_DEFINE_TYPE(VelunioSecretService, velunio_secret_service, SECRET_TYPE_SERVICE)

namespace {

struct PromptRelay {
    GAsyncReadyCallback callback;
    gpointer data;
    GCancellable* cancellable;
};

void onPromptDone(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<PromptRelay> relay(static_cast<PromptRelay*>(data));
    velunio::tellListener(relay->cancellable, false);
    relay->callback(source, result, relay->data);
    if (relay->cancellable)
        g_object_unref(relay->cancellable);
}

void promptAsync(SecretService* self, SecretPrompt* prompt, const GVariantType* returnType,
                 GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    velunio::tellListener(cancellable, true);
    auto* relay = new PromptRelay{callback, data,
                                  cancellable ? G_CANCELLABLE(g_object_ref(cancellable)) : nullptr};
    SECRET_SERVICE_CLASS(velunio_secret_service_parent_class)
        ->prompt_async(self, prompt, returnType, cancellable, onPromptDone, relay);
}

} // namespace

static void velunio_secret_service_class_init(VelunioSecretServiceClass* serviceClass) {
    // Prompts made through the synchronous calls are never ours.
    SECRET_SERVICE_CLASS(serviceClass)->prompt_async = promptAsync;
}

static void velunio_secret_service_init(VelunioSecretService* /*service*/) {}

namespace velunio {
namespace {

// The asynchronous calls of one lookup or store, one after the other. They
// share a cancellable, which the caller's cancel, dropping the call and the
// time limit all cancel; the conversation then ends at once, whether or not
// libsecret ever ends the call in progress (0.20 may never end one cancelled
// during a prompt), and whatever that call answers later is ignored.
class Conversation : public PendingCredentialCall::Call,
                     public PromptListener,
                     public std::enable_shared_from_this<Conversation> {
  public:
    using Then = std::function<void(GAsyncResult*)>;

    explicit Conversation(std::chrono::milliseconds answerLimit)
        : cancellable_(g_cancellable_new()), answerLimit_(answerLimit) {
        g_object_set_data(G_OBJECT(cancellable_), kListenerKey, static_cast<PromptListener*>(this));
        limit_.setSingleShot(true);
        // The timer runs only once a call has started, when the conversation
        // is owned; held meanwhile, since failing may let go of its handle.
        QObject::connect(&limit_, &QTimer::timeout, &limit_,
                         [this] { shared_from_this()->timedOut(); });
    }
    ~Conversation() override {
        g_object_set_data(G_OBJECT(cancellable_), kListenerKey, nullptr);
        g_cancellable_cancel(cancellable_);
        g_object_unref(cancellable_);
    }
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    // Starts a call with `start(cancellable, callback, data)`, the last three
    // arguments of every libsecret call; `then` takes its result, unless the
    // conversation has ended meanwhile. `step` names the call in a failure.
    template <typename Start> void call(const QString& step, Start&& start, Then then) {
        step_ = step;
        limit_.start(answerLimit_);
        start(cancellable_, &Conversation::onReady, new Reply{weak_from_this(), std::move(then)});
    }

    // The failure of the step in progress, taking and clearing its error.
    [[nodiscard]] Failure failure(GError*& error) const {
        const QString reason = QString::fromUtf8(error ? error->message : "unknown error");
        g_clear_error(&error);
        return Failure{step_ + QStringLiteral(": ") + reason};
    }

    // Ends the conversation with `failure`.
    virtual void fail(Failure failure) = 0;

    void cancel() override {
        if (over_)
            return;
        g_cancellable_cancel(cancellable_);
        fail(cancelled());
    }
    void drop() override {
        if (!over_) {
            end();
            forget();
        }
        g_object_set_data(G_OBJECT(cancellable_), kListenerKey, nullptr);
        g_cancellable_cancel(cancellable_);
    }
    [[nodiscard]] bool pending() const override { return !over_; }

    void prompting(bool shown) override {
        if (over_)
            return;
        if (shown)
            limit_.stop();
        else
            limit_.start(answerLimit_);
    }

  protected:
    // The step in progress.
    [[nodiscard]] const QString& step() const { return step_; }
    // What a cancel says: "cancelled" alone, as a cancelled request says it,
    // since the caller knows what it cancelled.
    [[nodiscard]] virtual Failure cancelled() const { return Failure{QStringLiteral("cancelled")}; }
    // Called once, as the conversation ends, before its outcome is given.
    void end() {
        over_ = true;
        limit_.stop();
    }
    // Lets go of the caller's callback, never to call it.
    virtual void forget() = 0;

  private:
    struct Reply {
        std::weak_ptr<Conversation> conversation;
        Then then;
    };

    static void onReady(GObject* /*source*/, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Reply> reply(static_cast<Reply*>(data));
        const std::shared_ptr<Conversation> self = reply->conversation.lock();
        if (!self || self->over_)
            return;
        self->limit_.stop();
        reply->then(result);
    }

    void timedOut() {
        if (over_)
            return;
        g_cancellable_cancel(cancellable_);
        fail(Failure{step_ + QStringLiteral(": no answer within %1 seconds")
                                 .arg(std::chrono::duration<double>(answerLimit_).count())});
    }

    GCancellable* cancellable_;
    std::chrono::milliseconds answerLimit_;
    QTimer limit_;
    QString step_;
    bool over_ = false;
};

template <typename T> class ConversationFor : public Conversation {
  public:
    ConversationFor(std::chrono::milliseconds answerLimit, std::function<void(Result<T>)> done)
        : Conversation(answerLimit), done_(std::move(done)) {}

    void finish(Result<T> outcome) {
        if (!pending())
            return;
        end();
        const std::function<void(Result<T>)> done = std::move(done_);
        done(std::move(outcome));
    }
    void fail(Failure failure) override { finish(std::move(failure)); }

  protected:
    void forget() override { done_ = {}; }

  private:
    std::function<void(Result<T>)> done_;
};

// A store whose entry is made: what fails from then on only leaves older
// entries behind, and is said beside a store that succeeded.
class StoreConversation final : public ConversationFor<KeyStored> {
  public:
    using ConversationFor::ConversationFor;

    void stored() { stored_ = true; }
    void problem(Failure failure) { problems_.push_back(std::move(failure)); }
    void done() { finish(KeyStored{problems_}); }
    void fail(Failure failure) override {
        if (!stored_)
            return finish(std::move(failure));
        problem(std::move(failure));
        done();
    }

  protected:
    [[nodiscard]] Failure cancelled() const override {
        if (!stored_)
            return ConversationFor::cancelled();
        return Failure{step() + QStringLiteral(": cancelled")};
    }

  private:
    bool stored_ = false;
    std::vector<Failure> problems_;
};

// The service as the conversation's own, never shared with another: one
// cancelled while it opens cannot fail a later one. The session bus is
// shared, and GLib fails every opening that waits for it when one is
// cancelled: it is opened first, never cancelled, only left to open.
void openService(Conversation& talk, std::function<void(ServiceRef)> then) {
    talk.call(
        QStringLiteral("cannot reach the Secret Service"),
        [](GCancellable* /*never*/, auto... last) {
            g_bus_get(G_BUS_TYPE_SESSION, nullptr, last...);
        },
        [&talk, then = std::move(then)](GAsyncResult* busResult) {
            GError* busError = nullptr;
            if (const std::shared_ptr<GDBusConnection> bus =
                    owned(g_bus_get_finish(busResult, &busError));
                !bus)
                return talk.fail(talk.failure(busError));
            talk.call(
                QStringLiteral("cannot reach the Secret Service"),
                [](auto... last) {
                    secret_service_open(velunio_secret_service_get_type(), nullptr,
                                        SECRET_SERVICE_OPEN_SESSION, last...);
                },
                [&talk, then](GAsyncResult* result) {
                    GError* error = nullptr;
                    ServiceRef service = owned(secret_service_open_finish(result, &error));
                    if (!service)
                        return talk.fail(talk.failure(error));
                    then(std::move(service));
                });
        });
}

void lookUp(ConversationFor<std::optional<QString>>& talk, const ServiceRef& service,
            int triesLeft) {
    talk.call(
        QStringLiteral("cannot search the Secret Service"),
        [&service](auto... last) {
            // With no schema, entries with more attributes than ours match
            // too.
            const TablePtr attributes = entryAttributes();
            secret_service_lookup(service.get(), nullptr, attributes.get(), last...);
        },
        [&talk, service, triesLeft](GAsyncResult* result) {
            GError* error = nullptr;
            const ValueRef value =
                ownedValue(secret_service_lookup_finish(service.get(), result, &error));
            if (error && vanished(error) && triesLeft > 1) {
                g_clear_error(&error);
                return lookUp(talk, service, triesLeft - 1);
            }
            if (error)
                return talk.fail(talk.failure(error));
            if (!value)
                return talk.finish(std::optional<QString>());
            gsize length = 0;
            const gchar* bytes = secret_value_get(value.get(), &length);
            std::optional<QString> key =
                strictUtf8(QByteArrayView(bytes, static_cast<qsizetype>(length)));
            if (!key)
                return talk.fail(Failure{QStringLiteral("the stored key is not UTF-8 text")});
            talk.finish(std::move(key));
        });
}

// The default collection, unlocked; the desktop prompts for its password
// when need be.
void openDefaultCollection(StoreConversation& talk, const ServiceRef& service,
                           std::function<void(CollectionRef)> then) {
    talk.call(
        QStringLiteral("cannot open the Secret Service's default keyring"),
        [&service](auto... last) {
            secret_collection_for_alias(service.get(), SECRET_COLLECTION_DEFAULT,
                                        SECRET_COLLECTION_NONE, last...);
        },
        [&talk, service, then = std::move(then)](GAsyncResult* result) {
            GError* error = nullptr;
            CollectionRef collection = owned(secret_collection_for_alias_finish(result, &error));
            if (error)
                return talk.fail(talk.failure(error));
            if (!collection)
                return talk.fail(
                    Failure{QStringLiteral("the Secret Service has no default keyring")});
            if (!secret_collection_get_locked(collection.get()))
                return then(std::move(collection));
            talk.call(
                QStringLiteral("cannot unlock the Secret Service's keyring"),
                [&service, &collection](auto... last) {
                    GList locked{collection.get(), nullptr, nullptr};
                    secret_service_unlock(service.get(), &locked, last...);
                },
                [&talk, service, collection, then](GAsyncResult* unlockResult) {
                    GError* unlockError = nullptr;
                    if (secret_service_unlock_finish(service.get(), unlockResult, nullptr,
                                                     &unlockError) >= 1)
                        return then(collection);
                    if (unlockError)
                        return talk.fail(talk.failure(unlockError));
                    talk.fail(
                        Failure{QStringLiteral("the Secret Service's keyring stayed locked")});
                });
        });
}

// The order in which two programs storing at once agree on the entry that
// stays. gnome-keyring numbers its entries' paths as it makes them, so that
// the newest stays; any order that both see alike would do, since the entry
// that stays is given the key.
[[nodiscard]] bool madeBefore(const QByteArray& path, const QByteArray& other) {
    return path.size() != other.size() ? path.size() < other.size() : path < other;
}

// Removing the older entries. Each program that stores keeps the entry last
// in madeBefore() order among those with exactly our attributes, its own
// included, and gives it its key if it is not its own: two programs storing
// at once then keep the same one, and never remove each other's last.
struct Tidying {
    ServiceRef service;
    ValueRef value;
    QByteArray ours;
    std::vector<QByteArray> unlocked;
    std::vector<QByteArray> found; // but ours, to be read
    std::vector<ItemRef> others;   // read
    std::vector<QByteArray> doomed;
    int roundsLeft = kTriesWhenEntriesVanish;
};
using TidyingRef = std::shared_ptr<Tidying>;

void searchOthers(StoreConversation& talk, const TidyingRef& tidying);

void removeDoomed(StoreConversation& talk, const TidyingRef& tidying) {
    if (tidying->doomed.empty())
        return talk.done();
    const QByteArray path = tidying->doomed.back();
    tidying->doomed.pop_back();
    talk.call(
        QStringLiteral("stored the key, but cannot remove an older entry"),
        [&tidying, &path](auto... last) {
            secret_service_delete_item_dbus_path(tidying->service.get(), path.constData(), last...);
        },
        [&talk, tidying](GAsyncResult* result) {
            GError* error = nullptr;
            if (!secret_service_delete_item_dbus_path_finish(tidying->service.get(), result,
                                                             &error) &&
                !vanished(error))
                talk.problem(talk.failure(error));
            g_clear_error(&error);
            removeDoomed(talk, tidying);
        });
}

[[nodiscard]] QByteArray pathOf(SecretItem* item) {
    return QByteArray(g_dbus_proxy_get_object_path(G_DBUS_PROXY(item)));
}

[[nodiscard]] bool hasOurAttributesOnly(SecretItem* item) {
    GHashTable* attributes = secret_item_get_attributes(item);
    const bool only = g_hash_table_size(attributes) == 2;
    g_hash_table_unref(attributes);
    return only;
}

void chooseTheKept(StoreConversation& talk, const TidyingRef& tidying) {
    ItemRef kept;
    for (const ItemRef& item : tidying->others) {
        const QByteArray path = pathOf(item.get());
        const bool candidate = hasOurAttributesOnly(item.get()) &&
                               std::find(tidying->unlocked.begin(), tidying->unlocked.end(),
                                         path) != tidying->unlocked.end() &&
                               madeBefore(kept ? pathOf(kept.get()) : tidying->ours, path);
        if (candidate)
            kept = item;
    }
    for (const ItemRef& item : tidying->others)
        if (item != kept)
            tidying->doomed.push_back(pathOf(item.get()));
    if (!kept)
        return removeDoomed(talk, tidying);
    talk.call(
        QStringLiteral("stored the key, but cannot replace the key of an older entry"),
        [&kept, &tidying](auto... last) {
            secret_item_set_secret(kept.get(), tidying->value.get(), last...);
        },
        [&talk, tidying, kept](GAsyncResult* result) {
            GError* error = nullptr;
            if (secret_item_set_secret_finish(kept.get(), result, &error)) {
                tidying->doomed.push_back(tidying->ours);
                return removeDoomed(talk, tidying);
            }
            if (vanished(error) && --tidying->roundsLeft > 0) {
                g_clear_error(&error);
                return searchOthers(talk, tidying);
            }
            // Both stay: ours holds the key.
            talk.problem(talk.failure(error));
            removeDoomed(talk, tidying);
        });
}

void readOthers(StoreConversation& talk, const TidyingRef& tidying) {
    if (tidying->found.empty())
        return chooseTheKept(talk, tidying);
    const QByteArray path = tidying->found.back();
    tidying->found.pop_back();
    talk.call(
        QStringLiteral("stored the key, but cannot read an older entry"),
        [&tidying, &path](auto... last) {
            secret_item_new_for_dbus_path(tidying->service.get(), path.constData(),
                                          SECRET_ITEM_NONE, last...);
        },
        [&talk, tidying](GAsyncResult* result) {
            GError* error = nullptr;
            ItemRef item = owned(secret_item_new_for_dbus_path_finish(result, &error));
            if (item)
                tidying->others.push_back(std::move(item));
            else if (!vanished(error))
                talk.problem(talk.failure(error));
            g_clear_error(&error);
            readOthers(talk, tidying);
        });
}

[[nodiscard]] std::vector<QByteArray> takePaths(gchar** paths) {
    std::vector<QByteArray> taken;
    for (gchar** path = paths; path && *path; ++path)
        taken.emplace_back(*path);
    g_strfreev(paths);
    return taken;
}

void searchOthers(StoreConversation& talk, const TidyingRef& tidying) {
    talk.call(
        QStringLiteral("stored the key, but cannot look for older entries"),
        [&tidying](auto... last) {
            const TablePtr attributes = entryAttributes();
            secret_service_search_for_dbus_paths(tidying->service.get(), nullptr, attributes.get(),
                                                 last...);
        },
        [&talk, tidying](GAsyncResult* result) {
            GError* error = nullptr;
            gchar** unlocked = nullptr;
            gchar** locked = nullptr;
            if (!secret_service_search_for_dbus_paths_finish(tidying->service.get(), result,
                                                             &unlocked, &locked, &error))
                return talk.fail(talk.failure(error));
            tidying->unlocked = takePaths(unlocked);
            tidying->found = tidying->unlocked;
            for (QByteArray& path : takePaths(locked))
                tidying->found.push_back(std::move(path));
            std::erase(tidying->found, tidying->ours);
            tidying->others.clear();
            tidying->doomed.clear();
            readOthers(talk, tidying);
        });
}

// A new entry rather than a replaced one: the Secret Service would replace
// an older entry that has more attributes than ours, and keep its xdg:schema.
void createEntry(StoreConversation& talk, const ServiceRef& service, const ValueRef& value) {
    openDefaultCollection(talk, service, [&talk, service, value](CollectionRef collection) {
        talk.call(
            QStringLiteral("cannot create the entry in the Secret Service's keyring"),
            [&collection, &value](auto... last) {
                const TablePtr attributes = entryAttributes();
                secret_item_create(collection.get(), nullptr, attributes.get(), kLabel, value.get(),
                                   SECRET_ITEM_CREATE_NONE, last...);
            },
            [&talk, service, value](GAsyncResult* result) {
                GError* error = nullptr;
                const ItemRef item = owned(secret_item_create_finish(result, &error));
                if (!item)
                    return talk.fail(talk.failure(error));
                talk.stored();
                auto tidying = std::make_shared<Tidying>();
                tidying->service = service;
                tidying->value = value;
                tidying->ours = pathOf(item.get());
                searchOthers(talk, tidying);
            });
    });
}

} // namespace

PendingCredentialCall lookupMarketplaceKey(KeyLookedUp done,
                                           std::chrono::milliseconds answerLimit) {
    if (!glibRunsEvents())
        return answeredCall<std::optional<QString>>(Failure{noGlibLoop()}, std::move(done));
    auto talk =
        std::make_shared<ConversationFor<std::optional<QString>>>(answerLimit, std::move(done));
    openService(*talk, [&talk = *talk](const ServiceRef& service) {
        lookUp(talk, service, kTriesWhenEntriesVanish);
    });
    return PendingCredentialCall(talk);
}

PendingCredentialCall storeMarketplaceKey(const QString& key, KeyStoreDone done,
                                          std::chrono::milliseconds answerLimit) {
    if (!glibRunsEvents())
        return answeredCall<KeyStored>(Failure{noGlibLoop()}, std::move(done));
    auto talk = std::make_shared<StoreConversation>(answerLimit, std::move(done));
    const QByteArray utf8 = key.toUtf8();
    const ValueRef value =
        ownedValue(secret_value_new(utf8.constData(), utf8.size(), "text/plain"));
    openService(*talk, [&talk = *talk, value](const ServiceRef& service) {
        createEntry(talk, service, value);
    });
    return PendingCredentialCall(talk);
}

} // namespace velunio
