// The director's plan: what kind of video this is, the look that suits it, how it opens, its
// story beats with the tools of each, and the tools it goes without. Asked of a model when there
// is one, else guessed on the device; every answer is read as untrusted.
import { chatAI, editProvider, type SettingsRecord } from '../bridge';
import { LOOK_CATALOGUE, lookChoicesText } from '../graphics/looks';
import { presetOptions } from '../edit/options';
import type { Timeline, Transcript } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import type { VideoInfo } from '../media/input';
import { arr, clamp, cut, finite, int, isObject, jsonFromText, list, num, objectSchema, oneOf, str, text, type Schema } from './json';
import { transcriptLine } from './prompts';
import type { SightReport } from './sight';
import {
  EDIT_TOOLS, isPlanKind, PLAN_KINDS, ROLE_IDS, SKIPPABLE, templateOf, TOOL_IDS, toolName, unavailableReason, type ToolFacts,
} from './templates';

export interface PlanBeat {
  from: number;
  to: number;
  s: number;
  e: number;
  role: string;
  tools: string[];
  show: string;
  why: string;
  said: string;
}

export interface EditPlan {
  type: string;
  why: string;
  sure: number;
  look: string;
  topic: string;
  picked: string;
  ai: boolean;
  speech: boolean;
  burned?: boolean;
  // the video has a sound that nobody listened to (no speech provider), so no words says nothing
  unheard?: boolean;
  hook?: string;
  beats?: PlanBeat[];
  // tools left out; `unavailable` marks those the video cannot have, which change no option
  skip: { tool: string; why: string; unavailable?: true }[];
  capMode?: string;
  pace?: string;
}

export interface PlanAnswer {
  type: string;
  gfxStyle: Record<string, unknown> | null;
  saveStyle: boolean;
  always: boolean;
}

const LOOK_IDS = LOOK_CATALOGUE.map((l) => l.id);
const isLook = (v: unknown): v is string => typeof v === 'string' && LOOK_IDS.includes(v);
const PACES = ['relaxed', 'natural', 'tight'];
const CAPTION_MODES = ['smart', 'always', 'off'];

// ---- the shape of a screen recording

// A phone screen (at least 1.95 times as high as wide) or a laptop screen (16:10, wide).
export function screenShaped(info: { width: number; height: number } | null | undefined): boolean {
  if (!info || !(info.width > 0) || !(info.height > 0)) return false;
  const { width: w, height: h } = info;
  return h / w >= 1.95 || (w >= 1280 && w / h >= 1.55 && w / h <= 1.65);
}

export function mostlyScreen(r: SightReport | null | undefined): boolean {
  const m = r?.moments ?? [];
  return m.length > 0 && m.filter((x) => x.shot === 'screen' || x.shot === 'text').length >= m.length / 2;
}

// ---- the guess on the device

const KIND_WORDS: [string, string[], number][] = [
  ['gaming', ['game', 'gameplay', 'level', 'boss', 'loot', 'spawn', 'respawn', 'minecraft', 'fortnite', 'valorant', 'pubg', 'bgmi', 'controller', 'ranked', 'headshot', 'speedrun', 'gg'], 1],
  ['product', ['app', 'feature', 'click', 'tap', 'button', 'dashboard', 'settings', 'download', 'sign up', 'pricing', 'our product', 'install', 'screen', 'menu', 'upload'], 1],
  ['educational', ['learn', 'lesson', 'explain', 'because', 'means', 'science', 'step', 'how to', 'why', 'example', 'understand', 'study', 'chapter', 'formula', 'reason'], 0.6],
  ['travel', ['trip', 'travel', 'beach', 'hotel', 'mountain', 'flight', 'city', 'village', 'road', 'visit', 'journey', 'explore', 'temple', 'lake'], 1],
  ['podcast', ['episode', 'podcast', 'guest', 'welcome back', 'conversation', 'interview', 'listeners'], 1],
  ['entertainment', ['funny', 'joke', 'prank', 'challenge', 'reaction', 'crazy', 'lol', 'haha', 'wait for it'], 1],
];

