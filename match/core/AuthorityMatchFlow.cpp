/*
 * Runs the authority's side of a match from setup to timeout as one routine, DedicatedServerFlow.
 * It creates the slots, humans from the match configuration and bots for the rest, waits for
 * assets and players, announces the fight's start time, counts down, enables fighting and finally
 * passes the timeout to the processor. The routine sleeps between these steps, so after a wait it
 * compares the match id with the one it began with. Bots are shaped by averages over the human
 * players and by seeded draws. MatchAssetsAuthoritySetupFlow builds the arena but announces it
 * only once the hand-over promise resolves.
 */
#include "match/core/AuthorityMatchFlow.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "backend/Quindle.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "contracts/account/BotSkins.h"
#include "contracts/account/MaxRuvanLevel.h"
#include "contracts/arena/ArenaMatchHooks.h"
#include "contracts/bots/BotHooks.h"
#include "contracts/players/IPlayer.h"
#include "contracts/players/PlayerMatchHooks.h"
#include "engine/core/Base64.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TimeHold.h"
#include "engine/netcode/NetworkLayer.h"
#include "foundation/game/ProcessRole.h"
#include "foundation/game/SeededRandom.h"
#include "foundation/pemrik/CoroutineUtils.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/core/config/BotSettingsManager.h"
#include "match/core/MatchClock.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/RuvanData.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/net/schema/MatchFlowEvents.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/ProtocolTokens.h"

