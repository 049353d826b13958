// The two pig viruses that worry transplant surgeons: PERV, the porcine endogenous retrovirus (a
// small enveloped particle with knobbed Env spikes round a core holding two RNA strands, and
// copies of it written into every pig's own DNA), and PCMV, porcine cytomegalovirus (a larger
// herpesvirus: an icosahedral capsid of DNA inside a fuzzy tegument and a spiked envelope).
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { mix, radial, setc, smooth, tone } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({
  envelope: '#e07a4a', spike: '#f2b23a', core: '#b84a2a', rna: '#ffe08a', pcmvEnvelope: '#6a9ae0', tegument: '#a8c4e8', capsid: '#3a5ab8', capsidEdge: '#9ab8ff', dna: '#f2f4f8',
  pigDna: '#e88aa0', pigDna2: '#b85a78', provirus: '#ff8a3a', off: '#5a5f68', cross: '#7af07a',
});
const POSES = ['float', 'provirus', 'close'];

function spikes(c: Context, x: number, y: number, r: number, n: number, len: number, col: string, t: number, knob: number): void {
  for (let i = 0; i < n; i++) {
    const ang = (i / n) * 2 * Math.PI + 0.05 * Math.sin(t + i);
    const x0 = x + r * Math.cos(ang), y0 = y + r * Math.sin(ang), x1 = x + (r + len) * Math.cos(ang), y1 = y + (r + len) * Math.sin(ang);
    c.new_path();
    c.move_to(x0, y0);
    c.line_to(x1, y1);
    setc(c, col, 1);
    c.set_line_width(Math.max(1, 0.25 * len));
    c.stroke();
    c.new_path();
    c.arc(x1, y1, knob, 0, 2 * Math.PI);
    c.fill();
  }
}

function ball(c: Context, x: number, y: number, r: number, col: string): void {
  c.new_path();
  c.arc(x, y, r, 0, 2 * Math.PI);
  c.set_source(radial(x - 0.3 * r, y - 0.3 * r, 0, x, y, r, [[0, tone(col, 0.25), 1], [0.75, col, 1], [1, tone(col, -0.3), 1]]));
  c.fill();
}

// PERV: envelope, spikes, and its round core with the two RNA strands.
function perv(c: Context, x: number, y: number, r: number, t: number): void {
  spikes(c, x, y, r, 14, 0.28 * r, CAST.spike, t, 0.1 * r);
  ball(c, x, y, r, CAST.envelope);
  c.new_path();
  c.arc(x, y, 0.55 * r, 0, 2 * Math.PI);
  setc(c, CAST.core, 1);
  c.fill();
  for (const k of [-1, 1]) {
    c.new_path();
    for (let i = 0; i <= 16; i++) {
      const u = i / 16, px = x - 0.35 * r + 0.7 * r * u, py = y + k * 0.12 * r + 0.1 * r * Math.sin(8 * u + 2 * t + k);
      if (i) c.line_to(px, py);
      else c.move_to(px, py);
    }
    setc(c, CAST.rna, 1);
    c.set_line_width(Math.max(1, 0.05 * r));
    c.stroke();
  }
}

// An icosahedron seen along a fivefold axis: an outer ring of ten points round a pentagon.
function capsid(c: Context, x: number, y: number, r: number, rot: number): void {
  const outer = Array.from({ length: 10 }, (_, i) => {
    const a = rot + (i * Math.PI) / 5;
    return [x + r * Math.cos(a), y + r * Math.sin(a)] as [number, number];
  });
  const inner = Array.from({ length: 5 }, (_, i) => {
    const a = rot + (2 * i * Math.PI) / 5 + Math.PI / 5;
    return [x + 0.5 * r * Math.cos(a), y + 0.5 * r * Math.sin(a)] as [number, number];
  });
  c.new_path();
  outer.forEach(([px, py], i) => (i ? c.line_to(px, py) : c.move_to(px, py)));
  c.close_path();
  c.set_source(radial(x - 0.3 * r, y - 0.3 * r, 0, x, y, r, [[0, tone(CAST.capsid, 0.3), 1], [1, tone(CAST.capsid, -0.2), 1]]));
  c.fill();
  c.set_line_width(Math.max(1, 0.035 * r));
  setc(c, CAST.capsidEdge, 0.9);
  c.new_path();
  inner.forEach(([px, py], i) => (i ? c.line_to(px, py) : c.move_to(px, py)));
  c.close_path();
  c.stroke();
  inner.forEach(([px, py], i) => {
    for (const j of [2 * i, 2 * i + 1, 2 * i + 2]) {
      const [qx, qy] = outer[j % 10];
      c.new_path();
      c.move_to(px, py);
      c.line_to(qx, qy);
      c.stroke();
    }
  });
  c.new_path();
  outer.forEach(([px, py], i) => (i ? c.line_to(px, py) : c.move_to(px, py)));
  c.close_path();
  c.stroke();
}

