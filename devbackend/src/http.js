'use strict';
// A small JSON router for the backend's HTTP port. Routes are "METHOD /path" -> fn(input, req)
// where input is the parsed JSON body (POST) or the query parameters (GET); the value it
// returns (or resolves to) is sent as JSON. An error with a `status` sets the HTTP status.
// Prefix routes ("METHOD /prefix/" -> fn(rest, req, res)) answer every path below the prefix
// themselves, with `rest` the part after it as it came (still percent-encoded); an exact
// route wins over them.
const { URL } = require('url');
const { logger } = require('./log');

const log = logger('HTTP');
const MAX_BODY = 16 * 1024 * 1024;

class Router {
  constructor() {
    this.routes = new Map();
    this.prefixes = [];
  }

  add(method, path, fn) { this.routes.set(`${method} ${path}`, fn); }

  addPrefix(method, prefix, fn) { this.prefixes.push({ method, prefix, fn }); }

  addAll(table) {
    for (const [key, fn] of Object.entries(table)) this.routes.set(key, fn);
  }

  // Returns true when it handled the request. socket.io's own path is never ours.
  handle(req, res) {
    const url = new URL(req.url, 'http://localhost');
    if (url.pathname.startsWith('/socket.io/')) return false;
    const fn = this.routes.get(`${req.method} ${url.pathname}`);
    if (!fn) {
      const below = this.prefixes.find((p) => p.method === req.method && url.pathname.startsWith(p.prefix));
      if (below) {
        Promise.resolve()
          .then(() => below.fn(url.pathname.slice(below.prefix.length), req, res))
          .catch((e) => {
            log.error(`${req.method} ${url.pathname}: ${e.stack || e}`);
            send(res, 500, { error: String(e.message || e) });
          });
        return true;
      }
      send(res, 404, { error: `no route ${req.method} ${url.pathname}` });
      return true;
    }
    const run = (input) => {
      Promise.resolve()
        .then(() => fn(input, req))
        .then((value) => send(res, 200, value === undefined ? {} : value))
        .catch((e) => {
          const status = e.status || 500;
          if (status >= 500) log.error(`${req.method} ${url.pathname}: ${e.stack || e}`);
          send(res, status, { error: String(e.message || e) });
        });
    };
    if (req.method === 'GET' || req.method === 'HEAD') {
      run(Object.fromEntries(url.searchParams));
      return true;
    }
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > MAX_BODY) {
        send(res, 413, { error: 'body too large' });
        req.destroy();
        return;
      }
      chunks.push(c);
    });
    req.on('end', () => {
      if (res.writableEnded) return;
      const text = Buffer.concat(chunks).toString('utf8');
      let body = {};
      if (text.trim().length) {
        try { body = JSON.parse(text); } catch (e) { send(res, 400, { error: 'body is not JSON' }); return; }
      }
      if (body === null || typeof body !== 'object') body = {};
      run(body);
    });
    return true;
  }
}

function send(res, status, value) {
  if (res.writableEnded) return;
  const body = JSON.stringify(value);
  res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) });
  res.end(body);
}

module.exports = { Router, send };
