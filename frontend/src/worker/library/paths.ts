// Path helpers the recipes share.
import type { Context } from '../cairo';
import { linear, type Pt } from '../drawkit/basics';

// An ellipse round (x, y), turned by rot, added to the path being built (as `arc` would add it).
export function ellipse(c: Context, x: number, y: number, rx: number, ry: number, rot = 0): void {
  c.save();
  c.translate(x, y);
  c.rotate(rot);
  c.scale(rx, ry);
  c.arc(0, 0, 1, 0, 2 * Math.PI);
  c.restore();
}

// A new path holding only that ellipse.
export function ell(c: Context, x: number, y: number, rx: number, ry: number, rot = 0): void {
  c.new_path();
  ellipse(c, x, y, rx, ry, rot);
}

// Clips to the round window a close-up pose is drawn in, s across round (x, y).
export function clipCloseUp(c: Context, x: number, y: number, s: number): void {
  c.new_path();
  c.arc(x, y, 0.48 * s, 0, 2 * Math.PI);
  c.clip();
}

// A long body shaded across its depth: one slice between each pair of outline points, each
// with the same stops running from its top edge down to its bottom one. The slices overlap a
// little so no seam shows between them.
export function slices(c: Context, top: readonly Pt[], bot: readonly Pt[], stops: [number, string, number][]): void {
  for (let i = 0; i + 1 < top.length; i++) {
    const [x0, y0] = top[i], [x1, y1] = top[i + 1], b0 = bot[i], b1 = bot[i + 1];
    c.new_path();
    c.move_to(x0 + 0.3, y0);
    c.line_to(x1 - 0.3, y1);
    c.line_to(b1[0] - 0.3, b1[1]);
    c.line_to(b0[0] + 0.3, b0[1]);
    c.close_path();
    c.set_source(linear(x0, y0, x0, b0[1], stops));
    c.fill();
  }
}
