// The look catalogue and its resolution into the one record every painter reads.
import { hexBrightness, isHexColour, mixHex, seededRandom, shiftHsl } from './colour';

export type RenderMode = 'glow' | 'flat' | '3d' | 'sketch' | 'chalk';
export type Tone = 'light' | 'dark';
export type StageId = 'lab' | 'deep' | 'night' | 'custom';

export interface GraphicsStyle {
  look?: string;
  bg?: string;
  colors?: string;
  custom?: { accent?: string; second?: string; third?: string; bg?: string };
  [key: string]: unknown;
}

export interface LookDefinition {
  id: string;
  name: string;
  hint: string;
  mode: RenderMode;
  bg: string;
  colors: string;
  tone: Tone;
  font: string;
  stage?: Exclude<StageId, 'custom'>;
  soft?: boolean;
  thin?: boolean;
}

type LookRow = [string, string, string, RenderMode, string, string, Tone, string, string];
// id, name, hint, mode, bg, colors, tone, font, extra
const LOOK_ROWS: LookRow[] = [
  ['norvel', 'Light line', 'Glowing lines on a lit stage', 'glow', 'stage', 'gold', 'dark', 'Montserrat', 'stage lab'],
  ['deep', 'Deep sea', 'Glow in deep water', 'glow', 'stage', 'aqua', 'dark', 'Montserrat', 'stage deep'],
  ['night', 'Night', 'Warm light on plum black', 'glow', 'stage', 'gold', 'dark', 'Montserrat', 'stage night'],
  ['studio3d', '3D', 'Solid shapes, real light and shadow', '3d', 'studio', 'vivid', 'light', 'Montserrat', ''],
  ['flat', 'Flat colour', 'Bold shapes, clean colour', 'flat', 'plain', 'bold', 'light', 'Inter', ''],
  ['pastel', 'Pastel', 'Soft vector shapes', 'flat', 'plain', 'pastel', 'light', 'Poppins', 'soft'],
  ['paper', 'Paper sketch', 'Pencil on paper', 'sketch', 'paper', 'pencil', 'light', 'Montserrat', ''],
  ['chalk', 'Chalkboard', 'Chalk on a slate board', 'chalk', 'chalk', 'chalk', 'dark', 'Poppins', ''],
  ['blueprint', 'Blueprint', 'White lines on blue', 'flat', 'blueprint', 'ice', 'dark', 'Inter', 'thin'],
  ['news', 'Newsroom', 'Grid, black type, one red', 'flat', 'grid', 'news', 'light', 'Inter', ''],
  ['minimal', 'Minimal dark', 'Plain dark, one bright colour', 'flat', 'plain', 'lime', 'dark', 'Montserrat', ''],
];

export const LOOK_CATALOGUE: LookDefinition[] = LOOK_ROWS.map(([id, name, hint, mode, bg, colors, tone, font, extra]) => {
  const d: LookDefinition = { id, name, hint, mode, bg, colors, tone, font };
  const [k, v] = extra.split(' ');
  if (k === 'stage') d.stage = v as LookDefinition['stage'];
  if (k === 'soft') d.soft = true;
  if (k === 'thin') d.thin = true;
  return d;
});

export interface BackgroundDefinition {
  id: string;
  name: string;
  tone?: Tone;
}

export const BACKGROUNDS: BackgroundDefinition[] = [
  { id: 'stage', name: 'Lit stage', tone: 'dark' },
  { id: 'plain', name: 'Plain' },
  { id: 'gradient', name: 'Gradient' },
  { id: 'grid', name: 'Grid' },
  { id: 'dots', name: 'Dots' },
  { id: 'paper', name: 'Paper', tone: 'light' },
  { id: 'blueprint', name: 'Blueprint', tone: 'dark' },
  { id: 'chalk', name: 'Chalkboard', tone: 'dark' },
  { id: 'studio', name: '3D studio' },
  { id: 'video', name: 'Over my video', tone: 'dark' },
];

export interface ColourSet {
  id: string;
  name: string;
  accent: string;
  second: string;
  third: string;
  light: [string, string];
  dark: [string, string];
}

