// The spelling panel's groups away from the page's thread: aligning an hour's script takes
// seconds.
import { unpackGroupInput, type PackedGroupInput } from './groupinput';
import { suggestionGroups } from './spelling';

self.onmessage = (e: MessageEvent<PackedGroupInput>) => {
  try {
    (self as unknown as Worker).postMessage({ ok: true, groups: suggestionGroups(unpackGroupInput(e.data)) });
  } catch (err) {
    (self as unknown as Worker).postMessage({ ok: false, error: String((err as Error)?.message ?? err) });
  }
};
