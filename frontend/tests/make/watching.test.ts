// The footage watcher's measuring, picture choice, answer reading and the texts prompts read.
import { describe, expect, test, vi } from 'vitest';
import { measureFootage } from '../../src/make/footage';
import { lumaOfPlanes, type FramePlanes } from '../../src/make/frameluma';
import { openMediaInput } from '../../src/media/input';
import {
  addFrame, finishMeasure, footageSummary, editFootageSummary, interestAt, lumaOf, motionNear, movementSpans, pickFrameTimes, readSight, sampleTimes,
  startMeasure, watchUser, type FootageSignals, type SightReport,
} from '../../src/make/sight';

const W = 64;
const H = 36;
const N = W * H;

// A frame of one brightness, with the first `share` of its pixels at another.
function frame(base: number, share = 0, other = base): Uint8Array {
  const out = new Uint8Array(N).fill(base);
  out.fill(other, 0, Math.round(share * N));
  return out;
}

function measure(frames: (Uint8Array | null)[], step = 0.5): FootageSignals {
  const m = startMeasure(step);
  for (const f of frames) addFrame(m, f);
  return finishMeasure(m);
}

vi.mock('../../src/media/input', async (real) => ({
  ...(await real<typeof import('../../src/media/input')>()),
  openMediaInput: vi.fn(() => {
    throw new Error('no media here');
  }),
}));

const signals = (motion: number[], step = 0.5, cuts: number[] = []): FootageSignals => ({ step, motion, bright: motion.map(() => 0.5), cuts });

describe('sampling', () => {
  test('a 2-second video: step 0.5, samples at 0, 0.5, 1.0 and 1.5 s; pictures from 0.1 to 1.9 s, 1.2 s apart', () => {
    expect(sampleTimes(2)).toEqual({ step: 0.5, times: [0, 0.5, 1, 1.5] });
    const times = pickFrameTimes(signals([0, 0.3, 0, 0.2]), 2);
    expect(times.length).toBeGreaterThan(0);
    for (const t of times) expect(t >= 0.1 && t <= 1.9).toBe(true);
    for (let i = 1; i < times.length; i++) expect(times[i] - times[i - 1]).toBeGreaterThanOrEqual(1.2 - 1e-9);
  });

  test('a 30-minute video: step 1.5 s, 1,200 samples; never fewer than two', () => {
    const { step, times } = sampleTimes(1800);
    expect(step).toBe(1.5);
    expect(times).toHaveLength(1200);
    expect(times.at(-1)).toBe(1798.5);
    expect(sampleTimes(0.4).times).toEqual([0, 0.5]);
  });

  test('at most 24 pictures, spread evenly over the candidates, with shot middles and motion peaks among them', () => {
    const motion = Array.from({ length: 1200 }, (_, i) => (i % 50 === 7 ? 0.4 : 0.01));
    const times = pickFrameTimes(signals(motion, 0.5, [100, 400]), 600);
    expect(times).toHaveLength(24);
    expect(times[0]).toBeGreaterThanOrEqual(0.1);
    expect(times.at(-1)!).toBeLessThanOrEqual(599.9);
    // few candidates keep every one: the shot middles 50, 250 and 500 and a motion peak
    const few = pickFrameTimes(signals(Array.from({ length: 120 }, (_, i) => (i === 81 ? 0.5 : 0)), 0.5, [100]), 60);
    expect(few).toContain(40.5);
    expect(few).toEqual([...few].sort((a, b) => a - b));
  });
});

describe('measuring frames', () => {
  test.each([NaN, 0, -3, Infinity])('a duration of %s is not measured: nothing is decoded', async (duration) => {
    expect(await measureFootage({ path: '/clips/a.mp4' }, duration)).toBeNull();
    expect(openMediaInput).not.toHaveBeenCalled();
  });

  test('brightness is (3 R + 6 G + B) / 10 as an 8-bit integer', () => {
    expect([...lumaOf(new Uint8ClampedArray([255, 255, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255, 10, 20, 31, 255]))]).toEqual([255, 76, 25, 18]);
  });

  test('a frame that changes in 60 % of its pixels with calm neighbours is a shot change; a second one 0.5 s later is ignored', () => {
    const calm = Array.from({ length: 10 }, () => frame(50));
    const after = Array.from({ length: 10 }, () => frame(50, 0.6, 120));
    const s = measure([...calm, frame(50, 0.6, 200), ...after]);
    expect(s.motion[10]).toBe(0.6);
    expect(s.motion[11]).toBe(0.6);
    expect(s.cuts).toEqual([4.75]);
    expect(s.bright[0]).toBe(0.2);
  });

  test('no shot change when the neighbours move as much, or when the histogram hardly changes', () => {
    const busy = Array.from({ length: 12 }, (_, i) => frame(i % 2 ? 50 : 160));
    expect(measure(busy).cuts).toEqual([]);
    // 70 % of the pixels trade places between two bins: motion, but the same histogram
    const swap = (first: number, second: number) => {
      const f = frame(64);
      f.fill(first, 0, 0.35 * N);
      f.fill(second, 0.35 * N, 0.7 * N);
      return f;
    };
    const same = measure([swap(64, 88), swap(64, 88), swap(88, 64), swap(88, 64), swap(88, 64)]);
    expect(same.motion[2]).toBe(0.7);
    expect(same.cuts).toEqual([]);
  });

  test('a frame that does not decode: motion 0, the brightness before it (0.5 at the start), and the next frame compares with the last decoded one', () => {
    const s = measure([null, frame(100), null, frame(100, 0.6, 220), frame(100, 0.6, 220)]);
    expect(s.motion).toEqual([0, 0, 0, 0.6, 0]);
    expect(s.bright[0]).toBe(0.5);
    expect(s.bright[2]).toBe(s.bright[1]);
    // the first decoded frame against the zero histogram of the start counts as a change of histogram
    expect(s.cuts).toEqual([1.25]);
  });
});

