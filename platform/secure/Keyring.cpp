#include "platform/secure/Keyring.h"

#include "platform/core/Handle.h"
#include "platform/core/Paths.h"
#include "platform/core/Worker.h"

#include <libsecret/secret.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace platform {
namespace {

constexpr std::chrono::seconds kPatience(5);
constexpr const char* kLabel = "Kestrune: key for the proxy password";
constexpr const char* kApplicationAttribute = "application";
const SecretSchema kSchema = {
    "example.orvanel.SecretKey", SECRET_SCHEMA_NONE, {{kApplicationAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING}}};

template <typename T>
using Object = Handle<T, g_object_unref>;
using Value = Handle<SecretValue, secret_value_unref>;

void FreeObjects(GList* objects)
{
    g_list_free_full(objects, g_object_unref);
}

Handle<GHashTable, g_hash_table_unref> Attributes()
{
    return Handle<GHashTable, g_hash_table_unref>(
        secret_attributes_build(&kSchema, kApplicationAttribute, "Kestrune", nullptr));
}

// Asked for a bus where there is none, GLib would launch one that outlives the program.
bool HasSessionBus()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return std::getenv("DBUS_SESSION_BUS_ADDRESS") ||
           (runtime && access((AsFolder(runtime) + "bus").c_str(), F_OK) == 0);
}

// Keeps the bus's callbacks, and the objects that they hold, out of the program's own event loop.
class PrivateContext {
public:
    PrivateContext() { g_main_context_push_thread_default(m_context.get()); }
    ~PrivateContext()
    {
        while (g_main_context_iteration(m_context.get(), false)) {
        }
        g_main_context_pop_thread_default(m_context.get());
    }

private:
    Handle<GMainContext, g_main_context_unref> m_context{g_main_context_new()};
};

void CancelWhenOverdue(std::stop_token finished, GCancellable* calls)
{
    if (SleepUnlessStopped(kPatience, finished))
        g_cancellable_cancel(calls);
}

} // namespace

struct Keyring::Visit {
    explicit Visit(std::stop_token stop) : onStop(std::move(stop), [this] { g_cancellable_cancel(calls.get()); }) {}

    PrivateContext context;
    Object<GCancellable> calls{g_cancellable_new()};
    std::jthread watchdog{CancelWhenOverdue, calls.get()};
    std::stop_callback<std::function<void()>> onStop;
    Object<GDBusConnection> bus;
    Object<SecretService> service;
};

Keyring::Keyring(std::stop_token stop) : m_visit(std::make_unique<Visit>(std::move(stop)))
{
    if (!HasSessionBus())
        return;
    m_visit->bus.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, m_visit->calls.get(), nullptr));
    if (!m_visit->bus)
        return;
    g_dbus_connection_set_exit_on_close(m_visit->bus.get(), false);
    m_visit->service.reset(secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION,
                                                    m_visit->calls.get(), nullptr));
}

Keyring::~Keyring() = default;

std::vector<std::string> Keyring::ReadKeys() const
{
    if (!m_visit->service)
        return {};
    const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS);
    const Handle<GList, FreeObjects> items(secret_service_search_sync(
        m_visit->service.get(), &kSchema, Attributes().get(), flags, m_visit->calls.get(), nullptr));

    std::vector<std::string> keys;
    for (const GList* item = items.get(); item; item = item->next) {
        const Value value(secret_item_get_secret(static_cast<SecretItem*>(item->data)));
        if (const char* text = value ? secret_value_get_text(value.get()) : nullptr)
            keys.emplace_back(text);
    }
    return keys;
}

bool Keyring::AddKey(const std::string& key)
{
    if (!m_visit->service)
        return false;
    const Object<SecretCollection> collection(secret_collection_for_alias_sync(
        m_visit->service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, m_visit->calls.get(), nullptr));
    if (!collection || secret_collection_get_locked(collection.get()))
        return false;
    const Value value(secret_value_new(key.c_str(), -1, "text/plain"));
    const Object<SecretItem> item(secret_item_create_sync(collection.get(), &kSchema, Attributes().get(), kLabel,
                                                          value.get(), SECRET_ITEM_CREATE_NONE, m_visit->calls.get(),
                                                          nullptr));
    return item != nullptr;
}

} // namespace platform
