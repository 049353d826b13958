// The layer over the preview: tap a layer to select it, drag to move, pinch or use the handles
// to resize and turn, snapping to the frame's centre and edges.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { ClipFx, TimelineClip } from '../../edit/model';
import { ClipEdit } from '../../edit/ops';
import { layoutBoxes } from '../../render/scene';
import type { Selection } from '../Editor';
import type { EditorStore } from '../store';
import { clampScale, hitTest, mainBoxAt, snapAngle, snapMove, type LayerBox } from './geometry';

// The hint shows once per run of the app.
let hintShown = false;
const LONG_PRESS_MS = 520;
const WHEEL_COMMIT_MS = 350;

export interface StageProps {
  canvas: HTMLCanvasElement | null;
  store: EditorStore;
  selected: Selection;
  select: (s: Selection) => void;
  onEmptyTap: () => void;
  // The spelling hit test; true when it used the tap.
  onTextTap?: (fx: number, fy: number, clipId: string | null) => boolean;
}

type Pt = { x: number; y: number };
type Gesture =
  | { kind: 'idle' }
  | { kind: 'tap'; start: Pt; timer: number }
  | { kind: 'press'; start: Pt; box: LayerBox; touch: boolean }
  | { kind: 'move'; start: Pt; fx: ClipFx; box: LayerBox }
  | { kind: 'pinch'; dist: number; angle: number; mid: Pt; fx: ClipFx; box: LayerBox }
  | { kind: 'handle'; which: 'scale' | 'rotate'; centre: Pt; dist: number; angle: number; fx: ClipFx; box: LayerBox };

const toBox = (b: { id: string; track: string; cx: number; cy: number; w: number; h: number; rot: number; main: boolean }): LayerBox => ({ clip: b.id, track: b.track, x: b.cx, y: b.cy, w: b.w, h: b.h, rot: b.rot, main: b.main });

