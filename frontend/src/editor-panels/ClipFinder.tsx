// The clip finder: the best moments of a long recording, each made into its own short project.
import { useState } from 'preact/hooks';
import { clipsFromLongVideo } from '../edit/clips';
import type { ProjectRecord } from '../edit/model';
import { transcribeDecoded } from '../edit/transcript';
import type { PanelApi } from '../editor/slots';
import { clockText } from '../editor/timing';
import { saveQueue } from '../export';
import { openProjectById } from '../app/root';
import { findClips, type ClipPick } from '../make/clips';
import { footageSummary, type SightReport } from '../make/sight';
import { settings } from '../screens/state';
import { flushSave, saveProject } from '../store';
import { badgeClass, clipsBlocked, COUNTS, defaultCount, findFailure, LENGTHS, NO_CLIPS, NO_SPEECH, plural, SHAPES } from './clipfinder';
import { momentLine } from './moments';
import { Block, Choice } from './ui';

export function ClipFinder({ api, close }: { api: PanelApi; close: () => void }) {
  const p = api.store.project();
  const sourceSeconds = Number((p.info as { duration?: number } | undefined)?.duration ?? p.tl.duration);
  const [count, setCount] = useState<number>(() => defaultCount(sourceSeconds));
  const [length, setLength] = useState<(typeof LENGTHS)[number]['id']>('medium');
  const [shape, setShape] = useState<(typeof SHAPES)[number]['id']>('reel');
  const [progress, setProgress] = useState<number | null>(null);
  const [error, setError] = useState('');
  const [ideas, setIdeas] = useState<ClipPick[] | null>(null);
  const [chosen, setChosen] = useState<Set<number>>(() => new Set());
  const [made, setMade] = useState<ProjectRecord[] | null>(null);
  const blocked = clipsBlocked(p, settings.value);

  const find = async () => {
    setError('');
    setProgress(0);
    try {
      let t = api.store.project().transcript;
      const half = !t;
      if (!t) {
        const now = api.store.project();
        t = await transcribeDecoded({ ref: now.sound.raw!, duration: sourceSeconds }, settings.value, (f) => f !== null && setProgress(0.5 * f));
        if (!t.words.length) throw new Error(NO_SPEECH);
        const words = t;
        api.store.set((x) => ({ ...x, transcript: words }));
      }
      const range = LENGTHS.find((l) => l.id === length)!;
      const now = api.store.project();
      const found = await findClips(t, settings.value, { count, minLen: range.min, maxLen: range.max, extra: now.extra ?? '', seen: footageSummary(now.sight as SightReport | null) }, (f) => setProgress(half ? 0.5 + 0.5 * f : f));
      if (!found.length) throw new Error(NO_CLIPS);
      setIdeas(found);
      setChosen(new Set(found.map((c, i) => (c.score >= 60 ? i : -1)).filter((i) => i >= 0)));
    } catch (e) {
      const text = String((e as Error)?.message ?? e);
      setError(text === NO_SPEECH || text === NO_CLIPS ? text : findFailure(e));
    } finally {
      setProgress(null);
    }
  };

  const make = async (saveAll: boolean) => {
    if (!ideas) return;
    const picks = ideas.filter((_, i) => chosen.has(i));
    try {
      const projects = clipsFromLongVideo(api.store.project(), picks, shape);
      for (const c of projects) {
        await saveProject(c);
        if (saveAll) saveQueue.add(c, 'best');
      }
      setMade(projects);
    } catch (e) {
      setError(String((e as Error)?.message ?? e));
    }
  };

  const open = async (id: string) => {
    close();
    await flushSave();
    await saveProject(api.store.project());
    await openProjectById(id);
  };

  const flip = (i: number, on: boolean) => {
    const next = new Set(chosen);
    if (on) next.add(i);
    else next.delete(i);
    setChosen(next);
  };

  return (
    <div class="sheet-layer" role="dialog" aria-modal="true" aria-label="Clips" onClick={(e) => e.target === e.currentTarget && close()}>
      <div class="sheet clip-finder">
        <header class="row">
          <h2>Clips</h2>
          <button type="button" class="btn sm ghost" onClick={close}>
            Close
          </button>
        </header>
        <p class="fine">The best moments of this video, each made into its own short with captions and a hook.</p>
        {blocked ? (
          <p class="note">{blocked}</p>
        ) : made ? (
          <Block title={plural(made.length, 'clip') + ' added to your projects.'} name="made">
            <ul class="sp-list">
              {made.map((c) => (
                <li key={c.id}>
                  <button type="button" class="link row" onClick={() => void open(c.id)}>
                    <span class={'badge ' + badgeClass(c.clipOf?.score ?? 0)}>{c.clipOf?.score ?? ''}</span>
                    <span class="grow">{c.name}</span>
                    <span class="fine">{clockText(c.tl.duration) + ' · open to edit'}</span>
                  </button>
                </li>
              ))}
            </ul>
          </Block>
        ) : (
          <>
            {!ideas && (
              <>
                <Block title="How many">
                  <Choice label="How many" items={COUNTS.map((n) => ({ id: String(n), label: String(n) }))} value={String(count)} onPick={(n) => setCount(Number(n))} />
                </Block>
                <Block title="Length">
                  <Choice label="Length" items={LENGTHS.map((l) => ({ id: l.id, label: <>{l.label} <small>{l.sub}</small></> }))} value={length} onPick={setLength} />
                </Block>
                <Block title="Shape">
                  <Choice label="Shape" items={SHAPES.map((s) => ({ id: s.id, label: s.label }))} value={shape} onPick={setShape} />
                </Block>
                {progress === null ? (
                  <button type="button" class="btn brand" onClick={() => void find()}>
                    Find the best clips
                  </button>
                ) : (
                  <div class="clip-progress">
                    <p class="fine">Watching the whole video for its best moments…</p>
                    <span class="bar">
                      <span style={{ width: Math.max(4, Math.round(progress * 100)) + '%' }} />
                    </span>
                  </div>
                )}
              </>
            )}
            {error && <p class="note error">{error}</p>}
            {ideas && (
              <>
                <ul class="sp-list ideas">
                  {ideas.map((c, i) => (
                    <li key={i} class="row idea">
                      <input type="checkbox" aria-label={'Use clip ' + c.title} checked={chosen.has(i)} onChange={(e) => flip(i, e.currentTarget.checked)} />
                      <span class={'badge ' + badgeClass(c.score)} title="How likely it is to hold viewers, out of 100">
                        {c.score}
                      </span>
                      <span class="grow">
                        <strong>{c.title}</strong>
                        <span class="fine">{momentLine(c)}</span>
                      </span>
                      <button
                        type="button"
                        class="btn sm ghost"
                        onClick={() => {
                          close();
                          api.watch(c.start);
                        }}
                      >
                        ▶ Watch
                      </button>
                    </li>
                  ))}
                </ul>
                <div class="row batch">
                  <span class="fine grow">{chosen.size} chosen</span>
                  <button type="button" class="btn sm" disabled={!chosen.size} onClick={() => void make(false)}>
                    Make {plural(chosen.size, 'clip')}
                  </button>
                  <button type="button" class="btn sm brand" disabled={!chosen.size} onClick={() => void make(true)}>
                    Make and save all
                  </button>
                </div>
              </>
            )}
          </>
        )}
      </div>
    </div>
  );
}
