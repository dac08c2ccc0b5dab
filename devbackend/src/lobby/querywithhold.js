'use strict';
// Test-only control of the lobby's queries (with --test), on the HTTP port:
//
//   POST /__test/lobby/withhold_query {q, off}   from now on the lobby never answers the query
//        whose text is exactly `q` (for good: every later asking, on every socket); with off
//        true it answers it again. Answers {withheld: [q...]}
//   GET  /__test/lobby/withheld_queries          {withheld: [q...], asked: {q: times asked}}
//
// Other queries are answered as usual.
class QueryWithhold {
  constructor() {
    this.withheld = new Set();
    this.asked = new Map(); // q -> times a withheld query was asked
  }

  // True (and counted) when the query must go unanswered.
  withholds(q) {
    if (!this.withheld.has(q)) return false;
    this.asked.set(q, (this.asked.get(q) || 0) + 1);
    return true;
  }

  testRoutes() {
    return {
      'POST /__test/lobby/withhold_query': (b) => {
        if (!b || typeof b.q !== 'string' || !b.q) throw Object.assign(new Error('q must be a query text'), { status: 400 });
        if (b.off) this.withheld.delete(b.q); else this.withheld.add(b.q);
        return { withheld: [...this.withheld] };
      },
      'GET /__test/lobby/withheld_queries': () => ({ withheld: [...this.withheld], asked: Object.fromEntries(this.asked) }),
    };
  }
}

module.exports = { QueryWithhold };
