// A tap on the preview's words names what the spelling panel opens.
import { describe, expect, it } from 'vitest';
import type { ProjectRecord } from '../../src/edit/model';
import { spellingTarget } from '../../src/editor/spelltap';
import { projectScene } from '../../src/render/project';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

// Four words on one main clip; a title card over 0..3 s; an animation with a title and a line
// from 1 s.
function project(extra: Partial<ProjectRecord> = {}): ProjectRecord {
  const tl = timelineOf([mainClip('m1', 0, 4)], {
    text: [
      { id: 't1', kind: 'text', text: 'Big sale', at: 0, dur: 3 },
      { id: 'g1', kind: 'gfx', at: 1, dur: 2, gfx: { kind: 'type', title: 'Prices', text: 'From today' } },
    ],
  });
  return {
    id: 'p1',
    name: 'Tap',
    tl,
    transcript: transcript(words('hello there my friend', 0.2, 0.4, 0.3)),
    opts: { caption: 'bold', capPos: 0.7, format: 'reel' },
    ...extra,
  } as unknown as ProjectRecord;
}

const lines = (p: ProjectRecord) => projectScene(p, 32).phrases;
const spot = (x: number, y: number, clip: string | null, t = 0.7) => ({ x, y, clip, t, upright: true });

describe('the spelling hit test of a stage tap', () => {
  it('finds the caption word under a tap on no layer, keyed as the panel keys it', () => {
    const p = project();
    // "hello there my friend" is too long for one upright row: "hello there" above "my friend"
    expect(spellingTarget(p, lines(p), spot(0.2, 0.69, null))).toBe('w:0');
    expect(spellingTarget(p, lines(p), spot(0.2, 0.71, null))).toBe('w:2');
    expect(spellingTarget(p, lines(p), spot(0.8, 0.71, null))).toBe('w:3');
    // well above the caption block: no word, so the tap goes on to play or clear the selection
    expect(spellingTarget(p, lines(p), spot(0.5, 0.3, null))).toBeNull();
    expect(spellingTarget({ ...p, opts: { ...p.opts, caption: 'none' } } as ProjectRecord, lines(p), spot(0.5, 0.7, null))).toBeNull();
  });

  it("keys a promo voice-over's words by the voice", () => {
    const p = project({ promo: { voice: 'voice:vo' } } as Partial<ProjectRecord>);
    expect(spellingTarget(p, lines(p), spot(0.2, 0.69, null))).toBe('wvoice:vo:0');
  });

  it("picks the tapped layer's text field at the tap's height, among those on screen now", () => {
    const p = project();
    // the animation shows two fields: the upper half of the picture picks the first
    expect(spellingTarget(p, lines(p), spot(0.5, 0.2, 'g1', 1.5))).toBe('ng1gfx.title');
    expect(spellingTarget(p, lines(p), spot(0.5, 0.8, 'g1', 1.5))).toBe('ng1gfx.text');
    expect(spellingTarget(p, lines(p), spot(0.5, 1, 'g1', 1.5))).toBe('ng1gfx.text');
    expect(spellingTarget(p, lines(p), spot(0.5, 0.9, 't1', 1.5))).toBe('nt1text');
    // a layer with no text, or one not on screen at the playhead, takes no tap
    expect(spellingTarget(p, lines(p), spot(0.5, 0.5, 'm1', 1.5))).toBeNull();
    expect(spellingTarget(p, lines(p), spot(0.5, 0.5, 't1', 3.5))).toBeNull();
  });
});
