'use strict';
// The dev backend as the fleet manager: one dedicated server process per match. startMatch()
// builds the match's configuration, picks a free UDP port, starts `ruvo` on it with a fresh
// server-link identifier (in the environment, never on the command line nor in a log line),
// waits for the server's "available" on the link (killing a server that does not get there in
// time), sends it "initialize_game" and answers with where the players connect and each
// player's secret. Every server's exit is reaped and logged with its status; its output goes
// to a log file of its own. The results and per-player calls it sends are kept by
// MatchRecords.
const { spawn } = require('child_process');
const crypto = require('crypto');
const dgram = require('dgram');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { logger } = require('../log');
const { buildMatchConfig, withoutSecrets } = require('./matchconfig');
const { MatchRecords } = require('./records');

const log = logger('Orchestrator');

// The environment variable the server reads its link identifier from.
const SERVER_ID_VARIABLE = 'RUVO_SERVERLINK_ID';
const STOP_GRACE_MS = 1500;
// What a server logs when its UDP port was taken after we found it free (another process bound
// it in between), and how many ports a match is started on before it fails.
const PORT_TAKEN_LINE = 'Failed to start network system on port';
const PORT_ATTEMPTS = 3;

class OrchestratorError extends Error {
  constructor(message, status) { super(message); this.status = status; }
}

// A UDP port free on every address now (the server binds it a moment later; ports of our own
// live matches are never handed out twice).
function freeUdpPort(taken) {
  return new Promise((resolve, reject) => {
    const attempt = (left) => {
      const sock = dgram.createSocket('udp4');
      sock.once('error', (e) => { sock.close(); reject(e); });
      sock.bind(0, () => {
        const { port } = sock.address();
        sock.close(() => {
          if (taken.has(port) && left > 0) attempt(left - 1);
          else resolve(port);
        });
      });
    };
    attempt(16);
  });
}

class Orchestrator {
  // ruvo: the server executable; linkUrl(): the link's address, known once it listens;
  // serverHost: the address the match servers are reached at (handed to them with --host and
  // to the players); availableTimeoutMs: how long a server may take to report "available";
  // workDir: where each match's log and data folder go (a fresh temporary folder by default).
  // `onResults(results, matchId)`: told once per match results that are new (a server's link sends them
  // again after a reconnection; the repeat is stored and applied no second time).
  constructor({ ruvo, linkUrl, serverLinks, db, serverHost, availableTimeoutMs, workDir, onResults = null }) {
    this.ruvo = ruvo;
    this.onResults = onResults;
    this.linkUrl = linkUrl;
    this.serverLinks = serverLinks;
    this.records = new MatchRecords(db);
    this.serverHost = serverHost;
    this.availableTimeoutMs = availableTimeoutMs;
    this.workDir = workDir || null;
    this.ownsWorkDir = false;
    this.matches = new Map(); // match id -> match
    this.byLinkId = new Map(); // link identifier -> match
    this.nextNumber = 1;

    serverLinks.on('authenticated', (s) => {
      const m = this.byLinkId.get(s.linkId);
      if (m) s.matchId = m.id;
    });
    serverLinks.on('available', (s) => this._onAvailable(s));
    serverLinks.on('game_ready', (s) => {
      const m = this.byLinkId.get(s.linkId);
      if (!m || m.readyForConnections) return;
      m.readyForConnections = true;
      if (m.configuredAt !== null) m.readyAfterMs = Number(process.hrtime.bigint() - m.configuredAt) / 1e6;
      log.info(`match ${m.id}: server ready for connections`);
      for (const w of m.readyWaiters.splice(0)) w(true);
    });
    serverLinks.on('match_results', (s, results) => {
      const matchId = this._matchIdOf(s);
      if (!this.records.addResults(matchId, results)) {
        log.info(`match ${matchId}: the same match results again, ignored`);
        return;
      }
      log.info(`match ${matchId}: match results stored`);
      if (this.onResults) this.onResults(results, matchId);
    });
    for (const ep of ['apply_player_match_results', 'modify_skill_points']) {
      serverLinks.onCall(ep, (s, body) => {
        const matchId = this._matchIdOf(s);
        const added = this.records.addPlayerCall(matchId, ep, body);
        if (!added) log.info(`match ${matchId}: ${ep} of ${body.account_id} again, ignored`);
        return ep === 'modify_skill_points' ? { status: 0, added: 0, current: 0, reason: '' } : { status: 0 };
      });
    }
  }

