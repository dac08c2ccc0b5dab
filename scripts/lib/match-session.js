'use strict';
// One online match on this machine, as run.sh's job and the match benchmark drive it: the dev
// backend as the orchestrator starts a dedicated server process for the match, and headless
// clients join it with their slots' secrets (handed over in their environment, never on a
// command line or in a line of output). Every step has a time-out; a failure throws.
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..', '..');
const STEP_TIMEOUT_MS = 20000;

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

// Calls `onLine` with every complete line of a stream.
function lines(stream, onLine) {
  let pending = '';
  stream.on('data', (chunk) => {
    pending += chunk.toString();
    let nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
      const line = pending.slice(0, nl);
      pending = pending.slice(nl + 1);
      onLine(line);
    }
  });
}

class MatchSession {
  // options: {ruvo, headless, log(line)}
  constructor(options) {
    this.ruvo = path.resolve(options.ruvo);
    this.headless = path.resolve(options.headless);
    this.log = options.log || (() => {});
    this.backend = null;
    this.base = null;
    this.clients = [];
  }

  async startBackend() {
    for (const file of [this.ruvo, this.headless])
      if (!fs.existsSync(file)) throw new Error(`no executable at ${file}`);
    this.backend = spawn(process.execPath, [path.join(root, 'devbackend', 'main.js'), '--http-port', '0',
      '--link-port', '0', '--test', '--game-tables', '--ruvo', this.ruvo], { cwd: root, stdio: ['ignore', 'pipe', 'pipe'] });
    this.backendExited = new Promise((resolve) => this.backend.once('exit', (code, signal) => resolve({ code, signal })));
    const ready = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('timed out waiting for the dev backend')), STEP_TIMEOUT_MS);
      const onLine = (line) => {
        const m = line.match(/^RUVO_DEVBACKEND_READY (.*)$/);
        if (m) { clearTimeout(timer); resolve(JSON.parse(m[1])); }
        if (/Orchestrator/.test(line)) this.log(`[devbackend] ${line}`);
      };
      lines(this.backend.stdout, onLine);
      lines(this.backend.stderr, onLine);
      this.backendExited.then(() => reject(new Error('the dev backend ended early')));
    });
    this.base = `http://${ready.host}:${ready.http}`;
    return ready;
  }

  async control(method, route, body) {
    const res = await fetch(this.base + route, method === 'GET' ? {} :
      { method, headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
    const value = await res.json();
    if (!res.ok) throw new Error(`${route}: ${value.error || res.status}`);
    return value;
  }

  // The orchestrator's answer: {match_id, host, port, match_type, players: [{id, secret}]}.
  async startMatch(request) {
    this.match = await this.control('POST', '/__test/orchestrator/start_match', request);
    return this.match;
  }

  async matchInfo() {
    const all = await this.control('GET', '/__test/orchestrator/matches');
    return all.find((m) => m.match_id === this.match.match_id);
  }

  // A headless client for slot `index` of the match; `args` adds options (a script…).
  // Each JSON line it prints goes to client.lines and to onLine(client, parsed).
  joinClient(index, args, onLine) {
    const player = this.match.players[index];
    const env = { ...process.env, RUVO_MATCH_SECRET: player.secret };
    const child = spawn(this.headless, ['--host', this.match.host, '--port', String(this.match.port), '--name', player.id,
      '--match-type', this.match.match_type, '--content', path.join(root, 'content'),
      '--tables', path.join(root, 'devbackend', 'fixtures', 'tables'), '--tables', path.join(root, 'devbackend', 'tables'),
      ...(args || [])],
    { cwd: root, env, stdio: ['ignore', 'pipe', 'pipe'] });
    const client = { id: player.id, child, lines: [], result: null, stderr: [] };
    client.exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
    lines(child.stdout, (line) => {
      let parsed = null;
      try { parsed = JSON.parse(line); } catch (e) { return; }
      client.lines.push(parsed);
      if (parsed.result) client.result = parsed;
      if (onLine) onLine(client, parsed);
    });
    lines(child.stderr, (line) => client.stderr.push(line));
    this.clients.push(client);
    return client;
  }

  // CPU seconds the server process has used (user + system), from /proc; null when gone.
  static cpuSeconds(pid) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      return (Number(fields[11]) + Number(fields[12])) / 100;  // clock ticks of 1/100 s
    } catch (e) {
      return null;
    }
  }

  async waitForExit(promise, ms, what) {
    let timer;
    const timeout = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), ms); });
    try { return await Promise.race([promise, timeout]); } finally { clearTimeout(timer); }
  }

  // Resolves once the match's server takes its players' connections ("game_ready"): a client
  // that connects before it waits out its connect time-out.
  async waitReadyForConnections(ms) {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) {
      const info = await this.matchInfo();
      if (info && info.ready_for_connections) return info;
      if (!info || !info.running) throw new Error('the match server ended before it took connections');
    }
    throw new Error('the match server did not take connections in time');
  }

  // The server's exit as the orchestrator reaped it.
  async waitForServerExit(ms) {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(200)) {
      const info = await this.matchInfo();
      if (info && !info.running && info.exit) return info;
    }
    throw new Error('the match server did not exit in time');
  }

  async results() {
    return this.control('GET', `/__test/orchestrator/results?match_id=${encodeURIComponent(this.match.match_id)}`);
  }

  // Ends every process at once (for an exit that cannot wait): the clients and the backend,
  // whose own exit handler kills the match servers.
  killAll() {
    for (const c of this.clients) if (c.child.exitCode === null && c.child.signalCode === null) c.child.kill('SIGKILL');
    if (this.backend && this.backend.exitCode === null && this.backend.signalCode === null) this.backend.kill('SIGTERM');
  }

  async stop() {
    for (const c of this.clients) if (c.child.exitCode === null && c.child.signalCode === null) c.child.kill('SIGTERM');
    if (this.backend && this.backend.exitCode === null) {
      this.backend.kill('SIGTERM');
      await this.backendExited;
    }
  }
}

module.exports = { MatchSession, sleep, root };
