'use strict';
// Wires the dev backend together: the HTTP port (JSON routes + the lobby socket on "/mm"),
// the link port (the dedicated servers' socket on "/"), the store and, in test mode, the
// test controls. The HTTP side (src/http/), the query language (src/gql/) and the server link
// (src/serverlink/) each live in their own module; the lobby's messages go on `lobby`.
const fs = require('fs');
const http = require('http');
const https = require('https');
const { Endpoint } = require('./sockets');
const { Router } = require('./http');
const { Store } = require('./store');
const { Accounts } = require('./http/accounts');
const { Analytics } = require('./http/analytics');
const { Ads } = require('./http/ads');
const { VideoRoad } = require('./http/videoroad');
const { QueryEngine } = require('./gql/engine');
const { ServerLinks } = require('./serverlink/link');
const { Lobby } = require('./lobby/lobby');
const { AccountClaims } = require('./lobby/accountclaims');
const { relayMatchResults } = require('./lobby/resultsrelay');
const { MatchResults } = require('./lobby/matchresults');
const { LocalPlay, DEFAULT_TUTORIAL_MATCHES } = require('./lobby/localplay');
const { installShop } = require('./lobby/shop');
const { installPortraits } = require('./lobby/portraits');
const { Orchestrator } = require('./orchestrator/orchestrator');
const testcontrol = require('./testcontrol');
const { logger } = require('./log');

const log = logger('DevBackend');

const LOBBY_NAMESPACE = '/mm';
const LINK_NAMESPACE = '/';

function makeServer(opts, handler) {
  if (opts.tlsCert) {
    return https.createServer({ cert: fs.readFileSync(opts.tlsCert), key: fs.readFileSync(opts.tlsKey) }, handler);
  }
  return http.createServer(handler);
}

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}

