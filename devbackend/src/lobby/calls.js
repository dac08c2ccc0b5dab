'use strict';
// What the lobby's "call" handlers share: the plain-object check of their bodies and the one way
// a handler's table answers a call.

function isObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }

// Answers a lobby "call" from `table` (endpoint -> fn(accountId, body) returning the reply),
// logging each reply's status on `log`; null for an endpoint the table does not have.
function answerCall(table, accountId, ep, bodyText, log) {
  const fn = table[ep];
  if (!fn) return null;
  let body;
  try { body = typeof bodyText === 'string' ? JSON.parse(bodyText) : {}; } catch (e) { body = null; }
  if (!isObject(body)) return { status: 400, reason: 'bad body' };
  const reply = fn(accountId, body);
  log.info(`${ep}: status ${reply.status}`);
  return reply;
}

module.exports = { isObject, answerCall };
