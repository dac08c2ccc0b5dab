#pragma once
// The panels and the pop-up of the sample lobby console. Each panel finds its QuindleCanvas
// among its parents when it starts; its buttons call the operations named on the canvas.
#include <optional>
#include <string>
#include <string_view>

#include "backend/simple/BaseList.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "foundation/korvel/util/Event.h"

namespace Harlo::Quindle::Simple {

class QuindleCanvas;

class QuindleCanvasPanel : public Engine::Component {
public:
    Engine::UI::Text* _titleText = nullptr;

    QuindleCanvas* Canvas() const { return _canvas; }
    bool IsVisible() const { return GetGameObject().ActiveSelf(); }
    void Show() { GetGameObject().SetActive(true); }
    void Hide() { GetGameObject().SetActive(false); }

    // Finds the canvas; "<object> (<class>) must be a child of QuindleCanvas" when none.
    void Start() override;
    QuindleCanvas* FindCanvas();

private:
    QuindleCanvas* _canvas = nullptr;
};

class QuindleLoadingPanel : public QuindleCanvasPanel {
public:
    Engine::UI::Text* _subtitleText = nullptr;
    void SetSubtitle(const std::string& text) {
        if (_subtitleText) _subtitleText->SetText(text);
    }
};

class QuindleMatchMakeLoadingPanel : public QuindleLoadingPanel {
public:
    void AbortClicked();
};

class QuindleCanvasMainPanel : public QuindleCanvasPanel {
public:
    void QuickMatchClicked();
    void CustomGameClicked();
};

class QuindleCanvasCustomMatchPanel : public QuindleCanvasPanel {
public:
    BaseList* _matchList = nullptr;
    int _matcheListPageIndex = 0;

    void NextPageClicked();
    void PreviousPageClicked();
    void BackClicked();
    void CreateMatchClicked();
    void JoinMatch(const std::string& matchId);
    // Keeps the page index and replaces the list by the page's matches.
    void ShowPage(int page, const std::vector<MatchInfo>& matches);
};

class QuindleCanvasMatchRoomPanel : public QuindleCanvasPanel {
public:
    enum class ModeType { MatchOwner = 0, MatchGuest = 1 };

    BaseList* _playerList = nullptr;
    Engine::UI::Button* _readyButton = nullptr;
    Engine::UI::Button* _startButton = nullptr;
    Engine::UI::Button* _leaveButton = nullptr;
    bool _showReadyButton = true;

    // "Unknown mode type: <value>" for another value.
    void SetMode(ModeType mode);
    void SetButtonsInteractable(bool value);
    void ReadyClicked();
    void StartClicked();
    void LeaveClicked();
};

class QuindleCanvasEnterNamePanel : public QuindleCanvasPanel {
public:
    Engine::UI::Text* _requirementText = nullptr;
    Engine::UI::InputField* _nameInput = nullptr;
    Engine::UI::Button* _okButton = nullptr;
    Korvel::Util::Event<std::string> OkButtonClicked;

    // "" when the name is fine, else what it lacks.
    static std::string Requirement(std::string_view name);
    // Validates the input every frame while the panel is active.
    void Update() override;
    void OkClicked();
};

class QuindleCanvasPopup : public Engine::Component {
public:
    Engine::UI::Text* _titleText = nullptr;
    Engine::UI::Text* _contentText = nullptr;

    // Shows the pop-up; the promise resolves when its OK closes it. Fails with "Popup already
    // open!" while one is open.
    Engine::Promise<void> Open(const std::string& title, const std::string& content);
    void OkClicked();
    bool IsOpen() const { return _closePromise.has_value(); }

private:
    std::optional<Engine::Promise<void>> _closePromise;
};

}  // namespace Harlo::Quindle::Simple
