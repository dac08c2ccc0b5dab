#!/usr/bin/env node
'use strict';
// A stand-in for the dedicated server in the orchestrator's tests: speaks the server link as
// `ruvo --serverlinkUrl URL --port P` does, and behaves as FAKE_SERVER_MODE says:
//   "normal" (default): auth, "available"; on "initialize_game" it prints what it got, reports
//            "game_ready", sends
//            the match results and the per-player calls twice each (a link that resends after a
//            drop), then exits 0
//   "silent": auth, then never reports "available"
//   "crash":  exits with status 3 at once
//   "port-taken-once": on its first start for a match, finds its UDP port taken (another
//            process binds it first) and exits as ruvo does; then as "normal"
//   "port-taken": finds its UDP port taken on every start
// It prints one line "FAKE <json>" per fact for the tests to read from its log.
const say = (fact) => process.stdout.write(`FAKE ${JSON.stringify(fact)}\n`);
const args = process.argv.slice(2);
const opt = (name) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : undefined; };
const mode = process.env.FAKE_SERVER_MODE || 'normal';
const id = process.env.RUVO_SERVERLINK_ID || '';
const encode = (v) => Buffer.from(JSON.stringify(v), 'ascii').toString('base64');
const decode = (t) => JSON.parse(Buffer.from(t.replace(/^"|"$/g, ''), 'base64').toString('ascii'));

say({ args, idOnCommandLine: !!id && args.some((a) => a.includes(id)), idLength: id.length });
if (mode === 'crash') process.exit(3);

const dgram = require('dgram');
const { io } = require('socket.io-client');

const fs = require('fs');
const path = require('path');

// The UDP port must be free for the server to bind; when it is not, the server ends with the
// start-up failure ruvo logs.
const port = Number(opt('--port'));
const udp = dgram.createSocket('udp4');
udp.on('error', (e) => {
  say({ bindError: e.code });
  process.stdout.write(`Server start-up failed: Failed to start network system on port ${port}\n`, () => process.exit(1));
});
const serve = () => udp.bind(port, () => {
  say({ bound: udp.address().port });
  const link = io(opt('--serverlinkUrl'), { transports: ['websocket'], reconnection: false });
  link.on('connect', () => link.emit('auth', encode({ id }), () => {
    if (mode === 'silent') return;
    link.emit('available');
    link.emit('server_status', encode({ text: 'Process startup complete' }));
  }));
  link.on('initialize_game', (payload) => {
    const config = JSON.parse(decode(payload).config);
    say({ config: { ...config, players: config.players.map((p) => ({ ...p, secret: `<${p.secret.length} characters>` })) } });
    link.emit('game_ready');
    const results = { MatchType: config.match_type, PlayerResults: config.players.map((p, i) => ({ AccountId: p.id, Rank: i + 1, IsBot: false })) };
    const call = (ep, body) => new Promise((resolve) => link.emit('call', encode({ ep, body: JSON.stringify(body) }), (r) => resolve(decode(r))));
    const sendAll = async () => {
      link.emit('match_results', encode(results));
      for (const p of config.players) say({ reply: await call('apply_player_match_results', { account_id: p.id, currency: 5, is_tournament: false }) });
      for (const p of config.players) await call('modify_skill_points', { account_id: p.id, match_type: config.match_type, rank: 1 });
    };
    sendAll().then(sendAll)
      .then(() => call('apply_player_match_results', { currency: 1 }))
      .then((r) => { say({ noAccount: r }); link.close(); udp.close(); process.exit(0); });
  });
});
const dataDir = opt('--data-dir');
const takenMark = dataDir && path.join(dataDir, 'port-taken');
if (mode === 'port-taken' || (mode === 'port-taken-once' && takenMark && !fs.existsSync(takenMark))) {
  fs.mkdirSync(dataDir, { recursive: true });
  fs.writeFileSync(takenMark, '');
  const other = dgram.createSocket('udp4');
  other.bind(port, serve);
} else {
  serve();
}
