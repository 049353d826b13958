// The reading job: one background reading at a time, shared by the finder screen and the
// toast, with its progress, time left, stop, and a resume after a restart.
import { signal } from '@preact/signals';
import { readGallery, readerKind, type ReaderKind, type ReadProgress, type StopFlag } from './reading';
import { loadIndex, onForget } from './store';
import type { DateRange } from './types';
import { wallNow } from './types';

export interface ReadingState {
  index: { prog: ReadProgress; started: number; readFrom: number; readDone0: number; left: number; stopping: boolean } | null;
  indexed: { n: number; at: number; stopped?: boolean } | null;
  error: string;
}

export const READING_MARKER = 'zq-gallery-reading';

export const reading = signal<ReadingState>({ index: null, indexed: null, error: '' });

let stopFlag: StopFlag | null = null;
let running: Promise<void> | null = null;
let resumed = false;
let kind: ReaderKind = 'mac';

function marker(): DateRange | null {
  try {
    const text = localStorage.getItem(READING_MARKER);
    if (text == null) return null;
    const v = JSON.parse(text);
    return v && typeof v === 'object' ? v : {};
  } catch {
    return null;
  }
}

function setMarker(range: DateRange | null): void {
  try {
    if (range) localStorage.setItem(READING_MARKER, JSON.stringify(range));
    else localStorage.removeItem(READING_MARKER);
  } catch {
    // without local storage there is no resume
  }
}

// Seconds a file takes: measured once 12 files were read over more than 4 s.
function secondsPerFile(state: NonNullable<ReadingState['index']>, now: number): number {
  const files = state.prog.done - state.readDone0;
  const secs = (now - state.readFrom) / 1000;
  if (state.readFrom > 0 && files >= 12 && secs > 4) return secs / files;
  return kind === 'mac' ? 0.12 : 0.7;
}

function onProgress(p: ReadProgress): void {
  const cur = reading.value.index;
  if (!cur) return;
  const now = Date.now();
  const next = { ...cur, prog: p };
  if ((p.phase === 'read' || p.phase === 'look') && cur.readFrom === 0) {
    next.readFrom = now;
    next.readDone0 = p.done;
  }
  next.left = Math.max(0, (p.total - p.done) * secondsPerFile(next, now));
  reading.value = { ...reading.value, index: next };
}

export function startReading(folder: string | null, range?: DateRange | null): Promise<void> {
  if (running) return running;
  const flag: StopFlag = { stopped: false };
  stopFlag = flag;
  reading.value = {
    error: '',
    indexed: null,
    index: { prog: { phase: 'list', done: 0, total: 0 }, started: wallNow(), readFrom: 0, readDone0: 0, left: 0, stopping: false },
  };
  setMarker(range ?? {});
  running = (async () => {
    try {
      kind = await readerKind();
      const index = await readGallery(folder, range ?? null, flag, onProgress);
      if (flag.stopped) reading.value = { ...reading.value, index: null, indexed: { n: index.items.length, at: wallNow(), stopped: true } };
      else {
        setMarker(null);
        reading.value = { ...reading.value, index: null, indexed: { n: index.items.length, at: wallNow() } };
      }
    } catch (e) {
      reading.value = { ...reading.value, index: null, error: String((e as Error)?.message ?? e) };
    } finally {
      running = null;
      stopFlag = null;
    }
  })();
  return running;
}

export function stopReading(): void {
  if (!stopFlag || stopFlag.stopped) return;
  stopFlag.stopped = true;
  setMarker(null);
  const cur = reading.value.index;
  if (cur) reading.value = { ...reading.value, index: { ...cur, stopping: true } };
}

// A forgotten index ends the reading that fills it.
onForget(stopReading);

// Resumes a reading that a restart cut short, once per session.
export async function resumeReading(): Promise<void> {
  if (resumed || running) return;
  const range = marker();
  if (!range) return;
  const index = await loadIndex();
  if (!index.source || running || resumed) return;
  resumed = true;
  void startReading(index.source.path, range.from !== undefined || range.to !== undefined ? range : null);
}

export function readingRuns(): boolean {
  return running !== null;
}

// The run in progress, for callers that wait for it to end.
export function readingDone(): Promise<void> {
  return running ?? Promise.resolve();
}

export function timeLeftText(seconds: number): string {
  if (seconds < 50) return 'less than a minute';
  const m = Math.round(seconds / 60);
  if (m < 60) return `about ${m} ${m === 1 ? 'minute' : 'minutes'}`;
  let h = Math.floor(m / 60);
  let r = Math.round((m % 60) / 10) * 10;
  // 55 minutes and more round up to the next hour, not to "60 minutes"
  if (r === 60) [h, r] = [h + 1, 0];
  return `about ${h} ${h === 1 ? 'hour' : 'hours'}` + (r ? ` ${r} minutes` : '');
}

export function resetReadingForTest(): void {
  resumed = false;
  running = null;
  stopFlag = null;
  reading.value = { index: null, indexed: null, error: '' };
  onForget(stopReading);
}
