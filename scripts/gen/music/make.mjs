// Makes the built-in music library into a folder (frontend/public/music by default): every
// track composed, rendered with FluidSynth and the General MIDI SoundFont, loudness-matched
// and encoded to MP3 by ffmpeg, several at once; then the catalogue and the licence page.
// A track whose file already carries the fingerprint of its composition and of this
// render chain is kept, so a second run only checks. `node make.mjs [folder]`
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, openSync, readSync, closeSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { compose } from './compose.mjs';
import { TRACKS, catalogJson, licencesMd } from './catalog.mjs';
import { checkLibrary } from './check.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../../..');
export const SOUNDFONT = process.env.SNIPORA_SOUNDFONT ?? '/usr/share/sounds/sf2/FluidR3_GM.sf2';
export const LUFS = -16; // integrated loudness of every track
export const PEAK = -1; // highest true peak, dBTP
const RATE = 48000; // the mixer's own rate: no resampling on load
const BITRATE = '96k';
const SYNTH_GAIN = 0.4;
// Everything that shapes a track's sound besides its MIDI: a change here remakes every track.
const CHAIN = `fluidsynth -r ${RATE} -g ${SYNTH_GAIN} float per part | parts at their levels | trim, fades, gain, 4x true-peak limiter at ${PEAK - 1} dBFS | mp3 ${BITRATE} | ${LUFS} LUFS`;
const MARK = 'snipora-music:';

