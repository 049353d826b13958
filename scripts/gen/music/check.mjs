// What the library's plan must hold before anything is rendered: every genre and mood, energies
// and tags in range, two-minute tracks, and no two tracks alike in progression, tempo and sound.
import { GENRES } from './styles.mjs';

export const MOODS = ['upbeat', 'energetic', 'chill', 'cinematic', 'calm', 'corporate', 'inspiring', 'happy', 'fun', 'emotional'];

// The composition's signature: its progressions, tempo and instruments.
export const signature = (p) => `${p.progression.verse} / ${p.progression.chorus} / ${p.progression.bridge} | ${p.bpm} | ${p.instruments.join(',')}`;

export function checkLibrary(tracks, pieces) {
  const problems = [];
  const missing = (all, have) => all.filter((x) => !have.has(x));
  for (const g of missing(GENRES, new Set(tracks.map((t) => t.genre)))) problems.push(`no ${g} track`);
  for (const m of missing(MOODS, new Set(tracks.map((t) => t.mood)))) problems.push(`no ${m} track`);
  const seen = { sig: new Map(), main: new Map(), title: new Map() };
  for (const t of tracks) {
    const p = pieces.get(t.file);
    if (!MOODS.includes(t.mood)) problems.push(`${t.file}: unknown mood ${t.mood}`);
    if (!(t.energy >= 0.15 && t.energy <= 0.9)) problems.push(`${t.file}: energy ${t.energy}`);
    if (t.tags.length > 3 || t.tags.some((x) => !/^[a-z]+$/.test(x))) problems.push(`${t.file}: tags ${t.tags}`);
    if (!(p.seconds >= 112 && p.seconds <= 128)) problems.push(`${t.file}: lasts ${p.seconds.toFixed(1)} s`);
    for (const [kind, value] of [['sig', signature(p)], ['main', p.main], ['title', t.title]]) {
      if (seen[kind].has(value)) problems.push(`${t.file} and ${seen[kind].get(value)} share ${kind === 'sig' ? 'progressions, tempo and instruments' : kind === 'main' ? `the progression ${value}` : 'a title'}`);
      seen[kind].set(value, t.file);
    }
  }
  return problems;
}
