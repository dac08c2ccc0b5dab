// The territory control manager's host over the real match: the fight's bounds, the team
// scores in the teams' data and the match's seeded draw.
#include "match/arena/territory/TerritoryPorts.h"
#include "match/composition/ArenaHostsInstall.h"
#include "match/composition/CompositionAccess.h"
#include "match/core/MatchManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/core/teams/MatchTeamsManager.h"

namespace Ruvo::Match::Composition {

namespace {

constexpr int32_t TerritoryRandomSalt = 0x54455252;

// Each call looks up the manager, teams or processor again, so a part of the match that is missing
// gives a default answer or no effect.
class TerritoryControlHost final : public ITerritoryControlHost {
public:
    TerritoryControlHost() : _random(MatchRandom(TerritoryRandomSalt)) {}
    bool FightStarted() const override {
        MatchManager* manager = Manager();
        return manager && manager->MatchFightingEnabled;
    }
    // No manager counts as ended, while FightStarted answers false for it, so a caller that
    // outlives the match sees it as over and not fighting.
    bool MatchEnded() const override {
        MatchManager* manager = Manager();
        return !manager || manager->MatchEnded();
    }
    void SetTeamScore(int teamId, int score) override {
        MatchTeamsManager* teams = Teams();
        if (MatchTeamData* team = teams ? teams->AuthorityGetMatchTeamDataById(teamId) : nullptr)
            team->AuthoritySetScore(score);
    }
    // The upper bound is exclusive, so 2 gives 0 or 1. Each call moves _random on, which makes the
    // order of calls part of the result.
    int DrawZeroOrOne() override { return _random.Range(0, 2); }
    int TurretHp() const override {
        BaseMatchTypeProcessor* processor = Processor();
        // 0 is the answer while the settings may not be read, and also when there are none.
        if (!processor || !processor->IsSettingsAccessAllowed()) return 0;
        auto settings = processor->GetTerritoryControlSettings();
        return settings ? settings->TurretHp : 0;
    }

private:
    SeededRandom _random;
};

}  // namespace

std::unique_ptr<ITerritoryControlHost> MakeTerritoryControlHost() { return std::make_unique<TerritoryControlHost>(); }

}  // namespace Ruvo::Match::Composition
