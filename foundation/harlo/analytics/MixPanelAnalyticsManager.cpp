/*
 * Translates the analytics interface into calls on a client library. Attribute values are first
 * converted to JSON, and the event path wraps a whole map into one object. List and map conversion
 * call each other for nested values, so a refused value at any depth throws out of the outermost
 * call. Timestamps come from the base class as ordinary date-time attributes and take the same
 * route.
 */
#include "foundation/harlo/analytics/MixPanelAnalyticsManager.h"

#include <ctime>
#include <stdexcept>

namespace Harlo::Analytics::MixPanelManager {

MixPanelAnalyticsManager::MixPanelAnalyticsManager(AutoTimestampModeType mode,
                                                   std::shared_ptr<Engine::Platform::IProductAnalytics> library)
    : BaseAnalyticsManager(mode), _library(std::move(library)) {
    // Tests the member, not the parameter, which is null by now because its pointer was moved.
    // With this check done once, the other methods use the library without testing it.
    if (!_library) throw std::invalid_argument("MixPanelAnalyticsManager needs its client library");
}

// The visitor has an overload for each kind a value may hold. Int, float and long all go out as
// JSON doubles, so an int 5 is sent as 5.0, and whole numbers are exact up to 2^53. A bool has its
// own overload and stays a JSON boolean.
nlohmann::json MixPanelAnalyticsManager::ObjectToValue(const AnalyticsValue& value) {
    struct Visitor {
        nlohmann::json operator()(const AnalyticsDateTime& v) const {
            std::time_t t = std::chrono::system_clock::to_time_t(v.utc);
            std::tm tm{};
            gmtime_r(&t, &tm);
            char buf[32];
            std::strftime(buf, sizeof buf, "%Y-%d-%mT%H:%M:%S", &tm);
            return buf;
        }
        nlohmann::json operator()(int32_t v) const { return double(v); }
        nlohmann::json operator()(float v) const { return double(v); }
        nlohmann::json operator()(bool v) const { return v; }
        nlohmann::json operator()(const std::string& v) const { return v; }
        nlohmann::json operator()(int64_t v) const { return double(v); }
        nlohmann::json operator()(const AnalyticsList& v) const {
            nlohmann::json out = nlohmann::json::array();
            // One refused element throws here and abandons the whole list, so no shortened list is
            // returned.
            for (const auto& e : v) out.push_back(ObjectToValue(e));
            return out;
        }
        nlohmann::json operator()(const AttributeMap& v) const { return DictionaryToMixPanelValue(v); }
        // A double and a null are refused (the null's message is our own choice of wording).
        nlohmann::json operator()(double) const {
            throw NotSupportedError("Type is not supported by mixpanel: System.Double");
        }
        nlohmann::json operator()(std::monostate) const { throw NotSupportedError("Type is not supported by mixpanel: null"); }
    };
    return std::visit(Visitor{}, value.value);
}

nlohmann::json MixPanelAnalyticsManager::DictionaryToMixPanelValue(const AttributeMap& map) {
    // nlohmann's object sorts its keys; the receiver reads properties by name, so order is moot.
    nlohmann::json out = nlohmann::json::object();
    // Keys are unique in an AttributeMap, so no assignment here overwrites an earlier one. An
    // empty map still gives an empty object, not a JSON null.
    for (const auto& [k, v] : map.Entries()) out[k] = ObjectToValue(v);
    return out;
}

void MixPanelAnalyticsManager::Identify(const std::string& id) { _library->Identify(id); }

void MixPanelAnalyticsManager::Set(const std::string& attribute, const AnalyticsValue& value) {
    // The argument is converted before the call is made, so a refused value throws and the profile
    // is left untouched. SetTrackingAttribute relies on the same order.
    _library->SetProfileProperty(attribute, ObjectToValue(value));
}

void MixPanelAnalyticsManager::SetTrackingAttribute(const std::string& name, const AnalyticsValue& value) {
    _library->RegisterProperty(name, ObjectToValue(value));
}

void MixPanelAnalyticsManager::Flush() { _library->Flush(); }

// Reached from the base class when automatic timestamps are off. The JSON null stands for "no
// properties", just as a null map does in the overload below.
void MixPanelAnalyticsManager::TrackEventInternal(const std::string& eventName) {
    _library->Track(eventName, nlohmann::json());
}

void MixPanelAnalyticsManager::TrackEventInternal(const std::string& eventName, AttributeMap* attributes) {
    // Converted in full before anything reaches the library: a refused value sends nothing.
    nlohmann::json props = attributes ? DictionaryToMixPanelValue(*attributes) : nlohmann::json();
    _library->Track(eventName, props);
}

}  // namespace Harlo::Analytics::MixPanelManager
