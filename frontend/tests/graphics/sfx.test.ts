import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Timeline, TimelineClip } from '../../src/edit/model';
import { placeSoundEffects } from '../../src/gfx/sfx';
import { SOUND_EFFECTS } from '../../src/gfx/sfxsynth';

const clip = (id: string, at: number, dur: number, more: Partial<TimelineClip> = {}): TimelineClip => ({ id, kind: 'main', at, dur, in: at, ...more });

function timeline(duration: number, main: TimelineClip[], extra: Partial<Record<string, TimelineClip[]>> = {}): Timeline {
  return {
    duration,
    tracks: [
      { id: 'main', kind: 'video', name: 'Your video', clips: main },
      { id: 'broll', kind: 'video', name: 'B-roll', clips: extra.broll ?? [] },
      { id: 'text', kind: 'text', name: 'Titles & graphics', clips: extra.text ?? [] },
      { id: 'music', kind: 'audio', name: 'Music', clips: [] },
    ],
  };
}

const fxClips = (tl: Timeline) => tl.tracks.find((t) => t.id === 'sfx')!.clips;
const mine: TimelineClip = { id: 'u1', kind: 'audio', src: 'sfx:pop', at: 12, dur: 0.14 };

describe('placing sound effects', () => {
  it('puts the lane before the music, and with sfx off keeps only the user\'s effects', () => {
    const tl = timeline(30, [clip('a', 0, 10), clip('b', 10, 20, { fx: { inT: 'slide-left' } })]);
    expect(placeSoundEffects(tl, {})).toBe(1);
    expect(tl.tracks.map((t) => t.id)).toEqual(['main', 'broll', 'text', 'sfx', 'music']);
    fxClips(tl).push(mine);
    expect(placeSoundEffects(tl, { sfx: false })).toBe(0);
    expect(fxClips(tl)).toEqual([mine]);
  });

  it('spaces whooshes on cuts 1.5 s apart and starts each its lead before the cut', () => {
    const cut = { fx: { inT: 'dissolve' } };
    const tl = timeline(40, [clip('a', 0, 5), clip('b', 5, 1, cut), clip('c', 6, 1, cut), clip('d', 7, 33, cut)]);
    expect(placeSoundEffects(tl, {})).toBe(2);
    const [first, second] = fxClips(tl);
    expect(first.src).toBe('sfx:whoosh1');
    expect(first.at).toBeCloseTo(5 - 0.26, 6);
    expect(second.at + 0.22).toBeCloseTo(7, 6);
    expect(fxClips(tl).every((c) => c.auto && c.kind === 'audio')).toBe(true);
  });

  it('keeps to one effect per four seconds plus the companions of those placed', () => {
    const cut = { fx: { inT: 'dissolve' } };
    const taps = { fx: { present: { taps: [{ t: 1 }, { t: 1.3 }, { t: 1.6 }] } } };
    const tl = timeline(10, [clip('a', 0, 2, taps), clip('b', 2, 2, cut), clip('c', 4, 2, cut), clip('d', 6, 2, cut), clip('e', 8, 2, cut)], {
      broll: [{ id: 'r', kind: 'video', at: 3, dur: 2 }],
    });
    // Candidates: a click at 1 s (two more taps follow it) and whooshes at 2, 4, 6 and 8 s; the
    // budget of two is spread over the first and the last that keep their distance.
    expect(placeSoundEffects(tl, {})).toBe(4);
    expect(fxClips(tl).map((c) => [String(c.src), +(c.at + (c.src === 'sfx:click' ? 0.003 : 0.26)).toFixed(2)])).toEqual([
      ['sfx:click', 1],
      ['sfx:click', 1.3],
      ['sfx:click', 1.6],
      ['sfx:whoosh1', 8],
    ]);
  });

  it('stays clear of the user\'s effects and of the very start and end', () => {
    const cut = { fx: { inT: 'dissolve' } };
    const tl = timeline(20, [clip('a', 0, 12), clip('b', 12, 7.9, cut), clip('c', 19.9, 0.1, cut)]);
    tl.tracks.push({ id: 'sfx', kind: 'audio', name: 'Sound effects', clips: [{ ...mine, at: 11.5 }] });
    expect(placeSoundEffects(tl, {})).toBe(0);
    expect(fxClips(tl)).toHaveLength(1);
  });
});

describe('the sound effects as WAV files', () => {
  it('have the table\'s length and peak level when measured by sox', () => {
    const dir = mkdtempSync(join(tmpdir(), 'sfx-wav-'));
    try {
      execFileSync('npx', ['vite-node', 'scripts/sfx-wav.ts', dir], { stdio: 'pipe' });
      for (const fx of SOUND_EFFECTS) {
        const file = join(dir, `${fx.name}.wav`);
        expect(Number(execFileSync('soxi', ['-D', file]).toString())).toBeCloseTo(fx.length, 4);
        // sox writes its statistics to the error stream.
        const stat = spawnSync('sox', [file, '-n', 'stat'], { encoding: 'utf8' }).stderr;
        const amp = (what: string) => Math.abs(Number(new RegExp(`${what} amplitude:\\s+(-?[\\d.]+)`).exec(stat)?.[1]));
        const peak = Math.max(amp('Maximum'), amp('Minimum'));
        // 16-bit rounding moves the peak by well under 0.01 dB.
        expect(20 * Math.log10(peak), fx.name).toBeCloseTo(fx.level, 1);
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }, 60000);
});
