// The status banner, the progress chip and the "Your exports" sheet over the save queue.
import { useEffect, useState } from 'preact/hooks';
import { insideApp } from '../bridge/ipc';
import { reveal } from '../bridge/commands';
import type { SaveJob, SaveQueue } from './queue';
import { saveQueue } from './saving';
import { ShareSheet } from './ShareSheet';
import { jobLine, queueSummary } from './summary';
import './exports.css';

const LINGER_MS = 15_000;
const isActive = (j: SaveJob) => j.status === 'waiting' || j.status === 'saving';

function useQueue(queue: SaveQueue): { jobs: SaveJob[]; now: number; lingering: boolean } {
  const [jobs, setJobs] = useState<SaveJob[]>(() => queue.jobs());
  const [now, setNow] = useState(Date.now());
  const [endedAt, setEndedAt] = useState<number | null>(null);
  useEffect(() => queue.subscribe(setJobs), [queue]);
  const active = jobs.some(isActive);
  useEffect(() => {
    if (active) setEndedAt(null);
    else if (jobs.length) setEndedAt((t) => t ?? Date.now());
  }, [active, jobs.length]);
  useEffect(() => {
    if (!active && (endedAt === null || Date.now() - endedAt > LINGER_MS)) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [active, endedAt]);
  return { jobs, now, lingering: active || (endedAt !== null && now - endedAt <= LINGER_MS) };
}

export function ExportsPanel({ banner = false, chip = true, queue = saveQueue }: { banner?: boolean; chip?: boolean; queue?: SaveQueue }) {
  const { jobs, now, lingering } = useQueue(queue);
  const [open, setOpen] = useState(false);
  const [closed, setClosed] = useState(false);
  const [share, setShare] = useState<SaveJob | null>(null);
  if (!jobs.length) return null;
  const s = queueSummary(jobs, now);
  const active = jobs.some(isActive);
  const tone = active ? '' : s.failed && !s.done ? ' bad' : ' ok';
  const showBanner = banner && lingering && !(closed && !active);
  return (
    <>
      {showBanner && (
        <div class={'sjbar' + tone} role="status" aria-live="polite">
          <button class="sjmain" aria-label="Show the exports" onClick={() => setOpen(true)}>
            <span class={active ? 'spinner' : s.failed && !s.done ? 'cross' : 'check'} aria-hidden="true">
              {active ? '' : s.failed && !s.done ? '✕' : '✓'}
            </span>
            <span class="sjtext">{s.status}</span>
          </button>
          {!active && (
            <button class="sjclose" onClick={() => setClosed(true)}>
              Close
            </button>
          )}
          {active && (
            <div class="sjprogress">
              <div style={{ width: `${Math.max(3, s.percent)}%` }} />
            </div>
          )}
        </div>
      )}
      {chip && (
        <button class={'chip' + (active ? '' : ' ok')} aria-label="Videos being exported" onClick={() => setOpen(true)}>
          {active && <span class="spinner" aria-hidden="true" />}
          <span class="long">{active ? `Exporting ${s.running + s.waiting} · ${s.percent}%` : `${s.done} exported`}</span>
          <span class="short">{active ? `${s.percent}%` : `${s.done} saved`}</span>
        </button>
      )}
      {open && <ExportsSheet jobs={jobs} now={now} queue={queue} status={active ? s.status : ''} onShare={setShare} onClose={() => setOpen(false)} />}
      {share?.result?.path && <ShareSheet path={share.result.path} name={share.name} onClose={() => setShare(null)} />}
    </>
  );
}

// One address per saved blob for the page's lifetime.
const links = new WeakMap<Blob, string>();
function blobLink(job: SaveJob): string | null {
  const blob = job.result?.blob;
  if (!blob) return null;
  let url = links.get(blob);
  if (!url) links.set(blob, (url = URL.createObjectURL(blob)));
  return url;
}

function ExportsSheet(props: { jobs: SaveJob[]; now: number; queue: SaveQueue; status: string; onShare: (j: SaveJob) => void; onClose: () => void }) {
  const { jobs, now, queue, status } = props;
  const finished = jobs.some((j) => !isActive(j));
  let intro = 'Videos keep exporting while you edit or start something new.';
  if (status) intro = status + '. ' + intro + (insideApp() ? ' Your computer stays awake until they are done.' : '');
  return (
    <div class="sheet-back" onClick={(e) => e.target === e.currentTarget && props.onClose()}>
      <div class="sheet exports" role="dialog" aria-label="Your exports">
        <header>
          <h2>Your exports</h2>
          <button class="ghost" onClick={props.onClose}>
            Close
          </button>
        </header>
        <p>{intro}</p>
        <ul class="jobs">
          {[...jobs].reverse().map((j) => {
            const link = j.status === 'done' && !j.result?.path ? blobLink(j) : null;
            return (
              <li key={j.id} class={'job ' + j.status}>
                <div class="jobname">{j.name}</div>
                <div class="jobline">{jobLine(j, jobs, now)}</div>
                {j.status === 'done' &&
                  j.result?.notes?.map((n) => (
                    <p key={n} class="note">
                      {n}
                    </p>
                  ))}
                {j.status === 'saving' && (
                  <div class="sjprogress">
                    <div style={{ width: `${Math.round(j.progress * 100)}%` }} />
                  </div>
                )}
                <div class="actions">
                  {isActive(j) && <button onClick={() => queue.cancel(j.id)}>Cancel</button>}
                  {j.status === 'done' && j.result?.path && (
                    <>
                      <button onClick={() => props.onShare(j)}>Share</button>
                      <button onClick={() => void reveal(j.result!.path!).catch(() => undefined)}>Show file</button>
                    </>
                  )}
                  {link && (
                    <a href={link} download={(j.result?.name ?? j.name) + '.mp4'}>
                      Download
                    </a>
                  )}
                </div>
              </li>
            );
          })}
        </ul>
        {finished && (
          <button class="ghost" onClick={() => queue.clearFinished()}>
            Clear finished
          </button>
        )}
      </div>
    </div>
  );
}
