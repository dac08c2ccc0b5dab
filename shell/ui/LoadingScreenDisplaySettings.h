/*
 * Carries the choice of loading view and, for a match, its type and whether it is local play.
 */
#pragma once
#include <string>

namespace Ruvo::UI {

enum class LoadingScreenViewType { AppLoadingView = 0, MatchLoadingView = 1 };

class LoadingScreenDisplaySettings {
public:
    LoadingScreenViewType ViewType = LoadingScreenViewType::AppLoadingView;
    std::string MatchTypeId;
    bool IsLocalPlay = false;

    // An empty initialiser is enough here, because the member defaults already describe the
    // application view.
    static LoadingScreenDisplaySettings CreateAppLoading() { return {}; }
    static LoadingScreenDisplaySettings CreateForMatch(const std::string& matchTypeId, bool isLocal) {
        LoadingScreenDisplaySettings s;
        s.ViewType = LoadingScreenViewType::MatchLoadingView;
        s.MatchTypeId = matchTypeId;
        s.IsLocalPlay = isLocal;
        return s;
    }
};

}  // namespace Ruvo::UI
