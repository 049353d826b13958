// 3D object scenes as a language model plans them: the cleaner that makes an answer renderable,
// and the meshes of its simple shapes.
import { isHexColour } from '../colour';
import { cutText } from '../ease';
import { buildDeviceMesh } from './devices';
import { chain, rotateX, scale, translate } from './matrix';
import { extrude, flatFan, KIND_GLASS, KIND_PAINT, KIND_SCREEN, lathe, meshOf, movePoint, newMesh, repose, rgb, roundedOutline, torus, type DeviceMesh } from './mesh';
import { STAGES, type Stage } from './scenes';

export const SHAPES = ['box', 'sphere', 'cylinder', 'cone', 'torus', 'coin', 'card', 'phone', 'android', 'tablet', 'laptop', 'desktop'] as const;
export type Shape = (typeof SHAPES)[number];
export const FINISHES = ['matte', 'glossy', 'metal', 'glass'] as const;
export const ENTRANCES = ['pop', 'drop', 'rise', 'slide', 'none'] as const;
export const SCENE_CAMERAS = ['orbit', 'push', 'rise', 'still'] as const;
export const DEVICE_SHAPES: readonly string[] = ['phone', 'android', 'tablet', 'laptop', 'desktop'];

export interface SceneObject {
  shape: Shape;
  color?: string;
  finish?: (typeof FINISHES)[number];
  size: [number, number, number];
  at: [number, number, number];
  tilt: [number, number, number];
  spin: number;
  float: boolean;
  enter: (typeof ENTRANCES)[number];
  delay: number;
  label?: string;
  words?: string;
}

export interface ObjectScene {
  stage?: Stage;
  accent?: string;
  title?: string;
  camera: (typeof SCENE_CAMERAS)[number];
  objects: SceneObject[];
}

const isObj = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);
const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const clampTo = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const pick = <T extends string>(v: unknown, list: readonly T[]): T | undefined => (typeof v === 'string' && (list as readonly string[]).includes(v) ? (v as T) : undefined);
const text = (v: unknown, n: number) => (typeof v === 'string' && v.trim() ? cutText(v.trim(), n) : undefined);

function defaultSize(shape: Shape): [number, number, number] {
  if (DEVICE_SHAPES.includes(shape)) return [0.9, 0.9, 0.9];
  if (shape === 'card') return [0.8, 0.5, 0.04];
  if (shape === 'coin') return [0.6, 0.6, 0.6];
  return [0.5, 0.5, 0.5];
}

// Missing entries: a card keeps its own proportions, other shapes repeat the first given size.
function sizeOf(v: unknown, shape: Shape): [number, number, number] {
  const d = defaultSize(shape);
  const given = Array.isArray(v) ? v.slice(0, 3) : [];
  const first = finite(given[0]) ? given[0] : null;
  // Given sizes are clamped; the defaults stand as they are (a card's 0.04 depth is below 0.05).
  return [0, 1, 2].map((i) => (finite(given[i]) ? clampTo(given[i], 0.05, 1.6) : shape !== 'card' && first !== null ? clampTo(first, 0.05, 1.6) : d[i])) as [number, number, number];
}

const triple = (v: unknown, lim: number): [number, number, number] => {
  const a = Array.isArray(v) ? v : [];
  return [0, 1, 2].map((i) => (finite(a[i]) ? clampTo(a[i], -lim, lim) : 0)) as [number, number, number];
};

export function cleanScene(answer: unknown): ObjectScene | null {
  if (!isObj(answer) || !Array.isArray(answer.objects)) return null;
  const objects: SceneObject[] = [];
  for (const o of answer.objects) {
    if (objects.length >= 10) break;
    if (!isObj(o)) continue;
    const shape = pick(o.shape, SHAPES);
    if (!shape) continue;
    const obj: SceneObject = {
      shape,
      size: sizeOf(o.size, shape),
      at: triple(o.at, 1.6),
      tilt: triple(o.tilt, 180),
      spin: finite(o.spin) ? clampTo(o.spin, -3, 3) : 0,
      float: o.float === true,
      enter: pick(o.enter, ENTRANCES) ?? 'pop',
      delay: finite(o.delay) ? clampTo(o.delay, 0, 4) : 0,
    };
    if (isHexColour(o.color)) obj.color = o.color;
    const finish = pick(o.finish, FINISHES);
    if (finish) obj.finish = finish;
    const label = text(o.label, 32);
    if (label) obj.label = label;
    const words = text(o.words, 60);
    if (words) obj.words = words;
    objects.push(obj);
  }
  if (!objects.length) return null;
  const scene: ObjectScene = { camera: pick(answer.camera, SCENE_CAMERAS) ?? 'orbit', objects };
  const stage = pick(answer.stage, STAGES);
  if (stage) scene.stage = stage;
  if (isHexColour(answer.accent)) scene.accent = answer.accent;
  const title = text(answer.title, 60);
  if (title) scene.title = title;
  return scene;
}

