// The shared vocabulary of choices: formats, style presets, pace, captions, fonts, colours, looks, moods, languages.
export type FormatId = 'reel' | 'youtube' | 'feed' | 'square';

export interface FormatSpec {
  id: FormatId;
  label: string;
  short: string;
  sub: string;
  w: number;
  h: number;
}

export const FORMATS: FormatSpec[] = [
  { id: 'reel', label: 'Reel / Short / TikTok', short: 'Reel', sub: '9:16', w: 1080, h: 1920 },
  { id: 'youtube', label: 'YouTube video', short: 'YouTube', sub: '16:9', w: 1920, h: 1080 },
  { id: 'feed', label: 'Feed post', short: 'Feed', sub: '4:5', w: 1080, h: 1350 },
  { id: 'square', label: 'Square', short: 'Square', sub: '1:1', w: 1080, h: 1080 },
];

export function formatById(id: string | null | undefined): FormatSpec {
  return FORMATS.find((f) => f.id === id) ?? FORMATS[0];
}

export type Pace = 'tight' | 'natural' | 'relaxed';
export type CaptionMode = 'bold' | 'highlight' | 'karaoke' | 'typewriter' | 'clean' | 'boxed' | 'minimal' | 'none';
export type FontId = 'heavy' | 'condensed' | 'round' | 'clean';
export type LookId = 'natural' | 'bright' | 'warm' | 'cool' | 'punchy' | 'teal' | 'film' | 'mono';
export type MusicMode = 'spaces' | 'low' | '';

export interface StylePreset {
  id: string;
  pace: Pace;
  punch: number;
  push: number;
  cutBySpeech: boolean;
  caption: CaptionMode;
  font: FontId;
  look: LookId;
  hookFirst: boolean;
  graphics: boolean;
  broll: boolean;
  ownShare: number;
  voiceFix: boolean;
  mood: string;
  music: MusicMode;
  label: string;
  blurb: string;
  cta: string;
  brief: string;
}

type Row = [string, Pace, number, number, boolean, CaptionMode, FontId, LookId, boolean, boolean, boolean, number, boolean, string, MusicMode];
const y = true;
const n = false;
// id, pace, punch, push, cutBySpeech, caption, font, look, hookFirst, graphics, broll, ownShare, voiceFix, mood, music
const ROWS: Row[] = [
  ['talking', 'tight', 0.14, 0, y, 'bold', 'heavy', 'punchy', y, y, y, 0.7, y, 'upbeat', ''],
  ['reels', 'tight', 0.16, 0, y, 'typewriter', 'heavy', 'punchy', y, y, y, 0.6, y, 'energetic', ''],
  ['vlog', 'natural', 0.08, 0.05, y, 'highlight', 'round', 'warm', y, n, y, 0.75, y, 'chill', 'spaces'],
  ['travel', 'relaxed', 0, 0.06, n, 'minimal', 'clean', 'film', n, n, n, 1, n, 'cinematic', 'spaces'],
  ['podcast', 'relaxed', 0.07, 0, y, 'karaoke', 'clean', 'natural', y, n, n, 0.9, y, 'calm', 'low'],
  ['product', 'natural', 0.06, 0.03, y, 'boxed', 'clean', 'bright', y, y, y, 0.8, y, 'corporate', ''],
  ['promo', 'tight', 0.12, 0.04, y, 'bold', 'condensed', 'punchy', y, y, y, 0.6, y, 'energetic', ''],
  ['commercial', 'natural', 0, 0.05, y, 'minimal', 'clean', 'teal', n, y, y, 0.6, y, 'cinematic', 'spaces'],
  ['brand', 'natural', 0.05, 0.04, y, 'clean', 'clean', 'natural', y, y, y, 0.7, y, 'inspiring', ''],
  ['event', 'natural', 0.06, 0.05, n, 'highlight', 'round', 'warm', y, n, n, 1, n, 'happy', 'spaces'],
  ['entertainment', 'tight', 0.15, 0, y, 'bold', 'heavy', 'punchy', y, y, n, 0.85, y, 'fun', ''],
  ['educational', 'natural', 0.08, 0.03, y, 'clean', 'clean', 'natural', y, y, y, 0.55, y, 'inspiring', ''],
  ['gaming', 'tight', 0.15, 0, n, 'bold', 'heavy', 'punchy', y, y, n, 0.95, y, 'energetic', ''],
  ['custom', 'natural', 0.08, 0.03, y, 'clean', 'clean', 'natural', n, y, y, 0.75, y, 'upbeat', ''],
];

