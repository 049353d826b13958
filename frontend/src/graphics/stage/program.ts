// The stage's shading program: an image-based studio light with Fresnel reflections, a screen that
// glows from within, a tone curve, and the faded mirror image on glossy floors. Beside it a plain
// program that copies a picture, which averages motion-blur samples.

export const VERT = `
attribute vec3 aPos;
attribute vec3 aNormal;
attribute vec3 aColour;
attribute vec2 aUv;
attribute vec2 aKind;
uniform mat4 uModel;
uniform mat4 uViewProj;
varying vec3 vWorld;
varying vec3 vNormal;
varying vec3 vColour;
varying vec2 vUv;
varying vec2 vKind;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(uModel) * aNormal;
  vColour = aColour;
  vUv = aUv;
  vKind = aKind;
  gl_Position = uViewProj * w;
}`;

export const FRAG = `
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec3 vWorld;
varying vec3 vNormal;
varying vec3 vColour;
varying vec2 vUv;
varying vec2 vKind;
uniform vec3 uEye;
uniform vec3 uEnvLo;
uniform vec3 uEnvHi;
uniform vec3 uGlow;
uniform float uLit;
uniform sampler2D uScreen;
uniform sampler2D uKeys;
uniform float uReflect;
uniform float uFloor;
uniform float uFade;
uniform float uAlpha;

// normalize(-0.55, 0.7, 0.45), normalize(-0.35, 0.45, 0.82) and normalize(-0.5, 0.75, 0.6), worked
// out here: software GL does not fold constants.
const vec3 SOFTBOX = vec3(-0.55138, 0.701757, 0.451129);
const vec3 FRONT = vec3(-0.350456, 0.450586, 0.821068);
const vec3 KEY = vec3(-0.461757, 0.692636, 0.554109);

vec3 env(vec3 r) {
  vec3 c = mix(uEnvLo, uEnvHi, clamp(0.5 * r.y + 0.5, 0.0, 1.0));
  float b = 1.0 - smoothstep(0.3, 0.62, abs(r.y - 0.05));
  vec3 l = vec3(2.4 * smoothstep(0.88, 0.97, dot(r, SOFTBOX)));
  l += vec3(1.7 * smoothstep(0.8, 0.9, r.x) * b);
  l += 1.6 * uGlow * smoothstep(0.8, 0.9, -r.x) * b;
  l += 1.1 * mix(vec3(1.0), uGlow, 0.6) * smoothstep(0.62, 0.86, -r.z) * b;
  l += vec3(0.9 * smoothstep(0.93, 0.985, r.y));
  l += vec3(0.55 * smoothstep(0.78, 0.96, dot(r, FRONT)));
  return c + uLit * l;
}

void main() {
  vec3 V = normalize(uEye - vWorld);
  vec3 N = normalize(vNormal);
  if (dot(N, V) < 0.0) N = -N;
  vec3 R = reflect(-V, N);
  float f1 = 1.0 - max(dot(N, V), 0.0);
  float f2 = f1 * f1;
  float F = f2 * f2 * f1;
  float kind = vKind.x;
  float shine = vKind.y;
  vec3 e = env(R);
  vec3 colour;
  if (kind > 0.5 && kind < 1.5) {
    colour = texture2D(uScreen, vUv).rgb + e * (0.025 + 0.35 * F);
  } else {
    vec3 base = kind > 1.5 && kind < 2.5 ? texture2D(uKeys, vUv).rgb : vColour;
    float diffuse = 0.75 * max(dot(N, KEY), 0.0) + 0.12;
    if (kind > 2.5) colour = vec3(0.004) + e * (0.04 + 0.96 * F);
    else if (shine > 0.95) colour = base * diffuse * 0.18 + e * mix(1.1 * base, vec3(1.0), F);
    else colour = base * diffuse + e * (0.05 + 0.6 * F) * shine;
    colour = 1.0 - exp(-1.35 * colour);
  }
  float a = uAlpha;
  if (uReflect > 0.5) a *= 0.3 * (1.0 - clamp((uFloor - vWorld.y) / uFade, 0.0, 1.0));
  gl_FragColor = vec4(colour * a, a);
}`;

export const COPY_VERT = `
attribute vec2 aPos;
uniform vec4 uRect;
varying vec2 vUv;
void main() {
  vec2 t = aPos * 0.5 + 0.5;
  vUv = uRect.xy + t * uRect.zw;
  gl_Position = vec4(aPos, 0.0, 1.0);
}`;

export const COPY_FRAG = `
precision mediump float;
varying vec2 vUv;
uniform sampler2D uPicture;
void main() {
  gl_FragColor = texture2D(uPicture, vUv);
}`;
