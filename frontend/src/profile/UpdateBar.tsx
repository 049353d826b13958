// The update bar on top of the tabs: a downloaded release waits for the restart.
import { relaunch } from '../bridge';
import { updater } from './account';

export function UpdateBar() {
  const version = updater.ready.value;
  if (!version) return null;
  return (
    <div class="updatebar" role="status">
      <span class="updatebar-text">Snipora {version} is ready.</span>
      <button class="btn sm brand" onClick={relaunch}>
        Restart to update
      </button>
      <button class="btn sm ghost" onClick={() => updater.later()}>
        Later
      </button>
    </div>
  );
}