class App {
  constructor(opts) {
    this.opts = opts;
    this.store = new Store(opts.db);
    this.router = new Router();
    this.httpServer = makeServer(opts, (req, res) => {
      if (!this.router.handle(req, res)) {
        // socket.io answers its own path; anything else reaching here was not ours.
        if (!res.headersSent && !req.url.startsWith('/socket.io/')) { res.writeHead(404); res.end(); }
      }
    });
    this.linkServer = makeServer(opts, (req, res) => {
      if (!req.url.startsWith('/socket.io/')) { res.writeHead(404); res.end(); }
    });
    const sockOpts = { pingInterval: opts.pingInterval, pingTimeout: opts.pingTimeout, maxPayload: opts.maxPayload };
    this.lobby = new Endpoint({ name: 'Lobby', httpServer: this.httpServer, options: sockOpts, test: opts.test });
    this.link = new Endpoint({ name: 'ServerLink', httpServer: this.linkServer, options: sockOpts, test: opts.test });
    // Every TCP connection (upgraded ones too), to cut what does not close cleanly on stop.
    this.connections = new Set();
    for (const server of [this.httpServer, this.linkServer]) {
      server.on(opts.tlsCert ? 'secureConnection' : 'connection', (sock) => {
        this.connections.add(sock);
        sock.on('close', () => this.connections.delete(sock));
      });
    }
    this.lobby.namespace(LOBBY_NAMESPACE);
    this.link.namespace(LINK_NAMESPACE);

    this.router.add('GET', '/health', () => ({ ok: true, test: opts.test }));
    const cdn = require('./cdn');
    this.router.addAll(cdn.install());
    this.contentRate = new cdn.ContentRate();
    this.router.addPrefix('GET', cdn.CONTENT_PREFIX, cdn.contentRoute(opts.contentDir, opts.test ? this.contentRate : null));
    this.queries = new QueryEngine(opts.tables || require('path').join(__dirname, '..', 'tables'));
    this.accounts = new Accounts(this.store, {
      test: opts.test, catalogue: () => this.queries.run('from ruvan_skins').items,
      roster: () => {
        try {
          return this.queries.run('from ruvans_data').items.filter((r) => r.is_enabled !== false).map((r) => r.ruvan_id || r.id);
        } catch (e) { return []; }  // tables without characters keep the fixture's
      },
      matchSettings: () => {
        try {
          const rows = this.queries.run('from match_settings_v1').items;
          return rows.length > 0 ? rows : null;
        } catch (e) { return null; }  // tables without them keep the fixture's
      },
    });
    this.router.addAll(this.accounts.routes());
    this.analytics = new Analytics(this.store);
    this.router.addAll(this.analytics.routes());
    this.appEvents = require('./http/appevents').install(this);
    this.ads = new Ads(this.store, this.accounts, this.queries);
    this.ads.videoRoad = new VideoRoad(this.queries);
    this.router.addAll(this.accounts.wrap(this.ads.routes()));
    this.serverLinks = new ServerLinks({ endpoint: this.link, queries: this.queries, test: opts.test });
    for (const id of opts.linkIds || []) this.serverLinks.acceptId(id);
    const scheme = opts.tlsCert ? 'https' : 'http';
    this.orchestrator = new Orchestrator({
      ruvo: opts.ruvo, serverLinks: this.serverLinks, db: this.store.db, serverHost: opts.serverHost,
      availableTimeoutMs: opts.serverAvailableTimeout, workDir: opts.matchDir,
      linkUrl: () => `${scheme}://${opts.host === '0.0.0.0' ? '127.0.0.1' : opts.host}:${this.linkPort}`,
      // Each human player's rewards go to its account record, then it hears its match's results,
      // with the record's values after them, on its lobby socket; results sent again are not.
      // The results are also kept by match key for "/get_match_results".
      onResults: (results, matchId) => this.matchResults.push(results, matchId),
    });
    this.lobbyService = new Lobby({
      endpoint: this.lobby, accounts: this.accounts, queries: this.queries, test: opts.test,
      orchestrator: this.orchestrator, matchmakeServers: opts.matchmakeServers,
    });
    this.lobbyService.installVideoRoad(this.ads);
    this.router.addAll(this.accounts.wrap(this.lobbyService.tournaments.routes()));
    this.claims = new AccountClaims({ accounts: this.accounts, queries: this.queries });
    this.lobbyService.callHandlers.push(this.claims);
    this.router.addAll(this.claims.routes());
    this.router.addAll(installShop(this.lobbyService, this.accounts, this.queries, opts.test));
    this.router.addAll(installPortraits(this.lobbyService, this.accounts, this.queries));
    // What one match result row gives its player's account record.
    const tokensPerBox = () => {
      const row = this.queries.run('from match_box_economy_settings').items[0];
      return row ? Math.max(0, Math.trunc(Number(row.box_token_cost) || 0)) : 0;
    };
    this.rewards = { apply: (accountId, matchType, row) => this.accounts.applyMatchResult(accountId, matchType, row, tokensPerBox()) };
    // Local matches against bots: the tutorial matches and the rewards, from the account record.
    this.localPlay = new LocalPlay({ accounts: this.accounts, queries: this.queries, tokensPerBox,
      tutorialMatches: opts.tutorialMatches !== null && opts.tutorialMatches !== undefined ? opts.tutorialMatches
        : (opts.test ? 0 : DEFAULT_TUTORIAL_MATCHES) });
    this.lobbyService.callHandlers.push(this.localPlay);
    this.matchResults = new MatchResults({ accounts: this.accounts, lobby: this.lobbyService, rewards: this.rewards, test: opts.test });
    this.router.addAll(this.accounts.wrap(this.matchResults.routes()));
    if (opts.test) {
      this.router.addAll(this.accounts.testRoutes());
      require('./http/loginstatus').install(this.router, this.accounts);
      require('./http/clientproperties').install(this.router);
      this.router.addAll(this.analytics.testRoutes());
      this.router.addAll(this.ads.testRoutes());
      this.router.addAll(this.serverLinks.testRoutes());
      this.router.addAll(this.lobbyService.testRoutes());
      this.router.addAll(this.lobbyService.queryWithhold.testRoutes());
      this.router.addAll(this.lobbyService.tournaments.testRoutes());
      this.router.addAll(this.claims.testRoutes());
      this.router.addAll(this.matchResults.testRoutes());
      this.router.addAll(this.localPlay.testRoutes());
      // A scripted result row for one account, applied and relayed as a server's would be.
      this.router.add('POST', '/__test/match_results', (b) => {
        if (typeof b.account_id !== 'string' || !this.accounts.q.byId.get(b.account_id)) {
          throw Object.assign(new Error('no such account'), { status: 404 });
        }
        const row = { ...(typeof b.row === 'object' && b.row ? b.row : {}), AccountId: b.account_id, IsBot: false };
        const sent = relayMatchResults(this.lobbyService, { MatchType: b.match_type, PlayerResults: [row] }, this.rewards);
        return { sent, record: this.accounts.records.get(row.AccountId) };
      });
      this.router.addAll(this.orchestrator.testRoutes());
      this.router.addAll(testcontrol.install({ lobby: this.lobby, link: this.link }));
      const images = new cdn.TestImages();
      this.router.addPrefix('GET', cdn.IMAGES_PREFIX, images.route());
      this.router.addAll(images.testRoutes());
      this.router.addAll(this.contentRate.testRoutes());
      log.warn('test mode: /__test/ controls are enabled');
    }
  }

  async start() {
    this.httpPort = await listen(this.httpServer, this.opts.httpPort, this.opts.host);
    this.linkPort = await listen(this.linkServer, this.opts.linkPort, this.opts.host);
    return { host: this.opts.host, http: this.httpPort, link: this.linkPort };
  }

  // Closes every connection (cleanly where the peer answers within 200 ms) and the store.
  async stop() {
    this.matchResults.stop();
    await this.orchestrator.stop();
    for (const s of [this.httpServer, this.linkServer]) if (s.closeAllConnections) s.closeAllConnections();
    const closed = Promise.all([this.lobby.close(), this.link.close()]);
    const cut = setTimeout(() => { for (const sock of this.connections) sock.destroy(); }, 200);
    await closed;
    clearTimeout(cut);
    this.store.close();
  }
}

module.exports = { App, LOBBY_NAMESPACE, LINK_NAMESPACE };
