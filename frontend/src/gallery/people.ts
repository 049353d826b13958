// Faces into people: greedy grouping of face prints with running centres, reference faces
// that people claim, faces like given references, baby pairs and merges. Plain arithmetic.
import type { GalleryFace, GalleryItem, GalleryPerson } from './types';

// Match thresholds by print kind (dot products of prints scaled to unit length). "rn", the
// companion's 128-value ResNet print: measured on the companion's own prints of one person's
// variants and of different people: one group per person from 0.94 to 0.96 (tests/gallery/prints.test.ts).
export const KIND_THRESHOLDS: Record<string, number> = { vn: 0.86, lt: 0.9, mlk: 0.72, mfn: 0.55, sf: 0.42, rn: 0.95 };
export const DEFAULT_THRESHOLD = 0.85;

export function kindThreshold(kind: string | undefined): number {
  return (kind ? KIND_THRESHOLDS[kind] : undefined) ?? DEFAULT_THRESHOLD;
}

const MIN_AREA = 0.0009;
const MAX_REFS = 12;
const BABY_GAP_MS = 5_184_000_000;

export function decodePrint(b64: string): Float32Array {
  let bin: string;
  try {
    bin = atob(b64);
  } catch {
    return new Float32Array(0);
  }
  const v = new Float32Array(bin.length);
  let sum = 0;
  for (let i = 0; i < bin.length; i++) {
    const b = bin.charCodeAt(i);
    const x = b > 127 ? b - 256 : b;
    v[i] = x;
    sum += x * x;
  }
  if (sum > 0) {
    const k = 1 / Math.sqrt(sum);
    for (let i = 0; i < v.length; i++) v[i] *= k;
  }
  return v;
}

export function dot(a: ArrayLike<number>, b: ArrayLike<number>): number {
  const n = Math.min(a.length, b.length);
  let s = 0;
  for (let i = 0; i < n; i++) s += a[i] * b[i];
  return s;
}

function normalise(v: Float32Array): void {
  let s = 0;
  for (let i = 0; i < v.length; i++) s += v[i] * v[i];
  if (s > 0) {
    const k = 1 / Math.sqrt(s);
    for (let i = 0; i < v.length; i++) v[i] *= k;
  }
}

interface Collected {
  item: number;
  face: number;
  print: Float32Array;
  ref: GalleryFace;
}

interface Group {
  centre: Float32Array;
  count: number;
  members: Collected[];
  items: Set<number>;
}

export function groupFaces(items: GalleryItem[], people: GalleryPerson[], kind?: string): GalleryPerson[] {
  const faces: Collected[] = [];
  let firstKind: string | undefined;
  items.forEach((it, i) =>
    (it.faces ?? []).forEach((f, j) => {
      if (!f.emb || (kind && f.ek !== kind) || !(f.w * f.h > MIN_AREA)) return;
      firstKind ??= f.ek;
      faces.push({ item: i, face: j, print: decodePrint(f.emb), ref: f });
    }),
  );
  const threshold = kindThreshold(kind ?? firstKind ?? 'vn');

  let groups: Group[] = [];
  for (const f of faces) {
    let best: Group | null = null;
    let bestScore = -Infinity;
    for (const g of groups) {
      if (g.items.has(f.item)) continue;
      const s = dot(g.centre, f.print);
      if (s > bestScore) {
        bestScore = s;
        best = g;
      }
    }
    if (!best || !(bestScore > threshold)) {
      groups.push({ centre: Float32Array.from(f.print), count: 1, members: [f], items: new Set([f.item]) });
      continue;
    }
    best.count += 1;
    const n = best.count;
    const c = best.centre;
    for (let i = 0; i < c.length; i++) c[i] += ((f.print[i] ?? 0) - c[i]) / n;
    normalise(c);
    best.members.push(f);
    best.items.add(f.item);
  }

  for (let i = 0; i < groups.length; i++) {
    for (let j = groups.length - 1; j > i; j--) {
      const a = groups[i];
      const b = groups[j];
      if (!(dot(a.centre, b.centre) > threshold + 0.02)) continue;
      let shared = false;
      for (const it of b.items) if (a.items.has(it)) shared = true;
      if (shared) continue;
      a.count += b.count;
      a.members.push(...b.members);
      for (const it of b.items) a.items.add(it);
      groups.splice(j, 1);
    }
  }
  groups = groups.map((g, k) => ({ g, k })).sort((x, y) => y.g.members.length - x.g.members.length || x.k - y.k).map((x) => x.g);

  const byId = new Map(people.map((p) => [p.id, p]));
  const taken = new Set<string>();
  let next = 1;
  const freeId = () => {
    while (byId.has(`p${next}`) || taken.has(`p${next}`)) next++;
    return `p${next}`;
  };
  const out: GalleryPerson[] = [];
  for (const g of groups) {
    const counts = new Map<string, number>();
    for (const m of g.members) if (m.ref.person && byId.has(m.ref.person)) counts.set(m.ref.person, (counts.get(m.ref.person) ?? 0) + 1);
    let top: string | null = null;
    let topCount = 0;
    for (const [id, c] of counts) if (c > topCount) [top, topCount] = [id, c];
    const size = g.members.length;
    let id: string;
    let old: GalleryPerson | undefined;
    if (top && !taken.has(top) && 2 * topCount >= Math.min(size, byId.get(top)!.faces)) {
      id = top;
      old = byId.get(top);
    } else id = freeId();
    taken.add(id);
    let cover: Collected | null = null;
    let coverScore = -Infinity;
    for (const m of g.members) {
      const s = m.ref.w * m.ref.h * (m.ref.q ?? 0.5);
      if (s > coverScore) [cover, coverScore] = [m, s];
    }
    const person: GalleryPerson = {
      id,
      name: old?.name ?? '',
      faces: size,
      cover: cover ? { item: items[cover.item].id, face: cover.face } : null,
    };
    if (old?.ref !== undefined) person.ref = old.ref;
    if (old?.baby !== undefined) person.baby = old.baby;
    if (old?.refs) person.refs = old.refs;
    out.push(person);
    for (const m of g.members) m.ref.person = id;
  }
  for (const p of people) if (!taken.has(p.id) && p.name) out.push({ ...p, faces: 0, cover: null });
  return out;
}

