// What the player checks and the player benchmark share: the test page, the numbered
// recordings and reading what was shown against what the timeline asks for.
import { createServer } from 'node:http';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestPage } from '../support/core.mjs';
import { numberedVideo } from '../support/numbered.mjs';
import { spokenSound, writeWav } from '../support/spoken.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));

export function buildPlayerPage(outDir) {
  buildTestPage(join(here, 'vite.config.ts'), 'PLAYER_PAGE_OUT', outDir, 'the player page did not build');
}

// The make's spoken lines over a numbered picture (stereo sound: the desktop window decodes
// mono AAC poorly).
export function spokenNumbered(dir) {
  const spoken = spokenSound(dir);
  const wav = join(dir, 'spoken.wav');
  writeWav(wav, spoken.samples);
  const path = numberedVideo(join(dir, 'spoken-numbered.mp4'), { w: 1280, h: 720, fps: 30, seconds: spoken.seconds, audio: wav });
  return { ...spoken, path };
}

// How far the pictures drawn while playing were from the frames the timeline asks for, in
// frames: the median and 90th percentile of |shown - asked| over the frames whose number could
// be read, and the share that could be read.
export function inStep(samples) {
  const read = samples.filter((s) => s.code !== null && s.exp !== null && s.exp !== undefined);
  const off = read.map((s) => Math.abs(s.code - s.exp)).sort((a, b) => a - b);
  const q = (p) => (off.length ? off[Math.min(off.length - 1, Math.floor(p * off.length))] : Infinity);
  return { median: q(0.5), p90: q(0.9), readable: read.length / Math.max(1, samples.filter((s) => s.exp !== null).length), n: read.length };
}

// How far a check lets the picture trail: the benchmark holds the player to a frame; a check
// runs beside other work on a busy machine, where a software-drawn page trails by several
// frames, so it holds the picture to a third of a second and never lets it trail by a cut
// (each skips a second or more) or stick.
export const STEP = { median: 10, p90: 20 };
export const inStepOk = (s) => s.median <= STEP.median && s.p90 <= STEP.p90;

// A speech service that answers one text for every 16 kHz mono WAV it is sent.
export function fakeSpeech() {
  const state = { uploads: [] };
  const server = createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const body = Buffer.concat(chunks);
      const at = body.indexOf('RIFF');
      const wav = at >= 0 ? { rate: body.readUInt32LE(at + 24), channels: body.readUInt16LE(at + 22), bits: body.readUInt16LE(at + 34), bytes: body.readUInt32LE(at + 40) } : null;
      state.uploads.push({ path: req.url, wav });
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ text: '  turn the music down  ' }));
    });
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok({ base: `http://127.0.0.1:${server.address().port}`, state, close: () => new Promise((c) => server.close(c)) })));
}
