'use strict';
// Test mode: the client properties document a test asks for. "POST /__test/client_properties"
// {document} makes the client properties address of the client version answer that object
// (a body without an object restores the usual document).
const { logger } = require('../log');

const log = logger('ClientProperties');

function install(router) {
  const key = [...router.routes.keys()].find((k) => /^GET \/cdn\/client_properties_.*\.json$/.test(k));
  if (!key) return;
  const usual = router.routes.get(key);
  let forced = null;
  router.add('POST', '/__test/client_properties', (b) => {
    forced = b.document && typeof b.document === 'object' && !Array.isArray(b.document) ? b.document : null;
    log.info(forced ? 'client properties replaced by the test' : 'client properties as usual');
    return { ok: true, document: forced };
  });
  router.routes.set(key, (q, req) => (forced ? { ...forced } : usual(q, req)));
}

module.exports = { install };
