// The page's one WebGL context for device shots and object scenes: its program, the mesh and
// picture caches, and the rendering of a frame's subject (its motion-blur samples averaged inside
// GL) into a picture read back once.
//
// WebGL is given up for the page only when it is absent or the program does not build; a lost
// context or another failure answers nothing for that frame and the next frame tries again, until
// three of them fall within a minute.
import { makeCanvas, type AnyCanvas } from '../../media/filters';
import { keyboardTexture } from './keyboard';
import { multiply, type Mat4, type Vec3 } from './matrix';
import { STRIDE, vertexCount, type DeviceMesh } from './mesh';
import { COPY_FRAG, COPY_VERT, FRAG, VERT } from './program';
import type { Linear, SceneLook } from './scenes';

interface GlMesh {
  buf: WebGLBuffer;
  count: number;
}

interface Target {
  tex: WebGLTexture;
  fbo: WebGLFramebuffer | null;
  w: number;
  h: number;
}

interface StageGl {
  canvas: AnyCanvas;
  gl: WebGLRenderingContext;
  prog: WebGLProgram;
  attr: Record<'aPos' | 'aNormal' | 'aColour' | 'aUv' | 'aKind', number>;
  u: Record<string, WebGLUniformLocation | null>;
  copy: WebGLProgram;
  copyPos: number;
  copyRect: WebGLUniformLocation | null;
  quad: WebGLBuffer;
  frameTex: WebGLTexture;
  keyTex: WebGLTexture;
  meshes: Map<string, GlMesh>;
  pictures: Map<string, WebGLTexture>;
  sample: Target | null;
  accum: Target | null;
  lost: boolean;
}

const MESH_LIMIT = 48;
const PICTURE_LIMIT = 40;

let stage: StageGl | null = null;
let gaveUp = false;
let attempts = 0;
const setbacks: number[] = [];
let handed: ImageBitmap | null = null;

// What tests read: how often a context was asked for, and whether WebGL is given up.
export function stageInfo(): { attempts: number; gaveUp: boolean; setbacks: number; live: boolean } {
  return { attempts, gaveUp, setbacks: setbacks.length, live: !!stage };
}

// For tests: a fresh start, as after a reload.
export function resetStage(): void {
  drop();
  gaveUp = false;
  attempts = 0;
  setbacks.length = 0;
}

// The context itself, for tests that lose it on purpose.
export function stageContext(): WebGLRenderingContext | null {
  return stage?.gl ?? null;
}

function setback(): void {
  const now = Date.now();
  setbacks.push(now);
  while (setbacks.length && now - setbacks[0] > 60_000) setbacks.shift();
  if (setbacks.length >= 3) gaveUp = true;
}

function drop(): void {
  handed?.close();
  handed = null;
  if (stage && !stage.gl.isContextLost()) {
    const gl = stage.gl;
    for (const m of stage.meshes.values()) gl.deleteBuffer(m.buf);
    for (const t of stage.pictures.values()) gl.deleteTexture(t);
  }
  stage = null;
}

function compile(gl: WebGLRenderingContext, vs: string, fs: string): WebGLProgram | null {
  const prog = gl.createProgram();
  if (!prog) return null;
  for (const [type, src] of [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, fs]] as const) {
    const s = gl.createShader(type);
    if (!s) return null;
    gl.shaderSource(s, src);
    gl.compileShader(s);
    gl.attachShader(prog, s);
  }
  gl.linkProgram(prog);
  return gl.getProgramParameter(prog, gl.LINK_STATUS) ? prog : null;
}

function texture(gl: WebGLRenderingContext): WebGLTexture {
  const t = gl.createTexture()!;
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return t;
}

