// Draws one picture of a project's timeline at a time onto a 2D canvas.
import type { TimelineClip, TimelineTrack } from '../edit/model';
import { faceAt, faceBoxOnOutput, followX, textKeepOut, type FaceBox, type KeepOut, type OutputBox } from '../media/faces';
import { makeCanvas, type AnyCanvas } from '../media/filters';
import { captionRepeatsText, drawCaptions } from '../graphics/captions';
import { drawTextCard } from '../graphics/cards';
import { drawBrand } from '../graphics/brand';
import { isHexColour } from '../graphics/colour';
import { roundRect } from '../graphics/text';
import { applyColourLook } from './colourlook';
import { clamp, easeInOutCubic, easeOutCubic } from './ease';
import { hooks, type CalloutZoom } from './hooks';
import { applyClipMotion, applyCutTransitions, applyOverlap, applyOverlayTransitions, newMotion, overlapAt, resetMotion, type Overlap } from './motion';
import { drawBackdrop, drawCover, filterWorks, fitRect, preparePicture, type Prepared } from './picture';
import { drawPresentation } from './present';
import { stage } from './profile';
import { boxMark, boxRestore, clearBoxes, faceFollow, placeText, recordBox, textFrame, type ClipPicture, type Ctx2D, type FrameScene } from './scene';

export { layoutBoxes, layoutBoxOf, placeText } from './scene';
export { overlapAt, clipWindow } from './motion';
export { keyAvailable } from './colourpass';
export { captionCharLimit } from '../graphics/captions';
export { loadFontsFor } from '../graphics/fonts';

const motion = newMotion();
const num = (v: unknown, d: number) => (typeof v === 'number' && Number.isFinite(v) ? v : d);
const visibleAt = (c: TimelineClip, t: number) => c.at <= t && t < c.at + c.dur;
const BLENDS: Record<string, GlobalCompositeOperation> = { screen: 'screen', multiply: 'multiply', overlay: 'overlay' };

function clipAt(track: TimelineTrack, t: number): number {
  const cs = track.clips;
  for (let i = 0; i < cs.length; i++) if (visibleAt(cs[i], t)) return i;
  return -1;
}

// Where a layer goes: the whole frame, a pip box or an interpolated box.
interface Target {
  x: number;
  y: number;
  w: number;
  h: number;
  radius: number;
  ring: string | null;
  ringA: number;
}

export interface PipBox {
  x: number;
  y: number;
  w: number;
  h: number;
  circle: boolean;
  ring: string | null;
}

export function pipBox(clip: TimelineClip, picW: number, picH: number, W: number, H: number): PipBox {
  const p = (clip.fx?.pip ?? {}) as { shape?: string; size?: number; corner?: string; ring?: string };
  const m = Math.min(W, H);
  const margin = 0.05 * m;
  const circle = p.shape === 'circle';
  let w: number;
  let h: number;
  if (circle) w = h = clamp(num(p.size, 0.3), 0.12, 0.6) * m;
  else {
    w = clamp(num(p.size, 0.38), 0.15, 0.7) * W;
    h = Math.min(0.6 * H, (w * picH) / Math.max(1, picW));
  }
  const corner = typeof p.corner === 'string' && /^[tb][lr]$/.test(p.corner) ? p.corner : 'tr';
  const portrait = H > W;
  const x = corner.endsWith('l') ? margin : W - w - margin;
  const y = corner.startsWith('t') ? H * (portrait ? 0.1 : 0.06) : H * (portrait ? 0.7 : 0.94) - h;
  const ring = isHexColour(p.ring) ? p.ring : circle ? '#ffffff' : null;
  return { x, y, w, h, circle, ring };
}

// The swap strength at u seconds into the clip, and whether it is in the back half of its window.
export function swapAt(clip: TimelineClip, u: number): { k: number; back: boolean } | null {
  const swaps = (clip.fx?.pip as { swaps?: unknown } | undefined)?.swaps;
  if (!Array.isArray(swaps)) return null;
  for (const w of swaps) {
    if (!Array.isArray(w) || w.length < 2) continue;
    const s = num(w[0], NaN);
    const e = num(w[1], NaN);
    if (!(u >= s && u < e)) continue;
    const k = Math.min(easeInOutCubic((u - s) / 0.35), easeInOutCubic((e - u) / 0.35));
    if (k > 0) return { k, back: u >= (s + e) / 2 };
  }
  return null;
}

interface LayerOptions {
  main: boolean;
  clipIndex: number;
  overlap: Overlap | null;
  incoming: boolean;
  target: Target | null;
  zoomCallout: CalloutZoom | null;
  // The speaker cut-out redraws the layer with the mask as its picture and nothing else.
  mask: ClipPicture | null;
}

