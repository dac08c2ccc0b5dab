/*
 * Looks up reward card colours and template names by rarity index through one shared bounds check,
 * with a fallback for a bad index.
 */
#include "meta/lobby/widgets/LobbyRuvanAssetsData.h"

#include "engine/core/Log.h"

namespace Ruvo::Lobby {
namespace {

template <class T>
const T* At(const std::vector<T>& list, int index, const char* name) {
    // The sign is tested before the cast, since -1 would turn into a huge size_t. With three
    // entries, 0 to 2 pass, while -1 and 3 log an error and give null.
    if (index < 0 || size_t(index) >= list.size()) {
        Engine::Log::Error(std::to_string(index) + " is out of " + name + " bounds");
        return nullptr;
    }
    // Points into the vector, so callers copy the value at once.
    return &list[size_t(index)];
}

}  // namespace

Engine::Color LobbyRuvanAssetsData::GetRarityColor(int rarityIndex) const {
    const auto* c = At(_rarityColor, rarityIndex, "_rarityColor");
    return c ? *c : Engine::Color(1.0f);
}

std::optional<std::string> LobbyRuvanAssetsData::GetRarityPowerRewardCard(int rarityIndex) const {
    const auto* t = At(_powerRewardCard, rarityIndex, "_powerRewardCard");
    return t ? std::optional<std::string>(*t) : std::nullopt;
}

std::optional<std::string> LobbyRuvanAssetsData::GetRarityUnknownRuvanRewardCard(int rarityIndex) const {
    const auto* t = At(_unknownRuvanRewardCardView, rarityIndex, "_unknownRuvanRewardCardView");
    return t ? std::optional<std::string>(*t) : std::nullopt;
}

}  // namespace Ruvo::Lobby
