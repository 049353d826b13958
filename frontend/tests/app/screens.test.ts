import { describe, expect, test } from 'vitest';
import { durationText, minSec, scoreClass, updatedText, withoutCutAndCaptions } from '../../src/screens/format';
import { newGame, press, score, step } from '../../src/theme/game';
import { shuffled } from '../../src/theme/Waiting';
import { QUOTES } from '../../src/theme/quotes';

describe('formatters', () => {
  test.each([
    [42.4, '42 s'],
    [59.6, '60 s'],
    [119.6, '2 min 0 s'],
    [61, '1 min 1 s'],
    [3600, '1 h 0 min'],
    [5430, '1 h 31 min'],
  ])('duration %s s reads %s', (s, text) => expect(durationText(s)).toBe(text));

  test('time since the update', () => {
    const now = 1_000_000_000_000;
    expect(updatedText(now - 59_000, now)).toBe('just now');
    expect(updatedText(now - 5 * 60_000, now)).toBe('5 min ago');
    expect(updatedText(now - 90 * 60_000, now)).toBe('2 h ago');
    expect(updatedText(now - 30 * 3_600_000, now)).toBe(new Date(now - 30 * 3_600_000).toLocaleDateString());
  });

  test('m:ss, score classes and the plan sheet tool filter', () => {
    expect(minSec(65.9)).toBe('1:05');
    expect([80, 79, 60, 59].map(scoreClass)).toEqual(['hi', 'mid', 'mid', 'lo']);
    expect(withoutCutAndCaptions(['cut', 'broll', 'captions', 'music'])).toEqual(['broll', 'music']);
  });
});

describe('waiting pieces', () => {
  test('the quotation table and a shuffle that keeps every entry', () => {
    expect(QUOTES).toHaveLength(109);
    expect(new Set(QUOTES.map((q) => q.by)).size).toBe(85);
    for (const q of QUOTES) expect(q.t.length).toBeGreaterThanOrEqual(13), expect(q.t.length).toBeLessThanOrEqual(112);
    const order = shuffled(QUOTES);
    expect(new Set(order)).toEqual(new Set(QUOTES));
  });

  test('the runner jumps only from the ground, and a tap right after a game over is ignored', () => {
    const g = newGame();
    press(g, 0);
    expect(g.mode).toBe('run');
    press(g, 0);
    expect(g.vy).toBe(520);
    step(g, 0.05, 300, 50);
    const vy = g.vy;
    press(g, 60); // held Space in the air
    expect(g.vy).toBe(vy);
    // land, then run into a wall
    for (let t = 0; t < 40 && g.y > 0; t++) step(g, 0.05, 300, 100 + t);
    g.obs = [{ x: 35, w: 20, h: 30 }];
    expect(step(g, 0.01, 300, 5000, () => 0.5)).toBe(true);
    expect(g.mode).toBe('over');
    expect(g.best).toBe(score(g));
    press(g, 5300);
    expect(g.mode).toBe('over');
    press(g, 5700);
    expect(g.mode).toBe('run');
  });
});
