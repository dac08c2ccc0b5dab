#pragma once
// The reward cards of an opened box: one card per kind of loot (gems, coins, stars, each
// character's power by rarity, match types, skins, new characters by rarity), each flying out
// of the box in turn to its place in a row centred on the spawn point. OnEject is raised each
// time a card leaves the box. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Sequence.h"
#include "meta/account/RuvoResourceBundle.h"
#include "meta/lobby/widgets/LobbyRuvanAssetsData.h"

namespace Ruvo::OutOfMatch::Screens::Boxes {

class LootingSequence : public Engine::Component {
public:
    static constexpr const char* SKIN_CARD_TEXT = "\nSkin";
    static constexpr const char* RUVAN_CARD_TEXT = "New\nRuvan";

    struct BoxItemSequences {
        Engine::Handle<Engine::GameObject> Item;
        Engine::Sequence Sequence;
        glm::vec3 TargetPosition{0.0f};
    };

    float _offsetXBetweenItems = 1.0f;
    float _itemOffsetY = 0.0f;
    float _timeToReachTarget = 0.3f;
    float _delayBetweenCards = 0.2f;
    float _startScaleMultiplier = 1.0f;
    std::shared_ptr<const Engine::AnimationCurve> _velocityOveLifetime;  // none: linear
    Engine::Handle<Engine::GameObject> _itemsSpawnPoint;
    // Card templates (SceneManager templates carrying a RewardCardViewCard).
    std::string _gemsCard, _ruvoCoinsCard, _starsCard, _matchTypeCard;
    Lobby::LobbyRuvanAssetsData _lobbyRuvanAssets;
    Engine::Audio::AudioClipPtr _swooshEaseIn;

    // Raised each time a card leaves the box.
    static Engine::CallbackList<>& OnEject();
    // The cards made for the current box, in row order.
    static const std::vector<Engine::Handle<Engine::GameObject>>& ItemList() { return _itemList; }
    static void ResetStaticState();

    // Replaces the previous box's cards with the cards of `content`, hidden inside the box.
    void Initialize(const Account::RuvoResourceBundle& content);
    // Plays every card's flight; resolves when the last card has landed (at once without cards).
    Engine::Promise<void> PlayCardSequence();

    const std::vector<BoxItemSequences>& BoxItems() const { return _boxItemsSequences; }

    void OnDestroy() override;

private:
    void CreateItems(const Account::RuvoResourceBundle& content);
    void AddCard(const std::string& templateName, const std::string& text, bool effects,
                 const std::string& image = {});
    void ClearPrevious();
    void SetupItems();

    static inline std::vector<Engine::Handle<Engine::GameObject>> _itemList;
    std::vector<BoxItemSequences> _boxItemsSequences;
};

}  // namespace Ruvo::OutOfMatch::Screens::Boxes
