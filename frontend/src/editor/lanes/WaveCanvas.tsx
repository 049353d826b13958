// The waveform of the visible part of one clip, drawn from the 10 ms summary.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { SoundCacheRef } from '../../bridge/commands';
import { onSummary, requestSummary } from './waveforms';

const MAX_W = 8000;

export function WaveCanvas({ ref_, from, clipAt, dur, zoom, window, main }: { ref_: SoundCacheRef; from: number; clipAt: number; dur: number; zoom: number; window: [number, number]; main: boolean }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [tick, setTick] = useState(0);
  // What the last drawing had: the summary filled up to `upTo` (it fills from the start) and the
  // slice it ended at; the height measured for `sized` (zoom and window).
  const drawn = useRef({ upTo: -1, end: 0, h: 0, sized: '' });
  useEffect(() => {
    requestSummary(ref_);
    // A summary being built tells every listener as it grows; a waveform whose slices were
    // all there when it was drawn has nothing new to show.
    return onSummary(ref_, () => {
      if (drawn.current.upTo < drawn.current.end) setTick((n) => n + 1);
    });
  }, [ref_.id]);
  // Only the part of the clip inside the drawn window.
  const a = Math.max(0, window[0] - clipAt);
  const b = Math.min(dur, window[1] - clipAt);
  const left = a * zoom;
  const width = Math.min(MAX_W, Math.max(0, (b - a) * zoom));
  // Drawn again only when what it shows changed: the lanes render on every step of a drag, and
  // redrawing every visible waveform each time costs the drag its frames.
  useEffect(() => {
    const el = canvas.current;
    const s = requestSummary(ref_);
    if (!el || !s || width <= 0) return;
    const ratio = Math.min(2, globalThis.devicePixelRatio || 1);
    // Measuring lays the page out; a trim changes only the width, so the height is measured
    // again only when the zoom or the window moved.
    const sized = zoom + ':' + window[0] + ':' + window[1];
    const d = drawn.current;
    if (!d.h || d.sized !== sized) {
      d.h = el.clientHeight || (main ? 60 : 42);
      d.sized = sized;
    }
    const h = d.h;
    const W = Math.max(1, Math.round(width * ratio));
    const H = Math.max(1, Math.round(h * ratio));
    if (el.width !== W) el.width = W;
    if (el.height !== H) el.height = H;
    const ctx = el.getContext('2d');
    if (!ctx) return;
    ctx.clearRect(0, 0, W, H);
    ctx.fillStyle = main ? 'rgba(20,32,70,0.62)' : 'rgba(10,60,40,0.55)';
    const perCol = (b - a) / W;
    for (let x = 0; x < W; x++) {
      const t0 = from + a + x * perCol;
      const i0 = Math.floor(t0 * 100);
      const i1 = Math.max(i0 + 1, Math.floor((t0 + perCol) * 100));
      let v = 0;
      for (let i = i0; i < i1 && i < s.filled; i++) if (s.data[i] > v) v = s.data[i];
      const half = Math.max(0.5 * ratio, (v / 255) * (H / 2 - ratio));
      ctx.fillRect(x, H / 2 - half, 1, half * 2);
    }
    drawn.current.upTo = s.filled;
    drawn.current.end = Math.ceil((from + b) * 100);
  }, [ref_.id, from, a, b, width, main, tick]);
  if (width <= 0) return null;
  return <canvas ref={canvas} class="wave" style={{ left: left + 'px', width: width + 'px' }} />;
}