const layerOpts: LayerOptions = { main: false, clipIndex: 0, overlap: null, incoming: false, target: null, zoomCallout: null, mask: null };

function lerpTarget(a: Target, b: Target, k: number, out: Target): Target {
  out.x = a.x + (b.x - a.x) * k;
  out.y = a.y + (b.y - a.y) * k;
  out.w = a.w + (b.w - a.w) * k;
  out.h = a.h + (b.h - a.h) * k;
  out.radius = a.radius + (b.radius - a.radius) * k;
  return out;
}

const frameTarget = (W: number, H: number): Target => ({ x: 0, y: 0, w: W, h: H, radius: 0, ring: null, ringA: 0 });

// Draws one layer; answers false when it drew nothing.
function drawLayer(g: Ctx2D, W: number, H: number, t: number, scene: FrameScene, track: TimelineTrack, clip: TimelineClip, o: LayerOptions): boolean {
  const pic = o.mask ?? scene.frame(clip, track, t);
  if (clip.beat) {
    if (!o.mask) hooks.drawBeat(g, W, H, t, track, clip, scene, pic);
    return true;
  }
  if (!pic || !(pic.w > 0) || !(pic.h > 0)) return false;
  const m = resetMotion(motion);
  const d = t - clip.at;
  const fx = clip.fx;
  applyClipMotion(m, clip, d, H);
  let zoom: number;
  let fit: string;
  let focusX = num(scene.opts.focusX, 0.5);
  let focusY = 0.5;
  const P = preparePicture(g, pic, fx, W, H, !!o.mask);
  if (o.main) {
    const e = clamp(d / Math.max(0.1, clip.dur), 0, 1);
    zoom = num(clip.zoom, 1) * (1 + num(clip.push, 0) * e);
    fit = clip.fit === 'fill' || clip.fit === 'fit' ? clip.fit : scene.opts.layout === 'fit' ? 'fit' : 'fill';
    focusY = 0.5 - 0.6 * (Math.max(1, zoom) - 1);
    const freeze = typeof clip.freezeAt === 'number' ? clip.freezeAt : null;
    let srcTime = num(clip.in, 0) + (freeze ?? d);
    if (scene.srcDur > 0) srcTime = Math.min(srcTime, scene.srcDur);
    if (fit === 'fill' && scene.faces && scene.opts.reframe !== false) {
      const s = Math.max(W / P.w, H / P.h) * Math.max(1, zoom);
      const fw = W / s / P.w;
      const fh = H / s / P.h;
      if (fw < 0.95) focusX = followX(scene.faces, srcTime, fw);
      const face = faceAt(scene.faces, srcTime);
      if (face && fh < 0.98) focusY = clamp(face.y + face.h / 2 + 0.12 * fh, fh / 2, 1 - fh / 2);
    }
    const outgoing = !!o.overlap && !o.incoming;
    if (!outgoing && !o.mask) {
      faceFollow.on = true;
      faceFollow.srcW = P.w;
      faceFollow.srcH = P.h;
      faceFollow.zoom = zoom;
      faceFollow.endZoom = num(clip.zoom, 1) * (1 + num(clip.push, 0));
      faceFollow.focusX = focusX;
      faceFollow.focusY = focusY;
      faceFollow.fit = fit;
      faceFollow.srcTime = srcTime;
    }
    applyCutTransitions(m, track.clips, o.clipIndex, clamp(t, clip.at, clip.at + clip.dur - 1e-6), W);
    if (o.overlap) applyOverlap(m, o.overlap, o.incoming, W, H);
  } else {
    zoom = fx && 'anim' in fx ? 1 : clip.kind === 'image' ? 1.04 + (0.08 * d) / clip.dur : 1 + (0.03 * d) / clip.dur;
    fit = clip.fit === 'fit' ? 'fit' : 'fill';
    applyOverlayTransitions(m, clip, t, W, H, true);
  }
  zoom *= m.kb;
  if (o.mask) {
    m.colourA = 0;
    m.inv = 0;
  }

  if (fx?.present && typeof fx.present === 'object') {
    if (o.mask) return false;
    drawPresentation(g, W, H, clip, P, d, num(clip.in, 0) + d, m);
    if (o.main) faceFollow.on = false;
    else faceFollow.covered = true;
    return true;
  }

  // Where the picture goes.
  let target = o.target;
  let pip: PipBox | null = null;
  if (!target && clip.fit === 'pip' && !o.main) {
    pip = pipBox(clip, P.w, P.h, W, H);
    target = { x: pip.x, y: pip.y, w: pip.w, h: pip.h, radius: pip.circle ? pip.w / 2 : 0.025 * W, ring: pip.ring, ringA: 1 };
  }
  const full = !target;
  const tx = target ? target.x : 0;
  const ty = target ? target.y : 0;
  const tw = target ? target.w : W;
  const th = target ? target.h : H;
  const cx = tx + tw / 2;
  const cy = ty + th / 2;

  const ox = num(fx?.x, 0) * W + m.dx;
  const oy = num(fx?.y, 0) * H + m.dy;
  const rot = num(fx?.rotate, 0) + m.rot;
  const sc = num(fx?.scale, 1) * m.s;
  const alpha = clamp(num(fx?.opacity, 1) * m.alpha, 0, 1);

  g.save();
  if (o.zoomCallout && o.main) {
    const c = o.zoomCallout;
    g.translate(c.x * W, c.y * H);
    g.scale(c.z, c.z);
    g.translate(-c.x * W, -c.y * H);
  }
  g.translate(cx + ox, cy + oy);
  g.rotate((rot * Math.PI) / 180);
  g.scale(fx?.flipX ? -sc : sc, sc);
  g.translate(-cx, -cy);
  if (!o.mask) {
    let bw = tw;
    let bh = th;
    if (full && fit === 'fit') {
      const r = fitRect(P, W, H, zoom);
      bw = r[2];
      bh = r[3];
    }
    recordBox(clip.id, track.id, clip.kind, o.main, (cx + ox) / W, (cy + oy) / H, (bw * Math.abs(sc)) / W, (bh * Math.abs(sc)) / H, rot);
  }

  if (alpha > 0.003 && Math.abs(sc) > 0.003) {
    if (!o.main) g.globalCompositeOperation = BLENDS[String(fx?.blend)] ?? 'source-over';
    if (m.clipL > 0 || m.clipR < 1) {
      g.beginPath();
      g.rect(tx + m.clipL * tw, ty - 1e5, Math.max(0, (m.clipR - m.clipL) * tw), th + 2e5);
      g.clip();
    }
    if (target && target.radius > 0) {
      roundRect(g, tx, ty, tw, th, target.radius);
      g.clip();
    } else if (!o.main && full && fit === 'fill' && num(fx?.scale, 1) < 0.98) {
      roundRect(g, 0, 0, W, H, (0.025 * Math.min(W, H)) / Math.max(0.01, Math.abs(sc)));
      g.clip();
    }
    const paint = () => {
      if (!full) drawCover(g, P, tx, ty, tw, th, 0.5, 0.5, 1);
      else if (fit === 'fit') {
        const r = fitRect(P, W, H, zoom);
        drawPartFit(g, P, r);
      } else drawCover(g, P, 0, 0, W, H, focusX, focusY, zoom);
    };
    if (full && fit === 'fit' && !P.keyed && !o.mask) {
      g.globalAlpha = alpha;
      drawBackdrop(g, P, W, H);
    }
    g.filter = P.filter;
    if (m.smear > 0.03) {
      for (let i = 0; i < 4; i++) {
        g.save();
        g.globalAlpha = i === 0 ? alpha : alpha * 0.38 * (1 - i / 4);
        const k = (i / 3) * m.smear;
        if (m.smearX || m.smearY) g.translate((k * m.smearX) / sc, (k * m.smearY) / sc);
        else {
          const z = 1 + k * 0.07;
          g.translate(cx, cy);
          g.scale(z, z);
          g.translate(-cx, -cy);
        }
        paint();
        g.restore();
      }
    } else {
      g.globalAlpha = alpha;
      paint();
    }
    g.filter = 'none';
  }
  g.restore();

  if (o.mask) return true;
  if (target && target.ring && target.ringA > 0.003) {
    g.save();
    g.globalAlpha = target.ringA;
    g.strokeStyle = target.ring;
    g.lineWidth = Math.max(2, 0.025 * Math.min(tw, th));
    roundRect(g, tx, ty, tw, th, target.radius);
    g.stroke();
    g.restore();
  }
  finishLayer(g, W, H, m.inv, m.colour, m.colourA);
  if (!o.main && full && fit === 'fill' && alpha > 0.98 && sc >= 0.999 && !ox && !oy && !P.keyed && (fx?.blend ?? 'normal') === 'normal') faceFollow.covered = true;
  return true;
}

