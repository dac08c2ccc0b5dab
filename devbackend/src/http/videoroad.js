'use strict';
// The rewarded-video road: within a cycle (the table "rewarded_video_road_settings", cycles
// counted from the epoch) an account may watch as many road videos as the table
// "rewarded_video_road_rewards" has milestones; the k-th credited road video of a cycle pays
// milestone k's gems, later ones nothing. The road videos are the ad server's showings at the
// road placement of "ironsource_data". Answers the lobby's "get_rewarded_video_road_status".

class VideoRoad {
  constructor(queries, { clock = () => Date.now() } = {}) {
    this.queries = queries;
    this.clock = clock;
  }

  settings() {
    const row = (this.queries.run('from rewarded_video_road_settings').items || [])[0] || {};
    const seconds = Number.isInteger(row.cycle_duration) ? row.cycle_duration : 0;
    return { row, seconds };
  }

  placement() {
    const row = (this.queries.run('from ironsource_data').items || [])[0];
    return row && typeof row.rewarded_road_video_placement === 'string' ? row.rewarded_road_video_placement : null;
  }

  // The current cycle's start and end in ms (null without a cycle length).
  cycle() {
    const { seconds } = this.settings();
    if (seconds <= 0) return null;
    const length = seconds * 1000;
    const start = Math.floor(this.clock() / length) * length;
    return { start, end: start + length };
  }

  isRoadPlacement(placement) { return placement !== null && placement === this.placement(); }

  // Road videos credited to the account in the current cycle, by the ad server's showings.
  watched(ads, accountId) {
    const cycle = this.cycle();
    if (!cycle) return 0;
    const placement = this.placement();
    return ads.q.byAccount.all(accountId)
      .filter((s) => s.credited && s.placement === placement && s.issued_at >= cycle.start).length;
  }

  // The gems of the next road video of the account in this cycle (0 past the last milestone).
  nextReward(ads, accountId) {
    const k = this.watched(ads, accountId) + 1;
    const row = (this.queries.run('from rewarded_video_road_rewards').items || []).find((r) => r.reward_id === k);
    return row && Number.isInteger(row.gems) && row.gems > 0 ? row.gems : 0;
  }

  status(ads, accountId) {
    const { row, seconds } = this.settings();
    const cycle = this.cycle();
    return {
      status: 0,
      time_left_for_cycle: cycle ? Math.ceil((cycle.end - this.clock()) / 1000) : 0,
      cycle_duration: seconds,
      videos_watched: this.watched(ads, accountId),
      is_active: row.is_active === true,
      is_active_android: row.is_active_android === true,
      is_active_ios: row.is_active_ios === true,
    };
  }
}

module.exports = { VideoRoad };