type SetRow = [string, string, string, string, string, string, string, string, string];
const SET_ROWS: SetRow[] = [
  ['gold', 'Gold', '#ffd84d', '#ffb84a', '#7fe8d6', '#f6f2e8', '#e9e2d2', '#0d6366', '#073f44'],
  ['aqua', 'Aqua', '#7fe8d6', '#ffc65c', '#9ec9ff', '#eef6f5', '#dcebea', '#0e4a52', '#04161a'],
  ['vivid', 'Vivid', '#ff6a3d', '#3a7bf2', '#20b486', '#eef1f6', '#dfe4ec', '#1b2233', '#0d111b'],
  ['bold', 'Bold', '#e63946', '#1d4e89', '#2a9d8f', '#f7f5f0', '#ebe7de', '#14213d', '#0a1122'],
  ['pastel', 'Pastel', '#e8879b', '#7fb5e0', '#8fcfa8', '#fbf6ef', '#f2e9dc', '#3b3552', '#26223a'],
  ['pencil', 'Pencil', '#d1495b', '#2b59c3', '#3c896d', '#f4efe4', '#ebe3d3', '#2e2a24', '#1c1915'],
  ['chalk', 'Chalk', '#ffe08a', '#9ad1f5', '#f7a8b8', '#eef0ea', '#dfe3da', '#263a33', '#1a2924'],
  ['ice', 'Ice', '#ffd166', '#bfe3ff', '#8fd6c8', '#eef4fb', '#dde8f5', '#0f3d73', '#0a2a52'],
  ['news', 'News red', '#d62828', '#1d4e89', '#f77f00', '#f7f7f5', '#ececea', '#1a1d23', '#0e1014'],
  ['lime', 'Lime', '#c8f560', '#7fd6ff', '#ffb86b', '#f3f5ef', '#e5e9df', '#15181d', '#0b0d10'],
];

export const COLOUR_SETS: ColourSet[] = SET_ROWS.map(([id, name, accent, second, third, l1, l2, d1, d2]) => ({
  id, name, accent, second, third, light: [l1, l2], dark: [d1, d2],
}));

export const SINGLE_COLOURS: { id: string; name: string; hex: string }[] = [
  { id: 'red', name: 'Red', hex: '#e5484d' },
  { id: 'orange', name: 'Orange', hex: '#f5873a' },
  { id: 'yellow', name: 'Yellow', hex: '#f5c542' },
  { id: 'green', name: 'Green', hex: '#3fb27f' },
  { id: 'teal', name: 'Teal', hex: '#2bb3a8' },
  { id: 'blue', name: 'Blue', hex: '#3a7bf2' },
  { id: 'purple', name: 'Purple', hex: '#8e6cf0' },
  { id: 'pink', name: 'Pink', hex: '#e86ba7' },
  { id: 'white', name: 'White', hex: '#f2f4f7' },
];

export const STAGE_PATTERNS = ['hex', 'dots', 'contour', 'ticks', 'plain'] as const;
export const NIGHT_TINTS = ['#2a1a42', '#10303a', '#1d2250', '#2f1a2c', '#16301f'];
export const LIGHT_POSITIONS: [number, number][] = [
  [0.82, 0.12],
  [0.18, 0.1],
  [0.5, 0.05],
  [0.85, 0.85],
  [0.2, 0.8],
];

export interface LookPalette {
  ink: string;
  dim: string;
  accent: string;
  hot: string;
  cool: string;
  alert: string;
  glass: string;
  card: string;
  bg1: string;
  bg2: string;
  series: string[];
}

export interface ResolvedLook {
  id: string;
  mode: RenderMode;
  font: string;
  soft: boolean;
  thin: boolean;
  bg: string;
  tone: Tone;
  stage: StageId;
  pal: LookPalette;
  hue: number;
  light: [number, number];
  pattern: (typeof STAGE_PATTERNS)[number];
  side: 1 | -1;
  ink: string;
  seed: number;
  unders: [string, string];
}

// The looks as offered to the language model: "id (hint)" joined by "; ".
export function lookChoicesText(): string {
  return LOOK_CATALOGUE.map((l) => `${l.id} (${l.hint})`).join('; ');
}

export function deriveColourSet(c: string, id = 'custom', name = id): ColourSet {
  const b = hexBrightness(c);
  return {
    id,
    name,
    accent: c,
    second: shiftHsl(c, 28, -0.08, -0.05),
    third: shiftHsl(c, -32, 0.1, -0.1),
    light: [shiftHsl(c, 0, 0.44 - 0.1 * b, -0.55), shiftHsl(c, 0, 0.36 - 0.1 * b, -0.55)],
    dark: [shiftHsl(c, 0, -0.42, -0.3), shiftHsl(c, 0, -0.5, -0.35)],
  };
}

