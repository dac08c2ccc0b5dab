'use strict';
// Command line of the dev backend.

const USAGE = `Usage: node main.js [options]
  --host <address>        address to bind (default 127.0.0.1)
  --http-port <port>      HTTP port, also carrying the lobby socket (namespace /mm); 0 = any free port (default 8080)
  --link-port <port>      port of the dedicated servers' link; 0 = any free port (default 8081)
  --db <path>             SQLite store (default :memory:)
  --ping-interval <ms>    Engine.IO ping interval (default 25000)
  --ping-timeout <ms>     Engine.IO ping timeout (default 20000)
  --max-payload <bytes>   largest accepted message (default 16777216)
  --tls-cert <file>       serve HTTPS/WSS on both ports with this certificate (PEM) ...
  --tls-key <file>        ... and this key (PEM)
  --link-id <id>          a server-link identifier to accept (repeatable; RUVO_SERVERLINK_ID also
                          counts); with --test any non-empty identifier is accepted
  --tables <dir>          a folder of query tables (repeatable; a table is read from the first
                          folder that has it; default devbackend/tables)
  --game-tables           the game's tables: devbackend/fixtures/tables, then devbackend/tables
  --ruvo <path>           the dedicated server executable the orchestrator starts, one process per
                          match (default RUVO_SERVER_BINARY, else build/app/ruvo)
  --server-host <address> the address match servers are reached at (default: --host)
  --server-available-timeout <ms>
                          how long a started server may take to report "available" (default 20000)
  --match-dir <dir>       where each match's server log and data folder go (default: a new
                          temporary folder)
  --content-dir <dir>     the content packages and catalogue served at /cdn/content/ (default
                          RUVO_CONTENT_DIR, else build/content-packages, where the build writes them)
  --test                  enable the test-only controls (/__test/* and the /refuse namespace)
  --matchmake-servers     with --test: the lobby's "matchmake" starts a real match server (--ruvo)
                          for the player and sends "match started" with its address and secret
  --tutorial-matches <n>  the tutorial matches (local, against bots) a new account gets (default 1;
                          with --test 0)
  --quiet                 log only warnings and errors
  --help                  this text`;

const fs = require('fs');
const path = require('path');
// The game's tables: the real roster and settings first, then the shared folder.
const GAME_TABLES = [path.join(__dirname, '..', 'fixtures', 'tables'), path.join(__dirname, '..', 'tables')];

function parsePort(name, text) {
  const n = Number(text);
  if (!Number.isInteger(n) || n < 0 || n > 65535) throw new Error(`${name} needs a port number, got '${text}'`);
  return n;
}

function parsePositive(name, text) {
  const n = Number(text);
  if (!Number.isFinite(n) || n <= 0) throw new Error(`${name} needs a positive number, got '${text}'`);
  return n;
}

function parseCount(name, text) {
  const n = Number(text);
  if (!Number.isInteger(n) || n < 0) throw new Error(`${name} needs a whole number, got '${text}'`);
  return n;
}

