// Preparing an undecodable camera file: where it is refused and when it is converted.
import { afterEach, describe, expect, test, vi } from 'vitest';
import { setTransport } from '../../src/bridge/transport';

const probe = { decodable: false, codec: 'mp4v' };
vi.mock('../../src/media/input', async (real) => ({
  ...(await real<typeof import('../../src/media/input')>()),
  probeMedia: async () => ({ ...probe, input: { dispose() {} }, audioDecodable: true, info: { width: 2, height: 2, duration: 1, hasAudio: true, fps: 30 } }),
}));

const { prepareSource } = await import('../../src/make/pipeline');
const { fakeCore } = await import('./fake');

afterEach(() => {
  setTransport(null);
  probe.decodable = false;
});

const src = { name: 'cam.mxf', path: '/v/cam.mxf', url: '' };

describe('prepareSource', () => {
  test('a decodable video is answered unchanged, without asking the core', async () => {
    probe.decodable = true;
    const core = fakeCore({});
    expect(await prepareSource(src)).toBe(src);
    expect(core.calls).toEqual([]);
  });

  test('without a local path the camera format is named', async () => {
    await expect(prepareSource({ ...src, path: '' })).rejects.toThrow("This camera format (mp4v) can't be opened here. Export it as MP4 (H.264 or HEVC) and add that.");
  });

  test('too little free space is refused with the gigabytes to free', async () => {
    fakeCore({ file_size: () => 10_000_000_000, disk_free: () => 3_500_000_000 });
    await expect(prepareSource(src)).rejects.toThrow('Not enough free space to prepare this video. Free about 2 GB and try again.');
  });

  test('a free-space answer of 0 skips the test and converts', async () => {
    const core = fakeCore({ file_size: () => 10_000_000_000, disk_free: () => 0, optimize_media: () => '/cache/working/cam.mov' });
    expect(await prepareSource(src)).toEqual({ ...src, videoPath: '/cache/working/cam.mov' });
    expect(core.calls.find((c) => c.command === 'optimize_media')!.args).toEqual({ path: '/v/cam.mxf', preset: 'PresetHEVCHighestQuality' });
  });
});
