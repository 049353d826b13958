// Reads the small SVG path subset that sketch drawings use (M L H V C Q Z in a 0..100 box) into polylines.
import type { Point } from './painter';

const TOKEN = /[A-Za-z]|-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g;
const ARGS: Record<string, number> = { M: 2, L: 2, H: 1, V: 1, C: 6, Q: 4, Z: 0 };
const CURVE_POINTS = 16;

// Nothing (an empty list) for anything outside the subset; subpaths leaving the box are dropped.
export function readSvgPath(text: unknown): Point[][] {
  if (typeof text !== 'string') return [];
  const tokens = text.match(TOKEN) ?? [];
  if (!tokens.length || tokens.length > 2000) return [];
  const subpaths: Point[][] = [];
  let cur: Point[] = [];
  let x = 0;
  let y = 0;
  let sx = 0;
  let sy = 0;
  let cmd = '';
  let i = 0;
  const end = () => {
    if (cur.length) subpaths.push(cur);
    cur = [];
  };
  const add = (px: number, py: number) => {
    if (!cur.length) cur.push({ x, y });
    cur.push({ x: px, y: py });
  };
  const nums = (n: number): number[] | null => {
    const out: number[] = [];
    for (let k = 0; k < n; k++) {
      const tk = tokens[i + k];
      if (tk === undefined || /[A-Za-z]/.test(tk)) return null;
      const v = Number(tk);
      if (!Number.isFinite(v) || Math.abs(v) >= 1000) return null;
      out.push(v);
    }
    i += n;
    return out;
  };
  while (i < tokens.length) {
    const tk = tokens[i];
    if (/[A-Za-z]/.test(tk)) {
      if (!(tk.toUpperCase() in ARGS)) return [];
      cmd = tk;
      i++;
      if (cmd.toUpperCase() === 'Z') {
        if (cur.length) cur.push({ x: sx, y: sy });
        x = sx;
        y = sy;
        end();
        continue;
      }
    } else if (!cmd || cmd.toUpperCase() === 'Z') return [];
    const up = cmd.toUpperCase();
    const rel = cmd !== up;
    const a = nums(ARGS[up]);
    if (!a) return [];
    const ox = rel ? x : 0;
    const oy = rel ? y : 0;
    switch (up) {
      case 'M':
        end();
        x = ox + a[0];
        y = oy + a[1];
        sx = x;
        sy = y;
        cur.push({ x, y });
        // Further pairs after a move are lines.
        cmd = rel ? 'l' : 'L';
        break;
      case 'L':
        add(ox + a[0], oy + a[1]);
        x = ox + a[0];
        y = oy + a[1];
        break;
      case 'H':
        add(ox + a[0], y);
        x = ox + a[0];
        break;
      case 'V':
        add(x, oy + a[0]);
        y = oy + a[0];
        break;
      case 'C':
      case 'Q': {
        const p0 = { x, y };
        const pts = up === 'C' ? [p0, { x: ox + a[0], y: oy + a[1] }, { x: ox + a[2], y: oy + a[3] }, { x: ox + a[4], y: oy + a[5] }] : [p0, { x: ox + a[0], y: oy + a[1] }, { x: ox + a[2], y: oy + a[3] }];
        if (!cur.length) cur.push(p0);
        for (let k = 1; k <= CURVE_POINTS; k++) {
          const t = k / CURVE_POINTS;
          const u = 1 - t;
          if (up === 'C') cur.push({ x: u * u * u * pts[0].x + 3 * u * u * t * pts[1].x + 3 * u * t * t * pts[2].x + t * t * t * pts[3].x, y: u * u * u * pts[0].y + 3 * u * u * t * pts[1].y + 3 * u * t * t * pts[2].y + t * t * t * pts[3].y });
          else cur.push({ x: u * u * pts[0].x + 2 * u * t * pts[1].x + t * t * pts[2].x, y: u * u * pts[0].y + 2 * u * t * pts[1].y + t * t * pts[2].y });
        }
        const last = pts[pts.length - 1];
        x = last.x;
        y = last.y;
        break;
      }
    }
    if (cur.length) {
      const p = cur[cur.length - 1];
      if (!Number.isFinite(p.x) || !Number.isFinite(p.y) || Math.abs(p.x) >= 1000 || Math.abs(p.y) >= 1000) return [];
    }
  }
  end();
  const inside = (p: Point) => p.x >= -5 && p.x <= 105 && p.y >= -5 && p.y <= 105;
  return subpaths.filter((s) => s.length >= 2 && s.every(inside));
}
