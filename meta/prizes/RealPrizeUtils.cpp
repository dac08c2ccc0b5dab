/*
 * Joins the account's won prize codes with the prize catalogue and turns a won code into a claim
 * page address. Two queries fill two static caches, the codes and the catalogue rows;
 * GetOrCachePrizeDatas waits for both, then the join reads them without further requests. A
 * separate index by prize id serves single lookups through GetPrizeData, and CachePrizeInformation
 * must have filled it first. As the state is static, a reset handler registered with the runtime
 * clears it.
 */
#include "meta/prizes/RealPrizeUtils.h"

#include <algorithm>
#include <stdexcept>

#include "backend/query/GQLModelsHelper.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/http/UrlEscape.h"
#include "meta/account/AccountManager.h"
#include "shell/bootstrap/Bootstrap.h"

namespace Ruvo::OutOfMatch::RealPrizes {

namespace {

using Helper = Ruvo::InMatch::Managers::GQLModelsHelper;

[[maybe_unused]] const bool g_resetRegisteredRealPrizeUtils = [] {
    Engine::Runtime::AddResetHandler("RealPrizeUtils", [] { RealPrizeUtils::ResetStaticState(); });
    return true;
}();

// A reply with no error and no items counts as an empty list, so a query without rows still fills
// its cache instead of leaving it unloaded.
template <class T>
std::vector<T> RowsOrThrow(const Helper::Response<T>& reply, const char* query) {
    if (reply.IsError()) throw std::runtime_error(std::string("Query \"") + query + "\" failed: " + *reply.error);
    return reply.items.value_or(std::vector<T>{});
}

}  // namespace

void RealPrizeUtils::ResetStaticState() {
    _index.reset();
    _inFlightIndexLoad.reset();
    _accountPrizeCodes.reset();
    _catalogue.reset();
}

Engine::Promise<void> RealPrizeUtils::CachePrizeInformation() {
    // Only a load still under way is shared. Once it has settled, the next call queries again and
    // replaces the index, even if one is already cached.
    if (_inFlightIndexLoad) return *_inFlightIndexLoad;
    Engine::Promise<void> load = Helper::GQL<RealPrizeBackendData>(PRIZES_MODEL_ID, Helper::FetchType::ClientOnly)
                                     .Then([](const Helper::Response<RealPrizeBackendData>& reply) {
                                         // Built aside and moved in at the end, so a failed query
                                         // throws before the old index is touched. If two rows
                                         // share a prize id, the later one wins.
                                         std::map<std::string, RealPrizeBackendData> index;
                                         for (const auto& row : RowsOrThrow(reply, PRIZES_MODEL_ID))
                                             index[row.prize_id] = row;
                                         _index = std::move(index);
                                     });
    if (load.IsPending()) {
        _inFlightIndexLoad = load;
        // Runs on success and on failure, so a failed load does not stop the next call from
        // querying again.
        load.Observe([](const Engine::Promise<void>&) { _inFlightIndexLoad.reset(); });
    }
    return load;
}

RealPrizeBackendData RealPrizeUtils::GetPrizeData(const std::string& prizeId) {
    if (!_index) throw std::logic_error("Prizes are not cached yet");
    auto it = _index->find(prizeId);
    if (it == _index->end()) throw std::out_of_range("No prize data for prize ID '" + prizeId + "'");
    return it->second;
}

Engine::Promise<void> RealPrizeUtils::CacheHardPrizesIfNeeded() {
    // Unlike the index, a loaded catalogue is kept until the reset. A failed query throws before
    // the assignment, so the next call tries again.
    if (_catalogue) return Engine::Promise<void>::Resolved();
    return Helper::GQL<HardPrize>("from hard_prizes", Helper::FetchType::ClientOnly)
        .Then([](const Helper::Response<HardPrize>& reply) { _catalogue = RowsOrThrow(reply, "from hard_prizes"); });
}

Engine::Promise<void> RealPrizeUtils::CacheAcountPrizeCodesIfNeeded() {
    if (_accountPrizeCodes) return Engine::Promise<void>::Resolved();
    return Helper::GQL<Account::AccountPrizeCode>("from account_prize_codes", Helper::FetchType::ClientOnly)
        .Then([](const Helper::Response<Account::AccountPrizeCode>& reply) {
            const auto rows = RowsOrThrow(reply, "from account_prize_codes");
            // The empty list is created first, so an account without codes counts as loaded.
            // Adding through TryAddPrizeCode then drops rows that repeat an equal entry.
            _accountPrizeCodes.emplace();
            for (const auto& code : rows) TryAddPrizeCode(code);
        });
}

Engine::Promise<std::vector<RealPrizeClientData>> RealPrizeUtils::GetOrCachePrizeDatas() {
    // Both loads are started before either is waited for; with both caches filled they are already
    // resolved and nothing is sent.
    return Engine::All(std::vector<Engine::Promise<void>>{CacheAcountPrizeCodesIfNeeded(), CacheHardPrizesIfNeeded()})
        .Then([] { return GetCachedRealPrizeClientData(); });
}

// The result keeps the order of the cached codes and can be shorter than them: with codes A for p1
// and B for p9, and a catalogue holding only p1, A alone is returned. Before the catalogue is
// loaded every code is skipped this way. The log names the prize id, not the code.
std::vector<RealPrizeClientData> RealPrizeUtils::GetCachedRealPrizeClientData() {
    std::vector<RealPrizeClientData> won;
    if (!_accountPrizeCodes) return won;
    for (const auto& code : *_accountPrizeCodes) {
        const HardPrize* prize = nullptr;
        if (_catalogue)
            for (const HardPrize& p : *_catalogue)
                if (p.prize_id == code.prize_id) {
                    prize = &p;
                    break;
                }
        if (!prize) {
            Engine::Log::Error("Hard prize data not found for prize id: " + code.prize_id);
            continue;
        }
        won.push_back({code.code, prize->display_name, prize->image_url});
    }
    return won;
}

void RealPrizeUtils::TryAddPrizeCode(const Account::AccountPrizeCode& code) {
    if (!_accountPrizeCodes) _accountPrizeCodes.emplace();
    if (std::find(_accountPrizeCodes->begin(), _accountPrizeCodes->end(), code) == _accountPrizeCodes->end())
        _accountPrizeCodes->push_back(code);
}

std::string RealPrizeUtils::ClaimPrizeUrl(const RealPrizeClientData& prize) {
    const std::string base = Bootstrap::Settings ? Bootstrap::Settings->ClaimSecretCodeLink : std::string();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It is case-sensitive, and a missing Settings gives an empty base that fails it too.
    if (base.rfind("https://", 0) != 0) return {};
    std::string accountId, accountName;
    if (auto* manager = Account::AccountManager::Current()) {
        const auto account = manager->Account();
        accountId = account.PublicId;
        accountName = account.Name;
    }
    // The base must not carry a query of its own, since the "?" is added here. Escaping keeps a
    // value in its own parameter: the "&" in a title such as "Mug & Cap" would otherwise start a
    // new one.
    return base + "?AccountId=" + Engine::UrlEscape(accountId) + "&AccountName=" + Engine::UrlEscape(accountName) +
           "&PrizeImageUrl=" + Engine::UrlEscape(prize.PrizeImageUrl) + "&PrizeTitle=" + Engine::UrlEscape(prize.PrizeName) +
           "&PrizeCode=" + Engine::UrlEscape(prize.SecretPrizeCode);
}

// The code is looked up among the joined prizes, so an unknown code, or one whose prize is not in
// the catalogue, opens nothing and returns false.
bool RealPrizeUtils::OpenClaimPrizeUrl(const std::string& prizeCode) {
    for (const RealPrizeClientData& prize : GetCachedRealPrizeClientData()) {
        if (prize.SecretPrizeCode != prizeCode) continue;
        const std::string url = ClaimPrizeUrl(prize);
        if (url.empty()) {
            Engine::Log::Error("RealPrizeUtils: the claim page is not an https address; nothing opened");
            return false;
        }
        return Engine::Application::OpenURL(url);
    }
    return false;
}

}  // namespace Ruvo::OutOfMatch::RealPrizes
