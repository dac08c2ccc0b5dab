'use strict';
// The dev backend as a child process for its own tests: on free ports with the test controls
// on, its match servers played by fake-server.js (as FAKE_SERVER_MODE `mode` says) in a fresh
// match folder. Not under test/: node --test would run it as a test file.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');

const FAKE = path.join(__dirname, 'fake-server.js');

// Resolves once the backend printed its ready line: {child, base, output(), matchDir}.
// `args` come after the defaults (a later --ruvo wins); `env` adds to the environment.
function startBackend({ mode = 'normal', args = [], env = {} } = {}) {
  const matchDir = fs.mkdtempSync(path.join(os.tmpdir(), 'ruvo-devbackend-test-'));
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(__dirname, '..', 'main.js'), '--http-port', '0', '--link-port', '0',
      '--test', '--ruvo', FAKE, '--match-dir', matchDir, ...args], { env: { ...process.env, ...env, FAKE_SERVER_MODE: mode } });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/RUVO_DEVBACKEND_READY (.*)\n/);
      if (m && !child.ports) {
        child.ports = JSON.parse(m[1]);
        resolve({ child, base: `http://127.0.0.1:${child.ports.http}`, output: () => out, matchDir });
      }
    });
    child.on('exit', (code) => reject(new Error(`exited with ${code}: ${out}`)));
  });
}

// SIGTERM; resolves with the exit code.
function stop(child) {
  return new Promise((resolve) => {
    child.removeAllListeners('exit');
    child.on('exit', (code) => resolve(code));
    child.kill('SIGTERM');
  });
}

// Polls `fn` until it gives a truthy value (returned), or throws after `ms`.
async function until(fn, what, ms = 10000) {
  for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 20))) {
    const v = await fn();
    if (v) return v;
  }
  throw new Error(`timed out waiting for ${what}`);
}

module.exports = { FAKE, startBackend, stop, until };
