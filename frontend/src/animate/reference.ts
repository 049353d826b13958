// The moment reference the writer's prompt ends with: a whole program on the lab stage that
// shows every rule in use. The judge and the drawing checks run it as it stands.
export const MOMENT_REFERENCE = `// The signal jumps along a nerve fibre (8 s, lab stage).
const T = 8;
const U = Math.min(W, H) / 1080;
const UP = H > W;
const st = Stage('lab', kw({seed: 3}));
const pal = st.pal;
// The fibre is an S-curve: down the frame when upright, across it when wide.
const P = UP
  ? [[0.3 * W, 0.14 * H], [1.45 * W, 0.36 * H], [-0.45 * W, 0.6 * H], [0.7 * W, 0.82 * H]]
  : [[0.08 * W, 0.66 * H], [0.38 * W, -0.25 * H], [0.62 * W, 1.25 * H], [0.92 * W, 0.34 * H]];
// The camera opens close on the fibre's first part and pulls back as it draws on.
const KEYS = UP
  ? [[0, 0.5 * W, 0.36 * H, 1.45], [2, 0.5 * W, 0.48 * H, 1], [4.5, 0.5 * W, 0.52 * H, 1.4], [8, 0.5 * W, 0.5 * H, 1.05]]
  : [[0, 0.36 * W, 0.5 * H, 1.45], [2, 0.5 * W, 0.5 * H, 1], [4.5, 0.55 * W, 0.5 * H, 1.4], [8, 0.5 * W, 0.5 * H, 1.05]];
const AXON = '#e9c9a0';
const SHEATH = '#f4ecd6';
const NODES = [0, 0.2, 0.4, 0.6, 0.8, 1];
const GAP = 0.022;
// The part of the fibre between a and b (0..1) as a bezier of its own.
function between(a, b) {
  const q = part_of(P, b);
  const r = part_of([q[3], q[2], q[1], q[0]], 1 - a / b);
  return [r[3], r[2], r[1], r[0]];
}
// A bow over the fibre from node k to node k + 1: the path the signal jumps along.
function hopCurve(k) {
  const p = bez(P, NODES[k]), q = bez(P, NODES[k + 1]);
  const d = bez_d(P, (NODES[k] + NODES[k + 1]) / 2);
  const n = Math.hypot(d[0], d[1]) || 1;
  const lift = 90 * U;
  const ox = (d[1] / n) * lift, oy = (-d[0] / n) * lift;
  return [p, [p[0] + ox, p[1] + oy], [q[0] + ox, q[1] + oy], q];
}
function render(t, out) {
  const c = cairo.Context(out);
  const cam = camera_at(KEYS, t);
  st.paint(c, t, cam);
  c.save();
  camera(c, cam);
  // 0.0-1.2 s "A nerve carries a signal": the fibre draws on, a flow idles along it
  const on = 0.62 + 0.38 * ease_out(t / 1.2);
  limb(c, part_of(P, on), 14 * U, 14 * U, AXON);
  flow(c, part_of(P, on), t, kw({n: 6, col: pal.cool, r: 8 * U, speed: 0.16, alpha: 0.55}));
  // 1.2-2.8 s "wrapped in fatty sheaths": the sheath segments slide on, one after another
  for (let j = 0; j < 5; j++) {
    const g = ease_out((t - 1.2 - 0.3 * j) / 0.5);
    if (g <= 0.02) continue;
    const a = NODES[j] + GAP, b = NODES[j + 1] - GAP;
    limb(c, between(a, a + (b - a) * g), 30 * U, 30 * U, SHEATH, kw({shadow: 0.3}));
  }
  // 2.8-3.6 s "with bare gaps between them": a ring finds the first gap
  const gap = bez(P, NODES[1]);
  callout(c, gap[0], gap[1], 48 * U, t, 2.8, kw({col: pal.ink, width: 5 * U}));
  // 3.6-6.8 s "the signal jumps from gap to gap": a lit arc, a spark, a pulse on each landing
  for (let k = 0; k < 5; k++) {
    const t0 = 3.6 + 0.62 * k, land = t0 + 0.45;
    const go = smooth((t - t0) / 0.45);
    if (go <= 0) continue;
    const arc = part_of(hopCurve(k), go);
    const fade = 1 - smooth((t - land - 0.3) / 0.6);
    if (fade > 0) {
      c.new_path();
      c.move_to(arc[0][0], arc[0][1]);
      c.curve_to(arc[1][0], arc[1][1], arc[2][0], arc[2][1], arc[3][0], arc[3][1]);
      glowline(c, kw({col: pal.hot, width: 8 * U, alpha: fade}));
      if (go < 1) spark(c, arc[3][0], arc[3][1], 16 * U, kw({col: pal.hot, t: t}));
    }
    const q = bez(P, NODES[k + 1]);
    pulse(c, q[0], q[1], t, land, kw({r: 110 * U, col: k === 4 ? pal.accent : pal.hot, width: 5 * U}));
  }
  // 6.8-8.0 s "and arrives fast": the far end lights in gold and holds
  const end = smooth((t - 6.7) / 0.5);
  if (end > 0) {
    const e = P[3];
    glow(c, e[0], e[1], 150 * U * end, pal.accent, 0.6);
    spark(c, e[0], e[1], 24 * U * end, kw({col: pal.accent, t: t}));
  }
  c.restore();
  finish(c, st);
}
`;
