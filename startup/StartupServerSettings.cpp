/*
 * Reads the start-up settings from a content document, beginning with the struct's defaults and
 * overwriting those that the document gives in a usable form.
 */
#include "startup/StartupServerSettings.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"

namespace {
// Assigns "out" only after the conversion has succeeded: an absent or null key, or a wrong type
// (which also logs a warning), keeps the default.
template <class T>
void Read(const nlohmann::json& document, const char* key, T& out) {
    auto it = document.find(key);
    if (it == document.end() || it->is_null()) return;
    try {
        out = it->get<T>();
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("StartupServerSettings: ignoring ") + key + ": " + e.what());
    }
}
}  // namespace

StartupServerSettings StartupServerSettings::LoadFromContent() {
    StartupServerSettings settings;
    auto document = Engine::Resources::Load("Settings/StartupServer");
    if (!document || !document->is_object()) return settings;
    Read(*document, "serverlink_auth_timeout_seconds", settings.serverlinkAuthTimeoutSeconds);
    Read(*document, "store_load_timeout_seconds", settings.storeLoadTimeoutSeconds);
    Read(*document, "exit_delay_seconds", settings.exitDelaySeconds);
    Read(*document, "failure_exit_code", settings.failureExitCode);
    return settings;
}
