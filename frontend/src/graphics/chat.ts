// Chat bubbles: a short conversation popping in message by message, received ones after typing dots.
import type { Ctx2D } from '../render/scene';
import { hexBrightness, isHexColour } from './colour';
import { clamp, motionBackOut } from './ease';
import { backdropName, drawBackdrop, motionColours } from './backdrops';
import type { ResolvedLook } from './looks';
import { layoutTokens, parseMarkup, textOn, tokenWidth, drawToken, type MotionColours, type TokenBlock } from './markup';
import { motionFont } from './motionfonts';
import { motionOf } from './motionspec';
import { chatSlot, labelledItems } from './motioncues';
import type { GraphicSpec } from './spec';
import { drawCachedShape } from './sprites';
import { roundRect } from './text';
import { drawWithShadow } from './blur';
import type { Band } from './fasttype';
import { smallestText, textLayer } from './fasttype';

export interface ChatMessage {
  mine: boolean;
  block: TokenBlock;
  w: number;
  h: number;
  at: number;
  // Typing dots only (a received message in its first 0.35 s).
  dots: boolean;
  y: number;
}

function chatSetup(W: number, H: number, spec: GraphicSpec, look: ResolvedLook) {
  const m = motionOf(spec);
  const over = m.backdrop === 'none';
  const name = backdropName(m);
  let colours = motionColours(m, look, over);
  if (over) colours = { ...colours, ink: '#ffffff' };
  if (!isHexColour(m.accent)) colours = { ...colours, accent: name === 'field' ? '#ffffff' : '#0a84ff' };
  const up = H > W;
  const g = Math.max(smallestText(W, H), Math.min(W, H) * (up ? 0.05 : 0.058));
  return { m, over, colours, up, g, areaW: (up ? 0.84 : 0.5) * W };
}

// The messages on screen at t, bottom to top placed (the newest at the bottom); older ones whose
// top would pass 6 % of the height are left out.
export function chatLayout(c: Ctx2D, W: number, H: number, t: number, dur: number, spec: GraphicSpec, look: ResolvedLook, band?: Band): ChatMessage[] {
  const { over, up, g, areaW } = chatSetup(W, H, spec, look);
  const items = labelledItems(spec);
  const slot = chatSlot(dur, items.length);
  const font = (px: number) => motionFont('sans', px);
  const shown: ChatMessage[] = [];
  items.forEach((it, k) => {
    const at = k * slot;
    if (t < at) return;
    const mine = it.value === 1;
    const dots = !mine && t < at + 0.35;
    const block = layoutTokens(c, parseMarkup(String(it.label)), font, 0.78 * areaW - 1.4 * g, 4, g, smallestText(W, H));
    const w = dots ? 3 * g : Math.max(...block.widths) + 1.4 * g;
    const h = dots ? 1.5 * g : block.rows.length * block.lh + 0.9 * g;
    shown.push({ mine, block, w, h, at, dots, y: 0 });
  });
  const gap = 0.45 * g;
  const total = shown.reduce((s, m) => s + m.h, 0) + gap * Math.max(0, shown.length - 1);
  let bottom = (up ? 0.72 : 0.8) * H;
  if (over && band) {
    const bh = Math.min(total, 0.6 * H);
    bottom = band(0.55 * H, bh, (W - areaW) / 2, (W + areaW) / 2) + bh / 2;
  } else if (over) bottom = 0.55 * H + Math.min(total, 0.6 * H) / 2;
  const out: ChatMessage[] = [];
  for (let i = shown.length - 1; i >= 0; i--) {
    const m = shown[i];
    const top = bottom - m.h;
    if (top < 0.06 * H) break;
    m.y = top;
    out.unshift(m);
    bottom = top - gap;
  }
  return out;
}


