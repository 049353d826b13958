// The graphics plan: which moments get an animation or an infographic and what each shows.
// 3D shots and drawn animations are made by helpers handed in; without them those items
// are left out, as a failed shot or drawing is.
import type { DrawingRequest, DrawingResult } from '../animate/writer';
import type { SettingsRecord } from '../bridge';
import { formatById } from '../edit/formats';
import type { Transcript, TranscriptSentence as Sentence } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import { resolveLook, type GraphicsStyle } from '../graphics/looks';
import { cleanScene as cleanObjectScene } from '../graphics/stage/objects';
import {
  arr, bool, cut, finite, int, isInt, isObject, list, nullableNum, nullableNums, nullableOneOf, nullableStr, objectSchema, oneOf, str, text,
  type Schema,
} from './json';
import {
  askJson, instructionsLine, joinLines, keptSeconds, lessonsBlock, pictureMixLine, qualityOf, requireEdit, transcriptBlock, vocabularyLine,
} from './prompts';

export const GRAPHIC_KINDS = ['explain', 'board', 'counter', 'bars', 'line', 'compare', 'steps', 'timeline', 'map', 'quote', 'list', 'lower', '3d', 'type', 'chat', 'draw'] as const;
export const TYPE_MODES = ['none', 'rise', 'cards', 'slam', 'pop', 'typewriter', 'prompt', 'swap', 'stack'] as const;
export const BACKDROPS = ['none', 'studio', 'paper', 'silk', 'night', 'beam', 'field', 'satin', 'flip'] as const;
export const DRAWINGS = ['none', 'flow', 'cycle', 'balance', 'growth', 'funnel', 'split', 'target', 'wave', 'layers', 'dots', 'scale', 'sketch'] as const;
const ANIM_KINDS = ['explain', 'board', '3d', 'type', 'chat', 'draw'];

export interface GraphicItem {
  label: string;
  value?: number;
  said?: number;
}

export interface GraphicSpec {
  kind: string;
  mode: string;
  lines: string[];
  backdrop: string;
  kicker: string;
  sub: string;
  draw?: string;
  said: number;
  until: number;
  title: string;
  value?: number;
  unit: string;
  prefix: string;
  items: GraphicItem[];
  text: string;
  by: string;
  place: string;
  lat?: number;
  lon?: number;
  path?: string;
  hub?: number;
  links: { a: number; b: number; label: string }[];
  scene?: unknown;
  code?: string;
  plan?: string;
  drawT?: number;
  [key: string]: unknown;
}

export const GRAPHICS_SCHEMA: Schema = objectSchema({
  graphics: list(
    objectSchema({
      kind: oneOf(GRAPHIC_KINDS),
      mode: oneOf(TYPE_MODES),
      lines: list(str),
      backdrop: oneOf(BACKDROPS),
      kicker: str,
      sub: str,
      draw: oneOf(DRAWINGS),
      said: int,
      until: int,
      title: str,
      value: nullableNum,
      unit: str,
      prefix: str,
      items: list(objectSchema({ label: str, value: nullableNum, said: int })),
      text: str,
      by: str,
      place: str,
      lat: nullableNum,
      lon: nullableNum,
      path: str,
      hub: int,
      links: list(objectSchema({ a: int, b: int, label: str })),
    }),
  ),
});

