import { describe, expect, it } from 'vitest';
import type { SaveJob } from '../../src/export/queue';
import { defaultPostTime, reminderUrl } from '../../src/export/sharing';
import { jobLine, queueSummary, timeLeft, timeLeftText } from '../../src/export/summary';

const NOW = 1_000_000;
const job = (status: SaveJob['status'], progress = 0, startedAgo = 0, extra: Partial<SaveJob> = {}): SaveJob => ({
  id: Math.random().toString(36),
  projectId: 'p',
  name: 'v',
  quality: 'hd',
  status,
  progress,
  added: 0,
  started: status === 'saving' ? NOW - startedAgo * 1000 : undefined,
  tries: 0,
  signal: { cancelled: false },
  ...extra,
});

describe('time left', () => {
  it.each([
    [40, 'about 40 s left'],
    [44, 'about 45 s left'],
    [3, 'about 5 s left'],
    [90, 'about 2 min left'],
    [3700, 'about 1 h 2 min left'],
    [null, ''],
  ])('%s s reads %j', (s, text) => expect(timeLeftText(s)).toBe(text));

  it('gives no estimate below 3 % or in the first 3 s', () => {
    expect(timeLeft(job('saving', 0.02, 60), NOW)).toBeNull();
    expect(timeLeft(job('saving', 0.5, 2), NOW)).toBeNull();
    expect(timeLeft(job('saving', 0.25, 10), NOW)).toBe(30);
    const j = job('saving', 0.02, 60);
    expect(jobLine(j, [j], NOW)).toBe('Exporting · 2% · getting ready');
  });
});

describe('queue summary', () => {
  it('adds the waiting jobs to the longest remaining time', () => {
    const jobs = [job('saving', 0.5, 30), job('saving', 0.25, 15), job('waiting'), job('waiting'), job('waiting')];
    const s = queueSummary(jobs, NOW);
    expect(s.secondsLeft).toBe(45 + 2 * 60);
    expect(s.status).toBe('Exporting 5 videos · 3 waiting · 15% · about 3 min left');
    expect(jobLine(jobs[3], jobs, NOW)).toBe('Waiting its turn · 2 of 3 in line');
  });

  it.each([
    [[job('saving', 0.01, 1)], 'Exporting 1 video · 1% · getting ready'],
    [[job('failed')], 'Export failed'],
    [[job('done'), job('failed')], 'Export finished'],
    [[job('done'), job('done'), job('cancelled')], '2 exports finished'],
  ])('%#: %s', (jobs, status) => expect(queueSummary(jobs, NOW).status).toBe(status));

  it('describes done and failed jobs', () => {
    const done = job('done', 1, 0, { result: { name: 'v', width: 1080, height: 1920, fps: 29.97, codec: 'avc' } });
    expect(jobLine(done, [done], NOW)).toBe('Ready · 1080×1920 · 30 fps');
    expect(jobLine(job('failed'), [], NOW)).toBe('Something went wrong');
  });
});

describe('post reminder', () => {
  it('starts tomorrow at 19:00 and lasts 15 minutes', () => {
    expect(defaultPostTime(new Date(2026, 11, 31, 8, 0))).toBe('2027-01-01T19:00');
    const url = new URL(reminderUrl('My talk', '2027-01-01T19:00')!);
    expect(url.protocol).toBe('https:');
    expect(url.searchParams.get('text')).toBe('Post: My talk');
    const [a, b] = url.searchParams.get('dates')!.split('/');
    expect(a).toMatch(/^\d{8}T\d{4}00Z$/);
    expect(Date.parse(b.replace(/(\d{4})(\d\d)(\d\d)T(\d\d)(\d\d)(\d\d)Z/, '$1-$2-$3T$4:$5:$6Z')) - Date.parse(a.replace(/(\d{4})(\d\d)(\d\d)T(\d\d)(\d\d)(\d\d)Z/, '$1-$2-$3T$4:$5:$6Z'))).toBe(15 * 60_000);
    expect(url.searchParams.get('details')).toBe('Your video "My talk" is saved and ready to post.');
  });

  it.each(['', 'tomorrow', '2027-13-45T99:99'])('refuses %j', (v) => expect(reminderUrl('x', v)).toBeNull());
});
