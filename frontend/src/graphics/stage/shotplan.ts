// The plan of a device shot at a time: its device, stage and theme, the camera's move and side,
// the fade-in, the words, and the pose of the device and camera at any moment of the frame.
import type { SpokenWord } from '../spoken';
import { clamp01 } from '../ease';
import { cameraMove, heroPose, lerp, runCamera, seedDir, seedMove, smootherstep, smoothstep, tapZoom, type Camera, type Move, type Run, type Tap } from './camera';
import { buildDeviceMesh, isHandheld } from './devices';
import { chain, lookAt, perspective, rotateX, rotateY, rotateZ, transformPoint, translate, type Mat4, type Vec3 } from './matrix';
import { meshOf, type DeviceMesh } from './mesh';
import type { SideBox } from './particles';
import { STAGES, themeOf, type StageTheme } from './scenes';

export const DEVICES = ['phone', 'android', 'tablet', 'laptop', 'desktop'] as const;

export interface DeviceShotSpec {
  device?: string;
  stage?: string;
  theme?: Partial<StageTheme>;
  seed?: number;
  taps?: Tap[];
  words?: string;
  spoken?: SpokenWord[];
  type?: string;
  view?: string;
  run?: Run;
  runT?: number;
}

const FOV = 0.5;
const num = (v: unknown, d: number) => (typeof v === 'number' && Number.isFinite(v) ? v : d);

export interface Pose {
  model: Mat4;
  viewProj: Mat4;
  eye: Vec3;
  zoom: number;
  lift: number;
  cam: Camera;
}

// A point of the screen (fractions across and down) in world space.
export function screenPoint(mesh: DeviceMesh, model: Mat4, u: number, v: number): Vec3 {
  const tl = mesh.tl!;
  const tr = mesh.tr!;
  const bl = mesh.bl!;
  const p: Vec3 = [tl[0] + u * (tr[0] - tl[0]) + v * (bl[0] - tl[0]), tl[1] + u * (tr[1] - tl[1]) + v * (bl[1] - tl[1]), tl[2] + u * (tr[2] - tl[2]) + v * (bl[2] - tl[2])];
  const q = transformPoint(model, p);
  return [q[0], q[1], q[2]];
}

export function deviceMeshFor(device: string, aspect: number): DeviceMesh {
  return meshOf(`device|${device}|${aspect.toFixed(3)}`, () => buildDeviceMesh(device, aspect));
}

export const WORDS_BOX = (W: number, H: number): SideBox =>
  H > W ? { x: 0.08 * W, y: 0.06 * H, w: 0.84 * W, h: 0.2 * H, align: 'center' } : { x: 0.07 * W, y: 0.25 * H, w: 0.36 * W, h: 0.5 * H, align: 'left' };

// The framing distance that fits a w x h x d subject with the fills of words weight `words`.
export function framingDistance(h: number, w: number, d: number, aspect: number, portrait: boolean, handheld: boolean, words: number): number {
  const hf = portrait ? 0.86 : lerp(0.7, 0.42, words);
  const vf = portrait ? lerp(0.7, 0.56, words) : handheld ? lerp(0.72, 0.64, words) : lerp(0.8, 0.72, words);
  const k = Math.tan(FOV / 2);
  return Math.max(h / 2 / (k * vf), w / 2 / (k * aspect * hf)) + d;
}

function validRun(run: Run | undefined): run is Run {
  return !!run && Array.isArray(run.seed) && run.seed.length > 0 && Array.isArray(run.at);
}

const cleanTaps = (taps: unknown): Tap[] =>
  Array.isArray(taps) ? taps.filter((x): x is Tap => !!x && Number.isFinite(x.t) && Number.isFinite(x.x) && Number.isFinite(x.y)) : [];

export interface ShotPlan {
  device: string;
  handheld: boolean;
  mesh: DeviceMesh;
  stage: string;
  theme: StageTheme;
  dir: number;
  move: Move;
  hero: boolean;
  run?: Run;
  // The shot's clock: the run's when in a run, else the clip's.
  clock: number;
  fade: number;
  text: string;
  spoken: SpokenWord[];
  taps: Tap[];
  floor: number;
  height: number;
  width: number;
  pose: (dt: number) => Pose;
}

