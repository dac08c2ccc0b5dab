#pragma once
// The product-analytics manager: maps the interface onto the product-analytics client
// (engine/platform), converting attribute values to JSON. Its timestamp attribute is "time".
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/platform/ProductAnalytics.h"
#include "foundation/harlo/analytics/BaseAnalyticsManager.h"

namespace Harlo::Analytics::MixPanelManager {

class MixPanelAnalyticsManager : public BaseAnalyticsManager {
public:
    // `library` is the client the stack's builder configured (its address and token).
    MixPanelAnalyticsManager(AutoTimestampModeType mode, std::shared_ptr<Engine::Platform::IProductAnalytics> library);

    void Initialize() override {}
    void Identify(const std::string& id) override;
    void Set(const std::string& attribute, const AnalyticsValue& value) override;
    void SetTrackingAttribute(const std::string& name, const AnalyticsValue& value) override;
    void Flush() override;

    // Throws NotSupportedError "Type is not supported by mixpanel: <kind>" for a 64-bit float or
    // a null; a date-time becomes "yyyy-dd-MMTHH:mm:ss" (UTC, the day before the month, as the
    // receiving side reads it).
    static nlohmann::json ObjectToValue(const AnalyticsValue& value);
    static nlohmann::json DictionaryToMixPanelValue(const AttributeMap& map);

protected:
    std::string GetTimestampAttributeName() override { return "time"; }
    void TrackEventInternal(const std::string& eventName) override;
    void TrackEventInternal(const std::string& eventName, AttributeMap* attributes) override;
    int GetSupportedFeatures() override { return 15; }

private:
    std::shared_ptr<Engine::Platform::IProductAnalytics> _library;
};

}  // namespace Harlo::Analytics::MixPanelManager
