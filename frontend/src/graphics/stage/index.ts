// The WebGL stage: device shots and 3D object scenes over 2D-painted scene backdrops.
import type { ClipPicture, Ctx2D } from '../../render/scene';
import type { SpokenWord } from '../spoken';
import type { Run, Tap } from './camera';
import { drawDeviceShot, type DeviceShotSpec } from './shot';

export * from './matrix';
export { STRIDE, KIND_PAINT, KIND_SCREEN, KIND_KEYBOARD, KIND_GLASS, type DeviceMesh } from './mesh';
export { buildDeviceMesh, HANDHELD } from './devices';
export { keyboardTexture } from './keyboard';
export { STAGES, DEFAULT_THEME, sceneLook, paintScene, auroraColours, type SceneLook, type StageTheme, type Stage } from './scenes';
export { sceneParticles, filmGrain, drawSideWords, layoutSideWords, parkMiller, type SideBox } from './particles';
export { themeFromMedia, vividColour, themeFromColour } from './theme';
export { cameraMove, heroPose, runPose, runCamera, runFraming, tapZoom, seedDir, seedMove, smoothstep, smootherstep, expoInOut, FRAMINGS, WIDE, type Camera, type Run, type Tap } from './camera';
export { drawDeviceShot, setBlurSamples, framingDistance, screenPoint, deviceMeshFor, planShot, DEVICES, type DeviceShotSpec } from './shot';
export { cleanScene, finishOf, colourOf, objectMesh, SHAPES, type ObjectScene, type SceneObject } from './objects';
export { drawObjectScene, entrance } from './objectscene';
export { stageAvailable } from './gl';

const num = (v: unknown, d: number) => (typeof v === 'number' && Number.isFinite(v) ? v : d);

// The compositor's presentation hands a clip to the device shot with its shot record: the device,
// theme, seed, taps, words, stage, and the clip's own time and length.
export function drawShotFromInfo(g: Ctx2D, W: number, H: number, info: Record<string, unknown>, pic: ClipPicture, srcTime: number): boolean {
  const words = info.words;
  const spec: DeviceShotSpec = {
    device: typeof info.device === 'string' ? info.device : undefined,
    stage: typeof info.stage === 'string' ? info.stage : undefined,
    theme: info.theme as DeviceShotSpec['theme'],
    seed: num(info.seed, 0),
    taps: Array.isArray(info.taps) ? (info.taps as Tap[]) : [],
    words: typeof words === 'string' ? words : undefined,
    spoken: Array.isArray(words) ? (words as SpokenWord[]) : undefined,
    type: typeof info.type === 'string' ? info.type : undefined,
    view: typeof info.view === 'string' ? info.view : undefined,
    run: info.run as Run | undefined,
    runT: num(info.runT, 0),
  };
  const t = Math.max(0, num(info.t, 0));
  return drawDeviceShot(g, W, H, t, srcTime, pic, spec, Math.max(0.1, num(info.dur, t + 1)));
}