function colourSetFor(style: GraphicsStyle, look: LookDefinition): ColourSet {
  const want = style.colors ?? look.colors;
  if (want === 'custom') {
    const cu = style.custom;
    if (cu && isHexColour(cu.accent)) {
      const set = deriveColourSet(cu.accent);
      set.second = isHexColour(cu.second) ? cu.second : shiftHsl(cu.accent, 150);
      set.third = isHexColour(cu.third) ? cu.third : shiftHsl(cu.accent, -120);
      if (isHexColour(cu.bg)) {
        if (hexBrightness(cu.bg) > 0.55) set.light = [cu.bg, shiftHsl(cu.bg, 0, -0.05)];
        else set.dark = [cu.bg, shiftHsl(cu.bg, 0, -0.06)];
      }
      return set;
    }
    // An invalid custom accent leaves the look's own set in force.
    return COLOUR_SETS.find((s) => s.id === look.colors) ?? COLOUR_SETS[0];
  }
  const set = COLOUR_SETS.find((s) => s.id === want);
  if (set) return set;
  const single = SINGLE_COLOURS.find((s) => s.id === want);
  if (single) return deriveColourSet(single.hex, single.id, single.id);
  return COLOUR_SETS[0];
}

const STAGE_UNDERS: Record<StageId, [string, string] | null> = {
  custom: null,
  lab: ['#16807a', '#0d6366'],
  deep: ['#2a7a73', '#0d3a3c'],
  night: ['#2a1a42', '#170f26'],
};

const BG_UNDERS: Record<string, [string, string]> = {
  paper: ['#f5f0e4', '#ece4d2'],
  blueprint: ['#11467f', '#0a2c55'],
  chalk: ['#2b4038', '#1f2f29'],
  video: ['#0b1418', '#1d262b'],
};

export function resolveLook(style: GraphicsStyle | null | undefined, seed: number): ResolvedLook {
  const st: GraphicsStyle = style ?? { look: 'norvel' };
  const look = LOOK_CATALOGUE.find((l) => l.id === (st.look ?? 'norvel')) ?? LOOK_CATALOGUE[0];
  const bgDef = BACKGROUNDS.find((b) => b.id === st.bg) ?? BACKGROUNDS.find((b) => b.id === look.bg)!;
  const bg = bgDef.id;
  const tone: Tone = bgDef.tone ?? look.tone;
  const set = colourSetFor(st, look);
  const rand = seededRandom(seed * 7919 + 13);

  const tame = (c: string) => {
    const b = hexBrightness(c);
    return tone === 'light' && b > 0.62 ? shiftHsl(c, 0, -(b - 0.5) * 0.9, 0.05) : c;
  };
  const accent = tame(set.accent);
  const hot = tame(set.second);
  const cool = tame(set.third);
  const [bg1, bg2] = tone === 'light' ? set.light : set.dark;
  const ink = tone === 'light' ? (bg === 'paper' ? '#2b2925' : '#1c2230') : bg === 'chalk' ? '#f1f1e8' : '#f6fbf7';
  const stage: StageId = look.stage ?? 'custom';
  const unders: [string, string] =
    bg === 'stage' ? (STAGE_UNDERS[stage] ?? [bg1, bg2]) : (BG_UNDERS[bg] ?? [bg1, bg2]);

  let glass: string;
  if (tone === 'light') glass = 'rgba(255,255,255,0.9)';
  else if (bg === 'chalk') glass = 'rgba(255,255,255,0.05)';
  else if (bg === 'stage' && stage === 'night') glass = 'rgba(14,8,24,0.78)';
  else if (bg === 'video') glass = 'rgba(6,18,22,0.72)';
  else glass = 'rgba(3,32,36,0.74)';

  const pal: LookPalette = {
    ink,
    dim: mixHex(ink, unders[0], 0.3),
    accent,
    hot,
    cool,
    alert: tone === 'light' ? '#d9483b' : '#ff6b57',
    glass,
    card: tone === 'light' ? '#ffffff' : shiftHsl(bg1, 0, 0.07),
    bg1,
    bg2,
    series: [accent, hot, cool, shiftHsl(accent, 60, 0.05), shiftHsl(hot, -50, 0.05)],
  };

  const r1 = rand();
  const hue = look.mode === 'glow' && look.id !== 'night' ? -20 + 30 * r1 : (r1 - 0.5) * 8;
  const light = LIGHT_POSITIONS[Math.floor(rand() * 5)];
  const pattern = STAGE_PATTERNS[Math.floor(rand() * 5)];
  const side = rand() < 0.5 ? 1 : -1;
  const tint = NIGHT_TINTS[Math.floor(rand() * 5)];

  return {
    id: look.id,
    mode: look.mode,
    font: look.font,
    soft: !!look.soft,
    thin: !!look.thin,
    bg,
    tone,
    stage,
    pal,
    hue,
    light: [light[0], light[1]],
    pattern,
    side,
    ink: tint,
    seed,
    unders,
  };
}
