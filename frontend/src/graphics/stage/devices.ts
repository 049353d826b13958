// The device meshes: phones and a tablet (glass front, metal sides, camera cut-out, buttons), a
// laptop (tilted lid over a keyboard deck) and a desktop monitor on its stand.
import { chain, rotateX, translate, type Vec3 } from './matrix';
import { box, extrude, flatFan, KIND_GLASS, KIND_KEYBOARD, KIND_PAINT, KIND_SCREEN, movePoint, newMesh, repose, rgb, roundedOutline, vertexCount, type DeviceMesh, type Rgb } from './mesh';

interface Handheld {
  bezel: number;
  corner: number;
  depth: number;
  bulge: number;
  metal: string;
  back: string;
}

export const HANDHELD: Record<'phone' | 'android' | 'tablet', Handheld> = {
  phone: { bezel: 0.024, corner: 0.15, depth: 0.05, bulge: 0.35, metal: '#8d8a86', back: '#3a3936' },
  android: { bezel: 0.016, corner: 0.09, depth: 0.048, bulge: 0.95, metal: '#4a5068', back: '#2a2f42' },
  tablet: { bezel: 0.05, corner: 0.07, depth: 0.034, bulge: 0.3, metal: '#9a9ca1', back: '#8a8c91' },
};

export const isHandheld = (device: string) => device === 'phone' || device === 'android' || device === 'tablet';

const GLASS = rgb('#09090b');
const CUTOUT: Rgb = [0.02, 0.02, 0.025];
const BLACK: Rgb = [0, 0, 0];

function screenCorners(m: DeviceMesh, w: number, h: number, cy: number, z: number): void {
  m.tl = [-w / 2, cy + h / 2, z];
  m.tr = [w / 2, cy + h / 2, z];
  m.bl = [-w / 2, cy - h / 2, z];
}

function buildHandheld(kind: 'phone' | 'android' | 'tablet', aspect: number, metalOverride?: string): DeviceMesh {
  const d = HANDHELD[kind];
  const m = newMesh();
  const bw = aspect + 2 * d.bezel;
  const bh = 1 + 2 * d.bezel;
  const radius = d.corner * bw;
  const metal = rgb(metalOverride ?? d.metal);
  // Nearest layers first (the camera cut-out, the screen, then the glass): what lies under a layer
  // then fails the depth test instead of being shaded and drawn over, and a depth tie keeps the
  // layer on top.
  const zc = d.depth / 2 + 0.0016;
  if (kind === 'phone') {
    const w = 0.3 * aspect;
    flatFan(m, roundedOutline(w, 0.034, 0.017, 0, 0.46), zc, CUTOUT, KIND_PAINT, 0.8);
  } else if (kind === 'android') flatFan(m, roundedOutline(0.026, 0.026, 0.013, 0, 0.468), zc, CUTOUT, KIND_PAINT, 0.8);
  else flatFan(m, roundedOutline(0.012, 0.012, 0.006, 0, 0.5 + d.bezel / 2), zc, CUTOUT, KIND_PAINT, 0.8);
  const zs = d.depth / 2 + 0.0008;
  flatFan(m, roundedOutline(aspect, 1, Math.max(0.004, radius - d.bezel)), zs, BLACK, KIND_SCREEN, 0.5, [-aspect / 2, -0.5, aspect / 2, 0.5]);
  screenCorners(m, aspect, 1, 0, zs);
  extrude(m, roundedOutline(bw, bh, radius), { back: -d.depth / 2, front: d.depth / 2, frontColour: GLASS, backColour: rgb(d.back), sideColour: metal, shine: 1, bulge: d.bulge, frontKind: KIND_GLASS });
  const zb = 0.22 * d.depth;
  const button = (side: -1 | 1, y0: number, y1: number) => {
    const x = (side * bw) / 2;
    const lo: Vec3 = [side < 0 ? x - 0.006 : x - 0.002, y0, -zb];
    const hi: Vec3 = [side < 0 ? x + 0.002 : x + 0.006, y1, zb];
    box(m, lo, hi, metal, 1);
  };
  if (kind === 'phone') {
    button(-1, 0.3, 0.36);
    button(-1, 0.17, 0.26);
    button(-1, 0.05, 0.14);
    button(1, 0.1, 0.26);
  } else if (kind === 'android') {
    button(1, 0.12, 0.3);
    button(1, -0.02, 0.07);
  } else button(1, 0.3, 0.42);
  return m;
}

const LID_BACK = rgb('#9b9da2');
const LID_SIDES = rgb('#a4a6ab');

// Moves the whole mesh so that its bounds are centred on the origin.
function centre(m: DeviceMesh): void {
  const c: Vec3 = [(m.min[0] + m.max[0]) / 2, (m.min[1] + m.max[1]) / 2, (m.min[2] + m.max[2]) / 2];
  const t = translate(-c[0], -c[1], -c[2]);
  repose(m, 0, t);
  m.tl = movePoint(t, m.tl);
  m.tr = movePoint(t, m.tr);
  m.bl = movePoint(t, m.bl);
}

