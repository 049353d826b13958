// A 3D object scene: up to ten simple objects brought in with entrances, the camera moving about
// them on a scene stage, a title and labels in 2D.
import type { Ctx2D } from '../../render/scene';
import { clamp01, easeOutCubic } from '../ease';
import { lerp } from './camera';
import { renderStage, stageAvailable, type DrawItem } from './gl';
import { chain, lookAt, perspective, projectPoint, rotateX, rotateY, rotateZ, scale, translate, type Mat4, type Vec3 } from './matrix';
import { cleanScene, DEVICE_SHAPES, objectMesh, type ObjectScene, type SceneObject } from './objects';
import { drawContactShadow, drawSubject } from './overlay';
import { drawSideWords, filmGrain } from './particles';
import { cardFace, mockApp } from './pictures';
import { paintScene, sceneLook, type StageTheme } from './scenes';
import { stageRatio, subjectCrop } from './shot';

const FOV = 0.55;
const DEG = Math.PI / 180;

export interface Entrance {
  visible: boolean;
  scale: number;
  offset: Vec3;
  turn: number;
  alpha: number;
}

// Where an object stands in its entrance at time t (index: its place in the scene).
export function entrance(o: Pick<SceneObject, 'enter' | 'delay'>, index: number, t: number): Entrance {
  const i = t - o.delay;
  const out: Entrance = { visible: true, scale: 1, offset: [0, 0, 0], turn: 0, alpha: 1 };
  if (o.enter === 'none') return out;
  if (i < 0) return { ...out, visible: false, scale: 0 };
  switch (o.enter) {
    case 'pop': {
      const x = clamp01(i / 0.7) - 1;
      out.scale = 1 + 2.6 * x * x * x + 1.6 * x * x;
      break;
    }
    case 'drop': {
      const fall = 0.7 * 0.9;
      if (i < fall) out.offset[1] = 1.6 * (1 - easeOutCubic(i / fall));
      else if (i < 0.9) out.offset[1] = 0.06 * 1.6 * Math.sin((Math.PI * (i - fall)) / (0.9 - fall));
      break;
    }
    case 'rise':
      out.offset[1] = -1.4 * (1 - easeOutCubic(i / 0.9));
      out.alpha = clamp01(i / 0.3);
      break;
    case 'slide': {
      const side = index % 2 ? 1 : -1;
      const e = 1 - easeOutCubic(i / 0.8);
      out.offset[0] = side * 2.4 * e;
      out.turn = side * 0.6 * e;
      break;
    }
  }
  return out;
}

interface Placed {
  o: SceneObject;
  index: number;
  model: Mat4;
  scale: number;
  alpha: number;
  pos: Vec3;
  half: number;
}