const KIND_PATTERNS = KIND_WORDS.map(([kind, words, weight]) => {
  const alt = words.map((w) => w.split(' ').join('\\s+')).join('|');
  return { kind, weight, re: new RegExp(`(?<![\\p{L}\\p{N}])(?:${alt})(?![\\p{L}\\p{N}])`, 'giu') };
});

export interface KindGuess {
  type: string;
  why: string;
  sure: number;
}

// `unheard`: the sound was not listened to, so a missing transcript does not mean little talking.
export function guessVideoKind(t: Transcript | null, r: SightReport | null, facts: { duration: number; unheard?: boolean }): KindGuess {
  const m = r?.moments ?? [];
  const screenShare = m.length ? m.filter((x) => x.shot === 'screen' || x.shot === 'text').length / m.length : 0;
  const faceShare = m.length ? m.filter((x) => x.face).length / m.length : 0;
  if (screenShare >= 0.5 && faceShare < 0.3) return { type: 'product', why: 'Most of the video is a screen, with little of a person.', sure: 0.7 };
  const words = t?.words.length ?? 0;
  if ((!t || words < 20) && !(facts.unheard && !words)) return { type: 'travel', why: 'There is little or no talking, so the footage leads.', sure: 0.55 };
  const all = (t?.sentences ?? []).map((s) => s.text).join(' ');
  let best = '';
  let rate = -1;
  for (const k of KIND_PATTERNS) {
    const found = (all.match(k.re) ?? []).length;
    const r100 = words ? ((found * 100) / words) * k.weight : 0;
    if (r100 > rate) {
      rate = r100;
      best = k.kind;
    }
  }
  if (rate >= 1.2) return { type: best, why: 'The words sound like ' + templateOf(best).label.toLowerCase() + '.', sure: Math.min(0.75, 0.4 + rate / 10) };
  if (facts.duration > 600 && faceShare > 0.4) return { type: 'podcast', why: 'A long video of people talking.', sure: 0.45 };
  return { type: 'talking', why: faceShare > 0.4 ? 'A person talking to the camera.' : 'Someone talking over the footage.', sure: 0.45 };
}

// ---- prompts

const described = (s: Schema, description: string): Schema => ({ ...s, description });

export const DIRECTOR_SYSTEM = [
  "You are a senior short-form video editor - the kind top creators hire - planning the edit of a creator's video before you build it.",
  'What you know:',
  '- The first 1-2 seconds decide everything: open on the strongest line or picture, never a greeting, a name or a slow setup.',
  '- Retention only goes down, so attention is re-earned every 2-4 seconds in a Short (every 6-8 seconds in a long video), with one pattern interrupt at a time.',
  '- A story has beats: hook, setup, build, payoff and an optional short call to action (cta).',
  '- Graphics come first where an idea is hard to picture (a drawn animation) or is a number, steps or a comparison (an infographic); never as decoration.',
  '- The rhythm depends on the kind of video: a talking head opens on its best line with punch-in zooms, graphics and B-roll; an educational video draws what is hard to picture and shows numbers and steps; a product demo frames the screen, marks every tap and ends on a call to action; a podcast keeps the conversation flowing with karaoke captions and quote cards; a travelogue keeps the scenery and cuts on the beat of the music; entertainment keeps the timing of jokes and reactions; gaming keeps the action and hypes the wins.',
  '- Captions stay on unless there are no words: "smart" is the usual choice, "always" when the words matter more than the pictures, "off" only without speech.',
  'How you plan:',
  '- Use only the listed tools; a tool marked NOT AVAILABLE cannot be used.',
  '- For every beat, the tools that serve it and one plain sentence why.',
  '- In a Short with someone talking, punch-in zooms are the main interrupt and are never skipped.',
  '- "skip" lists only tools from zoom, sfx, drawing and infographic that this video should go without, each with why; cuts, captions, music and B-roll are never skipped.',
  '- In educational or talking videos most build and payoff beats carry a drawing or an infographic, aiming at one graphic every 10-20 seconds of the finished video (few in a podcast, travelogue or gaming video).',
  '- Beats cover the whole talk in order: 3-8 beats, sentence ids as given, from <= to, no overlaps.',
  '- A drawing or an infographic only with "show" saying exactly what it shows, and only where that beat\'s words say it; at most one drawing per 15 seconds of video.',
  '- Never write sentence numbers in texts for the creator; quote a few of their words instead.',
  "- Every why, the hook and the skip reasons in plain, warm English to the creator: no jargon, no emojis. The video's own words may be in any language.",
  'Return JSON only.',
].join('\n');

