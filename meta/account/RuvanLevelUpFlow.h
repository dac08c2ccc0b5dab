#pragma once
// One attempt to raise a character one level: the client checks the power and gems the
// current level asks for, the backend performs the upgrade over the lobby ("upgrade_ruvan")
// and its values are applied to the account. Nothing is deducted before the reply; every
// failure ends in the failure callback. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "backend/http/BaseRequest.h"
#include "backend/http/BaseResponse.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "engine/core/Promise.h"

namespace Ruvo::Account {

class RuvanLevelUpFlow {
public:
    static constexpr const char* UPGRADE_RUVAN_EP_NAME = "upgrade_ruvan";
    static constexpr const char* NOT_ENOUGH_POWER_MESSAGE = "Not Enough Power";
    static constexpr const char* NOT_ENOUGH_GEMS_MESSAGE = "Not Enough Gems";

    struct UpgradeRuvanRequest {
        std::string ruvan_id;
        QUINDLE_FIELDS(UpgradeRuvanRequest, ruvan_id)
    };
    struct UpgradeRuvanResponse : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
        int32_t gems_after = 0;
        int32_t ruvan_level_after = 0;
        int32_t ruvan_power_after = 0;
        QUINDLE_FIELDS_DERIVED(UpgradeRuvanResponse, BaseQuindleLobbyResponse, gems_after, ruvan_level_after,
                               ruvan_power_after)
    };

    // The same operation over HTTP; the flow does not send it.
    class RuvanLevelUpRequest : public Harlo::Quindle::Core::BaseAuthenticatedRequest {
    public:
        std::string ruvan_name;
        std::string GetUrl() const override { return "/ruvan_levelup"; }
        QUINDLE_REQUEST_FIELDS(RuvanLevelUpRequest, BaseAuthenticatedRequest, ruvan_name)
    };
    class RuvanLevelUpResponse : public Harlo::Quindle::Core::BaseResponse {
    public:
        Harlo::Quindle::Lobby::QuindleResponseStatus status = Harlo::Quindle::Lobby::QuindleResponseStatus::STATUS_SUCCESS;
        int32_t ruvan_level_after = 0;
        int32_t gems_after = 0;
        int32_t ruvan_power_after = 0;
        QUINDLE_RESPONSE_FIELDS(RuvanLevelUpResponse, BaseResponse, status, ruvan_level_after, gems_after,
                                ruvan_power_after)
    };

    RuvanLevelUpFlow(std::string ruvanId, std::function<void()> levelUpSuccess,
                     std::function<void(const std::string&)> levelUpFailedWithReason);

    // Runs the attempt; the results arrive through the callbacks. The returned promise settles
    // after them (resolved either way) for callers that wait.
    Engine::Promise<void> Execute();
    // The reply of "upgrade_ruvan".
    void OnUpgradeReply(const UpgradeRuvanResponse& reply);
    void OnUpgradeFailed(const std::string& message);

    // Power short comes first; at most one notification.
    static void NotifyPlayerOnInsufficientResources(bool hasEnoughGems, bool hasEnoughPower);

private:
    void Fail(const std::string& reason);

    std::string _ruvanId;
    std::function<void()> _levelUpSuccess;
    std::function<void(const std::string&)> _levelUpFailedWithReason;
};

}  // namespace Ruvo::Account
