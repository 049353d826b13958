// The outside services of the make on 127.0.0.1: a speech service that hears the fixture's known
// words in each uploaded piece, a language model that answers every prompt of the cut and of
// the front end with valid JSON, and a stock site with one clip served from its file host.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';

// The stock clip's colour: magenta, far from anything the test pattern or the captions draw.
export const STOCK_RGB = [230, 20, 200];

function ffmpeg(args) {
  const out = args[args.length - 1];
  const part = out.replace(/(\.\w+)$/, '.part$1');
  const r = spawnSync('ffmpeg', ['-v', 'error', '-y', ...args.slice(0, -1), part], { stdio: ['ignore', 'ignore', 'inherit'] });
  if (r.status !== 0) throw new Error(`ffmpeg failed for ${out}`);
  spawnSync('mv', [part, out]);
}

// ---- loudness in 10 ms windows, to find where a piece sits in the recording

export function envelope(samples, rate) {
  const win = Math.round(rate / 100);
  const out = new Float32Array(Math.floor(samples.length / win));
  for (let k = 0; k < out.length; k++) {
    let sum = 0;
    for (let i = k * win; i < (k + 1) * win; i++) sum += (samples[i] / 32768) ** 2;
    out[k] = 10 * Math.log10(sum / win + 1e-9);
  }
  return out;
}

function placePiece(reference, piece) {
  let best = 0;
  let bestCost = Infinity;
  for (let k = 0; k + piece.length <= reference.length; k++) {
    let cost = 0;
    for (let i = 0; i < piece.length && cost < bestCost; i++) cost += Math.abs(Math.max(-60, reference[k + i]) - Math.max(-60, piece[i]));
    if (cost < bestCost) {
      bestCost = cost;
      best = k;
    }
  }
  return best / 100;
}

function wavSamples(buf) {
  let at = 12;
  while (at + 8 <= buf.length) {
    const id = buf.toString('ascii', at, at + 4);
    const size = buf.readUInt32LE(at + 4);
    if (id === 'data') {
      const n = Math.floor(Math.min(size, buf.length - at - 8) / 2);
      const out = new Int16Array(n);
      for (let i = 0; i < n; i++) out[i] = buf.readInt16LE(at + 8 + 2 * i);
      return out;
    }
    at += 8 + size;
  }
  return new Int16Array(0);
}

