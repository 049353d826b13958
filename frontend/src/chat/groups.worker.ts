// The spelling panel's groups away from the page's thread: aligning an hour's script takes
// seconds.
import { suggestionGroups, type GroupInput } from './spelling';

self.onmessage = (e: MessageEvent<GroupInput>) => {
  try {
    (self as unknown as Worker).postMessage({ ok: true, groups: suggestionGroups(e.data) });
  } catch (err) {
    (self as unknown as Worker).postMessage({ ok: false, error: String((err as Error)?.message ?? err) });
  }
};