namespace Ruvo::Match {

using Engine::Log;
using Pemrik::TWeener::TweenUtils;

namespace {

std::string Stamp() { return Engine::Time::LocalNowString() + " : "; }

// Rounds up, so 7 over 2 gives (7 + 1) / 2 = 4. Integer division already truncates a negative sum
// towards zero, which is up: -7 over 2 gives -3. A count of 0, from a match without human players,
// yields 0 instead of a division by zero.
int CeilDiv(long long sum, long long count) {
    if (count <= 0) return 0;
    if (sum >= 0) return static_cast<int>((sum + count - 1) / count);
    return static_cast<int>(sum / count);
}

// Averages over config.players, which holds the human slots only, so bots do not affect the
// result. The sum is a long long so that adding up large values does not overflow an int.
template <class F>
int Average(const AbstractMatchConfig& config, F value) {
    long long sum = 0;
    for (const auto& player : config.players) sum += value(player);
    return CeilDiv(sum, static_cast<long long>(config.players.size()));
}

Harlo::Quindle::ServerLink::QuindleServerLink* Link() { return Harlo::Quindle::Quindle::ServerLink(); }

// Accepts 1 to 18 digits. An 18-digit number always fits a 64-bit integer, whose largest value has
// 19 digits, so std::stoll cannot overflow on an accepted text. A sign, a space or a letter gives
// false.
bool IsDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

AuthorityMatchFlow::AuthorityMatchFlow(float waitForPlayersToConnectTimeout, float timeToWaitAfterAllPlayersWereCreated,
                                       float countdownTime)
    : _waitForPlayersToConnectTimeout(waitForPlayersToConnectTimeout),
      _timeToWaitAfterAllPlayersWereCreated(timeToWaitAfterAllPlayersWereCreated),
      _countdownTime(countdownTime) {}

namespace {
// The shared pointer taken by value lives in this routine's frame and keeps the flow alive until
// DedicatedServerFlow ends; that member routine itself holds only a plain this pointer.
Engine::Routine HoldWhileRunning(std::shared_ptr<AuthorityMatchFlow> flow) { co_await flow->DedicatedServerFlow(); }
}  // namespace

// shared_from_this requires that a shared_ptr already owns the flow.
void AuthorityMatchFlow::Execute() { Pemrik::Utils::CoroutineUtils::RunCoroutine(HoldWhileRunning(shared_from_this())); }

void AuthorityMatchFlow::SetStatus(const std::string& status) {
    _statusLines.push_back(status);
    if (auto* link = Link()) link->SetStatusLine(status);
}

Engine::Routine AuthorityMatchFlow::DedicatedServerFlow() {
    // Kept for the whole routine: a different current id after a wait means that another match has
    // taken over.
    _matchId = MatchService::CurrentMatchId();
    MatchManager* manager = MatchManager::Current();
    if (!manager) {
        Log::Error(Stamp() + "No match manager to run the authority match flow");
        co_return;
    }
    if (manager->DidAuthorityFlowStart) {
        Log::Error("Attempting to start dedicated server twice!!");
        co_return;
    }
    // A copy, because the routine reads the configuration again after waits, when the manager may
    // be gone.
    const AbstractMatchConfig config = *manager->GeneralMatchConfig();
    const std::string matchType = config.match_type;
    const bool tournament = manager->IsTournament();
    Log::Info(Stamp() + "Setting up match stats manager..");

    // Must come before the CreatePlayer calls, which register their slots here without a null
    // check. Until it exists, the connect flow refuses every connection as unknown.
    manager->AuthorityMatchPlayerManager = std::make_unique<AuthorityMatchPlayerManager>(config.max_players);
    if (manager->TeamsManager()) manager->TeamsManager()->Initialize();
    const auto& botSettings = Bots::BotSettingsManager::DifficultySettings;
    manager->AuthoritySetBotDifficulty(CalculateBotDifficulty(config, tournament),
                                       botSettings ? botSettings->human_player_replacement_difficulty : 0.0f);

    // Both replies are asked for at once. The rewards configuration is used whenever it comes
    // (MatchUtils asks until it is in, the match is over or the results are computed).
    MatchUtils::LoadMatchRewardsConfiguration(matchType, tournament).Done([] {}, [](const Engine::Error& e) {
        Log::Error(Stamp() + "Rewards configuration: " + Engine::ErrorMessage(e));
    });
    const bool dedicated = ProcessRole::IsDedicatedServer();
    // Shared with the callbacks because they may run after this routine has ended. Only a
    // dedicated server asks for the settings, so elsewhere the flag starts as settled.
    auto goldenSettled = std::make_shared<bool>(!dedicated);
    if (dedicated) {
        ArenaMatchHooks::LoadGoldenCrateSettings(matchType, tournament)
            .Done([goldenSettled] { *goldenSettled = true; },
                  [goldenSettled](const Engine::Error& e) {
                      // The deadline below may already have settled the flag; a failure that
                      // arrives later is then not reported a second time.
                      if (*goldenSettled) return;
                      *goldenSettled = true;
                      Log::Error(Stamp() + "Golden crate settings failed (" + Engine::ErrorMessage(e) +
                                 "); the match goes on without golden crates");
                  });
    }

    // The match's timeline begins here, with the arena and the players, and on a dedicated
    // server it stands until the golden-crate settings are in (see the header): how many frames
    // a reply takes follows real I/O. The server's time (what clients synchronise to) restarts
    // with it; no client has joined yet.
    std::optional<Engine::TimeHold> hold;
    // The optional lets the hold end in mid-routine by reset, while an early co_return in the
    // waiting loop still releases it when the frame's locals are destroyed.
    if (dedicated) hold.emplace();
    MatchClock::Start();
    if (auto* layer = manager->Layer()) layer->RestartServerTime();
    // Off the dedicated server there are no settings to wait for, so the promise is resolved from
    // the start. On the dedicated server it stays open until the loop below has finished.
    Engine::Promise<void> handOver = dedicated ? Engine::Promise<void>() : Engine::Promise<void>::Resolved();
    auto built = std::make_shared<bool>(false);
    // Without a processor there are no assets to load, but built must be set all the same, or the
    // loop below would never end on a dedicated server.
    if (BaseMatchTypeProcessor* processor = manager->Processor())
        processor->AuthorityLoadMatchAssets(handOver).Done([built] { *built = true; });
    else
        *built = true;
    for (const PlayerCreationProperties& properties : CreatePlayers(config)) CreatePlayer(properties);

    if (dedicated) {
        // Uses the real clock, as match time stands still under the hold and would never reach a
        // deadline.
        const double deadline = Engine::Time::RealtimeSinceStartup() + GoldenCrateSettingsDeadlineSeconds;
        // Waits at least one frame. Only the settings have a deadline; the build of the assets is
        // waited for as long as it takes.
        do {
            co_await Engine::NextFrame{};
            if (!MatchManager::Current() || MatchService::CurrentMatchId() != _matchId) co_return;
            if (!*goldenSettled && Engine::Time::RealtimeSinceStartup() >= deadline) {
                *goldenSettled = true;
                Log::Error(Stamp() + "Golden crate settings did not arrive in time; the match goes on without golden crates");
            }
        } while (!*goldenSettled || !*built);
        // The crates are made with the settings as they are now; the match's time runs from the
        // next frame on, and the server's from here.
        manager = MatchManager::Current();
        hold.reset();
        if (auto* layer = manager->Layer()) layer->RestartServerTime();
        handOver.Resolve();
        // Resolving the promise need not complete the setup at once, so readiness is polled each
        // frame. Only after that does the link report that connections can come in.
        while (!MatchService::AreProcessorAndArenaReady()) {
            if (MatchService::CurrentMatchId() != _matchId) co_return;
            co_await Engine::NextFrame{};
        }
        if (auto* link = Link()) link->NotifyReadyForConnections();
        manager = MatchManager::Current();
        if (!manager) co_return;
    }

    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Log::Info(Stamp() + "Waiting for players");
        int ready = PlayersReadyForMatchCount();
        // With max_players 10 and player_count 4, bots is 6. The log subtracts the bots from its
        // figures, while the loop compares the full ready count with max_players, so bots have to
        // count as ready for the wait to end early.
        const int bots = config.max_players - config.player_count;
        if (Link()) SetStatus("Match initialized, waiting for " + std::to_string(config.player_count) + " players...");
        // The budget drops by 1 for each one-second wait, so it counts rounds and not measured
        // time: 2.5 gives three rounds (1.5, 0.5, -0.5). A timeout of 0 skips the loop.
        float budget = _waitForPlayersToConnectTimeout;
        while (ready < config.max_players && budget > 0.0f) {
            const int entries = manager->PlayerEntitiesManager()
                                    ? static_cast<int>(manager->PlayerEntitiesManager()->Players().size())
                                    : 0;
            Log::Info("Waiting for players: bots:" + std::to_string(bots) + " connected:" +
                      std::to_string(entries - bots) + " ready:" + std::to_string(ready - bots) +
                      " expected:" + std::to_string(config.player_count));
            co_await Engine::WaitForSeconds{1.0f};
            manager = MatchManager::Current();
            if (!manager || MatchService::CurrentMatchId() != _matchId) co_return;
            ready = PlayersReadyForMatchCount();
            budget -= 1.0f;
            if (budget <= 0.0f) Log::Warning("Timed out waiting for all players - starting game anyway...");
        }
        if (Link())
            SetStatus("Done waiting for players. " + std::to_string(config.max_players - ready) +
                      " players are not ready / disconnected.");
    }

