/*
 * Keeps one process-wide map from class names to servers, and turns a class name into a running or
 * a new automation object inside a TVariant. Both client functions look the server up under the
 * registry's lock and call it after that lock is released. A missing server, a null object and a
 * std::exception thrown during creation all reach the caller as EOleError.
 */
#include "platform/automation/AutomationServers.h"

#include "platform/automation/ExcelApplication.h"

#include <map>
#include <mutex>
#include <strings.h>

namespace {

struct TCaseless {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct TRegistry {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<TAutomationServer>, TCaseless> servers;
};

TRegistry& Registry()
{
    // Allocated once and not deleted, so destructors that run at exit can still use it. The
    // built-in server goes straight into the map, because RegisterAutomationServer would enter
    // Registry() again during its own initialisation.
    static TRegistry* registry = [] {
        auto* r = new TRegistry;
        r->servers["Excel.Application"] = ExcelApplicationServer();
        return r;
    }();
    return *registry;
}

std::shared_ptr<TAutomationServer> ServerOf(std::string_view className)
{
    auto server = FindAutomationServer(className);
    if (!server)
        throw EOleError("Invalid class string: '" + std::string(className) + "'");
    return server;
}

}  // namespace

void RegisterAutomationServer(const std::string& className, std::shared_ptr<TAutomationServer> server)
{
    TRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    if (server)
        registry.servers[className] = std::move(server);
    else
        registry.servers.erase(className);
}

std::shared_ptr<TAutomationServer> FindAutomationServer(std::string_view className)
{
    TRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    auto it = registry.servers.find(std::string(className));
    // The shared pointer is copied while the lock is held, so the server outlives a replacement
    // made by another thread.
    return it == registry.servers.end() ? nullptr : it->second;
}

TVariant GetActiveOleObject(std::string_view className)
{
    TAutomationObjectPtr object = ServerOf(className)->GetActiveObject();
    if (!object)
        throw EOleError("Operation unavailable: no running instance of '" + std::string(className) + "'");
    return TVariant(std::move(object));
}

TVariant CreateOleObject(std::string_view className)
{
    auto server = ServerOf(className);
    TAutomationObjectPtr object;
    try {
        object = server->CreateObject();
    } catch (const std::exception& error) {
        throw EOleError("Server execution failed: '" + std::string(className) + "': " + error.what());
    }
    if (!object)
        throw EOleError("Server execution failed: '" + std::string(className) + "'");
    return TVariant(std::move(object));
}