function build(): StageGl | null {
  attempts++;
  const canvas = makeCanvas(16, 16);
  const gl = canvas.getContext('webgl', { antialias: true, premultipliedAlpha: true, preserveDrawingBuffer: true, alpha: true, depth: true, stencil: false }) as WebGLRenderingContext | null;
  if (!gl) {
    gaveUp = true;
    return null;
  }
  const prog = compile(gl, VERT, FRAG);
  const copy = compile(gl, COPY_VERT, COPY_FRAG);
  if (!prog || !copy) {
    if (gl.isContextLost()) setback();
    else gaveUp = true;
    return null;
  }
  const attr = {
    aPos: gl.getAttribLocation(prog, 'aPos'),
    aNormal: gl.getAttribLocation(prog, 'aNormal'),
    aColour: gl.getAttribLocation(prog, 'aColour'),
    aUv: gl.getAttribLocation(prog, 'aUv'),
    aKind: gl.getAttribLocation(prog, 'aKind'),
  };
  const u: StageGl['u'] = {};
  for (const n of ['uModel', 'uViewProj', 'uEye', 'uEnvLo', 'uEnvHi', 'uGlow', 'uLit', 'uScreen', 'uKeys', 'uReflect', 'uFloor', 'uFade', 'uAlpha']) u[n] = gl.getUniformLocation(prog, n);
  const quad = gl.createBuffer()!;
  gl.bindBuffer(gl.ARRAY_BUFFER, quad);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  const frameTex = texture(gl);
  const keyTex = texture(gl);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, keyboardTexture() as TexImageSource);
  const s: StageGl = {
    canvas,
    gl,
    prog,
    attr,
    u,
    copy,
    copyPos: gl.getAttribLocation(copy, 'aPos'),
    copyRect: gl.getUniformLocation(copy, 'uRect'),
    quad,
    frameTex,
    keyTex,
    meshes: new Map(),
    pictures: new Map(),
    sample: null,
    accum: null,
    lost: false,
  };
  canvas.addEventListener('webglcontextlost', () => (s.lost = true));
  return s;
}

// The context for a frame, or null (given up, or lost just now: the next frame tries again).
function context(): StageGl | null {
  if (gaveUp) return null;
  if (stage && (stage.lost || stage.gl.isContextLost())) {
    drop();
    setback();
    return null;
  }
  if (!stage) {
    try {
      stage = build();
    } catch {
      stage = null;
      setback();
    }
  }
  return stage;
}

// Whether a shot can be tried at all; false once WebGL is given up for the page.
export function stageAvailable(): boolean {
  return !gaveUp;
}

function meshBuffer(s: StageGl, key: string, mesh: DeviceMesh): GlMesh {
  let m = s.meshes.get(key);
  if (m) return m;
  const gl = s.gl;
  if (s.meshes.size >= MESH_LIMIT) {
    for (const x of s.meshes.values()) gl.deleteBuffer(x.buf);
    s.meshes.clear();
  }
  const buf = gl.createBuffer()!;
  gl.bindBuffer(gl.ARRAY_BUFFER, buf);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(mesh.data), gl.STATIC_DRAW);
  m = { buf, count: vertexCount(mesh) };
  s.meshes.set(key, m);
  return m;
}

function pictureTexture(s: StageGl, key: string, source: TexImageSource): WebGLTexture {
  let t = s.pictures.get(key);
  if (t) return t;
  const gl = s.gl;
  if (s.pictures.size >= PICTURE_LIMIT) {
    for (const x of s.pictures.values()) gl.deleteTexture(x);
    s.pictures.clear();
  }
  t = texture(gl);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
  s.pictures.set(key, t);
  return t;
}

function target(s: StageGl, t: Target | null, w: number, h: number, fbo: boolean): Target | null {
  if (t && t.w >= w && t.h >= h) return t;
  const gl = s.gl;
  if (t) {
    gl.deleteTexture(t.tex);
    if (t.fbo) gl.deleteFramebuffer(t.fbo);
  }
  const tex = texture(gl);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
  let f: WebGLFramebuffer | null = null;
  if (fbo) {
    f = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, f);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, tex, 0);
    const ok = gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    if (!ok) return null;
  }
  return { tex, fbo: f, w, h };
}

export interface DrawItem {
  key: string;
  mesh: DeviceMesh;
  model: Mat4;
  alpha?: number;
  // The screen's picture: one cached by its key, or the frame's picture (uploaded once a frame).
  picture?: { key?: string; source: TexImageSource };
}

export interface Sample {
  viewProj: Mat4;
  eye: Vec3;
  items: DrawItem[];
  // Drawn first, mirrored about the floor (already in their models), fading with depth below it.
  mirrored?: DrawItem[];
  floor?: number;
  fade?: number;
}

export interface StageRender {
  // The frame size, the pixel ratio and the part of the frame the subject covers (frame pixels).
  W: number;
  H: number;
  ratio: number;
  crop: { x: number; y: number; w: number; h: number };
  look: SceneLook;
  glow: Linear;
  samples: Sample[];
}

