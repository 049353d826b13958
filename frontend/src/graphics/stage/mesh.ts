// Meshes of the WebGL stage: plain triangle lists of 13 floats a vertex (position, normal, colour,
// texture coordinate, kind and shine), built from a few pieces.
import { hexRgb } from '../colour';
import { transformDirection, transformPoint, type Mat4, type Vec3 } from './matrix';

export const STRIDE = 13;

// Vertex kinds the shading program tells apart.
export const KIND_PAINT = 0;
export const KIND_SCREEN = 1;
export const KIND_KEYBOARD = 2;
export const KIND_GLASS = 3;

export type Rgb = [number, number, number];

export interface DeviceMesh {
  data: number[];
  min: Vec3;
  max: Vec3;
  // The screen's corners (top left, top right, bottom left) when the mesh has a screen.
  tl?: Vec3;
  tr?: Vec3;
  bl?: Vec3;
}

export const rgb = (hex: string): Rgb => hexRgb(hex).map((v) => v / 255) as Rgb;

export function newMesh(): DeviceMesh {
  return { data: [], min: [Infinity, Infinity, Infinity], max: [-Infinity, -Infinity, -Infinity] };
}

export const vertexCount = (m: DeviceMesh) => m.data.length / STRIDE;

function vertex(m: DeviceMesh, p: Vec3, n: Vec3, c: Rgb, u: number, v: number, kind: number, shine: number): void {
  m.data.push(p[0], p[1], p[2], n[0], n[1], n[2], c[0], c[1], c[2], u, v, kind, shine);
  for (let i = 0; i < 3; i++) {
    if (p[i] < m.min[i]) m.min[i] = p[i];
    if (p[i] > m.max[i]) m.max[i] = p[i];
  }
}

export interface Vert {
  p: Vec3;
  n: Vec3;
  u?: number;
  v?: number;
}

function tri(m: DeviceMesh, a: Vert, b: Vert, c: Vert, colour: Rgb, kind: number, shine: number): void {
  for (const x of [a, b, c]) vertex(m, x.p, x.n, colour, x.u ?? 0, x.v ?? 0, kind, shine);
}

function quad(m: DeviceMesh, a: Vert, b: Vert, c: Vert, d: Vert, colour: Rgb, kind: number, shine: number): void {
  tri(m, a, b, c, colour, kind, shine);
  tri(m, a, c, d, colour, kind, shine);
}

// A rounded rectangle's outline: four quarter arcs counter-clockwise from the bottom right corner.
export function roundedOutline(w: number, h: number, r: number, cx = 0, cy = 0, segments = 10): [number, number][] {
  const rad = Math.max(0, Math.min(r, w / 2, h / 2));
  const corners: [number, number][] = [
    [cx + w / 2 - rad, cy - h / 2 + rad],
    [cx + w / 2 - rad, cy + h / 2 - rad],
    [cx - w / 2 + rad, cy + h / 2 - rad],
    [cx - w / 2 + rad, cy - h / 2 + rad],
  ];
  const out: [number, number][] = [];
  corners.forEach(([x, y], k) => {
    const start = -Math.PI / 2 + (k * Math.PI) / 2;
    for (let i = 0; i <= segments; i++) {
      const a = start + ((Math.PI / 2) * i) / segments;
      out.push([x + rad * Math.cos(a), y + rad * Math.sin(a)]);
    }
  });
  return out;
}

const centroid = (o: [number, number][]): [number, number] => {
  let x = 0;
  let y = 0;
  for (const p of o) {
    x += p[0];
    y += p[1];
  }
  return [x / o.length, y / o.length];
};

// A fan from the outline's centroid at depth z facing `nz` (+1 or -1); texture coordinates over
// the rectangle (x0, y0 bottom left .. x1, y1 top right), v = 0 at its top.
function fan(m: DeviceMesh, outline: [number, number][], z: number, nz: number, colour: Rgb, kind: number, shine: number, tex?: [number, number, number, number]): void {
  const [cx, cy] = centroid(outline);
  const uv = (x: number, y: number) => (tex ? { u: (x - tex[0]) / (tex[2] - tex[0]), v: (tex[3] - y) / (tex[3] - tex[1]) } : {});
  const n: Vec3 = [0, 0, nz];
  const c: Vert = { p: [cx, cy, z], n, ...uv(cx, cy) };
  for (let i = 0; i < outline.length; i++) {
    const a = outline[i];
    const b = outline[(i + 1) % outline.length];
    tri(m, c, { p: [a[0], a[1], z], n, ...uv(a[0], a[1]) }, { p: [b[0], b[1], z], n, ...uv(b[0], b[1]) }, colour, kind, shine);
  }
}

