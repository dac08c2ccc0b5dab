'use strict';
// The main job of run.sh: the dev backend (with its game tables) and one dedicated server
// against it. Shows the server reaching "available", hands it a match configuration the way
// the backend does ("initialize_game"), shows the server receiving it, then stops both and
// exits 0. Any step that does not happen in time ends with exit status 1.
//
//   node scripts/server-demo.js <path to ruvo>
const { spawn } = require('child_process');
const path = require('path');

const ruvo = process.argv[2] || path.join(__dirname, '..', 'build', 'app', 'ruvo');
const root = path.join(__dirname, '..');
const STEP_TIMEOUT_MS = 10000;
const CONFIG = {
  match_type: 'battle_royale', player_count: 1, max_players: 4, seed: 7,
  players: [{ id: 'demo-account', secret: 'demo-secret-not-logged', name: 'Demo', stars: 10, metadata: { ruvan: 'blaze' } }],
};

const children = [];
function stopAll() { for (const c of children) if (c.exitCode === null && c.signalCode === null) c.kill('SIGTERM'); }
function fail(message) { console.error(`run: ${message}`); stopAll(); process.exit(1); }

// Resolves with the first line matching `re` in the child's output (stdout and stderr).
function waitForLine(child, re, label) {
  return new Promise((resolve) => {
    const timer = setTimeout(() => fail(`timed out waiting for ${label}`), STEP_TIMEOUT_MS);
    const check = (line) => { const m = line.match(re); if (m) { clearTimeout(timer); child.watchers.delete(check); resolve(m); } };
    child.watchers.add(check);
  });
}

function start(name, cmd, args, echo) {
  const child = spawn(cmd, args, { cwd: root, stdio: ['ignore', 'pipe', 'pipe'] });
  child.watchers = new Set();
  let pending = '';
  const onData = (chunk) => {
    pending += chunk.toString();
    let nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
      const line = pending.slice(0, nl);
      pending = pending.slice(nl + 1);
      if (echo(line)) console.log(`[${name}] ${line}`);
      for (const w of [...child.watchers]) w(line);
    }
  };
  child.stdout.on('data', onData);
  child.stderr.on('data', onData);
  child.on('exit', (code, signal) => { if (!child.stopping) fail(`${name} ended early (${signal || code})`); });
  children.push(child);
  return child;
}

async function main() {
  const backend = start('devbackend', process.execPath,
    [path.join(root, 'devbackend', 'main.js'), '--http-port', '0', '--link-port', '0', '--test', '--game-tables', '--quiet'],
    (line) => line.startsWith('RUVO_DEVBACKEND_READY'));
  const ready = JSON.parse((await waitForLine(backend, /^RUVO_DEVBACKEND_READY (.*)$/, 'the dev backend'))[1]);
  const linkUrl = `http://${ready.host}:${ready.link}`;
  console.log(`run: dev backend on http ${ready.http}, server link ${ready.link}`);

  // The link identifier goes through the environment, not the command line.
  const server = spawn(ruvo, ['--serverlinkUrl', linkUrl, '--port', '0'],
    { cwd: root, stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, RUVO_SERVERLINK_ID: 'run-sh-server' } });
  server.watchers = new Set();
  children.push(server);
  let pending = '';
  const interesting = /Serverlink|Server available|Setting status|Starting server|Network server started|Waiting for match config|Got match config|match flow|start-up failed|Quindle GQL/;
  const onData = (chunk) => {
    pending += chunk.toString();
    let nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
      const line = pending.slice(0, nl);
      pending = pending.slice(nl + 1);
      if (interesting.test(line)) console.log(`[server] ${line}`);
      for (const w of [...server.watchers]) w(line);
    }
  };
  server.stdout.on('data', onData);
  server.stderr.on('data', onData);
  server.on('exit', (code, signal) => { if (!server.stopping) fail(`the server ended early (${signal || code})`); });

  await waitForLine(server, /Server available/, 'the server to report "available"');
  // The backend may read the message a moment after the server has written it.
  let mine = null;
  for (const end = Date.now() + STEP_TIMEOUT_MS; Date.now() < end; await new Promise((r) => setTimeout(r, 20))) {
    const servers = await (await fetch(`http://${ready.host}:${ready.http}/__test/link/servers`)).json();
    mine = servers.find((s) => s.linkId === 'run-sh-server' && s.available && s.statuses.length > 0);
    if (mine) break;
  }
  if (!mine) fail('the dev backend did not see "available"');
  console.log(`run: the dev backend saw "available" and the status ${JSON.stringify(mine.statuses)}`);

  await fetch(`http://${ready.host}:${ready.http}/__test/link/initialize_game`, {
    method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ config: JSON.stringify(CONFIG) }),
  });
  console.log('run: the dev backend sent a match configuration');
  await waitForLine(server, /Serverlink requested initializing the game/, 'the server to receive the configuration');
  await waitForLine(server, /Waiting for match config/, 'the match start');
  console.log('run: the server received the configuration and started its match flow; stopping');
  for (const c of children) c.stopping = true;
  stopAll();
  process.exit(0);
}

main().catch((e) => fail(e.stack || String(e)));
