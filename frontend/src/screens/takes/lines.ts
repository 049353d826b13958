// The lines of several takes: the lines said alike across clips are grouped, the best take of
// each is kept in the order of the script, and the kept spans become the montage job's items.
import type { Shot } from '../../gallery/montage';

export interface TakeWord {
  w: string;
  s: number;
  e: number;
}

export interface TakeLine {
  text: string;
  s: number;
  e: number;
  words: TakeWord[];
}

export interface Take {
  path: string;
  name: string;
  dur: number;
  w: number;
  h: number;
  place: string;
  // null until the clip was listened to
  lines: TakeLine[] | null;
}

export interface Member {
  take: number;
  line: number;
}

export interface Row {
  group: number;
  text: string;
  pick: Member;
  options: Member[];
  out: boolean;
}

export const FILLERS = new Set(['um', 'uh', 'erm', 'er', 'ah', 'hmm', 'mm', 'like', 'uhm']);

export function tokens(text: string): string[] {
  return text.toLowerCase().replace(/[^\p{L}\p{N}\s']/gu, ' ').split(/\s+/).filter(Boolean);
}

const spoken = (text: string) => tokens(text).filter((t) => !FILLERS.has(t));
const pairsOf = (ws: string[]) => ws.slice(1).map((w, i) => ws[i] + ' ' + w);

function dice(a: Set<string>, b: Set<string>): number {
  let shared = 0;
  for (const x of a) if (b.has(x)) shared++;
  return (2 * shared) / (a.size + b.size);
}

export function lineSimilarity(a: string, b: string): number {
  const [ta, tb] = [spoken(a), spoken(b)];
  if (!ta.length || !tb.length) return 0;
  const word = dice(new Set(ta), new Set(tb));
  const [pa, pb] = [new Set(pairsOf(ta)), new Set(pairsOf(tb))];
  const bigram = pa.size + pb.size === 0 ? word : dice(pa, pb);
  return 0.5 * word + 0.5 * bigram;
}

// Fillers, stumbles (a word said twice, a phrase said again) and long gaps cost a take.
export function takeQuality(line: TakeLine, groupWords: Set<string>): number {
  const all = tokens(line.text);
  if (!all.length) return 0;
  const fillers = all.filter((t) => FILLERS.has(t)).length;
  const ws = all.filter((t) => !FILLERS.has(t));
  let again = 0;
  for (let i = 1; i < ws.length; i++) if (ws[i] === ws[i - 1]) again++;
  const counts = new Map<string, number>();
  for (const p of pairsOf(ws)) counts.set(p, (counts.get(p) ?? 0) + 1);
  for (const k of counts.values()) if (k > 1) again += k - 1;
  const coverage = groupWords.size ? new Set(ws).size / groupWords.size : 1;
  let gaps = 0;
  for (let i = 1; i < line.words.length; i++) if (line.words[i].s - line.words[i - 1].e > 0.8) gaps++;
  return Math.max(0, coverage - 0.12 * fillers - 0.15 * again - 0.08 * gaps);
}

// Groups of the same line said in several takes, in script order.
export function groupLines(takes: Take[]): Member[][] {
  const groups: Member[][] = [];
  const firsts: string[] = [];
  const groupOf = takes.map(() => [] as number[]);
  takes.forEach((t, ti) =>
    (t.lines ?? []).forEach((l, li) => {
      let best = -1;
      let score = 0.6;
      firsts.forEach((text, gi) => {
        const s = lineSimilarity(l.text, text);
        if (s > score) [best, score] = [gi, s];
      });
      if (best < 0) {
        best = groups.length;
        groups.push([]);
        firsts.push(l.text);
      }
      groups[best].push({ take: ti, line: li });
      groupOf[ti].push(best);
    }),
  );
  // the take with the most distinct lines gives the order; the others fit their lines in
  let spine = -1;
  let most = 0;
  groupOf.forEach((gs, ti) => {
    const n = new Set(gs).size;
    if (n > most) [spine, most] = [ti, n];
  });
  if (spine < 0) return [];
  const order: number[] = [];
  for (const g of groupOf[spine]) if (!order.includes(g)) order.push(g);
  for (const gs of groupOf) {
    const has = new Set(gs);
    let at = -1;
    for (const g of gs) {
      const k = order.indexOf(g);
      if (k >= 0) {
        at = k;
        continue;
      }
      let p = at + 1;
      while (p < order.length && !has.has(order[p])) p++;
      order.splice(p, 0, g);
      at = p;
    }
  }
  return order.map((g) => groups[g]);
}

export const placeOf = (t: Take): string => t.place || t.path;

// One pick per group, the members ranked best first.
export function pickTakes(takes: Take[], cutBetweenPlaces: boolean): { pick: Member; ranked: Member[] }[] {
  const lineOf = (m: Member) => takes[m.take].lines![m.line];
  let last: Member | null = null;
  return groupLines(takes).map((members) => {
    const words = new Set(members.flatMap((m) => spoken(lineOf(m).text)));
    const scored = members
      .map((m) => ({ m, s: takeQuality(lineOf(m), words) + (0.02 * m.line) / Math.max(1, takes[m.take].lines!.length) }))
      .sort((a, b) => b.s - a.s);
    let pick = scored[0];
    if (last && scored.length > 1) {
      const lastPlace = placeOf(takes[last.take]);
      const other = scored.find((x) => (placeOf(takes[x.m.take]) !== lastPlace) === cutBetweenPlaces);
      if (other && scored[0].s - other.s <= (cutBetweenPlaces ? 0.1 : 0.15)) pick = other;
    }
    last = pick.m;
    return { pick: pick.m, ranked: scored.map((x) => x.m) };
  });
}

export function takeRows(takes: Take[], cutBetweenPlaces: boolean): Row[] {
  return pickTakes(takes, cutBetweenPlaces).map(({ pick, ranked }, group) => ({
    group, text: takes[pick.take].lines![pick.line].text, pick, options: ranked, out: false,
  }));
}

// The next option of a row, cyclically.
export function otherTake(row: Row, takes: Take[]): Row {
  const k = row.options.findIndex((m) => m.take === row.pick.take && m.line === row.pick.line);
  const pick = row.options[(k + 1) % row.options.length];
  return { ...row, pick, text: takes[pick.take].lines![pick.line].text };
}

function clipItem(t: Take): Shot['item'] {
  return { id: t.path, path: t.path, name: t.name, kind: 'video', size: 0, mtime: 0, w: t.w, h: t.h, dur: t.dur, seen: 0 };
}

// The picked lines with a little air around them, never into a neighbouring line.
export function rowItems(rows: Row[], takes: Take[]): Shot[] {
  const out: Shot[] = [];
  for (const r of rows) {
    if (r.out) continue;
    const t = takes[r.pick.take];
    const lines = t.lines!;
    const l = lines[r.pick.line];
    const prevEnd = r.pick.line > 0 ? lines[r.pick.line - 1].e : 0;
    const nextStart = r.pick.line + 1 < lines.length ? lines[r.pick.line + 1].s : t.dur;
    const from = Math.max(0, prevEnd + 0.05, l.s - 0.15);
    const to = Math.min(t.dur, Math.max(l.e + 0.05, nextStart - 0.08), l.e + 0.3);
    if (to - from < 0.3) continue;
    out.push({ item: clipItem(t), from, dur: to - from });
  }
  return out;
}

export function wholeClipItems(takes: Take[]): Shot[] {
  return takes.map((t) => ({ item: clipItem(t), from: 0, dur: t.dur }));
}