function parseArgs(argv) {
  const opts = {
    host: '127.0.0.1',
    httpPort: 8080,
    linkPort: 8081,
    db: ':memory:',
    pingInterval: 25000,
    pingTimeout: 20000,
    maxPayload: 16 * 1024 * 1024,
    tlsCert: null,
    tlsKey: null,
    test: false,
    matchmakeServers: false,
    tutorialMatches: null,
    quiet: false,
    help: false,
    tables: null,
    ruvo: process.env.RUVO_SERVER_BINARY || path.join(__dirname, '..', '..', 'build', 'app', 'ruvo'),
    serverHost: null,
    serverAvailableTimeout: 20000,
    matchDir: null,
    contentDir: process.env.RUVO_CONTENT_DIR
      ? path.resolve(process.env.RUVO_CONTENT_DIR)
      : path.join(__dirname, '..', '..', 'build', 'content-packages'),
    linkIds: process.env.RUVO_SERVERLINK_ID ? [process.env.RUVO_SERVERLINK_ID] : [],
  };
  const given = new Set();
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    given.add(a);
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    switch (a) {
      case '--host': opts.host = value(); break;
      case '--http-port': opts.httpPort = parsePort(a, value()); break;
      case '--link-port': opts.linkPort = parsePort(a, value()); break;
      case '--db': opts.db = value(); break;
      case '--ping-interval': opts.pingInterval = parsePositive(a, value()); break;
      case '--ping-timeout': opts.pingTimeout = parsePositive(a, value()); break;
      case '--max-payload': opts.maxPayload = parsePositive(a, value()); break;
      case '--tls-cert': opts.tlsCert = value(); break;
      case '--tls-key': opts.tlsKey = value(); break;
      case '--link-id': opts.linkIds.push(value()); break;
      case '--tables': (opts.tables = opts.tables || []).push(value()); break;
      case '--game-tables': (opts.tables = opts.tables || []).push(GAME_TABLES[0], GAME_TABLES[1]); break;
      case '--ruvo': opts.ruvo = path.resolve(value()); break;
      case '--server-host': opts.serverHost = value(); break;
      case '--server-available-timeout': opts.serverAvailableTimeout = parsePositive(a, value()); break;
      case '--match-dir': opts.matchDir = path.resolve(value()); break;
      case '--content-dir': opts.contentDir = path.resolve(value()); break;
      case '--test': opts.test = true; break;
      case '--matchmake-servers': opts.matchmakeServers = true; break;
      case '--tutorial-matches': opts.tutorialMatches = parseCount(a, value()); break;
      case '--quiet': opts.quiet = true; break;
      case '--help': case '-h': opts.help = true; break;
      default: throw new Error(`unknown option '${a}'`);
    }
  }
  if (!opts.serverHost) opts.serverHost = opts.host;
  if (!!opts.tlsCert !== !!opts.tlsKey) throw new Error('--tls-cert and --tls-key go together');
  if (!opts.help) checkPaths(opts, given);
  return opts;
}

// The paths the options name, checked before anything starts: each failure is one message
// naming the option and the path.
function checkPaths(opts, given) {
  const stat = (p) => { try { return fs.statSync(p); } catch (e) { return null; } };
  const readable = (p) => { try { fs.accessSync(p, fs.constants.R_OK); return true; } catch (e) { return false; } };
  if (opts.db !== ':memory:') {
    const at = stat(opts.db);
    const dir = stat(path.dirname(path.resolve(opts.db)));
    if (at && !at.isFile()) throw new Error(`--db: '${opts.db}' is not a file`);
    if (!at && !(dir && dir.isDirectory())) throw new Error(`--db: '${opts.db}' is in no existing folder`);
  }
  for (const [name, file] of [['--tls-cert', opts.tlsCert], ['--tls-key', opts.tlsKey]]) {
    if (file === null) continue;
    const at = stat(file);
    if (!at || !at.isFile() || !readable(file)) throw new Error(`${name}: cannot read the file '${file}'`);
  }
  for (const dir of opts.tables || []) {
    const at = stat(dir);
    if (!at || !at.isDirectory()) throw new Error(`--tables: '${dir}' is not a folder`);
  }
  if (given.has('--content-dir')) {
    const at = stat(opts.contentDir);
    if (!at || !at.isDirectory()) throw new Error(`--content-dir: '${opts.contentDir}' is not a folder`);
  }
  if (given.has('--ruvo')) {
    const at = stat(opts.ruvo);
    if (!at || !at.isFile()) throw new Error(`--ruvo: no program at '${opts.ruvo}'`);
    try { fs.accessSync(opts.ruvo, fs.constants.X_OK); } catch (e) { throw new Error(`--ruvo: '${opts.ruvo}' is not executable`); }
  }
}

module.exports = { parseArgs, checkPaths, USAGE };
