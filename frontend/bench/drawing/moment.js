// The reference moment of the drawing benchmark: what a written program does in a frame, with the
// 2D layer and the run time only (a lit field, a sprite layer drawn once, glowing motes, bodies
// along curves, a turning dashed ring and a masked spotlight group).
const T = 8;
const rnd = random.Random(11);
const motes = list(range(90)).map(() => [rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(2, 9), rnd.uniform(0, 6.28)]);
const bodies = list(range(14)).map((i) => [rnd.uniform(0.1, 0.9) * W, rnd.uniform(0.2, 0.8) * H, rnd.uniform(60, 160), i]);

// A soft disc drawn once and painted many times.
const sprite = cairo.ImageSurface(cairo.FORMAT_ARGB32, 64, 64);
{
  const s = cairo.Context(sprite);
  const g = cairo.RadialGradient(32, 32, 0, 32, 32, 32);
  g.add_color_stop_rgba(0, 1, 0.95, 0.7, 0.9);
  g.add_color_stop_rgba(1, 1, 0.9, 0.5, 0);
  s.set_source(g);
  s.paint();
}

function field(c, t) {
  const g = cairo.LinearGradient(0, 0, W * 0.3, H);
  g.add_color_stop_rgb(0, 0.04, 0.29, 0.31);
  g.add_color_stop_rgb(0.5, 0.05, 0.39, 0.4);
  g.add_color_stop_rgb(1, 0.01, 0.16, 0.18);
  c.set_source(g);
  c.paint();
  const glow = cairo.RadialGradient(W * 0.8, H * 0.1, 0, W * 0.8, H * 0.1, Math.max(W, H) * 0.7);
  glow.add_color_stop_rgba(0, 0.43, 0.9, 0.78, 0.4 + 0.05 * Math.sin(t));
  glow.add_color_stop_rgba(1, 0.43, 0.9, 0.78, 0);
  c.set_source(glow);
  c.paint();
}

function body(c, x, y, r, i, t) {
  const k = 1 + 0.08 * Math.sin(t * 2 + i);
  c.save();
  c.translate(x, y);
  c.rotate(0.3 * Math.sin(t + i));
  c.scale(k, 1 / k);
  c.move_to(-r, 0);
  c.curve_to(-r, -r * 0.9, r * 0.4, -r, r, -r * 0.2);
  c.curve_to(r * 1.2, r * 0.4, r * 0.2, r, -r * 0.3, r * 0.8);
  c.curve_to(-r * 0.8, r * 0.6, -r, r * 0.3, -r, 0);
  c.close_path();
  const g = cairo.LinearGradient(-r, -r, r, r);
  g.add_color_stop_rgb(0, 1, 0.85, 0.3);
  g.add_color_stop_rgb(1, 0.8, 0.35, 0.15);
  c.set_source(g);
  c.fill_preserve();
  c.set_source_rgba(0.1, 0.05, 0, 0.6);
  c.set_line_width(4);
  c.stroke();
  c.restore();
}

function render(t, out) {
  const c = cairo.Context(out);
  field(c, t);
  for (const [x, y, r, p] of motes) {
    const yy = mod(y - 14 * r * t, H);
    c.save();
    c.translate(x + 20 * Math.sin(0.4 * t + p), yy);
    c.scale(r / 16, r / 16);
    c.set_source_surface(sprite, -32, -32);
    c.paint_with_alpha(0.35 + 0.3 * Math.sin(1.3 * t + p));
    c.restore();
  }
  for (const [x, y, r, i] of bodies) body(c, x, y, r, i, t);
  c.save();
  c.translate(W / 2, H / 2);
  c.rotate(t * 0.6);
  c.set_dash([24, 16], 0);
  c.set_line_width(10);
  c.set_source_rgba(1, 1, 1, 0.7);
  c.arc(0, 0, Math.min(W, H) * 0.35, 0, 2 * Math.PI);
  c.stroke();
  c.restore();
  c.push_group();
  c.set_source_rgb(1, 0.95, 0.8);
  c.paint();
  c.pop_group_to_source();
  const spot = cairo.RadialGradient(W / 2, H * 0.45, 0, W / 2, H * 0.45, Math.min(W, H) * 0.5);
  spot.add_color_stop_rgba(0, 0, 0, 0, 0.35);
  spot.add_color_stop_rgba(1, 0, 0, 0, 0);
  c.mask(spot);
}

function mod(a, b) {
  return ((a % b) + b) % b;
}
