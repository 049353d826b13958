// The little runner played while a video is made: the state and one step of it, free of drawing.
export const GROUND = 96;

export interface Obstacle {
  x: number;
  w: number;
  h: number;
}

export interface Game {
  mode: 'ready' | 'run' | 'over';
  y: number;
  vy: number;
  speed: number;
  dist: number;
  next: number;
  obs: Obstacle[];
  overAt: number;
  best: number;
}

export function newGame(best = 0): Game {
  return { mode: 'ready', y: 0, vy: 0, speed: 260, dist: 0, next: 320, obs: [], overAt: -Infinity, best };
}

// A tap, Space or Up: starts a game (not within 600 ms of the last game over) or jumps.
export function press(g: Game, now: number): void {
  if (g.mode === 'run') {
    if (g.y <= 0.5) g.vy = 520;
    return;
  }
  if (g.mode === 'over' && now - g.overAt < 600) return;
  Object.assign(g, { mode: 'run', y: 0, vy: 0, speed: 260, dist: 0, next: 320, obs: [] });
}

export const score = (g: Game) => Math.floor(g.dist / 40);

// Advances the running game by dt seconds; answers true when the runner hit something.
export function step(g: Game, dt: number, width: number, now: number, random: () => number = Math.random): boolean {
  if (g.mode !== 'run') return false;
  g.vy -= 1500 * dt;
  g.y = Math.max(0, g.y + g.vy * dt);
  if (g.y === 0 && g.vy < 0) g.vy = 0;
  g.speed = Math.min(520, g.speed + 6 * dt);
  const move = g.speed * dt;
  g.dist += move;
  for (const o of g.obs) o.x -= move;
  g.obs = g.obs.filter((o) => o.x + o.w >= -4);
  g.next -= move;
  if (g.next <= 0) {
    const r = random();
    g.obs.push({ x: width + 4, w: 12 + r * 14, h: 16 + r * 18 });
    g.next = 220 + random() * 260 + 0.4 * g.speed;
  }
  for (const o of g.obs) {
    if (31 < o.x + o.w && 47 > o.x && 95 - g.y > GROUND - o.h) {
      g.mode = 'over';
      g.overAt = now;
      g.best = Math.max(g.best, score(g));
      return true;
    }
  }
  return false;
}
