// "Find your video": a project whose original file cannot be opened.
import { useEffect } from 'preact/hooks';
import { pushBack } from './pending';
import { relinkPick } from './root';
import { message, relinkProject } from '../screens/state';

export function RelinkSheet() {
  const p = relinkProject.value;
  useEffect(() => (p ? pushBack(() => (relinkProject.value = null)) : undefined), [p]);
  if (!p) return null;
  return (
    <div class="sheet-layer" role="dialog" aria-label="Find your video" onClick={(e) => e.target === e.currentTarget && (relinkProject.value = null)}>
      <div class="sheet">
        <h2>Find your video</h2>
        <p class="sub">We can't open the original video for “{p.name}”. Pick it again — your edits are kept.</p>
        <div class="row">
          <button
            class="btn brand"
            onClick={() =>
              void relinkPick().catch((e) => {
                message.value = e instanceof Error ? e.message : String(e);
              })
            }
          >
            Pick the video
          </button>
          <button class="btn ghost" onClick={() => (relinkProject.value = null)}>
            Not now
          </button>
        </div>
      </div>
    </div>
  );
}