    manager->AuthoritySetWaitingForPlayersToJoinIsOver();
    co_await Engine::WaitForSeconds{_timeToWaitAfterAllPlayersWereCreated};
    manager = MatchManager::Current();
    // A routine outlives its match scene: it stops once another match runs.
    if (!manager || MatchService::CurrentMatchId() != _matchId) co_return;
    if (Link()) SetStatus("Match initialized, done waiting for players...");
    // The start time is computed and sent directly before the countdown, because the wait of the
    // same length below is what makes fighting begin at the announced time.
    SetMatchStartTimeAndAlertPlayers();
    Log::Info(Stamp() + "Starting countdown..");
    SendBubbleShieldEventToPlayersIfNeeded();
    co_await Engine::WaitForSeconds{_countdownTime};

    manager = MatchManager::Current();
    auto* layer = manager ? manager->Layer() : nullptr;
    // A process that is both authority and client may go on without a running network layer; any
    // other process stops here without one.
    if (!manager || MatchService::CurrentMatchId() != _matchId || (!MatchService::EnvironmentIsAuthorityAndClient() && (!layer || !layer->IsRunning()))) co_return;
    HandleMatchStarted();
    auto general = manager->Processor() ? manager->Processor()->GetGeneralSettings() : std::nullopt;
    const int maxMatchTime = general ? general->MaxMatchTime : 0;
    Log::Info(Stamp() + "Match will timeout in " + std::to_string(maxMatchTime) + " seconds");
    // The wait begins when fighting does, so neither the countdown nor the time spent waiting for
    // players uses up match time.
    co_await Engine::WaitForSeconds{static_cast<float>(maxMatchTime)};

