// The editor screen: the open project with its preview, transport, timeline and tool panels.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { signal, type ReadonlySignal } from '@preact/signals';
import type { ProjectRecord } from '../edit/model';
import type { Quality } from '../export/encoder';
import { ExportsPanel, FinishSheet, pushBack, saveMyStyle, saveQueue } from '../export';
import { insideApp } from '../bridge/ipc';
import { speechProvider } from '../bridge/providers';
import { transcribeDecoded } from '../edit/transcript';
import { mountPlayer, recordingSources, type PlayerMount } from '../player';
import { flushSave, onSaveState, scheduleSave } from '../store';
import { Icon } from '../theme/icons';
import { haptic } from '../theme/motion';
import { ExportSheet } from './ExportSheet';
import { editorKey, keySeek } from './keys';
import { AskBarSlot, ClipFinderSlot, hasClipFinder, SlotPanel, tabsFor, type PanelApi, type TabId } from './slots';
import { mainShapedByHand, rebuildWith, styleOptions, STYLE_QUESTION } from './rebuild';
import { presetOptions } from '../edit/options';
import { MUSIC_FAILED, musicChooser, recentWith } from './music';
import { loadMusicLayer } from '../mix/music';
import { mergeSettings, settings } from '../screens/state';
import { createEditorStore, type EditorStore } from './store';
import { clockText, shorterText, sourceTimeAt, timelineAtSource } from './timing';
import { Lanes } from './lanes/Lanes';
import { Inspector } from './inspector/Inspector';
import { StageEditor } from './stage/StageEditor';
import { startBackground } from './background';
import { spellingTarget } from './spelltap';
import { trackFaces } from '../media/faces';
import { makePreviewProxy } from '../media/proxy';
import { addToLane, type AddDeps } from './lanes/add';
import { publishVoice } from './lanes/waveforms';
import { pickFiles } from '../bridge/files';
import { decodeMusicFile } from '../mix/music';
import { openMediaInput } from '../media/input';
import { layerRef } from '../mix/mixer';
import type { TimelineTrack } from '../edit/model';
import './editor.css';

export interface EditorProps {
  project: ProjectRecord;
  onChange: (p: ProjectRecord) => void;
  onBack: () => void;
  onSettings: () => void;
}

const OPEN_KEY = 'zq.openProject';

const addDeps: AddDeps = {
  pick: (kind) => pickFiles(kind),
  async videoLength(path, url) {
    try {
      const input = openMediaInput({ path, url });
      const d = await input.computeDuration();
      return Number.isFinite(d) && d > 0 ? d : null;
    } catch {
      return null;
    }
  },
  decodeSound: (path, url) => decodeMusicFile(url, path),
};
const ROOMY_KEY = 'zq-roomy';
const NARROW = '(max-width: 900px)';

export type Selection = { track: string; clip: string } | null;

// Stand-ins until the player is mounted, and the pool of a project without one.
const STILL = signal(0);
const STOPPED = signal(false);
const NONE: Record<string, unknown> = {};

function useNarrow(): boolean {
  const query = typeof matchMedia === 'function' ? matchMedia(NARROW) : null;
  const [narrow, setNarrow] = useState(!!query?.matches);
  useEffect(() => {
    if (!query) return;
    const on = () => setNarrow(query.matches);
    query.addEventListener('change', on);
    return () => query.removeEventListener('change', on);
  }, []);
  return narrow;
}

function readRoomy(): boolean {
  try {
    return localStorage.getItem(ROOMY_KEY) === '1';
  } catch {
    return false;
  }
}

function useStore(store: EditorStore): ProjectRecord {
  const [, setTick] = useState(0);
  useEffect(() => store.subscribe(() => setTick((n) => n + 1)), [store]);
  return store.project();
}

