'use strict';
// The content-delivery stand-in: the content folder's files at /cdn/content/, nothing else.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const http = require('node:http');
const { spawnSync } = require('node:child_process');
const { startBackend, stop } = require('../test-support/backend-process');

// A content folder inside a parent folder that holds a file no request may reach.
function contentFolder() {
  const parent = fs.mkdtempSync(path.join(os.tmpdir(), 'ruvo-cdn-test-'));
  const folder = path.join(parent, 'content-packages');
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(parent, 'secret.json'), '{"outside": true}');
  fs.writeFileSync(path.join(folder, '.hidden'), 'hidden');
  const pkg = JSON.stringify({ assets: { 'Sounds/Click': { kind: 'clip', data: 'UklGRg==' } } });
  fs.writeFileSync(path.join(folder, 'sounds.json'), pkg);
  fs.writeFileSync(path.join(folder, 'catalog.json'), JSON.stringify({ packages: [{ key: 'sounds', size: pkg.length }] }));
  return { parent, folder, pkg };
}

// A GET of the path exactly as written (no dot-segment clean-up on the way).
function rawGet(port, rawPath) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: rawPath, method: 'GET' }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body: Buffer.concat(chunks).toString() }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('serves the content folder and refuses every path out of it', async () => {
  const { parent, folder, pkg } = contentFolder();
  const { child } = await startBackend({ args: ['--content-dir', folder] });
  try {
    const port = child.ports.http;
    const got = await rawGet(port, '/cdn/content/sounds.json');
    assert.strictEqual(got.status, 200);
    assert.strictEqual(got.type, 'application/json');
    assert.strictEqual(got.body, pkg);
    assert.strictEqual((await rawGet(port, '/cdn/content/catalog.json')).status, 200);
    assert.strictEqual((await rawGet(port, '/cdn/content/missing.json')).status, 404);

    for (const bad of ['/cdn/content/..%2Fsecret.json', '/cdn/content/%2e%2e%2fsecret.json',
      '/cdn/content/..%5Csecret.json', '/cdn/content/.hidden', '/cdn/content/a%00.json',
      '/cdn/content/%E0%A4%A', '/cdn/content/sub/sounds.json', '/cdn/content/']) {
      const res = await rawGet(port, bad);
      assert.strictEqual(res.status, 400, bad);
      assert.ok(!res.body.includes('outside') && !res.body.includes('hidden'), `${bad} reached ${res.body}`);
    }
    // Plain dot segments never get past the router, encoded or not.
    for (const bad of ['/cdn/content/../secret.json', '/cdn/content/../../content-packages/../secret.json',
      '/cdn/content/%2e%2e/secret.json', '/cdn/content/%2E%2E']) {
      const res = await rawGet(port, bad);
      assert.notStrictEqual(res.status, 200, bad);
      assert.ok(!res.body.includes('outside'), `${bad} reached ${res.body}`);
    }
  } finally {
    await stop(child);
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('RUVO_CONTENT_DIR names the folder; a --content-dir that is no folder stops the start', async () => {
  const { parent, folder, pkg } = contentFolder();
  const { child } = await startBackend({ env: { RUVO_CONTENT_DIR: folder } });
  try {
    assert.strictEqual((await rawGet(child.ports.http, '/cdn/content/sounds.json')).body, pkg);
  } finally {
    await stop(child);
  }
  const run = spawnSync(process.execPath, [path.join(__dirname, '..', 'main.js'), '--content-dir', path.join(parent, 'none')]);
  assert.strictEqual(run.status, 2);
  assert.match(run.stderr.toString(), /devbackend: --content-dir: '.*none' is not a folder/);
  fs.rmSync(parent, { recursive: true, force: true });
});

function postJson(port, target, body) {
  return new Promise((resolve, reject) => {
    const text = JSON.stringify(body);
    const req = http.request({ host: '127.0.0.1', port, path: target, method: 'POST',
      headers: { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, body: Buffer.concat(chunks).toString() }));
    });
    req.on('error', reject);
    req.end(text);
  });
}

test('test mode serves the pictures a test puts there and counts the requests per path', async () => {
  const { child } = await startBackend();
  try {
    const port = child.ports.http;
    const bytes = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0, 1, 2, 255]);
    assert.strictEqual((await postJson(port, '/__test/cdn/images', { name: 'a.png', data: bytes.toString('base64') })).status, 200);
    assert.strictEqual((await postJson(port, '/__test/cdn/images', { name: '../x.png', data: '' })).status, 400);
    const got = await new Promise((resolve, reject) => {
      http.get({ host: '127.0.0.1', port, path: '/cdn/images/a.png' }, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body: Buffer.concat(chunks) }));
      }).on('error', reject);
    });
    assert.strictEqual(got.status, 200);
    assert.strictEqual(got.type, 'image/png');
    assert.ok(got.body.equals(bytes), 'the bytes come back as they went in');
    assert.strictEqual((await rawGet(port, '/cdn/images/a.png')).status, 200);
    assert.strictEqual((await rawGet(port, '/cdn/images/missing.jpg')).status, 404);
    assert.strictEqual((await rawGet(port, '/cdn/images/..%2Fa.png')).status, 400);
    const counts = JSON.parse((await rawGet(port, '/__test/cdn/image_requests')).body);
    assert.deepStrictEqual(counts, { '/cdn/images/a.png': 2, '/cdn/images/missing.jpg': 1, '/cdn/images/..%2Fa.png': 1 });
  } finally {
    await stop(child);
  }
});

test('test mode paces the content at the rate it is given: the same bytes, in steps', async () => {
  const { folder } = contentFolder();
  const big = Buffer.alloc(3000, 'x');
  fs.writeFileSync(path.join(folder, 'big.json'), big);
  const { child } = await startBackend({ args: ['--content-dir', folder] });
  try {
    const port = child.ports.http;
    // A GET that notes when each piece arrived.
    const timed = () => new Promise((resolve, reject) => {
      const start = Date.now();
      http.get({ host: '127.0.0.1', port, path: '/cdn/content/big.json' }, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => resolve({ body: Buffer.concat(chunks), pieces: chunks.length, ms: Date.now() - start }));
      }).on('error', reject);
    });
    for (const bad of [-1, 1.5, 'fast']) {
      assert.strictEqual((await postJson(port, '/__test/cdn/content_rate', { bytes_per_second: bad })).status, 400, String(bad));
    }
    assert.strictEqual((await postJson(port, '/__test/cdn/content_rate', { bytes_per_second: 6000 })).status, 200);
    const slow = await timed();
    assert.ok(slow.body.equals(big));
    // 600 bytes every 100 ms: five pieces, the last 400 ms after the first.
    assert.ok(slow.pieces >= 3 && slow.ms >= 350, `${slow.pieces} pieces in ${slow.ms} ms`);
    await postJson(port, '/__test/cdn/content_rate', { bytes_per_second: 0 });
    const fast = await timed();
    assert.ok(fast.body.equals(big) && fast.ms < 350, `${fast.ms} ms`);
  } finally {
    await stop(child);
  }
});