export function drawChat(c: Ctx2D, W: number, H: number, t: number, dur: number, spec: GraphicSpec, look: ResolvedLook, band?: Band): void {
  const setup = chatSetup(W, H, spec, look);
  const { m, over, g, areaW } = setup;
  let colours = setup.colours;
  c.save();
  if (textLayer() !== 'small') colours = { ...drawBackdrop(c, W, H, typeof m.backdrop === 'string' ? m.backdrop : 'studio', colours, false, t), accent: colours.accent };
  if (textLayer() === 'big') {
    c.restore();
    return;
  }
  if (over) c.globalAlpha *= clamp((dur - t) / 0.15, 0, 1);
  const light = !over && hexBrightness(colours.bg) > 0.5;
  const received = light || over ? '#ffffff' : '#26272b';
  const left = (W - areaW) / 2;
  const font = (px: number) => motionFont('sans', px);
  for (const msg of chatLayout(c, W, H, t, dur, spec, look, band)) {
    const fill = msg.mine ? colours.accent : received;
    const x = msg.mine ? left + areaW - msg.w : left;
    const since = t - msg.at - (msg.mine ? 0 : 0.35);
    c.save();
    if (msg.dots) {
      const ink = textOn(received);
      drawCachedShape(c, `chatdots|${msg.w}|${msg.h}|${received}|${light}`, x, msg.y, { left: g, up: g, right: msg.w + g, down: msg.h + 1.2 * g }, (s) => {
        const fill = (p: Ctx2D, sh: boolean) => {
          if (!sh) p.fillStyle = received;
          roundRect(p, 0, 0, msg.w, msg.h, 0.8 * g);
          p.fill();
        };
        if (light || over) drawWithShadow(s, 'rgba(0,0,0,0.10)', 0.9 * g, 0, 0.2 * g, fill);
        else fill(s, false);
      });
      for (let k = 0; k < 3; k++) {
        const ph = (((2.4 * t - 0.2 * k) % 1) + 1) % 1;
        const bright = ph < 0.4;
        c.globalAlpha = (bright ? 0.9 : 0.4) * (c.globalAlpha || 1);
        c.fillStyle = ink;
        c.beginPath();
        c.arc(x + (0.3 + 0.2 * k) * msg.w, msg.y + msg.h / 2 - (bright ? 0.15 * g * Math.sin((ph / 0.4) * Math.PI) : 0), 0.14 * g, 0, Math.PI * 2);
        c.fill();
        c.globalAlpha /= bright ? 0.9 : 0.4;
      }
      c.restore();
      continue;
    }
    const s = motionBackOut(since / 0.23);
    const ox = msg.mine ? x + msg.w : x;
    const oy = msg.y + msg.h;
    c.globalAlpha *= clamp(since / 0.08, 0, 1);
    c.translate(ox, oy);
    c.scale(s, s);
    c.translate(-ox, -oy);
    drawCachedShape(c, `bubble|${msg.w.toFixed(1)}|${msg.h.toFixed(1)}|${fill}|${!msg.mine && (light || over)}|${!msg.mine && !light && !over}`, x, msg.y, { left: g, up: g, right: msg.w + g, down: msg.h + 1.2 * g }, (sp) => {
      const shape = (p: Ctx2D, sh: boolean) => {
        if (!sh) p.fillStyle = fill;
        roundRect(p, 0, 0, msg.w, msg.h, 0.8 * g);
        p.fill();
      };
      if (!msg.mine && (light || over)) drawWithShadow(sp, 'rgba(0,0,0,0.10)', 0.9 * g, 0, 0.2 * g, shape);
      else shape(sp, false);
      if (!msg.mine && !light && !over) {
        roundRect(sp, 0, 0, msg.w, msg.h, 0.8 * g);
        sp.strokeStyle = 'rgba(255,255,255,0.10)';
        sp.lineWidth = Math.max(1, 0.04 * g);
        sp.stroke();
      }
    });
    const ink = textOn(fill);
    const tc: MotionColours = { bg: fill, ink, accent: msg.mine ? ink : colours.accent };
    const b = msg.block;
    b.rows.forEach((row, j) => {
      let tx = x + 0.7 * g;
      const ty = msg.y + 0.45 * g + (j + 0.5) * b.lh;
      for (const tk of row) {
        drawToken(c, tk, tx, ty, b.px, font, tc);
        tx += tokenWidth(c, tk, b.px, font) + b.gap;
      }
    });
    c.restore();
  }
  c.restore();
}
