'use strict';
// The content-delivery stand-in: serves the client properties document of the client version
// in content/Settings/Bootstrap.json at "/cdn/client_properties_<version>.json", as the
// Development release settings name it. The document overrides nothing.
const fs = require('fs');
const path = require('path');
const { logger } = require('./log');

const log = logger('CDN');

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

module.exports = { install, clientVersion };
