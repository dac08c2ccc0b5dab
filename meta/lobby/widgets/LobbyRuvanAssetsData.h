#pragma once
// The looks of reward cards by rarity: a colour and card templates per rarity index, and the
// skin card's template and colour. Content fills it.
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Color.h"

namespace Ruvo::Lobby {

class LobbyRuvanAssetsData {
public:
    std::vector<Engine::Color> _rarityColor;
    // Template names (SceneManager::RegisterTemplate) of the reward cards.
    std::vector<std::string> _powerRewardCard;
    std::vector<std::string> _unknownRuvanRewardCardView;
    std::string _skinrRewardCardView;
    Engine::Color _skinColor{1.0f};

    const std::string& SkinrRewardCardView() const { return _skinrRewardCardView; }
    const Engine::Color& SkinColor() const { return _skinColor; }

    // White, with "{index} is out of _rarityColor bounds" logged, outside the list.
    Engine::Color GetRarityColor(int rarityIndex) const;
    // None, with the same error naming the list, outside it.
    std::optional<std::string> GetRarityPowerRewardCard(int rarityIndex) const;
    std::optional<std::string> GetRarityUnknownRuvanRewardCard(int rarityIndex) const;
};

}  // namespace Ruvo::Lobby
