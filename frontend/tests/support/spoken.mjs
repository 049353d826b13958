// The make's spoken fixture, shared by the make and export checks: lines said by espeak-ng,
// trimmed with sox, with known places.
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

function run(cmd, args) {
  const r = spawnSync(cmd, args, { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${cmd} failed: ${r.stderr}`);
  return r.stdout;
}

// The second line is said twice, the fourth has an "um" and a long pause after it.
export const LINES = [
  { text: 'Today I will show you how to make great coffee at home.', pause: 1.0 },
  { text: 'First you need fresh beans from a good roaster.', pause: 0.9 },
  { text: 'First you need fresh beans from a good roaster.', pause: 1.0 },
  { text: 'Then um grind them just before you brew.', pause: 3.0 },
  { text: 'That is the whole secret.', pause: 1.2 },
];

// The spoken lines as one 48 kHz mono recording, with where each line is said.
export function spokenSound(dir) {
  const parts = [];
  const lines = [];
  let at = 0;
  LINES.forEach((l, i) => {
    const wav = join(dir, `said${i}.wav`);
    const raw = join(dir, `said${i}.raw`);
    run('espeak-ng', ['-s', '160', '-w', wav, l.text]);
    run('sox', [wav, '-r', '48000', '-c', '1', '-b', '16', '-e', 'signed-integer', '-t', 'raw', raw, 'silence', '1', '0.01', '1%', 'reverse', 'silence', '1', '0.01', '1%', 'reverse']);
    const b = readFileSync(raw);
    const said = new Int16Array(b.buffer, b.byteOffset, Math.floor(b.length / 2));
    const pause = Math.round(l.pause * 48000);
    parts.push(new Int16Array(pause), said);
    lines.push({ text: l.text, start: (at + pause) / 48000, end: (at + pause + said.length) / 48000 });
    at += pause + said.length;
  });
  parts.push(new Int16Array(48000));
  const samples = new Int16Array(at + 48000);
  let o = 0;
  for (const p of parts) {
    samples.set(p, o);
    o += p.length;
  }
  return { samples, lines, seconds: samples.length / 48000 };
}

// 16-bit 48 kHz mono samples as a WAV file.
export function writeWav(path, samples) {
  const head = Buffer.alloc(44);
  head.write('RIFF', 0);
  head.writeUInt32LE(36 + samples.length * 2, 4);
  head.write('WAVEfmt ', 8);
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(1, 20);
  head.writeUInt16LE(1, 22);
  head.writeUInt32LE(48000, 24);
  head.writeUInt32LE(96000, 28);
  head.writeUInt16LE(2, 32);
  head.writeUInt16LE(16, 34);
  head.write('data', 36);
  head.writeUInt32LE(samples.length * 2, 40);
  writeFileSync(path, Buffer.concat([head, Buffer.from(samples.buffer, samples.byteOffset, samples.byteLength)]));
}