    manager = MatchManager::Current();
    layer = manager ? manager->Layer() : nullptr;
    const bool running = MatchService::EnvironmentIsAuthorityAndClient() || (layer && layer->IsRunning());
    // A match replaced in the meantime fails the id check, so the timeout reaches only the match
    // it was started for.
    if (running && MatchService::IsInMatch() && MatchService::CurrentMatchId() == _matchId) SetFailsafeTimeout();
}

// Fills max_players slots, the configured humans first and in order, then bots. With max_players 6
// and 4 configured players, slots 0 to 3 are human and slots 4 and 5 are bots. The bots' levels,
// stars and characters draw from one seeded source, so adding, removing or reordering a draw
// changes the bots that a given seed produces.
std::vector<PlayerCreationProperties> AuthorityMatchFlow::CreatePlayers(const AbstractMatchConfig& config) {
    std::vector<PlayerCreationProperties> slots;
    MatchManager* manager = MatchManager::Current();
    const bool tournament = manager && manager->IsTournament();
    ::Ruvo::Data::GameData* gameData = ::Ruvo::Data::GameData::Instance();
    SeededRandom random(config.seed);
    // The bots' skins draw from a source of their own, so the other draws stay as they are.
    SeededRandom skinRandom(config.seed ^ 0x51A5);
    const int maxLevel = Account::MaxRuvanLevel::Get();
    const int avgLevel = CalculateAvgBotRuvanLevel(config, maxLevel);
    const int avgStars = CalculateAvgPlayerStars(config);
    const auto rarityTable = GetBotRuvanRarityChanceTable(avgStars);
    std::vector<std::string> names = BotHooks::GetRandomBotNames(config.seed);
    int generatedNames = 0;
    Log::Info(Stamp() + "Average bot stats: Stars: " + std::to_string(avgStars) +
              ", Ruvan Level: " + std::to_string(avgLevel));

    for (int i = 0; i < config.max_players; ++i) {
        PlayerCreationProperties p;
        if (i < static_cast<int>(config.players.size())) {
            const MatchPlayerAssignmentData& player = config.players[static_cast<size_t>(i)];
            std::string ruvanId = player.metadata.ruvan;
            auto ruvan = gameData ? gameData->GetRuvanById(ruvanId) : nullptr;
            // A character that is a guard or that this server does not know is replaced by the
            // first character: the slot must still get an entity.
            if ((ruvan && ruvan->IsNPC()) || (!ruvan && gameData)) {
                auto first = gameData->GetRuvanByIndex(0);
                const std::string replacement = first ? first->RuvanId() : std::string();
                Log::Error("User tried to play with an NPC. replacing his Ruvan to " + replacement + " instead");
                ruvanId = replacement;
            }
            p.IsHuman = true;
            p.AccountID = player.id;
            p.RuvanIndex = gameData ? std::max(0, gameData->GetRuvanIndexById(ruvanId)) : 0;
            p.SkinId = player.metadata.skin_id;
            p.PlayeName = player.name;
            p.MatchSecret = player.secret;
            // In a tournament every slot, bots included, gets the maximum level.
            p.RuvanLevel = tournament ? maxLevel : player.GetRuvanLevel(ruvanId);
            p.Stars = player.stars;
            p.TournamentId = player.metadata.tournament_id;
        } else {
            // A draw from 0 to 999 is below 250 in a quarter of the cases. With avgLevel 7, a draw
            // of 120 gives level 8 and one of 600 gives level 7; maxLevel caps both.
            const bool coin = random.Range(0, 1000) < 250;
            const int level = std::min(maxLevel, coin ? avgLevel + 1 : avgLevel);
            // The spread can lead below zero when the average is low: 100 with a draw of -150
            // would be -50, so it is raised to 0.
            const int stars = std::max(0, avgStars + random.Range(-200, 200));
            // Names are taken from the front and removed, so no entry of the list serves two bots.
            // Once the list is empty, a rising counter is passed on to generate the rest.
            if (!names.empty()) {
                p.PlayeName = names.front();
                names.erase(names.begin());
            } else {
                p.PlayeName = BotHooks::GenerateBotName(++generatedNames);
            }
            p.IsHuman = false;
            p.RuvanIndex = ChooseBotRandomRuvanIndex(rarityTable, random);
            // The secret and the account id come from libsodium's random bytes and not from the
            // seed, so they differ between two matches with the same seed.
            p.MatchSecret = GetBotSecretKey();
            p.AccountID = GenerateFakeBotAccountId();
            p.RuvanLevel = tournament ? maxLevel : level;
            p.Stars = stars;
            auto ruvan = gameData ? gameData->GetRuvanByIndex(p.RuvanIndex) : nullptr;
            // Bots on the dedicated server wear a skin from the server's skin data now and then;
            // elsewhere the default look.
            if (MatchService::EnvironmentIsAuthorityOnly() && ruvan) {
                // Dividing by a million turns the draw into a value from 0 up to, but not
                // including, 1. Both draws are made before Generate is called, so whether one bot
                // gets a skin does not shift the draws of the next.
                const float chanceDraw = static_cast<float>(skinRandom.Range(0, 1000000)) / 1000000.0f;
                const auto pick = static_cast<uint32_t>(skinRandom.Range(0, 1 << 30));
                p.SkinId = Account::BotSkins::Generate(ruvan->RuvanId(), chanceDraw, pick);
            }
            Log::Info(Stamp() + "Registering  bot player with random id " + p.AccountID + ", name: " + p.PlayeName +
                      ", " + "stars: " + std::to_string(stars) + ", ruvan: " + (ruvan ? ruvan->RuvanId() : "") +
                      ", ruvanLevel: " + std::to_string(p.RuvanLevel));
        }
        slots.push_back(std::move(p));
    }
    return slots;
}

// Spawns the entity with a token carrying its index, name and secret, then registers it under its
// account id. It returns null when the layer, the registry or the entity's player behaviour is
// missing. The slot then has no record, so the connect flow refuses a human who arrives with its
// secret.
IPlayer* AuthorityMatchFlow::CreatePlayer(const PlayerCreationProperties& properties) {
    MatchManager* manager = MatchManager::Current();
    auto* layer = manager ? manager->Layer() : nullptr;
    auto* entities = manager ? manager->PlayerEntitiesManager() : nullptr;
    if (!layer || !entities) {
        Log::Error("Cannot create player " + properties.PlayeName + ": no network layer or player registry");
        return nullptr;
    }
    auto token = std::make_shared<::PlayerConnectionToken>(properties.RuvanIndex, properties.PlayeName,
                                                               properties.MatchSecret);
    Engine::Net::NetEntity& entity = layer->Instantiate(Net::NetworkTemplates::Player, token);
    IPlayer* player = PlayerEntitiesManager::PlayerOfEntity(entity);
    if (!player) {
        Log::Error("The player entity of " + properties.PlayeName + " has no player behaviour");
        return nullptr;
    }
    // Human slots start under the bot brain as well; the connect flow switches it off when the
    // client arrives.
    player->SetBotBrain(true);
    auto& register_ = *manager->AuthorityMatchPlayerManager;
    if (properties.IsHuman)
        register_.RegisterHumanPlayer(properties.AccountID, properties.MatchSecret, player, properties.Stars,
                                      properties.PlayeName);
    else
        register_.RegisterBotPlayer(properties.AccountID, player, properties.PlayeName);
    player->SetSkinId(properties.SkinId);
    player->InitPlayerEconomy(properties.RuvanLevel);
    if (!properties.TournamentId.empty())
        GetHumanPlayerTournamentEntryLevel(player, properties.AccountID, properties.TournamentId);
    return player;
}

// Asks the server link for the tournament's row and sets the minimum level from it when the reply
// comes; CreatePlayer does not wait for that. With an unusable id, no link, an empty reply or a
// failed query it only logs an error and sets nothing.
void AuthorityMatchFlow::GetHumanPlayerTournamentEntryLevel(IPlayer* player, const std::string& accountId,
                                                            const std::string& tournamentId) {
    auto noRow = [accountId, tournamentId] {
        Log::Error("Could not get tournament data of id " + tournamentId + " for player " + accountId);
    };
    // Only a plain number goes into the query text.
    auto* link = Link();
    if (!IsDecimal(tournamentId) || !link) {
        noRow();
        return;
    }
    // The conversion to a number and back also normalises the text, so 007 becomes 7.
    const std::string query = "from open_tournament where id == " + std::to_string(std::stoll(tournamentId));
    // The entity may be gone when the reply comes: find it again by the account's record.
    link->GQL<TournamentData>(query).Done(
        [noRow, accountId](const auto& reply) {
            if (!reply.items || reply.items->empty()) {
                noRow();
                return;
            }
            auto* m = MatchManager::Current();
            if (!m || !m->AuthorityMatchPlayerManager) return;
            // The register may hold no such account by the time the reply comes; the exception
            // then means that there is nobody to update.
            try {
                auto record = m->AuthorityMatchPlayerManager->GetDataOfAccountId(accountId);
                if (record.PlayerInstance)
                    record.PlayerInstance->SetHumanPlayerTournamentEntryLevel(reply.items->front().minimum_ruvan_level);
            } catch (const NoSuchPlayerException&) {
            }
        },
        [noRow](const Engine::Error&) { noRow(); });
    (void)player;
}

// Base64 turns the 16 random bytes into 24 printable characters. The length is passed explicitly
// because the bytes may contain zeros.
std::string AuthorityMatchFlow::GetBotSecretKey() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return Engine::Base64::Encode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::string AuthorityMatchFlow::GenerateFakeBotAccountId() { return "BOT:" + GetBotSecretKey(); }

int AuthorityMatchFlow::CalculateAvgPlayerStars(const AbstractMatchConfig& config) {
    return Average(config, [](const MatchPlayerAssignmentData& p) { return p.stars; });
}
int AuthorityMatchFlow::CalculateAvgPlayerRuvanMatches(const AbstractMatchConfig& config) {
    return Average(config, [](const MatchPlayerAssignmentData& p) { return p.ruvan_match_count; });
}
int AuthorityMatchFlow::CalculateAvgPlayerMatchVictories(const AbstractMatchConfig& config) {
    return Average(config, [](const MatchPlayerAssignmentData& p) { return p.match_victories; });
}
int AuthorityMatchFlow::CalculateAvgUsedDailyMatchPasses(const AbstractMatchConfig& config) {
    return Average(config, [](const MatchPlayerAssignmentData& p) { return p.daily_match_passes_used; });
}
// Each player counts with the higher of two levels: that of the chosen character and one estimated
// from experience. The two divisions truncate separately, so 100 matches and 50 victories give 2 +
// 1 = 3, while 44 and 44 give 0. The cap applies to each player before averaging, so one very
// experienced player counts for no more than the maximum.
int AuthorityMatchFlow::CalculateAvgBotRuvanLevel(const AbstractMatchConfig& config, int maxRuvanLevel) {
    return Average(config, [maxRuvanLevel](const MatchPlayerAssignmentData& p) {
        const int fromMatches = p.ruvan_match_count / 45 + p.match_victories / 45;
        return std::min(maxRuvanLevel, std::max(fromMatches, p.GetRuvanLevel(p.metadata.ruvan)));
    });
}

// In a tournament the configured fraction alone decides, scaled by 100: 0.6 gives 60, anything
// above 1 gives 100, and missing settings give 0. Other matches use the averages of the human
// players.
float AuthorityMatchFlow::CalculateBotDifficulty(const AbstractMatchConfig& config, bool isTournament) {
    if (isTournament) {
        const auto& settings = Bots::BotSettingsManager::DifficultySettings;
        const float d = settings ? settings->tournament_difficulty : 0.0f;
        if (d > 1.0f) {
            Log::Error("Warning: difficulty value was " + std::to_string(d) + " but was set to 1.");
            return 100.0f;
        }
        return d * 100.0f;
    }
    return BotHooks::CalcDifficulty(CalculateAvgPlayerRuvanMatches(config), CalculateAvgPlayerMatchVictories(config),
                                    CalculateAvgPlayerStars(config), CalculateAvgUsedDailyMatchPasses(config));
}

std::vector<std::pair<int, int>> AuthorityMatchFlow::GetBotRuvanRarityChanceTable(int avgStars) {
    const auto& s = Bots::BotSettingsManager::DifficultySettings;
    Bots::BotSettingsManager::BotDifficultySettings d = s ? *s : Bots::BotSettingsManager::BotDifficultySettings{};
    // The weight grows with the stars above the required number and stops at cap. With multiplier
    // 0.5, required 200 and cap 30, an average of 240 gives 20, 300 gives 50 cut to 30, and 180
    // gives -10 raised to 0. std::clamp needs a cap of at least 0.
    auto weight = [avgStars](float multiplier, int required, int cap) {
        const float w = std::clamp(multiplier * static_cast<float>(avgStars - required), 0.0f, static_cast<float>(cap));
        return static_cast<int>(w);
    };
    const int common = d.common_ruvans_chance_weight;
    const int rare = weight(d.rare_ruvans_stars_to_chance_multiplier, d.average_human_stars_required_for_rare_ruvans,
                            d.rare_ruvans_chance_weight);
    const int legendary =
        weight(d.legendary_ruvans_stars_to_chance_multiplier, d.average_human_stars_required_for_legendary_ruvans,
               d.legendary_ruvans_chance_weight);
    Log::Info(Stamp() + "Bot's ruvan rarity weight values set to " + std::to_string(common) + " for common, " +
              std::to_string(rare) + " for rare, " + std::to_string(legendary) +
              " for legendary based on average human player stars of " + std::to_string(avgStars));
    return {{0, common}, {1, rare}, {2, legendary}};
}

// A process that is both authority and client also needs the character's visual assets to be
// loaded; other processes skip that condition.
bool AuthorityMatchFlow::CanRuvanBeUsedAsBot(const ::Ruvo::Data::RuvanData& c) {
    if (c.IsNPC() || !c.IsEnabled()) return false;
    return !MatchService::EnvironmentIsAuthorityAndClient() || c.IsClientVisualAssetsLoaded();
}

// Draws a rarity by weight and then a character of that rarity. The result is a position in the
// full character list, not among the candidates, because callers look it up with GetRuvanByIndex.
// The rarity takes one draw unless no weight is positive, in which case it stays 0 and nothing is
// drawn.
int AuthorityMatchFlow::ChooseBotRandomRuvanIndex(const std::vector<std::pair<int, int>>& rarityTable,
                                                  SeededRandom& random) {
    int total = 0;
    for (const auto& [rarity, weight] : rarityTable) total += std::max(0, weight);
    int rarity = 0;
    if (total > 0) {
        // The first entry whose running sum passes the draw.
        const int r = random.Range(0, total);
        int sum = 0;
        for (const auto& [value, weight] : rarityTable) {
            if (weight <= 0) continue;
            sum += weight;
            // For weights 60, 30 and 10 the draw lies between 0 and 99. A draw of 75 is not below
            // 60 but is below 60 + 30 = 90, so rarity 1 is chosen.
            if (r < sum) {
                rarity = value;
                break;
            }
        }
    }
    ::Ruvo::Data::GameData* gameData = ::Ruvo::Data::GameData::Instance();
    if (!gameData) return 0;
    const auto& all = gameData->Ruvans();
    auto pick = [&](auto&& accept) {
        std::vector<int> indices;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] && CanRuvanBeUsedAsBot(*all[i]) && accept(*all[i])) indices.push_back(static_cast<int>(i));
        return indices;
    };
    auto candidates = pick([&](const ::Ruvo::Data::RuvanData& c) { return c.Rarity() == rarity; });
    // Falls back in two steps, to rarity 0 and then to any usable character, so a bot still gets
    // one when its drawn rarity has none.
    if (candidates.empty()) candidates = pick([](const ::Ruvo::Data::RuvanData& c) { return c.Rarity() == 0; });
    if (candidates.empty()) candidates = pick([](const ::Ruvo::Data::RuvanData&) { return true; });
    if (candidates.empty()) return 0;
    return random.Element(candidates);
}

