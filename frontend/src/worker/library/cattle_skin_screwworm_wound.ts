// A screwworm wound in cattle skin, seen from above: a patch of short reddish-brown hide, and in
// it a raw, ragged red wound, matted and bloody at its edge, packed with screwworm larvae
// feeding head down so only their blunt cream rear ends show, each with two dark spiracles.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  hide: '#8a4a26', hideDark: '#5a2c14', hair: '#a8643a', raw: '#c8323a', deep: '#5a0e14', blood: '#8a0a12', serum: '#e8c878',
  larva: '#f0dcc8', spiracle: '#4a2a14', scab: '#3a1a10', healed: '#d88a8a',
});
const POSES = ['rest', 'infest', 'heal', 'close'];

// The wound's ragged rim, radius at angle `ang`, for a wound of size `w`.
function rim(ang: number, w: number, wob: number[]): number {
  let r = 1;
  wob.forEach((k, i) => (r += k * Math.sin((i + 2) * ang + i)));
  return w * r;
}

function woundPath(c: Context, w: number, wob: number[], sx = 1.25): void {
  c.new_path();
  for (let i = 0; i <= 60; i++) {
    const ang = (i / 60) * 2 * Math.PI, r = rim(ang, w, wob);
    const x = sx * r * Math.cos(ang), y = r * Math.sin(ang);
    if (i) c.line_to(x, y);
    else c.move_to(x, y);
  }
  c.close_path();
}

// One larva's rear end poking out of the flesh, wriggling.
function larvaEnd(c: Context, x: number, y: number, r: number, t: number, ph: number): void {
  const wig = 0.25 * r * Math.sin(5 * t + ph), ang = 0.5 * Math.sin(3 * t + ph);
  c.save();
  c.translate(x + wig, y);
  c.rotate(ang);
  c.new_path();
  c.arc(0, 0, r, 0, 2 * Math.PI);
  c.set_source(radial(-0.3 * r, -0.35 * r, 0.1 * r, 0, 0, r, [[0, '#fff6ea', 1], [0.6, CAST.larva, 1], [1, tone(CAST.larva, -0.25), 1]]));
  c.fill();
  // the band of spines round it and the two spiracle plates
  c.new_path();
  c.arc(0, 0, 0.8 * r, 0, 2 * Math.PI);
  setc(c, '#5a3a28', 0.35);
  c.set_line_width(0.12 * r);
  c.set_dash([0.12 * r, 0.12 * r], 0);
  c.stroke();
  c.set_dash([], 0);
  // the two spiracle plates: small brown slit-marked ovals side by side
  for (const s of [-1, 1]) {
    c.save();
    c.translate(s * 0.2 * r, 0);
    c.scale(0.1 * r, 0.24 * r);
    c.new_path();
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.spiracle, 0.85);
    c.fill();
  }
  c.restore();
}

function hide(c: Context, r: Random, t: number): void {
  c.new_path();
  c.rectangle(-48, -48, 96, 96);
  c.set_source(radial(-10, -16, 4, 0, 0, 70, [[0, tone(CAST.hide, 0.06), 1], [1, CAST.hideDark, 1]]));
  c.fill();
  // short hair lying one way, stirring a little
  c.set_line_width(0.7);
  c.set_line_cap('round');
  for (let i = 0; i < 380; i++) {
    const x = r.uniform(-48, 46), y = r.uniform(-48, 46), l = r.uniform(2.5, 4.5), sway = 0.15 * Math.sin(0.8 * t + x * 0.05);
    c.new_path();
    c.move_to(x, y);
    c.line_to(x + l * Math.cos(1.1 + sway), y + l * Math.sin(1.1 + sway));
    setc(c, i % 3 ? CAST.hair : CAST.hideDark, 0.55);
    c.stroke();
  }
}

