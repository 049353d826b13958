// The timeline lanes: ruler, one lane per track, clips to select, trim and drag, and the toolbar.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { memo } from 'preact/compat';
import type { ReadonlySignal } from '@preact/signals';
import type { SoundCacheRef } from '../../bridge/commands';
import { insideApp } from '../../bridge/ipc';
import { trackRole, type AudioRole, type Timeline, type TimelineClip, type TimelineTrack, type TrackKind } from '../../edit/model';
import { addTrack, deleteClip, moveClip, patchClip, reorderMain, setTrackRole, splitClip, toggleTrack } from '../../edit/ops';
import { layerRef } from '../../mix/mixer';
import type { Selection } from '../Editor';
import { WaveCanvas } from './WaveCanvas';
import * as G from './geometry';

export interface LanesProps {
  tl: Timeline;
  setTimeline: (tl: Timeline) => void;
  // Read where it is used, so a moving playhead redraws only the line and the knob.
  playhead: ReadonlySignal<number>;
  seek: (t: number) => void;
  media: Record<string, unknown>;
  layers: Record<string, unknown>;
  selected: Selection;
  select: (s: Selection) => void;
  openInspector: (s: NonNullable<Selection>) => void;
  voice: SoundCacheRef | null;
  onAdd: (track: TimelineTrack) => void;
  // Longest a main clip may run, from its recording's length.
  sourceLength?: number;
}

type Pt = { x: number; y: number; touch: boolean };
type Gesture =
  | { kind: 'none' }
  | { kind: 'press'; id: number; start: Pt; track: TimelineTrack; clip: TimelineClip; timer: number; was: boolean; grab: number }
  | { kind: 'tap'; id: number; start: Pt; noSeek?: boolean }
  | { kind: 'pan'; id: number; start: Pt; scroll: number; lastX: number; lastT: number; v: number }
  | { kind: 'scrub'; id: number }
  | { kind: 'trim'; id: number; edge: 'start' | 'end'; track: TimelineTrack; clip: TimelineClip; grab: number; main: boolean; points: number[] }
  | { kind: 'move'; id: number; track: TimelineTrack; clip: TimelineClip; grab: number; main: boolean; points: number[] }
  | { kind: 'pinch'; dist: number; zoom: number; anchor: number };

interface Ghost {
  clip: string;
  from: string;
  to: string;
  at: number;
  dur: number;
  in?: number;
  index?: number;
  insertAt?: number;
}

const COLOURS: Record<string, string> = { main: '#a9c1f5', video: '#f6c59a', image: '#f6c59a', text: '#d9bdf6', audio: '#9fe0c3', gfx: '#9fd8d4' };
const ROLE_LABEL: Record<AudioRole, string> = { voice: 'Voiceover', music: 'Music', sound: 'Sound' };
const IGNORE = 'button, select, input, label, a, option';

export function clipLabel(c: TimelineClip, media: Record<string, unknown>): string {
  const beat = c.beat as { words?: string; kind?: string; device?: string } | undefined;
  if (beat) {
    if (beat.words) return beat.words;
    const k = beat.kind;
    const named: Record<string, string> = { face: 'Face', before: 'Before', after: 'After', open: 'Music', beforeafter: 'Before and after', typing: 'Typing', quote: 'Quote', endcard: 'End card' };
    return k === 'device' ? 'On a ' + (beat.device || 'phone') : (named[k ?? ''] ?? 'Shot');
  }
  if (c.kind === 'main') return c.teaser ? 'Hook' : '';
  if (c.kind === 'text') return c.text || 'Text';
  if (c.kind === 'gfx') return (c.gfx?.text as string) || c.text || 'Graphic';
  if (c.src?.startsWith('sfx:')) return c.src.includes('whoosh') ? 'Whoosh' : c.src.includes('pop') ? 'Pop' : 'Hit';
  return ((media[c.src ?? ''] as { name?: string } | undefined)?.name ?? '') || '';
}