export const GRAPHICS_SYSTEM = [
  'You are the motion designer of a professional explainer channel. You choose the few moments where an animation or infographic makes the idea land, and fill in exactly what it shows.',
  'Kinds:',
  '- explain: one concept drawing: flow (a process A to B to C, 2-4 items), cycle (a loop, 3-5), balance (two things weighed, 2 items with values if said), growth (items[0] start, items[1] end), funnel (narrowing stages, 2-4), split (items[0] the part with its percent, items[1] the rest), target (one goal, 1 item), wave (items[0] peak, items[1] low), layers (a stack, 2-5 top first), dots ("k in n": items[0] value k with label, items[1] value n-k), scale (2-4 sizes with values), sketch (a simple object as ONE continuous line; path = SVG path data in a 100x100 box using only M L C Q Z; items[0] its caption).',
  '- board: a concept map for a structured stretch: 3-8 nodes of 1-4 words in the order said, each with said; hub = the central node; links with optional 1-2 word labels; only in videos over 60 seconds, never in the first 20 seconds, at most one per 50 seconds, covering 12-40 seconds of talk.',
  '- counter: one striking number (value, unit, prefix only a currency sign); text = what it counts in 2-6 words.',
  '- draw: a hand-drawn animated explainer of the real thing described (an animal, a body part, a machine, a place, a process), for the 1-3 moments where seeing how it looks or works makes the idea land; text = what to draw in one or two plain sentences; said/until over 5-9 seconds of talk; never for numbers, a face, a logo or a brand.',
  '- 3d: a simple 3D shot of objects on a clean stage, only when the person asks for 3D or a product or object shot clearly fits; text = the shot in plain words; title its 2-5 word headline.',
  "- type: kinetic words for a punchy claim, the hook, short benefits or the call to action, few words, calm and confident; lines 1-5 of 1-5 words close to the speaker's words; a word between asterisks is set in the accent colour, one between underscores in an italic serif, one between tildes in handwriting; kicker and sub optional 2-5 word lines; modes rise (the default), cards (3-5 punchy phrases cut on the beat), slam (2-3 bold lines), pop (one line word by word), typewriter (a question or a search), prompt (something typed into an app), swap (line 0 like \"One app to ___\", then 2-4 phrases taking turns in the gap), stack (a short list); backdrops none (over the speaker, the usual choice in a Short), studio, paper, silk, night, beam, field, satin, flip (cards only); at most once every 30 seconds, more often in a Short.",
  '- chat: a conversation the speaker describes: 2-5 messages in order, value 1 = sent by the speaker (right side), 0 = the reply; backdrop studio, night or none.',
  '- bars (2-5 items with values), line (3-12 points in order, label = year or step), compare (exactly 2 items), steps (2-5), timeline (2-5 events, value = the year), list (2-5), quote (text = the exact striking line, by = who), map (place and its lat/lon; never draw borders), lower (text = a person\'s name when introduced, by = their role).',
  'Rules: every number must have been said in the sentences said..until, digits as meant ("three point two million" -> 3.2 with unit "million"); never invent, estimate, round or add data, else use a kind without numbers or skip; words short, plain, in the video\'s language, spelled correctly, no emojis, icons or hashtags; title 2-5 words (empty for counter, quote, lower); moments where the speaker explains, compares, counts, lists or describes a process, not greetings, jokes, stories or the call to action; never in the first 3 seconds; said..until 1-3 sentences, about 4-10 seconds (a board longer); density about one every 15-25 seconds of the kept video, fewer when little is explained; vary the kinds, never the same kind twice in a row; unused fields an empty text, null, -1 or [] (draw "none" unless explain, hub -1 unless board, mode and backdrop "none" unless type or chat, kicker and sub empty unless type).',
  'Return JSON only.',
].join('\n');

const MODE_LINES: Record<string, string> = {
  anim: 'Use only: draw, explain, board, 3d, type, chat.',
  info: 'Use only: counter, bars, line, compare, steps, timeline, map, quote, list, lower.',
};

// One answer item made trustworthy, or null when it cannot be placed.
export function readGraphic(item: unknown, count: number, allowed: (id: number) => boolean): GraphicSpec | null {
  if (!isObject(item)) return null;
  const kind = text(item.kind);
  if (!(GRAPHIC_KINDS as readonly string[]).includes(kind)) return null;
  if (!isInt(item.said) || item.said < 0 || item.said >= count || !allowed(item.said)) return null;
  const said = item.said;
  const until = isInt(item.until) && item.until >= said && item.until < count ? item.until : said;
  const pick = (v: unknown, from: readonly string[]) => (typeof v === 'string' && from.includes(v) ? v : 'none');
  const planned: GraphicSpec = {
    kind,
    mode: pick(item.mode, TYPE_MODES),
    lines: arr(item.lines).filter((l): l is string => typeof l === 'string'),
    backdrop: pick(item.backdrop, BACKDROPS),
    kicker: text(item.kicker),
    sub: text(item.sub),
    said,
    until,
    title: text(item.title),
    unit: text(item.unit),
    prefix: text(item.prefix),
    items: arr(item.items)
      .filter(isObject)
      .map((it) => {
        const out: GraphicItem = { label: text(it.label) };
        if (finite(it.value)) out.value = it.value;
        if (isInt(it.said) && it.said >= 0) out.said = it.said;
        return out;
      }),
    text: text(item.text),
    by: text(item.by),
    place: text(item.place),
    links: arr(item.links)
      .filter(isObject)
      .filter((l) => isInt(l.a) && isInt(l.b))
      .map((l) => ({ a: l.a as number, b: l.b as number, label: text(l.label) })),
  };
  const draw = pick(item.draw, DRAWINGS);
  if (draw !== 'none') planned.draw = draw;
  if (finite(item.value)) planned.value = item.value;
  if (finite(item.lat)) planned.lat = item.lat;
  if (finite(item.lon)) planned.lon = item.lon;
  if (typeof item.path === 'string' && item.path !== '') planned.path = item.path;
  if (isInt(item.hub) && item.hub >= 0) planned.hub = item.hub;
  return planned;
}