export const DIRECTOR_SCHEMA: Schema = objectSchema({
  type: oneOf(PLAN_KINDS),
  why: described(str, 'One short plain sentence to the creator: what in the video made you decide the kind of video.'),
  sure: num,
  look: oneOf(LOOK_IDS),
  topic: str,
  hook: described(str, 'How the video opens, one plain sentence to the creator (which line or picture first, and why it stops the scroll).'),
  pace: oneOf(PACES),
  captions: oneOf(CAPTION_MODES),
  beats: list(
    objectSchema({
      from: described(int, 'first sentence id of the beat'),
      to: described(int, 'last sentence id of the beat'),
      role: oneOf(ROLE_IDS),
      tools: list(oneOf(TOOL_IDS)),
      show: described(str, 'For a drawing or an infographic on this beat: exactly what it shows, in one sentence (English). Else "".'),
      why: described(str, 'One plain sentence to the creator: why this beat is edited this way.'),
    }),
  ),
  skip: list(objectSchema({ tool: oneOf(TOOL_IDS), why: described(str, 'One plain sentence: why this tool is not used in this video.') })),
});

export const QUICK_KIND_SYSTEM = [
  "You are a senior video editor deciding how to edit a creator's video, from what is said and what the camera shows.",
  'Pick the kind: talking (one person speaking to camera), product (a product, app or screen demo), podcast (a conversation or interview, two or more people, long), travel (places, scenery, a trip, little talking), educational (teaching or explaining), entertainment (comedy, sketches, reactions, challenges), gaming (gameplay).',
  'Pick the graphics look that suits it: ' + lookChoicesText() + '.',
  'Write "why" in plain words to the creator. Return JSON only.',
].join('\n');

export const QUICK_KIND_SCHEMA: Schema = objectSchema({
  type: oneOf(PLAN_KINDS),
  why: described(str, 'One short plain sentence for the creator: what in the video made you decide.'),
  sure: described(num, '0..1 how sure you are'),
  look: described(oneOf(LOOK_IDS), 'The graphics look that suits this video and its topic.'),
  topic: described(str, 'The topic in at most 6 words.'),
});

export function directorUser(t: Transcript | null, r: SightReport | null, duration: number, format: string, facts: ToolFacts, guess: string, instructions: string): string {
  const made = format === 'youtube' ? 'made into a long video (wide)' : format === 'square' ? 'made into a square post' : 'made into a Short / Reel (upright, under about 60-90 s after cuts)';
  const moments = (r?.moments ?? []).slice(0, 30);
  const sentences = (t?.sentences ?? []).slice(0, 160);
  const own = cut(instructions.trim(), 500);
  return [
    `The video: ${Math.round(duration)} s of footage, ${made}.`,
    r?.subject ? 'What the camera shows overall: ' + r.subject : '',
    r?.burned
      ? 'The footage ALREADY HAS CAPTIONS written on the picture (it was edited before): captions "off", and add no titles or text that repeat the spoken words.'
      : '',
    moments.length ? ['Shots (seconds in the footage):', ...moments.map((m) => `${m.t.toFixed(0)}s ${m.shot}${m.face ? ' face' : ''}: ${m.what}`)].join('\n') : '',
    ['What is said, sentence by sentence with times in the footage (from the transcription):', ...(sentences.length ? sentences.map(transcriptLine) : ['(no talking)'])].join('\n'),
    [
      'TOOLS:',
      ...EDIT_TOOLS.map((tool) => {
        const no = unavailableReason(tool.id, facts);
        return `- ${tool.id} (${tool.name}): ${tool.does}. Limits: ${tool.limits}. Cost: ${tool.cost}.` + (no ? ` NOT AVAILABLE: ${no}.` : '');
      }),
    ].join('\n'),
    `Kinds of video: ${PLAN_KINDS.join(', ')}. Graphics looks: ${lookChoicesText()}.`,
    `My on-device guess of the kind (may be wrong): ${guess}.`,
    own ? "The creator's own instructions (follow them): " + own : '',
  ]
    .filter(Boolean)
    .join('\n\n');
}