export interface StagePicture {
  img: CanvasImageSource;
  // Where the crop sits in img.
  sx: number;
  sy: number;
  sw: number;
  sh: number;
}

// Clip space of the whole frame to clip space of the crop.
function cropMatrix(W: number, H: number, c: StageRender['crop']): Mat4 {
  const l = (c.x / W) * 2 - 1;
  const r = ((c.x + c.w) / W) * 2 - 1;
  const t = 1 - (c.y / H) * 2;
  const b = 1 - ((c.y + c.h) / H) * 2;
  const m = new Float32Array(16);
  m[0] = 2 / (r - l);
  m[12] = -(r + l) / (r - l);
  m[5] = 2 / (t - b);
  m[13] = -(t + b) / (t - b);
  m[10] = 1;
  m[15] = 1;
  return m;
}

function drawItems(s: StageGl, items: DrawItem[], viewProj: Mat4, reflect: boolean, uploaded: { source: TexImageSource | null }): void {
  const { gl, u, attr } = s;
  gl.uniformMatrix4fv(u.uViewProj, false, viewProj);
  gl.uniform1f(u.uReflect, reflect ? 1 : 0);
  for (const it of items) {
    const m = meshBuffer(s, it.key, it.mesh);
    gl.bindBuffer(gl.ARRAY_BUFFER, m.buf);
    const f = 4;
    gl.vertexAttribPointer(attr.aPos, 3, gl.FLOAT, false, STRIDE * f, 0);
    gl.vertexAttribPointer(attr.aNormal, 3, gl.FLOAT, false, STRIDE * f, 3 * f);
    gl.vertexAttribPointer(attr.aColour, 3, gl.FLOAT, false, STRIDE * f, 6 * f);
    gl.vertexAttribPointer(attr.aUv, 2, gl.FLOAT, false, STRIDE * f, 9 * f);
    gl.vertexAttribPointer(attr.aKind, 2, gl.FLOAT, false, STRIDE * f, 11 * f);
    gl.activeTexture(gl.TEXTURE0);
    if (it.picture?.key) gl.bindTexture(gl.TEXTURE_2D, pictureTexture(s, it.picture.key, it.picture.source));
    else {
      gl.bindTexture(gl.TEXTURE_2D, s.frameTex);
      // The frame's own picture goes up once however many samples draw it.
      if (it.picture && uploaded.source !== it.picture.source) {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, it.picture.source);
        uploaded.source = it.picture.source;
      }
    }
    gl.uniformMatrix4fv(u.uModel, false, it.model);
    gl.uniform1f(u.uAlpha, it.alpha ?? 1);
    gl.drawArrays(gl.TRIANGLES, 0, m.count);
  }
}

function drawSample(s: StageGl, r: StageRender, smp: Sample, crop: Mat4, uploaded: { source: TexImageSource | null }): void {
  const { gl, u, attr } = s;
  gl.useProgram(s.prog);
  for (const a of Object.values(attr)) if (a >= 0) gl.enableVertexAttribArray(a);
  gl.uniform3fv(u.uEye, smp.eye);
  gl.uniform3fv(u.uEnvLo, r.look.envLo);
  gl.uniform3fv(u.uEnvHi, r.look.envHi);
  gl.uniform3fv(u.uGlow, r.glow);
  gl.uniform1f(u.uLit, r.look.lit);
  gl.uniform1i(u.uScreen, 0);
  gl.uniform1i(u.uKeys, 1);
  gl.uniform1f(u.uFloor, smp.floor ?? 0);
  gl.uniform1f(u.uFade, Math.max(1e-4, smp.fade ?? 1));
  gl.activeTexture(gl.TEXTURE1);
  gl.bindTexture(gl.TEXTURE_2D, s.keyTex);
  gl.enable(gl.DEPTH_TEST);
  gl.depthFunc(gl.LESS);
  // Faces seen edge-on are pushed back by their depth slope: software GL takes a pixel's depth at
  // its centre, which on such a face lands far in front of it and leaks hidden edges through.
  gl.enable(gl.POLYGON_OFFSET_FILL);
  gl.polygonOffset(1, 1);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
  gl.clearColor(0, 0, 0, 0);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  const vp = multiply(crop, smp.viewProj);
  if (smp.mirrored?.length) {
    drawItems(s, smp.mirrored, vp, true, uploaded);
    gl.clear(gl.DEPTH_BUFFER_BIT);
  }
  drawItems(s, smp.items, vp, false, uploaded);
  for (const a of Object.values(attr)) if (a >= 0) gl.disableVertexAttribArray(a);
}

