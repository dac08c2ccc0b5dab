/*
 * Keeps the set of match types that are free for everybody and answers membership questions from
 * memory. A lookup starts a refresh when the set is missing or too old but does not wait for it,
 * so the answer comes from whatever set is there at that moment. A failed refresh leaves the
 * previous set and its time unchanged.
 */
#include "meta/utils/GlobalUnlockedMatchTypes.h"

#include <stdexcept>

#include "backend/query/GQLModelsHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Ruvo::OutOfMatch::Utils {

namespace {
using Helper = Ruvo::InMatch::Managers::GQLModelsHelper;
}

// The limit itself still counts as fresh: a set stored at second 100 is used up to second 400 and
// refreshed after it.
bool GlobalUnlockedMatchTypes::NeedsRecache() const {
    return !_freeMatchTypeIds || Engine::Time::RealtimeSinceStartup() > _lastCached + MAX_CACHE_TIME;
}

Engine::Promise<void> GlobalUnlockedMatchTypes::CacheIfNeeded() {
    if (NeedsRecache()) return ForceRecacheNow();
    return Engine::Promise<void>::Resolved();
}

Engine::Promise<void> GlobalUnlockedMatchTypes::ForceRecacheNow() {
    Engine::Log::Info("GlobalUnlockedMatchTypes: Caching globally-free match type ids");
    return Helper::GQL<UnlockedMatchTypeGlobal>(MODEL_ID, Helper::FetchType::ClientOnly)
        .Then([this](const Helper::Response<UnlockedMatchTypeGlobal>& reply) {
            if (reply.IsError()) {
                const std::string message =
                    "GlobalUnlockedMatchTypes: Failed to cache globally-free match types: " + *reply.error;
                Engine::Log::Error(message);
                // Throwing inside Then rejects the promise the caller holds. The set has not been
                // touched yet, so it stays stale and the next check queries again.
                throw std::runtime_error(message);
            }
            // Creating the set even for a reply without rows makes IsCached true, so "nothing is
            // free" is remembered as an answer too.
            if (!_freeMatchTypeIds) _freeMatchTypeIds.emplace();
            _freeMatchTypeIds->clear();
            for (const auto& row : reply.items.value_or(std::vector<UnlockedMatchTypeGlobal>{}))
                _freeMatchTypeIds->insert(row.match_type);
            // Age counts from the reply, not from when the query was sent.
            _lastCached = Engine::Time::RealtimeSinceStartup();
            Engine::Log::Info("GlobalUnlockedMatchTypes: Globally-free match type ids cached. " +
                              std::to_string(_freeMatchTypeIds->size()) + " free match types found");
        });
}

bool GlobalUnlockedMatchTypes::IsFreeMatchType(const std::string& matchTypeId) {
    CacheIfNeeded().OnSettled([](const auto&) {});  // its failure is logged where it happens
    return _freeMatchTypeIds && _freeMatchTypeIds->count(matchTypeId) > 0;
}

}  // namespace Ruvo::OutOfMatch::Utils
