// The nine sound effects, synthesised from short recipes: no recorded samples ship with the program.
// Each answers interleaved stereo at 48 kHz (left, right, left, right…), its peak at its table level.

export const SFX_RATE = 48000;

export interface SoundEffect {
  name: string;
  // Seconds from a sound's start to its peak: it starts this long before the moment it marks.
  lead: number;
  level: number;
  length: number;
}

export const SOUND_EFFECTS: SoundEffect[] = [
  { name: 'whoosh1', lead: 0.26, level: -15, length: 0.5 },
  { name: 'whoosh2', lead: 0.3, level: -15, length: 0.6 },
  { name: 'whoosh3', lead: 0.22, level: -15, length: 0.42 },
  { name: 'pop', lead: 0.01, level: -16, length: 0.14 },
  { name: 'hit', lead: 0.01, level: -17, length: 0.5 },
  { name: 'click', lead: 0.003, level: -19, length: 0.045 },
  { name: 'tick', lead: 0.004, level: -21, length: 0.16 },
  { name: 'riser', lead: 1.18, level: -19, length: 1.2 },
  { name: 'boom', lead: 0.012, level: -13, length: 0.9 },
];

export const soundEffect = (name: string) => SOUND_EFFECTS.find((s) => s.name === name);

function noise(seed: number): () => number {
  let state = seed >>> 0 || 1;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return (state / 2 ** 32) * 2 - 1;
  };
}

// A state-variable filter's band output at a centre that may change every sample.
function bandPass(damping: number): (x: number, centre: number) => number {
  let low = 0;
  let band = 0;
  return (x, centre) => {
    const f = 2 * Math.sin((Math.PI * Math.min(centre, SFX_RATE / 6)) / SFX_RATE);
    low += f * band;
    const high = x - low - damping * band;
    band += f * high;
    return band;
  };
}

// A sine whose frequency may change every sample.
function tone(): (hz: number) => number {
  let phase = 0;
  return (hz) => {
    phase += (2 * Math.PI * hz) / SFX_RATE;
    if (phase > 2 * Math.PI) phase -= 2 * Math.PI;
    return Math.sin(phase);
  };
}

const rise = (i: number, n: number) => Math.min(1, i / n);

type Recipe = (n: number) => { left: Float32Array; right: Float32Array };

function mono(n: number, sample: (i: number, t: number) => number) {
  const left = new Float32Array(n);
  for (let i = 0; i < n; i++) left[i] = sample(i, i / SFX_RATE);
  return { left, right: left };
}

const WHOOSHES: Record<string, [number, number, number]> = {
  whoosh1: [500, 2600, 0.26],
  whoosh2: [350, 1900, 0.3],
  whoosh3: [700, 3400, 0.22],
};

function whoosh(name: string): Recipe {
  const [lo, hi, peak] = WHOOSHES[name];
  return (n) => {
    const rnd = noise(name.length * 7919 + lo);
    const filter = bandPass(0.55);
    const length = n / SFX_RATE;
    const left = new Float32Array(n);
    const right = new Float32Array(n);
    for (let i = 0; i < n; i++) {
      const t = i / SFX_RATE;
      const d = t <= peak ? t / peak : Math.max(0, (length - t) / (length - peak));
      const v = filter(rnd(), lo + (hi - lo) * Math.sin((Math.PI / 2) * d)) * d ** 2.2 * 0.32 * 1.4;
      const u = i / n;
      left[i] = v * Math.cos((u * Math.PI) / 2);
      right[i] = v * Math.sin((u * Math.PI) / 2);
    }
    return { left, right };
  };
}

const RECIPES: Record<string, Recipe> = {
  whoosh1: whoosh('whoosh1'),
  whoosh2: whoosh('whoosh2'),
  whoosh3: whoosh('whoosh3'),
  riser: (n) => {
    const rnd = noise(4421);
    const filter = bandPass(0.5);
    const sine = tone();
    const left = new Float32Array(n);
    const right = new Float32Array(n);
    const fadeFrom = 0.985;
    for (let i = 0; i < n; i++) {
      const u = i / n;
      const swept = filter(rnd(), Math.min(9000, 300 * 20 ** u));
      const fade = u > fadeFrom ? Math.max(0, (1 - u) / (1 - fadeFrom)) : 1;
      const v = (0.5 * swept + 0.12 * sine(180 * 4 ** u)) * u ** 2.4 * fade;
      const w = 0.2 * Math.sin(40 * u);
      left[i] = v * (0.8 + w);
      right[i] = v * (0.8 - w);
    }
    return { left, right };
  },
  boom: (n) => {
    const rnd = noise(77);
    const sine = tone();
    return mono(n, (i, t) => sine(38 + 32 * Math.exp(-7 * t)) * Math.exp(-4.2 * t) * rise(i, 96) + rnd() * Math.exp(-90 * t) * 0.15);
  },
  pop: (n) => {
    const sine = tone();
    return mono(n, (i, t) => sine(520 + 640 * Math.exp(-60 * t)) * Math.exp(-38 * t) * 0.16 * rise(i, 24));
  },
  click: (n) => {
    const rnd = noise(911);
    let y = 0;
    let prev = 0;
    return mono(n, (i, t) => {
      const x = rnd();
      y = 0.85 * (y + x - prev);
      prev = x;
      return y * Math.exp(-420 * t) * 0.5 + Math.sin(2 * Math.PI * 1900 * t) * Math.exp(-160 * t) * 0.18;
    });
  },
  tick: (n) =>
    mono(n, (i, t) => (Math.sin(2 * Math.PI * 2093 * t) * 0.6 + Math.sin(2 * Math.PI * 3136 * t) * 0.3) * Math.exp(-34 * t) * rise(i, 30) * 0.2),
  hit: (n) => {
    const rnd = noise(4242);
    const sine = tone();
    let smooth = 0;
    return mono(n, (i, t) => {
      smooth += 0.08 * (rnd() - smooth);
      return (sine(48 + 70 * Math.exp(-18 * t)) * Math.exp(-7 * t) * 0.3 + smooth * Math.exp(-40 * t) * 0.25) * rise(i, 48);
    });
  },
};

// Interleaved stereo samples of one sound, scaled so its peak sits at its level; empty for an unknown name.
export function soundEffectSamples(name: string): Float32Array {
  const fx = soundEffect(name);
  if (!fx) return new Float32Array(0);
  const n = Math.round(fx.length * SFX_RATE);
  const { left, right } = RECIPES[name](n);
  let peak = 0;
  for (let i = 0; i < n; i++) peak = Math.max(peak, Math.abs(left[i]), Math.abs(right[i]));
  const gain = peak > 0 ? 10 ** (fx.level / 20) / peak : 0;
  const out = new Float32Array(2 * n);
  for (let i = 0; i < n; i++) {
    out[2 * i] = left[i] * gain;
    out[2 * i + 1] = right[i] * gain;
  }
  return out;
}
