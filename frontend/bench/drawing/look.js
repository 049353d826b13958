// A moment drawn with the look: soft layers made at load (backdrop, tissue, looming shapes,
// near bokeh, drifting sprites), a cel-shaded character with a face and arms, film effects.
const T = 6;
const bg = backdrop(W, H, 'lymph');
const ts = tissue(W * 1.2, H * 1.2, PALETTES['lymph'].tissue[0], PALETTES['lymph'].tissue[1], kw({alpha: 0.35}));
const lm = looming(kw({col: '#03121a'}));
const bn = bokeh_near(kw({n: 6}));
const dr = drifters([(g) => { setc(g, '#e8364f'); g.save(); g.translate(100, 100); g.scale(1, 0.45); g.arc(0, 0, 80, 0, 6.283); g.restore(); g.fill(); }], kw({n: 14}));
const mo = make_motes(kw({n: 80}));
const keys = [[0, W / 2, H / 2, 1], [6, W / 2 + 80, H / 2 - 60, 1.25]];
function render(t, out) {
  const c = cairo.Context(out);
  const cam = camera_at(keys, t);
  c.set_source_surface(bg, 0, 0); c.paint();
  c.save(); camera_depth(c, cam, 0.4); c.set_source_surface(ts, -0.1 * W, -0.1 * H); c.paint(); c.restore();
  draw_drifters(c, dr, t, kw({alpha: 0.5}));
  light_shafts(c, t, '#d6fff6');
  c.save(); camera(c, cam);
  const x = W / 2, y = H * 0.48 + hop(t, 2.5, 60), r = 0.18 * Math.min(W, H);
  for (const k of [-1, 1]) wavy(c, x + k * 0.75 * r, y + 0.2 * r, k > 0 ? -0.4 : Math.PI + 0.4, r, t, 0.22 * r, '#2ab0a0', kw({seed: k + 2}));
  cel(c, (g) => g.arc(x, y, r, 0, 6.283), '#35c7b3', x, y, r);
  face(c, x, y - 0.05 * r, 1.3 * r, t, kw({emotion: t < 3 ? 'calm' : 'surprised', amount: clamp((t - 2.5) / 0.6), look: [Math.sin(t), 0.2]}));
  speed_lines(c, x - 1.1 * r, y, 0, 1.5 * r, t, kw({alpha: 0.5}));
  impact(c, x + 1.3 * r, y - r, t, 3);
  sparkles(c, x, y - 1.3 * r, t, 3.2, kw({r: 0.8 * r}));
  c.restore();
  draw_motes(c, mo, t);
  draw_looming(c, lm, t, kw({cam}));
  draw_bokeh_near(c, bn, t, kw({cam}));
  grade(c, 0.5);
}
