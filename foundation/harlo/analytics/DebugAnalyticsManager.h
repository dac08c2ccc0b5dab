#pragma once
// A manager that only writes log lines (information level), with an identified account's
// attributes read from a preference and global attributes kept in memory.
#include <memory>
#include <optional>

#include "foundation/harlo/analytics/BaseAnalyticsManager.h"
#include "foundation/harlo/playerprefs/PlayerPrefsString.h"

namespace Harlo::Analytics::DebugManager {

class DebugAnalyticsManager : public BaseAnalyticsManager {
public:
    DebugAnalyticsManager() : BaseAnalyticsManager(AutoTimestampModeType::AutomaticallyTimestamp) {}

    void Initialize() override;
    // Throws when the stored attributes do not read as a JSON object.
    void Identify(const std::string& id) override;
    // Throws std::logic_error before Identify (no account's attributes to set).
    void Set(const std::string& attribute, const AnalyticsValue& value) override;
    void SetTrackingAttribute(const std::string& name, const AnalyticsValue& value) override;
    void Flush() override;

    std::string AccountId;

protected:
    void TrackEventInternal(const std::string& eventName) override;
    void TrackEventInternal(const std::string& eventName, AttributeMap* attributes) override;
    int GetSupportedFeatures() override { return 15; }

private:
    std::unique_ptr<PlayerPrefsExtensions::PlayerPrefsString> _playerDataStore;
    std::optional<AttributeMap> _playerData;
    AttributeMap _superProps;
};

}  // namespace Harlo::Analytics::DebugManager