// Recounts every person's faces; keeps those with faces, a name or references.
export function recount(items: GalleryItem[], people: GalleryPerson[]): GalleryPerson[] {
  const counts = new Map<string, number>();
  for (const it of items) for (const f of it.faces ?? []) if (f.person) counts.set(f.person, (counts.get(f.person) ?? 0) + 1);
  return people
    .map((p) => ({ ...p, faces: counts.get(p.id) ?? 0 }))
    .filter((p) => p.faces > 0 || p.name || (p.refs?.length ?? 0) > 0);
}

export function applyReferences(items: GalleryItem[], people: GalleryPerson[]): GalleryPerson[] {
  const withRefs = people.filter((p) => (p.refs?.length ?? 0) > 0);
  if (withRefs.length === 0) return people;
  const refs = withRefs.flatMap((p) => p.refs!.map((r) => ({ id: p.id, ek: r.ek, print: decodePrint(r.emb) })));
  const byId = new Map(people.map((p) => [p.id, p]));
  for (const it of items) {
    for (const f of it.faces ?? []) {
      if (!f.emb || !f.ek) continue;
      const owner = f.person ? byId.get(f.person) : undefined;
      if (owner && ((owner.refs?.length ?? 0) > 0 || owner.name)) continue;
      const print = decodePrint(f.emb);
      let best: string | null = null;
      let bestScore = -Infinity;
      for (const r of refs) {
        if (r.ek !== f.ek || r.print.length !== print.length) continue;
        const s = dot(r.print, print);
        if (s > bestScore) [best, bestScore] = [r.id, s];
      }
      if (best && bestScore > kindThreshold(f.ek)) f.person = best;
    }
  }
  return recount(items, people);
}

export interface FaceHit {
  item: string;
  face: number;
  s: number;
}

export function facesLike(items: GalleryItem[], references: { ek?: string; emb?: string }[], kind: string): FaceHit[] {
  const refs = references.filter((r) => r.ek === kind && r.emb).map((r) => decodePrint(r.emb!));
  if (refs.length === 0) return [];
  const threshold = kindThreshold(kind) - 0.04;
  const hits: FaceHit[] = [];
  for (const it of items) {
    (it.faces ?? []).forEach((f, j) => {
      if (f.ek !== kind || !f.emb) return;
      const print = decodePrint(f.emb);
      let best = -Infinity;
      for (const r of refs) if (r.length === print.length) best = Math.max(best, dot(r, print));
      if (best > threshold) hits.push({ item: it.id, face: j, s: best });
    });
  }
  return hits.sort((a, b) => b.s - a.s);
}

export function babyPairs(items: GalleryItem[], people: GalleryPerson[], kind: string): { a: string; b: string; s: number }[] {
  const stats = new Map<string, { centre: Float32Array; t0: number; t1: number }>();
  for (const it of items) {
    for (const f of it.faces ?? []) {
      if (!f.person || f.ek !== kind || !f.emb) continue;
      const print = decodePrint(f.emb);
      let s = stats.get(f.person);
      if (!s) {
        s = { centre: new Float32Array(print.length), t0: Infinity, t1: -Infinity };
        stats.set(f.person, s);
      }
      for (let i = 0; i < Math.min(print.length, s.centre.length); i++) s.centre[i] += print[i];
      const t = it.taken ?? 0;
      s.t0 = Math.min(s.t0, t);
      s.t1 = Math.max(s.t1, t);
    }
  }
  for (const s of stats.values()) normalise(s.centre);
  const threshold = kindThreshold(kind) - 0.1;
  const pairs: { a: string; b: string; s: number }[] = [];
  for (const a of people) {
    const sa = stats.get(a.id);
    if (!a.baby || !sa) continue;
    for (const b of people) {
      const sb = stats.get(b.id);
      if (b.id === a.id || !sb) continue;
      if (b.baby && b.id < a.id) continue;
      const gap = Math.max(0, Math.max(sa.t0, sb.t0) - Math.min(sa.t1, sb.t1));
      if (gap > BABY_GAP_MS) continue;
      const s = dot(sa.centre, sb.centre);
      if (s > threshold) pairs.push({ a: a.id, b: b.id, s });
    }
  }
  return pairs.sort((x, y) => y.s - x.s);
}

