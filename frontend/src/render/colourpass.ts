// The WebGL colour pass: colour key with spill removal, and colour adjustments where the canvas has no filter.
import { hexRgb } from '../graphics/colour';
import { makeCanvas, type AnyCanvas } from '../media/filters';
import type { Drawable } from './scene';
import { flushAtBoundary } from './profile';

export interface KeySettings {
  color: string;
  similarity: number;
  smooth: number;
  spill: number;
}

// A key newly switched on in the inspector starts here; a key record without values draws with
// #00ff00, 0.4, 0.08 and 0.1.
export const NEW_KEY: KeySettings = { color: '#00b140', similarity: 0.4, smooth: 0.08, spill: 0.1 };

export interface PassSettings {
  key: KeySettings | null;
  bright: number;
  contrast: number;
  sat: number;
}

const VERT = `attribute vec2 p;varying vec2 uv;void main(){uv=vec2(p.x*0.5+0.5,0.5-p.y*0.5);gl_Position=vec4(p,0.0,1.0);}`;
// x^1.5 as x sqrt(x): the same curve, and software GL (llvmpipe, SwiftShader) spends most of
// the pass in pow's exp and log.
const FRAG = `precision mediump float;
varying vec2 uv;uniform sampler2D img;uniform vec2 keyUV;uniform float useKey,sim,smooth,spill,bright,contrast,sat;
vec2 chroma(vec3 c){return vec2(-0.169*c.r-0.331*c.g+0.5*c.b+0.5,0.5*c.r-0.419*c.g-0.081*c.b+0.5);}
float p15(float x){return x*sqrt(x);}
void main(){
  vec4 px=texture2D(img,uv);
  vec3 c=px.a>0.0?px.rgb/px.a:vec3(0.0);
  float a=px.a;
  vec3 w=vec3(0.2126,0.7152,0.0722);
  if(useKey>0.5){
    float d=distance(chroma(c),keyUV)-sim;
    a*=p15(clamp(d/max(smooth,0.0005),0.0,1.0));
    float l=dot(c,w);
    c=mix(c,vec3(l),1.0-p15(clamp(d/max(spill,0.0005),0.0,1.0)));
  }
  c*=1.0+bright;
  c=(c-0.5)*(1.0+contrast)+0.5;
  float l2=dot(c,w);
  c=mix(vec3(l2),c,1.0+sat);
  c=clamp(c,0.0,1.0);
  a=clamp(a,0.0,1.0);
  gl_FragColor=vec4(c*a,a);
}`;

interface Gl {
  canvas: AnyCanvas;
  gl: WebGLRenderingContext;
  prog: WebGLProgram;
  tex: WebGLTexture;
  u: Record<string, WebGLUniformLocation | null>;
}

let state: Gl | null = null;
let unavailable = false;
const keyPoints = new Map<string, [number, number]>();
const onePixel = new Uint8Array(4);

function build(): Gl | null {
  const canvas = makeCanvas(16, 16);
  const gl = canvas.getContext('webgl', { alpha: true, premultipliedAlpha: true, antialias: false, depth: false, stencil: false, preserveDrawingBuffer: true }) as WebGLRenderingContext | null;
  if (!gl) return null;
  const shader = (type: number, src: string) => {
    const s = gl.createShader(type)!;
    gl.shaderSource(s, src);
    gl.compileShader(s);
    return s;
  };
  const prog = gl.createProgram();
  if (!prog) return null;
  gl.attachShader(prog, shader(gl.VERTEX_SHADER, VERT));
  gl.attachShader(prog, shader(gl.FRAGMENT_SHADER, FRAG));
  gl.linkProgram(prog);
  if (!gl.getProgramParameter(prog, gl.LINK_STATUS)) return null;
  gl.useProgram(prog);
  const buf = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buf);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  const loc = gl.getAttribLocation(prog, 'p');
  gl.enableVertexAttribArray(loc);
  gl.vertexAttribPointer(loc, 2, gl.FLOAT, false, 0, 0);
  const tex = gl.createTexture()!;
  gl.bindTexture(gl.TEXTURE_2D, tex);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
  const u: Gl['u'] = {};
  for (const n of ['img', 'keyUV', 'useKey', 'sim', 'smooth', 'spill', 'bright', 'contrast', 'sat']) u[n] = gl.getUniformLocation(prog, n);
  return { canvas, gl, prog, tex, u };
}