function drawPartFit(g: Ctx2D, P: Prepared, r: [number, number, number, number]): void {
  g.drawImage(P.img, P.sx, P.sy, P.sw, P.sh, r[0], r[1], r[2], r[3]);
}

function finishLayer(g: Ctx2D, W: number, H: number, inv: number, colour: string, colourA: number): void {
  if (inv) {
    g.save();
    g.globalCompositeOperation = 'difference';
    g.fillStyle = '#ffffff';
    g.fillRect(0, 0, W, H);
    g.restore();
  }
  if (colourA > 0.002) {
    g.save();
    g.globalAlpha = Math.min(1, colourA);
    g.fillStyle = colour;
    g.fillRect(0, 0, W, H);
    g.restore();
  }
}

// The main track at t: an overlap draws both sides, outgoing first.
function drawMain(g: Ctx2D, W: number, H: number, t: number, scene: FrameScene, track: TimelineTrack, callout: CalloutZoom | null, target: Target | null, mask: ClipPicture | null = null): boolean {
  const ov = overlapAt(track, t, scene.srcDur);
  const o = layerOpts;
  o.main = true;
  o.target = target;
  o.zoomCallout = callout;
  o.mask = mask;
  if (ov) {
    if (mask) return false;
    o.overlap = ov;
    o.incoming = false;
    o.clipIndex = track.clips.indexOf(ov.a);
    drawLayer(g, W, H, t, scene, track, ov.a, o);
    o.incoming = true;
    o.clipIndex = track.clips.indexOf(ov.b);
    drawLayer(g, W, H, t, scene, track, ov.b, o);
    o.overlap = null;
    return true;
  }
  const i = clipAt(track, t);
  if (i < 0) return false;
  o.overlap = null;
  o.incoming = false;
  o.clipIndex = i;
  return drawLayer(g, W, H, t, scene, track, track.clips[i], o);
}

