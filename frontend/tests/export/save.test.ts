import { describe, expect, it } from 'vitest';
import { runSave } from '../../src/export/save';
import type { SaveJob } from '../../src/export/queue';
import { mainClip } from '../edit/helpers';
import { project } from './fixture';

describe('a save job', () => {
  it('fails before encoding when a clip has media of unknown origin', async () => {
    const p = project([mainClip('a', 0, 5)]);
    p.tl.tracks[1].clips = [{ id: 'b', kind: 'video', src: 'dl:/tmp/street.mp4', at: 1, dur: 2 }];
    const job = { quality: 'hd', signal: { cancelled: false } } as SaveJob;
    const never = () => {
      throw new Error('encoded');
    };
    const services = { compositor: { composeFrame: never, clipWindow: never, overlapAt: never }, libraryCredits: async () => () => null };
    await expect(runSave(p, job, () => undefined, services)).rejects.toThrow(
      'Not saved: street.mp4: we do not know where it came from or its licence. Replace it, or add it again from your own files.',
    );
  });

  it('waits for the sound effects before mixing, and does not save without them', async () => {
    const p = project([mainClip('a', 0, 5)]);
    p.tl.tracks.push({ id: 'sfx', kind: 'audio', name: 'Sound effects', clips: [{ id: 'w', kind: 'audio', src: 'sfx:whoosh1', at: 1, dur: 0.5 }] });
    const job = { quality: 'hd', signal: { cancelled: false } } as SaveJob;
    const never = () => {
      throw new Error('encoded');
    };
    const order: string[] = [];
    const base = { compositor: { composeFrame: never, clipWindow: never, overlapAt: never }, libraryCredits: async () => () => null };
    const layers = () => {
      order.push('mixed');
      return {};
    };
    const slow = () => new Promise<void>((done) => setTimeout(() => (order.push('prepared'), done()), 30));
    await runSave(p, job, () => undefined, { ...base, prepareSoundEffects: slow, soundEffectLayers: layers }).catch(() => undefined);
    expect(order).toEqual(['prepared', 'mixed']);

    order.length = 0;
    const broken = () => Promise.reject(new Error('no cache'));
    await expect(runSave(p, job, () => undefined, { ...base, prepareSoundEffects: broken, soundEffectLayers: layers })).rejects.toThrow(
      'The sound effects could not be prepared, so the video was not saved (no cache).',
    );
    expect(order).toEqual([]);
  });
});