// label, blurb, cta (empty: none), brief
const TEXTS: Record<string, [string, string, string, string]> = {
  talking: ['Talking head', 'Tight cuts, punch-in zooms, bold words', 'Follow for more', 'A person speaking to camera. Remove every retake, stumble and dead pause; keep the energy high; open on the strongest line.'],
  reels: ['Reels', 'Fast, trendy, hook in 2 seconds', 'Follow for more', 'A short social clip. Hook in the first two seconds, nothing slow, end on a payoff.'],
  vlog: ['Vlog', 'Natural pace, gentle moves, warm look', '', 'A personal vlog. Keep the personality and small moments; remove only real mistakes and long dead air.'],
  travel: ['Travelogue', 'Keeps the scenery, film look, music', '', 'A travel film. Keep the scenery; narration over it. Cut only mistakes in speech.'],
  podcast: ['Podcast', 'Relaxed pauses, clean captions', 'Listen to the full episode', 'A conversation. Keep the flow between speakers; remove crosstalk mistakes and very long silences only.'],
  product: ['Product demo', 'Clear steps, product name, call to action', 'Shop now', 'A product demo. Make each feature clear, keep the product on screen, end with a call to action.'],
  promo: ['Promotion', 'Offer up front, big price, urgency', 'Book now', 'A promotion or offer. Lead with the offer, show numbers big, end with a clear call to action.'],
  commercial: ['Commercial shoot', 'Polished, cinematic, brand-safe', '', 'A polished advert. Smooth and premium, no gimmicks, strong opening and closing shot.'],
  brand: ['Brand story', 'Your name, your colours, trust', 'Visit us', 'A brand or business story. Build trust, show the people and the work, end on the brand.'],
  event: ['Social / event', 'Highlights, music, energy', '', 'An event or celebration. Keep the best moments and reactions, music forward.'],
  entertainment: ['Entertainment', 'Comic timing, big reactions', 'Follow for more', 'Comedy or entertainment. Keep the timing of jokes and reactions; cut anything that drags.'],
  educational: ['Educational', 'Drawn explainers, clear steps', 'Follow to learn more', 'An explainer or lesson. Make every idea easy to see: draw what is hard to picture, show numbers and steps as graphics, keep a clear steady pace.'],
  gaming: ['Gaming', 'Fast cuts, hype words, big moments', 'Follow for more', 'Gameplay with commentary. Keep the action and the big moments, cut the dead time between them, hype the wins with zooms and sound.'],
  custom: ['Custom', 'Describe it or show a picture', '', "Follow the creator's own description."],
};

export const STYLE_PRESETS: StylePreset[] = ROWS.map(([id, pace, punch, push, cutBySpeech, caption, font, look, hookFirst, graphics, broll, ownShare, voiceFix, mood, music]) => {
  const [label, blurb, cta, brief] = TEXTS[id];
  return { id, pace, punch, push, cutBySpeech, caption, font, look, hookFirst, graphics, broll, ownShare, voiceFix, mood, music, label, blurb, cta, brief };
});

// The create screen shows this many presets until "More" is pressed.
export const PRESETS_SHOWN = 6;

export function presetById(id: string | null | undefined): StylePreset {
  return STYLE_PRESETS.find((p) => p.id === id) ?? STYLE_PRESETS[0];
}

export const PACES: Record<Pace, { maxPause: number; padIn: number; padOut: number }> = {
  tight: { maxPause: 0.3, padIn: 0.06, padOut: 0.16 },
  natural: { maxPause: 0.5, padIn: 0.09, padOut: 0.21 },
  relaxed: { maxPause: 0.75, padIn: 0.1, padOut: 0.25 },
};