// Counts the entities whose record is ready, leaving out NPCs. An entity without a record raises
// NoSuchPlayerException and is skipped, so it does not break off the count.
int AuthorityMatchFlow::PlayersReadyForMatchCount() const {
    MatchManager* manager = MatchManager::Current();
    if (!manager || !manager->PlayerEntitiesManager() || !manager->AuthorityMatchPlayerManager) return 0;
    int ready = 0;
    for (IPlayer* player : manager->PlayerEntitiesManager()->Players()) {
        if (!player || player->IsNPC()) continue;
        try {
            if (manager->AuthorityMatchPlayerManager->IsReady(player)) ++ready;
        } catch (const NoSuchPlayerException&) {
        }
    }
    return ready;
}

void AuthorityMatchFlow::SetMatchStartTimeAndAlertPlayers() {
    MatchManager* manager = MatchManager::Current();
    if (!manager) return;
    auto* layer = manager->Layer();
    const float matchStartTime = static_cast<float>(layer ? layer->ServerTime() : 0.0);
    const size_t players = manager->PlayerEntitiesManager() ? manager->PlayerEntitiesManager()->Players().size() : 0;
    Log::Info(Stamp() + "Sending 'game start' to " + std::to_string(players) + " players");
    // At server time 120 with a countdown of 5, fighting is announced for 125. The event carries
    // that future moment and is not a signal to start at once.
    const float t = matchStartTime + _countdownTime;
    manager->AuthoritySetMatchTimeValues(matchStartTime, t);
    if (layer && layer->IsRunning() && layer->IsServer()) {
        auto event = Net::MatchFightingStartedEvent::Create(*layer, Engine::Net::GlobalTarget::Everyone);
        event->SetServerTime(t);
        event.Send(*layer);
    }
}

