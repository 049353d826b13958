// The spelling panel's changes to a project, as plain functions of the project.
import type { ProjectRecord, Transcript } from '../edit/model';
import { strip } from '../edit/script_match';
import { mainVoice } from './listening';
import { fixWords, replaceOnScreen, replacePhrase, replaceWord, screenTexts, setScreenText, type SuggestionGroup } from './spelling';

export interface ProjectTranscript {
  key: string;
  label: string;
  t: Transcript;
}

// The recording's words under the empty key (a promo's main voiceover under its own), then
// every other voiceover under its media key.
export function projectTranscripts(p: ProjectRecord): ProjectTranscript[] {
  const out: ProjectTranscript[] = [];
  const main = mainVoice(p);
  if (p.transcript) out.push({ key: main ?? '', label: main ? 'Voiceover' : 'Your recording', t: p.transcript });
  for (const [key, t] of Object.entries((p.voices ?? {}) as Record<string, Transcript>)) {
    if (key === main || !t?.words) continue;
    const name = (p.media?.[key] as { name?: string } | undefined)?.name;
    out.push({ key, label: name || key, t });
  }
  return out;
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

function withTranscript(p: ProjectRecord, key: string, t: Transcript): Partial<ProjectRecord> {
  if (key === (mainVoice(p) ?? '')) return { transcript: t };
  return { voices: { ...((p.voices ?? {}) as Record<string, Transcript>), [key]: t } };
}

export function applyGroups(p: ProjectRecord, groups: SuggestionGroup[]): { patch: Partial<ProjectRecord>; message: string } {
  let cur: ProjectRecord = { ...p };
  let words = 0;
  let texts = 0;
  for (const { key, t } of projectTranscripts(p)) {
    const fixes = groups.flatMap((g) => g.fixes.filter((f) => f.src === key));
    if (!fixes.length) continue;
    const { t: next, n } = fixWords(t, fixes);
    words += n;
    cur = { ...cur, ...withTranscript(cur, key, next) };
  }
  let tl = cur.tl;
  for (const g of groups) {
    if (g.fixes.length) {
      const r = replaceOnScreen(tl, g.from, g.to);
      tl = r.tl;
      texts += r.changed;
    }
    for (const s of g.texts) {
      const now = screenTexts(tl).find((e) => e.clip === s.entry.clip && e.path === s.entry.path);
      if (!now) continue;
      const r = replacePhrase(now.value, s.from, s.to);
      if (!r.hits) continue;
      tl = setScreenText(tl, now, r.text);
      texts++;
    }
  }
  const patch: Partial<ProjectRecord> = {};
  if (cur.transcript !== p.transcript) patch.transcript = cur.transcript;
  if (cur.voices !== p.voices) patch.voices = cur.voices;
  if (tl !== p.tl) patch.tl = tl;
  const parts = [words ? plural(words, 'caption word', 'caption words') : '', texts ? plural(texts, 'on-screen text', 'on-screen texts') : ''].filter(Boolean);
  return { patch, message: parts.length ? parts.join(' and ') + ' corrected. Undo is at the top.' : '' };
}

// A caption word fixed by hand; the same change follows on screen.
export function fixCaptionWord(p: ProjectRecord, key: string, index: number, text: string): { patch: Partial<ProjectRecord>; message: string } | null {
  const entry = projectTranscripts(p).find((x) => x.key === key);
  if (!entry) return null;
  const next = replaceWord(entry.t, index, text);
  if (next === entry.t) return null;
  const patch: Partial<ProjectRecord> = withTranscript(p, key, next);
  const from = strip(entry.t.words[index].w);
  const to = strip(text.trim());
  let message = '';
  if (from && to) {
    const r = replaceOnScreen(p.tl, from, to);
    if (r.changed) {
      patch.tl = r.tl;
      message = `Also updated ${plural(r.changed, 'on-screen text', 'on-screen texts')}.`;
    }
  }
  return { patch, message };
}