function pcmv(c: Context, x: number, y: number, r: number, t: number): void {
  spikes(c, x, y, r, 22, 0.16 * r, CAST.capsidEdge, t, 0.05 * r);
  ball(c, x, y, r, CAST.pcmvEnvelope);
  c.new_path();
  c.arc(x, y, 0.82 * r, 0, 2 * Math.PI);
  setc(c, CAST.tegument, 0.8);
  c.fill();
  capsid(c, x, y, 0.55 * r, 0.1 * t);
}

function drawVirus(c: Context, args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('pig_virus_perv_pcmv', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const ph = r.uniform(0, 6);
  if (P === 'close') {
    // PCMV up close: its capsid with the coiled DNA showing through, in the tegument
    const R = 0.42 * S;
    pcmv(c, X, Y, R * 0.85, t);
    c.save();
    c.new_path();
    c.arc(X, Y, 0.4 * R, 0, 2 * Math.PI);
    c.clip();
    c.new_path();
    for (let i = 0; i <= 60; i++) {
      const u = i / 60, ang = 14 * u + 0.3 * t, d = 0.35 * R * Math.sqrt(u);
      const px = X + d * Math.cos(ang), py = Y + d * Math.sin(ang);
      if (i) c.line_to(px, py);
      else c.move_to(px, py);
    }
    setc(c, CAST.dna, 0.55);
    c.set_line_width(Math.max(1, 0.012 * S));
    c.stroke();
    c.restore();
    return;
  }
  if (P === 'provirus') {
    // a stretch of pig DNA with PERV copies written into it; gene editing switches each copy
    // off, one after another, as amount grows
    const y0 = Y - 0.05 * S, x0 = X - 0.47 * S, x1 = X + 0.47 * S, n = 46;
    const copies = [0.2, 0.5, 0.8];
    const k = smooth(a);
    for (let i = 0; i < n; i++) {
      const u = i / n, x = x0 + (x1 - x0) * u, ang = i * 0.6 + 0.5 * t;
      const which = copies.findIndex((p) => Math.abs(u - p) < 0.06);
      const off = which >= 0 && k * 3.2 > which + 0.5;
      const col = which < 0 ? CAST.pigDna : off ? CAST.off : CAST.provirus;
      const dy = 0.08 * S * Math.sin(ang);
      c.new_path();
      c.move_to(x, y0 + dy);
      c.line_to(x, y0 - dy);
      setc(c, col, 0.9);
      c.set_line_width(Math.max(1, 0.008 * S));
      c.stroke();
      for (const [s, cc] of [[1, CAST.pigDna], [-1, CAST.pigDna2]] as const) {
        c.new_path();
        c.arc(x, y0 + s * dy, 0.012 * S, 0, 2 * Math.PI);
        setc(c, which >= 0 ? mix(cc, col, 0.6) : cc, 1);
        c.fill();
      }
    }
    copies.forEach((p, i) => {
      const x = x0 + (x1 - x0) * p;
      const off = k * 3.2 > i + 0.5;
      if (off) {
        c.new_path();
        c.move_to(x - 0.05 * S, y0 - 0.08 * S);
        c.line_to(x + 0.05 * S, y0 + 0.08 * S);
        c.move_to(x + 0.05 * S, y0 - 0.08 * S);
        c.line_to(x - 0.05 * S, y0 + 0.08 * S);
        setc(c, CAST.cross, 0.9);
        c.set_line_width(Math.max(1.5, 0.015 * S));
        c.stroke();
      } else glow(c, x, y0, 0.09 * S, CAST.provirus, 0.3 + 0.15 * Math.sin(3 * t + i));
    });
    // a live particle budding from each copy still switched on
    const live = copies.filter((_, i) => !(k * 3.2 > i + 0.5)).length;
    if (live) perv(c, X + 0.25 * S * Math.sin(0.4 * t + ph), Y + 0.28 * S, (0.1 + 0.02 * live) * S, t);
    return;
  }
  const bob = (k: number) => 0.02 * S * Math.sin(0.9 * t + k + ph);
  pcmv(c, X + 0.16 * S, Y + 0.1 * S + bob(0), 0.27 * S, t);
  perv(c, X - 0.26 * S, Y - 0.2 * S + bob(2), 0.15 * S, t);
}

registerSubject(
  'pig_virus_perv_pcmv',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_pig_virus_perv_pcmv', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawVirus(c, args)));
  },
  [{ name: 'pig_virus_perv_pcmv', fn: 'draw_pig_virus_perv_pcmv' }],
);
