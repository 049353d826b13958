// Easing curves; x is clamped to 0..1 first.
const c01 = (x: number) => (x > 0 ? (x < 1 ? x : 1) : 0);

export const clamp = (v: number, lo: number, hi: number) => (v < lo ? lo : v > hi ? hi : v);
export const easeOutCubic = (x: number) => 1 - Math.pow(1 - c01(x), 3);
export const easeInCubic = (x: number) => Math.pow(c01(x), 3);
export const smoothstep = (x: number) => {
  const v = c01(x);
  return v * v * (3 - 2 * v);
};
export const backOut = (x: number) => {
  const v = c01(x) - 1;
  return 1 + 2.6 * v * v * v + 1.6 * v * v;
};
export const easeInOutCubic = (x: number) => {
  const v = c01(x);
  return v < 0.5 ? 4 * v * v * v : 1 - Math.pow(2 - 2 * v, 3) / 2;
};