export interface GraphicsHelpers {
  // The 3D shot of an item (askScene3d and the scene cleaner), or null when it failed.
  scene?: (shot: string, settings: SettingsRecord, extra: { title: string; accent: string }) => Promise<unknown>;
  // The animation writer (loaded on first use); it throws when the drawing cannot be made.
  drawing?: (req: DrawingRequest, settings: SettingsRecord) => Promise<DrawingResult>;
}

// The animation writer is a script of its own, fetched only when a plan has drawings.
export const writeDrawingLater = (req: DrawingRequest, settings: SettingsRecord): Promise<DrawingResult> =>
  import('../animate/writer').then((m) => m.writeDrawing(req, settings));

// What the writer is asked for one planned drawing: the spoken moment it covers, in a frame whose
// short side is 1080, in the video's graphics look.
export function drawingRequest(planned: GraphicSpec, t: Transcript, o: StyleOptions, allowed: Sentence[], others: string[]): DrawingRequest {
  const spoken = t.sentences.slice(planned.said, planned.until + 1);
  const from = spoken[0]?.s ?? 0;
  const to = spoken.length ? spoken[spoken.length - 1].e : from;
  const T = Math.round(Math.min(9, Math.max(5, to - from + 0.6)) * 10) / 10;
  const f = formatById(o.format);
  const k = 1080 / Math.min(f.w, f.h);
  return {
    id: 'plan',
    ask: planned.text,
    T,
    said: spoken.map((s) => ({ t: Math.max(0, s.s - from), text: s.text })).filter((s) => s.t < T - 0.5),
    W: Math.round(f.w * k),
    H: Math.round(f.h * k),
    look: resolveLook((o.gfxStyle as GraphicsStyle | undefined) ?? null, 7),
    topic: cut(allowed.slice(0, 14).map((s) => s.text).join(' '), 700),
    around: others,
  };
}

export interface GraphicsInput {
  transcript: Transcript;
  options: StyleOptions;
  settings: SettingsRecord;
  keep?: (id: number) => boolean;
  extra?: string;
  footage?: string;
  helpers?: GraphicsHelpers;
}

function allowedSentences(t: Transcript, keep: (id: number) => boolean): (id: number) => boolean {
  const keeps = t.cut?.keeps;
  return (id) => {
    const s = t.sentences[id];
    if (!s || !keep(id)) return false;
    if (!keeps?.length) return true;
    const mid = (s.s + s.e) / 2;
    return keeps.some(([a, b]) => mid >= a && mid <= b);
  };
}

export async function planGraphics(
  transcript: Transcript,
  options: StyleOptions,
  settings: SettingsRecord,
  keep: (id: number) => boolean = () => true,
  extra = '',
  footage = '',
  helpers: GraphicsHelpers = {},
): Promise<GraphicSpec[]> {
  const input: GraphicsInput = { transcript, options, settings, keep, extra, footage, helpers };
  const { transcript: t, options: o } = input;
  const mode = o.gfxMode || 'both';
  if (mode === 'off') return [];
  const provider = requireEdit(settings);
  const allowed = allowedSentences(t, input.keep ?? (() => true));
  const sentences = t.sentences.filter((s) => allowed(s.id));
  const user = joinLines([
    `Format: ${formatById(o.format).label}.`,
    MODE_LINES[mode] ?? 'Use any kind; mix animated explainers and infographics.',
    pictureMixLine(o, keptSeconds(sentences), 'graphics'),
    vocabularyLine(settings),
    instructionsLine(input.extra),
    await lessonsBlock(),
    input.footage ? '\n' + input.footage + '\nPlace graphics where the picture is dull or static, never over the liveliest moments.' : '',
    transcriptBlock(sentences),
  ]);
  const answer = await askJson(provider, qualityOf(settings), GRAPHICS_SYSTEM, user, GRAPHICS_SCHEMA);
  const items = arr(isObject(answer) ? answer.graphics : null);
  let specs = items.map((it) => readGraphic(it, t.sentences.length, allowed)).filter((s): s is GraphicSpec => s !== null);
  // The mode's kinds first: a shot or a drawing the mode would drop is not paid for.
  if (mode === 'anim') specs = specs.filter((s) => ANIM_KINDS.includes(s.kind));
  if (mode === 'info') specs = specs.filter((s) => !ANIM_KINDS.includes(s.kind));
  const shots = specs.filter((s) => s.kind === '3d').slice(0, 3);
  await Promise.all(
    shots.map(async (s) => {
      try {
        const scene = helpers.scene ? await helpers.scene(s.text || s.title, settings, { title: s.title, accent: String(o.accent ?? '') }) : null;
        if (scene) s.scene = scene;
      } catch {
        // left out below
      }
    }),
  );
  const drawings = specs.filter((s) => s.kind === 'draw' && s.text);
  const write = helpers.drawing;
  if (write)
    await Promise.all(
      drawings.slice(0, 3).map(async (s) => {
        const others = drawings.filter((d) => d !== s).map((d) => d.text);
        try {
          const made = await write(drawingRequest(s, t, o, sentences, others), settings);
          Object.assign(s, { code: made.code, plan: made.plan, drawT: made.T });
        } catch {
          // A drawing that cannot be made is left out below; the rest of the plan stands.
        }
      }),
    );
  return specs.filter((s) => (s.kind !== '3d' || s.scene) && (s.kind !== 'draw' || s.code));
}

