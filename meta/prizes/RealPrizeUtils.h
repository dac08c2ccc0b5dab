#pragma once
// Real-world prizes: the backend's catalogue ("hard_prizes"), the account's secret prize codes
// ("from account_prize_codes"), their join into the player's won prizes, and the external claim
// page. Prize codes never reach a log. Main thread only.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Promise.h"
#include "meta/account/AccountPrizeCode.h"

namespace Ruvo::OutOfMatch::RealPrizes {

struct RealPrizeBackendData {
    std::string prize_id;
    std::string display_name;
    std::string image_url;
    std::string description;
    QUINDLE_FIELDS(RealPrizeBackendData, prize_id, display_name, image_url, description)
};

struct RealPrizeClientData {
    std::string SecretPrizeCode;
    std::string PrizeName;
    std::string PrizeImageUrl;
};

}  // namespace Ruvo::OutOfMatch::RealPrizes

// The catalogue row as its own query reads it.
struct HardPrize {
    std::string prize_id;
    std::string display_name;
    std::string image_url;
    std::string description;
    QUINDLE_FIELDS(HardPrize, prize_id, display_name, image_url, description)
};

namespace Ruvo::OutOfMatch::RealPrizes {

class RealPrizeUtils {
public:
    static constexpr const char* PRIZES_MODEL_ID = "hard_prizes";

    // Loads the catalogue index; concurrent calls share one query.
    static Engine::Promise<void> CachePrizeInformation();
    // Throws "Prizes are not cached yet" before the index, "No prize data for prize ID '<id>'" for
    // an unknown id.
    static RealPrizeBackendData GetPrizeData(const std::string& prizeId);
    static bool IsCached() { return _index.has_value(); }
    static Engine::Promise<void> CacheHardPrizesIfNeeded();
    static Engine::Promise<void> CacheAcountPrizeCodesIfNeeded();
    static Engine::Promise<std::vector<RealPrizeClientData>> GetOrCachePrizeDatas();
    static std::vector<RealPrizeClientData> GetCachedRealPrizeClientData();
    static void TryAddPrizeCode(const Account::AccountPrizeCode& code);
    // Opens the release's claim page for a won code, every value escaped; only an https claim
    // page is opened. Returns whether it was.
    static bool OpenClaimPrizeUrl(const std::string& prizeCode);
    // The claim page's address for a won prize (empty when the claim page is not https).
    static std::string ClaimPrizeUrl(const RealPrizeClientData& prize);

    static void ResetStaticState();

private:
    static inline std::optional<std::map<std::string, RealPrizeBackendData>> _index;
    static inline std::optional<Engine::Promise<void>> _inFlightIndexLoad;
    static inline std::optional<std::vector<Account::AccountPrizeCode>> _accountPrizeCodes;
    static inline std::optional<std::vector<HardPrize>> _catalogue;
};

}  // namespace Ruvo::OutOfMatch::RealPrizes
