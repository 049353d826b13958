import { describe, expect, it } from 'vitest';
import { clipTimes, codecOrder, exportFps, outputSize, videoBitrate } from '../../src/export/encoder';

describe('export settings', () => {
  it.each([
    ['square', 'small', 1080, 1280, 1280],
    ['feed', 'small', 1080, 1024, 1280],
    ['youtube', 'hd', 4000, 1920, 1080],
    ['reel', 'best', 2700, 1440, 2560],
    ['reel', 'best', 3840, 2160, 3840],
    ['youtube', 'best', 1920, 1920, 1080],
  ] as const)('%s at %s from a %i px recording is %i x %i', (format, quality, srcLong, W, H) => {
    expect(outputSize(format, quality, srcLong)).toEqual({ W, H });
  });

  it('tries hevc first above 1920 and avc first otherwise', () => {
    expect(codecOrder(2160, 3840)[0]).toBe('hevc');
    expect(codecOrder(1080, 1920)).toEqual(['avc', 'hevc', 'av1', 'vp9']);
  });

  it('asks for bitrates by size, frame rate, codec and quality, capped at 120 Mbit/s', () => {
    expect(videoBitrate(3840, 2160, 30, 'hevc', 'best')).toBe(32_348_160);
    expect(videoBitrate(1920, 1080, 30, 'avc', 'small')).toBe(Math.round(1920 * 1080 * 30 * 0.22 * 0.55));
    expect(videoBitrate(7680, 4320, 60, 'avc', 'best')).toBe(120_000_000);
  });

  it.each([[120, 60], [0, 30], [null, 30], [25, 25]])('a %s fps project exports at %i', (fps, want) => expect(exportFps(fps as number)).toBe(want));
});

describe('picture times of a clip', () => {
  it('lands inside each source frame, snapped to its grid, held at the window edges', () => {
    const times = [...clipTimes({ y: 30, c: 30, window: [1, 1.1], offset: 4.01, rate: 25 })];
    // offset 4.01 snaps to 4.0 on a 25 fps grid; half a source frame is 0.02
    expect(times.map((t) => +t.toFixed(4))).toEqual([5.02, 5.0533, 5.0867, 5.12]);
  });

  it('freezes, loops other clips and stops main clips before the recording ends', () => {
    expect(Math.max(...clipTimes({ y: 0, c: 10, window: [0, 1], offset: 0, rate: 0, freezeAt: 0.5 }))).toBe(0.5);
    expect([...clipTimes({ y: 0, c: 10, window: [0, 1], offset: 2.5, rate: 0, loop: 3 })].every((t) => t < 3)).toBe(true);
    expect(Math.max(...clipTimes({ y: 0, c: 10, window: [0, 1], offset: 9.5, rate: 0, mainEnd: 10 }))).toBeCloseTo(9.95, 9);
  });
});

describe('AAC in WebKit', () => {
  it('describes AAC-LC at 48 kHz stereo and tells WebKit from Chromium', async () => {
    const { aacDescription, isWebKitOnly } = await import('../../src/export/aac');
    expect([...aacDescription(48_000, 2)]).toEqual([0x11, 0x90]);
    expect([...aacDescription(44_100, 1)]).toEqual([0x12, 0x08]);
    expect(isWebKitOnly('Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15')).toBe(true);
    expect(isWebKitOnly('Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0 Safari/537.36')).toBe(false);
  });
});