export function paceOf(pace: string | null | undefined) {
  return PACES[(pace as Pace) in PACES ? (pace as Pace) : 'natural'];
}

// Words closer than this stay in one piece.
export function joinGap(pace: string, format: string): number {
  return Math.max(paceOf(pace).maxPause, format === 'youtube' ? 0.5 : 0.3);
}

export function presetZoom(punch: number): number {
  return punch === 0 ? 0 : Math.max(0.1, Math.min(0.15, punch));
}

export const CAPTION_MODES: { value: CaptionMode; label: string }[] = [
  { value: 'bold', label: 'Bold pop' },
  { value: 'highlight', label: 'Highlight' },
  { value: 'karaoke', label: 'Karaoke' },
  { value: 'typewriter', label: 'Word by word' },
  { value: 'clean', label: 'Clean' },
  { value: 'boxed', label: 'Boxed' },
  { value: 'minimal', label: 'Minimal' },
  { value: 'none', label: 'Off' },
];

export const FONT_FALLBACKS = ['"Noto Sans Malayalam"', '"Noto Sans Devanagari"', '"Noto Sans Tamil"', 'system-ui', 'sans-serif'];

export interface FontSpec {
  id: FontId;
  label: string;
  family: string;
  weight: number;
  upper: boolean;
}

export const FONTS: FontSpec[] = [
  { id: 'heavy', label: 'Heavy', family: 'Montserrat', weight: 900, upper: true },
  { id: 'condensed', label: 'Tall', family: 'Anton', weight: 400, upper: true },
  { id: 'round', label: 'Round', family: 'Poppins', weight: 800, upper: false },
  { id: 'clean', label: 'Clean', family: 'Inter', weight: 700, upper: false },
];

export function fontById(id: string | null | undefined): FontSpec {
  return FONTS.find((f) => f.id === id) ?? FONTS[FONTS.length - 1];
}

// The CSS font-family list of a font, with the scripts' fall-backs behind it.
export function fontStack(id: string): string {
  return [`"${fontById(id).family}"`, ...FONT_FALLBACKS].join(', ');
}

export const ACCENTS = ['#FFE14D', '#C6F432', '#3DE0FF', '#FF5FA2', '#FF8A3D', '#A78BFA', '#FFFFFF'];

export const LOOKS: { id: LookId; label: string; from: string; to: string }[] = [
  { id: 'natural', label: 'Natural', from: '#7a8a99', to: '#c9b8a3' },
  { id: 'bright', label: 'Bright', from: '#dfe8ef', to: '#fff7e8' },
  { id: 'warm', label: 'Warm', from: '#d8894a', to: '#f2c879' },
  { id: 'cool', label: 'Cool', from: '#3f6fa8', to: '#9fd0e8' },
  { id: 'punchy', label: 'Punchy', from: '#1b2a4a', to: '#e8463c' },
  { id: 'teal', label: 'Cinema', from: '#15464d', to: '#e0a15c' },
  { id: 'film', label: 'Film', from: '#3b4a43', to: '#cbb08a' },
  { id: 'mono', label: 'B&W', from: '#111', to: '#ddd' },
];

export function lookSwatch(id: string): string {
  const look = LOOKS.find((l) => l.id === id) ?? LOOKS[0];
  return `linear-gradient(135deg, ${look.from}, ${look.to})`;
}

export const MOODS = ['upbeat', 'energetic', 'chill', 'cinematic', 'calm', 'corporate', 'inspiring', 'happy', 'fun', 'emotional'];

export const LANGUAGES: { id: string; label: string }[] = [
  { id: '', label: 'Auto-detect' },
  { id: 'en', label: 'English' },
  { id: 'es', label: 'Spanish' },
  { id: 'pt', label: 'Portuguese' },
  { id: 'fr', label: 'French' },
  { id: 'de', label: 'German' },
  { id: 'it', label: 'Italian' },
  { id: 'ar', label: 'Arabic' },
  { id: 'hi', label: 'Hindi' },
  { id: 'ml', label: 'Malayalam' },
  { id: 'ta', label: 'Tamil' },
  { id: 'id', label: 'Indonesian' },
  { id: 'tl', label: 'Filipino' },
  { id: 'ja', label: 'Japanese' },
  { id: 'ko', label: 'Korean' },
  { id: 'tr', label: 'Turkish' },
];