export function Lanes(p: LanesProps) {
  const { tl } = p;
  const scroller = useRef<HTMLDivElement>(null);
  const [zoom, setZoomState] = useState(G.ZOOM_START);
  const [view, setView] = useState({ left: 0, width: 800 });
  const [active, setActive] = useState('main');
  const [ghost, setGhost] = useState<Ghost | null>(null);
  const [marker, setMarker] = useState<number | null>(null);
  const g = useRef<Gesture>({ kind: 'none' });
  const pointers = useRef(new Map<number, Pt>());
  const last = useRef<Pt & { t: number }>({ x: 0, y: 0, touch: false, t: 0 });
  const manual = useRef(-Infinity);
  const lastClick = useRef<{ id: string; t: number } | null>(null);
  const anim = useRef({ inertia: 0, edge: 0 });
  const pendingScroll = useRef<number | null>(null);
  const frame = useRef(0);
  // The latest props for handlers that outlive a render.
  const live = useRef(p);
  live.current = p;
  const zoomRef = useRef(zoom);
  zoomRef.current = zoom;
  const ghostRef = useRef(ghost);
  ghostRef.current = ghost;

  const duration = tl.duration;
  const laneW = G.laneWidth(view.width, duration, zoom);
  const win = G.visibleWindow(view.left, view.width, zoom);

  // Scroll and resize refresh the view at most once a frame.
  const refresh = () => {
    if (frame.current) return;
    frame.current = requestAnimationFrame(() => {
      frame.current = 0;
      const el = scroller.current;
      if (el) setView({ left: el.scrollLeft, width: el.clientWidth });
    });
  };
  useEffect(() => {
    const el = scroller.current;
    if (!el) return;
    const ro = typeof ResizeObserver === 'function' ? new ResizeObserver(refresh) : null;
    ro?.observe(el);
    refresh();
    return () => {
      ro?.disconnect();
      cancelAnimationFrame(frame.current);
      cancelAnimationFrame(anim.current.inertia);
      cancelAnimationFrame(anim.current.edge);
    };
  }, []);

  useLayoutEffect(() => {
    if (pendingScroll.current !== null && scroller.current) {
      scroller.current.scrollLeft = pendingScroll.current;
      pendingScroll.current = null;
      refresh();
    }
  });

  const zoomAbout = (z: number, t: number, x: number) => {
    const el = scroller.current;
    const nz = G.clampZoom(z, el?.clientWidth ?? view.width, live.current.tl.duration);
    manual.current = performance.now();
    pendingScroll.current = G.anchoredScroll(t, x, nz);
    setZoomState(nz);
  };

  // Follow the playhead unless the user scrolled or zoomed a moment ago.
  useEffect(
    () =>
      p.playhead.subscribe((at) => {
        const el = scroller.current;
        if (!el || g.current.kind !== 'none' || performance.now() - manual.current < G.FOLLOW_PAUSE_MS) return;
        const to = G.followScroll(at, zoomRef.current, el.scrollLeft, el.clientWidth);
        if (to !== null) {
          el.scrollLeft = to;
          refresh();
        }
      }),
    [p.playhead],
  );

  const timeAt = (clientX: number) => {
    const el = scroller.current!;
    const r = el.getBoundingClientRect();
    return (clientX - r.left + el.scrollLeft - G.NAME_W) / zoomRef.current;
  };
  const clampT = (t: number) => G.clamp(t, 0, live.current.tl.duration);
  const trackOf = (id: string) => live.current.tl.tracks.find((t) => t.id === id);
  const trackUnder = (clientY: number): TimelineTrack | null => {
    const el = document.elementsFromPoint?.(last.current.x, clientY) ?? [];
    for (const e of el) {
      const row = (e as HTMLElement).closest?.('[data-track]') as HTMLElement | null;
      if (row) return trackOf(row.dataset.track!) ?? null;
    }
    return null;
  };

  const selectClip = (track: TimelineTrack, clip: TimelineClip) => {
    live.current.select({ track: track.id, clip: clip.id });
    setActive(track.id);
  };

  const update = (clientX: number, clientY: number) => {
    const s = g.current;
    const t = timeAt(clientX);
    const d = live.current.tl.duration;
    if (s.kind === 'scrub') live.current.seek(clampT(t));
    if (s.kind === 'trim') {
      const r = G.trimUpdate({ edge: s.edge, clip: s.clip, main: s.main, grab: s.grab, points: s.points, srcLength: s.main ? live.current.sourceLength : undefined }, t, zoomRef.current, d);
      setGhost({ clip: s.clip.id, from: s.track.id, to: s.track.id, at: r.at, dur: r.dur, in: r.in });
      setMarker(r.snap);
      if (r.seek !== null) live.current.seek(Math.max(0, r.seek));
    }
    if (s.kind === 'move') {
      if (s.main) {
        const m = G.mainMoveUpdate(s.track.clips, t, s.grab, s.clip.at, d);
        setGhost({ clip: s.clip.id, from: s.track.id, to: s.track.id, at: m.ghost, dur: s.clip.dur, index: m.index, insertAt: m.at });
      } else {
        const m = G.laneMoveUpdate(s.clip, t, s.grab, s.points, zoomRef.current, d);
        const to = G.targetLane(live.current.tl.tracks, s.track, trackUnder(clientY), s.clip);
        setGhost({ clip: s.clip.id, from: s.track.id, to: to.id, at: m.at, dur: s.clip.dur });
        setMarker(m.snap);
      }
    }
  };

  const edgeLoop = () => {
    cancelAnimationFrame(anim.current.edge);
    const step = () => {
      const s = g.current;
      const el = scroller.current;
      if (!el || (s.kind !== 'move' && s.kind !== 'trim' && s.kind !== 'scrub')) return;
      const r = el.getBoundingClientRect();
      const speed = G.edgeSpeed(last.current.x - r.left, el.clientWidth);
      if (speed) {
        const before = el.scrollLeft;
        el.scrollLeft = Math.max(0, before + speed * G.EDGE_SPEED);
        if (el.scrollLeft !== before) {
          refresh();
          update(last.current.x, last.current.y);
        }
      }
      anim.current.edge = requestAnimationFrame(step);
    };
    anim.current.edge = requestAnimationFrame(step);
  };

  const drop = () => {
    setGhost(null);
    setMarker(null);
  };

  const commit = () => {
    const s = g.current;
    const gh = ghostRef.current;
    if (!gh || (s.kind !== 'trim' && s.kind !== 'move')) return;
    const cur = live.current.tl;
    if (s.kind === 'trim') {
      if (Math.abs(gh.at - s.clip.at) < 1e-4 && Math.abs(gh.dur - s.clip.dur) < 1e-4) return;
      const patch: Partial<TimelineClip> = s.main ? { dur: gh.dur, in: gh.in } : { at: gh.at, dur: gh.dur, in: gh.in };
      live.current.setTimeline(patchClip(cur, s.track.id, s.clip.id, { ...patch, auto: false }));
      return;
    }
    if (s.main) {
      if (gh.index === undefined || G.sameMainPlace(s.track.clips, s.clip.id, gh.index)) return;
      live.current.setTimeline(reorderMain(cur, s.clip.id, gh.index));
      return;
    }
    if (gh.to === s.track.id) {
      if (Math.abs(gh.at - s.clip.at) > 1e-4) live.current.setTimeline(patchClip(cur, s.track.id, s.clip.id, { at: gh.at }));
      return;
    }
    live.current.setTimeline(moveClip(cur, s.track.id, gh.to, s.clip.id, gh.at));
    live.current.select({ track: gh.to, clip: s.clip.id });
    setActive(gh.to);
  };

  const end = (cancel: boolean) => {
    const s = g.current;
    if (s.kind === 'press') clearTimeout(s.timer);
    if (!cancel) {
      if (s.kind === 'tap' && !s.noSeek) {
        live.current.seek(clampT(timeAt(last.current.x)));
        live.current.select(null);
      }
      if (s.kind === 'press' && s.start.touch && s.was) live.current.openInspector({ track: s.track.id, clip: s.clip.id });
      if (s.kind === 'pan' && Math.abs(s.v * 16) > 4) {
        let v = s.v * 16;
        const step = () => {
          const el = scroller.current;
          if (!el || Math.abs(v) <= 0.5) return;
          el.scrollLeft = Math.max(0, el.scrollLeft - v);
          refresh();
          v *= 0.93;
          anim.current.inertia = requestAnimationFrame(step);
        };
        anim.current.inertia = requestAnimationFrame(step);
      }
      commit();
    }
    cancelAnimationFrame(anim.current.edge);
    g.current = { kind: 'none' };
    drop();
  };

  const onDown = (e: PointerEvent) => {
    const target = e.target as HTMLElement;
    if (target.closest(IGNORE) && !target.closest('[data-handle]')) return;
    cancelAnimationFrame(anim.current.inertia);
    const touch = e.pointerType === 'touch';
    const pt = { x: e.clientX, y: e.clientY, touch };
    const el = scroller.current!;
    try {
      el.setPointerCapture(e.pointerId);
    } catch {
      // the gesture works without the capture
    }
    last.current = { ...pt, t: performance.now() };
    if (pointers.current.size >= 1) {
      if (!touch || pointers.current.size > 1) return;
      const [first] = [...pointers.current.values()];
      pointers.current.set(e.pointerId, pt);
      const s = g.current;
      if (s.kind === 'press') clearTimeout(s.timer);
      cancelAnimationFrame(anim.current.edge);
      drop();
      const dist = G.pinchDistance(first, pt);
      // Fingers this close give no usable ratio.
      if (dist < 8) {
        g.current = { kind: 'none' };
        return;
      }
      g.current = { kind: 'pinch', dist, zoom: zoomRef.current, anchor: timeAt((first.x + pt.x) / 2) };
      return;
    }
    pointers.current.set(e.pointerId, pt);
    const t = timeAt(e.clientX);
    if (target.closest('.ruler')) {
      g.current = { kind: 'scrub', id: e.pointerId };
      live.current.seek(clampT(t));
      edgeLoop();
      return;
    }
    const block = target.closest('[data-clip]') as HTMLElement | null;
    if (block) {
      const track = trackOf(block.dataset.trackId!);
      const clip = track?.clips.find((c) => c.id === block.dataset.clip);
      if (!track || !clip) return;
      const was = live.current.selected?.clip === clip.id;
      const handle = (target.closest('[data-handle]') as HTMLElement | null)?.dataset.handle as 'start' | 'end' | undefined;
      const now = performance.now();
      if (!handle && !touch && lastClick.current?.id === clip.id && now - lastClick.current.t <= G.DOUBLE_CLICK_MS) {
        lastClick.current = null;
        selectClip(track, clip);
        live.current.openInspector({ track: track.id, clip: clip.id });
        pointers.current.delete(e.pointerId);
        return;
      }
      if (!touch) lastClick.current = { id: clip.id, t: now };
      selectClip(track, clip);
      const main = track === live.current.tl.tracks[0];
      let edge = handle;
      if (!edge && !touch) {
        const r = block.getBoundingClientRect();
        if (r.width > G.EDGE_GRAB_MIN_W) {
          if (e.clientX - r.left <= G.EDGE_GRAB) edge = 'start';
          else if (r.right - e.clientX <= G.EDGE_GRAB) edge = 'end';
        }
      }
      if (edge) {
        g.current = { kind: 'trim', id: e.pointerId, edge, track, clip, grab: t, main, points: G.snapPoints(live.current.tl, live.current.playhead.peek(), clip.id) };
        edgeLoop();
        return;
      }
      const timer = touch
        ? window.setTimeout(() => {
            const s = g.current;
            if (s.kind !== 'press') return;
            navigator.vibrate?.(12);
            g.current = { kind: 'move', id: s.id, track: s.track, clip: s.clip, grab: s.grab, main, points: G.snapPoints(live.current.tl, live.current.playhead.peek(), s.clip.id) };
            update(last.current.x, last.current.y);
            edgeLoop();
          }, G.LONG_PRESS_MS)
        : 0;
      g.current = { kind: 'press', id: e.pointerId, start: pt, track, clip, timer, was, grab: t };
      return;
    }
    const name = target.closest('[data-name]') as HTMLElement | null;
    if (name) {
      setActive(name.dataset.name!);
      if (touch) g.current = { kind: 'tap', id: e.pointerId, start: pt, noSeek: true };
      return;
    }
    if (touch) {
      g.current = { kind: 'tap', id: e.pointerId, start: pt };
      return;
    }
    g.current = { kind: 'scrub', id: e.pointerId };
    live.current.seek(clampT(t));
    live.current.select(null);
    edgeLoop();
  };

  const onMove = (e: PointerEvent) => {
    if (!pointers.current.has(e.pointerId)) return;
    const pt = { x: e.clientX, y: e.clientY, touch: e.pointerType === 'touch' };
    pointers.current.set(e.pointerId, pt);
    const prev = last.current;
    last.current = { ...pt, t: performance.now() };
    const s = g.current;
    const el = scroller.current!;
    if (s.kind === 'pinch') {
      const [a, b] = [...pointers.current.values()];
      if (!a || !b) return;
      const r = el.getBoundingClientRect();
      zoomAbout(s.zoom * (G.pinchDistance(a, b) / s.dist), s.anchor, (a.x + b.x) / 2 - r.left);
      return;
    }
    if (s.kind === 'tap' && Math.hypot(pt.x - s.start.x, pt.y - s.start.y) > 8) {
      g.current = { kind: 'pan', id: s.id, start: s.start, scroll: el.scrollLeft, lastX: pt.x, lastT: performance.now(), v: 0 };
      return;
    }
    if (s.kind === 'press') {
      const dist = Math.hypot(pt.x - s.start.x, pt.y - s.start.y);
      if (s.start.touch && dist > 8) {
        clearTimeout(s.timer);
        g.current = { kind: 'pan', id: s.id, start: s.start, scroll: el.scrollLeft, lastX: pt.x, lastT: performance.now(), v: 0 };
      } else if (!s.start.touch && dist > 4) {
        g.current = { kind: 'move', id: s.id, track: s.track, clip: s.clip, grab: s.grab, main: s.track === live.current.tl.tracks[0], points: G.snapPoints(live.current.tl, live.current.playhead.peek(), s.clip.id) };
        update(pt.x, pt.y);
        edgeLoop();
      }
      return;
    }
    if (s.kind === 'pan') {
      el.scrollLeft = Math.max(0, s.scroll - (pt.x - s.start.x));
      const dy = pt.y - prev.y;
      const before = el.scrollTop;
      el.scrollTop -= dy;
      const rest = -dy - (el.scrollTop - before);
      if (Math.abs(rest) > 0.5) (el.parentElement?.closest('.editor-main, .panel-body') as HTMLElement | null)?.scrollBy(0, rest);
      const now = performance.now();
      const dt = Math.max(1, now - s.lastT);
      s.v = 0.7 * s.v + 0.3 * ((pt.x - s.lastX) / dt);
      s.lastX = pt.x;
      s.lastT = now;
      manual.current = now;
      refresh();
      return;
    }
    if (s.kind === 'scrub' || s.kind === 'trim' || s.kind === 'move') update(pt.x, pt.y);
  };

  const onUp = (e: PointerEvent, cancel = false) => {
    if (!pointers.current.delete(e.pointerId)) return;
    if (g.current.kind === 'pinch') {
      g.current = { kind: 'none' };
      return;
    }
    if (pointers.current.size === 0) end(cancel);
  };

  const onWheel = (e: WheelEvent) => {
    if (e.ctrlKey || e.metaKey) {
      e.preventDefault();
      const r = scroller.current!.getBoundingClientRect();
      zoomAbout(zoomRef.current * Math.exp(-e.deltaY * 0.0045), timeAt(e.clientX), e.clientX - r.left);
      return;
    }
    manual.current = performance.now();
  };
  useEffect(() => {
    const el = scroller.current;
    if (!el) return;
    el.addEventListener('wheel', onWheel, { passive: false });
    return () => el.removeEventListener('wheel', onWheel);
  }, []);

  const removeSelected = () => {
    const sel = live.current.selected;
    if (!sel) return;
    live.current.setTimeline(deleteClip(live.current.tl, sel.track, sel.clip));
    live.current.select(null);
  };
  useEffect(() => {
    const on = () => removeSelected();
    globalThis.addEventListener('zq-editor-delete', on);
    return () => globalThis.removeEventListener('zq-editor-delete', on);
  }, []);

  const split = () => {
    const sel = p.selected;
    const at = p.playhead.peek();
    const clip = sel ? trackOf(sel.track)?.clips.find((c) => c.id === sel.clip) : undefined;
    const inside = clip && at > clip.at + 0.05 && at < clip.at + clip.dur - 0.05;
    p.setTimeline(splitClip(tl, inside ? sel!.track : active, at));
  };

  const zoomButton = (factor: number) => {
    const el = scroller.current!;
    const at = p.playhead.peek();
    const x = G.clamp(G.NAME_W + at * zoom - el.scrollLeft, G.NAME_W, el.clientWidth);
    zoomAbout(zoom * factor, at, x);
  };
  const whole = () => {
    const el = scroller.current!;
    manual.current = performance.now();
    pendingScroll.current = 0;
    setZoomState(G.clamp(G.wholeZoom(el.clientWidth, duration), G.ZOOM_MIN, G.ZOOM_MAX));
  };

  // Row buttons act on the latest timeline; the object stays the same so rows can skip renders.
  const actions = useRef<RowActions>({
    toggle: (id, field) => live.current.setTimeline(toggleTrack(live.current.tl, id, field)),
    role: (id, r) => live.current.setTimeline(setTrackRole(live.current.tl, id, r)),
  }).current;

  const activeTrack = trackOf(active) ?? tl.tracks[0];
  const addLabel = activeTrack?.kind === 'text' ? 'Add text' : activeTrack?.kind === 'audio' ? 'Add sound' : 'Add clip';
  const canAdd = activeTrack && (activeTrack.kind === 'text' || (insideApp() && activeTrack !== tl.tracks[0]));
  const newLayer = (v: string) => {
    const [kind, role] = v.split(':') as [TrackKind, AudioRole | undefined];
    if (kind) p.setTimeline(addTrack(tl, kind, role));
  };

  const step = G.rulerStep(zoom);
  const ticks: number[] = [];
  for (let t = Math.max(0, Math.ceil(win[0] / step) * step); t <= Math.min(win[1], duration + step); t += step) ticks.push(t);

  return (
    <div class="timeline">
      <div class="lane-tools row">
        <button class="btn sm" onClick={split}>
          Split
        </button>
        <button class="btn sm" disabled={!p.selected} onClick={removeSelected}>
          Delete
        </button>
        <button class="btn sm" disabled={!p.selected} onClick={() => p.selected && p.openInspector(p.selected)}>
          Edit clip
        </button>
        {canAdd && (
          <button class="btn sm add-clip" onClick={() => activeTrack && p.onAdd(activeTrack)}>
            {addLabel}
          </button>
        )}
        <select class="btn sm layer-choice" aria-label="+ Layer" value="" onChange={(e) => newLayer((e.currentTarget as HTMLSelectElement).value)}>
          <option value="">+ Layer</option>
          <option value="video">Video layer</option>
          <option value="text">Text layer</option>
          <option value="audio:voice">Voiceover layer</option>
          <option value="audio:music">Music layer</option>
          <option value="audio:sound">Sound layer</option>
        </select>
        <span class="grow" />
        <button class="btn sm" aria-label="Zoom out" onClick={() => zoomButton(1 / 1.5)}>
          −
        </button>
        <button class="btn sm" onClick={whole}>
          Whole video
        </button>
        <button class="btn sm" aria-label="Zoom in" onClick={() => zoomButton(1.5)}>
          +
        </button>
      </div>
      <div
        class="lanes"
        tabIndex={0}
        ref={scroller}
        onScroll={refresh}
        onPointerDown={onDown}
        onPointerMove={onMove}
        onPointerUp={(e) => onUp(e)}
        onPointerCancel={(e) => onUp(e, true)}
        style={{ '--lane-w': laneW + 'px' }}
      >
        <div class="ruler" style={{ width: G.NAME_W + laneW + 'px' }}>
          <div class="corner" />
          {ticks.map((t) => (
            <span key={t} class="ruler-tick" style={{ left: G.NAME_W + t * zoom + 'px' }}>
              {G.rulerLabel(t, step)}
            </span>
          ))}
          <PlayheadMark at={p.playhead} zoom={zoom} cls="knob" />
        </div>
        {tl.tracks.map((track, i) => {
          // A row gets the ghost and the selection only when they touch it, so the others keep
          // their last drawing through a drag.
          const touches = ghost && (ghost.from === track.id || ghost.to === track.id);
          const incoming = ghost && touches && ghost.to === track.id && ghost.from !== track.id ? trackOf(ghost.from)?.clips.find((c) => c.id === ghost.clip) : undefined;
          return (
            <LaneRow
              key={track.id}
              track={track}
              i={i}
              main={i === 0}
              zoom={zoom}
              from={win[0]}
              to={win[1]}
              laneW={laneW}
              ghost={touches ? ghost : null}
              incoming={incoming}
              selected={p.selected?.track === track.id ? p.selected.clip : null}
              active={active === track.id}
              media={p.media}
              layers={p.layers}
              voice={i === 0 ? p.voice : null}
              act={actions}
            />
          );
        })}
        <PlayheadMark at={p.playhead} zoom={zoom} cls="playhead" />
        {marker !== null && <div class="snap-marker" style={{ left: G.NAME_W + marker * zoom + 'px' }} />}
      </div>
    </div>
  );
}