// With a countdown of 5 the event goes out after 3.5 seconds, 1.5 seconds before fighting begins.
// The callback captures nothing and looks the manager up itself, so it does not depend on the flow
// still being alive.
void AuthorityMatchFlow::SendBubbleShieldEventToPlayersIfNeeded() {
    MatchManager* manager = MatchManager::Current();
    if (!manager || !manager->ArePlayersInvincibleWhenMatchStarts()) return;
    TweenUtils::Timer(_countdownTime - 1.5f).Done([] {
        MatchManager* m = MatchManager::Current();
        auto* layer = m ? m->Layer() : nullptr;
        if (!layer || !layer->IsRunning() || !layer->IsServer()) return;
        Net::CreateBubbleForAllPlayersEvent::Create(*layer, Engine::Net::GlobalTarget::Everyone).Send(*layer);
    });
}

void AuthorityMatchFlow::HandleMatchStarted() {
    MatchManager* manager = MatchManager::Current();
    if (!manager) return;
    if (Link()) SetStatus("Match started!");
    // The connect flow's waiting routines watch MatchFightingEnabled, so fighting has to be on
    // before they can send their start notice.
    manager->AuthoritySetMatchFightingStarted();
    SetAllPlayersInvincible();
    if (manager->Processor())
        if (auto* pickups = manager->Processor()->PickupsManager()) pickups->AuthorityGeneratePickups();
}

