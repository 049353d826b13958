// Device shots: a frame of the user's footage on a device floating in a lit scene, with a moving
// camera, touch indicators and a zoom towards tapped spots, words beside it, motion blur and a
// reflection on glossy floors.
import type { ClipPicture, Ctx2D } from '../../render/scene';
import { clamp01 } from '../ease';
import { drawSpokenWords, type SpokenWord } from '../spoken';
import type { Tap } from './camera';
import { renderStage, stageAvailable, type DrawItem, type Sample, type StagePicture } from './gl';
import { chain, projectPoint, scale, transformPoint, translate, type Mat4, type Vec3 } from './matrix';
import type { DeviceMesh } from './mesh';
import { drawSideWords, filmGrain, sceneParticles, type SideBox } from './particles';
import { GLOSSY_STAGES, paintScene, sceneLook, type SceneLook, type StageTheme } from './scenes';
import { screenPicture, screenSize } from './screen';
import { drawBloom, drawContactShadow, drawSubject, drawVignetteIfDark, readBack } from './overlay';
import { planShot, screenPoint, WORDS_BOX, type DeviceShotSpec, type Pose } from './shotplan';

export { DEVICES, deviceMeshFor, framingDistance, planShot, screenPoint, type DeviceShotSpec } from './shotplan';

let blurCap = 10;

// The most motion-blur samples; the preview lowers it while drawing is slow, which also draws the
// shot at a pixel ratio of 1. Exports keep the default.
export function setBlurSamples(n: number): void {
  blurCap = Number.isFinite(n) ? Math.max(1, Math.round(n)) : 10;
}

// Up to twice the frame's resolution, at most about 6.5 million pixels; 1 while the preview plays.
export function stageRatio(W: number, H: number): number {
  return blurCap < 10 ? 1 : Math.min(2, Math.max(1, Math.sqrt(6_500_000 / (W * H))));
}

// For tests: render every frame with exactly this many samples (0: as the motion asks).
let forcedSamples = 0;
export function forceBlurSamples(n: number): void {
  forcedSamples = Math.max(0, Math.round(n));
}

// What the last drawn shot put where: the tests compare marks on the footage against it.
export interface ShotRecord {
  viewProj: Mat4;
  model: Mat4;
  mesh: DeviceMesh;
  samples: number;
  ratio: number;
  drewGl: boolean;
}
let last: ShotRecord | null = null;
export const lastShot = () => last;

// t: seconds into the clip; footT: the footage's own time; dur: the clip's length. False when
// WebGL is unavailable or cannot draw this frame (the caller draws its 2D frame instead).
export function drawDeviceShot(g: Ctx2D, W: number, H: number, t: number, footT: number, pic: ClipPicture, spec: DeviceShotSpec, dur: number): boolean {
  if (!stageAvailable()) return false;
  if (!pic || !(pic.w > 0) || !(pic.h > 0) || !(W > 0) || !(H > 0)) return false;
  const ratio = stageRatio(W, H);
  const plan = planShot(spec, t, footT, dur, W, H, pic.w / pic.h);
  const { mesh, stage, theme, pose, run, text, spoken, taps, floor, device } = plan;
  const h0 = plan.height;
  const w0 = plan.width;
  const T = plan.clock;
  const fade = plan.fade;
  const aspect = pic.w / pic.h;
  const now = pose(0);
  // Motion blur: how far the screen moves on the frame in 1/120 s.
  const before = pose(1 / 120);
  const probes: [number, number][] = [[0, 0], [1, 0], [0, 1], [1, 1], [0.5, 0.5]];
  let moved = 0;
  if (mesh.tl)
    for (const [u, v] of probes) {
      const a = projectPoint(now.viewProj, screenPoint(mesh, now.model, u, v), W, H);
      const b = projectPoint(before.viewProj, screenPoint(mesh, before.model, u, v), W, H);
      moved = Math.max(moved, Math.hypot(a.x - b.x, a.y - b.y));
    }
  let n = !(moved >= 2) ? 1 : Math.min(blurCap, 10, Math.ceil(moved / 1.2));
  if (forcedSamples) n = forcedSamples;
  const poses = n === 1 ? [now] : Array.from({ length: n }, (_, i) => (i === 0 ? now : pose(((1 / 120) * i) / (n - 1))));

  const look = sceneLook(stage, theme);
  // GL first, so that a frame it cannot draw leaves the canvas untouched: the screen picture, the
  // mirror image on glossy floors, then the device.
  const glossy = GLOSSY_STAGES.includes(stage) && now.zoom < 0.95;
  const screen = screenFor(pic, mesh, now, W, H, ratio, taps, run ? T : footT, device === 'phone' || device === 'android');
  const mirror = chain(translate(0, 2 * floor, 0), scale(1, -1, 1));
  const key = `device|${device}|${aspect.toFixed(3)}`;
  const samples: Sample[] = poses.map((p) => {
    const item: DrawItem = { key, mesh, model: p.model, picture: { source: screen } };
    return {
      viewProj: p.viewProj,
      eye: p.eye,
      items: [item],
      mirrored: glossy ? [{ ...item, model: chain(mirror, p.model) }] : undefined,
      floor,
      fade: 0.45 * h0,
    };
  });
  const crop = subjectCrop(mesh, poses, W, H, glossy ? mirror : null);
  let picture: StagePicture | null = null;
  if (crop) {
    const rendered = renderStage({ W, H, ratio, crop, look, glow: linearOf(theme.glow), samples });
    if (!rendered) {
      last = null;
      return false;
    }
    // Dark scenes bloom from the same one read-back.
    picture = look.light ? rendered : readBack(rendered);
  }
  // The 2D frame under the device: backdrop, far particles, side words, contact shadow.
  const centre = projectPoint(now.viewProj, [now.model[12], now.model[13], now.model[14]], W, H);
  paintScene(g, W, H, stage, theme, centre.x, centre.y, t);
  sceneParticles(g, W, H, stage, look, now.viewProj, h0, floor, t, false);
  const box = WORDS_BOX(W, H);
  const runFade = (span: number) => (run ? clamp01((dur - t) / span) : 1);
  if (text && now.zoom < 0.98) {
    g.save();
    g.globalAlpha = (1 - now.zoom) * runFade(0.35);
    drawSideWords(g, W, H, text, T, look, box);
    g.restore();
  }
  if (look.light) {
    const bottom = mesh.min[1] + now.model[13];
    const liftK = clamp01((bottom - floor) / (0.4 * h0));
    drawContactShadow(g, W, H, now.viewProj, [now.model[12], floor, now.model[14]], w0 / 2, (1 - liftK) * (1 - now.zoom), 1 - now.zoom);
  }

  if (picture && crop) {
    drawSubject(g, picture, crop, fade);
    if (!look.light) drawBloom(g, W, H, picture, crop);
  }
  drawVignetteIfDark(g, W, H, look);
  sceneParticles(g, W, H, stage, look, now.viewProj, h0, floor, t, true);
  if (spoken.length) drawShotSpoken(g, W, H, spoken, spec.type, T, look, theme, box, now.zoom, runFade(0.2));
  filmGrain(g, W, H, look.light ? 0.035 : 0.06);
  last = { viewProj: now.viewProj, model: now.model, mesh, samples: n, ratio, drewGl: !!picture };
  return true;
}

