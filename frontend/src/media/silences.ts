// Quiet stretches of a loudness envelope (one dB value per 20 ms).
export function findSilences(env: ArrayLike<number>, minimum = 0.5): [number, number][] {
  const loud: number[] = [];
  for (let i = 0; i < env.length; i++) if (env[i] > -99) loud.push(env[i]);
  if (loud.length === 0) return [];
  loud.sort((a, b) => a - b);
  const n = loud.length;
  const threshold = Math.min(loud[Math.floor(n * 0.1)] + 9, loud[Math.floor(n * 0.9)] - 18);
  const out: [number, number][] = [];
  let start = -1;
  for (let i = 0; i <= env.length; i++) {
    const quiet = i < env.length && env[i] < threshold;
    if (quiet && start < 0) start = i;
    if (!quiet && start >= 0) {
      if ((i - start) * 0.02 >= minimum - 1e-9) out.push([start * 0.02, i * 0.02]);
      start = -1;
    }
  }
  return out;
}