// t: seconds into the clip; footT: the footage's own time; dur: the clip's length.
export function planShot(spec: DeviceShotSpec, t: number, footT: number, dur: number, W: number, H: number, aspect: number): ShotPlan {
  const device = (DEVICES as readonly string[]).includes(spec.device ?? '') ? spec.device! : 'phone';
  const handheld = isHandheld(device);
  const mesh = deviceMeshFor(device, aspect);
  const seed = Math.round(num(spec.seed, 0));
  const stage = (STAGES as readonly string[]).includes(spec.stage ?? '') ? spec.stage! : STAGES[Math.abs(seed) % 7];
  const theme = themeOf(spec.theme);
  const portrait = W < H;
  const hero = spec.view === 'hero';
  const run = validRun(spec.run) ? spec.run : undefined;
  const runT = num(spec.runT, 0);
  const T = run ? runT + t : t;
  const seed0 = run ? Math.round(num(run.seed[0], 0)) : seed;
  const dir = seedDir(seed0);
  const move = seedMove(seed0);
  const moveLen = run ? num(run.at[1], dur) : dur;
  const fade = hero ? 1 : !run || runT <= 1e-6 ? clamp01(t / 0.25) : 1;
  const text = typeof spec.words === 'string' ? spec.words.trim() : '';
  const spoken = !text && Array.isArray(spec.spoken) ? spec.spoken.filter((w) => w && typeof w.w === 'string' && Number.isFinite(w.s)) : [];
  const hasWords = !!text || spoken.length > 0;
  const taps = cleanTaps(run ? run.taps : spec.taps);

  const h0 = mesh.max[1] - mesh.min[1];
  const w0 = mesh.max[0] - mesh.min[0];
  const d0 = mesh.max[2] - mesh.min[2];
  const height = handheld ? h0 : Math.max(h0, 0.55 * d0);
  const floor = -0.59 * h0;
  const sc = mesh.tl && mesh.tr && mesh.bl ? [(mesh.tr[0] + mesh.bl[0]) / 2, (mesh.tr[1] + mesh.bl[1]) / 2] : [0, 0];
  const zk = handheld ? (portrait ? 0.82 : 0.62) : portrait ? 0.7 : 0.55;

  const wordsWeight = (clock: number) => {
    if (!hasWords) return 0;
    if (!run) return 1;
    let w = run.words?.[0] ? 1 : 0;
    for (let k = 1; k < run.at.length; k++) w = lerp(w, run.words?.[k] ? 1 : 0, smootherstep((clock - run.at[k] + 0.45) / 1.3));
    return w;
  };

  const pose = (dt: number): Pose => {
    const tt = t - dt;
    const clock = T - dt;
    let cam: Camera;
    if (hero) cam = heroPose(seed, tt, dur, dir);
    else if (run) cam = runCamera(run, clock, move, moveLen, dir, handheld);
    else cam = cameraMove(move, tt, dur, dir, handheld);
    const zw = hero ? { w: 0, x: 0.5, y: 0.5 } : tapZoom(taps, run ? clock : footT - dt, tt, dur);
    const d = smoothstep(zw.w);
    const yaw = cam.yaw * (1 - d);
    const pitch = cam.pitch * (1 - d);
    const roll = cam.roll * (1 - d);
    const bob = 0.015 * h0 * Math.sin((2 * Math.PI * tt) / 3.6) * (1 - d) + cam.lift * h0;
    const model = chain(translate(0, bob, 0), rotateY(yaw), rotateX(pitch), rotateZ(roll));
    let aim: Vec3 = handheld ? [0, 0, 0] : [0.5 * sc[0], 0.45 * sc[1], 0];
    aim[1] += (cam.lift + cam.look) * h0;
    if (mesh.tl && cam.near > 0) {
      const e = screenPoint(mesh, model, dir > 0 ? 1.04 : -0.04, 0.2);
      aim = [lerp(aim[0], e[0], cam.near), lerp(aim[1], e[1], cam.near), lerp(aim[2], e[2], cam.near)];
    }
    if (mesh.tl && d > 0) {
      const f = screenPoint(mesh, model, zw.x, zw.y);
      aim = [lerp(aim[0], f[0], d), lerp(aim[1], f[1], d), lerp(aim[2], f[2], d)];
    }
    const ww = wordsWeight(clock);
    const D = framingDistance(height, w0, d0, W / H, portrait, handheld, ww);
    const dist = D * cam.dist * lerp(1, zk, d);
    const el = lerp(cam.el, 0.02, d);
    const eye: Vec3 = [aim[0], aim[1] + dist * Math.sin(el), aim[2] + dist * Math.cos(el)];
    // Near and far scale with the framing distance: a fixed near plane starves the depth buffer.
    const proj = perspective(FOV, W / H, 0.03 * D, 12 * D);
    const k = (1 - d * (spoken.length ? 0.55 : 1)) * clamp01((cam.dist - 0.5) / 0.4) * ww;
    const shift = translate(portrait ? 0 : 0.3 * k, portrait ? -0.2 * k : 0, 0);
    return { model, viewProj: chain(shift, proj, lookAt(eye, aim)), eye, zoom: d, lift: cam.lift, cam };
  };

  return { device, handheld, mesh, stage, theme, dir, move, hero, run, clock: T, fade, text, spoken, taps, floor, height: h0, width: w0, pose };
}
