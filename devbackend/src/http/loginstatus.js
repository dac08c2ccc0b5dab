'use strict';
// Test mode: the game login answers with a status a test asks for. "POST /__test/login_status"
// {status, reason, message, link} makes every later "/device_id_login" reply carry those
// fields instead of logging in (a status of 0, or a body without a status, ends that); the
// reply then holds no account and no auth key. The request body is recorded as for any login.
const { logger } = require('../log');

const log = logger('LoginStatus');
const TEXT_FIELDS = ['reason', 'message', 'link'];

function install(router, accounts) {
  const login = router.routes.get('POST /device_id_login');
  let forced = null;
  router.add('POST', '/__test/login_status', (b) => {
    if (!Number.isInteger(b.status) || b.status === 0) {
      forced = null;
      return { ok: true, forced: null };
    }
    forced = { status: b.status };
    for (const k of TEXT_FIELDS) if (typeof b[k] === 'string') forced[k] = b[k];
    log.info(`game logins answer status ${b.status}`);
    return { ok: true, forced };
  });
  router.add('POST', '/device_id_login', (b, req) => {
    if (!forced) return login(b, req);
    accounts.bodies.push({ path: '/device_id_login', body: b });
    return { ...forced };
  });
}

module.exports = { install };
