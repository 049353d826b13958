// One request from the ask bar: the model's operations carried out on the project.
import { aiLevel, currentRunMeta, newRunId, setRunMeta, type SettingsRecord } from '../bridge';
import { explicitMix, isAutoMix } from '../edit/mix';
import type { ProjectRecord } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import { countEvent } from '../export/events';
import { applyPictureMix } from '../make/broll';
import { projectTag } from '../make/pipeline';
import { NO_AI } from '../make/prompts';
import type { MediaItem } from '../make/rights';
import { editFootageSummary, type SightReport } from '../make/sight';
import { sourceToEdit } from './describe';
import { applyOperations, chatMediaFinder } from './operations';
import { askChatEdit } from './request';
import { hostedStockFinder } from './review';

export interface AskAnswer {
  project: ProjectRecord | null;
  reply: string;
}

// Promo projects are changed by the promo maker once it registers here.
export type PromoChanger = (project: ProjectRecord, text: string, playhead: number, settings: SettingsRecord) => Promise<{ project: ProjectRecord; said: string }>;
let promoChanger: PromoChanger | null = null;
export function setPromoChanger(fn: PromoChanger | null): void {
  promoChanger = fn;
}

export const ASK_REPLIES = {
  noAi: 'Turn on AI in Profile to change the edit by asking.',
  failed: 'That did not work. Try saying it another way.',
  undo: ' Not right? Tap undo at the top.',
};

export function playheadNote(t: number): string {
  const s = Math.max(0, Number.isFinite(t) ? t : 0);
  const m = Math.floor(s / 60);
  const ss = String(Math.floor(s - m * 60)).padStart(2, '0');
  return `(The playhead is at ${m}:${ss}, ${s.toFixed(1)} s, if they say "here" or "this point".)`;
}

const mixOf = (o: StyleOptions) => JSON.stringify([isAutoMix(o), explicitMix(o)]);

export async function askForChange(project: ProjectRecord, text: string, settings: SettingsRecord, playhead: number): Promise<AskAnswer> {
  const before = currentRunMeta();
  setRunMeta({ project: projectTag(project.src as { path?: string; name?: string }, project.info?.duration ?? project.tl.duration), run: newRunId('c'), purpose: 'change', minutes: 0, level: aiLevel(settings) });
  try {
    if (project.promo && promoChanger) {
      const r = await promoChanger(project, text, playhead, settings);
      const changed = r.project !== project;
      countEvent('change', changed ? 'done' : 'nothing');
      return { project: changed ? r.project : null, reply: r.said + (changed ? ASK_REPLIES.undo : '') };
    }
    const request = text + '\n' + playheadNote(playhead);
    const extra = editFootageSummary(project.sight as SightReport | undefined, sourceToEdit(project.tl));
    const ops = await askChatEdit(request, project.tl, project.transcript, project.opts, settings, playhead, extra);
    const media = { ...project.media };
    const pool = Object.values(project.media).filter((m): m is MediaItem => !!m && typeof (m as MediaItem).key === 'string' && (m as MediaItem).key.startsWith('pool:'));
    const stock = settings.licence ? hostedStockFinder(settings.licence, project.opts.format) : null;
    const r = await applyOperations(ops, project.tl, project.opts, chatMediaFinder(pool, stock), media);
    let next: ProjectRecord | null = null;
    if (r.done > 0) {
      next = { ...project, tl: r.tl, opts: r.opts, media };
      if (mixOf(r.opts) !== mixOf(project.opts)) next = await applyPictureMix(next, settings, isAutoMix(r.opts) ? 'auto' : explicitMix(r.opts), pool);
    }
    let reply = r.said || (r.done > 0 ? 'Done.' : 'Nothing changed.');
    if (r.skipped.length) reply += ` (Skipped: ${r.skipped.join(', ')}.)`;
    if (r.done > 0) reply += ASK_REPLIES.undo;
    countEvent('change', r.done > 0 ? 'done' : 'nothing');
    return { project: next, reply };
  } catch (e) {
    return { project: null, reply: e instanceof Error && e.message === NO_AI ? ASK_REPLIES.noAi : ASK_REPLIES.failed };
  } finally {
    setRunMeta(before);
  }
}
