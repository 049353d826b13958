// Errors nothing else caught, newest first, in the "problems" document.
import { storeGet, storePut } from '../bridge';

export interface ProblemEntry {
  t: number;
  where: string;
  msg: string;
}

const DOC = 'problems';
const KEEP = 30;
const MAX_TEXT = 2000;

export function problemText(error: unknown): string {
  let text: string;
  if (error instanceof Error) text = error.message + '\n' + (error.stack ?? '');
  else if (typeof error === 'string') text = error;
  else {
    try {
      text = JSON.stringify(error) ?? String(error);
    } catch {
      text = String(error);
    }
  }
  return text.slice(0, MAX_TEXT);
}

let chain: Promise<void> = Promise.resolve();

export function logProblem(where: string, error: unknown): Promise<void> {
  const entry: ProblemEntry = { t: Date.now(), where, msg: problemText(error) };
  chain = chain.then(async () => {
    try {
      const list = await storeGet<ProblemEntry[]>(DOC);
      const old = Array.isArray(list) ? list : [];
      await storePut(DOC, [entry, ...old].slice(0, KEEP));
    } catch {
      // recording a problem must never become one
    }
  });
  return chain;
}