function run(cmd, args) {
  return new Promise((ok, bad) => {
    const child = spawn(cmd, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let err = '';
    child.stderr.on('data', (d) => (err += d));
    child.on('error', (e) => bad(new Error(`${cmd} could not start (${e.message}): run scripts/setup`)));
    child.on('close', (code) => (code === 0 ? ok(err) : bad(new Error(`${cmd} failed (${code}): ${err.slice(-600)}`))));
  });
}

// Integrated loudness and true peak with ffmpeg's EBU R128 meter.
export async function measure(path, filters = '', truePeak = true) {
  const meter = `ebur128=framelog=verbose${truePeak ? ':peak=true' : ''}`;
  const text = await run('ffmpeg', ['-hide_banner', '-nostats', '-i', path, '-af', `${filters}${filters ? ',' : ''}${meter}`, '-f', 'null', '-']);
  const summary = text.slice(text.lastIndexOf('Summary:'));
  const i = /I:\s+(-?[\d.]+|-inf) LUFS/.exec(summary);
  const p = /Peak:\s+(-?[\d.]+|-inf) dBFS/.exec(summary);
  if (!i || (truePeak && !p)) throw new Error(`no loudness reading for ${path}`);
  const num = (x) => (x === '-inf' ? -Infinity : Number(x));
  return { lufs: num(i[1]), peak: p ? num(p[1]) : null };
}

// The fingerprint carried in a made file's tags.
function fingerprint(piece) {
  const h = createHash('sha256').update(CHAIN).update(String(statSync(SOUNDFONT).size));
  for (const s of piece.stems) h.update(`${s.role} ${s.level}`).update(s.midi);
  return h.digest('hex').slice(0, 32);
}

function carriedMark(path) {
  if (!existsSync(path)) return null;
  const fd = openSync(path, 'r');
  try {
    const head = Buffer.alloc(4096);
    const n = readSync(fd, head, 0, head.length, 0);
    const text = head.subarray(0, n).toString('latin1');
    const at = text.indexOf(MARK);
    return at < 0 ? null : text.slice(at + MARK.length, at + MARK.length + 32);
  } finally {
    closeSync(fd);
  }
}

async function makeTrack(track, piece, work, out) {
  const stem = join(work, track.file.replace(/\.mp3$/, ''));
  const mix = `${stem}.mix.wav`;
  const mp3 = join(work, track.file);
  // Every part rendered alone and measured, then mixed at its own level.
  const parts = [];
  for (const [i, s] of piece.stems.entries()) {
    const mid = `${stem}.${i}.mid`;
    const wav = `${stem}.${i}.wav`;
    writeFileSync(mid, s.midi);
    await run('fluidsynth', ['-ni', '-q', '-F', wav, '-r', String(RATE), '-O', 'float', '-g', String(SYNTH_GAIN), '-o', 'synth.polyphony=512', SOUNDFONT, mid]);
    const { lufs } = await measure(wav, '', false);
    if (Number.isFinite(lufs)) parts.push({ wav, gain: s.level - lufs });
  }
  const len = piece.seconds.toFixed(3);
  const inputs = parts.flatMap((p) => ['-i', p.wav]);
  const levels = parts.map((p, i) => `[${i}:a]volume=${p.gain.toFixed(3)}dB[p${i}]`).join(';');
  const sum = `${parts.map((_, i) => `[p${i}]`).join('')}amix=inputs=${parts.length}:normalize=0:duration=longest`;
  const shape = `atrim=0:${len},afade=t=in:d=0.01,afade=t=out:st=${(piece.seconds - 2.5).toFixed(3)}:d=2.5`;
  await run('ffmpeg', ['-hide_banner', '-nostats', '-y', ...inputs, '-filter_complex', `${levels};${sum},${shape}`, '-c:a', 'pcm_f32le', mix]);
  for (const p of parts) rmSync(p.wav, { force: true });
  const raw = await measure(mix, '', false);
  let gain = LUFS - raw.lufs;
  let ceiling = PEAK - 1;
  try {
    for (let attempt = 0; attempt < 5; attempt++) {
      const limit = Math.pow(10, ceiling / 20).toFixed(5);
      await run('ffmpeg', [
        '-hide_banner', '-nostats', '-y', '-i', mix,
        '-af', `volume=${gain.toFixed(3)}dB,aresample=${RATE * 4},alimiter=limit=${limit}:attack=1:release=80:level=false:latency=true,aresample=${RATE}`,
        '-ar', String(RATE), '-ac', '2', '-c:a', 'libmp3lame', '-b:a', BITRATE,
        '-metadata', `title=${track.title}`, '-metadata', 'artist=Snipora', '-metadata', `genre=${track.genre}`,
        '-metadata', 'copyright=CC0 1.0 (public domain), the Snipora project', '-metadata', `comment=${MARK}${piece.mark}`,
        mp3,
      ]);
      const got = await measure(mp3);
      if (Math.abs(got.lufs - LUFS) <= 0.3 && got.peak <= PEAK) {
        renameSync(mp3, join(out, track.file));
        return got;
      }
      gain += LUFS - got.lufs;
      if (got.peak > PEAK) ceiling -= got.peak - PEAK + 0.2;
    }
  } finally {
    rmSync(mix, { force: true });
  }
  throw new Error(`${track.file}: could not reach ${LUFS} LUFS under ${PEAK} dBTP`);
}

// Runs `work` on the items, `limit` at a time; after a failure no new item is started.
async function pool(items, limit, work) {
  let next = 0;
  let failed = false;
  const runner = async () => {
    while (!failed && next < items.length) {
      try {
        await work(items[next++]);
      } catch (e) {
        failed = true;
        throw e;
      }
    }
  };
  const runs = Array.from({ length: Math.min(limit, items.length) }, runner);
  const ended = await Promise.allSettled(runs);
  const bad = ended.find((r) => r.status === 'rejected');
  if (bad) throw bad.reason;
}

export function composeAll() {
  const pieces = new Map(TRACKS.map((t) => [t.file, compose(t)]));
  for (const t of TRACKS) pieces.get(t.file).mark = fingerprint(pieces.get(t.file));
  return pieces;
}

async function main() {
  const out = resolve(process.argv[2] ?? join(root, 'frontend/public/music'));
  if (!existsSync(SOUNDFONT)) throw new Error(`no SoundFont at ${SOUNDFONT}: run scripts/setup (it installs fluid-soundfont-gm)`);
  mkdirSync(out, { recursive: true });
  const pieces = composeAll();
  const problems = checkLibrary(TRACKS, pieces);
  if (problems.length) throw new Error(`the library's plan is not right:\n${problems.join('\n')}`);

  const catalog = catalogJson(TRACKS, Object.fromEntries(pieces));
  const licences = licencesMd(TRACKS, { lufs: LUFS, peak: PEAK });
  const todo = TRACKS.filter((t) => carriedMark(join(out, t.file)) !== pieces.get(t.file).mark);
  const wanted = new Set(TRACKS.map((t) => t.file));
  const stale = readdirSync(out).filter((f) => f.endsWith('.mp3') && !wanted.has(f));
  const sameText = (name, text) => existsSync(join(out, name)) && readFileSync(join(out, name), 'utf8') === text;
  if (!todo.length && !stale.length && sameText('catalog.json', catalog) && sameText('LICENCES.md', licences)) return;

  const began = Date.now();
  const work = mkdtempSync(join(tmpdir(), 'snipora-music-'));
  try {
    // The catalogue goes first, so an interrupted run is seen as incomplete next time.
    rmSync(join(out, 'catalog.json'), { force: true });
    for (const f of stale) rmSync(join(out, f), { force: true });
    const cores = Math.max(1, Math.min(16, Number(process.env.SNIPORA_MUSIC_JOBS) || availableParallelism()));
    if (todo.length) console.log(`music: making ${todo.length} of ${TRACKS.length} tracks, ${cores} at a time`);
    let done = 0;
    await pool(todo, cores, async (t) => {
      const got = await makeTrack(t, pieces.get(t.file), work, out);
      done++;
      console.log(`music: ${done}/${todo.length} ${t.file} (${t.genre}, ${t.mood}, ${pieces.get(t.file).seconds.toFixed(1)} s, ${got.lufs} LUFS, ${got.peak} dBTP)`);
    });
    writeFileSync(join(work, 'LICENCES.md'), licences);
    renameSync(join(work, 'LICENCES.md'), join(out, 'LICENCES.md'));
    writeFileSync(join(work, 'catalog.json'), catalog);
    renameSync(join(work, 'catalog.json'), join(out, 'catalog.json'));
    console.log(`music: the library is ready in ${((Date.now() - began) / 1000).toFixed(0)} s`);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((e) => {
    console.error(`music: ${e.message}`);
    process.exit(1);
  });
}