const linearOf = (hex: string): [number, number, number] => {
  const v = parseInt(hex.slice(1), 16);
  return [((v >> 16) & 255) / 255, ((v >> 8) & 255) / 255, (v & 255) / 255];
};

function screenFor(pic: ClipPicture, mesh: DeviceMesh, p: Pose, W: number, H: number, ratio: number, taps: Tap[], clock: number, phone: boolean) {
  let shownW = NaN;
  let shownH = NaN;
  if (mesh.tl) {
    const q = (u: number, v: number) => projectPoint(p.viewProj, screenPoint(mesh, p.model, u, v), W, H);
    const [a, b, c, d] = [q(0, 0), q(1, 0), q(0, 1), q(1, 1)];
    if (a.w > 0 && b.w > 0 && c.w > 0 && d.w > 0) {
      shownW = ratio * Math.max(Math.hypot(b.x - a.x, b.y - a.y), Math.hypot(d.x - c.x, d.y - c.y));
      shownH = ratio * Math.max(Math.hypot(c.x - a.x, c.y - a.y), Math.hypot(d.x - b.x, d.y - b.y));
    }
  }
  const [w, h] = screenSize(pic.w, pic.h, shownW, shownH);
  return screenPicture(pic, w, h, taps, clock, phone);
}

// The frame rectangle the subject (and its mirror image) covers over all samples, a few pixels
// wider for the smoothing; null when it is off the frame, the whole frame when it reaches behind
// the camera.
export function subjectCrop(mesh: DeviceMesh, poses: { model: Mat4; viewProj: Mat4 }[], W: number, H: number, mirror: Mat4 | null) {
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  const corners: Vec3[] = [];
  for (const x of [mesh.min[0], mesh.max[0]]) for (const y of [mesh.min[1], mesh.max[1]]) for (const z of [mesh.min[2], mesh.max[2]]) corners.push([x, y, z]);
  for (const p of poses)
    for (const m of mirror ? [p.model, chain(mirror, p.model)] : [p.model])
      for (const c of corners) {
        const wpt = transformPoint(m, c);
        const q = projectPoint(p.viewProj, [wpt[0], wpt[1], wpt[2]], W, H);
        if (!(q.w > 0.001)) return { x: 0, y: 0, w: W, h: H };
        x0 = Math.min(x0, q.x);
        y0 = Math.min(y0, q.y);
        x1 = Math.max(x1, q.x);
        y1 = Math.max(y1, q.y);
      }
  const pad = 3;
  const x = Math.max(0, Math.floor(x0 - pad));
  const y = Math.max(0, Math.floor(y0 - pad));
  const r = Math.min(W, Math.ceil(x1 + pad));
  const b = Math.min(H, Math.ceil(y1 + pad));
  if (!(r > x) || !(b > y)) return null;
  return { x, y, w: r - x, h: b - y };
}

function drawShotSpoken(g: Ctx2D, W: number, H: number, words: SpokenWord[], style: string | undefined, clock: number, look: SceneLook, theme: StageTheme, box: SideBox, zoom: number, alpha: number): void {
  if (zoom > 0.02) {
    const bottom = box.y + box.h + 0.08 * H;
    const grad = g.createLinearGradient(0, box.y, 0, bottom);
    grad.addColorStop(0, `rgba(0,0,0,${0.8 * zoom})`);
    grad.addColorStop(0.75, `rgba(0,0,0,${0.72 * zoom})`);
    grad.addColorStop(1, 'rgba(0,0,0,0)');
    g.save();
    g.fillStyle = grad;
    g.fillRect(0, 0, W, bottom);
    g.restore();
  }
  const colours =
    zoom > 0.5 ? { ink: '#ffffff', accent: look.light ? sceneLook('night', theme).accent : look.accent, light: false } : { ink: look.ink, accent: look.accent, light: look.light };
  drawSpokenWords(g, W, H, words, style ?? 'pop', clock, colours, box, alpha);
}