// The playhead line and the ruler's knob: the only things a playing preview moves here. They
// move on a layer of their own (a transform), so the lanes under them are not painted again.
function PlayheadMark({ at, zoom, cls }: { at: ReadonlySignal<number>; zoom: number; cls: string }) {
  return <span class={cls} style={{ transform: `translateX(${G.NAME_W + at.value * zoom}px)` }} />;
}

interface RowActions {
  toggle: (track: string, field: 'muted' | 'hidden') => void;
  role: (track: string, role: AudioRole) => void;
}

interface RowProps {
  track: TimelineTrack;
  i: number;
  main: boolean;
  zoom: number;
  from: number;
  to: number;
  laneW: number;
  ghost: Ghost | null;
  incoming: TimelineClip | undefined;
  selected: string | null;
  active: boolean;
  media: Record<string, unknown>;
  layers: Record<string, unknown>;
  voice: SoundCacheRef | null;
  act: RowActions;
}

// Rows redraw only when something they show changed.
const LaneRow = memo(function LaneRow({ track, i, main, zoom, from, to, laneW, ghost, incoming, selected, active, media, layers, voice, act }: RowProps) {
  const keep = new Set<string>();
  if (selected) keep.add(selected);
  if (ghost) keep.add(ghost.clip);
  const faded = track.muted || track.hidden;
  const role = trackRole(track);
  const window: [number, number] = [from, to];
  const blocks = G.laneBlocks(track.clips, zoom, window, keep);
  return (
    <div class={'lane-row' + (main ? ' main' : '') + (i % 2 ? ' tint' : '')} data-track={track.id}>
      <div class={'name-cell' + (active ? ' active' : '')} data-name={track.id}>
        <span class="lane-name">{track.name}</span>
        <div class="name-tools">
          {(track.kind === 'audio' || main) && (
            <button class="mini" onClick={() => act.toggle(track.id, 'muted')}>
              {track.muted ? 'Unmute' : 'Mute'}
            </button>
          )}
          {track.kind !== 'audio' && (
            <button class="mini" onClick={() => act.toggle(track.id, 'hidden')}>
              {track.hidden ? 'Show' : 'Hide'}
            </button>
          )}
          {track.kind === 'audio' && !main && (
            <select class="mini" aria-label={'What ' + track.name + ' is'} value={role} onChange={(e) => act.role(track.id, (e.currentTarget as HTMLSelectElement).value as AudioRole)}>
              {(['voice', 'music', 'sound'] as AudioRole[]).map((r) => (
                <option key={r} value={r}>
                  {ROLE_LABEL[r]}
                </option>
              ))}
            </select>
          )}
        </div>
      </div>
      <div class="lane" style={{ width: laneW + 'px' }}>
        {blocks.map((b, k) => {
          if (!b.clip) return <div key={'d' + k} class="clip dense" style={{ left: b.x + 'px', width: b.w + 'px' }} />;
          const c = b.clip;
          const dragged = ghost?.clip === c.id;
          const away = dragged && ghost!.to !== track.id;
          const at = dragged && !away ? ghost!.at : c.at;
          const dur = dragged && !away ? ghost!.dur : c.dur;
          const lifted = dragged && ghost!.in === undefined && ghost!.dur === c.dur && ghost!.from === ghost!.to;
          if (away) return null;
          const sel = selected === c.id;
          const w = Math.max(6, dur * zoom - 2);
          const fx = c.fx as { inT?: unknown; outT?: unknown } | undefined;
          const sound = main ? voice : c.kind === 'audio' ? layerRef(layers[c.src ?? '']) : null;
          return (
            <div
              key={c.id}
              class={'clip k-' + c.kind + (sel ? ' selected' : '') + (faded ? ' faded' : '') + (dragged ? ' dragging' : '') + (lifted ? ' lifted' : '')}
              data-clip={c.id}
              data-track-id={track.id}
              style={{ left: at * zoom + 'px', width: w + 'px', background: COLOURS[c.kind] ?? COLOURS.video, color: c.kind === 'gfx' ? '#10302e' : '#18181b' }}
            >
              {sound && <WaveCanvas ref_={sound} from={c.in ?? 0} clipAt={at} dur={dur} zoom={zoom} window={window} main={main} />}
              {fx?.inT ? <span class="tr-in" /> : null}
              {fx?.outT ? <span class="tr-out" /> : null}
              <span class="clip-label">{clipLabel(c, media)}</span>
              {sel && !dragged && (
                <>
                  <button class="trim start" data-handle="start" aria-label="Trim the start" />
                  <button class="trim end" data-handle="end" aria-label="Trim the end" />
                </>
              )}
            </div>
          );
        })}
        {incoming && ghost && <div class={'clip lifted k-' + incoming.kind} style={{ left: ghost.at * zoom + 'px', width: Math.max(6, ghost.dur * zoom - 2) + 'px', background: COLOURS[incoming.kind] }} />}
        {main && ghost && ghost.from === track.id && ghost.insertAt !== undefined && <div class="insert-bar" style={{ left: ghost.insertAt * zoom - 2 + 'px' }} />}
      </div>
    </div>
  );
});
