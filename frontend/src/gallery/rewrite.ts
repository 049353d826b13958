// A follow-up message that the rules cannot place ("and from the trip before that") rewritten
// by a language model into one standalone request. Anything slow or odd gives nothing: the
// typed text is searched instead.
import { chatAI, editProvider, type SettingsRecord } from '../bridge';
import { jsonFromText } from '../make/json';

const SYSTEM = [
  "You help someone find photos and videos in their own gallery and make a video from them.",
  "They are in a conversation. Rewrite their LATEST message as ONE complete, standalone search request in plain English, using",
  "only the kinds of things the finder understands: people (me, my wife, a name), places, a time (months, years, \"last 3 months\",",
  "dates), what is in the picture (beach, food, cake...), photos or videos, an occasion (birthday, anniversary, wedding...),",
  "and optionally the video's look (short reel, YouTube video).",
  "Rules:",
  "- If the latest message builds on the earlier request (\"from the last three months\", \"only December\", \"and my son too\",",
  "  \"just videos\", \"make it for YouTube\"), keep everything from the earlier request that still applies and change only what they changed.",
  "- If it clearly starts a new subject, ignore the earlier request.",
  "- Never invent a person, place or date they did not say. Dates must be words a person would say (\"from 1 September 2026 to 30 November 2026\" is fine).",
  "- If you cannot tell what they mean, leave \"request\" empty and put ONE short, friendly question in \"ask\".",
  "Answer with JSON only.",
].join('\n');

const SCHEMA = {
  type: 'object',
  properties: { request: { type: 'string' }, ask: { type: 'string' } },
  required: ['request', 'ask'],
  additionalProperties: false,
};

export const REWRITE_LIMIT_MS = 7_000;

export interface RewriteInput {
  text: string;
  earlier: string[];
  understood: string;
  // gallery wall clock
  today: number;
}

export function rewriteRequestText(r: RewriteInput): string {
  const parts = ['Today: ' + new Date(r.today).toISOString().slice(0, 10)];
  const last = r.earlier.slice(-4);
  if (last.length) parts.push('Earlier messages from them (oldest first):\n' + last.map((m) => '- ' + m).join('\n'));
  if (r.understood) parts.push('What the finder understood from the earlier request: ' + r.understood);
  parts.push('Their latest message: ' + r.text);
  return parts.join('\n\n');
}

export async function rewriteFollowUp(settings: SettingsRecord, r: RewriteInput, limitMs = REWRITE_LIMIT_MS): Promise<{ request: string; ask: string } | null> {
  const provider = editProvider(settings);
  if (!provider) return null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  // an answer after the limit is dropped: the search has gone on without it
  const late = new Promise<null>((done) => (timer = setTimeout(() => done(null), limitMs)));
  const asked = (async () => {
    try {
      const answer = jsonFromText(await chatAI(provider[0], provider[1], settings.quality, SYSTEM, rewriteRequestText(r), SCHEMA)) as Record<string, unknown>;
      const request = typeof answer?.request === 'string' ? answer.request.trim().slice(0, 300) : '';
      const ask = typeof answer?.ask === 'string' ? answer.ask.trim().slice(0, 240) : '';
      return request || ask ? { request, ask } : null;
    } catch {
      return null;
    }
  })();
  try {
    return await Promise.race([asked, late]);
  } finally {
    clearTimeout(timer);
  }
}
