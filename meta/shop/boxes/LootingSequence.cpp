/*
 * Turns the content of a box into reward cards and flies them to their places. Initialize creates
 * the cards from templates, removes those of the previous box and prepares one paused tween
 * sequence per card; PlayCardSequence then starts them together, and their built-in delays stagger
 * the flights. The static _itemList carries the new cards from CreateItems to SetupItems, while
 * _boxItemsSequences belongs to the component and is what cleanup works from. Initialize must
 * therefore run before PlayCardSequence.
 */
#include "meta/shop/boxes/LootingSequence.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/game/sound/SoundManager.h"
#include "match/core/data/GameData.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/lobby/widgets/RewardCardViewCard.h"

namespace Ruvo::OutOfMatch::Screens::Boxes {

namespace {

// Initialised at program start only for its side effect, which is to register the reset of the
// static card list.
[[maybe_unused]] const bool g_resetRegisteredLootingSequence = [] {
    Engine::Runtime::AddResetHandler("LootingSequence", [] { LootingSequence::ResetStaticState(); });
    return true;
}();

std::shared_ptr<Data::RuvanData> Ruvan(const std::string& id) {
    auto* data = Data::GameData::Instance();
    return data ? data->GetRuvanById(id) : nullptr;
}

// A character without data counts as rarity 0, so it sorts with the lowest rarity and asks for
// that rarity's card.
int RarityOf(const std::string& id) {
    auto ruvan = Ruvan(id);
    return ruvan ? ruvan->Rarity() : 0;
}

}  // namespace

Engine::CallbackList<>& LootingSequence::OnEject() {
    static Engine::CallbackList<> onEject;
    return onEject;
}

void LootingSequence::ResetStaticState() {
    _itemList.clear();
}

// CreateItems replaces the entries of _itemList, but the old cards are still held in
// _boxItemsSequences, so ClearPrevious can destroy them afterwards. It must run before SetupItems,
// which appends the new entries to that same list.
void LootingSequence::Initialize(const Account::RuvoResourceBundle& content) {
    CreateItems(content);
    ClearPrevious();
    SetupItems();
}

void LootingSequence::AddCard(const std::string& templateName, const std::string& text, bool effects,
                              const std::string& image) {
    // A missing template costs just this one card: the error is logged and the rest of the loot is
    // still shown.
    if (templateName.empty() || !Engine::SceneManager::HasTemplate(templateName)) {
        Engine::Log::Error("Missing template for " + text);
        return;
    }
    Engine::GameObject* object = Engine::SceneManager::Instantiate(templateName);
    if (!object) {
        Engine::Log::Error("Missing template for " + text);
        return;
    }
    if (auto* card = object->GetComponentInChildren<Lobby::RewardCardViewCard>(true)) {
        // Empty text or image leaves what the template has, as for match type cards, which pass
        // neither.
        if (!text.empty()) card->SetText(text);
        if (!image.empty()) card->SetSprite(image);
        card->SetEffectsActive(effects);
    }
    _itemList.emplace_back(object);
}

void LootingSequence::CreateItems(const Account::RuvoResourceBundle& content) {
    _itemList.clear();
    if (content.Gems > 0) AddCard(_gemsCard, std::to_string(content.Gems), false);
    if (content.RuvoCoins > 0) AddCard(_ruvoCoinsCard, std::to_string(content.RuvoCoins), false);
    if (content.Stars > 0) AddCard(_starsCard, std::to_string(content.Stars), false);

    // Copied into a vector so it can be sorted by rising rarity, which places the rarest last. The
    // stable sort keeps the bundle's order among equal rarities.
    std::vector<std::pair<std::string, int32_t>> power(content.RuvanPower.begin(), content.RuvanPower.end());
    std::stable_sort(power.begin(), power.end(),
                     [](const auto& a, const auto& b) { return RarityOf(a.first) < RarityOf(b.first); });
    for (const auto& [ruvanId, amount] : power) {
        auto ruvan = Ruvan(ruvanId);
        const int rarity = ruvan ? ruvan->Rarity() : 0;
        const std::string text = std::to_string(amount);
        auto card = _lobbyRuvanAssets.GetRarityPowerRewardCard(rarity);
        // When no card exists for the rarity, the empty name makes AddCard log and skip it.
        AddCard(card.value_or(""), text, false, ruvan ? ruvan->AvatarImage() : std::string());
    }

    // Match types, skins and new characters get their effects switched on; currencies and power do
    // not.
    for (size_t i = 0; i < content.MatchTypes.size(); ++i) AddCard(_matchTypeCard, "", true);

    for (const auto& skin : content.RuvanSkins) {
        auto ruvan = Ruvan(Account::RuvanSkinsManager::GetRuvanIdFromSkinOrRuvanId(skin));
        const std::string text = (ruvan ? ruvan->DisplayName() : std::string()) + SKIN_CARD_TEXT;
        AddCard(_lobbyRuvanAssets.SkinrRewardCardView(), text, true,
                Account::RuvanSkinsManager::GetCharacterImage(skin, Account::RuvanSkinsManager::ImageType::Avatar));
    }

    std::vector<std::string> ruvans = content.Ruvans;
    std::stable_sort(ruvans.begin(), ruvans.end(),
                     [](const std::string& a, const std::string& b) { return RarityOf(a) < RarityOf(b); });
    for (const auto& ruvanId : ruvans) {
        auto card = _lobbyRuvanAssets.GetRarityUnknownRuvanRewardCard(RarityOf(ruvanId));
        AddCard(card.value_or(""), RUVAN_CARD_TEXT, true);
    }
}

// Kills the tweens before destroying their cards, so no tween goes on moving a destroyed
// transform.
void LootingSequence::ClearPrevious() {
    for (auto& item : _boxItemsSequences) {
        if (item.Sequence.IsActive()) item.Sequence.Kill();
        if (auto* object = item.Item.Get()) Engine::Destroy(object);
    }
    _boxItemsSequences.clear();
}

void LootingSequence::SetupItems() {
    auto* spawn = _itemsSpawnPoint.Get();
    const size_t n = _itemList.size();
    const glm::vec3 scale = GetGameObject().GetTransform().LossyScale();
    const glm::vec3 centre = spawn ? spawn->GetTransform().Position() : GetGameObject().GetTransform().Position();
    for (size_t i = 0; i < n; ++i) {
        Engine::GameObject* card = _itemList[i].Get();
        // A card that is gone still counts in n, so its place in the row stays empty.
        if (!card) continue;
        if (spawn) card->SetParent(spawn, false);
        card->SetActive(false);
        // Spreads the cards from -0.5 to 0.5 around the centre; a single card takes 0, which also
        // avoids dividing by zero. With three cards and an offset of 1, the x values are -1.5, 0
        // and 1.5, so the actual gap is 1.5: the offset times n / (n - 1).
        const float share = n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f;
        const glm::vec3 local{_offsetXBetweenItems * static_cast<float>(n) * share, _itemOffsetY, 0.0f};
        const glm::vec3 target = local * scale + centre;

        Engine::Transform& transform = card->GetTransform();
        // Read before the card is shrunk below, so the grow tween ends at the template's size.
        // Only x is used, which assumes a uniform scale.
        const float finalScale = transform.LocalScale().x;
        Engine::Handle<Engine::GameObject> handle(card);
        Engine::Sequence sequence = Engine::Sequence::Create();
        sequence.Pause();
        // Keeps the finished sequence alive until ClearPrevious or OnDestroy kills it.
        sequence.SetAutoKill(false);
        // With the default delay of 0.2 and flight time of 0.3, the third card leaves at 0.4 and
        // lands at 0.7.
        sequence.AppendInterval(_delayBetweenCards * static_cast<float>(i));
        sequence.AppendCallback([handle] {
            if (auto* o = handle.Get()) o->SetActive(true);
            OnEject().Invoke();
        });
        Engine::Tween move = Engine::TransformTweens::Move(transform, target, _timeToReachTarget);
        Engine::Tween grow = Engine::TransformTweens::Scale(transform, finalScale, _timeToReachTarget);
        if (_velocityOveLifetime) {
            move.SetEase(_velocityOveLifetime);
            grow.SetEase(_velocityOveLifetime);
        }
        sequence.Append(move);
        // Joined, not appended, so the card grows while it moves.
        sequence.Join(grow);
        Engine::Audio::AudioClipPtr swoosh = _swooshEaseIn;
        sequence.AppendCallback([swoosh] {
            if (swoosh)
                if (auto* sounds = ::SoundManager::Instance()) sounds->PlayUISfx(swoosh);
        });
        transform.SetLocalScale(transform.LocalScale() * _startScaleMultiplier);
        _boxItemsSequences.push_back({handle, sequence, target});
    }
}

Engine::Promise<void> LootingSequence::PlayCardSequence() {
    if (_boxItemsSequences.empty()) return Engine::Promise<void>::Resolved();
    Engine::Promise<void> done;
    // All flights take equally long and the last card starts last, so its end is the end of the
    // whole row.
    _boxItemsSequences.back().Sequence.OnComplete([done]() mutable {
        if (done.IsPending()) done.Resolve();
    });
    for (auto& item : _boxItemsSequences) item.Sequence.Play();
    return done;
}

void LootingSequence::OnDestroy() {
    for (auto& item : _boxItemsSequences)
        if (item.Sequence.IsActive()) item.Sequence.Kill();
    _boxItemsSequences.clear();
}

}  // namespace Ruvo::OutOfMatch::Screens::Boxes
