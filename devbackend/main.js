#!/usr/bin/env node
'use strict';
// The dev backend: plays the Quindle backend on one machine (see README.md).
// Once both ports listen it prints one line for tools to read:
//   RUVO_DEVBACKEND_READY {"host":"127.0.0.1","http":<port>,"link":<port>,"pid":<pid>,"tls":false}
const { parseArgs, USAGE } = require('./src/args');
const { setQuiet, logger } = require('./src/log');
const { App } = require('./src/app');

const log = logger('DevBackend');

async function main() {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`devbackend: ${e.message} (see --help)\n`);
    process.exit(2);
  }
  if (opts.help) {
    process.stdout.write(`${USAGE}\n`);
    return;
  }
  setQuiet(opts.quiet);
  let app;
  try {
    app = new App(opts);
  } catch (e) {
    // The store opens the --db file here, and the TLS server reads its certificate and key.
    const option = /^SQLITE_/.test(e.code || '') ? `--db: cannot open '${opts.db}'` :
      opts.tlsCert ? `--tls-cert/--tls-key: cannot use '${opts.tlsCert}' and '${opts.tlsKey}'` : 'cannot start';
    process.stderr.write(`devbackend: ${option}: ${e.message}\n`);
    process.exit(2);
  }
  let ports;
  try {
    ports = await app.start();
  } catch (e) {
    log.error(`cannot start: ${e.message}`);
    process.exit(1);
  }

  let stopping = false;
  const stop = (signal) => {
    if (stopping) return;
    stopping = true;
    log.info(`${signal}: stopping`);
    const force = setTimeout(() => process.exit(0), 2000);
    force.unref();
    app.stop().then(() => process.exit(0), (e) => { log.error(`stop: ${e.message}`); process.exit(1); });
  };
  // No match server outlives the backend, whatever ends it.
  process.on('exit', () => app.orchestrator.killAll());
  process.on('SIGTERM', () => stop('SIGTERM'));
  process.on('SIGINT', () => stop('SIGINT'));
  // Printed once the stop handlers are in place: a tool may signal the backend as soon as it
  // reads this line.
  log.info(`HTTP and lobby on ${ports.host}:${ports.http}, server link on ${ports.host}:${ports.link}` +
    (opts.tlsCert ? ' (TLS)' : '') + (opts.test ? ', test mode' : ''));
  process.stdout.write(`RUVO_DEVBACKEND_READY ${JSON.stringify({ ...ports, pid: process.pid, tls: !!opts.tlsCert })}\n`);
}

main();