function buildLaptop(aspect: number, metalOverride?: string): DeviceMesh {
  const m = newMesh();
  const sh = 1 / aspect;
  const lidW = 1.06;
  const lidH = sh + 0.08;
  const thick = 0.014;
  const sides = metalOverride ? rgb(metalOverride) : LID_SIDES;
  // The lid stands on its foot at y = 0 with its front at z = 0.
  const scy = 0.05 + sh / 2;
  flatFan(m, roundedOutline(0.008, 0.008, 0.004, 0, 0.05 + sh + 0.015), 0.0016, CUTOUT, KIND_PAINT, 0.8);
  flatFan(m, roundedOutline(1, sh, 0.006, 0, scy), 0.0008, BLACK, KIND_SCREEN, 0.5, [-0.5, scy - sh / 2, 0.5, scy + sh / 2]);
  screenCorners(m, 1, sh, scy, 0.0008);
  extrude(m, roundedOutline(lidW, lidH, 0.025, 0, lidH / 2, 6), { back: -thick, front: 0, frontColour: GLASS, backColour: LID_BACK, sideColour: sides, shine: 0.9, bulge: 0.25, frontKind: KIND_GLASS });
  // Tilted back about its foot.
  const tilt = rotateX(-0.2);
  repose(m, 0, tilt);
  m.tl = movePoint(tilt, m.tl);
  m.tr = movePoint(tilt, m.tr);
  m.bl = movePoint(tilt, m.bl);
  // The base lies flat in front of the lid, its top at y = 0 and its back under the lid's back.
  const depth = 0.92 * lidH;
  const from = vertexCount(m);
  const outline = roundedOutline(lidW, depth, 0.03);
  // The deck before the base it lies on, as with screens.
  flatFan(m, roundedOutline(lidW - 0.02, depth - 0.02, 0.024), 0.0008, LID_SIDES, KIND_KEYBOARD, 0.5, [-(lidW - 0.02) / 2, -(depth - 0.02) / 2, (lidW - 0.02) / 2, (depth - 0.02) / 2]);
  extrude(m, outline, { back: -0.03, front: 0, frontColour: LID_SIDES, backColour: rgb('#8e9095'), sideColour: metalOverride ? rgb(metalOverride) : rgb('#a8aaaf'), shine: 0.9, bulge: 0.5 });
  // Front face up: outline y runs towards the back (-z).
  repose(m, from, chain(translate(0, 0, depth / 2 - thick), rotateX(-Math.PI / 2)));
  centre(m);
  return m;
}

function buildMonitor(aspect: number, metalOverride?: string): DeviceMesh {
  const m = newMesh();
  const sh = 1 / aspect;
  const dw = 1.028;
  const dh = sh + 0.028;
  const up = 0.24;
  const stand = metalOverride ? rgb(metalOverride) : rgb('#a0a2a7');
  const scy = up + dh / 2;
  flatFan(m, roundedOutline(1, sh, 0.006, 0, scy), 0.0008, BLACK, KIND_SCREEN, 0.5, [-0.5, scy - sh / 2, 0.5, scy + sh / 2]);
  screenCorners(m, 1, sh, scy, 0.0008);
  extrude(m, roundedOutline(dw, dh, 0.012, 0, up + dh / 2), { back: -0.03, front: 0, frontColour: GLASS, backColour: LID_BACK, sideColour: metalOverride ? rgb(metalOverride) : LID_SIDES, shine: 0.9, bulge: 0.2, frontKind: KIND_GLASS });
  box(m, [-0.06, 0, -0.065], [0.06, up + 0.45 * dh, -0.035], stand, 0.9);
  // The foot lies flat under the neck.
  const from = vertexCount(m);
  extrude(m, roundedOutline(0.42, 0.24, 0.05), { back: -0.012, front: 0, frontColour: stand, backColour: rgb('#2d2e32'), sideColour: stand, shine: 0.9, bulge: 0.4 });
  repose(m, from, chain(translate(0, 0.012, -0.05), rotateX(-Math.PI / 2)));
  centre(m);
  return m;
}

// phone, android, tablet, laptop; any other device name gives the desktop monitor. `metal`
// overrides the colour of the sides (object scenes colour their devices).
export function buildDeviceMesh(device: string, aspect: number, metal?: string): DeviceMesh {
  const a = Number.isFinite(aspect) && aspect > 0 ? Math.min(8, Math.max(0.125, aspect)) : 9 / 19.5;
  if (device === 'phone' || device === 'android' || device === 'tablet') return buildHandheld(device, a, metal);
  if (device === 'laptop') return buildLaptop(a, metal);
  return buildMonitor(a, metal);
}