export function Editor(props: EditorProps) {
  const { onChange, onBack, onSettings } = props;
  const store = useMemo(
    () =>
      createEditorStore(props.project, {
        onChange: (p) => {
          onChange(p);
          scheduleSave(p);
        },
      }),
    [props.project.id],
  );
  const project = useStore(store);
  const promo = !!project.promo;
  const narrow = useNarrow();
  const [roomy, setRoomy] = useState(readRoomy);
  const [tab, setTab] = useState<TabId>(promo ? 'Beats' : 'Style');
  const [selected, setSelected] = useState<Selection>(null);
  const [saved, setSaved] = useState(true);
  const [busy, setBusy] = useState('');
  const [error, setError] = useState('');
  const [toast, setToast] = useState('');
  const [exporting, setExporting] = useState(false);
  const [finishing, setFinishing] = useState(false);
  const [clipSheet, setClipSheet] = useState(false);
  const [sheet, setSheet] = useState<TabId | null>(null);
  const [full, setFull] = useState(false);
  const [question, setQuestion] = useState<{ text: string; answer: (yes: boolean) => void } | null>(null);
  const [naming, setNaming] = useState<string | null>(null);
  const [before, setBefore] = useState<{ t: number; dialog: boolean } | null>(null);
  const [spellFocus, setSpellFocus] = useState<{ id: string; n: number } | null>(null);
  const spellAsks = useRef(0);
  const canvas = useRef<HTMLCanvasElement>(null);
  const [mount, setMount] = useState<PlayerMount | null>(null);
  const toastTimer = useRef<ReturnType<typeof setTimeout>>();

  const showToast = (text: string, ms = 2500) => {
    clearTimeout(toastTimer.current);
    setToast(text);
    toastTimer.current = setTimeout(() => setToast(''), ms);
  };

  // The open project is remembered while the editor shows it; leaving flushes the pending save.
  useEffect(() => {
    try {
      localStorage.setItem(OPEN_KEY, project.id);
    } catch {
      // the editor works without it
    }
    const stopSaved = onSaveState(setSaved);
    return () => {
      stopSaved();
      store.close();
      void flushSave();
      clearTimeout(toastTimer.current);
    };
  }, [store]);

  // Face tracks, preview copies and voice-layer words the project still lacks.
  useEffect(
    () =>
      startBackground(store, {
        faces: (src, info) => trackFaces(src, info),
        proxy: (src, info) => makePreviewProxy(src, info),
        transcribe: speechProvider(settings.value) ? (ref, duration) => transcribeDecoded({ ref, duration }, settings.value) : undefined,
      }),
    [store],
  );

  // The preview player lives on the stage canvas for as long as the screen.
  useEffect(() => {
    if (!canvas.current) return;
    const m = mountPlayer(canvas.current);
    setMount(m);
    return () => m.destroy();
  }, [store]);

  useEffect(() => {
    if (mount) void mount.load(project).catch((e) => setError(String((e as Error)?.message ?? e)));
  }, [mount, project]);

  // A selection whose clip went away goes with it.
  useEffect(() => {
    if (!selected) return;
    const t = project.tl.tracks.find((x) => x.id === selected.track);
    if (!t?.clips.some((c) => c.id === selected.clip)) setSelected(null);
  }, [project.tl, selected]);

  const duration = project.tl.duration;
  // The screen never reads these itself: the transport, the lanes and the inspector do, so a
  // playing preview redraws only them.
  const position: ReadonlySignal<number> = mount?.position ?? STILL;
  const playing: ReadonlySignal<boolean> = mount?.playing ?? STOPPED;
  const seek = (t: number) => mount?.seek(Math.max(0, Math.min(duration, t)));
  const togglePlay = () => {
    if (!mount) return;
    if (mount.playing.value) mount.pause();
    else mount.play();
  };

  // Window-wide shortcuts; anything typed into a form control stays there.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const focusedLanes = !!(document.activeElement as HTMLElement | null)?.closest?.('.lanes');
      const action = editorKey(e, focusedLanes);
      if (!action) return;
      e.preventDefault();
      if (action === 'undo') store.undo();
      else if (action === 'redo') store.redo();
      else if (action === 'play') togglePlay();
      else if (action === 'delete') window.dispatchEvent(new CustomEvent('zq-editor-delete'));
      else {
        const t = keySeek(action, mount?.position.value ?? 0, store.project().tl.duration);
        if (t !== null) mount?.seek(t);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [store, mount]);

  // The full-screen stage and the narrow tool sheet close with the system back action.
  useEffect(() => (full ? pushBack(() => setFull(false)) : undefined), [full]);
  useEffect(() => (sheet ? pushBack(() => setSheet(null)) : undefined), [sheet]);
  useEffect(() => (finishing ? pushBack(() => setFinishing(false)) : undefined), [finishing]);
  useEffect(() => (clipSheet ? pushBack(() => setClipSheet(false)) : undefined), [clipSheet]);

  const leave = () => {
    store.commitLive();
    onBack();
  };

  const exportAs = (q: Quality) => {
    store.commitLive();
    setExporting(false);
    saveQueue.add(store.project(), q);
    showToast('Exporting in the background: the bar at the top shows how far it is and the time left. You can keep editing.', 4000);
  };

  const setRoom = (on: boolean) => {
    setRoomy(on);
    try {
      localStorage.setItem(ROOMY_KEY, on ? '1' : '0');
    } catch {
      // kept for this session only
    }
  };

  const openTool = (t: TabId) => {
    haptic(5);
    if (t === 'Edit' && !selected) {
      // Edit and Transition start on the clip under the playhead of the first video lane.
      const lane = store.project().tl.tracks.find((x) => x.kind === 'video');
      const at = mount?.position.value ?? 0;
      const c = lane?.clips.find((x) => at >= x.at && at < x.at + x.dur) ?? lane?.clips[0];
      if (lane && c) setSelected({ track: lane.id, clip: c.id });
    }
    setTab(t);
    setSheet(t);
  };

  // Holding "Before" shows the recording at the second under the playhead; a short click opens it.
  const beforeDown = useRef(0);
  const sourceUrl = recordingSources(project.src)[0]?.url ?? '';
  const onBeforeDown = (e: PointerEvent) => {
    if (e.button !== 0) return;
    try {
      (e.currentTarget as HTMLElement).setPointerCapture(e.pointerId);
    } catch {
      // holding works without the capture
    }
    beforeDown.current = performance.now();
    mount?.pause();
    setBefore({ t: sourceTimeAt(store.project().tl, mount?.position.value ?? 0), dialog: false });
  };
  const onBeforeUp = () => {
    if (!beforeDown.current) return;
    const short = performance.now() - beforeDown.current < 300;
    beforeDown.current = 0;
    setBefore((b) => (short && b ? { ...b, dialog: true } : null));
  };

  // The main lane's waveform: the cleaned voice when it is on and made, else the raw sound.
  const voice = layerRef((project.opts?.voiceFix && project.sound?.clean) || project.sound?.raw) ?? null;
  useEffect(() => publishVoice(voice), [voice?.id]);

  const openInspector = (sel: NonNullable<Selection>) => {
    setSelected(sel);
    setTab('Edit');
    if (narrow) setSheet('Edit');
  };

  // A tap on caption words or a text layer opens that word in the spelling panel.
  const onTextTap = (x: number, y: number, clip: string | null): boolean => {
    const c = canvas.current;
    const player = mount?.player();
    const id = spellingTarget(store.project(), player?.scene?.phrases ?? [], { x, y, clip, t: player?.now() ?? position.peek(), upright: !!c && c.height > c.width });
    if (!id) return false;
    mount?.pause();
    setTab('Spelling');
    if (narrow) setSheet('Spelling');
    setSpellFocus({ id, n: ++spellAsks.current });
    return true;
  };
  // A request is for the panel on screen now; one opened later starts without it.
  const spellingShown = narrow ? sheet === 'Spelling' : tab === 'Spelling';
  useEffect(() => {
    if (!spellingShown) setSpellFocus(null);
  }, [spellingShown]);

  const onAdd = async (track: TimelineTrack) => {
    const id = store.project().id;
    setBusy('Adding');
    try {
      const next = await addToLane(store.project(), track, mount?.position.value ?? 0, addDeps);
      if (next && store.project().id === id) store.set((p) => ({ ...p, tl: next.tl, media: next.media, layers: next.layers }));
    } catch (e) {
      setError(String((e as Error)?.message ?? e));
    } finally {
      setBusy('');
    }
  };

  const src = project.info as { duration?: number } | undefined;
  const showBefore = !promo && !full && !(narrow && roomy);
  const tabs = tabsFor(promo);

  const choose = useRef(musicChooser(loadMusicLayer));
  const ask = (text: string) => new Promise<boolean>((answer) => setQuestion({ text, answer }));
  const api: PanelApi = {
    store,
    setTimeline: (tl) => store.setTimeline(tl),
    mergeOptions: (patch) => store.set((p) => ({ ...p, opts: { ...p.opts, ...patch } })),
    seek,
    watch(s) {
      const t = timelineAtSource(store.project().tl, s);
      if (t === null || !mount) return;
      seek(t);
      if (!mount.playing.value) mount.play();
    },
    get playhead() {
      return position.peek();
    },
    position,
    setBusy,
    setError,
    toast: (t) => showToast(t),
    ask,
    async changeStyle(style) {
      store.commitLive();
      if (mainShapedByHand(store.project().tl) && !(await ask(STYLE_QUESTION))) return;
      const p = store.project();
      const opts = styleOptions(p, presetOptions(style, p.opts?.format ?? 'reel', p.opts));
      store.set(rebuildWith(p, opts));
    },
    async chooseMusic(track) {
      const id = store.project().id;
      setBusy('Loading music');
      try {
        const next = await choose.current(store.project(), track);
        if (next && store.project().id === id) {
          store.set((p) => ({ ...p, tl: next.tl, layers: next.layers, media: next.media, ...(p.promo ? { promo: next.promo, info: next.info } : {}) }));
          if (track) mergeSettings({ recentMusic: recentWith(settings.value.recentMusic ?? [], track.key) });
        }
      } catch {
        setError(MUSIC_FAILED);
      } finally {
        setBusy('');
      }
    },
    rebuild: (opts) => {
      store.commitLive();
      store.set(rebuildWith(store.project(), opts));
    },
    selected,
    select: setSelected,
    spellingFocus: spellFocus,
  };

  const selectedClip = selected ? project.tl.tracks.find((x) => x.id === selected.track)?.clips.find((c) => c.id === selected.clip) : undefined;
  const panel = (t: TabId) => (
    <div class="panel-body" data-tab={t}>
      {(project.notes ?? []).map((n, i) => (
        <p key={i} class="note">
          {n}
        </p>
      ))}
      {error && (
        <button class="note error" onClick={() => setError('')}>
          {error}
        </button>
      )}
      {busy && <p class="note busy">{busy}…</p>}
      {t === 'Edit' && selectedClip && selectedClip.kind !== 'gfx' ? (
        <Inspector store={store} track={selected!.track} clipId={selected!.clip} playhead={position} onClose={() => setSelected(null)} />
      ) : (
        <>
          {t === 'Edit' && <p class="sub hint">Tap something on the picture or the timeline to change it: move it, resize it, add a transition, remove a green screen.</p>}
          <SlotPanel tab={t} api={api} />
        </>
      )}
    </div>
  );

  return (
    <div class={'screen editor' + (narrow ? ' narrow' : ' wide') + (full ? ' full' : '')} data-screen="editor">
      <header class="editor-top">
        <button class="icon-btn back" aria-label="Back to projects" title="Back to projects" onClick={leave}>
          <Icon name="back" />
        </button>
        <input
          class="field title-field"
          aria-label="Project name"
          value={project.name}
          onInput={(e) => store.set((p) => ({ ...p, name: (e.currentTarget as HTMLInputElement).value }))}
        />
        {!narrow && (
          <span class="fine save-state" data-saved={saved ? '1' : '0'}>
            {saved ? 'All changes saved' : 'Saving…'}
          </span>
        )}
        <button class="icon-btn" aria-label="Undo" title="Undo" disabled={!store.canUndo()} onClick={() => store.undo()}>
          <Icon name="undo" />
        </button>
        <button class="icon-btn" aria-label="Redo" title="Redo" disabled={!store.canRedo()} onClick={() => store.redo()}>
          <Icon name="redo" />
        </button>
        <ExportsPanel banner />
        {!narrow && !project.clipOf && hasClipFinder() && (src?.duration ?? 0) > 45 && (
          <button class="btn sm ghost clips" onClick={() => setClipSheet(true)}>
            Clips
          </button>
        )}
        {!narrow && project.clipOf && (
          <span class="chip clip-of" title={project.clipOf.why}>
            {'Clip of ' + project.clipOf.name + ' · ' + project.clipOf.score}
          </span>
        )}
        {!narrow && (
          <button class="icon-btn" aria-label="Settings" title="Settings" onClick={onSettings}>
            <Icon name="settings" />
          </button>
        )}
        <button
          class="btn brand sm export"
          onClick={() => {
            haptic();
            setExporting(true);
          }}
        >
          Export
        </button>
      </header>

      <div class="editor-body">
        <div class="editor-main">
          <div class="stage-wrap">
            <div class="stage">
              <canvas ref={canvas} class="stage-canvas" />
              <StageEditor
                canvas={mount ? canvas.current : null}
                store={store}
                selected={selected}
                select={(s) => {
                  setSelected(s);
                  if (s) setTab('Edit');
                }}
                onEmptyTap={togglePlay}
                onTextTap={onTextTap}
              />
            </div>
            <Transport position={position} playing={playing} duration={duration} seek={seek} togglePlay={togglePlay} full={full} setFull={setFull} />
            {showBefore && (
              <div class="before-after">
                <button class="btn sm ghost before" onPointerDown={onBeforeDown} onPointerUp={onBeforeUp} onPointerCancel={() => setBefore(null)} disabled={!sourceUrl}>
                  Before
                </button>
                <span class="lbl">After</span>
                <span class="fine mark">{shorterText(src?.duration ?? 0, duration)}</span>
              </div>
            )}
          </div>
          <Lanes
            tl={project.tl}
            setTimeline={(tl) => store.setTimeline(tl)}
            playhead={position}
            seek={seek}
            media={project.media ?? NONE}
            layers={project.layers ?? NONE}
            selected={selected}
            select={setSelected}
            openInspector={openInspector}
            voice={voice}
            onAdd={(t) => void onAdd(t)}
            sourceLength={(project.info as { duration?: number } | undefined)?.duration}
          />
          {narrow && (
            <div class="tool-row" role="toolbar" aria-label="Tools">
              {tabs.flatMap((t) => [
                <button key={t} class="tool" onClick={() => openTool(t)}>
                  <Icon name={TOOL_ICONS[t]} />
                  <span>{t}</span>
                </button>,
                t === 'Edit' ? (
                  <button key="Transition" class="tool" onClick={() => openTool('Edit')}>
                    <Icon name="transition" />
                    <span>Transition</span>
                  </button>
                ) : null,
              ])}
              {hasClipFinder() && (
                <button class="tool" onClick={() => setClipSheet(true)}>
                  <Icon name="clips" />
                  <span>Clips</span>
                </button>
              )}
              <button class="tool" onClick={() => setNaming((project.opts?.brandName as string) || 'My style')}>
                <Icon name="save" />
                <span>Save style</span>
              </button>
              <button class="tool room" aria-label={roomy ? 'Show the chat and full tools' : 'More room for the video: hide the chat'} onClick={() => setRoom(!roomy)}>
                <Icon name={roomy ? 'text' : 'full'} />
                <span>{roomy ? 'Chat' : 'More room'}</span>
              </button>
            </div>
          )}
          {narrow && !roomy && <AskBarSlot api={api} compact />}
        </div>
        {!narrow && (
          <aside class="editor-side">
            <AskBarSlot api={api} compact={false} />
            <div class="tab-row" role="tablist">
              {tabs.map((t) => (
                <button key={t} role="tab" aria-selected={tab === t} class={tab === t ? 'on' : ''} onClick={() => setTab(t)}>
                  {t}
                </button>
              ))}
            </div>
            {panel(tab)}
          </aside>
        )}
      </div>

      {narrow && sheet && (
        <div class="sheet-layer" role="dialog" aria-modal="true" aria-label={sheet} onClick={(e) => e.target === e.currentTarget && setSheet(null)}>
          <div class="sheet tool-sheet">
            <div class="handle" />
            <header class="row">
              <h2>{sheet}</h2>
              <button class="btn sm ghost" onClick={() => setSheet(null)}>
                Close
              </button>
            </header>
            {panel(sheet)}
          </div>
        </div>
      )}

      {before && !before.dialog && sourceUrl && (
        <div class="before-view">
          <video src={sourceUrl} muted playsInline ref={(v) => {
              if (v && Math.abs(v.currentTime - before.t) > 0.05) v.currentTime = before.t;
            }} />
        </div>
      )}
      {before?.dialog && (
        <div class="sheet-layer" role="dialog" aria-modal="true" aria-label="Original recording">
          <div class="sheet original">
            <h2>Original recording</h2>
            <video src={sourceUrl} controls playsInline ref={(v) => {
                if (v && !v.dataset.at) {
                  v.dataset.at = '1';
                  v.currentTime = before.t;
                }
              }} />
            <button class="btn" onClick={() => setBefore(null)}>
              Back to edit
            </button>
          </div>
        </div>
      )}
      {question && (
        <div class="sheet-layer" role="alertdialog" aria-modal="true" aria-label={question.text}>
          <div class="sheet ask">
            <p>{question.text}</p>
            <div class="row">
              <button
                class="btn ghost"
                onClick={() => {
                  question.answer(false);
                  setQuestion(null);
                }}
              >
                No
              </button>
              <button
                class="btn brand"
                onClick={() => {
                  question.answer(true);
                  setQuestion(null);
                }}
              >
                Yes
              </button>
            </div>
          </div>
        </div>
      )}
      {naming !== null && (
        <div class="sheet-layer" role="dialog" aria-modal="true" aria-label="Name this style">
          <form
            class="sheet ask"
            onSubmit={(e) => {
              e.preventDefault();
              const name = naming.trim() || 'My style';
              setNaming(null);
              saveMyStyle(name, store.project().opts)
                .then(() => showToast('Saved to My styles'))
                .catch((err) => setError(String((err as Error)?.message ?? err)));
            }}
          >
            <h2>Name this style</h2>
            <input class="field" aria-label="Name this style" value={naming} onInput={(e) => setNaming((e.currentTarget as HTMLInputElement).value)} />
            <div class="row">
              <button type="button" class="btn ghost" onClick={() => setNaming(null)}>
                Cancel
              </button>
              <button type="submit" class="btn brand">
                Save
              </button>
            </div>
          </form>
        </div>
      )}
      {exporting && (
        <ExportSheet
          onPick={exportAs}
          onFinish={
            insideApp()
              ? () => {
                  store.commitLive();
                  setExporting(false);
                  setFinishing(true);
                }
              : undefined
          }
          onClose={() => setExporting(false)}
        />
      )}
      {clipSheet && <ClipFinderSlot api={api} close={() => setClipSheet(false)} />}
      {finishing && <FinishSheet project={store.project()} onClose={() => setFinishing(false)} />}
      {toast && (
        <button class="toast" onClick={() => setToast('')}>
          {toast}
        </button>
      )}
    </div>
  );
}

