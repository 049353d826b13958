import { describe, expect, it } from 'vitest';
import { CAMERA_MISMATCH, cameraCount, lineUpCamera, mainEnvelope, NO_CAMERA_SOUND, NO_MAIN_SOUND, type CameraProbe } from '../../src/editor-panels/camera';
import { encodeEnvelope } from '../../src/store/document';
import { talkEnvelope } from '../edit/helpers';

const probe = (env: ArrayLike<number> | null): CameraProbe => ({ name: 'side.mp4', url: '/media/side.mp4', width: 1920, height: 1080, duration: 60, env });

describe('another camera', () => {
  const main = talkEnvelope(60, 7);

  it('is added with the offset its sound lines up at', () => {
    const other = new Float32Array(main.length);
    const shift = Math.round(2.4 / 0.02);
    for (let i = 0; i < other.length; i++) other[i] = i >= shift ? main[i - shift] + 1 : -60;
    const r = lineUpCamera(main, '/v/side.mp4', probe(other), 5);
    expect('item' in r).toBe(true);
    if (!('item' in r)) return;
    expect(r.item).toMatchObject({ key: 'cam:/v/side.mp4', type: 'video', w: 1920, h: 1080, dur: 60, lic: { source: 'own', people: 'own', at: 5 } });
    expect(r.item.sync).toBeCloseTo(2.4, 6);
    expect(cameraCount({ main: { type: 'video' }, [r.item.key]: r.item, music: { type: 'audio' } })).toBe(2);
  });

  it('is not added when its sound is another talk, or missing, or there is nothing to line up with', () => {
    expect(lineUpCamera(main, '/v/other.mp4', probe(talkEnvelope(60, 99)))).toEqual({ error: CAMERA_MISMATCH });
    expect(lineUpCamera(main, '/v/mute.mp4', probe(null))).toEqual({ error: NO_CAMERA_SOUND });
    expect(lineUpCamera(null, '/v/side.mp4', probe(main))).toEqual({ error: NO_MAIN_SOUND });
  });

  it('reads the main envelope as stored or in memory', () => {
    const stored = encodeEnvelope(main);
    expect(mainEnvelope({ sound: { env: stored } } as never)?.length).toBe(main.length);
    expect(mainEnvelope({ sound: { env: main } } as never)).toBe(main);
    expect(mainEnvelope({ sound: { env: null } } as never)).toBeNull();
    expect(mainEnvelope({ sound: { env: [] } } as never)).toBeNull();
  });
});
