/*
 * Sets up one reward button and redraws it as its state or content changes. Initialize stores the
 * reward, sets the state marks, draws the picture through ShowReward and attaches the tap handler
 * last. Most kinds take their picture from configured image data, while characters and skins need
 * loaded content, so ShowRuvanOrSkin may subscribe to the loader and call ShowReward again later.
 * Both the tap and the content subscription capture this, which is why their ids are kept and
 * OnDestroy removes them.
 */
#include "meta/shop/roads/ProgressRoadReward.h"

#include "match/core/data/GameData.h"
#include "meta/account/RuvanSkinsManager.h"
#include "shell/content/AddressablesLoader.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

using Account::RoadRewardType;

namespace {

void SetShown(const Engine::Handle<Engine::GameObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

void ScaleContainer(const Engine::Handle<Engine::GameObject>& container, float scale) {
    if (auto* o = container.Get()) o->GetTransform().SetLocalScale(glm::vec3(scale));
}

// A missing loader counts as not loaded, so the button waits for the event instead of reading
// absent content.
bool RuvansAndWeaponsLoaded() {
    auto* loader = Addressables::AddressablesLoader::Instance();
    return loader && loader->AreRuvansAndWeaponsLoaded();
}

}  // namespace

void ProgressRoadReward::Initialize(Account::RoadType roadType, int level, bool isGoldPass, bool isLocked,
                                    bool wasCollected, const Account::RoadLevelReward& reward, bool isInPlayerLevel) {
    // The fields RoadType and RoadRewardType share their names with types. In front of :: the
    // compiler looks up only types and namespaces, so RoadRewardType::Skin still names the
    // enumerator while a bare RoadRewardType is the field.
    RoadType = roadType;
    Level = level;
    IsGoldPass = isGoldPass;
    RoadRewardType = reward.RewardType;
    _reward = reward;

    SetShown(_lockImage, isLocked);
    SetShown(_collectedV, wasCollected);
    // Claimable needs all three: the player's level reaches the reward, it is not locked, and it
    // is not collected. A gold reward without the gold pass is locked, so its flag is false even
    // at the right level.
    if (auto* animator = _animator.Get())
        animator->SetBool(IS_CLAIMABLE_BOOL_NAME, isInPlayerLevel && !isLocked && !wasCollected);
    SetShown(_goldPassLook, isGoldPass);
    // An earlier setup may have hidden the picture or left the label and loading bar visible, so
    // they are reset before ShowReward decides again.
    if (auto* image = _rewardImage.Get()) image->GetGameObject().SetActive(true);
    if (auto* label = _ruvanLabel.Get()) label->GetGameObject().SetActive(false);
    if (auto* bar = _loadingBar.Get()) bar->Hide(0.0f, true);

    ShowReward();

    // A reused button is set up again: never two tap handlers.
    DeactivateClaimButton();
    // A collected reward is dimmed and gets no tap handler, so it cannot raise RewardClicked
    // through the button.
    if (wasCollected) {
        if (auto* group = _canvasGroup.Get()) group->SetAlpha(_collectedAlpha);
    } else {
        if (auto* group = _canvasGroup.Get()) group->SetAlpha(1.0f);
        if (auto* button = _button.Get()) _tapListener = button->OnClick().AddListener([this] { OnClicked(); });
    }
}

// The stored id doubles as the attached flag, so a second call does nothing.
void ProgressRoadReward::DeactivateClaimButton() {
    if (!_tapListener) return;
    if (auto* button = _button.Get()) button->OnClick().RemoveListener(*_tapListener);
    _tapListener.reset();
}

void ProgressRoadReward::OnClicked() { RewardClicked.Invoke(this); }

void ProgressRoadReward::OnDestroy() {
    DropPendingHandler();
    DeactivateClaimButton();
    RewardClicked.Clear();
}

void ProgressRoadReward::ShowReward() {
    // Gives null when the configured list is too short: with three coin entries, the extra large
    // kind asks for index 3, gets null, and no image data is applied.
    auto entry = [](const std::vector<ImageRewardData>& datas, size_t index) -> const ImageRewardData* {
        return index < datas.size() ? &datas[index] : nullptr;
    };
    const ImageRewardData* data = nullptr;
    switch (RoadRewardType) {
        case RoadRewardType::RuvoBox: data = &_ruvoBoxRewardData; break;
        case RoadRewardType::RuvoCoinsSmall: data = entry(_ruvoCoinsRewardDatas, 0); break;
        case RoadRewardType::RuvoCoinsMedium: data = entry(_ruvoCoinsRewardDatas, 1); break;
        case RoadRewardType::RuvoCoinsLarge: data = entry(_ruvoCoinsRewardDatas, 2); break;
        case RoadRewardType::RuvoCoinsExtraLarge: data = entry(_ruvoCoinsRewardDatas, 3); break;
        case RoadRewardType::Power: data = &_powerTokenRewardData; break;
        case RoadRewardType::GemsSmall: data = entry(_gemRewardDatas, 0); break;
        case RoadRewardType::GemsMedium: data = entry(_gemRewardDatas, 1); break;
        case RoadRewardType::GemsLarge: data = entry(_gemRewardDatas, 2); break;
        case RoadRewardType::GemsExtraLarge: data = entry(_gemRewardDatas, 3); break;
        case RoadRewardType::MatchType: data = &_arenaRewardData; break;
        case RoadRewardType::Ruvan:
        case RoadRewardType::Skin: ShowRuvanOrSkin(); return;
        case RoadRewardType::None:
        case RoadRewardType::RealPrize:
        case RoadRewardType::Stars: return;
    }
    if (data) ShowImageData(*data);
}

void ProgressRoadReward::ShowImageData(const ImageRewardData& data) {
    if (auto* image = _rewardImage.Get()) image->SetSprite(data.Sprite);
    ScaleContainer(_rewardImageContainer, data.ImageScale);
    if (auto* text = _prizeNameText.Get()) text->SetText(data.Title);
}

// Runs in two passes when content is missing: the first subscribes and shows the loading bar, the
// second comes from the loader's event and draws the preview.
void ProgressRoadReward::ShowRuvanOrSkin() {
    if (!RuvansAndWeaponsLoaded()) {
        // Initialize can run again while the button is still waiting. The check keeps a single
        // subscription, and its handler reads _reward when it fires, so it draws the latest
        // reward.
        if (!_pendingContentHandler) {
            _pendingContentHandler = Addressables::AddressablesLoader::OnRuvansAndWeaponsLoaded.Add([this] {
                DropPendingHandler();
                ShowReward();
            });
        }
        if (auto* image = _rewardImage.Get()) image->SetSprite("");
        // A zero scale hides the empty picture while waiting; the finished preview sets
        // _ruvanScale below.
        ScaleContainer(_rewardImageContainer, 0.0f);
        if (auto* bar = _loadingBar.Get()) bar->Show(LOADING_BAR_PRE_ACTIVATION_DELAY);
        return;
    }
    DropPendingHandler();
    if (auto* bar = _loadingBar.Get()) bar->Hide(0.0f, true);

    const std::string& displayId = _reward.DisplayData;
    const std::string ruvanId = Account::RuvanSkinsManager::GetRuvanIdFromSkinOrRuvanId(displayId);
    auto* gameData = Ruvo::Data::GameData::Instance();
    // The general content can be ready while this character is not, so the picture is hidden
    // rather than showing a stale one.
    if (!gameData || !gameData->IsRuvanLoaded(ruvanId)) {
        if (auto* image = _rewardImage.Get()) image->GetGameObject().SetActive(false);
        return;
    }
    const auto ruvan = gameData->GetRuvanById(ruvanId);
    if (!ruvan) {
        if (auto* image = _rewardImage.Get()) image->GetGameObject().SetActive(false);
        return;
    }
    std::string name, sprite, label;
    Engine::Color colour{1.0f};
    // The lookup maps a skin id to its character and leaves a character id unchanged, so differing
    // ids mean a skin. A skin is labelled with the character's name plus " Skin" in the skin
    // colour; a character gets "Ruvan" in its rarity colour.
    if (displayId != ruvanId) {
        name = Account::RuvanSkinsManager::GetSkinName(displayId);
        sprite = Account::RuvanSkinsManager::GetCharacterImage(displayId,
                                                               Account::RuvanSkinsManager::ImageType::FullModelPreview);
        label = ruvan->DisplayName() + " Skin";
        colour = _lobbyRuvanAssets.SkinColor();
    } else {
        name = ruvan->DisplayName();
        sprite = ruvan->FullModelPreview();
        label = "Ruvan";
        colour = _lobbyRuvanAssets.GetRarityColor(ruvan->Rarity());
    }
    if (auto* image = _rewardImage.Get()) image->SetSprite(sprite);
    if (auto* labelController = _ruvanLabel.Get()) {
        labelController->GetGameObject().SetActive(true);
        labelController->SetLable(label, colour);
    }
    ScaleContainer(_rewardImageContainer, _ruvanScale);
    if (auto* text = _prizeNameText.Get()) text->SetText(name);
}

// Called when the event fires, when content is found loaded and on destruction; the empty optional
// makes repeated calls harmless.
void ProgressRoadReward::DropPendingHandler() {
    if (!_pendingContentHandler) return;
    Addressables::AddressablesLoader::OnRuvansAndWeaponsLoaded.Remove(*_pendingContentHandler);
    _pendingContentHandler.reset();
}

}  // namespace Ruvo::OutOfMatch::Screens::Roads
