// A turbofan jet engine in side cutaway, intake to the left: the white nacelle on its pylon,
// the big titanium fan behind a spinner cone, the bypass duct round the core, then the core's
// compressor stages shrinking toward the combustor's ring of flame, the turbine stages that
// drive the fan and compressor, and the exhaust nozzle round its cone; run up, the fan blurs,
// cold bypass air and the hot core jet stream out the back.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, setc, smooth } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ nacelle: '#e9ecef', nacelleShade: '#aeb6bd', lip: '#c7ccd1', duct: '#39424b', fan: '#9aa4ad', blade: '#c5ccd3', spinner: '#2b2f33', swirl: '#f4f6f8', casing: '#6d7780', compressor: '#b8c2cb', combustor: '#e25a1c', flame: '#ffb43a', turbine: '#9a6b3a', hot: '#ff7a2a', nozzle: '#5a6068', air: '#9fd8ff', pylon: '#cfd4d9' });
const POSES = ['idle', 'run', 'close'];

// A stage of blades seen edge-on: short bars between r0 and r1 about the axis y, sliding as
// the rotor turns (phase).
function stage(c: Context, x: number, y: number, r0: number, r1: number, w: number, phase: number, col: string, n: number, blur: number): void {
  for (const side of [-1, 1]) {
    for (let i = 0; i < n; i++) {
      const u = (i + phase) % n;
      const v = u / n;
      const depth = Math.sin(Math.PI * v);
      const rr = r0 + (r1 - r0) * v;
      c.new_path();
      c.rectangle(x - w / 2, y + side * rr - 0.5 * ((r1 - r0) / n), w, (r1 - r0) / n * 0.7);
      setc(c, mix(col, '#20262c', 0.5 * (1 - depth)), 1 - 0.6 * blur);
      c.fill();
    }
    if (blur > 0) {
      c.new_path();
      c.rectangle(x - w / 2, Math.min(y + side * r0, y + side * r1), w, Math.abs(r1 - r0));
      setc(c, col, 0.45 * blur);
      c.fill();
    }
  }
}

// The fan from in front: blades swept round the spinner with its white swirl mark.
function fanFront(c: Context, x: number, y: number, R: number, spin: number, blur: number): void {
  c.new_path();
  c.arc(x, y, R, 0, 2 * Math.PI);
  setc(c, CAST.nacelle, 1);
  c.fill();
  c.new_path();
  c.arc(x, y, 0.9 * R, 0, 2 * Math.PI);
  setc(c, CAST.duct, 1);
  c.fill();
  const n = 22;
  for (let i = 0; i < n; i++) {
    const a0 = spin + (2 * Math.PI * i) / n;
    c.new_path();
    c.move_to(x + 0.24 * R * Math.cos(a0), y + 0.24 * R * Math.sin(a0));
    c.curve_to(x + 0.5 * R * Math.cos(a0 + 0.1), y + 0.5 * R * Math.sin(a0 + 0.1), x + 0.8 * R * Math.cos(a0 + 0.25), y + 0.8 * R * Math.sin(a0 + 0.25), x + 0.88 * R * Math.cos(a0 + 0.32), y + 0.88 * R * Math.sin(a0 + 0.32));
    c.line_to(x + 0.88 * R * Math.cos(a0 + 0.32 + 0.16), y + 0.88 * R * Math.sin(a0 + 0.32 + 0.16));
    c.curve_to(x + 0.8 * R * Math.cos(a0 + 0.4), y + 0.8 * R * Math.sin(a0 + 0.4), x + 0.5 * R * Math.cos(a0 + 0.28), y + 0.5 * R * Math.sin(a0 + 0.28), x + 0.24 * R * Math.cos(a0 + 0.2), y + 0.24 * R * Math.sin(a0 + 0.2));
    c.close_path();
    setc(c, i % 2 ? CAST.blade : CAST.fan, 1 - 0.5 * blur);
    c.fill();
  }
  if (blur > 0) {
    c.new_path();
    c.arc(x, y, 0.88 * R, 0, 2 * Math.PI);
    c.set_source(radial(x, y, 0.2 * R, x, y, 0.88 * R, [[0, CAST.blade, 0.5 * blur], [1, CAST.fan, 0.3 * blur]]));
    c.fill();
  }
  c.new_path();
  c.arc(x, y, 0.24 * R, 0, 2 * Math.PI);
  c.set_source(radial(x - 0.08 * R, y - 0.08 * R, 0, x, y, 0.24 * R, [[0, '#50565c', 1], [1, CAST.spinner, 1]]));
  c.fill();
  c.new_path();
  for (let i = 0; i <= 30; i++) {
    const u = i / 30, ang = spin * 1 + 3.5 * u, rr = 0.22 * R * u;
    if (i) c.line_to(x + rr * Math.cos(ang), y + rr * Math.sin(ang));
    else c.move_to(x, y);
  }
  c.set_line_width(Math.max(1, 0.025 * R));
  setc(c, CAST.swirl, 1);
  c.stroke();
  c.new_path();
  c.arc(x, y, R, 0, 2 * Math.PI);
  c.set_line_width(Math.max(1, 0.03 * R));
  setc(c, CAST.lip, 1);
  c.stroke();
}