function drawOverlay(g: Ctx2D, W: number, H: number, t: number, scene: FrameScene, track: TimelineTrack, clip: TimelineClip, target: Target | null): boolean {
  const o = layerOpts;
  o.main = false;
  o.overlap = null;
  o.incoming = false;
  o.target = target;
  o.zoomCallout = null;
  o.mask = null;
  o.clipIndex = track.clips.indexOf(clip);
  return drawLayer(g, W, H, t, scene, track, clip, o);
}

// ---- split screen ----

function splitSide(clip: TimelineClip) {
  const s = (clip.fx?.split ?? {}) as { side?: string; share?: number; line?: string };
  const side = s.side === 'bottom' || s.side === 'left' || s.side === 'right' || s.side === 'card' ? s.side : 'top';
  return { side, share: s.share, line: s.line };
}

function drawSplit(g: Ctx2D, W: number, H: number, t: number, scene: FrameScene, main: TimelineTrack, track: TimelineTrack, clip: TimelineClip, pic: ClipPicture, callout: CalloutZoom | null): void {
  const { side, share: rawShare, line } = splitSide(clip);
  const d = t - clip.at;
  const left = clip.at + clip.dur - t;
  const share = clamp(num(rawShare, 0.5), 0.3, 0.7);
  const k = easeOutCubic(Math.min(1, d / 0.35, left / 0.3));
  const l = share * k;
  let mx = 0, my = 0, mw = W, mh = H, px = 0, py = 0, pw = 0, ph = 0;
  if (side === 'top') {
    ph = l * H; pw = W; my = ph; mh = H - ph;
  } else if (side === 'bottom') {
    ph = l * H; pw = W; py = H - ph; mh = H - ph;
  } else if (side === 'left') {
    pw = l * W; ph = H; mx = pw; mw = W - pw;
  } else {
    pw = l * W; ph = H; px = W - pw; mw = W - pw;
  }
  const scale = Math.max(mw / W, mh / H);
  const anchor = side === 'top' || side === 'bottom' ? Math.min(H - mh / scale / 2, Math.max(mh / scale / 2, 0.42 * H)) : H / 2;
  g.save();
  g.beginPath();
  g.rect(mx, my, mw, mh);
  g.clip();
  g.translate(mx + mw / 2, my + mh / 2);
  g.scale(scale, scale);
  g.translate(-W / 2, -anchor);
  drawMain(g, W, H, t, scene, main, callout, null);
  g.restore();
  faceFollow.on = false;
  if (pw > 0.5 && ph > 0.5) {
    const P = preparePicture(g, pic, clip.fx, W, H);
    const aspectGap = Math.max(P.w / P.h, pw / ph) / Math.min(P.w / P.h, pw / ph);
    g.save();
    g.beginPath();
    g.rect(px, py, pw, ph);
    g.clip();
    g.filter = P.filter;
    if (aspectGap < 1.3) drawCover(g, P, px, py, pw, ph, 0.5, 0.5, 1);
    else {
      const soft = filterWorks(g);
      g.filter = soft ? `blur(${Math.round(0.04 * Math.min(pw, ph))}px) brightness(0.55)` : 'none';
      drawCover(g, P, px, py, pw, ph, 0.5, 0.5, 1);
      if (!soft) {
        g.fillStyle = 'rgba(0,0,0,0.45)';
        g.fillRect(px, py, pw, ph);
      }
      g.filter = P.filter;
      const s = Math.min(pw / P.w, ph / P.h) * 0.94;
      g.drawImage(P.img, P.sx, P.sy, P.sw, P.sh, px + (pw - P.w * s) / 2, py + (ph - P.h * s) / 2, P.w * s, P.h * s);
    }
    g.restore();
    recordBox(clip.id, track.id, clip.kind, false, (px + pw / 2) / W, (py + ph / 2) / H, pw / W, ph / H, 0);
  }
  if (k > 0 && isHexColour(line)) {
    const th = Math.max(2, Math.round(0.004 * Math.min(W, H)));
    g.fillStyle = line;
    if (side === 'top') g.fillRect(0, l * H - th / 2, W, th);
    else if (side === 'bottom') g.fillRect(0, H - l * H - th / 2, W, th);
    else if (side === 'left') g.fillRect(l * W - th / 2, 0, th, H);
    else g.fillRect(W - l * W - th / 2, 0, th, H);
  }
}

