// Renders the nine synthesised sound effects to 16-bit stereo WAV files for listening:
//   npx vite-node scripts/sfx-wav.ts [folder]   (default: sfx-wav/ under the current folder)
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { SFX_RATE, SOUND_EFFECTS, soundEffectSamples } from '../src/gfx/sfxsynth';

function wav(samples: Float32Array): Buffer {
  const data = samples.length * 2;
  const b = Buffer.alloc(44 + data);
  b.write('RIFF', 0);
  b.writeUInt32LE(36 + data, 4);
  b.write('WAVEfmt ', 8);
  b.writeUInt32LE(16, 16);
  b.writeUInt16LE(1, 20);
  b.writeUInt16LE(2, 22);
  b.writeUInt32LE(SFX_RATE, 24);
  b.writeUInt32LE(SFX_RATE * 4, 28);
  b.writeUInt16LE(4, 32);
  b.writeUInt16LE(16, 34);
  b.write('data', 36);
  b.writeUInt32LE(data, 40);
  for (let i = 0; i < samples.length; i++) b.writeInt16LE(Math.round(Math.max(-1, Math.min(1, samples[i])) * 32767), 44 + 2 * i);
  return b;
}

const folder = process.argv[2] ?? 'sfx-wav';
mkdirSync(folder, { recursive: true });
for (const fx of SOUND_EFFECTS) {
  const path = join(folder, `${fx.name}.wav`);
  writeFileSync(path, wav(soundEffectSamples(fx.name)));
  console.log(path);
}
