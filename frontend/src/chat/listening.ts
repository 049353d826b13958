// Voiceovers get their words in the background. One state for the whole application, so a
// source is never transcribed twice and a failure is not retried until the person asks.
import { signal } from '@preact/signals';
import { useEffect, useRef } from 'preact/hooks';
import { speechProvider, type SettingsRecord } from '../bridge';
import type { SoundCacheRef } from '../bridge/commands';
import { trackRole, type ProjectRecord, type Transcript } from '../edit/model';
import { transcribeDecoded } from '../edit/transcript';

export interface ListeningState {
  busy: Set<string>;
  failed: Map<string, string>;
}

export const listening = signal<ListeningState>({ busy: new Set(), failed: new Map() });

export function listeningStatus(s: ListeningState = listening.value): '' | 'listening' | 'failed' {
  return s.busy.size ? 'listening' : s.failed.size ? 'failed' : '';
}

export function clearListeningFailures(): void {
  listening.value = { busy: listening.value.busy, failed: new Map() };
}

const change = (fn: (s: ListeningState) => void) => {
  const next = { busy: new Set(listening.value.busy), failed: new Map(listening.value.failed) };
  fn(next);
  listening.value = next;
};

// The promo's own voiceover stands for the recording; other voiceovers are kept by key.
export function mainVoice(p: ProjectRecord): string | null {
  const v = (p.promo as { voice?: unknown } | undefined)?.voice;
  return typeof v === 'string' && v ? v : null;
}

export interface VoiceJob {
  src: string;
  ref: SoundCacheRef;
}

// The voice clips still without words that can be listened to now.
export function voiceJobs(p: ProjectRecord, s: ListeningState = listening.value): VoiceJob[] {
  const voices = (p.voices ?? {}) as Record<string, Transcript>;
  const main = mainVoice(p);
  const out: VoiceJob[] = [];
  for (const track of p.tl.tracks) {
    if (track.kind !== 'audio' || track.muted || trackRole(track) !== 'voice') continue;
    for (const c of track.clips) {
      const src = c.src ?? '';
      if (!src || src.startsWith('sfx:') || s.busy.has(src) || s.failed.has(src) || out.some((j) => j.src === src)) continue;
      const has = src === main ? !!p.transcript : !!voices[src];
      const ref = (p.layers?.[src] as { ref?: SoundCacheRef } | undefined)?.ref;
      if (has || !ref || !(ref.frames > 0)) continue;
      out.push({ src, ref });
    }
  }
  return out;
}

export type ProjectPatch = (current: ProjectRecord) => Partial<ProjectRecord> | null;

// Starts every job; each result is handed over as a patch of the project's current record.
export function listenTo(p: ProjectRecord, settings: SettingsRecord, update: (patch: ProjectPatch) => void, transcribe = transcribeDecoded): void {
  if (!speechProvider(settings)) return;
  const main = mainVoice(p);
  for (const job of voiceJobs(p)) {
    change((s) => s.busy.add(job.src));
    void transcribe({ ref: job.ref, duration: job.ref.frames / 48000 }, settings)
      .then((t) => {
        if (!t.words.length) return;
        update((cur) => (job.src === main ? { transcript: t } : { voices: { ...((cur.voices ?? {}) as Record<string, Transcript>), [job.src]: t } }));
      })
      .catch((e) => change((s) => s.failed.set(job.src, e instanceof Error ? e.message : String(e))))
      .finally(() => change((s) => s.busy.delete(job.src)));
  }
}

// The panels' hook. `update` takes a partial project; a result only reaches the project it was
// started for, merged into that project's record as it stands when the words arrive.
export function useVoiceoverWords(project: ProjectRecord, settings: SettingsRecord, update: (patch: Partial<ProjectRecord>) => void): void {
  const current = useRef(project);
  current.current = project;
  // words that arrive after the panel has gone are dropped: whoever shows the project next
  // listens again rather than handing them to whatever project is open by then
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => void (alive.current = false);
  }, []);
  const voiceKeys = project.tl.tracks
    .filter((t) => t.kind === 'audio' && trackRole(t) === 'voice' && !t.muted)
    .flatMap((t) => t.clips.map((c) => c.src ?? ''))
    .join('|');
  const heard = Object.keys((project.voices ?? {}) as object).join('|') + (project.transcript ? '+' : '');
  const provider = speechProvider(settings)?.[0] ?? '';
  const failures = listening.value.failed.size;
  useEffect(() => {
    const id = project.id;
    listenTo(project, settings, (patch) => {
      const cur = current.current;
      if (!alive.current || cur.id !== id) return;
      const p = patch(cur);
      if (p) update(p);
    });
  }, [project.id, voiceKeys, heard, provider, failures]);
}