function drawSplitCard(g: Ctx2D, W: number, H: number, t: number, track: TimelineTrack, clip: TimelineClip, pic: ClipPicture): void {
  const { share: rawShare } = splitSide(clip);
  const d = t - clip.at;
  const left = clip.at + clip.dur - t;
  const portrait = H > W;
  const c = easeOutCubic(Math.min(1, d / 0.35, left / 0.25));
  if (c <= 0.003) return;
  const share = clamp(num(rawShare, portrait ? 0.42 : 0.55), 0.25, 0.6);
  const P = preparePicture(g, pic, clip.fx, W, H);
  let w = portrait ? 0.9 * W : 0.62 * W;
  let h = (w * P.h) / P.w;
  if (h > share * H) {
    h = share * H;
    w = (h * P.w) / P.h;
  }
  const x = (W - w) / 2;
  const y = H * (portrait ? 0.06 : 0.08) - (1 - c) * 0.04 * H;
  const m = Math.min(W, H);
  const s = 0.94 + 0.06 * c;
  g.save();
  g.globalAlpha = c;
  g.translate(x + w / 2, y + h / 2);
  g.scale(s, s);
  g.translate(-(x + w / 2), -(y + h / 2));
  g.save();
  g.shadowColor = 'rgba(0,0,0,0.35)';
  g.shadowBlur = 0.05 * m;
  g.shadowOffsetY = 0.012 * m;
  g.fillStyle = '#ffffff';
  roundRect(g, x, y, w, h, 0.03 * m);
  g.fill();
  g.restore();
  roundRect(g, x, y, w, h, 0.03 * m);
  g.clip();
  g.filter = P.filter;
  drawCover(g, P, x, y, w, h, 0.5, 0.5, 1);
  g.restore();
  recordBox(clip.id, track.id, clip.kind, false, (x + w / 2) / W, (y + h / 2) / H, (w * s) / W, (h * s) / H, 0);
}

// ---- picture-in-picture swap ----

const swapFrom: Target = { x: 0, y: 0, w: 0, h: 0, radius: 0, ring: null, ringA: 0 };
const swapBox: Target = { x: 0, y: 0, w: 0, h: 0, radius: 0, ring: null, ringA: 0 };

function drawSwap(g: Ctx2D, W: number, H: number, t: number, scene: FrameScene, main: TimelineTrack, track: TimelineTrack, clip: TimelineClip, k: number, back: boolean, callout: CalloutZoom | null): void {
  const pic = scene.frame(clip, track, t);
  const pw = pic?.w ?? 16;
  const ph = pic?.h ?? 9;
  const box = pipBox(clip, pw, ph, W, H);
  const pipT: Target = { x: box.x, y: box.y, w: box.w, h: box.h, radius: box.circle ? box.w / 2 : 0.025 * W, ring: box.ring, ringA: 1 };
  const whole = frameTarget(W, H);
  if (!back && k < 1) {
    drawMain(g, W, H, t, scene, main, callout, null);
    lerpTarget(pipT, whole, k, swapBox);
    swapBox.ring = pipT.ring;
    swapBox.ringA = 1 - k;
    drawOverlay(g, W, H, t, scene, track, clip, swapBox);
  } else {
    drawOverlay(g, W, H, t, scene, track, clip, whole);
    lerpTarget(whole, pipT, k, swapFrom);
    swapFrom.ring = pipT.ring;
    swapFrom.ringA = k;
    drawMain(g, W, H, t, scene, main, callout, swapFrom);
  }
  faceFollow.on = false;
}