function wound(c: Context, t: number, size: number, larvae: number, wob: number[], r: Random, healing: number): void {
  // a dark, matted, blood-stained ring of hair round the wound
  woundPath(c, size * 1.35, wob);
  setc(c, CAST.blood, 0.35 * (1 - healing));
  c.fill();
  woundPath(c, size * 1.12, wob);
  setc(c, CAST.scab, 0.8);
  c.fill();
  woundPath(c, size, wob);
  c.set_source(radial(0, 0, 0, 0, 0, size * 1.2, [[0, mix(CAST.deep, CAST.healed, healing), 1], [0.55, mix(CAST.raw, CAST.healed, healing), 1], [1, mix(tone(CAST.raw, 0.1), CAST.healed, healing), 1]]));
  c.fill();
  c.save();
  woundPath(c, size, wob);
  c.clip();
  // pockets of deeper tunnels and weeping serum
  for (let i = 0; i < 6; i++) {
    const ang = r.uniform(0, 6.28), d = r.uniform(0, 0.6) * size;
    c.new_path();
    c.arc(1.25 * d * Math.cos(ang), d * Math.sin(ang), r.uniform(0.1, 0.2) * size, 0, 2 * Math.PI);
    setc(c, CAST.deep, 0.6 * (1 - healing));
    c.fill();
  }
  const glint = 0.5 + 0.5 * Math.sin(1.5 * t);
  c.new_path();
  c.arc(-0.3 * size, -0.35 * size, 0.12 * size, 0, 2 * Math.PI);
  setc(c, '#ffffff', 0.2 * glint * (1 - healing));
  c.fill();
  // larvae packed head down, in rings from the middle out
  const lr = Math.max(1.8, 0.13 * size);
  let n = 0;
  for (let ring = 0; n < larvae && ring < 6; ring++) {
    const count = ring === 0 ? 1 : 6 * ring;
    for (let j = 0; j < count && n < larvae; j++, n++) {
      const ang = (j / count) * 2 * Math.PI + ring * 0.4 + r.uniform(-0.15, 0.15), d = ring * 1.9 * lr + r.uniform(-0.3, 0.3) * lr;
      if (d > 0.85 * size) break;
      larvaEnd(c, 1.25 * d * Math.cos(ang), d * Math.sin(ang), lr, t, n * 1.7);
    }
  }
  c.restore();
  // serum beads at the rim
  for (let i = 0; i < 5; i++) {
    const ang = (i / 5) * 6.28 + 0.5, rr = rim(ang, size, wob);
    c.new_path();
    c.arc(1.25 * rr * Math.cos(ang), rr * Math.sin(ang), 1.2 + 0.3 * Math.sin(2 * t + i), 0, 2 * Math.PI);
    setc(c, CAST.serum, 0.7 * (1 - healing));
    c.fill();
  }
}

function drawWound(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('cattle_skin_screwworm_wound', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const wob = [r.uniform(0.04, 0.1), r.uniform(0.03, 0.08), r.uniform(0.02, 0.05)];
  const k = smooth(a);
  c.save();
  c.translate(X, Y);
  c.scale(S / 100, S / 100);
  c.save();
  c.new_path();
  c.rectangle(-48, -48, 96, 96);
  c.clip();
  hide(c, r, t);
  if (P === 'close') {
    // the larvae up close, packed into the raw flesh, wriggling as they feed
    c.set_source(radial(0, 0, 4, 0, 0, 70, [[0, CAST.deep, 1], [0.7, CAST.raw, 1], [1, tone(CAST.raw, 0.1), 1]]));
    c.paint();
    for (let i = 0; i < 16; i++) {
      const row = Math.floor(i / 4), col = i % 4;
      larvaEnd(c, -33 + 22 * col + (row % 2) * 8, -33 + 22 * row, 9, t * (0.6 + 0.6 * a), i * 1.3);
    }
  } else if (P === 'rest') wound(c, t, 22, 7, wob, r, 0);
  else if (P === 'infest') wound(c, t, 18 + 14 * k, Math.round(4 + 40 * k), wob, r, 0);
  else wound(c, t, 22 - 8 * k, Math.round(7 * (1 - k)), wob, r, 0.8 * k);
  c.restore();
  c.restore();
}

registerSubject(
  'cattle_skin_screwworm_wound',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_cattle_skin_screwworm_wound', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawWound(c, args)));
  },
  [{ name: 'cattle_skin_screwworm_wound', fn: 'draw_cattle_skin_screwworm_wound' }],
);
