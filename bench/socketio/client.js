#!/usr/bin/env node
'use strict';
// The npm socket.io-client doing what bench_socketio does: acked "echo" round trips with
// `window` emits in flight. Prints {"client":"socket.io-client","window":W,"count":N,"seconds":S,"rate":R,"cpu_us":C}
// (C: this process's CPU time per round trip, microseconds).
//   node client.js --url http://127.0.0.1:8080/mm [--count 20000] [--window 1] [--payload 64]
const path = require('path');
const { io } = require(path.join(__dirname, '../../devbackend/node_modules/socket.io-client'));

const args = { url: '', count: 20000, window: 1, payload: 64 };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  const k = process.argv[i].replace(/^--/, '');
  args[k] = k === 'url' ? process.argv[i + 1] : Number(process.argv[i + 1]);
}
if (!args.url) { console.error('usage: client.js --url <server>/mm [--count N] [--window W] [--payload BYTES]'); process.exit(2); }

const socket = io(args.url, { transports: ['websocket'] });
const pad = 'x'.repeat(args.payload);
let sent = 0;
let done = 0;
let errors = 0;

function run(count) {
  return new Promise((resolve) => {
    const target = sent + count;
    const goal = done + count;
    const emitOne = () => {
      sent += 1;
      const expected = sent;
      socket.emit('echo', { pad, i: expected }, (reply) => {
        if (!reply || reply.i !== expected) errors += 1;
        done += 1;
        if (done === goal) resolve();
        else if (sent < target) emitOne();
      });
    };
    for (let w = 0; w < args.window && sent < target; w++) emitOne();
  });
}

const timer = setTimeout(() => { console.error('client.js: timed out'); process.exit(1); }, 150000);
socket.on('connect_error', (e) => { console.error(`client.js: ${e.message}`); process.exit(1); });
socket.once('connect', async () => {
  await run(Math.min(Math.floor(args.count / 10) + 1, 2000));
  const start = process.hrtime.bigint();
  const cpuStart = process.cpuUsage();
  await run(args.count);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const cpu = process.cpuUsage(cpuStart);
  if (errors) { console.error(`client.js: ${errors} mismatched acks`); process.exit(1); }
  console.log(JSON.stringify({ client: 'socket.io-client', window: args.window, count: args.count,
    seconds: Number(seconds.toFixed(4)), rate: Number((args.count / seconds).toFixed(1)),
    cpu_us: Number(((cpu.user + cpu.system) / args.count).toFixed(2)) }));
  clearTimeout(timer);
  socket.close();
});
