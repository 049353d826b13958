// What the application root does: start-up, picking, starting and stopping a make,
// opening and leaving projects, and the one rule of "back".
import { editProvider, fileSize, pickFiles, type SettingsRecord } from '../bridge';
import { applyMix, presetOptions, type PictureMix, type StyleOptions } from '../edit';
import type { ProjectRecord } from '../edit/model';
import { sourceFromPath, type SourceVideo } from '../screens/source';
import * as st from '../screens/state';
import { wordCount } from '../screens/format';
import { flushSave, hasPendingSave, listProjects, loadProject, saveProject } from '../store';
import { withTransition } from '../theme/motion';
import { defaultGraphicsStyle } from '../make/prefs';
import { makePreviewProxy } from '../media/proxy';
import type { MediaSource } from '../media/input';
import { takeCrashedDecode } from '../media/guard';
import { setGalleryFinder } from '../make/stock';
import { currentIndex } from '../gallery/store';
import { findOwnMedia } from '../gallery/search';
import { addTitleHook } from '../gallery/montage';
import { countEvent, makePromo, makeVideo, MAKE_STEPS, myStyles, runBack, saveQueue, setUsageToken, type MediaItem } from './pending';

export const MAKING_KEY = 'zq.making';
export const OPEN_KEY = 'zq.openProject';

function local(): Storage | null {
  try {
    return localStorage;
  } catch {
    return null;
  }
}

export function jobPercent(job: { step: string; p?: number }): number {
  const i = Math.max(0, MAKE_STEPS.findIndex((s) => s.key === job.step));
  return Math.round(((i + (job.p || 0)) / 12) * 100);
}

export function stepLabel(key: string): string {
  return MAKE_STEPS.find((s) => s.key === key)?.label ?? 'Getting ready';
}

export async function refreshCards(): Promise<void> {
  try {
    st.cards.value = await listProjects();
  } catch {
    // the list stays as it was
  }
}

export async function canOpenSource(p: ProjectRecord): Promise<boolean> {
  const path = (p.src as { path?: string })?.path;
  if (!path) return true;
  try {
    return (await fileSize(path)) > 0;
  } catch {
    return false;
  }
}

function showEditor(p: ProjectRecord): void {
  withTransition(() => {
    st.openProject.value = p;
    st.screen.value = 'editor';
  });
  ensureProxy(p);
}

// A project whose recording needs a preview proxy gets one in the background (a proxy made
// before answers at once); the open project and the stored one take its address when it
// differs. A stored address may be an earlier run's, so it is never taken as proof.
export function ensureProxy(p: ProjectRecord): void {
  const src = p.src as MediaSource;
  if (!src.path || !p.info?.width) return;
  void makePreviewProxy(src, p.info)
    .then(async (made) => {
      if (!made?.playUrl || made.playUrl === src.playUrl) return;
      const open = st.openProject.value;
      if (open?.id === p.id) st.openProject.value = { ...open, src: { ...open.src, playUrl: made.playUrl } };
      const stored = await loadProject(p.id);
      if (stored) await saveProject({ ...stored, src: { ...stored.src, playUrl: made.playUrl } });
    })
    .catch(() => {});
}

// A result of the gallery finder or the takes screen becomes the create screen's video.
export function takeFoundVideo(r: { src: SourceVideo; style?: string; format?: st.MakeJob['format']; name?: string; title?: string; note?: string }): void {
  st.picked.value = r.src;
  if (r.style) st.style.value = r.style;
  if (r.format) st.format.value = r.format as typeof st.format.value;
  if (r.name) st.videoName.value = r.name;
  if (r.title) st.title.value = r.title;
  if (r.note) st.notes.value = [...st.notes.value, r.note];
  withTransition(() => (st.screen.value = 'create'));
}

// The editor's error panel: close the project (it will not reopen at the next start).
export function closeBrokenProject(): void {
  local()?.removeItem(OPEN_KEY);
  st.openProject.value = null;
  showTabs('projects');
}

export async function openProjectById(id: string): Promise<void> {
  const p = await loadProject(id).catch(() => null);
  if (!p) {
    st.message.value = 'That project could not be opened.';
    return;
  }
  if (!(await canOpenSource(p))) {
    st.relinkProject.value = p;
    return;
  }
  showEditor(p);
}

