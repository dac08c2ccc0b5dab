'use strict';
// The main job of run.sh: the dev backend (with its game tables) as the orchestrator. It asks
// the backend for a "battle_royale" match; the backend starts a dedicated server process for
// it, waits for the server's "available", sends it the match configuration and answers with
// where the players connect. The job shows the server taking the configuration, ends the
// match's server (the backend reaps it and logs its status), stops the backend and exits 0.
// Any step that does not happen in time ends with exit status 1.
//
//   node scripts/server-demo.js <path to ruvo>
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');
const ruvo = path.resolve(process.argv[2] || path.join(root, 'build', 'app', 'ruvo'));
const STEP_TIMEOUT_MS = 20000;
const REQUEST = { match_type: 'battle_royale', players: [{ id: 'demo-account', name: 'Demo', stars: 10, ruvan: 'blaze' }], seed: 7 };

let backend = null;
function fail(message) {
  console.error(`run: ${message}`);
  if (backend && backend.exitCode === null) backend.kill('SIGTERM');
  process.exit(1);
}

function startBackend() {
  backend = spawn(process.execPath, [path.join(root, 'devbackend', 'main.js'), '--http-port', '0', '--link-port', '0',
    '--test', '--game-tables', '--ruvo', ruvo], { cwd: root, stdio: ['ignore', 'pipe', 'pipe'] });
  backend.on('exit', (code, signal) => { if (!backend.stopping) fail(`the dev backend ended early (${signal || code})`); });
  return new Promise((resolve) => {
    const timer = setTimeout(() => fail('timed out waiting for the dev backend'), STEP_TIMEOUT_MS);
    let pending = '';
    const onData = (chunk) => {
      pending += chunk.toString();
      let nl;
      while ((nl = pending.indexOf('\n')) >= 0) {
        const line = pending.slice(0, nl);
        pending = pending.slice(nl + 1);
        const ready = line.match(/^RUVO_DEVBACKEND_READY (.*)$/);
        if (ready) { clearTimeout(timer); resolve(JSON.parse(ready[1])); }
        if (/Orchestrator|ServerLink: .*authenticated/.test(line)) console.log(`[devbackend] ${line}`);
      }
    };
    backend.stdout.on('data', onData);
    backend.stderr.on('data', onData);
  });
}

async function control(base, method, route, body) {
  const res = await fetch(base + route, method === 'GET' ? {} : { method, headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
  const value = await res.json();
  if (!res.ok) fail(`${route}: ${value.error || res.status}`);
  return value;
}

// Resolves with the server log's text once it contains `needle`.
async function waitForLog(file, needle) {
  for (const end = Date.now() + STEP_TIMEOUT_MS; Date.now() < end; await new Promise((r) => setTimeout(r, 20))) {
    const text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
    if (text.includes(needle)) return text;
  }
  return fail(`the server's log never showed "${needle}"`);
}

async function main() {
  if (!fs.existsSync(ruvo)) fail(`no server executable at ${ruvo}`);
  const ready = await startBackend();
  const base = `http://${ready.host}:${ready.http}`;
  console.log(`run: dev backend on http ${ready.http}, server link ${ready.link}; asking it for a battle_royale match`);

  const match = await control(base, 'POST', '/__test/orchestrator/start_match', REQUEST);
  // The secrets go to the joining players only: shown here by length.
  console.log(`run: match ${match.match_id} ready at ${match.host}:${match.port} for ` +
    match.players.map((p) => `${p.id} (secret of ${p.secret.length} characters)`).join(', '));
  const [info] = (await control(base, 'GET', '/__test/orchestrator/matches')).filter((m) => m.match_id === match.match_id);
  const text = await waitForLog(info.log, 'Got match config!');
  const interesting = /Serverlink|Server available|Setting status|Network server started|match config|match flow|start-up failed/;
  for (const line of text.split('\n')) if (interesting.test(line)) console.log(`[server] ${line}`);

  const exit = await control(base, 'POST', '/__test/orchestrator/stop_match', { match_id: match.match_id });
  console.log(`run: the match's server ended with ${exit.signal || `status ${exit.code}`}; stopping the dev backend`);
  backend.stopping = true;
  backend.kill('SIGTERM');
  await new Promise((resolve) => backend.once('exit', resolve));
  process.exit(exit.code === 0 ? 0 : 1);
}

main().catch((e) => fail(e.stack || String(e)));
