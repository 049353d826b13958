import { describe, expect, it } from 'vitest';
import { defaultSettings, type SettingsRecord } from '../../src/bridge';
import { presetOptions } from '../../src/edit/options';
import { applyPromoChange, changePromoMusic, makePromo, mergeBeats, readBeats, VOICE_KEPT, type PromoRecord } from '../../src/promo';
import { fakeCore } from '../make/fake';

const withKey: SettingsRecord = { ...defaultSettings(), keys: { openai: 'sk-1' } };
const answer = (beats: unknown[], extra: Record<string, unknown> = {}) =>
  JSON.stringify({ beats, look: { pace: '', stage: '', avoid: [], prefer: [], type: [], music: '', sounds: '' }, lesson: '', said: 'Changed it.', ...extra });

async function promo() {
  fakeCore({ store_get: () => null, library_list: () => [], music_catalog: () => [] });
  return makePromo({ brief: '1. music alone\n2. voiceover: "Make videos people love. It takes one tap."\n3. end card', opts: presetOptions('promo', 'reel'), s: defaultSettings(), pool: [], onStep: () => {} });
}

describe('changing a promo on request', () => {
  it('keeps ids and media only for the first beat naming an old one', () => {
    const old = readBeats([{ kind: 'shot', id: 'a', shot: 'beach', media: ['m1'] }, { kind: 'device', id: 'b', media: ['rec'] }]);
    const merged = mergeBeats(old, [
      { kind: 'shot', shot: 'beach', was: 1 },
      { kind: 'shot', shot: 'beach', was: 1 },
      { kind: 'device', was: -1 },
      { kind: 'shot', shot: 'city', was: 9 },
    ]);
    expect(merged[0]).toMatchObject({ id: 'a', media: ['m1'] });
    expect(merged[1].id).not.toBe('a');
    expect(merged[1].media).toBeUndefined();
    expect(merged[2].media).toEqual(['rec']);
    expect(merged[3].media).toBeUndefined();
  });

  it('refuses a reworded voice-over and changes nothing', async () => {
    const project = await promo();
    const beats = (project.promo as PromoRecord).beats;
    const reworded = beats.map((b, i) => ({ ...b, say: b.say ? b.say.replace('love', 'adore') : '', was: i + 1 }));
    fakeCore({ store_get: () => null, ai_chat: () => answer(reworded) });
    const r = await applyPromoChange(project, 'make it punchier', withKey);
    expect(r.said).toBe(VOICE_KEPT);
    expect(r.project).toBe(project);
  });

  it('rebuilds the timeline for a change and says nothing changed otherwise', async () => {
    const project = await promo();
    const beats = (project.promo as PromoRecord).beats;
    const same = beats.map((b, i) => ({ ...b, was: i + 1 }));
    fakeCore({ store_get: () => null, ai_chat: () => answer(same, { said: '' }) });
    expect((await applyPromoChange(project, 'nothing', withKey)).said).toBe('Nothing changed.');
    const longer = same.map((b) => (b.kind === 'endcard' ? { ...b, dur: 5 } : b));
    fakeCore({ store_get: () => null, ai_chat: () => answer(longer) });
    const r = await applyPromoChange(project, 'a longer end card', withKey);
    expect(r.said).toBe('Changed it.');
    expect(r.project.tl.duration).toBeGreaterThan(project.tl.duration);
    await expect(applyPromoChange({ ...project, promo: undefined }, 'x', withKey)).rejects.toThrow('not a promo');
  });

  // The ask bar drops an answer whose project moved on meanwhile: every answer names the
  // `updated` it was built from, and a rebuilt project keeps it too.
  it('carries the project version it was built from on every kind of answer', async () => {
    const project = { ...(await promo()), updated: 1234 };
    const beats = (project.promo as PromoRecord).beats;
    const same = beats.map((b, i) => ({ ...b, was: i + 1 }));
    const cases: [string, unknown[]][] = [
      ['refused', beats.map((b, i) => ({ ...b, say: b.say ? b.say + ' again' : '', was: i + 1 }))],
      ['unchanged', same],
      ['rebuilt', same.map((b) => (b.kind === 'endcard' ? { ...b, dur: 5 } : b))],
    ];
    for (const [what, answered] of cases) {
      fakeCore({ store_get: () => null, ai_chat: () => answer(answered) });
      const r = await applyPromoChange(project, 'x', withKey);
      expect({ what, updated: r.updated, from: (r as Record<string, unknown>).from }).toEqual({ what, updated: 1234, from: undefined });
      expect(r.project.updated).toBe(1234);
    }
    fakeCore({ store_get: () => null, music_catalog: () => [] });
    expect((await changePromoMusic(project, 'chill')).updated).toBe(1234);
  });
});
