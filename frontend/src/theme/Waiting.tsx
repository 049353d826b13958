// The pieces of the waiting screen: film strip, rotating quotations and the quick game.
import { useEffect, useRef, useState } from 'preact/hooks';
import { GROUND, newGame, press, score, step, type Game } from './game';
import { QUOTES, type Quote } from './quotes';

export function FilmStrip({ url, percent }: { url: string; percent: number }) {
  const [frames, setFrames] = useState<string[]>([]);
  useEffect(() => {
    if (!url) return;
    let live = true;
    const video = document.createElement('video');
    video.muted = true;
    video.playsInline = true;
    video.preload = 'auto';
    const release = () => {
      video.onloadedmetadata = video.onseeked = video.onerror = null;
      video.removeAttribute('src');
      video.load();
    };
    const shots: string[] = [];
    const canvas = document.createElement('canvas');
    canvas.width = 144;
    canvas.height = 96;
    const seek = () => (video.currentTime = (video.duration * (shots.length + 0.5)) / 5);
    video.onloadedmetadata = () => {
      if (!(video.duration > 0) || !Number.isFinite(video.duration)) return release();
      seek();
    };
    video.onseeked = () => {
      try {
        const ctx = canvas.getContext('2d')!;
        const k = Math.max(144 / video.videoWidth, 96 / video.videoHeight);
        const w = video.videoWidth * k;
        const h = video.videoHeight * k;
        ctx.drawImage(video, (144 - w) / 2, (96 - h) / 2, w, h);
        shots.push(canvas.toDataURL('image/jpeg', 0.8));
      } catch {
        return release();
      }
      if (shots.length < 5) return seek();
      release();
      if (live) setFrames(shots);
    };
    video.onerror = release;
    video.src = url;
    return () => {
      live = false;
      release();
    };
  }, [url]);
  if (frames.length < 5) return null;
  return (
    <div class="filmstrip">
      {frames.map((f, i) => (
        <img key={i} src={f} alt="" />
      ))}
      <span class="filmstrip-marker" style={{ left: Math.min(99, percent) + '%' }} />
    </div>
  );
}

export function shuffled<T>(list: T[], random: () => number = Math.random): T[] {
  const out = list.slice();
  for (let i = out.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

export function QuotePanel() {
  const [order] = useState<Quote[]>(() => shuffled(QUOTES));
  const [at, setAt] = useState(0);
  const [fading, setFading] = useState(false);
  const [game, setGame] = useState(false);
  useEffect(() => {
    if (game) return;
    let fade: ReturnType<typeof setTimeout> | undefined;
    const every = setInterval(() => {
      setFading(true);
      fade = setTimeout(() => {
        setAt((n) => (n + 1) % order.length);
        setFading(false);
      }, 450);
    }, 8000);
    return () => {
      clearInterval(every);
      if (fade) clearTimeout(fade);
    };
  }, [game, order]);
  if (game) return <QuickGame onClose={() => setGame(false)} />;
  const q = order[at];
  return (
    <div class="quotes">
      <p class={fading ? 'quote out' : 'quote'}>
        “{q.t}” <span class="by">— {q.by}</span>
      </p>
      <button class="link" onClick={() => setGame(true)}>
        Play a quick game while you wait
      </button>
    </div>
  );
}

const BEST_KEY = 'zq-run-best';

function readBest(): number {
  try {
    return Number(localStorage.getItem(BEST_KEY)) || 0;
  } catch {
    return 0;
  }
}

function cssColour(name: string, fallback: string): string {
  const v = getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  return v || fallback;
}

export function QuickGame({ onClose }: { onClose: () => void }) {
  const box = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const [tip, setTip] = useState('Tap the game to start. Tap again to jump.');
  const [label, setLabel] = useState('Score 0');
  const game = useRef<Game>(newGame(readBest()));

  useEffect(() => {
    const c = canvas.current!;
    box.current?.focus();
    const dpr = Math.min(2, window.devicePixelRatio || 1);
    let width = c.clientWidth || 300;
    c.width = width * dpr;
    c.height = 120 * dpr;
    const brand = cssColour('--brand', '#c6f25b');
    const line = cssColour('--line', '#444');
    const dim = cssColour('--dim', '#888');
    let last = 0;
    let frame = 0;
    const draw = () => {
      const g = game.current;
      const ctx = c.getContext('2d')!;
      ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
      ctx.clearRect(0, 0, width, 120);
      ctx.fillStyle = line;
      ctx.fillRect(0, GROUND, width, 2);
      ctx.fillStyle = dim;
      for (const o of g.obs) {
        ctx.beginPath();
        ctx.roundRect(o.x, GROUND - o.h, o.w, o.h, 4);
        ctx.fill();
      }
      const top = GROUND - 16 - g.y;
      ctx.fillStyle = brand;
      ctx.beginPath();
      ctx.roundRect(28, top, 22, 16, 5);
      ctx.fill();
      ctx.save();
      ctx.translate(28, top - 1);
      ctx.rotate(g.y > 0 ? -0.35 : -0.08);
      ctx.fillRect(0, -5, 22, 5);
      ctx.restore();
      const s = score(g);
      setLabel(`Score ${s}` + (g.best ? ` · Best ${g.best}` : ''));
    };
    const tick = (t: number) => {
      frame = 0;
      const g = game.current;
      if (g.mode !== 'run') return draw();
      if (document.visibilityState === 'hidden') {
        last = 0;
        return;
      }
      const dt = last ? Math.min(0.05, (t - last) / 1000) : 0;
      last = t;
      if (step(g, dt, width, performance.now())) {
        try {
          if (g.best > readBest()) localStorage.setItem(BEST_KEY, String(g.best));
        } catch {
          // the best score then lives only in this run
        }
        setTip('Game over. Tap the game to play again.');
        return draw();
      }
      draw();
      frame = requestAnimationFrame(tick);
    };
    const onVisible = () => {
      if (document.visibilityState === 'visible' && game.current.mode === 'run' && !frame) {
        last = 0;
        frame = requestAnimationFrame(tick);
      }
    };
    document.addEventListener('visibilitychange', onVisible);
    (c as HTMLCanvasElement & { zqPress?: () => void }).zqPress = () => {
      const g = game.current;
      const was = g.mode;
      press(g, performance.now());
      if (was !== 'run' && g.mode === 'run') {
        setTip('');
        last = 0;
        width = c.clientWidth || width;
        if (!frame) frame = requestAnimationFrame(tick);
      }
    };
    draw();
    return () => {
      document.removeEventListener('visibilitychange', onVisible);
      if (frame) cancelAnimationFrame(frame);
    };
  }, []);

  const hit = () => (canvas.current as (HTMLCanvasElement & { zqPress?: () => void }) | null)?.zqPress?.();
  return (
    <div
      class="game"
      ref={box}
      tabIndex={0}
      role="group"
      aria-label="Quick game. Space or tap to jump."
      onKeyDown={(e) => {
        if (e.key === ' ' || e.key === 'ArrowUp') {
          e.preventDefault();
          if (!e.repeat) hit();
        } else if (e.key === 'Escape') onClose();
      }}
    >
      <div class="game-head">
        <span class="game-score">{label}</span>
        <button class="btn sm ghost" onClick={onClose}>
          Close
        </button>
      </div>
      <canvas ref={canvas} class="game-canvas" onPointerDown={hit} />
      <p class="fine">{tip}</p>
    </div>
  );
}
