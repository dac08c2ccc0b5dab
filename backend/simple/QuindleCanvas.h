#pragma once
// The sample lobby console, the screen "MultiplayerLobby": a developer's view of the lobby
// that logs in, asks for a player name, starts and aborts match-making, lists, creates and
// joins custom matches and shows a match room with its players. The game does not use it in
// play. Match-making runs through IQuindleConsoleLobby; the match events reach it through the
// public handler operations below.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/http/QuindleResponses.h"
#include "backend/listeners/IQuindleLoginHandler.h"
#include "backend/simple/IQuindleConsoleLobby.h"
#include "backend/simple/QuindleCanvasPanels.h"
#include "backend/simple/QuindleConnector.h"
#include "backend/simple/QuindleConsoleScreen.h"
#include "foundation/korvel/util/Event.h"

namespace Harlo::Quindle::Simple {

class QuindleCallbacks {
public:
    static inline Korvel::Util::Event<Engine::Error> LobbyNetworkErrorOccured;
};

class QuindleCanvas : public QuindleConsoleScreen, public IQuindleLoginHandler<Core::LoginResponse> {
public:
    static constexpr const char* ConsoleSceneName = "MultiplayerLobby";

    // The game data's "don't wait for players" flag (the match service hands it over).
    static inline std::function<bool()> DontWaitForPlayers = [] { return false; };
    // Activates a scene by name (the scenes manager hands it over; by default a single load).
    static inline std::function<void(const std::string&)> ActivateScene;

    std::string _title = "Game Name";
    QuindleConnector* _quindleConnector = nullptr;
    IQuindleConsoleLobby* _lobby = nullptr;
    QuindleLoadingPanel* _loadingPanel = nullptr;
    QuindleCanvasMainPanel* _mainPanel = nullptr;
    QuindleCanvasCustomMatchPanel* _customMatchPanel = nullptr;
    QuindleCanvasMatchRoomPanel* _matchRoomPanel = nullptr;
    QuindleMatchMakeLoadingPanel* _matchMakeLoadingPanel = nullptr;
    QuindleCanvasEnterNamePanel* _enterNamePanel = nullptr;
    QuindleCanvasPopup* _popup = nullptr;
    bool _instantReadyOnMatchMake = false;
    std::string _autoLoadSceneOnConnectError;
    bool _requestNameIfEmpty = true;
    Engine::UI::Text* _notWaitingForDebugClientWarning = nullptr;
    bool _isConnected = false;

    std::string SceneName() const override { return ConsoleSceneName; }
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override {}

    void OnQuindleLoginComplete(const Core::LoginResponse& reply) override;
    void OnQuindleLoginFailed(const Engine::Error& error) override;
    void OnLobbyNetworkError(const Engine::Error& error);

    // Match events.
    void OnQuindleMatchCreated(const std::vector<Lobby::MatchPlayerData>& players);
    void OnMatchPlayerJoined(const Lobby::MatchPlayerData& player);
    void OnMatchPlayerReady(const Lobby::MatchPlayerData& player);
    void OnMatchPlayerLeft(const Lobby::MatchPlayerData& player);
    void OnMatchAborted();

    void TransitionToPanel(QuindleCanvasPanel* panel);
    void ReturnToMainPanel() { TransitionToPanel(_mainPanel); }
    Engine::Promise<void> LoadCustomMatchListPage(int page);
    void CreatePublicMatch(const std::string& name);
    void JoinPublicMatch(const std::string& matchId);
    void QuickMatch();
    void AbortMatchMake();
    void ListCustomMatches();
    void Ready();
    void StartMatch();
    void LeaveMatch();
    // Shows the enter-name panel; OK posts the name to "/update".
    void RequestName();

    bool HasRunInitialization() const { return _initializationRan; }

private:
    void OpenRoom(QuindleCanvasMatchRoomPanel::ModeType mode, const std::vector<Lobby::MatchPlayerData>& players);
    IQuindleConsoleLobby* LobbyOrLog();

    bool _initializationRan = false;
    std::optional<Korvel::Util::Event<std::string>::Id> _nameListener;
};

// Builds the console's objects under `parent` (a canvas with its six panels and pop-up) and
// returns the canvas; Register() makes it the scene "MultiplayerLobby".
class QuindleConsoleScene {
public:
    static QuindleCanvas* Build(Engine::GameObject* parent = nullptr);
    static void Register();
};

}  // namespace Harlo::Quindle::Simple
