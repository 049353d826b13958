// Groups faces into people away from the page's thread.
import { runPeopleJob, type PeopleJob } from './peoplework';

self.onmessage = (e: MessageEvent<PeopleJob>) => {
  try {
    (self as unknown as Worker).postMessage({ ok: true, answer: runPeopleJob(e.data) });
  } catch (err) {
    (self as unknown as Worker).postMessage({ ok: false, error: String((err as Error)?.message ?? err) });
  }
};