export function flatFan(m: DeviceMesh, outline: [number, number][], z: number, colour: Rgb, kind: number, shine: number, tex?: [number, number, number, number]): void {
  fan(m, outline, z, 1, colour, kind, shine, tex);
}

export interface Extrusion {
  back: number;
  front: number;
  frontColour: Rgb;
  backColour: Rgb;
  sideColour: Rgb;
  shine: number;
  bulge?: number;
  frontKind?: number;
  // One kind for every face (a glass object), in place of painted back and sides.
  kind?: number;
}

// An outline extruded between two depths: front and back caps and sides whose normals, with a
// bulge, turn across the depth like a rounded bevel.
export function extrude(m: DeviceMesh, outline: [number, number][], e: Extrusion): void {
  const b = e.bulge ?? 0.5;
  const all = e.kind ?? KIND_PAINT;
  fan(m, outline, e.front, 1, e.frontColour, e.kind ?? e.frontKind ?? KIND_PAINT, e.shine * 0.6);
  fan(m, outline, e.back, -1, e.backColour, all, e.shine * 0.5);
  const n = outline.length;
  // Outward normals at the vertices: the mean of the two edges' normals.
  const normals = outline.map((_, i) => {
    const p = outline[(i + n - 1) % n];
    const q = outline[(i + 1) % n];
    const dx = q[0] - p[0];
    const dy = q[1] - p[1];
    const l = Math.hypot(dx, dy) || 1;
    return [dy / l, -dx / l] as [number, number];
  });
  const bands = b > 0 ? 4 : 1;
  for (let j = 0; j < bands; j++) {
    const z0 = e.back + ((e.front - e.back) * j) / bands;
    const z1 = e.back + ((e.front - e.back) * (j + 1)) / bands;
    const a0 = b > 0 ? -b + (2 * b * j) / bands : 0;
    const a1 = b > 0 ? -b + (2 * b * (j + 1)) / bands : 0;
    for (let i = 0; i < n; i++) {
      const k = (i + 1) % n;
      const [p, q] = [outline[i], outline[k]];
      const [np, nq] = [normals[i], normals[k]];
      const nrm = (v: [number, number], a: number): Vec3 => [v[0] * Math.cos(a), v[1] * Math.cos(a), Math.sin(a)];
      quad(
        m,
        { p: [p[0], p[1], z0], n: nrm(np, a0) },
        { p: [q[0], q[1], z0], n: nrm(nq, a0) },
        { p: [q[0], q[1], z1], n: nrm(nq, a1) },
        { p: [p[0], p[1], z1], n: nrm(np, a1) },
        e.sideColour,
        all,
        e.shine,
      );
    }
  }
}

// An axis-aligned box, painted.
export function box(m: DeviceMesh, lo: Vec3, hi: Vec3, colour: Rgb, shine: number): void {
  const [x0, y0, z0] = lo;
  const [x1, y1, z1] = hi;
  const face = (n: Vec3, a: Vec3, b: Vec3, c: Vec3, d: Vec3) => quad(m, { p: a, n }, { p: b, n }, { p: c, n }, { p: d, n }, colour, KIND_PAINT, shine);
  face([0, 0, 1], [x0, y0, z1], [x1, y0, z1], [x1, y1, z1], [x0, y1, z1]);
  face([0, 0, -1], [x1, y0, z0], [x0, y0, z0], [x0, y1, z0], [x1, y1, z0]);
  face([1, 0, 0], [x1, y0, z1], [x1, y0, z0], [x1, y1, z0], [x1, y1, z1]);
  face([-1, 0, 0], [x0, y0, z0], [x0, y0, z1], [x0, y1, z1], [x0, y1, z0]);
  face([0, 1, 0], [x0, y1, z1], [x1, y1, z1], [x1, y1, z0], [x0, y1, z0]);
  face([0, -1, 0], [x0, y0, z0], [x1, y0, z0], [x1, y0, z1], [x0, y0, z1]);
}

