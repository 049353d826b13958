// Suggestion groups computed in a worker, one job per change; a newer job ends the one before.
import { useEffect, useState } from 'preact/hooks';
import { packGroupInput } from './groupinput';
import { suggestionGroups, type GroupInput, type SuggestionGroup } from './spelling';

export interface GroupsJob {
  done: Promise<SuggestionGroup[]>;
  cancel: () => void;
}

export function groupsOffThread(input: GroupInput): GroupsJob {
  if (typeof Worker === 'undefined') return { done: Promise.resolve().then(() => suggestionGroups(input)), cancel: () => undefined };
  let worker: Worker | null = null;
  let cancel = () => undefined as void;
  const done = new Promise<SuggestionGroup[]>((resolve, reject) => {
    const w = new Worker(new URL('./groups.worker.ts', import.meta.url), { type: 'module' });
    worker = w;
    const end = () => {
      w.terminate();
      worker = null;
    };
    cancel = () => {
      if (!worker) return;
      end();
      reject(new Error('superseded'));
    };
    w.onmessage = (e: MessageEvent<{ ok: boolean; groups?: SuggestionGroup[]; error?: string }>) => {
      end();
      if (e.data.ok) resolve(e.data.groups!);
      else reject(new Error(e.data.error));
    };
    w.onerror = (e) => {
      end();
      // a page whose worker cannot start still gets its groups
      e.preventDefault();
      try {
        resolve(suggestionGroups(input));
      } catch (err) {
        reject(err);
      }
    };
    w.postMessage(packGroupInput(input));
  });
  return { done, cancel: () => cancel() };
}

// The groups of the latest input; `stale` while they are being worked out again, when applying
// a shown group could touch words that have moved.
export function useSuggestionGroups(input: GroupInput, deps: unknown[]): { groups: SuggestionGroup[]; stale: boolean } {
  const [state, setState] = useState<{ groups: SuggestionGroup[]; stale: boolean }>({ groups: [], stale: true });
  useEffect(() => {
    setState((s) => (s.stale ? s : { ...s, stale: true }));
    const job = groupsOffThread(input);
    let live = true;
    job.done.then(
      (groups) => live && setState({ groups, stale: false }),
      (e: Error) => {
        if (live && e.message !== 'superseded') setState({ groups: [], stale: false });
      },
    );
    return () => {
      live = false;
      job.cancel();
    };
  }, deps);
  return state;
}