  // The match a link connection speaks for; a server not started here is named by a digest
  // of its identifier (never the identifier itself).
  _matchIdOf(s) {
    if (s.matchId) return s.matchId;
    const m = this.byLinkId.get(s.linkId);
    if (m) return m.id;
    return `link-${crypto.createHash('sha256').update(String(s.linkId)).digest('hex').slice(0, 16)}`;
  }

  _dir() {
    if (!this.workDir) {
      this.workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'ruvo-matches-'));
      this.ownsWorkDir = true;
    }
    fs.mkdirSync(this.workDir, { recursive: true });
    return this.workDir;
  }

  // request: see buildMatchConfig, plus fps (the server's frame-rate cap). Resolves once the
  // server has its configuration with {match_id, host, port, players: [{id, secret}]}; rejects
  // (status 502/504) when the server cannot be started, ends early or is not available in time.
  async startMatch(request) {
    const { config, secrets } = buildMatchConfig(request);
    const fps = request.fps === undefined ? null : request.fps;
    if (fps !== null && (!Number.isInteger(fps) || fps < 1 || fps > 1000)) throw new OrchestratorError('fps must be 1 to 1000', 400);
    if (!fs.existsSync(this.ruvo)) throw new OrchestratorError(`no server executable at ${this.ruvo}`, 502);
    const id = `m${this.nextNumber++}-${crypto.randomBytes(3).toString('hex')}`;
    const port = await this._freePort();
    const dir = this._dir();
    const m = {
      id, port, config, secrets, state: 'starting', running: false, pid: null, exit: null, failure: null, fps, launches: 0,
      linkId: crypto.randomBytes(24).toString('base64url'),
      log: path.join(dir, `${id}.log`), dataDir: path.join(dir, `${id}-data`),
      child: null, timer: null, settle: null, exited: null,
      readyForConnections: false, readyWaiters: [],
      // When "initialize_game" went out, and how long the server then took to report "game_ready".
      configuredAt: null, readyAfterMs: null,
    };
    this.matches.set(id, m);
    this.byLinkId.set(m.linkId, m);
    this.serverLinks.acceptId(m.linkId);
    this.records.addMatch({ matchId: id, matchType: config.match_type, config: withoutSecrets(config), host: this.serverHost, port });

    const ready = new Promise((resolve, reject) => { m.settle = { resolve, reject }; });
    m.exited = new Promise((resolve) => { m.onExit = resolve; });
    this._launch(m);
    return ready;
  }

  // A UDP port free now and not one of our live matches'.
  _freePort() {
    return freeUdpPort(new Set([...this.matches.values()].filter((x) => x.running).map((x) => x.port)));
  }

  // Starts the match's server process on m.port (again after its port was taken: its log then
  // keeps the earlier attempt's lines above).
  _launch(m) {
    const { config, secrets } = m;
    m.launches += 1;
    const args = ['--serverlinkUrl', this.linkUrl(), '--port', String(m.port), '--host', this.serverHost, '--data-dir', m.dataDir];
    if (m.fps !== null) args.push('--fps', String(m.fps));
    const out = fs.openSync(m.log, m.launches > 1 ? 'a' : 'w');
    try {
      m.child = spawn(this.ruvo, args, {
        stdio: ['ignore', out, out],
        env: { ...process.env, [SERVER_ID_VARIABLE]: m.linkId },
      });
    } finally {
      fs.closeSync(out);
    }
    const child = m.child;
    m.running = true;
    child.on('error', (e) => {
      this._fail(m, `cannot start the server: ${e.message}`, 502);
      // A process that never started sends no exit.
      if (!child.pid && m.running) this._onExit(m, null, null);
    });
    child.on('exit', (code, signal) => this._onExit(m, code, signal));
    if (child.pid) {
      m.pid = child.pid;
      this.records.updateMatch(m.id, { pid: m.pid });
      log.info(`match ${m.id}: ${config.match_type} for ${secrets.length} player(s) in ${config.max_players} slots, server pid ${m.pid} on UDP port ${m.port}`);
    }
    clearTimeout(m.timer);
    m.timer = setTimeout(() => {
      if (m.state !== 'starting') return;
      this._fail(m, `the server did not report "available" within ${this.availableTimeoutMs} ms`, 504);
      this._kill(m, 'SIGKILL');
    }, this.availableTimeoutMs);
  }

  // Whether the server that just exited before "available" found its port taken (the port was
  // free when it was picked; another process may bind it before the server does).
  _portWasTaken(m) {
    try {
      return fs.readFileSync(m.log, 'utf8').split('\n').some((l) => l.includes(`${PORT_TAKEN_LINE} ${m.port}`));
    } catch (e) {
      return false;
    }
  }

  _onAvailable(s) {
    const m = this.byLinkId.get(s.linkId);
    // A server that reconnects to deliver results reports nothing again; one configuration each.
    if (!m || m.state !== 'starting') return;
    clearTimeout(m.timer);
    if (this.serverLinks.initializeGame(m.config, s.socket) !== 1) {
      this._fail(m, 'the server\'s link closed before its configuration was sent', 502);
      this._kill(m, 'SIGTERM');
      return;
    }
    m.configuredAt = process.hrtime.bigint();
    m.state = 'initialized';
    this.records.updateMatch(m.id, { state: m.state });
    log.info(`match ${m.id}: server available, configuration sent`);
    m.settle.resolve({
      match_id: m.id,
      host: this.serverHost,
      port: m.port,
      match_type: m.config.match_type,
      seed: m.config.seed,
      layout_seed: m.config.match_attributes.layout_seed,
      players: m.secrets.map((p) => ({ ...p })),
    });
  }

  // Resolves true once the match's server reported "game_ready" (it takes its players'
  // connections from then on), false when it did not within timeoutMs or exited first.
  whenReadyForConnections(id, timeoutMs) {
    const m = this.matches.get(id);
    if (!m) return Promise.resolve(false);
    if (m.readyForConnections) return Promise.resolve(true);
    if (!m.running) return Promise.resolve(false);
    return new Promise((resolve) => {
      const done = (ready) => { clearTimeout(timer); resolve(ready); };
      const timer = setTimeout(() => {
        m.readyWaiters = m.readyWaiters.filter((w) => w !== done);
        resolve(false);
      }, timeoutMs);
      m.readyWaiters.push(done);
    });
  }

  _fail(m, why, status) {
    if (m.state !== 'starting') return;
    clearTimeout(m.timer);
    m.state = 'failed';
    m.failure = why;
    this.records.updateMatch(m.id, { state: m.state, failure: why });
    log.error(`match ${m.id}: ${why} (server output: ${m.log})`);
    m.settle.reject(new OrchestratorError(`match ${m.id}: ${why}`, status));
  }

  _onExit(m, code, signal) {
    m.running = false;
    clearTimeout(m.timer);
    if (m.state === 'starting' && !m.stopping && code !== 0 && !signal && m.launches < PORT_ATTEMPTS && this._portWasTaken(m)) {
      const taken = m.port;
      this._freePort().then((port) => {
        if (m.state !== 'starting' || m.stopping) {
          this._finishExit(m, code, signal);
          return;
        }
        m.port = port;
        log.warn(`match ${m.id}: UDP port ${taken} was taken before the server bound it; starting it again on ${port}`);
        this._launch(m);
      }, (e) => {
        this._fail(m, `no free UDP port: ${e.message}`, 502);
        this._finishExit(m, code, signal);
      });
      return;
    }
    this._finishExit(m, code, signal);
  }

  _finishExit(m, code, signal) {
    m.exit = { code, signal };
    const how = signal ? `was ended by ${signal}` : code === null ? 'never started' : `exited with status ${code}`;
    if (m.state === 'starting') this._fail(m, `the server ${how} before it was available`, 502);
    if (m.state !== 'failed') m.state = 'exited';
    this.records.updateMatch(m.id, { state: m.state, exitCode: code, exitSignal: signal, ended: true });
    (code === 0 ? log.info : log.warn)(`match ${m.id}: server pid ${m.pid} ${how}`);
    this.byLinkId.delete(m.linkId);
    this.serverLinks.revokeId(m.linkId);
    for (const w of m.readyWaiters.splice(0)) w(false);
    m.onExit(m.exit);
  }

  _kill(m, signal) { if (m.running && m.child) m.child.kill(signal); }

  // Ends a match's server (SIGTERM, SIGKILL after the grace time); resolves with its exit.
  async stopMatch(id, signal = 'SIGTERM') {
    const m = this.matches.get(id);
    if (!m) throw new OrchestratorError(`no match ${id}`, 404);
    if (!['SIGTERM', 'SIGKILL', 'SIGINT'].includes(signal)) throw new OrchestratorError(`signal ${signal} not allowed`, 400);
    m.stopping = true;  // no new start on another port
    this._kill(m, signal);
    const force = setTimeout(() => this._kill(m, 'SIGKILL'), STOP_GRACE_MS);
    const exit = await m.exited;
    clearTimeout(force);
    return exit;
  }

  // What is known of a match, without its secrets or link identifier.
  describe(m) {
    return {
      match_id: m.id, match_type: m.config.match_type, state: m.state, running: m.running, pid: m.pid,
      ready_for_connections: m.readyForConnections,
      // Milliseconds from "initialize_game" to the server's "game_ready" (null until then).
      ready_after_ms: m.readyAfterMs,
      host: this.serverHost, port: m.port, log: m.log, exit: m.exit, failure: m.failure,
      players: m.secrets.map((p) => p.id), max_players: m.config.max_players,
    };
  }

  list() { return [...this.matches.values()].map((m) => this.describe(m)); }

  // Ends every running server (on the backend's stop); a temporary folder of our own goes too.
  async stop() {
    await Promise.all([...this.matches.values()].filter((m) => m.running).map((m) => this.stopMatch(m.id)));
    if (this.ownsWorkDir) fs.rmSync(this.workDir, { recursive: true, force: true });
  }

  // The last resort when the backend process exits without stop(): no server outlives it.
  killAll() {
    for (const m of this.matches.values()) {
      m.stopping = true;
      this._kill(m, 'SIGKILL');
    }
  }

  testRoutes() {
    return {
      // {match_type, players, max_players?, seed?, layout_seed?, is_tournament?, fps?}
      'POST /__test/orchestrator/start_match': (b) => this.startMatch(b),
      // {match_id, signal?}: ends the server; answers its exit {code, signal}.
      'POST /__test/orchestrator/stop_match': (b) => this.stopMatch(String(b.match_id), b.signal || 'SIGTERM'),
      'GET /__test/orchestrator/matches': () => this.list(),
      // ?match_id=: the stored record, results and per-player calls of a match.
      'GET /__test/orchestrator/results': (q) => ({
        match: this.records.match(String(q.match_id)) || null,
        results: this.records.results(String(q.match_id)),
        calls: this.records.playerCalls(String(q.match_id)),
      }),
    };
  }
}

module.exports = { Orchestrator, OrchestratorError, SERVER_ID_VARIABLE };