export function drawObjectScene(g: Ctx2D, W: number, H: number, t: number, dur: number, input: unknown, seed = 0): boolean {
  if (!stageAvailable()) return false;
  const scene: ObjectScene | null = cleanScene(input);
  if (!scene || !(W > 0) || !(H > 0)) return false;
  const stage = scene.stage ?? 'studio';
  const accent = scene.accent ?? '#c0fc48';
  const theme: StageTheme = { bg: '#101014', glow: accent };
  const look = sceneLook(stage, theme);
  const portrait = H > W;
  const titled = !!scene.title;

  // The bounds of every object as a cube of its largest size.
  const lo: Vec3 = [Infinity, Infinity, Infinity];
  const hi: Vec3 = [-Infinity, -Infinity, -Infinity];
  for (const o of scene.objects) {
    const half = Math.max(...o.size) / 2;
    for (let k = 0; k < 3; k++) {
      lo[k] = Math.min(lo[k], o.at[k] - half);
      hi[k] = Math.max(hi[k], o.at[k] + half);
    }
  }
  const centre: Vec3 = [(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2];
  const ext = [hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]];
  const vf = portrait ? (titled ? 0.5 : 0.62) : titled ? 0.6 : 0.72;
  const hf = portrait ? 0.84 : 0.7;
  const k = Math.tan(FOV / 2);
  const D = Math.max(ext[1] / 2 / (k * vf), ext[0] / 2 / (k * (W / H) * hf)) + ext[2] / 2;

  const a = clamp01(dur > 0 ? t / dur : 1);
  let yaw = 0;
  let pitch = 0;
  let dist = D;
  switch (scene.camera) {
    case 'orbit':
      yaw = lerp(-0.55, 0.55, a) * (Math.abs(Math.round(seed)) % 2 ? -1 : 1);
      pitch = 0.2;
      break;
    case 'push':
      dist = D * lerp(1.25, 0.92, easeOutCubic(1.2 * a));
      pitch = 0.12;
      yaw = 0.18;
      break;
    case 'rise':
      pitch = lerp(-0.05, 0.42, easeOutCubic(1.1 * a));
      yaw = -0.25;
      dist = D * lerp(1.1, 1, easeOutCubic(t / 2.2));
      break;
    default:
      yaw = 0.22 + 0.05 * Math.sin(0.6 * t);
      pitch = 0.14;
  }
  const eye: Vec3 = [centre[0] + dist * Math.sin(yaw) * Math.cos(pitch), centre[1] + dist * Math.sin(pitch), centre[2] + dist * Math.cos(yaw) * Math.cos(pitch)];
  const shift = translate(0, titled && portrait ? -0.14 : 0, 0);
  const viewProj = chain(shift, perspective(FOV, W / H, 0.05 * D, 20 * D), lookAt(eye, centre));

  const placed: Placed[] = [];
  const items: DrawItem[] = [];
  const spin = (o: SceneObject) => (o.spin * 2 * Math.PI * t) / Math.max(1, dur);
  scene.objects.forEach((o, index) => {
    const e = entrance(o, index, t);
    if (!e.visible || !(e.scale > 0.01)) return;
    const pos: Vec3 = [o.at[0] + e.offset[0], o.at[1] + e.offset[1] + (o.float ? 0.04 * Math.sin(1.7 * t + 1.3 * index) : 0), o.at[2] + e.offset[2]];
    const model = chain(translate(...pos), rotateY(o.tilt[1] * DEG + spin(o) + e.turn), rotateX(o.tilt[0] * DEG), rotateZ(o.tilt[2] * DEG), scale(e.scale));
    const { key, mesh } = objectMesh(o, accent);
    const item: DrawItem = { key, mesh, model, alpha: e.alpha };
    if (o.shape === 'card') item.picture = cardFace(o.color ?? accent, o.size[0], o.size[1], o.words ?? '');
    else if (DEVICE_SHAPES.includes(o.shape)) item.picture = mockApp(o.shape === 'laptop' || o.shape === 'desktop', accent);
    items.push(item);
    placed.push({ o, index, model, scale: e.scale, alpha: e.alpha, pos, half: Math.max(...o.size) / 2 });
  });

  let picture = null;
  let crop = null;
  if (items.length) {
    // One crop around every object: a union of their projected bounds.
    const boxes = items.map((it) => subjectCrop(it.mesh, [{ model: it.model, viewProj }], W, H, null)).filter((b): b is NonNullable<typeof b> => !!b);
    if (boxes.length) {
      const x0 = Math.min(...boxes.map((b) => b.x));
      const y0 = Math.min(...boxes.map((b) => b.y));
      const x1 = Math.max(...boxes.map((b) => b.x + b.w));
      const y1 = Math.max(...boxes.map((b) => b.y + b.h));
      crop = { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
      const rendered = renderStage({ W, H, ratio: stageRatio(W, H), crop, look, glow: glowOf(accent), samples: [{ viewProj, eye, items }] });
      if (!rendered) return false;
      picture = rendered;
    }
  }

  const c = projectPoint(viewProj, centre, W, H);
  paintScene(g, W, H, stage, theme, c.x, c.y, t);
  if (scene.title) drawSideWords(g, W, H, scene.title, t, look, { x: 0.08 * W, y: (portrait ? 0.06 : 0.05) * H, w: 0.84 * W, h: 0.2 * H, align: 'center' });
  if (look.light) {
    const floor = lo[1] - 0.06;
    for (const p of placed) {
      const rise = Math.max(0, p.pos[1] - p.half - floor);
      const k = clamp01(rise / 0.8);
      drawContactShadow(g, W, H, viewProj, [p.pos[0], floor, p.pos[2]], 0.55 * p.half * 2 * p.scale * (1 + 0.6 * k) / 1.15, (1 - k) * p.alpha, (1 - 0.7 * k) * p.alpha);
    }
  }
  if (picture && crop) drawSubject(g, picture, crop, 1);
  drawLabels(g, W, H, t, placed, viewProj, look.ink);
  filmGrain(g, W, H, look.light ? 0.035 : 0.06);
  return true;
}

const glowOf = (hex: string): [number, number, number] => {
  const v = parseInt(hex.slice(1), 16);
  return [((v >> 16) & 255) / 255, ((v >> 8) & 255) / 255, (v & 255) / 255];
};

function drawLabels(g: Ctx2D, W: number, H: number, t: number, placed: Placed[], viewProj: Mat4, ink: string): void {
  const size = Math.round(0.05 * Math.min(W, H));
  g.save();
  g.font = `600 ${size}px "Inter", system-ui, sans-serif`;
  g.textAlign = 'center';
  g.textBaseline = 'top';
  g.fillStyle = ink;
  for (const p of placed) {
    if (!p.o.label) continue;
    const alpha = clamp01((t - p.o.delay - 0.4) / 0.4);
    if (alpha <= 0) continue;
    const q = projectPoint(viewProj, [p.pos[0], p.pos[1] - p.half * p.scale - 0.1, p.pos[2]], W, H);
    if (!(q.w > 0.001)) continue;
    g.globalAlpha = alpha * p.alpha;
    g.fillText(p.o.label, Math.min(0.88 * W, Math.max(0.12 * W, q.x)), Math.min(H - 1.6 * size, q.y), 0.4 * W);
  }
  g.restore();
}
