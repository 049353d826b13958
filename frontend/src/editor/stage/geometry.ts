// The stage editor's arithmetic: which layer a point hits, and how moves, pinches and turns settle.
export interface LayerBox {
  clip: string;
  track: string;
  // Centre and size as fractions of the frame, rotation in degrees.
  x: number;
  y: number;
  w: number;
  h: number;
  rot: number;
  main?: boolean;
}

export const SELECTED_TOL = 14;
export const LAYER_TOL = 6;
export const SNAP_PX = 9;

// Whether canvas point (px, py) lies in the box, turned into its frame, with a tolerance in canvas pixels.
export function inBox(b: LayerBox, px: number, py: number, W: number, H: number, tol: number): boolean {
  const cx = b.x * W;
  const cy = b.y * H;
  const r = (-b.rot * Math.PI) / 180;
  const dx = px - cx;
  const dy = py - cy;
  const lx = dx * Math.cos(r) - dy * Math.sin(r);
  const ly = dx * Math.sin(r) + dy * Math.cos(r);
  return Math.abs(lx) <= (b.w * W) / 2 + tol && Math.abs(ly) <= (b.h * H) / 2 + tol;
}

// The selected box first (generous), else the topmost layer that is not the main video. `boxes` is drawn order.
export function hitTest(boxes: LayerBox[], selected: string | null, px: number, py: number, W: number, H: number, screenToCanvas: number): LayerBox | null {
  const sel = selected ? boxes.find((b) => b.clip === selected) : undefined;
  if (sel && inBox(sel, px, py, W, H, SELECTED_TOL * screenToCanvas)) return sel;
  for (let i = boxes.length - 1; i >= 0; i--) {
    const b = boxes[i];
    if (!b.main && inBox(b, px, py, W, H, LAYER_TOL * screenToCanvas)) return b;
  }
  return null;
}

export function mainBoxAt(boxes: LayerBox[], px: number, py: number, W: number, H: number): LayerBox | null {
  return boxes.find((b) => b.main && inBox(b, px, py, W, H, 0)) ?? null;
}

export function clampScale(s: number): number {
  if (Math.abs(s - 1) <= 0.04) return 1;
  return Math.max(0.08, Math.min(8, s));
}

export function snapAngle(deg: number): number {
  let a = ((((deg + 180) % 360) + 360) % 360) - 180;
  for (const t of [-180, -90, 0, 90, 180]) {
    if (Math.abs(a - t) <= 4) {
      a = t;
      break;
    }
  }
  return a === -180 ? 180 : a;
}

export interface Snap {
  dx: number;
  dy: number;
  guides: { axis: 'x' | 'y'; at: number }[];
}

// The correction that puts the box's centre or an edge on the frame's centre or edge, within 9 screen px.
export function snapMove(b: LayerBox, W: number, H: number, pxPerScreen: number): Snap {
  const r = (b.rot * Math.PI) / 180;
  const hx = (Math.abs(b.w * W * Math.cos(r)) + Math.abs(b.h * H * Math.sin(r))) / 2 / W;
  const hy = (Math.abs(b.w * W * Math.sin(r)) + Math.abs(b.h * H * Math.cos(r))) / 2 / H;
  const axis = (c: number, half: number, size: number) => {
    const tol = (SNAP_PX * pxPerScreen) / size;
    let best: { d: number; at: number } | null = null;
    for (const [pos, at] of [
      [c, 0.5],
      [c - half, 0],
      [c + half, 1],
    ] as const) {
      const d = at - pos;
      if (Math.abs(d) <= tol && (!best || Math.abs(d) < Math.abs(best.d))) best = { d, at };
    }
    return best;
  };
  const sx = axis(b.x, hx, W);
  const sy = axis(b.y, hy, H);
  const guides: Snap['guides'] = [];
  if (sx) guides.push({ axis: 'x', at: sx.at });
  if (sy) guides.push({ axis: 'y', at: sy.at });
  return { dx: sx?.d ?? 0, dy: sy?.d ?? 0, guides };
}
