// What the Post panel offers to copy: the decided title, and the description with chapter times
// on the cut and the hashtags.
import type { Timeline, Transcript } from '../edit/model';
import { clockText } from '../editor/timing';

export interface PostDecisions {
  title?: unknown;
  description?: unknown;
  hashtags?: unknown;
  chapters?: unknown;
  drop?: unknown;
}

const str = (v: unknown) => (typeof v === 'string' ? v : '');

// Where a sentence plays on the cut: the start of the main clip that holds its first word.
function chapterTime(tl: Timeline, t: Transcript, id: number): number {
  const s = t.sentences.find((x) => x.id === id);
  if (!s) return 0;
  const main = tl.tracks.find((x) => x.id === 'main') ?? tl.tracks[0];
  for (const c of main?.clips ?? []) if (typeof c.in === 'number' && !c.teaser && s.s >= c.in - 0.05 && s.s < c.in + c.dur) return c.at;
  return 0;
}

export function descriptionText(d: PostDecisions, tl: Timeline, t: Transcript | null): string {
  const blocks = [str(d.description)];
  const chapters = Array.isArray(d.chapters) ? d.chapters : [];
  const lines: string[] = [];
  for (const c of chapters) {
    const ch = c as { id?: unknown; title?: unknown };
    const title = str(ch.title);
    if (!title) continue;
    lines.push(t && typeof ch.id === 'number' ? clockText(chapterTime(tl, t, ch.id)) + ' ' + title : title);
  }
  if (lines.length) blocks.push(lines.join('\n'));
  const tags = Array.isArray(d.hashtags) ? d.hashtags.filter((x): x is string => typeof x === 'string' && !!x.trim()) : [];
  if (tags.length) blocks.push(tags.join(' '));
  return blocks.join('\n\n');
}

// The sentences the edit keeps, for judging the words.
export function keptBy(d: PostDecisions | null): (id: number) => boolean {
  const drop = new Set(Array.isArray(d?.drop) ? (d!.drop as unknown[]).filter((x): x is number => typeof x === 'number') : []);
  return (id) => !drop.has(id);
}
