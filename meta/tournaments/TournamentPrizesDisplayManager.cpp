/*
 * Steps a panel through a copied list of prize groups. Initialize stores the list and draws the
 * first entry; after that the two button listeners move currentPrizeIndex and redraw through
 * ShowPrize. Awake adds those listeners and OnDestroy removes them by the ids it kept. Widgets are
 * held as handles and checked at each use, so a missing one is skipped.
 */
#include "meta/tournaments/TournamentPrizesDisplayManager.h"

#include "foundation/game/TextUtils.h"
#include "shell/bootstrap/Bootstrap.h"

namespace {

std::string RankPart(int rank) {
    return std::to_string(rank) + "<size=80%>" + ::Utilities::TextUtils::GetOrdinal(rank) + "</size>";
}

// With no bootstrap settings present, the text comes from a default-constructed settings object,
// so the tooltip still gets the default disclaimer.
std::string HardPrizeDisclaimer() {
    if (Bootstrap::Settings) return Bootstrap::Settings->HardPrizeDisclaimer;
    return BootstrapSettings{}.HardPrizeDisclaimer;
}

}  // namespace

void TournamentPrizesDisplayManager::Awake() {
    RuvoSceneBehaviour::Awake();
    // The listeners capture this handle instead of `this` and look it up at each click, so a click
    // that outlives the panel does nothing.
    Engine::Handle<TournamentPrizesDisplayManager> self(this);
    if (auto* next = nextPrizeButton.Get())
        _nextListener = next->OnClick().AddListener([self] {
            if (auto* display = self.Get()) display->ShowNextPrize();
        });
    if (auto* previous = previousPrizeButton.Get())
        _previousListener = previous->OnClick().AddListener([self] {
            if (auto* display = self.Get()) display->ShowPreviousPrize();
        });
}

void TournamentPrizesDisplayManager::OnDestroy() {
    if (auto* next = nextPrizeButton.Get()) next->OnClick().RemoveListener(_nextListener);
    if (auto* previous = previousPrizeButton.Get()) previous->OnClick().RemoveListener(_previousListener);
    RuvoSceneBehaviour::OnDestroy();
}

std::string TournamentPrizesDisplayManager::PrizeRankText(int firstRank, int lastRank) {
    std::string text = RankPart(firstRank);
    if (lastRank != firstRank) text += " - " + RankPart(lastRank);
    return text + " Place";
}

void TournamentPrizesDisplayManager::Initialize(const std::vector<TournamentPrizeDataClone>& prizes) {
    prizesData = prizes;
    if (prizesData.empty()) {
        // This path leaves currentPrizeIndex as it was; the empty checks in ShowNextPrize and
        // ShowPreviousPrize keep the old value from being used, and stop a modulo by zero.
        Hide();
        return;
    }
    currentPrizeIndex = 0;
    ShowPrize(0);
    Show();
}

void TournamentPrizesDisplayManager::SetButtonsActive(bool active) {
    if (auto* next = nextPrizeButton.Get()) next->GetGameObject().SetActive(active);
    if (auto* previous = previousPrizeButton.Get()) previous->GetGameObject().SetActive(active);
}

void TournamentPrizesDisplayManager::Show() {
    if (auto* picture = firstPrizeImage.Get()) picture->SetContainerActive(true);
    SetButtonsActive(prizesData.size() > 1);
}

void TournamentPrizesDisplayManager::Hide() {
    if (auto* picture = firstPrizeImage.Get()) picture->SetContainerActive(false);
    SetButtonsActive(false);
    if (auto* text = prizeText.Get()) text->SetText("");
    if (auto* name = prizeNameText.Get()) name->SetText("");
}

void TournamentPrizesDisplayManager::ShowPrize(int index) {
    if (index < 0 || index >= static_cast<int>(prizesData.size())) return;
    const TournamentPrizeDataClone& prize = prizesData[static_cast<size_t>(index)];
    if (auto* picture = firstPrizeImage.Get()) picture->TryShowImage(prize.ImageUrl);
    if (auto* text = prizeText.Get()) text->SetText(PrizeRankText(prize.FirstRank, prize.LastRank));
    if (auto* name = prizeNameText.Get()) name->SetText(prize.Title);
    if (auto* tooltip = tooltipView.Get()) {
        tooltip->GetGameObject().SetActive(prize.HasDetails());
        // Without details the old texts stay in the tooltip, which is inactive by then.
        if (prize.HasDetails()) tooltip->SetTexts(prize.Details, HardPrizeDisclaimer());
    }
}

void TournamentPrizesDisplayManager::ShowNextPrize() {
    if (prizesData.empty()) return;
    const int count = static_cast<int>(prizesData.size());
    currentPrizeIndex = (currentPrizeIndex + 1) % count;
    ShowPrize(currentPrizeIndex);
}

void TournamentPrizesDisplayManager::ShowPreviousPrize() {
    if (prizesData.empty()) return;
    const int count = static_cast<int>(prizesData.size());
    // Adding count before the modulo keeps the left side from going negative: with 3 groups, index
    // 0 gives (0 + 3 - 1) % 3 = 2, whereas (0 - 1) % 3 would be -1.
    currentPrizeIndex = (currentPrizeIndex + count - 1) % count;
    ShowPrize(currentPrizeIndex);
}