// ---- reading the answer

function saidOf(t: Transcript, from: number, to: number): string {
  const a = t.sentences[from].a;
  const b = t.sentences[to].b;
  const words = t.words.slice(a, b).map((w) => w.w);
  return words.slice(0, 10).join(' ') + (words.length > 10 ? '...' : '');
}

const sure = (v: unknown) => (finite(v) ? clamp(v, 0, 1) : 0.6);

// What the director and the quick kind answer alike: why, sureness, look and topic, over the base.
function answeredKind(a: Record<string, unknown>, type: string, base: EditPlan) {
  return {
    type,
    why: cut(text(a.why).trim(), 200) || base.why,
    sure: sure(a.sure),
    look: isLook(a.look) ? a.look : templateOf(type).look,
    topic: cut(text(a.topic).trim() || base.topic, 60),
  };
}

export function readPlan(answer: unknown, base: EditPlan, t: Transcript | null, facts: ToolFacts): EditPlan {
  const a = isObject(answer) ? answer : {};
  const type = isPlanKind(a.type) ? a.type : base.type;
  const sentences = t?.sentences ?? [];
  const n = sentences.length;
  const available = (id: string) => TOOL_IDS.includes(id) && unavailableReason(id, facts) === null;
  const beats: PlanBeat[] = [];
  let last = -1;
  for (const b of arr(a.beats)) {
    if (!isObject(b) || !t || !n || !finite(b.from) || !finite(b.to)) continue;
    const from = Math.max(last + 1, Math.trunc(b.from));
    const to = Math.min(n - 1, Math.trunc(b.to));
    if (from > to || from >= n) continue;
    let tools = [...new Set(arr(b.tools).filter((x): x is string => typeof x === 'string' && available(x)))];
    let show = cut(text(b.show).trim(), 300);
    if (!tools.includes('drawing') && !tools.includes('infographic')) show = '';
    if (!show) tools = tools.filter((x) => x !== 'drawing' && x !== 'infographic');
    beats.push({
      from,
      to,
      s: sentences[from].s,
      e: sentences[to].e,
      role: typeof b.role === 'string' && ROLE_IDS.includes(b.role) ? b.role : 'build',
      tools,
      show,
      why: cut(text(b.why).trim(), 220),
      said: saidOf(t, from, to),
    });
    last = to;
  }
  if (n) {
    let budget = Math.max(1, Math.floor((sentences[n - 1].e - sentences[0].s) / 15));
    for (const b of beats) {
      if (!b.tools.includes('drawing')) continue;
      if (budget > 0) {
        budget--;
        continue;
      }
      b.tools = b.tools.filter((x) => x !== 'drawing');
      if (!b.tools.includes('infographic')) b.show = '';
    }
  }
  const used = new Set(beats.flatMap((b) => b.tools));
  const keepsZoom = facts.short && ['talking', 'educational', 'entertainment', 'product'].includes(type);
  const skip: EditPlan['skip'] = [];
  for (const s of arr(a.skip)) {
    if (!isObject(s) || typeof s.tool !== 'string') continue;
    const tool = s.tool;
    if (!SKIPPABLE.includes(tool) || used.has(tool) || (tool === 'zoom' && keepsZoom) || skip.some((x) => x.tool === tool)) continue;
    skip.push({ tool, why: cut(text(s.why).trim(), 200) });
  }
  for (const tool of ['drawing', 'broll']) {
    const no = unavailableReason(tool, facts);
    if (no && !skip.some((x) => x.tool === tool)) skip.push({ tool, why: `Not available: ${no}.`, unavailable: true });
  }
  const plan: EditPlan = { ...base, ...answeredKind(a, type, base), skip };
  delete plan.beats;
  delete plan.hook;
  delete plan.capMode;
  delete plan.pace;
  if (beats.length) plan.beats = beats;
  const hook = cut(text(a.hook).trim(), 220);
  if (hook) plan.hook = hook;
  if (base.burned) plan.capMode = 'off';
  else if (typeof a.captions === 'string' && CAPTION_MODES.includes(a.captions)) plan.capMode = a.captions;
  if (typeof a.pace === 'string' && PACES.includes(a.pace)) plan.pace = a.pace;
  return plan;
}

