// Saving videos as background jobs: as many at once as the machine allows, the machine kept
// awake while any runs, unfinished jobs remembered so that the next launch starts them again.
import type { ProjectRecord } from '../edit/model';
import { clone } from '../edit/model';
import { CANCELLED, type ExportResult, type Quality } from './encoder';

export type SaveStatus = 'waiting' | 'saving' | 'done' | 'failed' | 'cancelled';

export interface SaveJob {
  id: string;
  projectId: string;
  name: string;
  quality: Quality;
  status: SaveStatus;
  progress: number;
  added: number;
  started?: number;
  tries: number;
  result?: ExportResult;
  error?: string;
  signal: { cancelled: boolean };
  snap?: ProjectRecord;
  // The unfinished file of a running save, so that a later launch can remove it.
  file?: string;
}

export type SaveRunner = (snap: ProjectRecord, job: SaveJob, onProgress: (fraction: number) => void, onFile: (path: string) => void) => Promise<ExportResult>;

interface KeyValueStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

interface Locks {
  request(name: string, fn: () => Promise<unknown>): Promise<unknown>;
}

export interface QueueDeps {
  run: SaveRunner;
  limit: () => number;
  keepAwake: (on: boolean) => Promise<void>;
  storage?: KeyValueStore | null;
  locks?: Locks | null;
  count?: (event: string, detail?: string) => void;
  now?: () => number;
  // Removes the unfinished file an interrupted save left behind.
  discard?: (path: string) => Promise<void>;
}

export interface SaveQueue {
  subscribe(listener: (jobs: SaveJob[]) => void): () => void;
  add(project: ProjectRecord, quality: Quality, tries?: number): SaveJob;
  cancel(id: string): void;
  clearFinished(): void;
  resume(load: (projectId: string) => Promise<ProjectRecord | null>): Promise<number>;
  jobs(): SaveJob[];
}

export const PENDING_KEY = 'zq.pendingSaves';

interface Pending {
  projectId: string;
  quality: Quality;
  name: string;
  tries: number;
  file?: string;
}

// The record a job works on: later edits of the project do not reach a running save.
export function snapshot(project: ProjectRecord): ProjectRecord {
  return { ...project, tl: clone(project.tl), opts: clone(project.opts), media: { ...project.media }, layers: { ...project.layers } };
}

const randomId = () => Math.floor(Math.random() * 2 ** 52).toString(36);

export function createSaveQueue(deps: QueueDeps): SaveQueue {
  const now = deps.now ?? Date.now;
  let list: SaveJob[] = [];
  const listeners = new Set<(jobs: SaveJob[]) => void>();
  let running = 0;

  const copy = () => list.map((j) => ({ ...j }));
  const persist = () => {
    const store = deps.storage;
    if (!store) return;
    try {
      const pending: Pending[] = list
        .filter((j) => j.status === 'waiting' || j.status === 'saving')
        .map((j) => ({ projectId: j.projectId, quality: j.quality, name: j.name, tries: j.tries, ...(j.file ? { file: j.file } : {}) }));
      if (pending.length) store.setItem(PENDING_KEY, JSON.stringify(pending));
      else store.removeItem(PENDING_KEY);
    } catch {
      // A full or missing storage only loses the resume.
    }
  };
  const announce = () => {
    persist();
    const jobs = copy();
    for (const fn of [...listeners]) {
      try {
        fn(jobs);
      } catch (e) {
        console.error(e);
      }
    }
  };

  const finish = (job: SaveJob, status: SaveStatus, extra: Partial<SaveJob> = {}) => {
    Object.assign(job, { status, ...extra });
    delete job.snap;
  };

  const runOne = async (job: SaveJob) => {
    let lastTick = 0;
    const onProgress = (p: number) => {
      job.progress = Math.max(0, Math.min(1, p));
      const t = now();
      if (t - lastTick >= 250 || p >= 1) {
        lastTick = t;
        announce();
      }
    };
    let ran = false;
    const work = async () => {
      ran = true;
      try {
        const result = await deps.run(job.snap!, job, onProgress, (path) => {
          job.file = path;
          persist();
        });
        delete job.file;
        if (job.signal.cancelled) finish(job, 'cancelled');
        else {
          finish(job, 'done', { progress: 1, result });
          deps.count?.('save', job.quality);
        }
      } catch (e) {
        delete job.file;
        const message = e instanceof Error ? e.message : String(e);
        if (message === CANCELLED || job.signal.cancelled) finish(job, 'cancelled');
        else finish(job, 'failed', { error: message });
      }
    };
    if (deps.locks) await deps.locks.request('zq-save-' + job.id, work).catch(() => (ran ? undefined : work()));
    else await work();
  };

  const pump = () => {
    const limit = Math.max(1, deps.limit());
    while (running < limit) {
      const next = list.find((j) => j.status === 'waiting');
      if (!next) break;
      running++;
      if (running === 1) void deps.keepAwake(true).catch(() => undefined);
      next.status = 'saving';
      next.started = now();
      announce();
      void runOne(next).finally(() => {
        running--;
        if (running === 0) void deps.keepAwake(false).catch(() => undefined);
        announce();
        pump();
      });
    }
  };

  const queue: SaveQueue = {
    subscribe(listener) {
      listeners.add(listener);
      listener(copy());
      return () => void listeners.delete(listener);
    },
    add(project, quality, tries = 0) {
      const job: SaveJob = {
        id: randomId(),
        projectId: project.id,
        name: project.name,
        quality,
        status: 'waiting',
        progress: 0,
        added: now(),
        tries,
        signal: { cancelled: false },
        snap: snapshot(project),
      };
      list.push(job);
      announce();
      pump();
      return { ...job };
    },
    cancel(id) {
      const job = list.find((j) => j.id === id);
      if (!job || (job.status !== 'waiting' && job.status !== 'saving')) return;
      job.signal.cancelled = true;
      if (job.status === 'waiting') finish(job, 'cancelled');
      announce();
    },
    clearFinished() {
      list = list.filter((j) => j.status === 'waiting' || j.status === 'saving');
      announce();
    },
    async resume(load) {
      const store = deps.storage;
      let entries: Pending[] = [];
      try {
        const text = store?.getItem(PENDING_KEY);
        store?.removeItem(PENDING_KEY);
        const parsed = text ? JSON.parse(text) : [];
        if (Array.isArray(parsed)) entries = parsed;
      } catch {
        entries = [];
      }
      let restarted = 0;
      for (const e of entries) {
        if (typeof e?.file === 'string' && e.file && deps.discard) await deps.discard(e.file).catch(() => undefined);
        const tries = Number(e?.tries) || 0;
        if (typeof e?.projectId !== 'string' || tries >= 2) continue;
        const project = await load(e.projectId).catch(() => null);
        if (!project) continue;
        const quality: Quality = e.quality === 'best' || e.quality === 'small' ? e.quality : 'hd';
        queue.add(project, quality, tries + 1);
        restarted++;
      }
      persist();
      return restarted;
    },
    jobs: copy,
  };
  return queue;
}
