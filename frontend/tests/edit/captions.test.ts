import { describe, expect, it } from 'vitest';
import { brollSlots } from '../../src/edit/broll';
import { layoutCaptions, speechSpans } from '../../src/edit/captions';
import { mainClip, timelineOf, transcript, words } from './helpers';

const lines = (wordsText: string, max = 32, tl = timelineOf([mainClip('a', 0, 30)])) =>
  layoutCaptions(tl, transcript(words(wordsText)), null, max).map((l) => l.words.map((w) => w.w).join(' '));

describe('caption lines', () => {
  it.each([
    ['at the maximum characters', 'aaaa@0-0.2 bbbb@0.3-0.5 cccc@0.6-0.8', 10, ['aaaa bbbb', 'cccc']],
    ['not below it', 'aaaa@0-0.2 bbbb@0.3-0.5 cc@0.6-0.8', 12, ['aaaa bbbb cc']],
    ['before a word 0.4 s after the previous one', 'one@0-0.3 two@0.7-0.9 three@1.24-1.5', 32, ['one', 'two three']],
    ['when a line would last more than 2.6 s', 'a@0-0.3 b@0.4-0.7 c@0.8-1.1 d@1.2-1.5 e@1.6-1.9 f@2-2.3 g@2.4-2.6 h@2.65-2.9', 32, ['a b c d e f g', 'h']],
    ['after a comma', 'well,@0-0.3 here@0.4-0.6 we@0.7-0.8 go.@0.9-1 Next@1.1-1.3', 32, ['well,', 'here we go.', 'Next']],
    ['after ; and :', 'a;@0-0.2 b:@0.3-0.5 c@0.6-0.8', 32, ['a;', 'b:', 'c']],
  ])('break %s', (_, wordsText, max, want) => expect(lines(wordsText, max)).toEqual(want));

  it('lasts at least 0.6 s, ends at the next line, and the last ends 0.3 s after its word', () => {
    const got = layoutCaptions(timelineOf([mainClip('a', 0, 30)]), transcript(words('hi.@0-0.2 yes.@1-1.1 no.@1.5-1.6')), null, 32);
    expect(got.map((l) => [l.s, +l.e.toFixed(6)])).toEqual([
      [0, 0.6],
      [1, 1.5],
      [1.5, 1.9],
    ]);
  });

  it('puts words on the timeline through their clips and marks hot words', () => {
    const t = transcript(words('we@0-0.3 cut@0.4-0.7 this.@0.8-1 big@5-5.3 Money@5.4-5.8 today.@5.9-6.2'));
    const tl = timelineOf([mainClip('a', 0, 1.2, { in: 0 }), mainClip('b', 1.2, 2, { in: 4.98 })]);
    const got = layoutCaptions(tl, t, { hot: [{ id: 1, word: 'money' }, { id: 9, word: 'x' }] }, 32);
    expect(got[1].words.map((w) => [w.w, +w.s.toFixed(6), w.hot ?? false, w.i])).toEqual([
      ['big', 1.22, false, 3],
      ['Money', 1.62, true, 4],
      ['today.', 2.12, false, 5],
    ]);
  });

  it('adds voiceover words from their own transcripts, sorted by time', () => {
    const tl = timelineOf([mainClip('a', 0, 4)]);
    tl.tracks.push({ id: 'voice', kind: 'audio', name: 'Voiceover 1', clips: [{ id: 'v', kind: 'audio', src: 'vo1', in: 0, at: 2, dur: 2 }] });
    const got = layoutCaptions(tl, transcript(words('main@0.1-0.4 words.@0.5-0.8')), null, 32, { vo1: transcript(words('over@0-0.3 here.@0.4-0.6')) });
    expect(got.map((l) => [l.words[0].w, l.words[0].v ?? null, l.s])).toEqual([
      ['main', null, 0.1],
      ['over', 'vo1', 2],
    ]);
  });
});

// The words of a clip as found by walking the whole transcript: what the indexed search must give.
function walkedWords(tl: ReturnType<typeof timelineOf>, t: ReturnType<typeof transcript>) {
  return tl.tracks[0].clips.flatMap((c) => {
    const from = c.in ?? 0;
    const to = from + c.dur;
    return t.words.flatMap((w, i) => (Math.min(w.e, to) - Math.max(w.s, from) <= 0.03 ? [] : [[i, c.at + Math.max(0, Math.min(c.dur, w.s - from))]]));
  });
}