export interface CaptionPreset {
  id: string;
  label: string;
  blurb: string;
  caption: CaptionMode;
  font: FontId;
  accent: string;
  color: string;
  outline: number;
  size: number;
  case: 'upper' | 'lower' | 'normal';
  position: number | null;
}

type CapRow = [string, string, string, CaptionMode, FontId, string, string, number, number, CaptionPreset['case'], number | null];
const CAP_ROWS: CapRow[] = [
  ['loud', 'Loud', 'Huge yellow pop words', 'bold', 'heavy', '#FFE14D', '#FFFFFF', 1.4, 1.18, 'upper', 0.64],
  ['punch', 'Punch', 'Green box on the spoken word', 'highlight', 'heavy', '#C6F432', '#FFFFFF', 1.1, 1.06, 'upper', 0.68],
  ['karaoke', 'Karaoke', 'Words light up as you say them', 'karaoke', 'round', '#3DE0FF', '#FFFFFF', 1, 1, 'normal', null],
  ['podcast', 'Podcast', 'Calm, easy to read, lower down', 'karaoke', 'clean', '#FFE14D', '#F2F2F2', 0.7, 0.92, 'normal', 0.78],
  ['news', 'News box', 'White words on a dark box', 'boxed', 'clean', '#FFFFFF', '#FFFFFF', 0, 0.95, 'normal', null],
  ['wordpop', 'Word pop', 'One word at a time, pink hits', 'typewriter', 'heavy', '#FF5FA2', '#FFFFFF', 1.2, 1.1, 'upper', null],
  ['soft', 'Soft vlog', 'Rounded words, white marker', 'highlight', 'round', '#FFFFFF', '#FFFFFF', 0.8, 1, 'lower', null],
  ['cinema', 'Cinema', 'Small, quiet subtitles', 'minimal', 'clean', '#FFFFFF', '#FFFFFF', 0.6, 0.9, 'normal', 0.84],
  ['gaming', 'Gaming', 'Tall purple words, thick edge', 'bold', 'condensed', '#A78BFA', '#FFFFFF', 1.6, 1.22, 'upper', null],
  ['sunset', 'Sunset', 'Tall orange words', 'bold', 'condensed', '#FF8A3D', '#FFF4E6', 1.2, 1.12, 'upper', null],
  ['simple', 'Simple', 'Plain white, nothing extra', 'clean', 'clean', '#FFFFFF', '#FFFFFF', 1, 1, 'normal', null],
  ['think', 'Think', 'Blue marker on key words', 'highlight', 'clean', '#3DE0FF', '#FFFFFF', 0.9, 1, 'normal', null],
];

export const CAPTION_PRESETS: CaptionPreset[] = CAP_ROWS.map(([id, label, blurb, caption, font, accent, color, outline, size, c, position]) => ({
  id, label, blurb, caption, font, accent, color, outline, size, case: c, position,
}));

export const LOGO_CORNERS: { id: 'tl' | 'tr' | 'bl' | 'br'; label: string }[] = [
  { id: 'tl', label: 'Top left' },
  { id: 'tr', label: 'Top right' },
  { id: 'bl', label: 'Bottom left' },
  { id: 'br', label: 'Bottom right' },
];

export const BRAND_KIT_DEFAULTS = {
  corner: 'tr' as const,
  size: 0.14,
  opacity: 0.9,
  colors: ['#C6F432', '#0D0D10'],
  opening: { on: false, text: '', dur: 1.6 },
  end: { on: false, text: 'Follow for more', dur: 2.5 },
};

export type PicWhere = 'spread' | 'opening' | 'explain';

export const PIC_PLACEMENTS: { id: PicWhere; label: string }[] = [
  { id: 'spread', label: 'Spread through' },
  { id: 'opening', label: 'More in the opening' },
  { id: 'explain', label: 'Where I explain' },
];
