#pragma once
// Account portraits: the catalogue the backend serves as the table "player_portraits" (loaded
// at most once an hour of real time), the portrait of any account by public id, and the change
// of the player's own portrait. Only the own portrait is cached: every other lookup asks the
// backend. Pictures are shown through the image cache (PortraitController). Main thread only.
#include <map>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyRequest.h"
#include "engine/core/Promise.h"

namespace Ruvo::OutOfMatch::AccountPortraits {

struct GetPortraitsResponse : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
    std::map<std::string, std::string> public_id_to_portrait_data;
    QUINDLE_FIELDS_DERIVED(GetPortraitsResponse, Harlo::Quindle::Lobby::BaseQuindleLobbyResponse,
                           public_id_to_portrait_data)
};

class GetPortraitsRequest
    : public Harlo::Quindle::Lobby::QuindleLobbyRequestOf<GetPortraitsRequest, GetPortraitsResponse> {
public:
    explicit GetPortraitsRequest(std::vector<std::string> ids = {})
        : QuindleLobbyRequestOf("get_player_portrait"), public_ids(std::move(ids)) {}
    std::vector<std::string> public_ids;
    QUINDLE_FIELDS(GetPortraitsRequest, public_ids)
};

struct GetAccountPortraitResponse : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
    std::string portrait_id;
    QUINDLE_FIELDS_DERIVED(GetAccountPortraitResponse, Harlo::Quindle::Lobby::BaseQuindleLobbyResponse, portrait_id)
};

class ChangeAccountPortraitRequest
    : public Harlo::Quindle::Lobby::QuindleLobbyRequestOf<ChangeAccountPortraitRequest, GetAccountPortraitResponse> {
public:
    explicit ChangeAccountPortraitRequest(std::string id = {})
        : QuindleLobbyRequestOf("set_account_portrait"), portrait_id(std::move(id)) {}
    std::string portrait_id;
    QUINDLE_FIELDS(ChangeAccountPortraitRequest, portrait_id)
};

class AccountPortraitsManager {
public:
    // A row of "player_portraits".
    struct PortraitData {
        std::string portrait_id;
        std::string image;
        std::string display_name;
        QUINDLE_FIELDS(PortraitData, portrait_id, image, display_name)
    };

    static constexpr double REFRESH_PORTRAITS_SECONDS = 3600.0;

    // "from player_portraits" unless loaded less than an hour (real time) ago; then the seen
    // portraits are counted again. A failed query fails the promise.
    static Engine::Promise<void> LoadAvailablePortraitData();
    // The portraits of the given accounts (the own one from the cache once changed here); a
    // refusal rejects with the backend's reason.
    static Engine::Promise<std::map<std::string, std::string>> GetAccountPortraitIds(
        const std::vector<std::string>& publicIds);
    // The account's portrait id, empty when the backend has none for it.
    static Engine::Promise<std::string> GetAccountPortraitId(const std::string& publicId);
    // Changes the own portrait: true when the backend took it; refusals and failures are shown
    // in a pop-up and resolve false.
    static Engine::Promise<bool> SetAccountPortrait(const std::string& portraitId);

    static std::vector<std::string> GetAllAvailablePortraitIds();
    static const PortraitData* GetPortraitData(const std::string& portraitId);
    // The picture address; empty (and an error logged) for an unknown id.
    static std::string GetPortraitImageUrl(const std::string& portraitId);
    // The game data's default portrait sprite.
    static std::string GetDefaultPortrait();
    static std::string LocalPlayerPublicId();
    static void UpdateAccountPortraitId(const std::string& accountPublicId, const std::string& portraitId);

    static void ResetStaticState();

private:
    struct State {
        std::vector<std::string> order;  // catalogue ids, in order of first arrival
        std::map<std::string, PortraitData> portraitDataById;
        std::map<std::string, std::string> accountIdToPortraitId;
        double nextGQLTime = 0;
        bool loadedOnce = false;
    };
    static State& S();
};

}  // namespace Ruvo::OutOfMatch::AccountPortraits
