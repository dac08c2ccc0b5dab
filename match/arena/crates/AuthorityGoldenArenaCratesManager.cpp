/*
 * Fetches the golden crate settings for a match and turns them into drops. LoadData clears the
 * shared settings, sends the request and races the reply against a deadline; BoundReply checks the
 * reply before it is stored. Empty settings mean golden crates are off, and GoldenDropResult then
 * gives nothing. The settings and the generation counter are shared by all loads, so a newer load
 * makes the replies of older ones void.
 */
#include "match/arena/crates/AuthorityGoldenArenaCratesManager.h"

#include <memory>

#include "backend/Quindle.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "engine/core/Log.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "match/arena/crates/CrateLimits.h"

namespace Ruvo::Match {

namespace {
void Off(const std::string& why) { Engine::Log::Error("[GoldenCrates] Golden crates off: " + why); }
}  // namespace

// Accepts a reply whole or not at all: one value out of range gives no settings, and nothing is
// clamped. The limits on count and HP are those of CrateLimits.
std::optional<AuthorityGoldenArenaCratesManager::CurrentSettings> AuthorityGoldenArenaCratesManager::BoundReply(
    const MatchGoldenCratesSettings& r) {
    // A reply without data is an ordinary answer, so golden crates stay off without an error in
    // the log.
    if (!r.data_exists) return std::nullopt;
    if (r.max_crates < 0 || r.max_crates > CrateLimits::MaxCrates) {
        Off("max_crates " + std::to_string(r.max_crates) + " outside 0.." + std::to_string(CrateLimits::MaxCrates));
        return std::nullopt;
    }
    if (r.hp <= 0 || r.hp > CrateLimits::MaxCrateHp) {
        Off("hp " + std::to_string(r.hp) + " outside 1.." + std::to_string(CrateLimits::MaxCrateHp));
        return std::nullopt;
    }
    // Equal distances pass, so 5..5 is accepted, while 5..4 and a negative minimum are refused.
    if (r.min_distance_from_center < 0 || r.max_distance_from_center < r.min_distance_from_center) {
        Off("distances " + std::to_string(r.min_distance_from_center) + ".." + std::to_string(r.max_distance_from_center));
        return std::nullopt;
    }
    if (r.currency < 0) {
        Off("currency " + std::to_string(r.currency));
        return std::nullopt;
    }
    // Written so that NaN fails too.
    if (!(r.detection_distance >= 0.0f) || !(r.detection_check_cooldown > 0.0f)) {
        Off("detection distance " + std::to_string(r.detection_distance) + ", cooldown " +
            std::to_string(r.detection_check_cooldown));
        return std::nullopt;
    }
    return CurrentSettings(static_cast<float>(r.min_distance_from_center), static_cast<float>(r.max_distance_from_center),
                           r.max_crates, r.currency, r.hp, r.detection_distance, r.detection_check_cooldown);
}

// The promise resolves on a reply, even a refused one, and on the deadline; it rejects when the
// call fails. Resolving therefore does not mean that golden crates are on. `call` and `wait` can
// be supplied by the caller; empty ones get the server link and the real-time wait.
Engine::Promise<void> AuthorityGoldenArenaCratesManager::LoadData(const std::string& matchType, bool isTournament,
                                                                  Call call, Wait wait) {
    // Cleared first, so a failed or late load leaves golden crates off instead of keeping the
    // previous match's settings.
    _settings.reset();
    const int generation = ++_generation;
    if (!call) {
        call = [](const MatchGoldenCratesRequest& request) {
            auto* link = Harlo::Quindle::Quindle::ServerLink();
            if (!link) return Engine::Promise<MatchGoldenCratesSettings>::Rejected("no server link");
            return link->Call<MatchGoldenCratesSettings>(RequestName, request);
        };
    }
    // Real time: the reply is real I/O, and the match's game time may stand while it is out.
    if (!wait) wait = [](float seconds) { return Pemrik::Utils::PromiseUtils::WaitSeconds(seconds, nullptr, true); };

    Engine::Promise<void> done;
    // Shared by the callbacks, which outlive this function; the first to set it decides the
    // outcome and the others back out.
    auto settled = std::make_shared<bool>(false);
    call({matchType, isTournament})
        .Then(
            [done, settled, generation](const MatchGoldenCratesSettings& reply) mutable {
                // The generation test guards the shared settings: if load 2 starts while load 1 is
                // waiting, load 1's reply is dropped and its promise is left to its own deadline.
                if (*settled || generation != _generation) {
                    Engine::Log::Info("[GoldenCrates] Late golden crate settings ignored");
                    return;
                }
                *settled = true;
                // Stored before resolving, so code waiting on the promise finds the settings in
                // place.
                _settings = BoundReply(reply);
                done.Resolve();
            },
            [done, settled, generation](const Engine::Error& error) mutable {
                if (*settled || generation != _generation) return;
                *settled = true;
                done.Reject(error);
            })
        .Done();
    // Only settles the promise; the settings are already empty from the start of the load.
    wait(LoadDeadlineSeconds)
        .Then([done, settled]() mutable {
            if (*settled) return;
            *settled = true;
            Engine::Log::Warning("[GoldenCrates] No golden crate settings within " +
                                 std::to_string(static_cast<int>(LoadDeadlineSeconds)) + " s: golden crates off");
            done.Resolve();
        })
        .Done();
    return done;
}

std::optional<Data::DropResult> AuthorityGoldenArenaCratesManager::GoldenDropResult(Data::ArenaCrateType type,
                                                                                    bool isTournament) {
    // Gives no drop for other crate kinds, nor before settings have been accepted.
    if (!_settings || !Data::ArenaCrateRules::IsGoldenCrate(type)) return std::nullopt;
    // The tournament flag chooses the pickup type alone; the currency is the accepted reply's
    // figure, unchanged, so 30 stays 30 in either case.
    return Data::DropResult{isTournament ? Data::PickupType::Diamond10 : Data::PickupType::RuvoCoin10, _settings->Currency};
}

}  // namespace Ruvo::Match
