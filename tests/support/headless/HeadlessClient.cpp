#include "tests/support/headless/HeadlessClient.h"

#include <functional>
#include <memory>
#include <set>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "contracts/match/MatchServiceHooks.h"
#include "contracts/matchclient/IMatchUI.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/composition/MatchComposition.h"
#include "match/core/ClientReconnectOffer.h"
#include "match/core/ClientSettingsManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/ShellHooks.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/BackendTables.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/core/PingTracker.h"
#include "match/net/schema/GlobalEventListener.h"
#include "match/net/schema/CombatEvents.h"
#include "match/net/schema/MatchFlowEvents.h"
#include "match/players/PlayerFireController.h"
#include "tests/support/headless/LocalTables.h"

namespace Ruvo::Testing::Headless {

using Match::Networking::MatchNetworkService;

// What the client hears of the match on its layer: the end as the server announces it, and
// which of this client's own attacks hit a target (the attack's creation names its shooter,
// its end says whether it hit).
class EndListener : public Match::Net::GlobalEventListener {
public:
    int winningTeam = -1;
    bool ended = false;
    int hits = 0;
    std::function<const Engine::Net::NetEntity*()> localEntity;
    void OnEvent(Match::Net::MatchEndedEvent& event) override {
        winningTeam = event.GetwinningTeamId();
        ended = true;
    }
    void OnEvent(Match::Net::AttackCreated& event) override {
        const Engine::Net::NetEntity* own = localEntity ? localEntity() : nullptr;
        if (own && event.GetShooter() == own) _ownAttacks.insert(event.GetId());
    }
    void OnEvent(Match::Net::AttackEnded& event) override {
        if (_ownAttacks.erase(event.GetId()) && event.GetDidHit()) ++hits;
    }
    using Match::Net::GlobalEventListener::OnEvent;

private:
    std::set<int32_t> _ownAttacks;
};

namespace {

// Routes the match's table queries to the table files (BackendTables' test route).
void InstallLocalTables(const LocalTables& tables) {
    Data::BackendTables::SetRouteForTesting([tables](const std::string& query, Data::BackendFetch) {
        Data::BackendTableReply reply;
        std::string error;
        if (auto rows = tables.Answer(query, &error)) {
            reply.count = static_cast<int>(rows->size());
            reply.items = std::move(*rows);
        } else {
            reply.error = error;
        }
        return Engine::Promise<Data::BackendTableReply>::Resolved(std::move(reply));
    });
}

Match::MatchManager* Manager() { return Match::MatchManager::Current(); }

const Match::IPlayer* LocalPlayer() {
    auto* manager = Manager();
    auto* players = manager ? manager->PlayerEntitiesManager() : nullptr;
    return players ? players->LocalPlayer() : nullptr;
}

Engine::Net::NetworkLayer* Layer() {
    auto* service = MatchNetworkService::Instance();
    return service ? service->Layer() : nullptr;
}

}  // namespace

HeadlessClient::HeadlessClient(HeadlessOptions options, std::FILE* out)
    : _options(std::move(options)), _out(out), _endListener(std::make_unique<EndListener>()) {
    _endListener->localEntity = []() -> const Engine::Net::NetEntity* {
        const Match::IPlayer* local = LocalPlayer();
        return local ? local->Entity() : nullptr;
    };
}

HeadlessClient::~HeadlessClient() {
    *_alive = false;
    if (Match::IMatchUI::Instance() == &_ui) Match::IMatchUI::Install(nullptr);
    if (auto* layer = Layer()) layer->RemoveListener(_endListener.get());
}

bool HeadlessClient::Start() {
    Match::InstallShellHooks();
    Match::MatchComposition::Install();
    _masks = MatchServiceHooks::LayerMaskSettingsAsset();
    if (!_masks) {
        std::fprintf(_out, "{\"error\":\"no layer mask settings in the content\"}\n");
        return false;
    }
    Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
    Data::MatchTypeContent::BuildLoaders(false);
    // The characters and attacks the match's entities are set up from.
    InstallLocalTables(LocalTables(_options.tableFolders));
    Data::BackendRuvanDataStore::LoadData()
        .Then([] { return Data::BackendAttacksDataStore::LoadData(); })
        .Then([] {
            if (auto* gameData = Data::GameData::Instance()) gameData->AddAttacksDataToRuvans();
        })
        .Catch([this](const Engine::Error& error) {
            std::fprintf(_out, "{\"error\":\"game tables: %s\"}\n", Engine::ErrorMessage(error).c_str());
        });
    // The client settings the match's client flow reads (a phone caches them at start-up).
    Match::ClientSettingsManager::PrecacheClientSettings().Catch([this](const Engine::Error& error) {
        std::fprintf(_out, "{\"error\":\"client settings: %s\"}\n", Engine::ErrorMessage(error).c_str());
    });
    Match::MatchScene::Register();
    Match::MatchService::Initialize(_masks.get());
    Match::MatchService::SetEnvironment(Match::MatchEnvironment::ClientOnly);
    Infrastructure::Services::MatchContext::SetStartedMatchTypeData(_options.matchType, false, 0);
    Match::IMatchUI::Install(&_ui);
    // A drop comes back through the game's own reconnect offer, answered when the drop is over.
    _reconnectPopup.Install();

    MatchNetworkService* service = MatchNetworkService::CreateNew();
    const std::string name = _options.name;
    MatchNetworkService::ConnectTokenPlayerName = [name] { return name; };
    Match::Networking::ConnectToServerData data{_options.host, _options.port, _options.secret};
    service->SetLastMatchStarted(data);
    _lastConnectAttempt = Engine::Time::GameTime();
    Attempt(service->ConnectToRemoteServerInternal(data), true);
    return true;
}

void HeadlessClient::Attempt(Engine::Promise<void> attempt, bool reportFailure) {
    _connectPending = true;
    const std::shared_ptr<bool> alive = _alive;
    attempt.Then([this, alive] {
        if (*alive) _connectPending = false;
    }, [this, alive, reportFailure](const Engine::Error& error) {
        if (!*alive) return;
        _connectPending = false;
        // A replaced attempt is no failure: the newer one goes on.
        const std::string message = Engine::ErrorMessage(error);
        if (reportFailure && message != ReplacedAttemptMessage)
            std::fprintf(_out, "%s\n", nlohmann::json{{"error", "connect: " + message}}.dump().c_str());
    });
}

ClientStatus HeadlessClient::Snapshot() const {
    ClientStatus status;
    status.time = Engine::Time::GameTime();
    auto* layer = Layer();
    auto* manager = Manager();
    if (_reconnectAt >= 0.0) status.phase = "offline";
    else if (_ended) status.phase = "ended";
    else if (!layer || !layer->IsConnected() || !manager) status.phase = "connecting";
    else if (manager->MatchFightingEnabled) status.phase = "fighting";
    else if (manager->ClientGameStartData) status.phase = "countdown";
    else status.phase = "waiting";
    // The ping tracker's when it runs (it comes with the match HUD), else the connection's own.
    if (layer && layer->IsConnected()) {
        if (auto* ping = Match::Ping::PingTracker::Instance())
            status.pingMs = static_cast<float>(ping->LastPingMilliSec());
        else if (const auto* server = layer->ServerConnection())
            status.pingMs = server->PingSeconds() * 1000.0f;
    }
    if (manager && manager->PlayerEntitiesManager())
        status.playersAlive =
            manager->PlayerEntitiesManager()->GetAlivePlayersCount(Match::PlayerEntitiesManager::PlayerType::Regular);
    if (const Match::IPlayer* local = LocalPlayer()) {
        status.alive = local->IsAlive();
        status.hp = local->HP();  // known once the local player is
        status.playerId = local->Id();
        status.botControlled = local->IsBot();
        const glm::vec3 at = local->SceneObject().GetTransform().Position();
        status.position = glm::vec2(at.x, at.z);
    }
    status.hits = _endListener->hits;
    if (layer) {
        const Engine::Net::NetStats stats = layer->Stats();
        status.largestDown = stats.largestDatagramReceived;
        // Counters start again with each layer; a drop below the last value is a new one.
        auto delta = [](uint64_t now, uint64_t last) { return now >= last ? now - last : now; };
        status.bytesDown = delta(stats.bytesReceived, _lastBytesDown);
        status.bytesUp = delta(stats.bytesSent, _lastBytesUp);
        status.datagramsDown = delta(stats.datagramsReceived, _lastDatagramsDown);
        status.datagramsUp = delta(stats.datagramsSent, _lastDatagramsUp);
    }
    return status;
}

void HeadlessClient::AfterFrame() {
    if (_finished) return;
    const double now = Engine::Time::GameTime();
    auto* layer = Layer();
    auto* manager = Manager();
    if (layer && !_endListener->ended) layer->AddListener(_endListener.get());  // idempotent for a listener already added

    // Back after a drop: the game lost its server and offers to reconnect; the player answers
    // when the drop is over and the offer reconnects (one reconnect: a second one would tear
    // down the connection the first has just made). Only when no offer came does the client
    // reconnect by itself.
    const bool offering = Match::ClientReconnectOffer::IsOffering();
    bool reconnect = false;
    if (_reconnectAt >= 0.0 && now >= _reconnectAt) {
        _reconnectAt = -1.0;
        _lastConnectAttempt = now;
        if (!_reconnectPopup.Answer() && !offering && (!layer || !layer->IsConnected())) reconnect = true;
    }
    // Again while a connect attempt is refused (the orchestrator may hand out the slots a moment
    // before the server takes their secrets) or gets no answer; never across a running offer.
    // An attempt still under way is left to finish (or to time out): a new one would replace it.
    const bool retry = _reconnectAt < 0.0 && !_ended && !offering && !_connectPending &&
                       (!layer || !layer->IsConnected()) && now - _lastConnectAttempt >= ConnectRetrySeconds &&
                       _connectAttempts < ConnectAttemptsMax;
    if (reconnect || retry) {
        _lastConnectAttempt = now;
        ++_connectAttempts;
        if (auto* service = MatchNetworkService::Instance()) Attempt(service->ReconnectToLastMatch(), false);
    }
    if (layer && layer->IsConnected()) _connectAttempts = 0;

    // The script's clock runs from the start of the fighting.
    if (manager && manager->MatchFightingEnabled && !_ended && _reconnectAt < 0.0) {
        const double before = _scriptClock;
        _scriptClock = before < 0.0 ? 0.0 : before + Engine::Time::DeltaTime();
        if (_options.script) {
            for (const ScriptStep& step : _options.script->Due(before < 0.0 ? -1.0 : before, _scriptClock)) RunStep(step);
            glm::vec2 move = _options.script->MoveAt(_scriptClock);
            if (_options.script->TowardCenterAt(_scriptClock)) move = TowardCenter();
            _ui.Move.Hold(move);
        }
    }

    // Our rank as far as this client can see it (RankSeenAtTheEnd; the server's record is the
    // authority).
    if (!_ended) {
        const Match::IPlayer* local = LocalPlayer();
        auto* entities = manager ? manager->PlayerEntitiesManager() : nullptr;
        // Away (a drop, a reconnect) the client sees nothing of the match: a fall meanwhile is
        // not one it watched.
        const bool watching = local && entities && _reconnectAt < 0.0 && layer && layer->IsConnected();
        _death.Observe(watching, watching && local->IsAlive(),
                       watching ? entities->GetAlivePlayersCount(Match::PlayerEntitiesManager::PlayerType::Regular) : 0);
    }
    if (!_ended && (_endListener->ended || (manager && manager->MatchEnded()))) {
        _ended = true;
        _endedAt = now;
        _winningTeam = _endListener->winningTeam;
        _rank = SeenRank();
        _winner = SeenWinner();
        if (manager && manager->PlayerEntitiesManager())
            _aliveAtEnd = manager->PlayerEntitiesManager()->GetAlivePlayersCount(
                Match::PlayerEntitiesManager::PlayerType::Regular);
        std::fprintf(_out, "%s\n", StatusLine(Snapshot()).c_str());
    }

    if (now >= _nextStatus) {
        const ClientStatus status = Snapshot();
        std::fprintf(_out, "%s\n", StatusLine(status).c_str());
        std::fflush(_out);
        if (layer) {
            const Engine::Net::NetStats stats = layer->Stats();
            _lastBytesDown = stats.bytesReceived;
            _lastBytesUp = stats.bytesSent;
            _lastDatagramsDown = stats.datagramsReceived;
            _lastDatagramsUp = stats.datagramsSent;
        }
        _nextStatus = now + 1.0;
    }
    // Two seconds after the end to see it settle, or the time limit.
    if ((_ended && now - _endedAt >= 2.0) || now >= _options.maxSeconds) Finish();
}

glm::vec2 HeadlessClient::TowardCenter() const {
    const Match::IPlayer* local = LocalPlayer();
    if (!local) return glm::vec2(0.0f);
    const glm::vec3 at = local->SceneObject().GetTransform().Position();
    const glm::vec2 toCenter(-at.x, -at.z);
    // Within a stride of the middle the stick is let go.
    const float distance = glm::length(toCenter);
    return distance < 1.0f ? glm::vec2(0.0f) : toCenter / distance;
}

int HeadlessClient::SeenRank() const {
    SeenEnd end;
    end.winningTeam = _winningTeam;
    end.aliveWhenDied = _death.AliveWhenDied();
    if (const Match::IPlayer* local = LocalPlayer()) {
        end.localPlayerKnown = true;
        end.alive = local->IsAlive();
        end.teamId = local->TeamId();
    }
    if (auto* manager = Manager(); manager && manager->PlayerEntitiesManager())
        end.playersAlive =
            manager->PlayerEntitiesManager()->GetAlivePlayersCount(Match::PlayerEntitiesManager::PlayerType::Regular);
    return RankSeenAtTheEnd(end);
}

std::string HeadlessClient::SeenWinner() const {
    auto* manager = Manager();
    auto* players = manager ? manager->PlayerEntitiesManager() : nullptr;
    if (!players) return "";
    // The winning team's players (one in a solo match), else the one regular player left.
    std::vector<std::string> names;
    const Match::IPlayer* lastAlive = nullptr;
    int alive = 0;
    for (const Match::IPlayer* p : players->Players()) {
        if (!p || p->IsNPC()) continue;
        if (_winningTeam >= 0 && p->TeamId() == _winningTeam) names.push_back(p->PlayerName());
        if (p->IsAlive()) {
            ++alive;
            lastAlive = p;
        }
    }
    if (names.empty() && alive == 1) names.push_back(lastAlive->PlayerName());
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

void HeadlessClient::RunStep(const ScriptStep& step) {
    switch (step.kind) {
        case StepKind::Move:
        case StepKind::Stop:
        case StepKind::Center: break;  // the stick follows MoveAt and TowardCenterAt
        case StepKind::Fire: Fire(false, step.direction); break;
        case StepKind::Super: Fire(true, step.direction); break;
        case StepKind::Drop:
            if (auto* layer = Layer()) layer->Shutdown();
            _reconnectAt = Engine::Time::GameTime() + step.seconds;
            break;
    }
}

void HeadlessClient::Fire(bool super, const glm::vec2& direction) {
    const Match::IPlayer* local = LocalPlayer();
    if (!local) return;
    auto* fire = local->SceneObject().GetComponent<Match::PlayerFireController>();
    if (!fire) return;
    // Pulled toward the direction and let go at once: the fire controller reads the pull on
    // release (no pull is a tap, which auto-aims).
    ScriptedJoystick& stick = super ? _ui.Super : _ui.Regular;
    stick.Hold(direction);
    if (super) fire->ClientRequestFireSuperShot();
    else fire->ClientRequestFireRegularShot();
    stick.Release();
}

void HeadlessClient::Finish() {
    _finished = true;
    std::fprintf(_out, "%s\n", ResultLine({_ended, _rank, _winningTeam, _winner, _aliveAtEnd}).c_str());
    std::fflush(_out);
    Engine::Log::Info("Headless: finished");
}

}  // namespace Ruvo::Testing::Headless
