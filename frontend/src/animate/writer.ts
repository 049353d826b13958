// The animation writer: asks a language model for one drawing program, judges it in the
// drawing worker and sends the faults back for one more try.
import { chatAI, chatWithPictures, editProvider, pictureProvider, type SettingsRecord } from '../bridge';
import type { ResolvedLook } from '../graphics/looks';
import { drawingIdOf } from '../worker';
import { judgeDrawing, type JudgeInput } from './judge';
import { SYSTEM_PROMPT } from './prompt';
import { SUBJECT_INDEX } from './subjects';
import { suggestSubjects, type SubjectRecord } from './words';

export interface DrawingRequest {
  id: string;
  ask: string;
  T: number;
  said: { t: number; text: string }[];
  W: number;
  H: number;
  look: ResolvedLook;
  topic?: string;
  around?: string[];
  picture?: string;
  before?: string;
  change?: string;
}

export interface DrawingResult {
  code: string;
  T: number;
  plan: string;
}

export const ANSWER_SCHEMA = {
  type: 'object',
  additionalProperties: false,
  required: ['plan', 'code'],
  properties: { plan: { type: 'string' }, code: { type: 'string' } },
};

export const NOT_JSON = 'the answer was not the JSON asked for';

export function briefOf(req: DrawingRequest, index: readonly SubjectRecord[], last?: { faults: string[]; code: string }): string {
  const lines: (string | null)[] = [];
  lines.push(`FRAME: W = ${req.W}, H = ${req.H} (${req.H > req.W ? 'an upright Short' : 'wide'}). T = ${req.T.toFixed(1)}.`);
  if (req.topic) lines.push(`THE VIDEO (what it is about, for context): ${req.topic.slice(0, 700)}`);
  lines.push(`WHAT TO DRAW: ${req.ask}`);
  if (req.said.length) {
    lines.push('WHEN EACH PHRASE IS SAID (seconds from the start of this moment):');
    for (const s of req.said) lines.push(`  ${s.t.toFixed(1)}: ${s.text}`);
  }
  if (req.picture)
    lines.push('THE PERSON SHOWED A PICTURE (attached): draw what it shows - its subject and how it is arranged - in this look and under these rules; never copy its text, a logo or a brand.');
  if (req.around?.length) lines.push('AROUND (other drawings in this video - compose this one differently): ' + req.around.join(' | '));
  const subjects = suggestSubjects([req.ask, ...req.said.map((s) => s.text)].join(' '), index, 5);
  if (subjects.length) {
    lines.push('LIBRARY SUBJECTS (when the subject of this moment is one of these, draw it ONLY with library(...) - never your own version):');
    for (const s of subjects) lines.push(`  library('${s.name}') - ${s.what.slice(0, 220)}` + (s.poses ? ` [${s.poses.slice(0, 160)}]` : ''));
  }
  if (req.before) lines.push('THE PROGRAM NOW (change it as asked, keep what works):', req.before);
  if (req.change) lines.push(`CHANGE ASKED FOR: ${req.change}`);
  if (last?.faults.length) {
    lines.push('YOUR LAST PROGRAM (below) HAD THESE FAULTS - fix them and send the whole program again:');
    for (const f of last.faults) lines.push(`- ${f}`);
    lines.push(last.code);
  }
  return lines.filter((l): l is string => !!l).join('\n');
}

// The answer's object: its text from the first "{" to the last "}".
export function readAnswer(text: string): { plan: string; code: string } | null {
  const a = text.indexOf('{');
  const b = text.lastIndexOf('}');
  if (a < 0 || b < a) return null;
  try {
    const o = JSON.parse(text.slice(a, b + 1)) as Record<string, unknown>;
    if (!o || typeof o !== 'object' || Array.isArray(o)) return null;
    return { plan: typeof o.plan === 'string' ? o.plan : String(o.plan ?? ''), code: typeof o.code === 'string' ? o.code : String(o.code ?? '') };
  } catch {
    return null;
  }
}

export interface WriterDeps {
  ask: (system: string, user: string) => Promise<string>;
  judge: (input: JudgeInput) => Promise<{ faults: string[]; T: number }>;
  index: readonly SubjectRecord[];
}

// Two attempts at most; the second carries the first one's faults and program.
export async function writeWith(req: DrawingRequest, deps: WriterDeps): Promise<DrawingResult> {
  let last: { faults: string[]; code: string } | undefined;
  let faults: string[] = [];
  let lastCode = '';
  for (let attempt = 0; attempt < 2; attempt++) {
    const answer = readAnswer(await deps.ask(SYSTEM_PROMPT, briefOf(req, deps.index, last)));
    if (!answer) {
      faults = [NOT_JSON];
      last = { faults, code: lastCode };
      continue;
    }
    lastCode = answer.code;
    const judged = await deps.judge({ code: answer.code, ask: req.ask, T: req.T, W: req.W, H: req.H, look: req.look, id: drawingIdOf(answer.code), index: deps.index });
    if (!judged.faults.length) return { code: answer.code, T: judged.T, plan: answer.plan };
    faults = judged.faults;
    last = { faults, code: answer.code };
  }
  throw new Error('The drawing could not be made: ' + faults.join('; '));
}

export async function writeDrawing(req: DrawingRequest, settings: SettingsRecord): Promise<DrawingResult> {
  const provider = req.picture ? pictureProvider(settings) : editProvider(settings);
  if (!provider) throw new Error('NO_AI');
  const ask = (system: string, user: string) =>
    req.picture ? chatWithPictures(provider[0], provider[1], system, user, [req.picture], ANSWER_SCHEMA) : chatAI(provider[0], provider[1], 'best', system, user, ANSWER_SCHEMA);
  return writeWith(req, { ask, judge: judgeDrawing, index: SUBJECT_INDEX });
}
