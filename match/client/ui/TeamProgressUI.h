#pragma once
// One team's progress bar on the match overlay: the bracketed bar and the currency icon (the
// tournaments' diamonds or the coins), chosen once the match's basic assets are loaded.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "shell/ui/progress/ProgressBarWithBrackets.h"

namespace Ruvo::Match {

class TeamProgressUI : public Engine::Component {
public:
    static constexpr int MAX_BRACKETS = 25;

    Engine::Handle<UI::ProgressBarWithBrackets> _progressBar;
    Engine::Handle<Engine::UI::Image> _iconImage;
    std::string _ruvoCoinsIcon;
    std::string _diamondsIcon;

    void Start() override;
    // brackets 0 means one per point of progressMax; at most MAX_BRACKETS.
    void SetProgress(int progress, int progressMax, int brackets);

private:
    void SetIcon();
};

}  // namespace Ruvo::Match