// ---- asking

export type AskModel = (provider: string, key: string, quality: string, system: string, user: string, schema: unknown) => Promise<string>;

export interface PlanInput {
  transcript: Transcript | null;
  sight: SightReport | null;
  info: Pick<VideoInfo, 'duration' | 'width' | 'height'>;
  // the style the person had chosen
  style: string;
  settings: SettingsRecord;
  ask?: AskModel;
  facts?: Partial<ToolFacts>;
  format: string;
  instructions: string;
  // the video has a sound that nobody listened to
  unheard?: boolean;
}

export async function planEdit(input: PlanInput): Promise<EditPlan> {
  const { transcript: t, sight: r, info, settings } = input;
  const guess = guessVideoKind(t, r, { duration: info.duration, unheard: input.unheard });
  const provider = editProvider(settings);
  const base: EditPlan = {
    type: guess.type,
    why: guess.why,
    sure: guess.sure,
    look: templateOf(guess.type).look,
    topic: cut(r?.subject ?? '', 60),
    picked: input.style,
    ai: !!provider,
    speech: !!t?.words.length,
    skip: [],
  };
  if (r?.burned) {
    base.burned = true;
    base.capMode = 'off';
  }
  if (input.unheard) base.unheard = true;
  if (!provider) return base;
  const facts: ToolFacts = { ai: true, speech: base.speech, screen: false, ownBroll: 0, stock: true, short: input.format !== 'youtube', ...input.facts };
  const ask = input.ask ?? chatAI;
  try {
    const user = directorUser(t, r, info.duration, input.format, facts, guess.type, input.instructions);
    const answer = jsonFromText(await ask(provider[0], provider[1], 'best', DIRECTOR_SYSTEM, user, DIRECTOR_SCHEMA));
    return readPlan(answer, base, t, facts);
  } catch {
    // the quick kind below
  }
  try {
    const words = (t?.sentences ?? []).map((s) => s.text).join(' ').split(/\s+/).filter(Boolean).slice(0, 900).join(' ');
    const user = `Length ${Math.round(info.duration)} s.\n\nWhat is said:\n${words || '(no talking)'}\n\nMy on-device guess (may be wrong): ${guess.type}.`;
    const a = jsonFromText(await ask(provider[0], provider[1], 'fast', QUICK_KIND_SYSTEM, user, QUICK_KIND_SCHEMA));
    const q = isObject(a) ? a : {};
    const type = isPlanKind(q.type) ? q.type : guess.type;
    return { ...base, ...answeredKind(q, type, base) };
  } catch {
    return base;
  }
}

// ---- the plan in later prompts


export function planBlock(plan: EditPlan | null | undefined): string {
  if (!plan?.beats?.length) return '';
  const lines = ["THE DIRECTOR'S PLAN for this video (agreed with the creator - follow it):"];
  if (plan.hook) lines.push('Opening: ' + plan.hook);
  for (const b of plan.beats) {
    const tools = b.tools.length ? b.tools.map(toolName).join(', ') : 'the talk itself';
    lines.push(`- sentences ${b.from}-${b.to} = ${b.role.toUpperCase()}: ${tools}${b.show ? ` (show: ${b.show})` : ''}. ${b.why}`);
  }
  return '\n' + lines.join('\n');
}

