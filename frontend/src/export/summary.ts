// What the exports banner, chip and sheet say about the save queue.
import type { SaveJob } from './queue';

export function timeLeft(job: SaveJob, now: number): number | null {
  if (job.status !== 'saving' || !job.started) return null;
  const p = job.progress;
  const elapsed = (now - job.started) / 1000;
  if (p < 0.03 || p >= 1 || elapsed < 3) return null;
  return Math.max(1, Math.round((elapsed / p) * (1 - p)));
}

export function timeLeftText(seconds: number | null): string {
  if (seconds === null || !Number.isFinite(seconds)) return '';
  if (seconds < 45) return `about ${Math.max(5, Math.round(seconds / 5) * 5)} s left`;
  const m = Math.round(seconds / 60);
  if (m < 1) return 'about a minute left';
  if (m < 60) return `about ${m} min left`;
  return `about ${Math.floor(m / 60)} h ${m % 60} min left`;
}

export interface QueueSummary {
  running: number;
  waiting: number;
  done: number;
  failed: number;
  percent: number;
  secondsLeft: number | null;
  status: string;
}

export function queueSummary(jobs: SaveJob[], now: number): QueueSummary {
  const saving = jobs.filter((j) => j.status === 'saving');
  const waiting = jobs.filter((j) => j.status === 'waiting');
  const done = jobs.filter((j) => j.status === 'done').length;
  const failed = jobs.filter((j) => j.status === 'failed').length;
  const active = [...saving, ...waiting];
  const percent = active.length ? Math.round((active.reduce((s, j) => s + j.progress, 0) / active.length) * 100) : 100;
  let secondsLeft: number | null = null;
  const lefts = saving.map((j) => timeLeft(j, now));
  if (saving.length && lefts.every((v) => v !== null)) {
    const withProgress = saving.filter((j) => j.progress > 0 && j.started);
    const perJob = withProgress.length ? withProgress.reduce((s, j) => s + (now - j.started!) / 1000 / j.progress, 0) / withProgress.length : 0;
    secondsLeft = Math.max(...(lefts as number[])) + Math.ceil(waiting.length / Math.max(1, saving.length)) * perJob;
  }
  let status: string;
  if (active.length) {
    status = 'Exporting ' + (active.length === 1 ? '1 video' : `${active.length} videos`);
    if (waiting.length && saving.length) status += ` · ${waiting.length} waiting`;
    status += ` · ${percent}%`;
    if (secondsLeft !== null) status += ' · ' + timeLeftText(secondsLeft);
    else if (!saving.some((j) => j.progress >= 0.03)) status += ' · getting ready';
  } else if (failed && !done) status = 'Export failed';
  else if (done === 1) status = 'Export finished';
  else status = `${done} exports finished`;
  return { running: saving.length, waiting: waiting.length, done, failed, percent, secondsLeft, status };
}

// The state line of one job's card in the sheet.
export function jobLine(job: SaveJob, jobs: SaveJob[], now: number): string {
  switch (job.status) {
    case 'waiting': {
      const line = jobs.filter((j) => j.status === 'waiting');
      return `Waiting its turn · ${line.findIndex((j) => j.id === job.id) + 1} of ${line.length} in line`;
    }
    case 'saving': {
      let text = `Exporting · ${Math.round(job.progress * 100)}%`;
      const left = timeLeft(job, now);
      if (left !== null) text += ' · ' + timeLeftText(left);
      else if (job.progress < 0.03) text += ' · getting ready';
      return text;
    }
    case 'done':
      return job.result ? `Ready · ${job.result.width}×${job.result.height} · ${Math.round(job.result.fps)} fps` : 'Ready';
    case 'failed':
      return job.error || 'Something went wrong';
    default:
      return 'Cancelled';
  }
}
