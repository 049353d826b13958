import { describe, expect, it } from 'vitest';
import type { ProjectRecord } from '../../src/edit/model';
import { musicChooser, recentWith } from '../../src/editor/music';
import { mainClip, timelineOf } from '../edit/helpers';

describe('choosing music', () => {
  it('the latest choice wins over a slower earlier one', async () => {
    const waits: Record<string, (v: { ref: unknown; duration: number }) => void> = {};
    const choose = musicChooser((key) => new Promise((r) => (waits[key] = r)));
    const p = { id: 'p', tl: timelineOf([mainClip('m', 0, 10)]), media: {}, layers: {}, opts: { musicVol: 0.3 } } as unknown as ProjectRecord;
    const slow = choose(p, { key: 'music:a', name: 'A', url: '/a' });
    const fast = choose(p, { key: 'music:b', name: 'B', url: '/b' });
    waits['music:b']({ ref: { id: 'b' }, duration: 60 });
    const got = await fast;
    waits['music:a']({ ref: { id: 'a' }, duration: 60 });
    expect(await slow).toBeNull();
    const music = got!.tl.tracks.find((t) => t.id === 'music')!.clips;
    expect(music.map((c) => [c.src, c.vol])).toEqual([['music:b', 0.3]]);
    expect(Object.keys(got!.layers)).toEqual(['music:b']);
  });

  it('recent music keeps 12, newest first', () => {
    const keys = Array.from({ length: 12 }, (_, i) => 'k' + i);
    expect(recentWith(keys, 'k5')).toEqual(['k5', ...keys.filter((k) => k !== 'k5')]);
    expect(recentWith(keys, 'new')).toHaveLength(12);
    expect(recentWith(keys, 'new')[0]).toBe('new');
  });
});