void AuthorityMatchFlow::SetAllPlayersInvincible() {
    MatchManager* manager = MatchManager::Current();
    if (!manager || !manager->ArePlayersInvincibleWhenMatchStarts() || !manager->PlayerEntitiesManager()) return;
    const auto* type = manager->MatchTypeData();
    // A faster match shortens the protection in step: 4 seconds at a multiplier of 2 become 2.
    // Without type data the duration is 0.
    const float duration = (type ? type->InvincibilityDuration() : 0.0f) / MatchUtils::MatchSpeedMultiplier();
    for (IPlayer* player : manager->PlayerEntitiesManager()->Players())
        if (player) PlayerMatchHooks::SetPlayerInvincibility(*player, duration);
}

void AuthorityMatchFlow::SetFailsafeTimeout() {
    MatchManager* manager = MatchManager::Current();
    if (MatchService::IsInMatch() && manager && manager->Processor()) {
        Log::Info(Stamp() + "Sending match timeout to processor");
        manager->Processor()->FailsafeTimeout();
        return;
    }
    Log::Error(Stamp() + "Cannot send match timeout to processor");
}

// Builds the arena and tells the processor about it in two separate steps. The returned promise
// settles once the arena is built, so a caller can wait for the build first and resolve
// HandOverAfter later.
Engine::Promise<void> MatchAssetsAuthoritySetupFlow::Execute() {
    if (MatchService::EnvironmentIsClientOnly()) {
        Log::Error("MatchAssetsServerSetupFlow was called by client, but why?");
        throw std::runtime_error("MatchAssetsServerSetupFlow was called by client, not allowed.");
    }
    // The arena's object is found again by its handle at the hand-over: it may be gone with its
    // match by then.
    Engine::Promise<void> handOverAfter = HandOverAfter;
    return ArenaMatchHooks::AddArena(ArenaLayoutSeed, IsTournament).Then([handOverAfter](Engine::GameObject* built) {
        const Engine::Handle<Engine::GameObject> arena(built);
        const int matchId = MatchService::CurrentMatchId();
        // This chain is run on its own with Done and not returned. If the returned promise
        // included it, a caller that waits for the build before resolving HandOverAfter, as
        // DedicatedServerFlow does with its own promise, would wait forever.
        handOverAfter
            .Then([arena, matchId] {
                MatchManager* manager = MatchManager::Current();
                Engine::GameObject* object = arena.Get();
                // A hand-over that comes after the arena is gone or another match has begun is
                // dropped silently.
                if (object && manager && manager->Processor() && MatchService::CurrentMatchId() == matchId)
                    manager->Processor()->NotifyArenaCreated(*object);
            })
            .Done();
    });
}

}  // namespace Ruvo::Match
