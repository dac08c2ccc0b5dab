'use strict';
// Log lines on stdout: "<ISO time> [level] <component>: <text>".

let quiet = false;

function setQuiet(q) { quiet = q; }

function write(level, component, text) {
  if (quiet && (level === 'info' || level === 'debug')) return;
  process.stdout.write(`${new Date().toISOString()} [${level}] ${component}: ${text}\n`);
}

function logger(component) {
  return {
    debug: (t) => { if (process.env.RUVO_DEVBACKEND_DEBUG) write('debug', component, t); },
    info: (t) => write('info', component, t),
    warn: (t) => write('warning', component, t),
    error: (t) => write('error', component, t),
  };
}

module.exports = { logger, setQuiet };
