// A clip's picture presented in a device shot or a floating window over a glowing backdrop.
import type { TimelineClip } from '../edit/model';
import { hexRgb, isHexColour, withAlpha } from '../graphics/colour';
import { roundRect } from '../graphics/text';
import { easeOutCubic } from './ease';
import { hooks } from './hooks';
import type { LayerMotion } from './motion';
import type { Prepared } from './picture';
import type { Ctx2D } from './scene';

interface Present {
  kind?: string;
  bg?: string;
  glow?: string;
  tilt?: boolean;
  taps?: { t: number; x: number; y: number }[];
  words?: unknown;
  stage?: unknown;
}

export function drawPresentation(g: Ctx2D, W: number, H: number, clip: TimelineClip, P: Prepared, d: number, srcTime: number, m: LayerMotion): void {
  const p = clip.fx!.present as Present;
  const bg = isHexColour(p.bg) ? p.bg : '#0e1015';
  const glow = isHexColour(p.glow) ? p.glow : '#6d8bff';
  const taps = Array.isArray(p.taps) ? p.taps.filter((x) => x && Number.isFinite(x.t) && Number.isFinite(x.x) && Number.isFinite(x.y)) : [];
  if (p.kind && p.kind !== 'window' && !P.croppedLT) {
    // The clip's own time and length drive the device shot's camera.
    const shotInfo = { kind: 'device', device: p.kind, theme: { bg, glow }, seed: Math.round(clip.at * 10), taps, words: p.words, stage: p.stage, t: d, dur: clip.dur };
    if (hooks.drawDeviceShot(g, W, H, shotInfo, { img: P.img, w: P.w, h: P.h }, srcTime)) return;
  }
  const portrait = H > W;
  g.save();
  g.globalAlpha = Math.max(0, Math.min(1, m.alpha));
  g.fillStyle = bg;
  g.fillRect(0, 0, W, H);
  const R = 0.65 * Math.max(W, H);
  const rg = g.createRadialGradient(W / 2, H / 2, 0, W / 2, H / 2, R);
  rg.addColorStop(0, withAlpha(glow, 0.3));
  rg.addColorStop(0.5, withAlpha(glow, 0.08));
  rg.addColorStop(1, withAlpha(glow, 0));
  g.fillStyle = rg;
  g.fillRect(0, 0, W, H);

  const ww = (portrait ? 0.9 : 0.8) * W;
  const bar = Math.max(0.035 * Math.min(W, H), 10);
  const ph = Math.min((ww * P.h) / P.w, H * (portrait ? 0.62 : 0.8) - bar);
  const wh = ph + bar;
  const b = easeOutCubic(d / 0.9);
  const x = p.tilt === false ? 0 : 1 - b;
  const cx = W / 2;
  const cy = H * (portrait ? 0.46 : 0.5) + Math.sin((2 * Math.PI * d) / 4.2) * 0.005 * H;
  let zoom = 1;
  let zx = 0;
  let zy = 0;
  let ripple: { u: number; x: number; y: number } | null = null;
  for (const tap of taps) {
    const u = srcTime - tap.t;
    if (u < -0.7 || u > 1.8) continue;
    const z = 1 + 0.5 * Math.min(easeOutCubic((u + 0.7) / 0.6), 1 - easeOutCubic((u - 1.2) / 0.6));
    if (z > zoom) {
      zoom = z;
      zx = tap.x;
      zy = tap.y;
    }
    if (u >= 0 && u < 0.6) ripple = { u, x: tap.x, y: tap.y };
  }
  g.translate(cx, cy);
  g.transform(1, -0.07 * x, 0.05 * x, 1, 0, 0);
  g.rotate(-0.03 * x);
  const s = 0.9 + 0.1 * b;
  g.scale(s, s);
  const left = -ww / 2;
  const top = -wh / 2;
  if (zoom > 1) {
    const px = left + zx * ww;
    const py = top + bar + zy * ph;
    g.translate(px, py);
    g.scale(zoom, zoom);
    g.translate(-px, -py);
  }
  const radius = Math.max(8, 0.018 * ww);
  const [r0, g0, b0] = hexRgb(bg);
  const lightBody = r0 + g0 + b0 > 450;
  g.save();
  g.shadowColor = withAlpha(glow, 0.45);
  g.shadowBlur = 0.12 * ww;
  g.shadowOffsetY = 0.02 * ww;
  g.fillStyle = lightBody ? '#ffffff' : '#1a1c22';
  roundRect(g, left, top, ww, wh, radius);
  g.fill();
  g.shadowColor = 'rgba(0,0,0,0.45)';
  g.shadowBlur = 0.05 * ww;
  g.shadowOffsetY = 0.025 * ww;
  g.fill();
  g.restore();
  g.fillStyle = lightBody ? 'rgba(0,0,0,0.18)' : 'rgba(255,255,255,0.22)';
  for (const k of [0.75, 1.35, 1.95]) {
    g.beginPath();
    g.arc(left + k * bar, top + bar / 2, 0.17 * bar, 0, Math.PI * 2);
    g.fill();
  }
  g.save();
  roundRect(g, left, top + bar, ww, ph, 0.6 * radius);
  g.clip();
  g.filter = P.filter;
  g.drawImage(P.img, P.sx, P.sy, P.sw, P.sh, left, top + bar, ww, ph);
  g.filter = 'none';
  g.restore();
  if (ripple) {
    const k = 1 - ripple.u / 0.6;
    const rr = ww * (0.018 + 0.07 * ripple.u);
    g.beginPath();
    g.arc(left + ripple.x * ww, top + bar + ripple.y * ph, rr, 0, Math.PI * 2);
    g.fillStyle = withAlpha(glow, 0.28 * k);
    g.fill();
    g.strokeStyle = `rgba(255,255,255,${0.9 * k})`;
    g.lineWidth = Math.max(1, 0.004 * ww);
    g.stroke();
  }
  g.restore();
}