// ---- face zone ----

function faceZone(W: number, H: number, scene: FrameScene): KeepOut | null {
  if (!faceFollow.on || faceFollow.covered) return null;
  const f = faceFollow;
  const map = (zoom: number) => (b: FaceBox): OutputBox => {
    if (f.fit === 'fit') {
      const s = Math.min(W / f.srcW, H / f.srcH) * zoom;
      const x0 = W / 2 - (f.srcW * s) / 2;
      const y0 = H / 2 - (f.srcH * s) / 2;
      return { x0: x0 + b.x * f.srcW * s, y0: y0 + b.y * f.srcH * s, x1: x0 + (b.x + b.w) * f.srcW * s, y1: y0 + (b.y + b.h) * f.srcH * s };
    }
    return faceBoxOnOutput(b, f.srcW, f.srcH, W, H, zoom, f.focusX, f.focusY);
  };
  if (!scene.faces) return textKeepOut(null, false, map(f.zoom), W, H);
  const face = faceAt(scene.faces, f.srcTime);
  if (!face) return null;
  const a = textKeepOut(face, true, map(f.zoom), W, H);
  if (!a || Math.abs(f.endZoom - f.zoom) < 1e-9) return a;
  const b = textKeepOut(face, true, map(f.endZoom), W, H);
  if (!b) return a;
  return { x0: Math.min(a.x0, b.x0), y0: Math.min(a.y0, b.y0), x1: Math.max(a.x1, b.x1), y1: Math.max(a.y1, b.y1), fy0: Math.min(a.fy0 ?? a.y0, b.fy0 ?? b.y0), fy1: Math.max(a.fy1 ?? a.y1, b.fy1 ?? b.y1) };
}

// ---- speaker cut-out ----

let cutA: AnyCanvas | null = null;
let cutB: AnyCanvas | null = null;
function sized(c: AnyCanvas | null, W: number, H: number): AnyCanvas {
  if (!c) return makeCanvas(W, H);
  if (c.width !== W || c.height !== H) {
    c.width = W;
    c.height = H;
  }
  return c;
}

// The speaker alone, cut from the frame drawn so far, or null when there is no mask now.
function speakerCutOut(g: Ctx2D, W: number, H: number, t: number, scene: FrameScene, main: TimelineTrack, callout: CalloutZoom | null): AnyCanvas | null {
  if (main.hidden || overlapAt(main, t, scene.srcDur)) return null;
  const i = clipAt(main, t);
  if (i < 0) return null;
  const clip = main.clips[i];
  if (clip.fx?.present) return null;
  if (!scene.frame(clip, main, t)) return null;
  const mask = hooks.subjectMaskAt(clip, t);
  if (!mask) return null;
  const saved = { ...faceFollow };
  const mark = boxMark();
  cutA = sized(cutA, W, H);
  const a = cutA.getContext('2d') as Ctx2D;
  a.setTransform(1, 0, 0, 1, 0, 0);
  a.globalCompositeOperation = 'source-over';
  a.globalAlpha = 1;
  a.clearRect(0, 0, W, H);
  drawMain(a, W, H, t, scene, main, callout, null, mask);
  Object.assign(faceFollow, saved);
  boxRestore(mark);
  cutB = sized(cutB, W, H);
  const b = cutB.getContext('2d') as Ctx2D;
  b.setTransform(1, 0, 0, 1, 0, 0);
  b.globalAlpha = 1;
  b.globalCompositeOperation = 'copy';
  b.drawImage(g.canvas as CanvasImageSource, 0, 0);
  b.globalCompositeOperation = 'destination-in';
  b.drawImage(cutA, 0, 0);
  b.globalCompositeOperation = 'source-over';
  return cutB;
}

// The speaker's top edge (fraction of the height) over a graphics clip, from the subject mask at five
// times inside the clip; null when a sample has no picture or mask (then nothing is cached).
const tops = new Map<string, number>();
let probe: AnyCanvas | null = null;