// The request of a 3D shot; its answer goes to the scene cleaner of the 3D stage.
export const SCENE_SHAPES = ['box', 'sphere', 'cylinder', 'cone', 'torus', 'coin', 'card', 'phone', 'android', 'tablet', 'laptop', 'desktop'] as const;
export const SCENE_SCHEMA: Schema = objectSchema({
  stage: oneOf(['studio', 'color', 'aurora', 'night']),
  accent: str,
  title: str,
  camera: oneOf(['orbit', 'push', 'rise', 'still']),
  objects: list(
    objectSchema({
      shape: oneOf(SCENE_SHAPES),
      color: nullableStr,
      finish: nullableOneOf(['matte', 'glossy', 'metal', 'glass']),
      size: nullableNums,
      at: nullableNums,
      tilt: nullableNums,
      spin: nullableNum,
      float: bool,
      enter: oneOf(['pop', 'drop', 'rise', 'slide', 'none']),
      delay: nullableNum,
      label: nullableStr,
      words: nullableStr,
    }),
  ),
});

export const SCENE_SYSTEM = [
  'You are a motion designer setting up simple, elegant 3D shots for short product and explainer videos; the app renders a polished studio and animates it.',
  'Space: y is up; the scene sits in about -1.2..1.2 on x and y and -0.6..0.6 on z (positive z toward the camera); objects apart, balanced, the main one central and largest.',
  'Shapes: box, sphere, cylinder, cone, torus, coin (stands facing the camera), card (a thin rounded panel with up to 4 words printed on it, like a chat bubble, a price tag or a label), phone (iPhone-like), android (an Android phone), tablet, laptop, desktop; never brand names or logos.',
  'size [w, h, d] (sphere, coin, torus and devices: [diameter or height]) about 0.2-1.4; at [x, y, z]; tilt small degrees; spin turns over the shot (0, 0.5, 1); float a slow bob; enter pop, drop, rise, slide or none; delay staggering arrivals 0.15-0.4 s apart; finish matte, glossy, metal (gold coins, steel) or glass; color "#rrggbb" from a calm palette (one accent, the rest white, off-white, soft greys or the accent\'s lighter tints; never neon); label 1-3 words under an object, at most 3 in a shot.',
  'stage studio, color (a pastel field in the accent), aurora or night; accent the brand or mood colour; title 2-6 words or empty; camera orbit, push, rise or still; at most 8 objects; fields that do not apply null.',
  'Return JSON only.',
].join('\n');

export async function askScene3d(
  shot: string,
  settings: SettingsRecord,
  extra: { title?: string; accent?: string },
  cleanScene: (answer: unknown) => unknown = cleanObjectScene,
): Promise<unknown> {
  const provider = requireEdit(settings);
  const user = joinLines([
    'The shot: ' + cut(shot.trim(), 600),
    extra.title ? 'Headline: ' + extra.title : '',
    extra.accent ? 'Brand colour: ' + extra.accent : '',
  ]);
  return cleanScene(await askJson(provider, qualityOf(settings), SCENE_SYSTEM, user, SCENE_SCHEMA));
}

