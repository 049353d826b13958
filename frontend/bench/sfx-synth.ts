// Time to synthesise the nine sound effects (the page does it once at load).
//   npx vite-node bench/sfx-synth.ts
import { SOUND_EFFECTS, soundEffectSamples } from '../src/gfx/sfxsynth';

const runs = 20;
for (let i = 0; i < 3; i++) for (const fx of SOUND_EFFECTS) soundEffectSamples(fx.name);
const times: number[] = [];
for (let r = 0; r < runs; r++) {
  const t0 = performance.now();
  for (const fx of SOUND_EFFECTS) soundEffectSamples(fx.name);
  times.push(performance.now() - t0);
}
times.sort((a, b) => a - b);
console.log(`nine sounds: median ${times[runs >> 1].toFixed(1)} ms, worst ${times[runs - 1].toFixed(1)} ms over ${runs} runs (node ${process.version})`);
