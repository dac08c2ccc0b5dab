'use strict';
// Answers queries over the JSON tables under devbackend/tables/ (one file per table, an array
// of rows): {items, count, error}. A query it does not understand gets error set and no rows.
// Given a list of folders, a table is read from the first folder that has it.
const fs = require('fs');
const path = require('path');
const { parse, QueryError } = require('./parser');

const TABLE_NAME = /^[a-z0-9_]+$/;

function compare(rowValue, op, cond, nowMs) {
  let a = rowValue;
  let b;
  switch (cond.type) {
    case 'now':
      b = nowMs;
      if (typeof a === 'string') a = Date.parse(a);
      else if (typeof a === 'number') a = a * 1000; // seconds since the epoch
      break;
    case 'number': b = cond.value; if (typeof a === 'string' && a.trim() !== '') a = Number(a); break;
    case 'bool': b = cond.value; break;
    case 'null': b = null; if (a === undefined) a = null; break;
    default: b = cond.value; if (typeof a === 'number' || typeof a === 'boolean') a = String(a); break;
  }
  switch (op) {
    case '==': return a === b;
    case '!=': return a !== b;
    case '>': return a > b;
    case '>=': return a >= b;
    case '<': return a < b;
    case '<=': return a <= b;
    default: return false;
  }
}

class QueryEngine {
  constructor(dir, { now = () => Date.now() } = {}) {
    this.dirs = Array.isArray(dir) ? dir : [dir];
    this.dir = this.dirs[0];
    this.now = now;
    this.cache = new Map();
  }

  table(name) {
    if (!TABLE_NAME.test(name)) throw new QueryError(`'${name}' is not a table name`);
    if (this.cache.has(name)) return this.cache.get(name);
    const file = this.dirs.map((d) => path.join(d, `${name}.json`)).find((f) => fs.existsSync(f));
    if (!file) throw new QueryError(`unknown table '${name}'`);
    const rows = JSON.parse(fs.readFileSync(file, 'utf8'));
    if (!Array.isArray(rows)) throw new QueryError(`table '${name}' is not a list of rows`);
    this.cache.set(name, rows);
    return rows;
  }

  run(text) {
    try {
      const q = parse(text);
      const nowMs = this.now();
      const rows = this.table(q.table).filter((row) =>
        q.conditions.every((c) => compare(row[c.column], c.op, c.value, nowMs)));
      if (q.kind === 'count') return { items: [], count: rows.length, error: null };
      const items = q.kind === 'one' ? rows.slice(0, 1) : rows;
      return { items, count: items.length, error: null };
    } catch (e) {
      if (!(e instanceof QueryError)) throw e;
      return { items: [], count: 0, error: `query not understood: ${e.message}` };
    }
  }
}

module.exports = { QueryEngine, compare };
