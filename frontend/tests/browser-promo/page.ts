// Draws promo beats on request: a contact sheet of every kind and view, and single frames.
import '../../src/graphics/fontfaces';
import '../../src/theme/fonts';
import type { TimelineClip } from '../../src/edit/model';
import { GRAPHICS_FONTS } from '../../src/graphics/fonts';
import type { BeatCard } from '../../src/promo/card';
import { drawCardBeat, drawPictureBeat } from '../../src/promo/draw';

// A stand-in screen recording: stripes and a button, so views show where they look.
function screenPicture(): HTMLCanvasElement {
  const c = document.createElement('canvas');
  c.width = 390;
  c.height = 844;
  const g = c.getContext('2d')!;
  g.fillStyle = '#f3f4f6';
  g.fillRect(0, 0, 390, 844);
  ['#4f7cff', '#c6f432', '#a78bfa', '#ff6b4a'].forEach((col, i) => {
    g.fillStyle = col;
    g.fillRect(20, 120 + i * 140, 350, 100);
  });
  g.fillStyle = '#111';
  g.beginPath();
  g.arc(195, 770, 40, 0, Math.PI * 2);
  g.fill();
  return c;
}

export interface Frame {
  card: BeatCard;
  track: 'video' | 'text';
  u: number;
  dur: number;
  pic?: boolean;
  label?: string;
}

function draw(g: CanvasRenderingContext2D, W: number, H: number, f: Frame, pic: HTMLCanvasElement): void {
  const clip: TimelineClip = { id: 'x', kind: f.track === 'text' ? 'text' : 'video', at: 0, dur: f.dur, in: 0, beat: f.card };
  g.fillStyle = '#000';
  g.fillRect(0, 0, W, H);
  if (f.track === 'text') drawCardBeat(g, W, H, f.u, clip);
  else drawPictureBeat(g, W, H, f.u, clip, f.pic === false ? null : { img: pic, w: pic.width, h: pic.height });
}

declare global {
  interface Window {
    promo: {
      sheet(frames: Frame[], W: number, H: number, cols: number): Promise<string>;
      frame(f: Frame, W: number, H: number): Promise<number[]>;
    };
  }
}

async function fonts(): Promise<void> {
  await Promise.all(GRAPHICS_FONTS.map((f) => document.fonts.load(f, 'Aa1').catch(() => null)));
}

window.promo = {
  async sheet(frames, W, H, cols) {
    await fonts();
    const pic = screenPicture();
    const rows = Math.ceil(frames.length / cols);
    const sheet = document.createElement('canvas');
    sheet.width = cols * W;
    sheet.height = rows * (H + 24);
    const s = sheet.getContext('2d')!;
    s.fillStyle = '#333';
    s.fillRect(0, 0, sheet.width, sheet.height);
    const cell = document.createElement('canvas');
    cell.width = W;
    cell.height = H;
    const g = cell.getContext('2d')!;
    frames.forEach((f, i) => {
      draw(g, W, H, f, pic);
      const x = (i % cols) * W;
      const y = Math.floor(i / cols) * (H + 24);
      s.drawImage(cell, x, y);
      s.fillStyle = '#fff';
      s.font = '14px sans-serif';
      s.fillText(f.label ?? f.card.view ?? f.card.kind, x + 6, y + H + 17);
    });
    return sheet.toDataURL('image/png');
  },
  async frame(f, W, H) {
    await fonts();
    const c = document.createElement('canvas');
    c.width = W;
    c.height = H;
    const g = c.getContext('2d')!;
    draw(g, W, H, f, screenPicture());
    const d = g.getImageData(0, 0, W, H).data;
    let sum = 0;
    for (let i = 0; i < d.length; i += 4) sum += d[i] + d[i + 1] + d[i + 2];
    return [sum / (W * H * 3)];
  },
};
document.body.dataset.ready = '1';