export async function relinkPick(): Promise<void> {
  const p = st.relinkProject.value;
  if (!p) return;
  const paths = await pickFiles('video');
  if (!paths.length) return;
  const fresh = sourceFromPath(paths[0]);
  const src: Record<string, unknown> = { ...(p.src as Record<string, unknown>), path: fresh.path, url: fresh.url };
  delete src.playUrl;
  const next = { ...p, src };
  await saveProject(next);
  st.relinkProject.value = null;
  showEditor(next);
  void refreshCards();
}

// The saves start before the screen changes (the pending project is taken at once), so the
// tabs show without waiting for the store.
export async function leaveEditor(): Promise<void> {
  // A pending change is stored by the flush, with its new time; an unchanged project is
  // stored as it is, keeping its place in the list.
  const changed = hasPendingSave();
  const flushed = flushSave();
  const p = st.openProject.value;
  const stored = p && !changed ? flushed.then(() => saveProject(p)).catch(() => {}) : flushed;
  local()?.removeItem(OPEN_KEY);
  withTransition(() => {
    st.screen.value = 'tabs';
    st.openProject.value = null;
  });
  await stored;
  await refreshCards();
}

export function showTabs(tab: st.Tab = 'projects'): void {
  withTransition(() => {
    st.screen.value = 'tabs';
    st.tab.value = tab;
  });
}

// "More options" and the "New" tab.
export function openCreateFresh(): void {
  st.title.value = '';
  st.notes.value = [];
  st.script.value = '';
  st.message.value = '';
  st.picked.value = null;
  st.pool.value = [];
  st.voiceover.value = null;
  st.videoName.value = '';
  st.stylesExpanded.value = false;
  st.reply.value = '';
  withTransition(() => (st.screen.value = 'create'));
}

// ---- start-up

export async function startUp(): Promise<void> {
  setUsageToken(() => st.settings.value.licence ?? null);
  countEvent('open');
  // the make pipeline's footage search tries the user's own gallery first
  setGalleryFinder(async (query, shape, used) => findOwnMedia(currentIndex(), query, used, shape));
  void saveQueue.resume((id) => loadProject(id)).catch(() => 0);
  const ls = local();
  // A sound that ended the web view's page: the shell reloaded it, and that kind of sound is
  // decoded by the core from now on.
  const crashed = takeCrashedDecode();
  const making = ls?.getItem(MAKING_KEY);
  if (making != null) {
    ls?.removeItem(MAKING_KEY);
    let name = 'video';
    try {
      const rec = JSON.parse(making) as { name?: unknown };
      if (typeof rec?.name === 'string' && rec.name) name = rec.name;
    } catch {
      // an unreadable record still means a make was cut short
    }
    st.message.value = crashed
      ? `Your video “${name}” stopped the app while its sound was being read. Your footage is safe: tap New video and start it again; that kind of sound is now read another way.`
      : `Your video “${name}” was still being made when the app was closed. Your footage is safe: tap New video and start it again.`;
  } else if (crashed) {
    st.message.value = `The app restarted because reading ${crashed.name ? `the sound of “${crashed.name}”` : 'a sound'} stopped it. Your work is safe; that kind of sound is now read another way.`;
  }
  const openId = ls?.getItem(OPEN_KEY);
  if (openId) {
    const p = await loadProject(openId).catch(() => null);
    if (p && (await canOpenSource(p))) {
      st.openProject.value = p;
      st.screen.value = 'editor';
      ensureProxy(p);
    } else {
      ls?.removeItem(OPEN_KEY);
      if (p) st.relinkProject.value = p;
    }
  }
  st.ownStyles.value = await myStyles.load().catch(() => []);
  myStyles.subscribe((list) => (st.ownStyles.value = list));
  await refreshCards();
}

export function applySettings(s: SettingsRecord): void {
  const root = document.documentElement.classList;
  root.toggle('dark', s.theme !== 'light');
  root.toggle('light', s.theme === 'light');
  root.toggle('big', !!s.bigText);
}

// ---- starting a make