// [vertex kind, shine] of a finish; a coin without one is metal, every other shape glossy.
export function finishOf(o: Pick<SceneObject, 'shape' | 'finish'>): [number, number] {
  const f = o.finish ?? (o.shape === 'coin' ? 'metal' : 'glossy');
  return f === 'metal' ? [KIND_PAINT, 1] : f === 'glass' ? [KIND_GLASS, 0.9] : f === 'matte' ? [KIND_PAINT, 0.25] : [KIND_PAINT, 0.85];
}

export function colourOf(o: Pick<SceneObject, 'shape' | 'color'>, accent: string): string {
  if (o.color) return o.color;
  if (o.shape === 'coin') return '#d4a64a';
  if (DEVICE_SHAPES.includes(o.shape)) return '#8d8a86';
  return accent;
}

export const deviceAspect = (shape: string) => (shape === 'laptop' || shape === 'desktop' ? 1.6 : 9 / 19.5);

function buildShape(o: SceneObject, colour: string): DeviceMesh {
  const [w, h, d] = o.size;
  const c = rgb(colour);
  const [kind, shine] = finishOf(o);
  const m = newMesh();
  switch (o.shape) {
    case 'box':
    case 'card': {
      const depth = o.shape === 'card' ? Math.max(0.012, d) : d;
      const r = 0.12 * Math.min(w, h);
      // The face before the card it lies on, as with screens.
      if (o.shape === 'card') {
        flatFan(m, roundedOutline(w, h, r), depth / 2 + 0.0008, c, KIND_SCREEN, 0.5, [-w / 2, -h / 2, w / 2, h / 2]);
        m.tl = [-w / 2, h / 2, depth / 2 + 0.0008];
        m.tr = [w / 2, h / 2, depth / 2 + 0.0008];
        m.bl = [-w / 2, -h / 2, depth / 2 + 0.0008];
      }
      extrude(m, roundedOutline(w, h, r), { back: -depth / 2, front: depth / 2, frontColour: c, backColour: c, sideColour: c, shine, bulge: o.shape === 'card' ? 0.5 : 0.6, kind });
      return m;
    }
    case 'sphere': {
      const r = w / 2;
      const profile: [number, number][] = [];
      for (let i = 0; i < 25; i++) {
        const a = -Math.PI / 2 + (Math.PI * i) / 24;
        profile.push([Math.max(0, r * Math.cos(a)), r * Math.sin(a)]);
      }
      lathe(m, profile, c, kind, shine);
      return m;
    }
    case 'cylinder':
      lathe(m, [[w / 2, -h / 2], [w / 2, h / 2]], c, kind, shine);
      return m;
    case 'cone':
      lathe(m, [[w / 2, -h / 2], [0, h / 2]], c, kind, shine);
      return m;
    case 'coin': {
      const R = w / 2;
      const th = 0.16 * R;
      const e = th / 2;
      const profile: [number, number][] = [[0, -e], [R - e - 0.002, -e]];
      for (let i = 0; i <= 8; i++) {
        const a = -Math.PI / 2 + (Math.PI * i) / 8;
        profile.push([R - e + 0.6 * e * Math.cos(a), e * Math.sin(a)]);
      }
      profile.push([R - e - 0.002, e], [0, e]);
      lathe(m, profile, c, kind, shine, 64);
      // Standing, facing the camera.
      repose(m, 0, rotateX(Math.PI / 2));
      return m;
    }
    case 'torus':
      torus(m, 0.36 * w, 0.14 * w, c, kind, shine);
      repose(m, 0, rotateX(Math.PI / 2.6));
      return m;
    default: {
      const dm = buildDeviceMesh(o.shape, deviceAspect(o.shape), colour);
      const k = w / Math.max(dm.max[0] - dm.min[0], dm.max[1] - dm.min[1]);
      const fit = chain(scale(k), translate(-(dm.min[0] + dm.max[0]) / 2, -(dm.min[1] + dm.max[1]) / 2, -(dm.min[2] + dm.max[2]) / 2));
      repose(dm, 0, fit);
      dm.tl = movePoint(fit, dm.tl);
      dm.tr = movePoint(fit, dm.tr);
      dm.bl = movePoint(fit, dm.bl);
      return dm;
    }
  }
}

export const objectMeshKey = (o: SceneObject, colour: string) => `obj|${o.shape}|${o.size.map((v) => v.toFixed(3)).join(',')}|${colour}|${o.finish ?? ''}`;

export function objectMesh(o: SceneObject, accent: string): { key: string; mesh: DeviceMesh } {
  const colour = colourOf(o, accent);
  const key = objectMeshKey(o, colour);
  return { key, mesh: meshOf(key, () => buildShape(o, colour)) };
}
