// The folds of a brain's surface and the signals running along them, shared by the brains.
import type { Context } from '../cairo';
import { Random } from '../pyrandom';
import { setc } from '../drawkit/basics';
import { glow } from '../drawkit/devices';

// Sinuous sulci through a box, always the same (anatomy, not variation); returns their points.
export function sulci(c: Context, x0: number, y0: number, w: number, h: number, n: number, col: string, width: number): [number, number][][] {
  const r = new Random(7);
  const lines: [number, number][][] = [];
  for (let i = 0; i < n; i++) {
    let x = x0 + r.uniform(0, 1) * w, y = y0 + r.uniform(0, 1) * h, ang = r.uniform(0, 2 * Math.PI);
    const pts: [number, number][] = [[x, y]];
    for (let k = 0; k < 9; k++) {
      ang += r.uniform(-0.9, 0.9);
      x += Math.cos(ang) * 0.035 * w;
      y += Math.sin(ang) * 0.035 * w;
      pts.push([x, y]);
    }
    lines.push(pts);
  }
  c.set_line_cap('round');
  c.set_line_join('round');
  // all grooves as one path, stroked three times: a soft shadow either side, the dark groove,
  // the lit lip of the fold above it (one stroke each keeps a big brain fast to draw)
  const path = (dx: number, dy: number) => {
    c.new_path();
    for (const pts of lines) {
      c.move_to(pts[0][0] + dx, pts[0][1] + dy);
      for (let k = 1; k + 1 < pts.length; k++) c.curve_to(pts[k][0] + dx, pts[k][1] + dy, pts[k][0] + dx, pts[k][1] + dy, (pts[k][0] + pts[k + 1][0]) / 2 + dx, (pts[k][1] + pts[k + 1][1]) / 2 + dy);
    }
  };
  path(0, 0);
  setc(c, col, 0.22);
  c.set_line_width(3.2 * width);
  c.stroke_preserve();
  setc(c, col, 0.85);
  c.set_line_width(width);
  c.stroke();
  path(-1.3 * width, -1.3 * width);
  setc(c, '#ffffff', 0.22);
  c.set_line_width(0.9 * width);
  c.stroke();
  return lines;
}

// Signals running along a few of the folds.
export function sparks(c: Context, lines: [number, number][][], t: number, size: number, k: number, col: string): void {
  for (let i = 0; i < lines.length; i += 3) {
    const pts = lines[i], u = (((t * 0.6 + i * 0.37) % 1) + 1) % 1, j = Math.floor(u * (pts.length - 1)), f = u * (pts.length - 1) - j;
    const [ax, ay] = pts[j], [bx, by] = pts[Math.min(pts.length - 1, j + 1)];
    glow(c, ax + (bx - ax) * f, ay + (by - ay) * f, size, col, 0.6 * k * Math.sin(Math.PI * u));
  }
}

