// Building the export page, reading a saved MP4 with ffprobe, and the main road's fixtures and checks.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { STOCK_RGB } from '../browser-make/fakes.mjs';
import { buildTestPage, frontend, PAGE_TIMEOUT, until } from '../support/core.mjs';
import { LINES, spokenSound, writeWav } from '../support/spoken.mjs';

const here = dirname(fileURLToPath(import.meta.url));

export function buildExportPage(outDir) {
  buildTestPage(join(here, 'vite.config.ts'), 'EXPORT_PAGE_OUT', outDir, 'the export page did not build');
}

export function probe(path) {
  const r = spawnSync('ffprobe', ['-v', 'error', '-count_frames', '-show_streams', '-show_format', '-of', 'json', path], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`ffprobe failed on ${path}: ${r.stderr}`);
  const info = JSON.parse(r.stdout);
  const video = info.streams.find((s) => s.codec_type === 'video');
  const audio = info.streams.find((s) => s.codec_type === 'audio');
  if (video) video.nb_frames = video.nb_read_frames ?? video.nb_frames;
  return { video, audio, duration: Number(info.format.duration) };
}

// A page in a given browser context, so that a reopened page keeps the local storage.
export async function openInContext(context, url) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') console.error('page:', m.text());
  });
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 120_000 });
  return page;
}

// A talking video made with espeak-ng and sox: an opening line, a long pause, a take said twice,
// an "um", another long pause and a closing line. Answers the file, the heard words (spread
// evenly over each spoken line) and the keeps a cut would answer: the second take, no "um",
// no long pauses.
export function makeTalk(dir, existsSync, ffmpeg) {
  const out = join(dir, 'talking.mp4');
  const lines = [
    { text: 'Welcome to the show.', pause: 2.2, keep: true },
    { text: 'Today we talk about three rules.', pause: 0.7, keep: false },
    { text: 'Today we talk about three rules.', pause: 0.3, keep: true },
    { text: 'um', pause: 2.5, keep: false },
    { text: 'That is all for now.', pause: 0.6, keep: true },
  ];
  const parts = [];
  let at = 0.3;
  const words = [];
  const keeps = [];
  lines.forEach((l, i) => {
    const wav = join(dir, `line-${i}.wav`);
    run('espeak-ng', ['-v', 'en', '-s', '150', '-w', join(dir, `raw-${i}.wav`), l.text]);
    // Leading and trailing silence trimmed so the line's sound is its words.
    run('sox', [join(dir, `raw-${i}.wav`), '-r', '48000', '-c', '1', wav, 'silence', '1', '0.02', '0.5%', 'reverse', 'silence', '1', '0.02', '0.5%', 'reverse']);
    const len = Number(run('soxi', ['-D', wav]).trim());
    const ws = l.text.split(' ');
    ws.forEach((w, k) => words.push({ w, s: +(at + (k * len) / ws.length).toFixed(3), e: +(at + ((k + 1) * len) / ws.length - 0.02).toFixed(3) }));
    if (l.keep) keeps.push({ start: +(at - 0.1).toFixed(3), end: +(at + len + 0.15).toFixed(3) });
    parts.push(wav);
    parts.push(silence(dir, i, l.pause));
    at += len + l.pause;
  });
  const lead = silence(dir, 'lead', 0.3);
  const voice = join(dir, 'voice.wav');
  run('sox', [lead, ...parts, voice]);
  const total = Number(run('soxi', ['-D', voice]).trim());
  ffmpeg(out, ['-f', 'lavfi', '-i', `testsrc2=s=1280x720:d=${total}:r=30`, '-i', voice, '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-ac', '2', '-shortest']);
  return { path: out, words, keeps, total };
}

function silence(dir, name, secs) {
  const p = join(dir, `quiet-${name}.wav`);
  run('sox', ['-n', '-r', '48000', '-c', '1', p, 'trim', '0', String(secs)]);
  return p;
}