function multipartFile(body, type) {
  const m = /boundary=([^;]+)/.exec(type ?? '');
  if (!m) return null;
  const boundary = Buffer.from('--' + m[1].replace(/"/g, ''));
  let at = body.indexOf(boundary);
  while (at >= 0) {
    const next = body.indexOf(boundary, at + boundary.length);
    if (next < 0) break;
    const part = body.subarray(at + boundary.length, next);
    const head = part.indexOf('\r\n\r\n');
    if (head >= 0 && /name="file"/.test(part.subarray(0, head).toString())) return part.subarray(head + 4, part.length - 2);
    at = next;
  }
  return null;
}

// Words of the lines whose middle falls in the piece, timed from its start by their letters.
function heard(lines, t0, length) {
  const words = [];
  for (const line of lines) {
    const mid = (line.start + line.end) / 2;
    if (mid < t0 || mid >= t0 + length) continue;
    const ws = line.text.split(' ');
    const chars = ws.reduce((n, w) => n + w.length + 1, 0);
    let c = 0;
    for (const w of ws) {
      const a = line.start + ((line.end - line.start) * c) / chars;
      c += w.length + 1;
      const b = line.start + ((line.end - line.start) * (c - 1)) / chars;
      words.push({ word: w, start: Math.max(0, a - t0), end: Math.max(0, b - t0) });
    }
  }
  return { text: words.map((w) => w.word).join(' '), words };
}

// ---- the model

const FILLERS = new Set(['um', 'uh', 'erm']);
const norm = (t) =>
  t
    .toLowerCase()
    .replace(/[^a-z0-9' ]+/g, ' ')
    .split(/\s+/)
    .filter((w) => w && !FILLERS.has(w))
    .join(' ');

function takeChoice(user) {
  const rows = [...user.matchAll(/^(\d+) \| pause [^|]*\| [^|]*\| (?:end|RUNS ON) \| (.*)$/gm)].map((m) => ({ i: Number(m[1]), text: norm(m[2]) }));
  const groups = [];
  const byText = new Map();
  for (const r of rows) byText.set(r.text, [...(byText.get(r.text) ?? []), r.i]);
  for (const takes of byText.values()) if (takes.length > 1) groups.push({ takes, keep: takes[takes.length - 1], label: 'repeated line', reason: 'the last take is complete' });
  return { groups, drop: [], gloss: {} };
}

function scriptKeep(user) {
  const rows = [...user.matchAll(/^[+ ](\d+) \[[^\]]*\] (.*)$/gm)].map((m) => ({ line: Number(m[1]), text: m[2] }));
  const last = new Map();
  for (const r of rows) last.set(norm(r.text), r.line);
  const keep = rows
    .filter((r) => last.get(norm(r.text)) === r.line && norm(r.text))
    .map((r) => ({ line: r.line, text: r.text.split(' ').filter((w) => !FILLERS.has(w.toLowerCase().replace(/[^a-z]/g, ''))).join(' ') }));
  return { keep };
}

function decide(user) {
  const rows = [...user.matchAll(/^\[(\d+)\] [\d.]+-[\d.]+: (.*)$/gm)].map((m) => ({ id: Number(m[1]), text: m[2] }));
  const beans = rows.find((r) => /beans/i.test(r.text));
  const coffee = rows.find((r) => /coffee/i.test(r.text));
  return {
    drop: [],
    clip: null,
    hook: null,
    hookTitle: 'Great coffee at home',
    hot: coffee ? [{ id: coffee.id, word: 'coffee' }] : [],
    fixes: [],
    bigwords: [],
    broll: beans ? [{ id: beans.id, query: 'coffee beans' }] : [],
    mood: 'chill',
    title: 'Great coffee at home',
    description: 'How to brew it. Follow for more.',
    hashtags: ['#coffee'],
    chapters: [],
    spaces: [],
  };
}

// The footage watcher: every picture a wide shot whose interest `interest`(t) gives.
function watch(user, interest) {
  const times = [...(/^Frames at: (.*) \(in the order shown\)\.$/m.exec(user)?.[1] ?? '').matchAll(/([\d.]+) s/g)].map((m) => Number(m[1]));
  const frames = times.map((t) => ({ t, shot: 'wide', what: 'a card of colour', action: 0.3, interest: interest(t), face: false }));
  return { frames, subject: 'Cards of colour', hook: 'Colours in a row', mood: 'calm', burned: false };
}

// The director: the first sentence opens, the middle builds with an infographic, the last pays off.
function direct(user, kind = 'educational') {
  const ids = [...user.matchAll(/^\[(\d+)\] [\d.]+-[\d.]+: /gm)].map((m) => Number(m[1]));
  const n = ids.length;
  const beats = n < 3 ? [] : [
    { from: 0, to: 0, role: 'hook', tools: ['cut', 'zoom'], show: '', why: 'Your strongest line goes first.' },
    { from: 1, to: n - 2, role: 'build', tools: ['infographic', 'broll'], show: 'The three steps of a good brew', why: 'The steps are easier to follow when they are seen.' },
    { from: n - 1, to: n - 1, role: 'payoff', tools: ['captions'], show: '', why: 'It ends on the reason to try it.' },
  ];
  return { type: kind, why: 'You explain how to brew coffee.', sure: 0.55, look: 'chalk', topic: 'Coffee at home', hook: 'Open on the smell of fresh coffee.', pace: 'natural', captions: 'smart', beats, skip: [{ tool: 'sfx', why: 'Your voice carries it without them.' }] };
}

// The ask bar's requests: bigger captions are carried out; anything else is asked about.
function chatEdit(user) {
  const none = { clip: -1, to: -1, at: 0, dur: 0, text: '', value: 0 };
  if (/captions bigger/i.test(user)) return { ops: [{ ...none, op: 'set', text: 'capSize=1.3' }, { ...none, op: 'say', text: 'Captions are bigger now.' }] };
  return { ops: [{ ...none, op: 'say', text: 'Which part should change?' }] };
}

// The motion designer, when a test asks for graphics: kinetic words over the closing line, clear
// of the B-roll on the beans; with `kind` "draw", a drawn animation of the grinding instead.
function graphics(user, kind) {
  const rows = [...user.matchAll(/^\[(\d+)\] [\d.]+-[\d.]+: (.*)$/gm)].map((m) => ({ id: Number(m[1]), text: m[2] }));
  const blank = { mode: 'none', lines: [], backdrop: 'none', kicker: '', sub: '', draw: 'none', value: null, unit: '', prefix: '', text: '', by: '', place: '', lat: null, lon: null, path: '', hub: -1, links: [], title: '', items: [] };
  if (kind === 'draw') {
    const grind = rows.find((r) => /grind them/i.test(r.text));
    const last = rows.find((r) => /whole secret/i.test(r.text));
    if (!grind || !last) return { graphics: [] };
    return { graphics: [{ ...blank, kind: 'draw', text: 'A burr grinder turning whole beans into an even powder.', said: grind.id, until: last.id }] };
  }
  const last = rows.find((r) => /whole secret/i.test(r.text));
  if (!last) return { graphics: [] };
  return { graphics: [{ ...blank, kind: 'type', mode: 'rise', lines: ['The whole *secret*'], kicker: 'Fresh', said: last.id, until: last.id }] };
}

// The animation writer's model: a program of moving squares over the whole frame, as long as the
// brief asks, which the judge passes; with `drawing` "broken", a program that does not run.
function drawing(user, how) {
  const T = /^FRAME: W = \d+, H = \d+ \([^)]*\)\. T = ([\d.]+)\.$/m.exec(user)?.[1] ?? '6';
  if (how === 'broken') return { plan: 'Nothing.', code: `const T = ${T};` };
  const code = [
    `const T = ${T};`,
    'function render(t, out) {',
    '  const c = cairo.Context(out);',
    '  c.set_source_rgb(0.08, 0.1, 0.16);',
    '  c.paint();',
    '  const s = W / 8;',
    '  const shift = (t / T) * 2 * s;',
    '  c.set_source_rgb(0.95, 0.78, 0.3);',
    '  for (let i = -2; i < 10; i++) for (let j = 0; j * s < H + s; j++) if ((i + j) % 2 === 0) c.rectangle(i * s + shift, j * s, s, s);',
    '  c.fill();',
    '}',
  ].join('\n');
  return { plan: 'The grinder turns; the beans fall to powder.', code };
}

// The promo planner: an opening title, the voice-over split over three beats (device beats on the
// screen recording when there is one, else words on screen, with a shot between them), a face
// montage and the end card.
function promoPlan(user) {
  const voice = /^Voiceover \(exact words, in order\):\n(.*)$/m.exec(user)?.[1]?.trim() ?? '';
  const words = voice.split(/\s+/).filter(Boolean);
  const n = Math.ceil(words.length / 3);
  const say = [0, 1, 2].map((k) => words.slice(k * n, (k + 1) * n).join(' '));
  const screen = /^The screen recording: /m.test(user);
  const beat = (kind, fields) => ({ kind, words: '', say: '', dur: 3, music: 'under', shot: '', device: '', from: -1, taps: [], ...fields });
  const told = (k, from) => (screen ? beat('device', { say: say[k], dur: 5, device: 'phone', from }) : beat('title', { say: say[k], words: 'Fresh beans' }));
  return {
    beats: [
      beat('open', { words: 'Great coffee', dur: 2, music: 'alone' }),
      told(0, 0),
      beat('shot', { say: say[1], dur: 4, shot: 'coffee beans' }),
      told(2, 8),
      beat('montage', { dur: 2, music: 'rise' }),
      beat('endcard', { words: 'Try Snipora today', music: 'drop' }),
    ],
    mood: 'chill',
  };
}

export function modelAnswer(system, user, state = {}) {
  if (system.startsWith('You are the motion designer')) return state.graphics ? graphics(user, state.graphics) : {};
  if (system.startsWith('You draw ONE ANIMATED MOMENT')) return drawing(user, state.drawing);
  if (system.startsWith('You plan short promos')) return promoPlan(user);
  if (system.startsWith("You are a video editor's assistant watching raw footage")) return watch(user, state.interest ?? (() => 0.5));
  if (system.startsWith('You are the hands of a video editing app.')) return chatEdit(user);
  // the final review shares the director's opening words; it answers that the edit is good
  if (system.includes('doing the last check of an edit')) {
    state.reviews = (state.reviews ?? 0) + 1;
    return { ops: [{ op: 'say', clip: -1, to: -1, at: 0, dur: 0, text: 'The edit already works.', value: 0 }] };
  }
  if (system.startsWith('You are a senior short-form video editor')) return direct(user, state.kind);
  if (system.includes('decide what survives the edit')) return takeChoice(user);
  if (system.includes('lines that were left in twice')) return { pairs: [] };
  if (system.startsWith('You are editing a talking-head YouTube video')) return scriptKeep(user);
  if (system.includes('final clean-up pass')) return { edits: [] };
  if (system.startsWith('You are a senior video editor')) return decide(user);
  if (system.startsWith('You proofread captions')) return { fixes: [], unclear: [] };
  return {};
}

// ---- the server

// The text of a user message and its pictures (base64 JPEG), in either service's form.
function userOf(content) {
  if (!Array.isArray(content)) return { user: String(content ?? ''), images: [] };
  const user = content.filter((c) => c.type === 'text').map((c) => c.text).join('\n');
  const images = content.map((c) => (c.type === 'image_url' ? c.image_url.url.split(',')[1] : c.type === 'image' ? c.source.data : null)).filter(Boolean);
  return { user, images };
}

// The longer side of a JPEG, from its start-of-frame segment; 0 when it is not one.
function jpegSide(b64) {
  const b = Buffer.from(b64, 'base64');
  if (b[0] !== 0xff || b[1] !== 0xd8) return 0;
  for (let i = 2; i + 9 < b.length; ) {
    if (b[i] !== 0xff) return 0;
    const marker = b[i + 1];
    if (marker >= 0xc0 && marker <= 0xc3) return Math.max(b.readUInt16BE(i + 5), b.readUInt16BE(i + 7));
    i += 2 + b.readUInt16BE(i + 2);
  }
  return 0;
}

export async function startFakes() {
  // `keys`: the Authorization header of every model and speech request, as sent.
  // `pictures`: the long sides of the JPEGs of every picture request; `interest`(t): the
  // watcher's interest in the picture at t; `kind`: the kind of video the director answers;
  // `files`: stock files served by path; `fetched`: the paths asked for; `graphics`: the model
  // plans a graphic (else none; "draw": a drawn animation); `drawing`: "broken" makes the
  // animation writer's model answer programs that do not run.
  const state = { recordings: new Map(), asked: [], uploads: 0, stock: 0, keys: [], pictures: [], interest: null, kind: 'educational', files: new Map(), fetched: [], graphics: false, drawing: 'fine' };
  let base = '';
  const server = createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const body = Buffer.concat(chunks);
      const path = req.url.split('?')[0];
      const send = (value, status = 200) => {
        res.writeHead(status, { 'Content-Type': 'application/json' });
        res.end(JSON.stringify(value));
      };
      try {
        if (path.startsWith('/v1/')) state.keys.push(req.headers.authorization ?? '');
        if (path === '/v1/audio/transcriptions') {
          state.uploads++;
          const file = multipartFile(body, req.headers['content-type']);
          const samples = file ? wavSamples(file) : new Int16Array(0);
          const piece = envelope(samples, 16000);
          // The recording whose sound holds the piece best; the fixtures are few.
          let answer = { text: '', words: [] };
          for (const rec of state.recordings.values()) {
            if (!rec.lines.length) continue;
            const t0 = placePiece(rec.env, piece);
            answer = heard(rec.lines, t0, samples.length / 16000);
            if (answer.words.length) break;
          }
          return send(answer);
        }
        if (path === '/v1/responses' || path === '/v1/chat/completions' || path === '/v1/messages') {
          const j = JSON.parse(body.toString());
          const msgs = j.input ?? j.messages ?? [];
          const anthropic = path === '/v1/messages';
          const system = String(anthropic ? j.system : (msgs[0]?.content ?? ''));
          const { user, images } = userOf(anthropic ? msgs[0]?.content : msgs[1]?.content);
          if (images.length) state.pictures.push(images.map(jpegSide));
          state.asked.push({ path, system: system.slice(0, 60), user });
          const text = JSON.stringify(modelAnswer(system, user, state));
          if (anthropic) return send({ content: [{ type: 'text', text }], stop_reason: 'end_turn' });
          if (path === '/v1/responses') return send({ output: [{ type: 'message', role: 'assistant', content: [{ type: 'output_text', text }] }] });
          return send({ choices: [{ index: 0, message: { role: 'assistant', content: text }, finish_reason: 'stop' }] });
        }
        if (path === '/videos/search') {
          state.stock++;
          return send({
            videos: [
              {
                url: 'https://www.pexels.com/video/1/',
                image: `${base}/preview/1.jpg`,
                duration: 8,
                user: { name: 'Ana' },
                video_files: [{ file_type: 'video/mp4', width: 1280, height: 720, link: `${base}/files/1.mp4` }],
              },
            ],
          });
        }
        // The stock site's own file hosts: the clip and its preview, when a test gave them.
        const file = state.files.get(path);
        if (file) {
          state.fetched.push(path);
          res.writeHead(200, { 'Content-Type': file.type, 'Content-Length': file.bytes.length });
          return res.end(file.bytes);
        }
        send({ error: { message: 'no fake for ' + path } }, 404);
      } catch (e) {
        send({ error: { message: String(e) } }, 500);
      }
    });
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  base = `http://127.0.0.1:${server.address().port}`;
  return {
    base,
    state,
    // The core's settings that point every outside service, and the stock file hosts, here.
    env: {
      SNIPORA_OPENAI_BASE: base,
      SNIPORA_PEXELS_BASE: base,
      SNIPORA_ANTHROPIC_BASE: base,
      SNIPORA_API_BASE: base,
      SNIPORA_STOCK_FILE_PREFIXES: `${base}/files/`,
      SNIPORA_STOCK_PICTURE_PREFIXES: `${base}/preview/`,
    },
    // The stock site's one clip, made in `dir`: 10 s of one flat colour (STOCK_RGB) with its
    // preview picture, so a frame of a saved video shows whether the clip is in it.
    serveStock(dir) {
      const clip = join(dir, 'stock-clip.mp4');
      const preview = join(dir, 'stock-preview.jpg');
      const colour = 'color=c=0x' + STOCK_RGB.map((v) => v.toString(16).padStart(2, '0')).join('') + ':s=1280x720:r=25:d=10';
      if (!existsSync(clip)) ffmpeg(['-f', 'lavfi', '-i', colour, '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', clip]);
      if (!existsSync(preview)) ffmpeg(['-f', 'lavfi', '-i', colour, '-frames:v', '1', '-s', '320x180', preview]);
      state.files.set('/files/1.mp4', { bytes: readFileSync(clip), type: 'video/mp4' });
      state.files.set('/preview/1.jpg', { bytes: readFileSync(preview), type: 'image/jpeg' });
    },
    // lines: [{text, start, end}] in seconds of the recording; samples: its 48 kHz sound.
    addRecording(name, samples, lines) {
      state.recordings.set(name, { env: envelope(samples, 48000), lines });
    },
    close: () => new Promise((ok) => server.close(ok)),
  };
}