describe('reading the watcher', () => {
  const sig = signals([0, 0, 0, 0]);

  test('each picture takes the answered frame near its own time, else the one at its position', () => {
    const answer = {
      frames: [
        { t: 5.3, shot: 'wide', what: ' a  beach\n at dusk ', action: 0.2, interest: 7, face: false },
        { t: 100, shot: 'selfie', what: 'x'.repeat(200), action: 'lots', interest: -1, face: 'yes' },
        { t: 0.9, shot: 'close', what: 'a face', action: 1, interest: 0.9, face: true },
      ],
      subject: 'A trip to the sea',
      hook: 'h'.repeat(80),
      mood: 'chill',
      burned: 'true',
    };
    const r = readSight(answer, [1, 5, 9], sig);
    expect(r.moments.map((m) => [m.t, m.shot, m.what])).toEqual([
      [1, 'close', 'a face'],
      [5, 'wide', 'a beach at dusk'],
      [9, 'close', 'a face'],
    ]);
    expect(r.moments[1].interest).toBe(1);
    expect(r.hook).toHaveLength(60);
    expect(r.mood).toBe('chill');
    expect(r.burned).toBeUndefined();
    expect(readSight({ ...answer, burned: true }, [1], sig).burned).toBe(true);
  });

  test('an answer with fewer frames, or none at all, leaves the rest as shot "other", action and interest 0.5', () => {
    const r = readSight({ frames: [{ t: 40, shot: 'selfie', what: 'x'.repeat(200), action: 'lots', interest: -1, face: 'yes' }] }, [1, 2, 3], sig);
    expect(r.moments[0]).toEqual({ t: 1, shot: 'other', what: 'x'.repeat(90), action: 0.5, interest: 0, face: true });
    expect(r.moments.slice(1)).toEqual([
      { t: 2, shot: 'other', what: '', action: 0.5, interest: 0.5, face: false },
      { t: 3, shot: 'other', what: '', action: 0.5, interest: 0.5, face: false },
    ]);
    const none = readSight('no', [1], sig);
    expect([none.subject, none.hook, none.mood, none.moments.length]).toEqual(['', '', '', 1]);
  });

  test('the user text: the picture times, what is said cut to 1,500 characters, the instructions cut to 400', () => {
    expect(watchUser([0.5, 12.25], '', '  ')).toBe('Frames at: 0.5 s, 12.3 s (in the order shown).\nNobody speaks in this video (or only a little).');
    const long = watchUser([1], 'w '.repeat(1000), 'i'.repeat(500)).split('\n');
    expect(long[1]).toBe('What is said (start of the transcript): ' + 'w '.repeat(750));
    expect(long[2]).toBe("The person's own instructions: " + 'i'.repeat(400));
  });
});

