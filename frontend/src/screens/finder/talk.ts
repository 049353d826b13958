// The finder's conversation: what the user asked, what the finder answered, and the question
// waiting for a reading. Kept at module level so that it survives leaving the screen.
import { signal } from '@preact/signals';
import { chooseFolder, forgetIndex, loadIndex, reading, readingRuns, startReading, wallNow, type GalleryIndex, type GalleryItem } from '../../gallery';
import { describeQuery, FAMILY_ROLES, type GalleryQuery } from '../../gallery/question';
import { askGallery, findItems, mergeFollowUp, rangePreset, type RangePreset } from '../../gallery/search';
import { GREETINGS } from '../../gallery/montage';
import { rewriteFollowUp } from '../../gallery/rewrite';
import { settings } from '../state';

export type Msg =
  | { id: number; me: true; text: string }
  | { id: number; me?: false; kind: 'text'; text: string }
  | { id: number; me?: false; kind: 'access' }
  | { id: number; me?: false; kind: 'who'; roles: string[]; asked: string }
  | { id: number; me?: false; kind: 'found'; asked: string; q: GalleryQuery; items: GalleryItem[]; missing: string[]; said: string; unused: string[] };

export const msgs = signal<Msg[]>([]);
export const index = signal<GalleryIndex | null>(null);
export const unticked = signal<Set<string>>(new Set());
export const visible = signal(60);
export const format = signal<'reel' | 'youtube' | 'square' | 'feed'>('reel');
export const bestOnly = signal(false);
export const title = signal('');
export const scope = signal<{ id: RangePreset; from?: number; to?: number }>({ id: 'all' });
export const scopeLabel = signal('');
// people picked in the people row (person ids)
export const picked = signal<string[]>([]);
// a rewrite is running
export const busy = signal(false);

let pending: string | null = null;
let pendingRewritten = false;
let lastQuery: GalleryQuery | null = null;
let nextId = 1;
// roles the user chose to look without, and roles taught this session
export const skipped = signal<Set<string>>(new Set());
export const known = signal<Set<string>>(new Set());
const earlier: string[] = [];

type NewMsg = Msg extends infer M ? (M extends Msg ? Omit<M, 'id'> : never) : never;
export function say(m: NewMsg): void {
  msgs.value = [...msgs.value, { ...m, id: nextId++ } as Msg];
}

export function resetTalk(): void {
  msgs.value = [];
  pending = null;
  lastQuery = null;
  skipped.value = new Set();
  known.value = new Set();
  earlier.length = 0;
}

// "me" is "Me", family words "My wife", names in title case.
export function displayRole(role: string): string {
  if (role === 'me') return 'Me';
  if (FAMILY_ROLES.has(role)) return 'My ' + role;
  return role.replace(/(^|\s)\S/g, (c) => c.toUpperCase());
}

export function roleQuestion(role: string): string {
  if (role === 'me') return 'How do you look?';
  if (FAMILY_ROLES.has(role)) return `How does your ${role} look?`;
  return `How does ${displayRole(role)} look?`;
}

const hasItems = () => (index.value?.items.length ?? 0) > 0;
const scopeOnScreen = () => msgs.value.some((m) => !m.me && m.kind === 'access');

export async function refreshIndex(): Promise<void> {
  index.value = await loadIndex();
}

export async function startScope(preset: RangePreset, dates: { from?: number; to?: number } = {}): Promise<void> {
  const { range, label } = rangePreset(preset, wallNow(), dates);
  let folder = index.value?.source?.path ?? null;
  if (!folder) {
    folder = await chooseFolder();
    if (!folder) return;
  }
  scopeLabel.value = label;
  say({ kind: 'text', text: preset === 'all' ? 'Okay, looking through everything.' : `Okay, looking through ${label} only.` });
  void startReading(folder, range.from === undefined && range.to === undefined ? null : range);
}

// Called when a reading ends.
export async function readingEnded(): Promise<void> {
  await refreshIndex();
  const n = reading.value.indexed?.n ?? index.value?.items.length ?? 0;
  if (pending !== null) {
    const text = pending;
    pending = null;
    answer(text, undefined, pendingRewritten);
    return;
  }
  const read = n.toLocaleString();
  if (reading.value.indexed?.stopped) say({ kind: 'text', text: `Stopped. I read ${read} photos and videos so far. What should the video show?` });
  else if (reading.value.indexed) say({ kind: 'text', text: `Done. I read ${read} photos and videos${scopeLabel.value && scopeLabel.value !== 'everything' ? ' from ' + scopeLabel.value : ''}. What should the video show?` });
}

// The people picked in the row, asked for together.
export function askPicked(): void {
  const idx = index.value;
  const ids = picked.value;
  if (!idx || !ids.length) return;
  const names = ids.map((id) => idx.people.find((p) => p.id === id)?.name.trim() || 'Who?');
  say({ me: true, text: `Photos with ${names.join(', ')}` });
  const q = { ...askGallery(idx, '', wallNow()).q, ids: [...ids] };
  picked.value = [];
  setTimeout(() => answer('', q, true, `with ${names.join(' and ')}`), 250);
}

