#pragma once
// The reply of the game's login: the backend client's login reply (identity, auth key, status)
// followed by the account's whole starting state. The fields the start-up reads itself are
// typed here; the account's half (resources, match passes, models, coin pool cycle) is read by
// the account set-up from Body(). The body holds the auth key: it never goes to a log.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/http/QuindleResponses.h"

// A match type as the backend plays it: its team size and team count.
struct BackendMatchTypeData {
    std::string id;
    int max_team_size = 0;
    int max_teams = 0;
    QUINDLE_FIELDS(BackendMatchTypeData, id, max_team_size, max_teams)
};

class RuvoLoginResponse : public Harlo::Quindle::Core::LoginResponse {
public:
    std::string address;
    std::string rvtr_img;
    std::string rvtr_txt;
    std::string first_name;
    std::string last_name;
    int big_box_cost = 0;
    int match_passes = 0;
    int match_passes_max = 0;
    int match_passes_to_gain = 0;
    float match_passes_refill_cooldown = 0.0f;
    float match_passes_seconds_left_to_refill = 0.0f;
    std::string default_ruvan;
    float daily_box_seconds_to_gain = 0.0f;
    bool daily_box_has_box = false;
    std::string link;
    std::string message;
    std::string reason;
    std::vector<BackendMatchTypeData> game_types;

    QUINDLE_RESPONSE_FIELDS(RuvoLoginResponse, LoginResponse, address, rvtr_img, rvtr_txt, first_name, last_name,
                            big_box_cost, match_passes, match_passes_max, match_passes_to_gain,
                            match_passes_refill_cooldown, match_passes_seconds_left_to_refill, default_ruvan,
                            daily_box_seconds_to_gain, daily_box_has_box, link, message, reason, game_types)

    // The reply's JSON object as received (empty object before a reply was read).
    const nlohmann::json& Body() const { return _body; }
    // The `count` of the first "resources.match_victories" entry named `matchTypeId`; 0 when
    // there is none or the array is missing.
    int GetMatchVictories(const std::string& matchTypeId) const;

    // Reads a reply body as the HTTP call does (tests and tools).
    static RuvoLoginResponse FromText(const std::string& text);

protected:
    void ProcessBody(const std::string& text) override;

private:
    nlohmann::json _body = nlohmann::json::object();
};
