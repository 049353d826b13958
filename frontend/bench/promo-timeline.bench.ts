// Benchmark: building a 3-minute promo's timeline (60 beats, 450 voice words, a screen recording
// shared by the device beats, a 120-bpm grid) in Node; it runs on every beat-list edit, so the
// target is at most 30 ms.
//   npx vitest bench --run -c tests/promo/vitest.config.ts bench/promo-timeline.bench.ts
import { bench } from 'vitest';
import type { MediaItem } from '../src/make/rights';
import { beatGrid } from '../src/mix/tempo';
import { promoTimeline, readBeats } from '../src/promo';

const lines = ['Tap the plus button and choose a song.', 'Wait 30 seconds while the edit is made for you.', 'With photos, music and captions.', 'Is it good enough for your channel?', 'Then share it with all of your friends right away today.'];
const kinds = ['device', 'device', 'shot', 'title', 'device', 'quote'];
const raw = [];
let said: string[] = [];
for (let k = 0; k < 58; k++) {
  const line = lines[k % lines.length];
  said = said.concat(line.split(' '));
  const kind = kinds[k % kinds.length];
  raw.push({ kind, say: line, words: kind === 'quote' || kind === 'title' ? 'Big words' : '', media: kind === 'device' ? ['rec'] : [], from: k * 2.5, dur: 3 });
}
raw.unshift({ kind: 'open', dur: 2 });
raw.push({ kind: 'endcard', dur: 3 });
const beats = readBeats(raw);
const words = said.map((w, k) => ({ w, s: 0.3 + k * 0.38, e: 0.3 + k * 0.38 + 0.32 }));
const media: Record<string, MediaItem> = { rec: { key: 'rec', name: 'screen.mov', type: 'video', dur: 200 } };
const grid = beatGrid(120, 220);

bench(`promoTimeline, ${beats.length} beats, ${words.length} words`, () => {
  promoTimeline(beats, { media, voice: { key: 'voice:v', words, dur: 180 }, music: { key: 'music:a' }, grid });
});