function optionsFor(): StyleOptions {
  const fmt = st.format.value;
  const own = st.ownStyles.value.find((s) => s.id === st.style.value);
  let opts: StyleOptions;
  if (own) opts = { ...presetOptions(own.base, fmt), ...own.opts, format: fmt, style: own.base };
  else opts = presetOptions(st.style.value, fmt);
  const mix = st.pictureMix.value;
  if (mix === 'auto') opts.mixAuto = true;
  else if (mix && typeof mix === 'object') opts = applyMix(opts, mix as PictureMix);
  return opts;
}

function jobRunning(): boolean {
  const j = st.job.value;
  return !!j && j.step !== 'done' && j.step !== 'error' && !j.error && !j.ready && !j.done;
}

function joinText(...parts: string[]): string {
  return parts.filter((t) => t.trim()).join('\n');
}

export async function startFromCreate(text: string): Promise<void> {
  const video = st.picked.value;
  const voice = st.voiceover.value;
  const running = jobRunning();
  if (running) {
    st.message.value = 'One video is being made. It will be ready soon.';
    return;
  }
  if (!video) {
    if (voice) {
      if (!editProvider(st.settings.value)) {
        st.message.value = 'Sign in (Profile) to make a video from a voiceover alone.';
        return;
      }
      return runPromo({ voice, brief: joinText(st.notes.value.join('\n'), text) });
    }
    if (wordCount(text) >= 8) return runPromo({ brief: text });
    if (text.trim()) {
      st.notes.value = [...st.notes.value, text.trim()];
      st.request.value = '';
      st.reply.value = "Got it. Add your video from the Gallery and I'll make it that way.";
    } else st.message.value = 'Add a video from your Gallery to start.';
    return;
  }
  if (voice) {
    const rec: MediaItem = {
      key: 'rec:' + video.name,
      name: video.name,
      url: video.url,
      path: video.videoPath ?? video.path,
      type: 'video',
      lic: { source: 'own', terms: 'Your own recording', at: Date.now(), people: 'own' },
    };
    return runPromo({ voice, recording: rec, brief: joinText(st.notes.value.join('\n'), text) });
  }
  return runMake(video, text);
}

function beginJob(j: st.MakeJob, makingName: string): number {
  st.message.value = '';
  const mine = st.jobCounter.raise();
  st.job.value = j;
  // no view transition: the make's first steps keep the page busy at once
  st.screen.value = 'making';
  local()?.setItem(MAKING_KEY, JSON.stringify({ name: makingName, at: Date.now() }));
  return mine;
}

async function runMake(video: SourceVideo, text: string): Promise<void> {
  const fmt = st.format.value;
  const opts = optionsFor();
  const own = st.ownStyles.value.some((s) => s.id === st.style.value);
  const mine = beginJob({ name: video.name, step: 'prepare', p: 0, url: video.url, format: fmt }, video.name);
  countEvent('make', `${fmt} ${own ? 'my-style' : st.style.value}`);
  const current = () => st.jobCounter.value === mine;
  try {
    const project = await makeVideo({
      src: video,
      opts,
      s: st.settings.value,
      extra: joinText(st.notes.value.join('\n'), text),
      script: st.script.value,
      pool: st.pool.value,
      // stored here, after the typed name is put on it
      save: null,
      onStep: (key, fraction) => {
        if (current() && st.job.value) st.job.value = { ...st.job.value, step: key, p: fraction ?? 0 };
      },
      onPlan: async (plan) => {
        const own = await defaultGraphicsStyle().catch(() => null);
        return new Promise((done) => {
          if (!current()) return done(null);
          st.planRequest.value = {
            plan,
            own,
            up: fmt === 'reel' || fmt === 'feed',
            done: (answer) => {
              st.planRequest.value = null;
              done(current() ? answer : null);
            },
          };
        });
      },
    });
    if (!current()) return;
    if (st.videoName.value.trim()) project.name = st.videoName.value.trim();
    if (st.title.value.trim()) project.tl = addTitleHook(project.tl, st.title.value);
    await saveProject(project);
    ensureProxy(project);
    st.picked.value = null;
    st.pool.value = [];
    st.notes.value = [];
    st.script.value = '';
    st.videoName.value = '';
    st.title.value = '';
    void refreshCards();
    finishJob(project, true);
  } catch (e) {
    if (!current()) return;
    const msg = e instanceof Error ? e.message : String(e);
    st.job.value = { ...st.job.value!, step: 'error', error: msg === 'NO_AI' ? 'Sign in first, in Profile.' : msg };
    countEvent('error', 'make');
  } finally {
    local()?.removeItem(MAKING_KEY);
  }
}

