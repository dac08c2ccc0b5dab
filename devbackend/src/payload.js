'use strict';
// The socket payload codec: a JSON text as 7-bit ASCII (anything else becomes '?') in Base64.
// decode() also takes the quoted and bracketed forms a socket.io client may leave around it.

function toAscii(text) {
  return text.replace(/[^\x00-\x7f]/g, '?');
}

function encode(value) {
  const json = typeof value === 'string' ? value : JSON.stringify(value);
  return Buffer.from(toAscii(json), 'ascii').toString('base64');
}

// The JSON value of a payload; throws on anything that is not a Base64 JSON text.
function decode(data) {
  if (typeof data !== 'string') throw new Error('payload is not a string');
  let text = data.trim();
  if (text.startsWith('["') && text.endsWith('"]')) text = text.slice(2, -2);
  else if (text.startsWith('"') && text.endsWith('"')) text = text.slice(1, -1);
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(text) || text.length % 4 !== 0) throw new Error('payload is not Base64');
  const json = Buffer.from(text, 'base64').toString('latin1').replace(/[^\x00-\x7f]/g, '?');
  return JSON.parse(json);
}

module.exports = { encode, decode, toAscii };
