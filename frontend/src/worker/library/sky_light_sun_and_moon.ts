// Light in the sky: a patch of sky with the sun by day (a white-yellow disc in a blue sky), low
// and orange at dusk, or the moon by night (a pale grey disc with darker maria among stars).
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { Random } from '../pyrandom';
import { linear, mix, radial, roundedRect, setc, smooth } from '../drawkit/basics';
import { glow } from '../drawkit/devices';
import { DRAW_ARGS, castOf, registerSubject, subjectArgs } from './subject';

const CAST = castOf({ day: '#4f9be0', dayLow: '#b9dcf5', dusk: '#f08a3c', duskHigh: '#3d3a78', night: '#0b1530', nightLow: '#1f2d55', sun: '#fff6d0', sunDusk: '#ff9b40', moon: '#e6e6df', maria: '#a9aaa3', star: '#ffffff' });
const POSES = ['day', 'dusk', 'night', 'close'];

function sky(c: Context, x0: number, y0: number, w: number, h: number, top: string, low: string): void {
  roundedRect(c, x0, y0, w, h, 0.05 * w);
  c.set_source(linear(0, y0, 0, y0 + h, [[0, top, 1], [1, low, 1]]));
  c.fill();
}

function moon(c: Context, x: number, y: number, r: number, rnd: Random): void {
  glow(c, x, y, 2.2 * r, CAST.moon, 0.35);
  c.new_path();
  c.arc(x, y, r, 0, 2 * Math.PI);
  c.set_source(radial(x - 0.3 * r, y - 0.3 * r, 0, x, y, r, [[0, '#f7f7f2', 1], [1, CAST.moon, 1]]));
  c.fill();
  // the dark maria sit in the same places whatever the seed; only the craters vary
  for (const [mx, my, mr] of [[-0.3, -0.25, 0.28], [0.15, -0.35, 0.2], [0.25, 0.05, 0.24], [-0.1, 0.3, 0.16]]) {
    c.new_path();
    c.arc(x + mx * r, y + my * r, mr * r, 0, 2 * Math.PI);
    setc(c, CAST.maria, 0.55);
    c.fill();
  }
  for (let i = 0; i < 6; i++) {
    const ang = rnd.uniform(0, 2 * Math.PI), d = rnd.uniform(0, 0.8) * r;
    c.new_path();
    c.arc(x + d * Math.cos(ang), y + d * Math.sin(ang), rnd.uniform(0.03, 0.07) * r, 0, 2 * Math.PI);
    setc(c, CAST.maria, 0.6);
    c.fill();
  }
}

export function drawSkyLightSunAndMoon(c: Context, ...args: unknown[]): void {
  const { X, Y, S, t, a, P, seed } = subjectArgs('sky_light_sun_and_moon', POSES, ...(args as [unknown, unknown, unknown, unknown, unknown, unknown, unknown]));
  if (!(S > 0)) return;
  const rnd = new Random(seed);
  const w = 0.96 * S, x0 = X - w / 2, y0 = Y - w / 2;
  c.save();
  roundedRect(c, x0, y0, w, w, 0.05 * w);
  c.clip();
  if (P === 'close') {
    // the moon's face up close
    sky(c, x0, y0, w, w, CAST.night, CAST.night);
    moon(c, X, Y, 0.4 * S, rnd);
    c.restore();
    return;
  }
  if (P === 'day') {
    sky(c, x0, y0, w, w, CAST.day, CAST.dayLow);
    const sx = X + 0.1 * S, sy = Y - 0.15 * S + 0.1 * S * (1 - smooth(a));
    glow(c, sx, sy, 0.45 * S, CAST.sun, 0.6);
    c.new_path();
    c.arc(sx, sy, 0.11 * S, 0, 2 * Math.PI);
    setc(c, CAST.sun, 1);
    c.fill();
  } else if (P === 'dusk') {
    sky(c, x0, y0, w, w, CAST.duskHigh, CAST.dusk);
    const sy = Y + 0.05 * S + 0.35 * S * smooth(a);
    glow(c, X, sy, 0.5 * S, CAST.sunDusk, 0.7);
    c.new_path();
    c.arc(X, sy, 0.13 * S, 0, 2 * Math.PI);
    setc(c, mix(CAST.sunDusk, CAST.sun, 0.4), 1);
    c.fill();
  } else {
    sky(c, x0, y0, w, w, CAST.night, CAST.nightLow);
    for (let i = 0; i < 40; i++) {
      const px = x0 + rnd.uniform(0, 1) * w, py = y0 + rnd.uniform(0, 1) * w;
      const tw = 0.5 + 0.5 * Math.sin(3 * t + i * 1.7);
      c.new_path();
      c.arc(px, py, (0.004 + 0.004 * tw) * S, 0, 2 * Math.PI);
      setc(c, CAST.star, 0.4 + 0.6 * tw);
      c.fill();
    }
    moon(c, X - 0.05 * S, Y - 0.1 * S + 0.1 * S * (1 - smooth(a)), 0.14 * S, rnd);
  }
  c.restore();
}

registerSubject(
  'sky_light_sun_and_moon',
  (m) => {
    setProp(m, 'CAST', castOf(CAST));
    setProp(m, 'draw_sky_light_sun_and_moon', pyfunc(DRAW_ARGS, drawSkyLightSunAndMoon));
  },
  [{ name: 'sky_light_sun_and_moon', fn: 'draw_sky_light_sun_and_moon' }],
);