const TOOL_ICONS: Record<TabId, string> = {
  Beats: 'takes',
  Edit: 'edit',
  Style: 'style',
  Graphics: 'sparkle',
  Captions: 'captions',
  Spelling: 'text',
  Brand: 'brand',
  Colour: 'colour',
  Music: 'music',
  'B-roll': 'broll',
  Text: 'text',
  Post: 'post',
};

interface TransportProps {
  position: ReadonlySignal<number>;
  playing: ReadonlySignal<boolean>;
  duration: number;
  seek: (t: number) => void;
  togglePlay: () => void;
  full: boolean;
  setFull: (on: boolean) => void;
}

// Play, the position slider and the clock: redrawn on every time update, on its own.
function Transport({ position, playing, duration, seek, togglePlay, full, setFull }: TransportProps) {
  const at = position.value;
  const on = playing.value;
  return (
    <div class="transport">
      <button class="icon-btn play" aria-label={on ? 'Pause' : 'Play'} title={on ? 'Pause' : 'Play'} onClick={togglePlay}>
        <Icon name={on ? 'pause' : 'play'} />
      </button>
      <input type="range" class="scrub" aria-label="Position" min={0} max={duration} step={0.01} value={at} onInput={(e) => seek(Number((e.currentTarget as HTMLInputElement).value))} />
      <span class="fine time">{clockText(at) + ' / ' + clockText(duration)}</span>
      <button class="icon-btn" aria-label={full ? 'Exit full screen' : 'Full screen'} title={full ? 'Exit full screen' : 'Full screen'} onClick={() => setFull(!full)}>
        <Icon name={full ? 'unfull' : 'full'} />
      </button>
    </div>
  );
}
