// "Check spelling": captions and on-screen texts against the script and the AI, and every word
// fixable by hand.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { editProvider, speechProvider, type SettingsRecord } from '../bridge';
import { layoutCaptions } from '../edit/captions';
import type { ProjectRecord, Transcript } from '../edit/model';
import type { EditDecisions } from '../edit/ranges';
import { checkSpelling, type SpellingFix } from '../make/spelling';
import { minSec } from '../screens/format';
import { clearListeningFailures, listening, listeningStatus, mainVoice, useVoiceoverWords } from './listening';
import { applyGroups, fixCaptionWord, projectTranscripts } from './proofread';
import { useSuggestionGroups } from './groups';
import { Growing } from './growing';
import { ScriptBox } from './ScriptBox';
import { screenTexts, setScreenText, type ScreenEntry, type SuggestionGroup } from './spelling';

export interface SpellingPanelProps {
  project: ProjectRecord;
  settings: SettingsRecord;
  now: number;
  update: (patch: Partial<ProjectRecord>) => void;
  seek: (t: number) => void;
  undo: () => void;
  canUndo: boolean;
  focus?: { id: string; n: number } | null;
}

const SHOWN = 60;
const PAGE = 24;

// The input a word or text turns into; Enter or leaving commits, Escape cancels.
function HandFix(p: { id: string; value: string; onCommit: (v: string) => void; onClose: () => void; label?: string; wide?: boolean }) {
  const input = useRef<HTMLInputElement>(null);
  // the blur of an input closed by Enter or Escape is not a second answer
  const done = useRef(false);
  useLayoutEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);
  const finish = (commit: boolean) => {
    if (done.current) return;
    done.current = true;
    if (commit) p.onCommit(input.current?.value ?? p.value);
    p.onClose();
  };
  return (
    <input
      ref={input}
      class="fix-input"
      data-edit={p.id}
      aria-label={p.label ?? 'Fix this word'}
      defaultValue={p.value}
      style={p.wide ? undefined : { width: Math.max(96, 14 * [...p.value].length) + 'px' }}
      onKeyDown={(e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          finish(true);
        } else if (e.key === 'Escape') {
          e.preventDefault();
          finish(false);
        }
      }}
      onBlur={() => finish(true)}
    />
  );
}

