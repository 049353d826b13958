// The spelling panel on a long talk: a seeded transcript with the speech service's kind of
// errors, cut into a main clip a sentence, its script and a title every half minute. Used by
// bench/spelling.mjs.
import { emptyTimeline, type ProjectRecord } from '../../src/edit/model';
import { presetOptions } from '../../src/edit/options';
import { splitSentences } from '../../src/edit/transcript';
import { suggestionGroups } from '../../src/chat/spelling';

const WPM = 150;

function seeded(seed: number) {
  let s = seed >>> 0;
  return () => ((s = (Math.imul(s, 1103515245) + 12345) >>> 0) / 2 ** 32);
}

export function longTalk(minutes: number, seed = 7): ProjectRecord {
  const rand = seeded(seed);
  const syll = ['ka', 'ro', 'mi', 'te', 'sun', 'lo', 'bra', 'ne', 'qu', 'is', 'an', 'tor', 'el', 'vi', 'do', 'pe', 'sha'];
  const vocab = Array.from({ length: 3000 }, () => Array.from({ length: 1 + Math.floor(rand() * 3) }, () => syll[Math.floor(rand() * syll.length)]).join(''));
  const names = ['Jonathan', 'Snipora', 'Kowalski', 'Margherita', 'Ernakulam', 'Takahashi'];
  // common words often, rare ones now and then, a name every few sentences
  const word = () => (rand() < 0.02 ? names[Math.floor(rand() * names.length)] : vocab[Math.min(vocab.length - 1, Math.floor(Math.exp(rand() * Math.log(vocab.length))) - 1)]);
  const mutate = (w: string) => {
    const i = Math.floor(rand() * w.length);
    return w.slice(0, i) + 'xyzw'[Math.floor(rand() * 4)] + w.slice(i + 1);
  };
  const n = WPM * minutes;
  const script: string[] = [];
  const heard: { w: string; s: number; e: number }[] = [];
  let t = 0;
  for (let i = 0; i < n; i++) {
    const w = word();
    const end = i % 12 === 11 ? '.' : '';
    script.push(w + end);
    const r = rand();
    const at = t;
    t += 60 / WPM;
    if (r < 0.01) continue; // not heard
    if (r < 0.04) heard.push({ w: mutate(w) + end, s: at, e: at + 0.3 });
    else if (r < 0.05 && w.length > 5) {
      // heard as two words
      heard.push({ w: w.slice(0, 3), s: at, e: at + 0.15 }, { w: w.slice(3) + end, s: at + 0.15, e: at + 0.3 });
    } else heard.push({ w: w + end, s: at, e: at + 0.3 });
  }
  const tl = emptyTimeline();
  // cut as a made edit is: one main clip a sentence, the pauses between them gone
  const sentences = splitSentences(heard);
  let dur = 0;
  tl.tracks[0].clips = sentences.map((x, k) => {
    const from = Math.max(0, x.s - 0.1);
    const len = x.e + 0.1 - from;
    const c = { id: 'main' + k, kind: 'main' as const, src: 'main', in: from, at: dur, dur: len };
    dur += len;
    return c;
  });
  tl.tracks[2].clips = Array.from({ length: Math.floor(Math.min(t, dur) / 30) }, (_, k) => {
    const words = script.slice(k * 75, k * 75 + 3).map((w) => w.replace('.', ''));
    if (k % 3 === 0) words[0] = mutate(words[0]);
    return { id: 'title' + k, kind: 'text' as const, tkind: 'free', text: words.join(' '), at: k * 30, dur: 3 };
  });
  tl.duration = dur;
  return {
    id: 'bench' + minutes, name: 'Talk', created: 0, updated: 0, src: { name: 'talk.mp4', path: '/v/talk.mp4' },
    info: { width: 1920, height: 1080, duration: t, hasAudio: true, fps: 30 } as ProjectRecord['info'],
    opts: presetOptions('clean', 'youtube'), sound: { raw: null, clean: null, env: null },
    transcript: { words: heard, sentences, language: 'en' }, ai: null, tl, media: {}, layers: {}, notes: [], faces: null,
    script: script.join(' '),
  };
}

// The groups worked out on this thread, for comparison with the panel's worker.
export function groupsHere(p: ProjectRecord): { ms: number; n: number } {
  const t0 = performance.now();
  const n = suggestionGroups({ transcripts: [{ key: '', t: p.transcript! }], script: p.script ?? '', ai: {}, skip: [], tl: p.tl }).length;
  return { ms: performance.now() - t0, n };
}
