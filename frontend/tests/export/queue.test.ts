import { describe, expect, it, vi } from 'vitest';
import { CANCELLED, type ExportResult } from '../../src/export/encoder';
import { createSaveQueue, PENDING_KEY, type SaveJob, type SaveRunner } from '../../src/export/queue';
import { mainClip } from '../edit/helpers';
import { project } from './fixture';

class MemoryStore {
  data = new Map<string, string>();
  getItem = (k: string) => this.data.get(k) ?? null;
  setItem = (k: string, v: string) => void this.data.set(k, v);
  removeItem = (k: string) => void this.data.delete(k);
}

// A runner whose jobs finish when the test says so.
function controlled() {
  const open = new Map<string, { ok: (r: ExportResult) => void; bad: (e: Error) => void; job: SaveJob; progress: (p: number) => void; snap: ReturnType<typeof project>; file: (path: string) => void }>();
  const run: SaveRunner = (snap, job, progress, file) => new Promise((ok, bad) => open.set(job.id, { ok, bad, job, progress, snap, file }));
  return { run, open };
}

const result: ExportResult = { path: '/v/a.mp4', name: 'a', width: 1920, height: 1080, fps: 30, codec: 'avc' };
const tick = () => new Promise((r) => setTimeout(r, 0));

function queue(limit = 1, storage = new MemoryStore(), discarded: string[] = []) {
  const c = controlled();
  const awake: boolean[] = [];
  const counted: string[] = [];
  const q = createSaveQueue({
    run: c.run,
    limit: () => limit,
    keepAwake: async (on) => void awake.push(on),
    storage,
    count: (e, d) => void counted.push(`${e} ${d}`),
    discard: async (path) => void discarded.push(path),
  });
  let jobs: SaveJob[] = [];
  q.subscribe((j) => (jobs = j));
  return { q, c, awake, counted, storage, jobs: () => jobs };
}

describe('the save queue', () => {
  it('runs up to the limit, keeps the machine awake while any runs and counts done saves', async () => {
    const { q, c, awake, counted, jobs } = queue(2);
    const p = project([mainClip('a', 0, 2)]);
    q.add(p, 'hd');
    q.add(p, 'best');
    q.add(p, 'small');
    expect(jobs().map((j) => j.status)).toEqual(['saving', 'saving', 'waiting']);
    expect(awake).toEqual([true]);
    const [first, second] = [...c.open.values()];
    first.ok(result);
    await tick();
    expect(jobs().map((j) => j.status)).toEqual(['done', 'saving', 'saving']);
    second.bad(new Error('Disk full'));
    await tick();
    [...c.open.values()][2].ok(result);
    await tick();
    expect(jobs().map((j) => [j.status, j.error ?? ''])).toEqual([['done', ''], ['failed', 'Disk full'], ['done', '']]);
    expect(awake).toEqual([true, false]);
    expect(counted).toEqual(['save hd', 'save small']);
    expect(jobs().every((j) => j.snap === undefined)).toBe(true);
    q.clearFinished();
    expect(jobs()).toEqual([]);
  });

  it('works on a snapshot that later edits do not reach', async () => {
    const { q, c } = queue();
    const p = project([mainClip('a', 0, 2)]);
    q.add(p, 'hd');
    p.tl.tracks[0].clips[0].dur = 99;
    p.media.x = { name: 'late' };
    const [open] = [...c.open.values()];
    expect(open.snap.tl.tracks[0].clips[0].dur).toBe(2);
    expect(open.snap.media.x).toBeUndefined();
  });

  it('cancels a waiting job at once and a saving one through its signal', async () => {
    const { q, c, jobs } = queue();
    const p = project([mainClip('a', 0, 2)]);
    const a = q.add(p, 'hd');
    const b = q.add(p, 'hd');
    q.cancel(b.id);
    expect(jobs()[1].status).toBe('cancelled');
    q.cancel(a.id);
    const run = c.open.get(a.id)!;
    expect(run.job.signal.cancelled).toBe(true);
    run.bad(new Error(CANCELLED));
    await tick();
    expect(jobs()[0].status).toBe('cancelled');
  });

  it('announces progress at most every 250 ms', async () => {
    vi.useFakeTimers();
    try {
      const { q, c } = queue();
      const seen: number[] = [];
      q.add(project([mainClip('a', 0, 2)]), 'hd');
      q.subscribe((j) => seen.push(j[0].progress));
      const run = [...c.open.values()][0];
      seen.length = 0;
      run.progress(0.1);
      run.progress(0.2);
      vi.advanceTimersByTime(300);
      run.progress(0.3);
      expect(seen).toEqual([0.1, 0.3]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('resumes unfinished saves at most twice and drops deleted projects', async () => {
    const store = new MemoryStore();
    const first = queue(1, store);
    const p = project([mainClip('a', 0, 2)]);
    first.q.add(p, 'best');
    first.q.add(p, 'hd');
    first.q.add({ ...p, id: 'gone' }, 'hd');
    expect(JSON.parse(store.getItem(PENDING_KEY)!).map((e: { tries: number }) => e.tries)).toEqual([0, 0, 0]);
    [...first.c.open.values()][0].file('/v/part.mp4');
    expect(store.getItem(PENDING_KEY)).toContain('"file":"/v/part.mp4"');
    const load = async (id: string) => (id === 'gone' ? null : p);
    // the app closed; next launch removes the unfinished file and starts again
    const discarded: string[] = [];
    const second = queue(1, store, discarded);
    expect(await second.q.resume(load)).toBe(2);
    expect(discarded).toEqual(['/v/part.mp4']);
    expect(second.jobs().map((j) => [j.quality, j.tries])).toEqual([['best', 1], ['hd', 1]]);
    const third = queue(1, store);
    expect(await third.q.resume(load)).toBe(2);
    expect(third.jobs().map((j) => j.tries)).toEqual([2, 2]);
    const fourth = queue(1, store);
    expect(await fourth.q.resume(load)).toBe(0);
    expect(store.getItem(PENDING_KEY)).toBeNull();
  });
});