describe('what prompts read', () => {
  const report: SightReport = {
    signals: { step: 0.5, motion: [0, 0, 0.5, 0.6, 0.4, 0, 0, 0, 0.3, 0.3, 0, 0], bright: [], cuts: [1.25, 4.2] },
    moments: [
      { t: 1, shot: 'close', what: 'a face', action: 0.2, interest: 0.4, face: true },
      { t: 4, shot: 'wide', what: '', action: 0.8, interest: 0.9, face: false },
    ],
    subject: 'A cook in a kitchen',
    hook: '',
    mood: 'fun',
  };

  test('the footage summary, line by line', () => {
    expect(footageSummary(report).split('\n')).toEqual([
      'What the video shows overall: A cook in a kitchen.',
      'What the camera shows (time: shot - what - action/interest 0-1):',
      '1.0 s: close - a face - 0.2/0.4 - face',
      '4.0 s: wide - ? - 0.8/0.9',
      'Shot changes in the footage at: 1.3, 4.2 s.',
      'Most movement at: 1.0-2.5, 4.0-5.0 s.',
    ]);
    expect(footageSummary(null)).toBe('');
    expect(footageSummary({ ...report, subject: '', moments: [], signals: { step: 0.5, motion: [0, 0, 0], bright: [], cuts: [] } })).toBe('');
  });

  test('the summary of the edit: edit times, moments outside the edit left out, no face mark', () => {
    const text = editFootageSummary(report, (t) => (t < 2 ? t + 10 : null));
    expect(text).toBe('\nWhat the camera shows in the edit (time: shot - what - action/interest 0-1):\n11.0 s: close - a face - 0.2/0.4');
    expect(editFootageSummary(report, () => null)).toBe('');
  });

  test('movement spans: runs above max(0.06, 2.5 x the median) lasting 0.6 s, the 8 longest in time order', () => {
    const motion = Array.from({ length: 80 }, (_, i) => (i % 8 < 2 + (i >> 3) % 3 ? 0.5 : 0));
    const spans = movementSpans({ step: 0.5, motion, bright: [], cuts: [] });
    expect(spans.length).toBe(8);
    expect(spans).toEqual([...spans].sort((a, b) => a[0] - b[0]));
    for (const [a, b] of spans) expect(b - a).toBeGreaterThanOrEqual(1);
    expect(movementSpans({ step: 0.5, motion: [1, 1, 1], bright: [], cuts: [] })).toEqual([]);
  });

  test('motion near a time and interest at a time', () => {
    // the mean of the samples within 0.5 s, times 2.5, at most 1
    expect(motionNear(report.signals, 1.5)).toBe(1);
    expect(motionNear(report.signals, 4.5)).toBeCloseTo(0.5);
    expect(motionNear(report.signals, 100)).toBe(0);
    expect(interestAt(null, 3)).toBe(0.5);
    expect(interestAt({ ...report, moments: [] }, 10)).toBeCloseTo(0.35);
    // the nearer moment, the earlier on a tie
    expect(interestAt(report, 2.5)).toBeCloseTo(Math.min(1, 0.75 * 0.4 + 0.4 * motionNear(report.signals, 2.5)));
    expect(interestAt(report, 3.9)).toBeCloseTo(Math.min(1, 0.75 * 0.9 + 0.4 * motionNear(report.signals, 3.9)));
  });
});

describe('brightness from the planes of a frame', () => {
  // A W x H frame in limited (or full) range of the matrix, its left half one colour and its
  // right half another, as I420 or NV12 with rows wider than the picture.
  function planes(format: 'I420' | 'NV12', left: number[], right: number[], { matrix = 'bt709', full = false, w = 16, h = 8 } = {}): FramePlanes {
    const [kr, kb] = matrix === 'bt709' ? [0.2126, 0.0722] : [0.299, 0.114];
    const yuv = ([r, g, b]: number[]) => {
      const y = kr * r + (1 - kr - kb) * g + kb * b;
      const u = (b - y) / (2 * (1 - kb));
      const v = (r - y) / (2 * (1 - kr));
      return full ? [y, u + 128, v + 128] : [16 + (y * 219) / 255, 128 + (u * 224) / 255, 128 + (v * 224) / 255].map(Math.round);
    };
    const stride = w + 8;
    const cw = w / 2;
    const [l, r] = [yuv(left), yuv(right)];
    const data = new Uint8Array(stride * h * 2);
    const layout = [{ offset: 0, stride }, { offset: stride * h, stride: format === 'NV12' ? stride : stride / 2 }, { offset: stride * h + (stride / 2) * (h / 2), stride: stride / 2 }];
    for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) data[y * stride + x] = (x < w / 2 ? l : r)[0];
    for (let y = 0; y < h / 2; y++)
      for (let x = 0; x < cw; x++) {
        const [, u, v] = x < cw / 2 ? l : r;
        if (format === 'NV12') data.set([u, v], layout[1].offset + y * layout[1].stride + 2 * x);
        else (data[layout[1].offset + y * layout[1].stride + x] = u), (data[layout[2].offset + y * layout[2].stride + x] = v);
      }
    return { format, data, layout, width: w, height: h, matrix, fullRange: full };
  }
  const luma = ([r, g, b]: number[]) => (3 * r + 6 * g + b) / 10;

  test.each([
    ['I420', 'bt709', false],
    ['NV12', 'bt709', false],
    ['I420', 'smpte170m', false],
    ['I420', 'bt709', true],
  ] as const)('%s, %s, full range %s: each cell is (3 R + 6 G + B) / 10 of its block, within one level', (format, matrix, full) => {
    for (const [a, b] of [
      [[0, 0, 0], [255, 255, 255]],
      [[230, 20, 20], [20, 20, 230]],
      [[120, 200, 60], [90, 90, 90]],
    ]) {
      const out = lumaOfPlanes(planes(format, a, b, { matrix, full }), 4, 2);
      for (const [i, v] of [...out].entries()) expect(Math.abs(v - luma(i % 4 < 2 ? a : b))).toBeLessThanOrEqual(1.5);
    }
  });

  test('a grid finer than the sampled pixels still fills every cell', () => {
    const out = lumaOfPlanes(planes('I420', [255, 255, 255], [255, 255, 255], { w: 4, h: 2 }), 8, 4);
    expect([...out].every((v) => v >= 254)).toBe(true);
  });
});