// A profile of (radius, height) points turned about the y axis; both ends are closed unless the
// radius there is below 0.0001.
export function lathe(m: DeviceMesh, profile: [number, number][], colour: Rgb, kind: number, shine: number, segments = 48): void {
  const n = profile.length;
  // Profile normals in the (radius, height) plane, from the neighbours.
  const pn = profile.map((_, i) => {
    const p = profile[Math.max(0, i - 1)];
    const q = profile[Math.min(n - 1, i + 1)];
    const dr = q[0] - p[0];
    const dy = q[1] - p[1];
    const l = Math.hypot(dr, dy) || 1;
    return [dy / l, -dr / l] as [number, number];
  });
  const at = (i: number, s: number): Vert => {
    const a = (2 * Math.PI * s) / segments;
    const [r, y] = profile[i];
    const [nr, ny] = pn[i];
    return { p: [r * Math.cos(a), y, r * Math.sin(a)], n: [nr * Math.cos(a), ny, nr * Math.sin(a)] };
  };
  for (let i = 0; i + 1 < n; i++)
    for (let s = 0; s < segments; s++) quad(m, at(i, s), at(i, s + 1), at(i + 1, s + 1), at(i + 1, s), colour, kind, shine);
  for (const [i, ny] of [[0, -1], [n - 1, 1]] as const) {
    const [r, y] = profile[i];
    if (r < 0.0001) continue;
    const nrm: Vec3 = [0, ny, 0];
    for (let s = 0; s < segments; s++) {
      const a0 = (2 * Math.PI * s) / segments;
      const a1 = (2 * Math.PI * (s + 1)) / segments;
      tri(m, { p: [0, y, 0], n: nrm }, { p: [r * Math.cos(a0), y, r * Math.sin(a0)], n: nrm }, { p: [r * Math.cos(a1), y, r * Math.sin(a1)], n: nrm }, colour, kind, shine);
    }
  }
}

// A ring of `rings` x `sides` quads about the y axis: ring radius R, tube radius r.
export function torus(m: DeviceMesh, R: number, r: number, colour: Rgb, kind: number, shine: number, rings = 48, sides = 20): void {
  const at = (i: number, j: number): Vert => {
    const a = (2 * Math.PI * i) / rings;
    const b = (2 * Math.PI * j) / sides;
    const n: Vec3 = [Math.cos(b) * Math.cos(a), Math.sin(b), Math.cos(b) * Math.sin(a)];
    return { p: [(R + r * Math.cos(b)) * Math.cos(a), r * Math.sin(b), (R + r * Math.cos(b)) * Math.sin(a)], n };
  };
  for (let i = 0; i < rings; i++) for (let j = 0; j < sides; j++) quad(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), colour, kind, shine);
}

// Re-poses the vertices from `from` on by a matrix and recomputes the bounds.
export function repose(m: DeviceMesh, from: number, mat: Mat4): void {
  const d = m.data;
  for (let i = from * STRIDE; i < d.length; i += STRIDE) {
    const p = transformPoint(mat, [d[i], d[i + 1], d[i + 2]]);
    const n = transformDirection(mat, [d[i + 3], d[i + 4], d[i + 5]]);
    const l = Math.hypot(n[0], n[1], n[2]) || 1;
    d[i] = p[0];
    d[i + 1] = p[1];
    d[i + 2] = p[2];
    d[i + 3] = n[0] / l;
    d[i + 4] = n[1] / l;
    d[i + 5] = n[2] / l;
  }
  m.min = [Infinity, Infinity, Infinity];
  m.max = [-Infinity, -Infinity, -Infinity];
  for (let i = 0; i < d.length; i += STRIDE)
    for (let k = 0; k < 3; k++) {
      if (d[i + k] < m.min[k]) m.min[k] = d[i + k];
      if (d[i + k] > m.max[k]) m.max[k] = d[i + k];
    }
}

export function movePoint(mat: Mat4, p: Vec3 | undefined): Vec3 | undefined {
  if (!p) return undefined;
  const q = transformPoint(mat, p);
  return [q[0], q[1], q[2]];
}

// Built meshes by key (device and aspect, or shape, size, colour and finish), emptied past 48.
const built = new Map<string, DeviceMesh>();
export function meshOf(key: string, make: () => DeviceMesh): DeviceMesh {
  let m = built.get(key);
  if (!m) {
    if (built.size >= 48) built.clear();
    m = make();
    built.set(key, m);
  }
  return m;
}