describe('caption lines of a cut transcript', () => {
  it('find the same words as a walk over every word, also with words out of order or overlapping', () => {
    let seed = 11;
    const rand = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 2 ** 32);
    for (let run = 0; run < 40; run++) {
      const ws = Array.from({ length: 1 + Math.floor(rand() * 300) }, (_, i) => {
        const s = i * 0.4 + (rand() < 0.1 ? (rand() - 0.5) * 3 : 0);
        return { w: 'w' + i, s, e: s + (rand() < 0.05 ? 2 : 0.02 + rand() * 0.4) };
      });
      const t = transcript(ws);
      const clips = [];
      let at = 0;
      for (let k = 0; k < 1 + Math.floor(rand() * 30); k++) {
        const dur = 0.05 + rand() * 6;
        clips.push(mainClip('c' + k, at, dur, { in: rand() * ws.length * 0.4 }));
        at += dur;
      }
      const tl = timelineOf(clips);
      const got = layoutCaptions(tl, t, null, 32).flatMap((l) => l.words.map((w) => [w.i, w.s]));
      expect(got).toEqual(walkedWords(tl, t));
    }
  });

  it('take a transcript with a time that is not a number whole', () => {
    const t = transcript(words('a@0-0.3 b@0.4-0.7 c@0.8-1.1'));
    t.words[1].e = Number.NaN;
    const tl = timelineOf([mainClip('x', 0, 0.35), mainClip('y', 0.35, 0.4, { in: 0.75 })]);
    expect(layoutCaptions(tl, t, null, 32).flatMap((l) => l.words.map((w) => w.i))).toEqual(walkedWords(tl, t).map(([i]) => i));
  });
});

describe('speech spans', () => {
  it('maps sentences through main clips and adds voice clips', () => {
    const tl = timelineOf([mainClip('a', 0, 2, { in: 1 }), mainClip('b', 2, 2, { in: 5 })]);
    tl.tracks.push({ id: 'voice', kind: 'audio', name: 'Voiceover 1', clips: [{ id: 'v', kind: 'audio', at: 0.5, dur: 1 }] });
    const t = transcript(words('a@0-0.5 b.@1.5-2.5 c@5.5-6 d.@6.1-6.4'));
    expect(speechSpans(tl, t).map(([a, b]) => [+a.toFixed(6), +b.toFixed(6)])).toEqual([
      [0, 1.5],
      [0.5, 1.5],
      [2.5, 3.4],
    ]);
    expect(speechSpans(tl, null)).toEqual([
      [0, 2],
      [0.5, 1.5],
      [2, 4],
    ]);
  });
});

describe('B-roll slots', () => {
  // sentences of 1 s, 2.5 s and 5 s at 5, 12 and 20 s, one short near the end
  const t = transcript(words('intro@0-1 one.@5-6 two@12-13 more.@13.5-14.5 three@20-22 four.@23-25 end.@29-29.4'));
  const tl = timelineOf([mainClip('a', 0, 30)]);
  const d = { broll: [1, 2, 3, 4, 0].map((id) => ({ id, query: `q${id}` })) };

  it('lasts 1.6 to 3.5 s at the sentences, skipping the start and the very end', () => {
    expect(brollSlots(tl, t, d, 0)).toEqual([
      { at: 5, dur: 1.6, query: 'q1' },
      { at: 12, dur: 2.5, query: 'q2' },
      { at: 20, dur: 3.5, query: 'q3' },
    ]);
  });

  it('avoids graphics (not lower thirds) with 0.4 s of room', () => {
    const g = timelineOf([mainClip('a', 0, 30)]);
    g.tracks.push({ id: 'gfx', kind: 'text', name: 'Animations & graphics', clips: [
      { id: 'g1', kind: 'gfx', at: 14.8, dur: 2, gfx: { kind: 'bars' } },
      { id: 'g2', kind: 'gfx', at: 6, dur: 2, gfx: { kind: 'lower' } },
    ] });
    expect(brollSlots(g, t, d, 0).map((s) => s.query)).toEqual(['q1', 'q3']);
  });

  it('stops at the share of the video and needs 4 s between slots', () => {
    expect(brollSlots(tl, t, d, 0.9).map((s) => s.query)).toEqual(['q1']); // 3 s target + 1
    const close = transcript(words('a.@5-6 b.@7-8 c.@12-13'));
    expect(brollSlots(tl, close, { broll: [0, 1, 2].map((id) => ({ id, query: `q${id}` })) }, 0).map((s) => s.query)).toEqual(['q0', 'q2']);
  });

  it('chooses with a budget and closes small gaps', () => {
    const close = transcript(words('a.@5-6.5 b.@7-8.8 c.@20-21'));
    const got = brollSlots(tl, close, { broll: [0, 1, 2].map((id) => ({ id, query: `q${id}` })) }, 0, { target: 10, seconds: 4, where: 'opening' });
    expect(got.map((s) => [s.at, +s.dur.toFixed(6), s.query])).toEqual([
      [5, 2, 'q0'], // lengthened over the 0.5 s gap to the next slot
      [7, 1.8, 'q1'],
    ]);
    expect(brollSlots(tl, null, d, 0)).toEqual([]);
  });
});
