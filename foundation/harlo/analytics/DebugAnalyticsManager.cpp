/*
 * Logs what a real back end would receive. Identify loads an account's attributes from a JSON
 * preference, Set changes that loaded map, and Flush logs it. Global attributes live apart and are
 * merged into each event as it is logged. Events arrive through the base class, which has stamped
 * them by then.
 */
#include "foundation/harlo/analytics/DebugAnalyticsManager.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Harlo::Analytics::DebugManager {
namespace {

// Converts recursively, so nested arrays and objects become lists and maps. A JSON null falls
// through to the null value at the end.
AnalyticsValue FromJson(const nlohmann::json& j) {
    if (j.is_boolean()) return AnalyticsValue(j.get<bool>());
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        // Whole numbers take the smaller kind when they fit: 5 becomes an int, 3000000000 a long.
        if (v >= INT32_MIN && v <= INT32_MAX) return AnalyticsValue(int32_t(v));
        return AnalyticsValue(v);
    }
    if (j.is_number_unsigned()) return AnalyticsValue(int64_t(j.get<uint64_t>()));
    if (j.is_number_float()) return AnalyticsValue(j.get<double>());
    if (j.is_string()) return AnalyticsValue(j.get<std::string>());
    if (j.is_array()) {
        AnalyticsList list;
        for (const auto& e : j) list.push_back(FromJson(e));
        return AnalyticsValue(std::move(list));
    }
    if (j.is_object()) {
        AttributeMap map;
        for (auto it = j.begin(); it != j.end(); ++it) map.Set(it.key(), FromJson(it.value()));
        return AnalyticsValue(std::move(map));
    }
    return AnalyticsValue();
}

}  // namespace

// Drops the global attributes only; the identified account's attributes stay.
void DebugAnalyticsManager::Initialize() { _superProps = AttributeMap(); }

void DebugAnalyticsManager::Identify(const std::string& id) {
    Engine::Log::Info("DebugAnalyticsManager: Identifying as " + id);
    AccountId = id;
    // The id is part of the preference key, so each account has attributes of its own.
    _playerDataStore = std::make_unique<PlayerPrefsExtensions::PlayerPrefsString>(
        "Harlo.Analytics.DebugManager,id=" + id, "{}");
    auto parsed = nlohmann::json::parse(_playerDataStore->Value());
    // Guards the std::get below, which needs a map: a stored "[]" would parse but convert to a
    // list. Malformed text already throws in parse.
    if (!parsed.is_object()) throw std::runtime_error("stored analytics attributes are not a JSON object");
    _playerData = std::get<AttributeMap>(FromJson(parsed).value);
}

void DebugAnalyticsManager::Set(const std::string& attribute, const AnalyticsValue& value) {
    if (!_playerData) throw std::logic_error("DebugAnalyticsManager: Set before Identify");
    _playerData->Set(attribute, value);
    Engine::Log::Info("DebugAnalyticsManager: SET: " + attribute + ": " + MapToText(*_playerData));
}

void DebugAnalyticsManager::SetTrackingAttribute(const std::string& name, const AnalyticsValue& value) {
    _superProps.Set(name, value);
}

void DebugAnalyticsManager::TrackEventInternal(const std::string& eventName) {
    // Passing a null map makes the base class stamp a fresh one and come back through the override
    // below.
    BaseAnalyticsManager::TrackEvent(eventName, nullptr);
}

void DebugAnalyticsManager::TrackEventInternal(const std::string& eventName, AttributeMap* attributes) {
    // Merging into a copy keeps the global attributes out of the caller's map.
    AttributeMap props;
    if (attributes)
        for (const auto& [k, v] : attributes->Entries()) props.Set(k, v);
    // Globals are applied last and so win over an event's attribute of the same name: level=1 on
    // the event and level=2 globally logs level=2.
    for (const auto& [k, v] : _superProps.Entries()) props.Set(k, v);
    Engine::Log::Info("DebugAnalyticsManager: EVENT: " + eventName + " PROPS:" + MapToText(props));
}

void DebugAnalyticsManager::Flush() {
    // Before Identify there is no account map, and the null form of MapToText adds nothing to the
    // line.
    Engine::Log::Info("DebugAnalyticsManager: Flush! " + MapToText(_playerData ? &*_playerData : nullptr));
}

}  // namespace Harlo::Analytics::DebugManager
