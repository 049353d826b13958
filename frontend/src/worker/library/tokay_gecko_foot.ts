// A tokay gecko's foot from below, pressed on glass: a pale grey palm and five splayed toes, each
// widening into a flat pad crossed by pale curved plates (lamellae, the scansors that carry the
// setae), a small claw at the tips. Toes stick by unrolling from base to tip and let go by
// curling up tip first.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, setc, smooth, tone } from '../drawkit/basics';
import { solid } from '../drawkit/bodies';
import { glow } from '../drawkit/devices';
import { importModule, type PyModule } from '../pymodules';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ skin: '#b9c2cb', lamella: '#e6e9ea', groove: '#6f7a86', contact: '#8f8a94', claw: '#3a342e', top: '#7f95b0', glass: '#cfe9f4', shade: '#11161b' });
const POSES = ['rest', 'press', 'peel', 'close'];

// The five toes: angle from straight up and length, as shares of the size.
const TOES: [number, number][] = [[-1.2, 0.33], [-0.6, 0.42], [0, 0.45], [0.6, 0.42], [1.15, 0.35]];

const widthAt = (u: number, s: number) => s * (0.03 + 0.024 * smooth(u / 0.7) - (u > 0.85 ? 0.02 * ((u - 0.85) / 0.15) ** 2 : 0));

// One toe along +x from its base: `stuck` is how far from the base it touches the glass, the rest
// curled up off it and foreshortened.
function toe(explain: PyModule, c: Context, L: number, s: number, stuck: number, t: number, col: string, claw: boolean): void {
  const xc = stuck * L, curl = 1 - stuck;
  const fore = (x: number) => (x <= xc ? x : xc + (x - xc) * (1 - 0.55 * curl));
  const path = (g: Context) => {
    g.new_path();
    for (let i = 0; i <= 30; i++) {
      const u = i / 30;
      g.line_to(fore(u * L), -widthAt(u, s));
    }
    for (let i = 30; i >= 0; i--) {
      const u = i / 30;
      g.line_to(fore(u * L), widthAt(u, s));
    }
    g.close_path();
  };
  solid(explain, c, path, col, 0.5 * L, 0, 0.5 * L, 1, 0.2, 0.25, true);
  // the lamellae: curved plates across the pad, darker where they touch the glass
  const n = 11;
  for (let i = 0; i < n; i++) {
    const u = 0.22 + (0.7 * i) / (n - 1);
    const x = fore(u * L), w = widthAt(u, s) * 0.92;
    const on = u * L <= xc;
    c.new_path();
    c.move_to(x - 0.012 * s, -w);
    c.curve_to(x + 0.008 * s, -0.5 * w, x + 0.008 * s, 0.5 * w, x - 0.012 * s, w);
    c.line_to(x - 0.02 * s, w);
    c.curve_to(x, 0.5 * w, x, -0.5 * w, x - 0.02 * s, -w);
    c.close_path();
    setc(c, on ? CAST.contact : CAST.lamella, on ? 0.85 : 0.9);
    c.fill_preserve();
    setc(c, CAST.groove, 0.6);
    c.set_line_width(Math.max(0.5, 0.002 * s));
    c.stroke();
    if (on) glow(c, x - 0.01 * s, 0, w, CAST.glass, 0.1 + 0.06 * Math.sin(3 * t + i));
  }
  if (claw) {
    const ex = fore(L);
    c.new_path();
    c.move_to(ex - 0.01 * s, 0);
    c.curve_to(ex + 0.01 * s, -0.004 * s, ex + 0.022 * s, 0.004 * s, ex + 0.018 * s, 0.012 * s);
    setc(c, CAST.claw, 0.9);
    c.set_line_width(Math.max(1, 0.006 * s));
    c.set_line_cap('round');
    c.stroke();
  }
}

function foot(explain: PyModule, c: Context, X: number, Y: number, S: number, t: number, stuck: (i: number) => number, col: string): void {
  const px = X, py = Y + 0.24 * S;
  // the leg above the foot, seen from below as it leaves the frame
  c.new_path();
  c.move_to(px - 0.08 * S, py + 0.05 * S);
  c.line_to(px - 0.06 * S, Y + 0.5 * S);
  c.line_to(px + 0.06 * S, Y + 0.5 * S);
  c.line_to(px + 0.08 * S, py + 0.05 * S);
  c.close_path();
  setc(c, tone(col, -0.1), 1);
  c.fill();
  TOES.forEach(([ang, len], i) => {
    c.save();
    c.translate(px + Math.sin(ang) * 0.07 * S, py - Math.cos(ang) * 0.07 * S);
    c.rotate(ang - Math.PI / 2 + 0.02 * Math.sin(1.1 * t + i));
    toe(explain, c, len * S, S, stuck(i), t, col, i > 0);
    c.restore();
  });
  // the palm
  solid(explain, c, (g: Context) => {
    g.new_path();
    g.save();
    g.translate(px, py);
    g.scale(1.15, 0.9);
    g.arc(0, 0, 0.13 * S, 0, 2 * Math.PI);
    g.restore();
  }, col, px, py, 0.12 * S, 1, 0.25, 0.25, true);
  // small granular scales on the palm
  const r = new Random(7);
  for (let i = 0; i < 40; i++) {
    const ang = r.uniform(0, 2 * Math.PI), d = Math.sqrt(r.uniform(0, 1)) * 0.09 * S;
    c.new_path();
    c.arc(px + 1.1 * Math.cos(ang) * d, py + 0.85 * Math.sin(ang) * d, 0.008 * S, 0, 2 * Math.PI);
    setc(c, CAST.groove, 0.25);
    c.fill();
  }
}

function drawFoot(name: string, explain: PyModule, c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs(name, POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const col = mix(CAST.skin, '#c9c2b6', new Random(seed).uniform(0, 0.5));
  if (P === 'close') {
    // one toe's pad up close, its plates filling the box, breathing slightly in and out of touch
    c.save();
    c.new_path();
    c.rectangle(X - 0.5 * S, Y - 0.5 * S, S, S);
    c.clip();
    c.translate(X - 0.62 * S, Y);
    const k = 0.92 + 0.08 * Math.sin(1.3 * t);
    toe(explain, c, 1.3 * S, 4.5 * S, k, t, col, true);
    c.restore();
    return;
  }
  // press: each toe unrolls from its base onto the glass, the outer toes a little later
  // peel: each curls up from its tip, the middle toe first
  const stuck = (i: number) => {
    if (P === 'rest') return 0.97 + 0.03 * Math.sin(1.2 * t + i);
    if (P === 'press') return smooth(Math.max(0, Math.min(1, (a - 0.08 * Math.abs(i - 2)) / 0.84)));
    return 1 - 0.85 * smooth(Math.max(0, Math.min(1, (a - 0.08 * Math.abs(i - 2)) / 0.84)));
  };
  foot(explain, c, X, Y, S, t, stuck, col);
}

const NAMES = ['tokay_gecko_foot'];

registerSubject(
  'tokay_gecko_foot',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    for (const n of NAMES) setProp(m, 'draw_' + n, pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawFoot(n, importModule('explain'), c, args)));
  },
  NAMES.map((n) => ({ name: n, fn: 'draw_' + n })),
);