export function mergePeople(items: GalleryItem[], people: GalleryPerson[], keep: string, drop: string): GalleryPerson[] {
  for (const it of items) for (const f of it.faces ?? []) if (f.person === drop) f.person = keep;
  const k = people.find((p) => p.id === keep);
  const d = people.find((p) => p.id === drop);
  if (!k || !d || keep === drop) return people;
  const merged: GalleryPerson = {
    ...k,
    name: k.name || d.name,
    faces: k.faces + d.faces,
    baby: !!(k.baby || d.baby),
    ref: !!(k.ref || d.ref),
    refs: [...(k.refs ?? []), ...(d.refs ?? [])].slice(-MAX_REFS),
  };
  return people.filter((p) => p.id !== drop).map((p) => (p.id === keep ? merged : p));
}

// For photos picked to show one person: in each, the face that is that person, or null;
// `unsure` lists the photos (by position) where that could not be told.
export function pickTaughtFaces(photos: GalleryFace[][], kind: string): { faces: (GalleryFace | null)[]; unsure: number[] } {
  const threshold = (KIND_THRESHOLDS[kind] ?? 0.5) - 0.04;
  const prints = photos.map((faces) => faces.filter((f) => f.ek === kind && f.emb).map((f) => ({ f, p: decodePrint(f.emb!) })));
  const faces: (GalleryFace | null)[] = [];
  const unsure: number[] = [];
  prints.forEach((mine, i) => {
    if (mine.length === 0) return void faces.push(null);
    if (mine.length === 1) return void faces.push(mine[0].f);
    const counts = mine.map(({ p }) =>
      prints.reduce((n, other, k) => (k !== i && other.some((o) => dot(o.p, p) >= threshold) ? n + 1 : n), 0),
    );
    const top = Math.max(...counts);
    if (top > 0 && counts.filter((c) => c === top).length === 1) faces.push(mine[counts.indexOf(top)].f);
    else {
      faces.push(null);
      unsure.push(i);
    }
  });
  return { faces, unsure };
}

export const BABY_WORDS = ['baby', 'son', 'daughter', 'kid', 'child'];

// The person a name or id means: by id, else by name without a leading "my " or "our ".
export function findPerson(people: GalleryPerson[], name: string, id?: string): GalleryPerson | undefined {
  if (id) {
    const p = people.find((x) => x.id === id);
    if (p) return p;
  }
  const want = name.trim().toLowerCase();
  return people.find((p) => p.name.toLowerCase().replace(/^(my|our) /, '') === want);
}

// Family roles that show as "My <role>".
export const FAMILY_ROLES = [
  'wife', 'husband', 'son', 'daughter', 'baby', 'mom', 'dad', 'grandma', 'grandpa', 'grandson', 'granddaughter',
  'grandkids', 'brother', 'sister', 'niece', 'nephew', 'uncle', 'aunt', 'cousin', 'girlfriend', 'boyfriend',
  'partner', 'fiance', 'family', 'kids', 'friends', 'us',
];

// How a role or name shows: "Me", "My <role>", or every word capitalised.
export function displayName(name: string): string {
  const t = name.trim().replace(/\s+/g, ' ');
  const bare = t.toLowerCase().replace(/^(my|our) /, '');
  if (bare === 'me' || bare === 'myself') return 'Me';
  if (FAMILY_ROLES.includes(bare)) return 'My ' + bare;
  return t.replace(/(^|\s)(\p{Ll})/gu, (_, a: string, b: string) => a + b.toUpperCase());
}

export function newPerson(name: string, now = Date.now()): GalleryPerson {
  const bare = name.trim().toLowerCase().replace(/^(my|our) /, '');
  return { id: 'r' + now.toString(36), name: displayName(name), faces: 0, ref: true, baby: BABY_WORDS.includes(bare), refs: [] };
}

export function addRefs(person: GalleryPerson, faces: { emb?: string; ek?: string }[]): void {
  const refs = [...(person.refs ?? [])];
  for (const f of faces) if (f.emb && f.ek) refs.push({ emb: f.emb, ek: f.ek });
  person.refs = refs.slice(-MAX_REFS);
  person.ref = true;
}
