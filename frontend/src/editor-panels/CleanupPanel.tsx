// "Clean up speech": fillers, doubled words and long pauses, ticked for removal, and put back one by one.
import { useMemo, useState } from 'preact/hooks';
import type { CleanupSuggestion } from '../edit/cleanup';
import type { PanelApi } from '../editor/slots';
import { findItems, itemLine, NOTHING_TO_CLEAN, removeItems, removeLabel, resultLine, ticked, toggleItem, type Removal } from './cleanup';

export function CleanupPanel({ api }: { api: PanelApi }) {
  const project = api.store.project();
  const [open, setOpen] = useState(false);
  const [pause, setPause] = useState(0.8);
  const [unticked, setUnticked] = useState<Set<string>>(() => new Set());
  // `made` is the timeline the editor took for the removal (its setter may re-anchor overlays).
  const [done, setDone] = useState<{ removal: Removal; made: unknown } | null>(null);
  const apply = (r: Removal) => {
    api.setTimeline(r.result);
    setDone({ removal: r, made: api.store.project().tl });
  };
  const items = useMemo(() => (open ? findItems(project.tl, project.transcript, pause) : []), [open, project.tl, project.transcript, pause]);
  if (!project.transcript) return null;

  // The result view lasts while the timeline is the one this removal made.
  if (done && done.made === project.tl) {
    const removal = done.removal;
    return (
      <section class="sp-block cleanup done" data-panel="cleanup">
        <h3>Cleaned up</h3>
        <p class="fine">{resultLine(removal, project.tl)}</p>
        <ul class="sp-list">
          {removal.items.map((x) => {
            const out = removal.removed.includes(x.id);
            return (
              <li key={x.id} class="row">
                <span class="grow">
                  <span class="fine">{itemLine(x)}</span> <span>{x.label}</span>
                </span>
                <button type="button" class="btn sm ghost" onClick={() => apply(toggleItem(removal, x.id))}>
                  {out ? 'Put back' : 'Remove'}
                </button>
              </li>
            );
          })}
        </ul>
        <button type="button" class="btn sm" onClick={() => setDone(null)}>
          Done
        </button>
      </section>
    );
  }

  const chosen = ticked(items, unticked);
  const flip = (x: CleanupSuggestion, on: boolean) => {
    const next = new Set(unticked);
    if (on) next.delete(x.id);
    else next.add(x.id);
    setUnticked(next);
  };
  const remove = () => {
    apply(removeItems(project.tl, items, chosen.map((x) => x.id)));
  };

  return (
    <section class="sp-block cleanup" data-panel="cleanup">
      <h3>Clean up speech</h3>
      {!open ? (
        <button type="button" class="btn sm" onClick={() => setOpen(true)}>
          Find fillers and pauses
        </button>
      ) : (
        <>
          <label class="sp-slider">
            <span>Shorten pauses longer than {pause.toFixed(1)} s</span>
            <input type="range" min={0.4} max={2} step={0.1} value={pause} onInput={(e) => setPause(Math.round(Number(e.currentTarget.value) * 10) / 10)} />
          </label>
          {items.length === 0 ? (
            <p class="fine">{NOTHING_TO_CLEAN}</p>
          ) : (
            <>
              <ul class="sp-list">
                {items.map((x) => (
                  <li key={x.id} class="row">
                    <input type="checkbox" aria-label={'Remove ' + x.label} checked={!unticked.has(x.id)} onChange={(e) => flip(x, e.currentTarget.checked)} />
                    <button type="button" class="link grow" onClick={() => api.seek(Math.max(0, x.a - 1))}>
                      <span class="fine">{itemLine(x)}</span> <span>{x.label}</span>
                    </button>
                  </li>
                ))}
              </ul>
              <button type="button" class="btn brand sm" disabled={!chosen.length} onClick={remove}>
                {removeLabel(chosen)}
              </button>
            </>
          )}
        </>
      )}
    </section>
  );
}
