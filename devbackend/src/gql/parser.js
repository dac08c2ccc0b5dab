'use strict';
// The backend's query language, parsed by hand (never evaluated):
//
//   query     := "from" table [where] | "one" "from" table [where] | "count" table [where] | table
//   where     := "where" condition { "and" condition }
//   condition := column op value         op := == | != | > | >= | < | <=
//   value     := True | False | null | now | number | "quoted text" | plain value [A-Za-z0-9_-]+
//
// parse(text) returns { kind: 'rows' | 'one' | 'count', table, conditions: [{column, op, value}] }
// or throws a QueryError whose message says what was not understood.

class QueryError extends Error {}

const NAME = /^[A-Za-z_][A-Za-z0-9_]*$/;
const OPS = ['==', '!=', '>=', '<=', '>', '<'];
const MAX_QUERY = 2000;

function tokenize(text) {
  const tokens = [];
  let i = 0;
  while (i < text.length) {
    const c = text[i];
    if (/\s/.test(c)) { i++; continue; }
    if (c === '"') {
      let j = i + 1;
      let value = '';
      while (j < text.length && text[j] !== '"') {
        if (text[j] === '\\' && j + 1 < text.length) j++;
        value += text[j++];
      }
      if (j >= text.length) throw new QueryError(`unterminated text at ${i}`);
      tokens.push({ type: 'text', value, at: i });
      i = j + 1;
      continue;
    }
    const op = OPS.find((o) => text.startsWith(o, i));
    if (op) { tokens.push({ type: 'op', value: op, at: i }); i += op.length; continue; }
    const m = /^[A-Za-z0-9_.\-]+/.exec(text.slice(i));
    if (!m) throw new QueryError(`unexpected '${c}' at ${i}`);
    tokens.push({ type: 'word', value: m[0], at: i });
    i += m[0].length;
  }
  return tokens;
}

function parseValue(tok) {
  if (!tok) throw new QueryError('a condition needs a value');
  if (tok.type === 'text') return { type: 'text', value: tok.value };
  if (tok.type !== 'word') throw new QueryError(`unexpected '${tok.value}' at ${tok.at}`);
  const w = tok.value;
  if (w === 'True' || w === 'true') return { type: 'bool', value: true };
  if (w === 'False' || w === 'false') return { type: 'bool', value: false };
  if (w === 'null' || w === 'None') return { type: 'null', value: null };
  if (w === 'now') return { type: 'now' };
  if (/^-?\d+(\.\d+)?$/.test(w)) return { type: 'number', value: Number(w) };
  if (/^[A-Za-z0-9_-]+$/.test(w)) return { type: 'text', value: w };
  throw new QueryError(`'${w}' is not a value`);
}

function parse(text) {
  if (typeof text !== 'string' || !text.trim()) throw new QueryError('empty query');
  if (text.length > MAX_QUERY) throw new QueryError('query too long');
  const tokens = tokenize(text);
  let pos = 0;
  const peek = () => tokens[pos];
  const next = () => tokens[pos++];
  const word = (w) => peek() && peek().type === 'word' && peek().value === w;
  const table = () => {
    const t = next();
    if (!t || t.type !== 'word' || !NAME.test(t.value)) throw new QueryError(t ? `'${t.value}' is not a table name` : 'a table name is missing');
    return t.value;
  };

  let kind = 'rows';
  if (word('from')) { next(); }
  else if (word('one')) { next(); if (!word('from')) throw new QueryError("'one' must be followed by 'from'"); next(); kind = 'one'; }
  else if (word('count')) { next(); kind = 'count'; }
  const name = table();

  const conditions = [];
  if (word('where')) {
    next();
    for (;;) {
      const col = next();
      if (!col || col.type !== 'word' || !NAME.test(col.value)) throw new QueryError(col ? `'${col.value}' is not a column name` : 'a condition is missing');
      const op = next();
      if (!op || op.type !== 'op') throw new QueryError(`a comparison (${OPS.join(' ')}) must follow '${col.value}'`);
      conditions.push({ column: col.value, op: op.value, value: parseValue(next()) });
      if (word('and')) { next(); continue; }
      break;
    }
  }
  if (pos < tokens.length) throw new QueryError(`unexpected '${peek().value}' at ${peek().at}`);
  return { kind, table: name, conditions };
}

module.exports = { parse, QueryError };