function copyQuad(s: StageGl, tex: WebGLTexture, w: number, h: number, tw: number, th: number): void {
  const gl = s.gl;
  gl.useProgram(s.copy);
  gl.bindBuffer(gl.ARRAY_BUFFER, s.quad);
  gl.enableVertexAttribArray(s.copyPos);
  gl.vertexAttribPointer(s.copyPos, 2, gl.FLOAT, false, 0, 0);
  gl.activeTexture(gl.TEXTURE0);
  gl.bindTexture(gl.TEXTURE_2D, tex);
  gl.uniform4f(s.copyRect, 0, 0, w / tw, h / th);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  gl.disableVertexAttribArray(s.copyPos);
}

// Renders the subject and answers its picture, or null for this frame (nothing is thrown).
export function renderStage(r: StageRender): StagePicture | null {
  const s = context();
  if (!s) return null;
  const gl = s.gl;
  try {
    const cw = Math.max(1, Math.ceil(r.crop.w * r.ratio));
    const ch = Math.max(1, Math.ceil(r.crop.h * r.ratio));
    // The canvas follows the crop loosely: resizing it every frame would reallocate its buffers,
    // and one far larger than the crop costs a resolve and a read-back of pixels nobody uses.
    const step = (v: number) => Math.ceil(v / 64) * 64;
    if (s.canvas.width < cw || s.canvas.height < ch || s.canvas.width * s.canvas.height > 2.5 * step(cw) * step(ch)) {
      s.canvas.width = step(1.1 * cw);
      s.canvas.height = step(1.1 * ch);
    }
    const CW = s.canvas.width;
    const CH = s.canvas.height;
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    gl.viewport(0, 0, cw, ch);
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(0, 0, cw, ch);
    const crop = cropMatrix(r.W, r.H, r.crop);
    const uploaded: { source: TexImageSource | null } = { source: null };
    const n = r.samples.length;
    if (n === 1) drawSample(s, r, r.samples[0], crop, uploaded);
    else {
      s.sample = target(s, s.sample, CW, CH, false);
      s.accum = target(s, s.accum, CW, CH, true);
      if (!s.sample || !s.accum) throw new Error('no frame buffer for motion blur');
      // A running mean: sample i weighs 1 / (i + 1) against what is averaged so far.
      for (let i = 0; i < n; i++) {
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        drawSample(s, r, r.samples[i], crop, uploaded);
        gl.activeTexture(gl.TEXTURE0);
        gl.bindTexture(gl.TEXTURE_2D, s.sample.tex);
        gl.copyTexSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 0, 0, cw, ch);
        gl.bindFramebuffer(gl.FRAMEBUFFER, s.accum.fbo);
        gl.disable(gl.DEPTH_TEST);
        gl.enable(gl.BLEND);
        gl.blendColor(0, 0, 0, 1 / (i + 1));
        gl.blendFunc(gl.CONSTANT_ALPHA, gl.ONE_MINUS_CONSTANT_ALPHA);
        copyQuad(s, s.sample.tex, cw, ch, s.sample.w, s.sample.h);
      }
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.disable(gl.BLEND);
      gl.disable(gl.DEPTH_TEST);
      copyQuad(s, s.accum.tex, cw, ch, s.accum.w, s.accum.h);
    }
    gl.disable(gl.SCISSOR_TEST);
    if (gl.isContextLost()) throw new Error('lost');
    handed?.close();
    handed = null;
    // The crop sits at the bottom left of the buffer (GL counts rows from the bottom).
    if ('transferToImageBitmap' in s.canvas) {
      handed = (s.canvas as OffscreenCanvas).transferToImageBitmap();
      return { img: handed, sx: 0, sy: CH - ch, sw: cw, sh: ch };
    }
    return { img: s.canvas as HTMLCanvasElement, sx: 0, sy: CH - ch, sw: cw, sh: ch };
  } catch {
    if (gl.isContextLost()) drop();
    setback();
    return null;
  }
}