export async function ask(raw: string): Promise<void> {
  const text = raw.trim();
  if (!text) return;
  say({ me: true, text });
  // a question typed as the screen opens waits for the index, not for a reading
  if (!index.value) await refreshIndex().catch(() => undefined);
  if (!hasItems() && !readingRuns() && scopeOnScreen()) {
    const q = askGallery(index.value ?? { v: 1, source: null, items: [], people: [], updated: 0 }, text, wallNow()).q;
    if (q.from !== undefined || q.to !== undefined) {
      pending = null;
      void startScope('dates', { from: q.from, to: q.to === undefined ? undefined : q.to - 86_399_999 });
      return;
    }
    if (/(?<![a-z])(all|everything|whole|entire|every|complete)(?![a-z])/i.test(text)) {
      void startScope('all');
      return;
    }
  }
  let asked = text;
  let rewritten = false;
  if (hasItems() && lastQuery) {
    busy.value = true;
    const r = await rewriteFollowUp(settings.value, { text, earlier: earlier.slice(-4), understood: describeQuery(lastQuery, displayRole), today: wallNow() }).finally(() => (busy.value = false));
    if (r && r.ask && !r.request) {
      earlier.push(text);
      say({ kind: 'text', text: r.ask });
      return;
    }
    if (r?.request) [asked, rewritten] = [r.request, true];
  }
  earlier.push(text);
  if (hasItems()) {
    const { q } = askGallery(index.value!, asked, wallNow());
    const merged = rewritten ? q : mergeFollowUp(lastQuery, q, asked).q;
    const asksBaby = merged.who?.includes('baby') && !index.value!.people.some((p) => p.baby);
    const missing = findItems([], merged, index.value!.people).missing;
    const teach = [...new Set([...missing, ...(asksBaby ? ['baby'] : [])])].filter((r) => !skipped.value.has(r) && !known.value.has(r));
    if (teach.length) {
      pending = asked;
      pendingRewritten = rewritten;
      say({ kind: 'who', roles: teach, asked });
      return;
    }
  }
  if (readingRuns()) {
    pending = asked;
    pendingRewritten = rewritten;
    say({ kind: 'text', text: "I'm still looking through your photos. I'll answer as soon as I'm done." });
  } else if (hasItems()) {
    setTimeout(() => answer(asked, undefined, rewritten), 250);
  } else {
    pending = text;
    pendingRewritten = false;
    if (scopeOnScreen()) say({ kind: 'text', text: 'First choose how much I should look through, above. Then I will answer that.' });
    else say({ kind: 'access' });
  }
}

export function skipRoles(roles: string[]): void {
  skipped.value = new Set([...skipped.value, ...roles]);
  const text = pending;
  pending = null;
  if (text !== null) setTimeout(() => answer(text, undefined, pendingRewritten), 300);
}

export function answer(text: string, given?: GalleryQuery, rewritten = false, saidAs = ''): void {
  const idx = index.value;
  if (!idx) return;
  let q: GalleryQuery;
  if (given) q = given;
  else {
    q = askGallery(idx, text, wallNow()).q;
    if (!rewritten) q = mergeFollowUp(lastQuery, q, text).q;
  }
  lastQuery = q;
  const found = findItems(idx.items, q, idx.people);
  const missing = found.missing.filter((r) => !skipped.value.has(r));
  const noBaby = q.who?.includes('baby') && !idx.people.some((p) => p.baby) && !skipped.value.has('baby');
  if (!found.items.length && noBaby && !missing.includes('baby')) missing.push('baby');
  const named = (q.who ?? []).filter((r) => !FAMILY_ROLES.has(r)).map(displayRole);
  say({ kind: 'found', asked: text, q, items: found.items, missing, said: saidAs || describeQuery(q, displayRole), unused: found.unused });
  unticked.value = new Set();
  visible.value = 60;
  format.value = q.format ?? 'reel';
  bestOnly.value = !!q.occasion || /(?<![a-z])best(?![a-z])/i.test(text);
  title.value = q.occasion && GREETINGS[q.occasion] ? GREETINGS[q.occasion] + (named.length ? ', ' + named.join(' & ') : '') : '';
}

const latest = <K extends 'who' | 'found'>(kind: K) =>
  [...msgs.value].reverse().find((m): m is Extract<Msg, { kind: K }> => !m.me && m.kind === kind);

// After a person was taught: a remembered role is known; a confirmed one is known when a who
// card asked for it, else the latest answer that missed people is given again. A who card
// whose roles are all known or skipped has its question asked again.
export function taught(role: string | undefined, how: 'remembered' | 'confirmed'): void {
  const who = latest('who');
  const found = latest('found');
  if (role && (how === 'remembered' || who?.roles.includes(role))) known.value = new Set([...known.value, role]);
  else if (found?.missing.length) {
    const q = found.q;
    setTimeout(() => answer(found.asked, q), 300);
  }
  if (who && pending !== null && who.roles.every((r) => known.value.has(r) || skipped.value.has(r))) {
    pending = null;
    const rewritten = pendingRewritten;
    setTimeout(() => answer(who.asked, undefined, rewritten), 300);
  }
}

// ---- the gallery sheet

// Reads the known folder again, or a newly chosen one.
export async function readAgain(another: boolean): Promise<void> {
  const folder = another ? await chooseFolder() : index.value?.source?.path ?? (await chooseFolder());
  if (!folder) return;
  scopeLabel.value = '';
  void startReading(folder, null);
}

export async function forgetGallery(): Promise<void> {
  resetTalk();
  await forgetIndex();
  await refreshIndex();
}
