/*
 * Holds the portrait catalogue and a small cache from account id to portrait id in one static
 * state. LoadAvailablePortraitData fills the catalogue and then has the notifications manager
 * count the unseen portraits, while the getters read only what has been loaded. Account lookups
 * take cached ids first and ask the backend for the rest. A successful SetAccountPortrait writes
 * the cache, so later lookups of the own account need no request.
 */
#include "meta/lobby/portraits/AccountPortraitsManager.h"

#include <memory>

#include "backend/Quindle.h"
#include "backend/http/QuindleClient.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "match/core/data/GameData.h"
#include "meta/lobby/portraits/AccountPortraitsNotificationsManager.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::OutOfMatch::AccountPortraits {
namespace {

using Harlo::Quindle::Lobby::QuindleLobbyClient;
using Harlo::Quindle::Lobby::QuindleResponseStatus;

[[maybe_unused]] const bool g_resetRegisteredAccountPortraitsManager = [] {
    Engine::Runtime::AddResetHandler("AccountPortraitsManager", [] { AccountPortraitsManager::ResetStaticState(); });
    return true;
}();

// Falls back to the log when there is no pop-up to use, so the message is not lost.
void ShowError(const std::string& title, const std::string& text) {
    if (auto* popup = UI::GenericPopupManager::Popup()) {
        popup->Open(title, text, "OK", true).Done();
        return;
    }
    Engine::Log::Warning("AccountPortraitsManager: no pop-up to show \"" + title + "\": " + text);
}

}  // namespace

AccountPortraitsManager::State& AccountPortraitsManager::S() {
    static State state;
    return state;
}

void AccountPortraitsManager::ResetStaticState() { S() = State{}; }

Engine::Promise<void> AccountPortraitsManager::LoadAvailablePortraitData() {
    // The flag lets the first call through whatever the clock says. A query sent at 100 s sets the
    // next time to 3700 s, and calls before that resolve at once.
    if (S().loadedOnce && Engine::Time::RealtimeSinceStartup() < S().nextGQLTime) return Engine::Promise<void>::Resolved();
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    // Rejects before the time is moved on, so the next call tries again as soon as a lobby client
    // exists.
    if (!lobby) return Engine::Promise<void>::Rejected(std::string("AccountPortraitsManager: no lobby client"));
    // Set when the query is sent, not when it is answered, so calls made in the meantime do not
    // send a second one.
    S().nextGQLTime = Engine::Time::RealtimeSinceStartup() + REFRESH_PORTRAITS_SECONDS;
    S().loadedOnce = true;
    return lobby->GQL<PortraitData>("from player_portraits").Then([](const auto& reply) {
        if (reply.IsError()) throw std::runtime_error("AccountPortraitsManager: portraits query failed: " + reply.error.value_or(""));
        for (const PortraitData& row : reply.items.value_or(std::vector<PortraitData>{})) {
            // The check has to precede the write below, which creates the key. A known portrait
            // gets its new data but keeps its place in the order, and one absent from the reply
            // stays in the catalogue.
            if (!S().portraitDataById.count(row.portrait_id)) S().order.push_back(row.portrait_id);
            S().portraitDataById[row.portrait_id] = row;
        }
        // Comes after the rows are stored because it counts the unseen ids over the catalogue.
        AccountPortraitsNotificationsManager::Initialize();
    });
}

// Splits the ids into cached and missing and sends one request for the missing ones. With A cached
// and B and C not, the request carries B and C; if the reply holds only B, the result has A and B.
// Callers must therefore expect ids without an entry.
Engine::Promise<std::map<std::string, std::string>> AccountPortraitsManager::GetAccountPortraitIds(
    const std::vector<std::string>& publicIds) {
    std::map<std::string, std::string> result;
    std::vector<std::string> missing;
    for (const std::string& id : publicIds) {
        auto found = S().accountIdToPortraitId.find(id);
        if (found != S().accountIdToPortraitId.end()) result[id] = found->second;
        else missing.push_back(id);
    }
    if (missing.empty()) return Engine::Promise<std::map<std::string, std::string>>::Resolved(std::move(result));
    return std::make_shared<GetPortraitsRequest>(std::move(missing))->Send().Then([result](const GetPortraitsResponse& reply) {
        if (reply.status != QuindleResponseStatus::STATUS_SUCCESS) throw std::runtime_error(reply.reason.value_or(""));
        auto all = result;
        for (const auto& [account, portrait] : reply.public_id_to_portrait_data) all[account] = portrait;
        return all;
    });
}

Engine::Promise<std::string> AccountPortraitsManager::GetAccountPortraitId(const std::string& publicId) {
    return GetAccountPortraitIds({publicId}).Then([publicId](const std::map<std::string, std::string>& ids) {
        auto found = ids.find(publicId);
        return found == ids.end() ? std::string() : found->second;
    });
}

Engine::Promise<bool> AccountPortraitsManager::SetAccountPortrait(const std::string& portraitId) {
    if (portraitId.empty()) return Engine::Promise<bool>::Rejected(std::string("invalid string"));
    // Settled by hand in both callbacks, so a refusal or a failed request becomes false; only an
    // empty id rejects.
    Engine::Promise<bool> done;
    std::make_shared<ChangeAccountPortraitRequest>(portraitId)
        ->Send()
        .Then(
            [done, portraitId](const GetAccountPortraitResponse& reply) mutable {
                if (reply.status != QuindleResponseStatus::STATUS_SUCCESS) {
                    ShowError("Error", "Failed changing portrait");
                    done.Resolve(false);
                    return;
                }
                // The cache is written before the promise resolves, so whoever waits on it already
                // looks up the new portrait.
                UpdateAccountPortraitId(LocalPlayerPublicId(), portraitId);
                done.Resolve(true);
            },
            [done](const Engine::Error& error) mutable {
                const std::string message = Engine::ErrorMessage(error);
                Engine::Log::Error("AccountPortraitsManager: " + message);
                ShowError("ERROR", "Failed setting portrait: " + message);
                done.Resolve(false);
            });
    return done;
}

std::vector<std::string> AccountPortraitsManager::GetAllAvailablePortraitIds() { return S().order; }

// The pointer leads into the catalogue map: a later load may change the data behind it, and
// ResetStaticState makes it invalid.
const AccountPortraitsManager::PortraitData* AccountPortraitsManager::GetPortraitData(const std::string& portraitId) {
    auto found = S().portraitDataById.find(portraitId);
    return found == S().portraitDataById.end() ? nullptr : &found->second;
}

std::string AccountPortraitsManager::GetPortraitImageUrl(const std::string& portraitId) {
    if (const PortraitData* data = GetPortraitData(portraitId)) return data->image;
    Engine::Log::Error("The portrait id '" + portraitId + "' does not exist.");
    return {};
}

std::string AccountPortraitsManager::GetDefaultPortrait() {
    auto* data = Data::GameData::Instance();
    return data ? data->GetDefaultPortraitImage() : std::string();
}

std::string AccountPortraitsManager::LocalPlayerPublicId() {
    auto* client = Harlo::Quindle::Quindle::Client();
    return client ? client->Session().PublicId.value_or("") : std::string();
}

// Changes only the local cache; the backend is told by SetAccountPortrait.
void AccountPortraitsManager::UpdateAccountPortraitId(const std::string& accountPublicId, const std::string& portraitId) {
    S().accountIdToPortraitId[accountPublicId] = portraitId;
}

}  // namespace Ruvo::OutOfMatch::AccountPortraits
