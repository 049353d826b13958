// Lessons: short preferences the user taught the editor, given to every later AI request that edits.
import { storeGet, storePut } from '../bridge/store';

export interface LookPrefs {
  prefer?: string[];
  avoid?: string[];
  [key: string]: unknown;
}

export interface Lesson {
  id: string;
  text: string;
  look?: LookPrefs;
  at: number;
}

const DOC = 'lessons';
const KEEP = 30;
let loaded: Lesson[] | null = null;
let loading: Promise<Lesson[]> | null = null;
const listeners = new Set<(lessons: Lesson[]) => void>();

export function loadLessons(): Promise<Lesson[]> {
  if (loaded) return Promise.resolve(loaded);
  loading ??= (async () => {
    try {
      const doc = await storeGet(DOC);
      loaded = Array.isArray(doc) ? (doc as Lesson[]).filter((l) => l && typeof l.text === 'string' && l.text.trim() !== '') : [];
    } catch {
      loaded = [];
    }
    return loaded;
  })();
  return loading;
}

// Test hook.
export function resetLessons(): void {
  loaded = null;
  loading = null;
}

export function onLessons(listener: (lessons: Lesson[]) => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

const collapse = (t: string) => t.trim().replace(/\s+/g, ' ');
const normal = (t: string) =>
  t
    .toLowerCase()
    .replace(/[^\p{L}\p{N} ]+/gu, '')
    .replace(/\s+/g, ' ')
    .trim();

async function save(list: Lesson[]): Promise<Lesson[]> {
  loaded = list.slice(-KEEP);
  try {
    await storePut(DOC, loaded);
  } catch {
    // kept in memory; stored with the next change
  }
  for (const fn of [...listeners]) fn(loaded);
  return loaded;
}

export async function addLesson(text: string, look?: LookPrefs | null): Promise<Lesson | null> {
  const clean = [...collapse(text)].slice(0, 160).join('');
  if ([...clean].length < 4) return null;
  const list = await loadLessons();
  const at = Date.now();
  const lesson: Lesson = { id: 'l' + at.toString(36), text: clean, at, ...(look ? { look } : {}) };
  const key = normal(clean);
  await save([...list.filter((l) => normal(l.text) !== key), lesson]);
  return lesson;
}

export async function removeLesson(id: string): Promise<void> {
  const list = await loadLessons();
  await save(list.filter((l) => l.id !== id));
}

export function lessonsPrompt(lessons: Lesson[]): string {
  if (!lessons.length) return '';
  return '\nThis person has told Snipora these preferences before. Follow them unless this request says otherwise:\n' + lessons.map((l) => `- ${l.text}`).join('\n');
}

const empty = (v: unknown) => v === null || v === undefined || v === '' || (Array.isArray(v) && v.length === 0);

export function mergeLook(acc: LookPrefs, look: LookPrefs | null | undefined): LookPrefs {
  if (!look) return { ...acc };
  const out: LookPrefs = { ...acc };
  for (const [k, v] of Object.entries(look)) {
    if (k === 'prefer' || k === 'avoid' || empty(v)) continue;
    out[k] = v;
  }
  const prefer = look.prefer ?? [];
  const avoid = [...new Set([...(acc.avoid ?? []), ...(look.avoid ?? [])])].filter((a) => !prefer.includes(a));
  if (avoid.length) out.avoid = avoid;
  else delete out.avoid;
  return out;
}

export function lessonsLook(lessons: Lesson[]): LookPrefs {
  return lessons.reduce<LookPrefs>((acc, l) => mergeLook(acc, l.look), {});
}
