'use strict';
// The content-delivery stand-in, at the addresses the Development release settings name:
// - the client properties document of the client version in content/Settings/Bootstrap.json at
//   "/cdn/client_properties_<version>.json" (it overrides nothing);
// - the content packages and their catalogue at "/cdn/content/<file>", read from one folder (the
//   build's content-packages/ unless --content-dir or RUVO_CONTENT_DIR names another). A file
//   name is one plain segment: anything with a separator, "..", a leading dot or other
//   characters is refused with status 400, whatever its encoding, so nothing outside the folder
//   is ever read;
// - in test mode, pictures at "/cdn/images/<name>": a test puts them there with
//   "POST /__test/cdn/images" {name, data: base64 of the file, content_type?} (kept in memory),
//   and "GET /__test/cdn/image_requests" answers how many GETs each path below "/cdn/images/"
//   had so far ({"/cdn/images/a.png": 2}; refused and missing names count too), so a test can
//   tell how often a client really asked. A name follows the content rule above (400 otherwise);
//   an unknown one is 404;
// - in test mode, a slow link for the content: "POST /__test/cdn/content_rate"
//   {bytes_per_second} paces every content file sent from then on (0: at once, the default).
const fs = require('fs');
const path = require('path');
const { logger } = require('./log');
const { send } = require('./http');

const log = logger('CDN');

const CONTENT_PREFIX = '/cdn/content/';
const SAFE_NAME = /^[A-Za-z0-9_-][A-Za-z0-9._-]{0,127}$/;
const IMAGES_PREFIX = '/cdn/images/';
const TYPES = {
  '.json': 'application/json', '.png': 'image/png', '.wav': 'audio/wav', '.ogg': 'audio/ogg',
  '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg',
};

function clientVersion() {
  const file = path.join(__dirname, '..', '..', 'content', 'Settings', 'Bootstrap.json');
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8')).version_string || '0.0.0';
  } catch (e) {
    log.warn(`cannot read the client version from ${file}: ${e.message}`);
    return '0.0.0';
  }
}

function install() {
  const version = clientVersion();
  return {
    [`GET /cdn/client_properties_${version}.json`]: () => ({ server_downtime_active: false }),
  };
}

// The file of `folder` that the request path below the prefix names, or null when it names
// none safely.
function contentFile(folder, rest) {
  let name;
  try {
    name = decodeURIComponent(rest);
  } catch (e) {
    return null;
  }
  if (!SAFE_NAME.test(name) || name.includes('..')) return null;
  const root = path.resolve(folder);
  const file = path.join(root, name);
  return path.dirname(file) === root ? file : null;
}

// A slow link for the content packages (test mode): `bytesPerSecond` > 0 sends each file in
// tenths of that every 100 ms, 0 sends at once.
class ContentRate {
  constructor() { this.bytesPerSecond = 0; }

  testRoutes() {
    return {
      'POST /__test/cdn/content_rate': (b) => {
        const rate = Number(b.bytes_per_second);
        if (!Number.isInteger(rate) || rate < 0) throw Object.assign(new Error('bytes_per_second: a whole number'), { status: 400 });
        this.bytesPerSecond = rate;
        return { bytes_per_second: rate };
      },
    };
  }
}

// Writes `data` to `res` at `bytesPerSecond` (all at once when 0), stopping if the peer goes.
function sendPaced(res, data, bytesPerSecond) {
  if (!(bytesPerSecond > 0)) {
    res.end(data);
    return;
  }
  const step = Math.max(1, Math.floor(bytesPerSecond / 10));
  let at = 0;
  const next = () => {
    if (res.destroyed) return;
    const end = Math.min(at + step, data.length);
    res.write(data.subarray(at, end));
    at = end;
    if (at >= data.length) res.end();
    else setTimeout(next, 100);
  };
  next();
}

// The prefix route serving `folder` (at the pace of `rate`, a ContentRate, when given).
function contentRoute(folder, rate = null) {
  if (!fs.existsSync(folder)) log.warn(`no content packages in ${folder} yet (the build's ruvo_content target makes them)`);
  return (rest, req, res) => {
    const file = contentFile(folder, rest);
    if (!file) {
      log.warn(`refused the content path '${rest.slice(0, 200)}'`);
      send(res, 400, { error: 'bad content path' });
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        send(res, 404, { error: `no content ${path.basename(file)}` });
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': data.length,
        'Cache-Control': 'no-cache',
      });
      sendPaced(res, data, rate ? rate.bytesPerSecond : 0);
    });
  };
}

// The test pictures: the prefix route serving them and the controls that put them there and
// count the requests.
class TestImages {
  constructor() {
    this.images = new Map();
    this.requests = new Map();
  }

  route() {
    return (rest, req, res) => {
      const key = IMAGES_PREFIX + rest;
      this.requests.set(key, (this.requests.get(key) || 0) + 1);
      let name;
      try {
        name = decodeURIComponent(rest);
      } catch (e) {
        name = null;
      }
      if (name === null || !SAFE_NAME.test(name) || name.includes('..')) {
        send(res, 400, { error: 'bad image path' });
        return;
      }
      const image = this.images.get(name);
      if (!image) {
        send(res, 404, { error: `no image ${name}` });
        return;
      }
      res.writeHead(200, { 'Content-Type': image.type, 'Content-Length': image.data.length, 'Cache-Control': 'no-cache' });
      res.end(image.data);
    };
  }

  testRoutes() {
    return {
      'POST /__test/cdn/images': (b) => {
        const name = String(b.name || '');
        if (!SAFE_NAME.test(name) || name.includes('..')) throw Object.assign(new Error('bad image name'), { status: 400 });
        if (typeof b.data !== 'string') throw Object.assign(new Error('data must be base64 text'), { status: 400 });
        const data = Buffer.from(b.data, 'base64');
        const type = b.content_type || TYPES[path.extname(name)] || 'application/octet-stream';
        this.images.set(name, { data, type });
        return { name, size: data.length };
      },
      'GET /__test/cdn/image_requests': () => Object.fromEntries(this.requests),
    };
  }
}

module.exports = { install, clientVersion, contentRoute, contentFile, ContentRate, TestImages, CONTENT_PREFIX, IMAGES_PREFIX };