export function speakerTop(scene: FrameScene, main: TimelineTrack, gclip: TimelineClip, W: number, H: number): number | null {
  const key = `${gclip.id}|${gclip.at}|${gclip.dur}|${W}x${H}`;
  const have = tops.get(key);
  if (have !== undefined) return have;
  const pw = 48;
  const ph = Math.max(8, Math.round((48 * H) / W));
  probe = sized(probe, pw, ph);
  const pg = probe.getContext('2d', { willReadFrequently: true }) as Ctx2D;
  const margin = Math.min(0.2, gclip.dur / 4);
  const edges: number[] = [];
  const saved = { ...faceFollow };
  const mark = boxMark();
  try {
    for (let k = 0; k < 5; k++) {
      const t = gclip.at + margin + ((gclip.dur - 2 * margin) * k) / 4;
      const i = clipAt(main, t);
      if (i < 0) return null;
      const clip = main.clips[i];
      if (!scene.frame(clip, main, t)) return null;
      const mask = hooks.subjectMaskAt(clip, t);
      if (!mask) return null;
      pg.setTransform(1, 0, 0, 1, 0, 0);
      pg.globalAlpha = 1;
      pg.globalCompositeOperation = 'source-over';
      pg.clearRect(0, 0, pw, ph);
      pg.scale(pw / W, ph / H);
      drawMain(pg, W, H, t, scene, main, null, null, mask);
      const data = pg.getImageData(0, 0, pw, ph).data;
      let edge = 1;
      for (let y = 0; y < ph && edge === 1; y++) {
        let n = 0;
        for (let x = 7; x <= 40; x++) if (data[(y * pw + x) * 4 + 3] > 128) n++;
        if (n > 0.7 * 0.18 * 48) edge = y / ph;
      }
      edges.push(edge);
    }
  } finally {
    Object.assign(faceFollow, saved);
    boxRestore(mark);
  }
  edges.sort((a, b) => a - b);
  const top = edges[2];
  if (tops.size > 200) tops.clear();
  tops.set(key, top);
  return top;
}

// ---- the frame ----

// A callout's own fields ride in the graphic's motion record (or on the graphic itself).
function calloutSpec(c: TimelineClip): Record<string, unknown> {
  const g = (c.gfx ?? {}) as Record<string, unknown>;
  const m = g.motion;
  return m && typeof m === 'object' ? { ...g, ...(m as Record<string, unknown>) } : g;
}

function smartBig(clip: TimelineClip): boolean {
  if (clip.beat) {
    const b = clip.beat as { words?: unknown; kind?: string };
    return !!b.words || b.kind !== 'shot';
  }
  if (clip.kind === 'gfx' || clip.gfx) {
    const k = clip.gfx?.kind;
    if (k === 'lower') return false;
    if (k === 'callout') return !!calloutSpec(clip).label;
    return true;
  }
  return clip.tkind === 'bigword';
}

const isGraphic = (c: TimelineClip) => c.kind === 'gfx' || !!c.gfx;

