/*
 * Feeds one team's progress into its bar and sets the currency icon when the assets arrive.
 */
#include "match/client/ui/TeamProgressUI.h"

#include <algorithm>

#include "match/client/ui/MatchClientView.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match {

void TeamProgressUI::Start() {
    // The callback may run after this component is gone, so it holds a handle and not a raw
    // pointer.
    Engine::Handle<TeamProgressUI> self(this);
    MatchClientView::Current().WhenBasicAssetsLoaded([self] {
        if (auto* ui = self.Get()) ui->SetIcon();
    });
}

void TeamProgressUI::SetIcon() {
    if (auto* icon = _iconImage.Get())
        icon->SetSprite(MatchClientView::Current().IsTournament() ? _diamondsIcon : _ruvoCoinsIcon);
}

void TeamProgressUI::SetProgress(int progress, int progressMax, int brackets) {
    UI::ProgressBarWithBrackets* bar = _progressBar.Get();
    if (!bar) return;
    const int n = brackets != 0 ? brackets : progressMax;
    // Only the brackets are capped: with progressMax 40 and brackets 0 the bar gets 25 brackets
    // but still measures progress against 40.
    bar->SetBracketsCount(std::clamp(n, 0, MAX_BRACKETS));
    bar->SetProgress(static_cast<float>(progress), 0.0f, static_cast<float>(progressMax), true);
}

}  // namespace Ruvo::Match
