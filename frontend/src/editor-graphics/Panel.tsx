// The graphics panel: the style of the video or of one graphic, and the graphics of the video.
import { useState } from 'preact/hooks';
import { insideApp } from '../bridge/ipc';
import type { ProjectRecord, TimelineClip } from '../edit/model';
import { formatById } from '../edit/formats';
import type { PanelApi } from '../editor/slots';
import { defaultGraphicsStyle } from '../make/prefs';
import { settings } from '../screens/state';
import { haptic } from '../theme/motion';
import { gfxClips } from './styling';
import { userDefault, view, followProject, scope } from './state';
import { StyleView } from './StyleView';
import { GraphicsView } from './GraphicsView';
import type { RunHost } from './actions';
import './panel.css';

export interface PanelContext {
  api: PanelApi;
  project: ProjectRecord;
  selected: TimelineClip | undefined;
  upright: boolean;
  size: { w: number; h: number };
  host: RunHost;
  selectClip: (id: string | null) => void;
  inApp: boolean;
}

export function selectedGraphic(api: PanelApi): TimelineClip | undefined {
  const s = api.selected;
  if (!s) return undefined;
  const c = api.store.project().tl.tracks.find((t) => t.id === s.track)?.clips.find((x) => x.id === s.clip);
  return c?.kind === 'gfx' ? c : undefined;
}

let defaultAsked = false;
function askDefault(): void {
  if (defaultAsked) return;
  defaultAsked = true;
  void defaultGraphicsStyle()
    .then((s) => (userDefault.value = s))
    .catch(() => (userDefault.value = null));
}

export function GraphicsPanel({ api }: { api: PanelApi }) {
  const project = api.store.project();
  const selected = selectedGraphic(api);
  followProject(project.id, selected?.id ?? null);
  // Opening the panel with a graphic selected shows the list.
  useState(() => {
    view.value = selected ? 'list' : 'style';
  });
  askDefault();
  const fmt = formatById(project.opts?.format);
  const selectClip = (id: string | null) => {
    if (!id) return api.select(null);
    const track = api.store.project().tl.tracks.find((t) => t.clips.some((c) => c.id === id));
    if (track) api.select({ track: track.id, clip: id });
  };
  const host: RunHost = {
    project: () => api.store.project(),
    applyLate: (id, from, update) => api.store.applyLate(id, from, update),
    setBusy: api.setBusy,
    setError: api.setError,
    toast: api.toast,
    settings: () => settings.value,
    playhead: () => api.position.peek(),
    select: (id) => {
      selectClip(id);
      view.value = 'list';
    },
  };
  const ctx: PanelContext = { api, project, selected, upright: fmt.h > fmt.w, size: { w: fmt.w, h: fmt.h }, host, selectClip, inApp: insideApp() };
  const count = gfxClips(project.tl).length;
  return (
    <section class="gfx-panel" data-panel="graphics">
      <div class="seg small gp-views" role="group" aria-label="Show">
        <button aria-pressed={view.value === 'style'} class={view.value === 'style' ? 'on' : ''} onClick={() => (haptic(4), (view.value = 'style'))}>
          Style
        </button>
        <button aria-pressed={view.value === 'list'} class={view.value === 'list' ? 'on' : ''} onClick={() => (haptic(4), (view.value = 'list'))}>
          Graphics{count ? <small> {count}</small> : null}
        </button>
      </div>
      {view.value === 'style' ? <StyleView ctx={ctx} /> : <GraphicsView ctx={ctx} />}
    </section>
  );
}