export function SpellingPanel(p: SpellingPanelProps) {
  const { project } = p;
  const [message, setMessage] = useState('');
  const [checking, setChecking] = useState(false);
  const [ai, setAi] = useState<Record<string, SpellingFix[]>>({});
  const [editing, setEditing] = useState<string | null>(null);
  const [page, setPage] = useState<number | null>(null);
  const root = useRef<HTMLDivElement>(null);
  // the hand-fix lists are drawn a frame after the rest, so opening the panel on a long talk
  // is two short tasks rather than one long one
  const [handShown, setHandShown] = useState(false);
  useEffect(() => {
    const id = requestAnimationFrame(() => setHandShown(true));
    return () => cancelAnimationFrame(id);
  }, []);
  useVoiceoverWords(project, p.settings, p.update);
  const status = listeningStatus(listening.value);

  const transcripts = useMemo(() => projectTranscripts(project), [project.transcript, project.voices, project.promo, project.media]);
  const script = project.script ?? '';
  const skip = (project.spellSkip ?? []) as string[];
  // worked out in a worker: while a change is being worked out the rows shown may point at
  // words that have moved, so they cannot be applied or skipped
  const { groups, stale } = useSuggestionGroups(
    { transcripts: transcripts.map(({ key, t }) => ({ key, t })), script, ai, skip, tl: project.tl },
    [transcripts, script, ai, skip.join('\u0000'), project.tl],
  );
  const sure = groups.filter((g) => g.sure);

  useEffect(() => {
    if (!p.focus) return;
    setEditing(p.focus.id);
    // a caption word asked for is at the playhead: show the page that holds it
    if (p.focus.id.startsWith('w')) setPage(null);
    const id = setTimeout(() => root.current?.querySelector(`[data-edit="${CSS.escape(p.focus!.id)}"]`)?.scrollIntoView({ block: 'center' }), 60);
    return () => clearTimeout(id);
  }, [p.focus?.n]);

  const apply = (gs: SuggestionGroup[]) => {
    const r = applyGroups(project, gs);
    if (Object.keys(r.patch).length) p.update(r.patch);
    setMessage(r.message);
  };

  const askAi = async () => {
    setChecking(true);
    const drop = new Set(((project.ai as { drop?: number[] } | null)?.drop ?? []).filter(Number.isInteger));
    try {
      const found: Record<string, SpellingFix[]> = {};
      let n = 0;
      for (const { key, t } of transcripts) {
        const r = await checkSpelling(t, (id) => key !== '' || !drop.has(id), p.settings, script);
        found[key] = r.fixes;
        n += r.fixes.length;
      }
      setAi(found);
      setMessage(n ? `${n} more to check.` : 'The AI found nothing else to change.');
    } catch {
      setMessage(editProvider(p.settings) ? 'The AI check could not run this time.' : 'Sign in (Profile) to let the AI check.');
    } finally {
      setChecking(false);
    }
  };

  const voices = Object.fromEntries(transcripts.filter((x) => x.key !== '').map((x) => [x.key, x.t])) as Record<string, Transcript>;
  const lines = useMemo(() => layoutCaptions(project.tl, project.transcript, project.ai as EditDecisions | null, 34, voices), [project.tl, project.transcript, project.ai, transcripts]);
  const playing = Math.max(0, lines.findIndex((l) => p.now < l.e));
  const first = page ?? Math.max(0, Math.min(playing - 2, lines.length - PAGE));
  const shown = lines.slice(first, first + PAGE);
  const texts = useMemo(() => screenTexts(project.tl), [project.tl]);
  const onNow = texts.filter((e) => e.at <= p.now + 0.05 && e.end > p.now);
  const mainKey = mainVoice(project) ?? '';
  const voiceClips = project.tl.tracks.some((t) => t.kind === 'audio' && t.role === 'voice' && t.clips.length);

  const commitText = (e: ScreenEntry, v: string) => {
    const next = v.trim();
    if (next === e.value.trim() || !next) return;
    p.update({ tl: setScreenText(project.tl, e, next) });
  };
  const commitWord = (key: string, i: number, v: string) => {
    const r = fixCaptionWord(project, key, i, v);
    if (!r) return;
    p.update(r.patch);
    setMessage(r.message);
  };
  // Hundreds of words show at once: each is a plain button until it is the one being fixed.
  const fix = (id: string, value: string, onCommit: (v: string) => void, extra: { label?: string; current?: boolean; wide?: boolean } = {}) =>
    editing === id ? (
      <HandFix key={id} id={id} value={value} onClose={() => setEditing((x) => (x === id ? null : x))} onCommit={onCommit} label={extra.label} wide={extra.wide} />
    ) : (
      <button key={id} type="button" class={'fix-word' + (extra.current ? ' now' : '')} data-edit={id} title={extra.label} onClick={() => setEditing(id)}>
        {value}
      </button>
    );

  // the hand-fix lists are most of the panel: they are drawn again only when what they show
  // changes, not when the groups arrive from their worker
  const onNowKey = onNow.map((e) => e.clip + e.path + '\u0000' + e.value).join('\u0001');
  const hand = useMemo(
    () => (
          <section class="spelling-hand">
            <h4>Fix by hand</h4>
            <p>Tap any word to correct it. The same word on cards and animations follows.</p>
            {onNow.length > 0 && (
              <div>
                <h5>On the screen now</h5>
                {onNow.map((e) => fix('n' + e.clip + e.path, e.value, (v) => commitText(e, v), { label: e.label, wide: true }))}
              </div>
            )}
            {transcripts.length > 0 && (
              <div class="spelling-captions">
                <h5>Captions</h5>
                {lines.length ? (
                  <>
                    <p>
                      <button type="button" disabled={first === 0} onClick={() => setPage(Math.max(0, first - PAGE))}>
                        Earlier
                      </button>
                      {first + 1}–{Math.min(lines.length, first + PAGE)} of {lines.length}
                      <button type="button" disabled={first + PAGE >= lines.length} onClick={() => setPage(first + PAGE)}>
                        Later
                      </button>
                      <button type="button" onClick={() => setPage(null)}>
                        Where I am
                      </button>
                    </p>
                    {shown.map((l, k) => (
                      <div class={'caption-line' + (first + k === playing ? ' playing' : '')} key={first + k}>
                        {l.words.map((w) => {
                          const key = w.v ?? mainKey;
                          return fix('w' + key + ':' + w.i, w.w, (v) => commitWord(key, w.i, v));
                        })}
                      </div>
                    ))}
                  </>
                ) : (
                  <p>No captions yet.</p>
                )}
              </div>
            )}
            {texts.length > 0 && (
              <div>
                <h5>Cards, beats and animations</h5>
                <Growing
                  items={texts.slice(0, 120)}
                  row={(e) => (
                    <div class="screen-text" key={e.clip + e.path}>
                      <button type="button" class="spelling-time" onClick={() => p.seek(e.at)}>
                        {minSec(e.at)}
                      </button>
                      <small>{e.label}</small> {fix('x' + e.clip + e.path, e.value, (v) => commitText(e, v), { label: e.label, wide: true })}
                    </div>
                  )}
                />
              </div>
            )}
          </section>
    ),
    [project, lines, first, playing, editing, onNowKey, texts, mainKey, p.update, p.seek],
  );

  const empty = script.trim()
    ? 'Nothing left to check against your script.'
    : transcripts.length
      ? 'Nothing is flagged yet.'
      : voiceClips && !speechProvider(p.settings)
        ? 'Add your OpenAI key in Profile so your voiceover gets its words.'
        : 'Captions need AI connected.';

  // the rows follow the groups, not the playhead
  const rows = useMemo(
    () =>
      groups.length ? (
        <div class="spelling-groups">
          <p>
            {groups.length} to check
            {sure.length > 0 && (
              <button type="button" disabled={stale} onClick={() => apply(sure)}>
                Apply {sure.length} sure
              </button>
            )}
          </p>
          <Growing
            items={groups.slice(0, SHOWN)}
            row={(g) => {
              const places = g.fixes.length + g.texts.length;
              const note = (g.sure ? 'Sure' : g.why === 'ai' ? 'AI suggests' : 'Check this one') + (places > 1 ? ` · ${places} places` : '') + (!g.fixes.length ? ' · on screen' : '');
              return (
                <div class="spelling-row" key={g.key}>
                  <button type="button" class="spelling-time" onClick={() => p.seek(g.at)}>
                    {minSec(g.at)}
                  </button>
                  <s>{g.from}</s> › <b>{g.to}</b> <small>{note}</small>
                  <button type="button" disabled={stale} onClick={() => apply([g])}>
                    Apply
                  </button>
                  <button type="button" disabled={stale} onClick={() => p.update({ spellSkip: [...skip, g.key] })}>
                    Skip
                  </button>
                </div>
              );
            }}
          />
          {groups.length > SHOWN && <p>Showing the first 60. Apply or skip these and the rest appear.</p>}
        </div>
      ) : (
        !stale && <p>{empty}</p>
      ),
    [groups, stale, skip.join('\u0000'), project, p.update, p.seek, empty],
  );

  return (
    <div class="spelling-panel" ref={root}>
      <header class="spelling-head">
        <h3>Check spelling</h3>
        <button type="button" disabled={!p.canUndo} onClick={p.undo}>
          Undo
        </button>
      </header>
      <ScriptBox value={script} onChange={(s) => p.update({ script: s || undefined })} compact />
      {!script.trim() && <p>Add your script and every name and spelling in it is checked against the captions and the words on screen.</p>}
      {message && <p role="status">{message}</p>}
      {status === 'listening' && <p>Listening to your voiceover for its words…</p>}
      {status === 'failed' && (
        <p>
          A voiceover could not be listened to.{' '}
          <button type="button" onClick={clearListeningFailures}>
            Try again
          </button>
        </p>
      )}
      {rows}
      {transcripts.length > 0 && editProvider(p.settings) && (
        <button type="button" disabled={checking} onClick={() => void askAi()}>
          {checking ? 'Reading every line…' : 'Ask AI to check the words'}
        </button>
      )}
      {skip.length > 0 && (
        <button type="button" onClick={() => p.update({ spellSkip: [] })}>
          Show the {skip.length} skipped again
        </button>
      )}
      {handShown && hand}
    </div>
  );
}
