'use strict';
// The main job of run.sh on a machine with a display: the dev backend (with the game's tables,
// its lobby starting a real match server for each "Play") and the game client in a window,
// which a person plays with the mouse and the keys. The client's full log goes to a file; the
// job prints where it is (the terms, the lobby, each match's start). It ends when the window is
// closed; Ctrl-C stops the client and the dev backend.
//
//   node scripts/window-play.js <path to ruvo> <data folder>
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');

const root = path.join(__dirname, '..');
const ruvo = process.argv[2] || path.join(root, 'build', 'app', 'ruvo');
const dataDir = process.argv[3] || path.join(root, 'build', 'play');
const READY_TIMEOUT_MS = 20000;

// Calls `fn` with each whole line of a stream.
function lines(stream, fn) {
  let rest = '';
  stream.setEncoding('utf8');
  stream.on('data', (chunk) => {
    rest += chunk;
    let at;
    while ((at = rest.indexOf('\n')) >= 0) {
      fn(rest.slice(0, at));
      rest = rest.slice(at + 1);
    }
  });
}

// The client's lines worth a person's eye, and what the job says for each.
const MILESTONES = [
  [/Startup: Checking for terms of use/, 'the terms of use: click Accept'],
  [/Startup: complete/, 'in the lobby: click Play'],
  [/ConnectToRemoteServerFlow: Got match starting message/, 'a match server started; connecting'],
  [/ClientConnectToMatchFlow: Done waiting, match started!/, 'the match started: W A S D or the arrows steer, the left button fires, the right one the super shot'],
];

let backend = null;
let client = null;
let stopping = false;

function stop(code) {
  if (stopping) return;
  stopping = true;
  for (const p of [client, backend]) if (p && p.exitCode === null && p.signalCode === null) p.kill('SIGTERM');
  setTimeout(() => process.exit(code), 300).unref();
}

async function main() {
  if (!fs.existsSync(ruvo)) throw new Error(`no executable at ${ruvo}`);
  fs.mkdirSync(path.join(dataDir, 'client'), { recursive: true });
  const backendLog = fs.createWriteStream(path.join(dataDir, 'devbackend.log'));
  backend = spawn(process.execPath, [path.join(root, 'devbackend', 'main.js'), '--http-port', '0', '--link-port', '0',
    '--test', '--game-tables', '--matchmake-servers', '--ruvo', ruvo, '--db', path.join(dataDir, 'devbackend.sqlite')],
  { cwd: root, stdio: ['ignore', 'pipe', 'pipe'] });
  backend.on('exit', (code, signal) => {
    if (!stopping) { console.error(`play: the dev backend ended (${signal || code}); see ${path.join(dataDir, 'devbackend.log')}`); stop(1); }
  });
  const ready = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('timed out waiting for the dev backend')), READY_TIMEOUT_MS);
    const onLine = (line) => {
      backendLog.write(line + '\n');
      const m = line.match(/^RUVO_DEVBACKEND_READY (.*)$/);
      if (m) { clearTimeout(timer); resolve(JSON.parse(m[1])); }
    };
    lines(backend.stdout, onLine);
    lines(backend.stderr, onLine);
  });
  const base = `http://${ready.host}:${ready.http}`;
  console.log(`play: dev backend on ${base}; the client's log is ${path.join(dataDir, 'client.log')}`);
  const env = {
    ...process.env, RUVO_RELEASE_TYPE: 'Development', RUVO_SKIP_SPLASH: '1', RUVO_QUINDLE_URL: base,
    RUVO_PROPERTIES_URL: `${base}/cdn/client_properties_[version].json`, RUVO_CONTENT_URL: `${base}/cdn/content`,
  };
  const clientLog = fs.createWriteStream(path.join(dataDir, 'client.log'));
  client = spawn(ruvo, ['--data-dir', path.join(dataDir, 'client')], { cwd: root, env, stdio: ['ignore', 'pipe', 'pipe'] });
  const seen = new Set();
  const onLine = (line) => {
    clientLog.write(line + '\n');
    for (const [pattern, text] of MILESTONES) {
      if (!pattern.test(line)) continue;
      // Each match says its start again; the others once.
      if (seen.has(text) && !/match/.test(text)) continue;
      seen.add(text);
      console.log(`play: ${text}`);
    }
  };
  lines(client.stdout, onLine);
  lines(client.stderr, onLine);
  client.on('exit', (code, signal) => {
    if (stopping) return;
    console.log(`play: the client ended (${signal || `exit code ${code}`})`);
    stop(code === 0 ? 0 : 1);
  });
}

process.on('SIGINT', () => { console.log('play: stopping the client and the dev backend'); stop(130); });
process.on('SIGTERM', () => stop(143));
main().catch((e) => { console.error(`play: ${e.message}`); stop(1); });