function run(cmd, args) {
  const r = spawnSync(cmd, args, { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${cmd} failed: ${r.stderr}`);
  return r.stdout;
}

// Longest stretch of silence (below -40 dB) in a file's sound, in seconds.
export function longestSilence(path) {
  const r = spawnSync('ffmpeg', ['-v', 'info', '-i', path, '-af', 'silencedetect=noise=-40dB:d=0.3', '-f', 'null', '-'], { encoding: 'utf8' });
  let longest = 0;
  for (const m of r.stderr.matchAll(/silence_duration: ([\d.]+)/g)) longest = Math.max(longest, Number(m[1]));
  return longest;
}

// `channels` 2 writes the sound as stereo.
// `hevc` makes it a 10-bit HEVC QuickTime file, as a phone records it (Chromium cannot decode it).
export function spokenVideo(dir, channels = 1, { hevc = false } = {}) {
  const { samples, lines, seconds } = spokenSound(dir);
  const wav = join(dir, 'talk.wav');
  writeWav(wav, samples);
  const path = join(dir, hevc ? 'talk-hevc10.mov' : channels === 2 ? 'talk-stereo.mp4' : 'talk.mp4');
  const picture = hevc ? ['-c:v', 'libx265', '-preset', 'ultrafast', '-x265-params', 'log-level=error', '-pix_fmt', 'yuv420p10le', '-tag:v', 'hvc1'] : ['-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p'];
  run('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=1280x720:r=25', '-i', wav, '-t', seconds.toFixed(3), ...picture, '-c:a', 'aac', '-b:a', '96k', '-ac', String(channels), path]);
  return { path, samples, lines, seconds };
}

// ---- the main road: what the user pastes and what the fake speech service hears

// The speech service misspells the roaster's name; the pasted script has it right.
export const ROAD_SCRIPT = [...new Set(LINES.map((l) => l.text.replace('Then um ', 'Then ')))].join('\n').replace('a good roaster', 'a good Roastar');
export const heardLines = (lines) => lines.map((l) => ({ ...l, text: l.text.replace('roaster', 'Rostar') }));
export const ROAD_SETTINGS = { keys: { openai: 'sk-test' }, stockKeys: { pexels: 'px-test' }, language: 'en' };

// The mean colour of the middle band of the frame at `t` seconds.
export function frameColour(path, t) {
  const r = spawnSync('ffmpeg', ['-v', 'error', '-ss', t.toFixed(3), '-i', path, '-frames:v', '1', '-vf', 'scale=64:36', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'], { maxBuffer: 1 << 20 });
  if (r.status !== 0 || r.stdout.length !== 64 * 36 * 3) throw new Error(`no frame at ${t} s of ${path}`);
  const sum = [0, 0, 0];
  let n = 0;
  for (let y = 6; y < 16; y++)
    for (let x = 16; x < 48; x++) {
      for (let c = 0; c < 3; c++) sum[c] += r.stdout[(y * 64 + x) * 3 + c];
      n++;
    }
  return sum.map((v) => Math.round(v / n));
}

// Writes the interchange files of a stored project with the front end's own writers.
export function projectFolder(doc, dir) {
  mkdirSync(dir, { recursive: true });
  const file = join(dir, 'project.json');
  writeFileSync(file, JSON.stringify(doc));
  const out = join(dir, 'files');
  rmSync(out, { recursive: true, force: true });
  const r = spawnSync(join(frontend, 'node_modules/.bin/vite-node'), [join(here, 'project-files.ts'), file, out], { cwd: frontend, stdio: ['ignore', 'ignore', 'inherit'] });
  if (r.status !== 0) throw new Error('the project files were not written');
  return out;
}

// What both main roads (serve mode and the desktop window) must have given: the make followed
// the script and placed the stock clip, and the saved MP4 shows it and credits it.
export function checkRoad({ project, path, lines, dir }) {
  const failures = [];
  const need = (ok, what) => ok || failures.push(what);
  const words = project.transcript?.words ?? [];
  const [, take1, , um, last] = lines;
  const main = project.tl.tracks[0].clips.filter((c) => !c.teaser);
  const covered = (t) => main.some((c) => t >= (c.in ?? 0) && t <= (c.in ?? 0) + c.dur);
  for (const w of words.filter((w) => (w.s + w.e) / 2 > take1.start && (w.s + w.e) / 2 < take1.end)) need(!covered((w.s + w.e) / 2), `first take "${w.w}" kept`);
  const filler = words.find((w) => w.w.toLowerCase().replace(/[^a-z]/g, '') === 'um');
  need(filler && !covered((filler.s + filler.e) / 2), 'the "um" is cut');
  need(!covered((um.end + last.start) / 2), 'the long pause is cut');

  // The script's spelling, in the words the captions and the SRT are made of.
  need(project.notes.includes('Your script was matched: 1 spelling taken from it.'), `script note: ${project.notes.join(' / ')}`);
  const kept = words.filter((w) => covered((w.s + w.e) / 2)).map((w) => w.w);
  need(kept.includes('Roastar.') && !kept.some((w) => /rostar/i.test(w)), `the script spelling in the kept words: ${kept.join(' ')}`);

  const broll = project.tl.tracks.find((t) => t.id === 'broll')?.clips ?? [];
  const stock = broll.find((c) => c.src?.startsWith('stock:'));
  need(stock, 'a stock clip on the B-roll track');
  const item = project.media.find((m) => m.key === stock?.src);
  need(item?.path && existsSync(item.path), `the stock clip has a local copy: ${item?.path}`);

  const p = probe(path);
  need(p.video.codec_name === 'h264' && p.audio?.codec_name === 'aac', `codecs ${p.video.codec_name}/${p.audio?.codec_name}`);
  need(`${p.video.width}x${p.video.height}` === '1920x1080', `size ${p.video.width}x${p.video.height}`);
  need(Math.abs(p.duration - project.tl.duration) < 0.1, `mp4 ${p.duration}, cut ${project.tl.duration}`);
  need(longestSilence(path) < 1.2, `a pause of ${longestSilence(path)} s is left`);
  if (stock) {
    const near = (c, want) => c.every((v, i) => Math.abs(v - want[i]) < 40);
    const inside = frameColour(path, stock.at + stock.dur / 2);
    need(near(inside, STOCK_RGB), `the frame in the B-roll is ${inside}, not the stock clip's ${STOCK_RGB}`);
    const before = frameColour(path, Math.max(0.2, stock.at - 1));
    need(!near(before, STOCK_RGB), `the frame before the B-roll is the stock clip's colour too (${before})`);
  }

  const note = path.replace(/\.mp4$/, ' - licences.txt');
  const text = existsSync(note) ? readFileSync(note, 'utf8') : '';
  need(/Source: library/.test(text), 'the music in the licence note');
  need(/Source: pexels, by Ana - https:\/\/www\.pexels\.com\/video\/1\//.test(text), `the stock credit in the licence note:\n${text}`);

  const folder = projectFolder(project, dir);
  const names = readdirSync(folder);
  const fcp = names.find((n) => n.endsWith('.fcpxml'));
  need(fcp && spawnSync('xmllint', ['--noout', join(folder, fcp)]).status === 0, 'the fcpxml is well formed');
  const srt = names.find((n) => n.endsWith('.srt'));
  const captions = srt ? readFileSync(join(folder, srt), 'utf8') : '';
  need(/Roastar/.test(captions) && !/Rostar/i.test(captions), `the SRT has the script's spelling:\n${captions}`);
  need(srt && spawnSync('ffmpeg', ['-v', 'error', '-y', '-i', join(folder, srt), '-f', 'srt', join(dir, 'again.srt')]).status === 0, 'the SRT reads back');
  return failures;
}

// How alike the saved video's picture at `at` is to the recording's at `srcAt` (scaled to the
// saved size): PSNR in dB over the three colours. A frame of garbled or missing pixels scores
// under 10; a faithful re-encode well over 20.
export function framePsnr(saved, at, recording, srcAt) {
  const dir = mkdtempSync(join(tmpdir(), 'snipora-psnr-'));
  try {
    const grab = (file, t, png) => run('ffmpeg', ['-v', 'error', '-ss', String(t), '-i', file, '-frames:v', '1', '-y', join(dir, png)]);
    grab(saved, at, 'saved.png');
    grab(recording, srcAt, 'recording.png');
    const { width, height } = probe(saved).video;
    const r = spawnSync('ffmpeg', ['-i', join(dir, 'saved.png'), '-i', join(dir, 'recording.png'), '-lavfi', `[1:v]scale=${width}:${height}[r];[0:v][r]psnr`, '-f', 'null', '-'], { encoding: 'utf8' });
    const m = /average:([\d.]+|inf)/.exec(r.stderr);
    if (!m) throw new Error(`no PSNR for ${saved}: ${r.stderr.slice(-500)}`);
    return m[1] === 'inf' ? Infinity : Number(m[1]);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// ---- the app in serve mode, as the roads drive it

// A command of the core with the page's own token.
export const command = (page, name, args) =>
  page.evaluate(
    async ([name, args]) => {
      const res = await fetch('/ipc/' + name, { method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Snipora-Token': sessionStorage.getItem('zq.serveToken') }, body: JSON.stringify(args) });
      if (!res.ok) throw new Error(await res.text());
      return res.json();
    },
    [name, args],
  );

// The app at `url` with these settings in a new context of `browser`; the native file dialog
// answers what `pick`(kind, multiple) gives, and "Show file" is noted in `revealed` rather than
// opened. `problems` collects page errors and refusals of the page's policy.
export async function openServed(browser, url, settings, pick) {
  const context = await browser.newContext({ viewport: { width: 1180, height: 820 } });
  await context.addInitScript((settings) => {
    if (sessionStorage.getItem('road.set')) return;
    localStorage.setItem('zq.settings.v2', JSON.stringify(settings));
    localStorage.setItem('zq.consent', 'no');
    sessionStorage.setItem('road.set', '1');
  }, settings);
  await context.route('**/ipc/plugin/dialog/open', (route) => {
    const { multiple, filters } = JSON.parse(route.request().postData());
    return route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(pick(filters?.[0]?.name, multiple) ?? null) });
  });
  const revealed = [];
  await context.route('**/ipc/reveal', (route) => {
    revealed.push(JSON.parse(route.request().postData()).path);
    return route.fulfill({ status: 200, contentType: 'application/json', body: 'null' });
  });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => m.type() === 'error' && /Content Security Policy|Refused/.test(m.text()) && problems.push(m.text()));
  await page.goto(url);
  await page.waitForSelector('[data-screen="tabs"]');
  return { context, page, revealed, problems };
}

// From now on every new text of `selector` is kept in the page's window[name].
export const watchText = (page, selector, name) =>
  page.evaluate(
    ([selector, name]) => {
      window[name] = [];
      new MutationObserver(() => {
        const t = document.querySelector(selector)?.textContent;
        if (t && window[name].at(-1) !== t) window[name].push(t);
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    },
    [selector, name],
  );

// Saved from the projects list in `quality` (a button's label); answers the banner's lines, the
// exports panel's lines and the saved file's path (`revealed` collects the paths "Show file" shows).
export async function saveFromProjects(page, revealed, id, quality = '1080p') {
  await page.click('.section-head >> text=Select');
  await page.click(`[data-project="${id}"] .card-open`);
  await page.click(`.batchbar >> text=${quality}`);
  await watchText(page, '.sjtext', '__lines');
  await page.click('.batchbar >> text=Save video');
  await page.waitForSelector('.sjbar.ok, .sjbar.bad', { timeout: 5 * PAGE_TIMEOUT });
  const lines = await page.evaluate(() => window.__lines);
  await page.click('[aria-label="Show the exports"]');
  const jobLine = await page.textContent('.sheet.exports .job .jobline');
  const shown = revealed.length;
  await page.click('.sheet.exports >> text=Show file');
  await until(() => revealed.length > shown, 'the saved file shown');
  return { lines, jobLine, chip: await page.textContent('.section-head button.chip .long'), path: revealed.at(-1) };
}