export function StageEditor({ canvas, store, selected, select, onEmptyTap, onTextTap }: StageProps) {
  const layer = useRef<HTMLDivElement>(null);
  const [rect, setRect] = useState({ left: 0, top: 0, width: 0, height: 0 });
  const [frameBox, setFrameBox] = useState<LayerBox | null>(null);
  const [guides, setGuides] = useState<{ axis: 'x' | 'y'; at: number }[]>([]);
  const [hint, setHint] = useState(false);
  const g = useRef<Gesture>({ kind: 'idle' });
  const pointers = useRef(new Map<number, Pt & { touch: boolean }>());
  const edit = useRef<ClipEdit | null>(null);
  const wheelTimer = useRef<ReturnType<typeof setTimeout>>();
  const live = useRef({ selected, select });
  live.current = { selected, select };

  // Cover the canvas exactly, and follow the selected layer's box every frame.
  useEffect(() => {
    let raf = 0;
    const tick = () => {
      if (canvas && layer.current?.parentElement) {
        const c = canvas.getBoundingClientRect();
        const p = layer.current.parentElement.getBoundingClientRect();
        setRect((r) => (r.left === c.left - p.left && r.top === c.top - p.top && r.width === c.width && r.height === c.height ? r : { left: c.left - p.left, top: c.top - p.top, width: c.width, height: c.height }));
      }
      const sel = live.current.selected;
      const b = sel ? layoutBoxes().find((x) => x.id === sel.clip) : undefined;
      setFrameBox((old) => {
        const next = b ? toBox(b) : null;
        if (!next || !old) return next;
        return old.x === next.x && old.y === next.y && old.w === next.w && old.h === next.h && old.rot === next.rot ? old : next;
      });
      raf = requestAnimationFrame(tick);
    };
    raf = requestAnimationFrame(tick);
    return () => {
      cancelAnimationFrame(raf);
      clearTimeout(wheelTimer.current);
      store.commitLive();
    };
  }, [canvas]);

  useEffect(() => {
    if (!selected || hintShown) return;
    hintShown = true;
    setHint(true);
    const t = setTimeout(() => setHint(false), 3500);
    return () => clearTimeout(t);
  }, [selected?.clip]);

  const W = canvas?.width ?? 1;
  const H = canvas?.height ?? 1;
  const scaleToCanvas = rect.width ? W / rect.width : 1;
  const toCanvas = (e: PointerEvent | WheelEvent): Pt => {
    const r = layer.current!.getBoundingClientRect();
    return { x: ((e.clientX - r.left) / r.width) * W, y: ((e.clientY - r.top) / r.height) * H };
  };
  const boxes = () => layoutBoxes().map(toBox);
  const clipOf = (b: LayerBox): TimelineClip | undefined => store.project().tl.tracks.find((t) => t.id === b.track)?.clips.find((c) => c.id === b.clip);
  const open = (b: LayerBox): ClipEdit | null => {
    const clip = clipOf(b);
    if (!clip) return null;
    if (!edit.current || store.editing() !== edit.current || edit.current.clip !== clip) {
      edit.current = new ClipEdit(clip, b.track);
      store.live(edit.current);
    }
    return edit.current;
  };
  const change = (b: LayerBox, patch: Partial<ClipFx>) => {
    const e = open(b);
    if (!e) return;
    e.fx(patch);
    store.touch();
  };
  const fxOf = (b: LayerBox): ClipFx => ({ ...(clipOf(b)?.fx ?? {}) });
  const finish = (cancel: boolean) => {
    if (cancel) {
      edit.current?.cancel();
      store.live(null);
      store.touch();
    } else store.commitLive();
    edit.current = null;
    setGuides([]);
  };

  const onDown = (e: PointerEvent) => {
    const touch = e.pointerType === 'touch';
    const p = toCanvas(e);
    try {
      layer.current?.setPointerCapture(e.pointerId);
    } catch {
      // the gesture works without the capture
    }
    if (pointers.current.size >= 2) return;
    pointers.current.set(e.pointerId, { ...p, touch });
    const s = g.current;
    if (pointers.current.size === 2) {
      if (s.kind === 'tap') clearTimeout(s.timer);
      const box = s.kind === 'press' || s.kind === 'move' ? s.box : frameBox;
      if (!box) return;
      const [a, b] = [...pointers.current.values()];
      const dist = Math.hypot(b.x - a.x, b.y - a.y);
      if (dist < 8 * scaleToCanvas) return;
      g.current = { kind: 'pinch', dist, angle: Math.atan2(b.y - a.y, b.x - a.x), mid: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 }, fx: fxOf(box), box };
      return;
    }
    const handle = (e.target as HTMLElement).closest?.('[data-h]') as HTMLElement | null;
    if (handle && frameBox) {
      const centre = { x: frameBox.x * W, y: frameBox.y * H };
      g.current = { kind: 'handle', which: handle.dataset.h as 'scale' | 'rotate', centre, dist: Math.hypot(p.x - centre.x, p.y - centre.y), angle: Math.atan2(p.y - centre.y, p.x - centre.x), fx: fxOf(frameBox), box: frameBox };
      return;
    }
    const hit = hitTest(boxes(), live.current.selected?.clip ?? null, p.x, p.y, W, H, scaleToCanvas);
    if (hit) {
      live.current.select({ track: hit.track, clip: hit.clip });
      g.current = { kind: 'press', start: p, box: hit, touch };
      return;
    }
    const timer = window.setTimeout(() => {
      const cur = g.current;
      if (cur.kind !== 'tap') return;
      const main = mainBoxAt(boxes(), cur.start.x, cur.start.y, W, H);
      if (!main) return;
      navigator.vibrate?.(15);
      live.current.select({ track: main.track, clip: main.clip });
      g.current = { kind: 'press', start: cur.start, box: main, touch: true };
    }, LONG_PRESS_MS);
    g.current = { kind: 'tap', start: p, timer };
  };

  const onMove = (e: PointerEvent) => {
    const s = g.current;
    if (!pointers.current.has(e.pointerId)) {
      if (e.pointerType === 'mouse' && layer.current) {
        const p = toCanvas(e);
        layer.current.style.cursor = hitTest(boxes(), live.current.selected?.clip ?? null, p.x, p.y, W, H, scaleToCanvas) ? 'move' : 'default';
      }
      return;
    }
    const p = toCanvas(e);
    pointers.current.set(e.pointerId, { ...p, touch: e.pointerType === 'touch' });
    const screen = (a: Pt, b: Pt) => Math.hypot(a.x - b.x, a.y - b.y) / scaleToCanvas;
    if (s.kind === 'tap' && screen(p, s.start) > 10) {
      clearTimeout(s.timer);
      g.current = { kind: 'idle' };
    } else if (s.kind === 'press' && screen(p, s.start) >= (s.touch ? 6 : 3)) {
      setHint(false);
      g.current = { kind: 'move', start: s.start, fx: fxOf(s.box), box: s.box };
    }
    const m = g.current;
    if (m.kind === 'move') {
      const x0 = m.fx.x ?? 0;
      const y0 = m.fx.y ?? 0;
      let x = x0 + (p.x - m.start.x) / W;
      let y = y0 + (p.y - m.start.y) / H;
      if (!e.altKey) {
        const moved = { ...m.box, x: m.box.x + x - x0, y: m.box.y + y - y0 };
        const snap = snapMove(moved, W, H, scaleToCanvas);
        x += snap.dx;
        y += snap.dy;
        setGuides(snap.guides);
      } else setGuides([]);
      change(m.box, { x, y });
    } else if (m.kind === 'pinch') {
      const [a, b] = [...pointers.current.values()];
      if (!a || !b) return;
      const dist = Math.hypot(b.x - a.x, b.y - a.y);
      const angle = Math.atan2(b.y - a.y, b.x - a.x);
      const mid = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
      change(m.box, {
        scale: clampScale((m.fx.scale ?? 1) * (dist / m.dist)),
        rotate: snapAngle((m.fx.rotate ?? 0) + ((angle - m.angle) * 180) / Math.PI),
        x: (m.fx.x ?? 0) + (mid.x - m.mid.x) / W,
        y: (m.fx.y ?? 0) + (mid.y - m.mid.y) / H,
      });
    } else if (m.kind === 'handle') {
      if (m.which === 'scale') change(m.box, { scale: clampScale((m.fx.scale ?? 1) * (Math.hypot(p.x - m.centre.x, p.y - m.centre.y) / Math.max(1, m.dist))) });
      else change(m.box, { rotate: snapAngle((m.fx.rotate ?? 0) + ((Math.atan2(p.y - m.centre.y, p.x - m.centre.x) - m.angle) * 180) / Math.PI) });
    }
  };

  const onUp = (e: PointerEvent, cancel = false) => {
    if (!pointers.current.delete(e.pointerId)) return;
    const s = g.current;
    if (s.kind === 'pinch' && pointers.current.size === 1 && !cancel) {
      const [rest] = [...pointers.current.values()];
      g.current = { kind: 'move', start: rest, fx: fxOf(s.box), box: s.box };
      return;
    }
    if (pointers.current.size) return;
    const r = layer.current!.getBoundingClientRect();
    const fx = (e.clientX - r.left) / r.width;
    const fy = (e.clientY - r.top) / r.height;
    if (s.kind === 'tap') {
      clearTimeout(s.timer);
      if (!cancel && !onTextTap?.(fx, fy, null)) {
        if (live.current.selected) live.current.select(null);
        else onEmptyTap();
      }
    } else if (s.kind === 'press' && !cancel) {
      onTextTap?.(fx, fy, s.box.clip);
    } else if (s.kind === 'move' || s.kind === 'pinch' || s.kind === 'handle') finish(cancel);
    g.current = { kind: 'idle' };
  };

  const onWheel = (e: WheelEvent) => {
    if (!frameBox || !(e.ctrlKey || e.shiftKey)) return;
    e.preventDefault();
    const fx = fxOf(frameBox);
    if (e.ctrlKey) change(frameBox, { scale: clampScale((fx.scale ?? 1) * Math.exp(-e.deltaY * 0.004)) });
    else change(frameBox, { rotate: snapAngle((fx.rotate ?? 0) + (e.deltaY || e.deltaX) * 0.15) });
    clearTimeout(wheelTimer.current);
    wheelTimer.current = setTimeout(() => finish(false), WHEEL_COMMIT_MS);
  };
  useEffect(() => {
    const el = layer.current;
    if (!el) return;
    el.addEventListener('wheel', onWheel, { passive: false });
    return () => el.removeEventListener('wheel', onWheel);
  });

  const b = frameBox;
  return (
    <div
      ref={layer}
      class="stage-editor"
      style={{ left: rect.left + 'px', top: rect.top + 'px', width: rect.width + 'px', height: rect.height + 'px' }}
      onPointerDown={onDown}
      onPointerMove={onMove}
      onPointerUp={(e) => onUp(e)}
      onPointerCancel={(e) => onUp(e, true)}
    >
      {b && (
        <div class={'sel-frame' + (b.main ? ' main' : '')} style={{ left: `${(b.x - b.w / 2) * 100}%`, top: `${(b.y - b.h / 2) * 100}%`, width: `${b.w * 100}%`, height: `${b.h * 100}%`, transform: `rotate(${b.rot}deg)` }}>
          <button class="sel-handle rotate" data-h="rotate" aria-label="Turn" />
          <button class="sel-handle scale" data-h="scale" aria-label="Resize" />
        </div>
      )}
      {guides.map((gd) => (
        <div key={gd.axis + gd.at} class={'stage-guide ' + gd.axis} style={gd.axis === 'x' ? { left: gd.at * 100 + '%' } : { top: gd.at * 100 + '%' }} />
      ))}
      {hint && <div class="stage-hint">Drag to move. Pinch to resize. Twist to turn.</div>}
    </div>
  );
}
