// The laptop's keyboard deck: six rows of dark keys and a trackpad on brushed aluminium.
import { makeCanvas, type AnyCanvas } from '../../media/filters';
import type { Ctx2D } from '../../render/scene';
import { roundRect } from '../text';

const ROWS = [14, 14, 14, 13, 12, 9];
const LAST_ROW = [1, 1, 1, 1.3, 5.2, 1.3, 1, 1, 1];
const KEY_H = 43.52;
const GAP = 7.68;
const LEFT = 81.92;
const SPAN = 860.16;

export function keyboardTexture(): AnyCanvas {
  const c = makeCanvas(1024, 640);
  const g = c.getContext('2d') as Ctx2D;
  const grad = g.createLinearGradient(0, 0, 0, 640);
  grad.addColorStop(0, '#a9abb0');
  grad.addColorStop(1, '#9c9ea3');
  g.fillStyle = grad;
  g.fillRect(0, 0, 1024, 640);
  g.fillStyle = '#1b1c20';
  ROWS.forEach((count, row) => {
    const y = 38.4 + 51.2 * row;
    const h = row === 0 ? 0.6 * KEY_H : KEY_H;
    const weights = row === ROWS.length - 1 ? LAST_ROW : new Array(count).fill(1);
    const total = weights.reduce((a, b) => a + b, 0);
    const unit = (SPAN - GAP * (count - 1)) / total;
    let x = LEFT;
    for (const wgt of weights) {
      const w = unit * wgt;
      roundRect(g, x, y, w, h, 0.16 * Math.min(w, KEY_H));
      g.fill();
      x += w + GAP;
    }
  });
  roundRect(g, 327.68, 384, 368.64, 217.6, 14);
  g.fillStyle = '#a2a4a9';
  g.fill();
  g.strokeStyle = '#8c8e93';
  g.lineWidth = 3;
  g.stroke();
  return c;
}