export function composeFrame(g: Ctx2D, W: number, H: number, t: number, scene: FrameScene): void {
  const tl = scene.tl;
  if (tl.duration > 0 && t >= tl.duration - 1e-6) t = Math.max(0, tl.duration - 1 / 60);
  clearBoxes();
  faceFollow.on = false;
  faceFollow.covered = false;
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.globalAlpha = 1;
  g.globalCompositeOperation = 'source-over';
  g.filter = 'none';
  g.fillStyle = '#000000';
  g.fillRect(0, 0, W, H);
  textFrame.zone = null;
  textFrame.W = W;
  textFrame.H = H;
  hooks.setTextLayer('all');
  stage(g, 'clear');

  const tracks = tl.tracks;
  const main = tracks[0] as TimelineTrack | undefined;
  let callout: CalloutZoom | null = null;
  for (const tr of tracks) {
    if (tr.kind !== 'text' || tr.hidden) continue;
    for (const c of tr.clips) if (isGraphic(c) && c.gfx?.kind === 'callout' && visibleAt(c, t)) callout = hooks.calloutZoom(c, t) ?? callout;
  }

  let swap: { track: TimelineTrack; clip: TimelineClip; k: number; back: boolean } | null = null;
  for (let i = 1; i < tracks.length && !swap; i++) {
    const tr = tracks[i];
    if (tr.kind !== 'video' || tr.hidden) continue;
    const j = clipAt(tr, t);
    if (j < 0) continue;
    const c = tr.clips[j];
    if (c.fit !== 'pip') continue;
    const s = swapAt(c, t - c.at);
    if (s) swap = { track: tr, clip: c, ...s };
  }
  let split: { track: TimelineTrack; clip: TimelineClip; pic: ClipPicture } | null = null;
  if (!swap)
    for (let i = 1; i < tracks.length && !split; i++) {
      const tr = tracks[i];
      if (tr.kind !== 'video' || tr.hidden) continue;
      const j = clipAt(tr, t);
      if (j < 0 || !tr.clips[j].fx?.split) continue;
      const pic = scene.frame(tr.clips[j], tr, t);
      if (pic) split = { track: tr, clip: tr.clips[j], pic };
    }

  for (let i = 0; i < tracks.length; i++) {
    const tr = tracks[i];
    if (tr.kind !== 'video' || tr.hidden || (swap && tr === swap.track)) continue;
    stage(g, i === 0 ? 'main video' : 'overlay video');
    if (split && tr === split.track) {
      if (splitSide(split.clip).side === 'card') drawSplitCard(g, W, H, t, tr, split.clip, split.pic);
      else {
        // Its other clips still draw; the split clip went with the main track.
        continue;
      }
      continue;
    }
    if (i === 0) {
      if (split && splitSide(split.clip).side !== 'card') drawSplit(g, W, H, t, scene, tr, split.track, split.clip, split.pic, callout);
      else if (swap) drawSwap(g, W, H, t, scene, tr, swap.track, swap.clip, swap.k, swap.back, callout);
      else drawMain(g, W, H, t, scene, tr, callout, null);
      continue;
    }
    const j = clipAt(tr, t);
    if (j >= 0) drawOverlay(g, W, H, t, scene, tr, tr.clips[j], null);
  }

  stage(g, 'look');
  applyColourLook(g, W, H, scene.opts.look);
  stage(g, 'graphics');
  const zone = callout ? null : faceZone(W, H, scene);
  textFrame.zone = zone;

  let big = false;
  const behind = hooks.behindGraphicsAt(scene, t);
  let behindSet: Set<TimelineClip> | null = null;
  if (behind.length && main) {
    const cut = speakerCutOut(g, W, H, t, scene, main, callout);
    if (cut) {
      behindSet = new Set(behind.map((b) => b.clip));
      big = true;
      const placers = behind.map((b) => {
        const edge = speakerTop(scene, main!, b.clip, W, H);
        if (edge === null || !(edge > 0.12)) return placeText;
        return (_cy: number, h: number) => clamp(edge * H - h * 0.62, 0.06 * H, 0.8 * H - h) + h / 2;
      });
      hooks.setTextLayer('big');
      behind.forEach((b, i) => hooks.drawGraphicClip(g, W, H, t, b.track, b.clip, scene, placers[i], zone));
      g.drawImage(cut, 0, 0);
      hooks.setTextLayer('small');
      behind.forEach((b, i) => hooks.drawGraphicClip(g, W, H, t, b.track, b.clip, scene, placers[i], zone));
      hooks.setTextLayer('all');
    }
  }

  let quietCaptions = false;
  for (const tr of tracks) {
    if (tr.kind !== 'text' || tr.hidden) continue;
    for (const c of tr.clips) {
      if (!visibleAt(c, t) || behindSet?.has(c)) continue;
      if (smartBig(c)) big = true;
      if (c.beat) hooks.drawBeat(g, W, H, t, tr, c, scene, null);
      else if (isGraphic(c)) {
        const k = c.gfx?.kind === 'callout' ? calloutSpec(c).callout : undefined;
        const under = callout && (k === 'circle' || k === 'highlight' || k === 'spot');
        g.save();
        if (under && callout) {
          g.translate(callout.x * W, callout.y * H);
          g.scale(callout.z, callout.z);
          g.translate(-callout.x * W, -callout.y * H);
        }
        hooks.drawGraphicClip(g, W, H, t, tr, c, scene, placeText, zone);
        g.restore();
      } else if (c.text && (c.tkind === 'hook' || c.tkind === 'cta' || c.dur <= 8)) quietCaptions = true;
    }
  }

  const mode = typeof scene.opts.capMode === 'string' ? scene.opts.capMode : 'smart';
  stage(g, 'captions');
  if (mode !== 'off') {
    const smartSkip = mode === 'smart' && (big || quietCaptions);
    if (!smartSkip && !captionRepeatsText(scene, t)) drawCaptions(g, W, H, t, scene);
  }

  stage(g, 'text cards');
  for (const tr of tracks) {
    if (tr.kind !== 'text' || tr.hidden) continue;
    for (const c of tr.clips) if (visibleAt(c, t) && !c.beat && !isGraphic(c)) drawTextCard(g, W, H, t, tr, c, scene.opts);
  }

  stage(g, 'brand');
  drawBrand(g, W, H, t, scene);
  stage(g, 'other');
}