function finishJob(project: ProjectRecord, wait: boolean): void {
  if (st.screen.value === 'making') {
    if (!wait) {
      st.job.value = null;
      showEditor(project);
      return;
    }
    st.job.value = { ...st.job.value!, step: 'done', p: 1, ready: true, done: project };
    setTimeout(() => {
      if (st.screen.value === 'making' && st.job.value?.done === project) {
        st.job.value = null;
        showEditor(project);
      }
    }, 650);
  } else {
    st.job.value = { ...st.job.value!, step: 'done', p: 1, done: project };
  }
}

async function runPromo(input: { voice?: SourceVideo; recording?: MediaItem; brief: string }): Promise<void> {
  const fmt = st.format.value;
  const mine = beginJob({ name: 'Promo', step: 'listen', p: 0, url: input.recording?.url ?? '', format: fmt }, 'Promo');
  countEvent('make', `${fmt} promo`);
  const current = () => st.jobCounter.value === mine;
  try {
    const project = await makePromo({
      voice: input.voice ?? null,
      recording: input.recording ?? null,
      brief: input.brief,
      opts: optionsFor(),
      s: st.settings.value,
      pool: st.pool.value,
      onStep: (key, fraction) => {
        if (current() && st.job.value) st.job.value = { ...st.job.value, step: key, p: fraction ?? 0 };
      },
    });
    if (!current()) return;
    if (st.videoName.value.trim()) project.name = st.videoName.value.trim();
    await saveProject(project);
    st.pool.value = [];
    st.notes.value = [];
    if (input.recording) {
      st.picked.value = null;
      st.voiceover.value = null;
      st.videoName.value = '';
    }
    void refreshCards();
    finishJob(project, false);
  } catch (e) {
    if (!current()) return;
    st.job.value = { ...st.job.value!, step: 'error', error: e instanceof Error ? e.message : String(e) };
  } finally {
    local()?.removeItem(MAKING_KEY);
  }
}

// "Stop" on the making screen, or "Close" after an error.
export function stopMake(): void {
  st.jobCounter.raise();
  const waiting = st.planRequest.value;
  if (waiting) waiting.done(null);
  st.planRequest.value = null;
  st.job.value = null;
  st.screen.value = st.picked.value ? 'create' : 'tabs';
  countEvent('quit-make');
}

// "Try again" after an error.
export function retryAfterError(): void {
  st.job.value = null;
  st.screen.value = 'create';
}

// ---- back

// A sheet open over the home screen also keeps the entry, so that back closes it.
export function atHome(): boolean {
  return st.screen.value === 'tabs' && st.tab.value === 'projects' && !st.settingsSheet.value && !st.relinkProject.value;
}

export function backRule(): void {
  if (runBack()) return;
  if (st.settingsSheet.value) {
    st.settingsSheet.value = false;
    return;
  }
  switch (st.screen.value) {
    case 'editor':
      void leaveEditor();
      return;
    case 'making':
      showTabs('projects');
      return;
    case 'find':
    case 'takes':
      withTransition(() => (st.screen.value = 'create'));
      return;
    case 'create':
      withTransition(() => {
        st.screen.value = 'tabs';
        st.picked.value = null;
        st.pool.value = [];
        st.stylesExpanded.value = false;
      });
      return;
    case 'tabs':
      if (st.tab.value !== 'projects') showTabs('projects');
  }
}

const OWN = { zq: 1 };

function ownTop(): boolean {
  return (history.state as { zq?: number } | null)?.zq === 1;
}

// Keeps one history entry of the root's own while the user is away from home, so the
// platform's back gesture lands on the rule above.
export function keepHistory(): void {
  if (!atHome() && !ownTop()) history.pushState(OWN, '');
}

export function installBack(): () => void {
  const onPop = () => {
    backRule();
    setTimeout(() => {
      if (!atHome() && !ownTop()) history.pushState(OWN, '');
    }, 60);
  };
  window.addEventListener('popstate', onPop);
  return () => window.removeEventListener('popstate', onPop);
}

// The on-screen back buttons.
export function goBack(): void {
  if (ownTop()) history.back();
  else backRule();
}
