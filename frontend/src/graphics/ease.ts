// Easing curves of the graphics painters; x is clamped to 0..1 first. The compositor keeps its own
// set (render/ease.ts): its back-out overshoots more.
const c01 = (x: number) => (x > 0 ? (x < 1 ? x : 1) : 0);

export const clamp = (v: number, lo: number, hi: number) => (v < lo ? lo : v > hi ? hi : v);
export const clamp01 = c01;

export const easeOutCubic = (x: number) => 1 - Math.pow(1 - c01(x), 3);

export const easeInOutCubic = (x: number) => {
  const v = c01(x);
  return v < 0.5 ? 4 * v * v * v : 1 - Math.pow(2 - 2 * v, 3) / 2;
};

// When a point moving by easeInOutCubic reaches position x.
export const easeInOutCubicInverse = (x: number) => {
  const v = c01(x);
  return v < 0.5 ? Math.cbrt(v / 4) : 1 - Math.cbrt(2 * (1 - v)) / 2;
};

// Overshoots above 1 before settling.
export const backOut = (x: number) => {
  const v = c01(x) - 1;
  return 1 + 2.4 * v * v * v + 1.4 * v * v;
};

export const progressOf = (t: number, start: number, length: number) => (length > 0 ? c01((t - start) / length) : t >= start ? 1 : 0);

export const easeOutExpo = (x: number) => {
  const v = c01(x);
  return v >= 1 ? 1 : 1 - Math.pow(2, -10 * v);
};

export const easeOutQuart = (x: number) => 1 - Math.pow(1 - c01(x), 4);

// The snappier back-out of the motion graphics (type, chat bubbles).
export const motionBackOut = (x: number) => {
  const v = c01(x) - 1;
  return 1 + 2.9 * v * v * v + 1.9 * v * v;
};

// The spoken-word pop.
export const popBackOut = (x: number) => {
  const v = c01(x) - 1;
  return 1 + 3.2 * v * v * v + 2.2 * v * v;
};

// Cuts a text to n characters counted as code points, so no surrogate pair is split.
export function cutText(text: string, n: number): string {
  if (text.length <= n) return text;
  const cps = Array.from(text);
  return cps.length <= n ? text : cps.slice(0, Math.max(0, n)).join('');
}

export const codePointLength = (text: string) => {
  let n = 0;
  for (const _ of text) n++;
  return n;
};