export function drawTurbofan(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('turbofan_jet_engine', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const r = new Random(seed);
  const livery = mix(CAST.nacelle, r.uniform(0, 1) < 0.5 ? '#d7dde3' : '#f4efe6', r.uniform(0, 1));
  const power = P === 'run' ? 0.2 + 0.8 * smooth(a) : 0.15;
  // the rotors' turn so far: idle turns slowly, a run spools up
  const turn = t * (1.5 + 14 * power);
  const blur = smooth((power - 0.3) / 0.6);
  if (P === 'close') return fanFront(c, X, Y, 0.47 * S, turn * 0.3, 0.6 * a * blur + 0.1 * a);
  const L = 0.9 * S, x0 = X - 0.46 * S, R = 0.2 * S, cy = Y + 0.04 * S;
  // the pylon above, the nacelle's outer skin
  c.new_path();
  c.move_to(x0 + 0.3 * L, cy - R - 0.01 * S);
  c.line_to(x0 + 0.45 * L, cy - R - 0.1 * S);
  c.line_to(x0 + 0.9 * L, cy - R - 0.1 * S);
  c.line_to(x0 + 0.72 * L, cy - R - 0.01 * S);
  c.close_path();
  c.set_source(linear(0, cy - R - 0.1 * S, 0, cy - R, [[0, '#9aa2a9', 1], [1, CAST.pylon, 1]]));
  c.fill();
  c.new_path();
  c.move_to(x0, cy - 0.92 * R);
  c.curve_to(x0 + 0.05 * L, cy - 1.1 * R, x0 + 0.4 * L, cy - 1.1 * R, x0 + 0.7 * L, cy - 0.95 * R);
  c.line_to(x0 + 0.7 * L, cy + 0.95 * R);
  c.curve_to(x0 + 0.4 * L, cy + 1.1 * R, x0 + 0.05 * L, cy + 1.1 * R, x0, cy + 0.92 * R);
  c.close_path();
  c.set_source(linear(0, cy - 1.1 * R, 0, cy + 1.1 * R, [[0, livery, 1], [0.5, CAST.nacelleShade, 1], [1, mix(CAST.nacelleShade, '#000000', 0.2), 1]]));
  c.fill();
  // the cut: the bypass duct inside the nacelle, the core casing down the middle
  c.new_path();
  c.rectangle(x0 + 0.03 * L, cy - 0.88 * R, 0.67 * L, 1.76 * R);
  setc(c, CAST.duct, 1);
  c.fill();
  // air through the bypass (blue) and the core
  c.set_line_width(Math.max(1, 0.006 * S));
  for (let k = 0; k < 10; k++) {
    const u = (t * (0.2 + 1.1 * power) + k / 10) % 1;
    for (const side of [-1, 1]) {
      const px = x0 + u * 1.05 * L, py = cy + side * 0.72 * R;
      c.new_path();
      c.move_to(px, py);
      c.line_to(px + 0.06 * L * (0.3 + power), py);
      setc(c, CAST.air, 0.6 * power * (1 - u * 0.7));
      c.stroke();
    }
  }
  c.new_path();
  c.move_to(x0 + 0.18 * L, cy - 0.5 * R);
  c.line_to(x0 + 0.75 * L, cy - 0.4 * R);
  c.line_to(x0 + 0.92 * L, cy - 0.25 * R);
  c.line_to(x0 + 0.92 * L, cy + 0.25 * R);
  c.line_to(x0 + 0.75 * L, cy + 0.4 * R);
  c.line_to(x0 + 0.18 * L, cy + 0.5 * R);
  c.close_path();
  setc(c, CAST.casing, 1);
  c.fill();
  c.new_path();
  c.rectangle(x0 + 0.2 * L, cy - 0.42 * R, 0.7 * L, 0.84 * R);
  setc(c, '#262b30', 1);
  c.fill();
  // the shaft, compressor stages shrinking, combustor, turbine stages growing again
  c.new_path();
  c.rectangle(x0 + 0.12 * L, cy - 0.05 * R, 0.8 * L, 0.1 * R);
  setc(c, '#8a939b', 1);
  c.fill();
  const ph = turn;
  for (let k = 0; k < 7; k++) {
    const sx = x0 + (0.23 + 0.035 * k) * L, r1 = (0.4 - 0.028 * k) * R;
    stage(c, sx, cy, 0.1 * R, r1, 0.012 * L, ph * (1 + 0.15 * k), CAST.compressor, 6, blur);
  }
  const fx = x0 + 0.5 * L;
  for (const side of [-1, 1]) {
    c.new_path();
    c.save();
    c.translate(fx, cy + side * 0.2 * R);
    c.scale(0.07 * L, 0.11 * R);
    c.arc(0, 0, 1, 0, 2 * Math.PI);
    c.restore();
    setc(c, CAST.combustor, 1);
    c.fill();
    glow(c, fx + 0.01 * L, cy + side * 0.2 * R, (0.08 + 0.04 * power) * R * (1 + 0.1 * Math.sin(20 * t + side)), CAST.flame, 0.6 + 0.4 * power);
  }
  for (let k = 0; k < 5; k++) {
    const sx = x0 + (0.6 + 0.05 * k) * L, r1 = (0.24 + 0.035 * k) * R;
    stage(c, sx, cy, 0.1 * R, r1, 0.016 * L, ph * (1.1 - 0.1 * k), k < 2 ? CAST.turbine : mix(CAST.turbine, CAST.compressor, 0.4), 6, blur);
  }
  // the fan at the front, edge-on, and its spinner cone
  c.new_path();
  c.move_to(x0 + 0.085 * L, cy - 0.88 * R);
  c.line_to(x0 + 0.13 * L, cy - 0.86 * R);
  c.line_to(x0 + 0.14 * L, cy + 0.86 * R);
  c.line_to(x0 + 0.085 * L, cy + 0.88 * R);
  c.close_path();
  c.set_source(linear(0, cy - 0.88 * R, 0, cy + 0.88 * R, [[0, CAST.blade, 1], [0.5, CAST.fan, 1], [1, CAST.blade, 1]]));
  c.fill();
  stage(c, x0 + 0.112 * L, cy, 0.22 * R, 0.88 * R, 0.05 * L, ph * 0.8, '#6c757e', 9, blur);
  c.new_path();
  c.move_to(x0 + 0.015 * L, cy);
  c.curve_to(x0 + 0.05 * L, cy - 0.25 * R, x0 + 0.1 * L, cy - 0.25 * R, x0 + 0.13 * L, cy - 0.24 * R);
  c.line_to(x0 + 0.13 * L, cy + 0.24 * R);
  c.curve_to(x0 + 0.1 * L, cy + 0.25 * R, x0 + 0.05 * L, cy + 0.25 * R, x0 + 0.015 * L, cy);
  c.close_path();
  setc(c, CAST.spinner, 1);
  c.fill();
  // the nozzle and exhaust cone, the hot jet glowing behind as the engine runs up
  c.new_path();
  c.move_to(x0 + 0.92 * L, cy - 0.25 * R);
  c.line_to(x0 + L, cy - 0.12 * R);
  c.line_to(x0 + L, cy + 0.12 * R);
  c.line_to(x0 + 0.92 * L, cy + 0.25 * R);
  c.close_path();
  setc(c, CAST.nozzle, 1);
  c.fill();
  if (power > 0.2) {
    for (let k = 0; k < 4; k++) {
      const u = (t * 2 + k / 4) % 1;
      glow(c, x0 + (0.96 + 0.04 * u) * L, cy + 0.02 * R * Math.sin(9 * t + k), (0.08 + 0.05 * u) * R, CAST.hot, 0.5 * (power - 0.2) * (1 - u));
    }
  }
  // the nacelle's lip at the intake
  c.new_path();
  c.move_to(x0, cy - 0.92 * R);
  c.line_to(x0 + 0.03 * L, cy - 0.88 * R);
  c.move_to(x0, cy + 0.92 * R);
  c.line_to(x0 + 0.03 * L, cy + 0.88 * R);
  c.set_line_width(Math.max(1.5, 0.02 * S));
  c.set_line_cap('round');
  setc(c, CAST.lip, 1);
  c.stroke();
}

registerSubject(
  'turbofan_jet_engine',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_turbofan_jet_engine', pyfunc(DRAW_ARGS, (c: Context, ...args: unknown[]) => drawTurbofan(c, ...args)));
  },
  [{ name: 'turbofan_jet_engine', fn: 'draw_turbofan_jet_engine' }],
);