function context(): Gl | null {
  if (unavailable) return null;
  if (state && state.gl.isContextLost()) state = null;
  if (!state) {
    try {
      state = build();
    } catch {
      state = null;
    }
    // Once it cannot be made, it stays off until the application restarts.
    if (!state) unavailable = true;
  }
  return state;
}

export function keyAvailable(): boolean {
  return context() !== null;
}

let runs = 0;

// What the benchmarks report: whether the pass can run, on which WebGL renderer, and how often it ran.
export function colourPassInfo(): { available: boolean; renderer: string; runs: number } {
  const c = context();
  if (!c) return { available: false, renderer: '', runs };
  const ext = c.gl.getExtension('WEBGL_debug_renderer_info');
  const renderer = String(c.gl.getParameter(ext ? ext.UNMASKED_RENDERER_WEBGL : c.gl.RENDERER));
  return { available: true, renderer, runs };
}

function keyPoint(colour: string): [number, number] {
  let p = keyPoints.get(colour);
  if (!p) {
    const [r, g, b] = hexRgb(colour).map((v) => v / 255);
    p = [-0.169 * r - 0.331 * g + 0.5 * b + 0.5, 0.5 * r - 0.419 * g - 0.081 * b + 0.5];
    keyPoints.set(colour, p);
  }
  return p;
}

// The last pass's picture, closed when the next pass runs (its layer was drawn by then).
let handed: ImageBitmap | null = null;

// Runs the pass over the whole picture into a canvas whose long side is at most `longMax`.
// Answers the picture (the canvas's drawing buffer taken over as a bitmap where the canvas is
// offscreen: drawing that into the frame skips a read-back of the GL canvas), or null when the
// pass cannot run for this frame.
export function colourPass(img: Drawable, srcW: number, srcH: number, longMax: number, s: PassSettings): AnyCanvas | ImageBitmap | null {
  const c = context();
  if (!c) return null;
  const scale = Math.min(1, longMax / Math.max(srcW, srcH));
  const w = Math.max(1, Math.round(srcW * scale));
  const h = Math.max(1, Math.round(srcH * scale));
  const { gl, u } = c;
  if (c.canvas.width !== w || c.canvas.height !== h) {
    c.canvas.width = w;
    c.canvas.height = h;
  }
  try {
    gl.bindTexture(gl.TEXTURE_2D, c.tex);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, img as TexImageSource);
  } catch {
    return null;
  }
  gl.viewport(0, 0, w, h);
  gl.uniform1i(u.img, 0);
  const k = s.key;
  gl.uniform1f(u.useKey, k ? 1 : 0);
  if (k) {
    const p = keyPoint(k.color);
    gl.uniform2f(u.keyUV, p[0], p[1]);
    gl.uniform1f(u.sim, k.similarity);
    gl.uniform1f(u.smooth, k.smooth);
    gl.uniform1f(u.spill, k.spill);
  }
  gl.uniform1f(u.bright, s.bright);
  gl.uniform1f(u.contrast, s.contrast);
  gl.uniform1f(u.sat, s.sat);
  gl.clearColor(0, 0, 0, 0);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  runs++;
  flushAtBoundary(() => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, onePixel));
  handed?.close();
  handed = null;
  if ('transferToImageBitmap' in c.canvas) {
    handed = c.canvas.transferToImageBitmap();
    return handed;
  }
  return c.canvas;
}

// For tests: forget the context and the unavailable flag.
export function resetColourPass(): void {
  state = null;
  unavailable = false;
}