// `starts`: only the beats that begin at these sentences.
export function plannedGraphicsBlock(plan: EditPlan | null | undefined, starts?: Set<number>): string {
  const beats = (plan?.beats ?? []).filter((b) => b.show && (!starts || starts.has(b.from)));
  if (!beats.length) return '';
  const entries = beats.map((b) => `[${b.from}] ${b.tools.includes('drawing') ? 'a drawn animation' : 'an infographic'}: ${b.show}`);
  return '\nGraphics the director planned (make these, at these lines, before anything else): ' + entries.join('; ');
}

// The beats with a show that no graphic on the lane covers.
export function uncoveredBeats(plan: EditPlan | null | undefined, tl: Timeline, toEdit: (source: number) => number | null, lane: string): PlanBeat[] {
  const clips = (tl.tracks.find((x) => x.id === lane)?.clips ?? []).filter((c) => c.kind === 'gfx' || !!c.gfx);
  const out: PlanBeat[] = [];
  for (const b of plan?.beats ?? []) {
    if (!b.show) continue;
    let lo = Infinity;
    let hi = -Infinity;
    for (let x = b.s + 0.05; x <= b.e + 1e-9; x += 0.25) {
      const u = toEdit(x);
      if (u === null || !Number.isFinite(u)) continue;
      lo = Math.min(lo, u);
      hi = Math.max(hi, u);
    }
    if (lo > hi) continue;
    const covered = clips.some((c) => {
      const said = c.gfx?.said;
      if (typeof said === 'number' && Number.isInteger(said)) return said >= b.from && said <= b.to;
      const overlap = Math.min(c.at + c.dur, hi) - Math.max(c.at, lo);
      return overlap > 0.5 * Math.min(c.dur, hi - lo);
    });
    if (!covered) out.push(b);
  }
  return out;
}

// ---- the plan on the options

export function applyPlan(
  options: StyleOptions,
  plan: EditPlan,
  answer: PlanAnswer | null,
  hasDefaultStyle: boolean,
  ownStyle: boolean,
): { options: StyleOptions; type: string; chosen: boolean } {
  const type = answer && isPlanKind(answer.type) ? answer.type : plan.type;
  const style = templateOf(type).style;
  let o: StyleOptions = { ...options };
  if (style !== o.style) {
    const next: StyleOptions = { ...o, ...presetOptions(style, o.format ?? 'reel', o) };
    if (o.mixAuto === false) for (const k of ['ownShare', 'animShare', 'picWhere', 'mixAuto'] as const) next[k] = o[k] as never;
    next.gfxStyle = o.gfxStyle;
    if (next.gfxStyle === undefined) delete next.gfxStyle;
    o = next;
  }
  if (plan.pace) o.pace = plan.pace;
  if (plan.capMode && (o.capMode === undefined || o.capMode === 'smart')) o.capMode = plan.capMode;
  const skipped = new Set(plan.skip.filter((s) => !s.unavailable).map((s) => s.tool));
  if (skipped.has('zoom')) o.zoom = false;
  if (skipped.has('sfx')) o.sfx = false;
  if (skipped.has('drawing') || skipped.has('infographic')) {
    const mode = typeof o.gfxMode === 'string' ? o.gfxMode : 'both';
    const anim = (mode === 'both' || mode === 'anim') && !skipped.has('drawing');
    const info = (mode === 'both' || mode === 'info') && !skipped.has('infographic');
    o.gfxMode = anim && info ? 'both' : anim ? 'anim' : info ? 'info' : 'off';
  }
  let chosen = false;
  if (answer) {
    if (answer.gfxStyle) o.gfxStyle = answer.gfxStyle;
    chosen = true;
  } else if (!hasDefaultStyle && !ownStyle) o.gfxStyle = { look: plan.look };
  return { options: o, type, chosen };
}

// The answer of the sheet as the make can trust it, or null.
export function readPlanAnswer(v: unknown): PlanAnswer | null {
  if (!isObject(v)) return null;
  return {
    type: isPlanKind(v.type) ? v.type : '',
    gfxStyle: isObject(v.gfxStyle) ? v.gfxStyle : null,
    saveStyle: v.saveStyle === true,
    always: v.always === true,
  };
}

