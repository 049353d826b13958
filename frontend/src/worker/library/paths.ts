// Path helpers the recipes share.
import type { Context } from '../cairo';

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
