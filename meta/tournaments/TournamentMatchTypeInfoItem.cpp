/*
 * Draws one mission row and passes its taps on. Initialize stores the mission, starts the picture
 * download and hands over to SetMissionState, which picks one of four states; UpdateView then
 * derives the texts, colours, visible objects and input from that state. The builder has to have
 * filled the handles before Initialize can show anything, since a missing widget is skipped
 * silently. A tap travels from the button through Clicked to the stored callback, provided the
 * canvas group accepts input.
 */
#include "meta/tournaments/TournamentMatchTypeInfoItem.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/HandleSetters.h"
#include "meta/utils/ImageDownloadUtils.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Engine::UI::SetActive;

// Replaces the placeholders one at a time, so 3 of 5 gives "<size=70%>3</size>/5". Both must stay
// in the format: without one, find returns npos and replace throws std::out_of_range.
std::string MatchCountText(int complete, int total) {
    std::string text = TournamentMatchTypeInfoItem::MATCH_COUNT_FORMAT;
    text.replace(text.find("{0}"), 3, std::to_string(complete));
    text.replace(text.find("{1}"), 3, std::to_string(total));
    return text;
}

}  // namespace

// May run again on a reused item, so it sets both pictures on or off each time and leaves none
// showing from a mission that had one.
void TournamentMatchTypeInfoItem::Initialize(TournamentMissionData missionData,
                                             std::function<void(TournamentMatchTypeInfoItem&)> onMatchTypeClicked,
                                             bool isActive, bool isSelected) {
    MissionData = std::move(missionData);
    _onMatchTypeClickedCallback = std::move(onMatchTypeClicked);
    _isActive = isActive;
    const std::string url = MissionData.PrizeImageUrl;
    auto* prize = _prizeImage.Get();
    auto* claimed = _claimedPrizeImage.Get();
    if (prize) prize->GetGameObject().SetActive(!url.empty());
    if (claimed) claimed->GetGameObject().SetActive(!url.empty());
    if (!url.empty() && prize) {
        // The claimed picture is held by handle because it may be destroyed before the download
        // ends.
        Engine::Handle<Engine::UI::Image> claimedImage(claimed);
        Utils::ImageDownloadUtils::DownloadAndFadeImage(url, prize, _fade, PRIZE_IMAGE_FADE_TIME, nullptr)
            .Then([url, claimedImage] {
                // Runs after the first step has succeeded and gives the same picture to the
                // claimed look; a failure in either step ends in the warning below.
                return Utils::ImageDownloadUtils::DownloadImage(url).Then([claimedImage](const std::string& sprite) {
                    if (auto* image = claimedImage.Get()) image->SetSprite(sprite);
                });
            })
            .Done([] {}, [url](const Engine::Error& error) {
                Engine::Log::Warning("TournamentMatchTypeInfoItem: picture " + url + " not shown: " +
                                     Engine::ErrorMessage(error));
            });
    }
    SetMissionState(isSelected);
}

// The order of the tests decides: selection wins over a claimed reward, and a claimed mission that
// is still active falls through to the counts. With 2 of 5 played the result is Default, with 5 of
// 5 Claimable; 0 of 0 also counts as complete.
void TournamentMatchTypeInfoItem::SetMissionState(bool isSelected) {
    if (isSelected)
        _missionState = MissionState::Selected;
    else if (!_isActive && MissionData.IsClaimed)
        _missionState = MissionState::Claimed;
    else if (MissionData.CompleteMatchesCount < MissionData.TotalMatchesCount)
        _missionState = MissionState::Default;
    else
        _missionState = MissionState::Claimable;
    UpdateView();
}

void TournamentMatchTypeInfoItem::UpdateView() {
    if (auto* count = _matchCountText.Get())
        count->SetText(MatchCountText(MissionData.CompleteMatchesCount, MissionData.TotalMatchesCount));
    const bool claimed = _missionState == MissionState::Claimed;
    if (auto* name = _matchTypeText.Get()) {
        name->SetText(_missionState == MissionState::Claimable ? CLAIM_TEXT : MissionData.MissionName);
        // Only Default uses the dimmer colour; the other three states start from white, and
        // Claimed then lowers the alpha of this local copy.
        Engine::Color color = _missionState == MissionState::Default ? _defaultColor : Engine::Colors::White;
        if (claimed) color.a = CLAIMED_TEXT_ALPHA;
        name->SetColor(color);
    }
    // Input follows the state at every refresh and replaces what SetIsInteractable set before.
    SetIsInteractable(!claimed);
    SetActive(_inactiveGraphics, claimed);
    SetActive(_claimedPrizeContainer, claimed);
    SetActive(_selectedGraphics, _missionState == MissionState::Selected);
    SetActive(_selectableGraphics, _missionState == MissionState::Default);
    SetActive(_claimableGraphics, _missionState == MissionState::Claimable);
}

bool TournamentMatchTypeInfoItem::IsInteractable() const {
    const auto* group = _canvasGroup.Get();
    return group && group->Interactable();
}

void TournamentMatchTypeInfoItem::SetIsInteractable(bool value) {
    if (auto* group = _canvasGroup.Get()) {
        group->SetInteractable(value);
        group->SetBlocksRaycasts(value);
    }
}

// Tests the canvas group itself, so a call that does not come through a raycast is also dropped
// while input is off.
void TournamentMatchTypeInfoItem::Clicked() {
    if (!IsInteractable()) return;
    if (_onMatchTypeClickedCallback) _onMatchTypeClickedCallback(*this);
}

void BuildTournamentMatchTypeInfoItem(Engine::GameObject& root) {
    using Engine::GameObject;
    auto* item = root.AddComponent<TournamentMatchTypeInfoItem>();
    item->_canvasGroup = root.AddComponent<Engine::UI::CanvasGroup>();
    item->_button = root.AddComponent<Engine::UI::Button>();
    item->_matchTypeText = GameObject::Create("MatchType", &root)->AddComponent<Engine::UI::Text>();
    item->_matchCountText = GameObject::Create("MatchCount", &root)->AddComponent<Engine::UI::Text>();
    item->_prizeImage = GameObject::Create("Prize", &root)->AddComponent<Engine::UI::Image>();
    item->_selectedGraphics = GameObject::Create("Selected", &root);
    item->_selectableGraphics = GameObject::Create("Selectable", &root);
    item->_inactiveGraphics = GameObject::Create("Inactive", &root);
    item->_claimableGraphics = GameObject::Create("Claimable", &root);
    auto* claimed = GameObject::Create("ClaimedPrize", &root);
    // The container follows the Claimed state while the image inside it follows the picture
    // address, so the claimed picture needs both switched on to show.
    item->_claimedPrizeContainer = claimed;
    item->_claimedPrizeImage = GameObject::Create("Image", claimed)->AddComponent<Engine::UI::Image>();
    // The listener holds a handle, not the raw pointer, so a click after the item is gone does
    // nothing.
    Engine::Handle<TournamentMatchTypeInfoItem> self(item);
    item->_button.Get()->OnClick().AddListener([self] {
        if (auto* i = self.Get()) i->Clicked();
    });
}

// Must run before a mission list instantiates this template name; the list stops filling when it
// gets no item from it.
void RegisterTournamentMatchTypeInfoItemTemplate() {
    Engine::SceneManager::RegisterTemplate(TournamentMatchTypeInfoItem::TEMPLATE_NAME,
                                           [](Engine::GameObject& root) { BuildTournamentMatchTypeInfoItem(root); });
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
