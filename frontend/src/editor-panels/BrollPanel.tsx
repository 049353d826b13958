// The B-roll panel: find one shot for the playhead, the talking-and-pictures mix, the user's own
// clips, placing B-roll over the whole video and what is on the lane now.
import { useRef, useState } from 'preact/hooks';
import { baseName, insideApp, mediaUrl, pickFiles } from '../bridge';
import type { PanelApi } from '../editor/slots';
import { clockText } from '../editor/timing';
import type { EditDecisions } from '../edit/ranges';
import { fillBroll } from '../make/broll';
import { findStockMedia } from '../make/stock';
import type { MediaItem } from '../make/rights';
import { settings } from '../screens/state';
import { addToPool, MixPanel, poolOf } from './MixPanel';
import { applyIfCurrent, STALE } from './results';
import { addedText, brollLine, brollSeconds, canPlaceBroll, notFoundText, placeShot, poolItem, shotSearcher, shotWant } from './shots';
import { Block, message } from './ui';

// Follows the playhead on its own, so playing redraws only this button.
function AddAt({ api, disabled, onClick }: { api: PanelApi; disabled: boolean; onClick: () => void }) {
  return (
    <button type="button" class="btn sm brand" disabled={disabled} onClick={onClick}>
      Add at {clockText(api.position.value)}
    </button>
  );
}

export function BrollPanel({ api }: { api: PanelApi }) {
  const project = api.store.project();
  const opts = project.opts ?? {};
  const s = settings.value;
  const pool = poolOf(project.id);
  const [query, setQuery] = useState('');
  const [line, setLine] = useState('');
  // The newest search wins; the finder reads the project as it is when the search starts.
  const search = useRef(shotSearcher((q) => {
    const p = api.store.project();
    return findStockMedia(settings.value, q, shotWant(p.opts?.format, p.opts?.style), new Set(Object.keys(p.media ?? {})));
  })).current;
  const pending = useRef(0);
  const canPlace = canPlaceBroll(pool.length, s);

  const find = async () => {
    const q = query.trim();
    if (!q) return;
    const at = api.playhead;
    const id = api.store.project().id;
    pending.current++;
    api.setBusy('Finding a shot');
    setLine('');
    try {
      const found = await search(q);
      if (!found || api.store.project().id !== id) return;
      const now = api.store.project();
      if (!found.item) return setLine(notFoundText(q, settings.value, now.opts?.style));
      const item = found.item;
      const placed = placeShot(now.tl, item, at);
      api.store.set({ ...now, media: { ...now.media, [item.key]: item }, tl: placed.tl });
      setLine(addedText(placed.clip.at, item));
      setQuery('');
    } catch (e) {
      api.setError(message(e));
    } finally {
      if (--pending.current === 0) api.setBusy('');
    }
  };

  const addOwn = async () => {
    try {
      const paths = await pickFiles('media', true);
      addToPool(project.id, paths.map((p) => poolItem(p, baseName(p), mediaUrl(p))));
    } catch (e) {
      api.setError(message(e));
    }
  };

  const place = async () => {
    const before = api.store.project();
    api.setBusy('Placing B-roll');
    try {
      const options = { ...before.opts, broll: true, ownShare: before.opts?.ownShare };
      const tl = structuredClone(before.tl);
      const media = { ...before.media };
      await fillBroll({ timeline: tl, transcript: before.transcript, decisions: before.ai as EditDecisions | null, options, settings: s, pool, media });
      if (!applyIfCurrent(api.store, before.id, before.tl, { ...api.store.project(), tl, media, opts: options })) api.setError(STALE);
    } catch (e) {
      api.setError(message(e));
    } finally {
      api.setBusy('');
    }
  };

  const clips = project.tl.tracks.find((t) => t.id === 'broll')?.clips ?? [];
  const nameOf = (src: string | undefined) => ((src && (project.media?.[src] as MediaItem | undefined)?.name) || 'Clip');

  return (
    <div class="sp-panel broll-panel" data-panel="B-roll">
      <Block title="Find a shot" name="find">
        <div class="row">
          <input
            class="field grow"
            aria-label="Find a shot"
            placeholder="e.g. city at night"
            value={query}
            onInput={(e) => setQuery(e.currentTarget.value)}
            onKeyDown={(e) => e.key === 'Enter' && void find()}
          />
          <AddAt api={api} disabled={!query.trim()} onClick={() => void find()} />
        </div>
        {line && <p class="fine shot-line">{line}</p>}
      </Block>
      {!project.promo && (
        <Block title="Talking and pictures" name="mix">
          <MixPanel api={api} pool={pool} />
          <p class="fine">Now: {brollSeconds(project.tl)} s of B-roll.</p>
        </Block>
      )}
      <div class="row">
        {insideApp() && (
          <button type="button" class="btn sm" onClick={() => void addOwn()}>
            Add my clips or photos
          </button>
        )}
        <button type="button" class="btn sm brand" disabled={!canPlace} onClick={() => void place()}>
          Place B-roll
        </button>
      </div>
      {pool.length > 0 && <p class="fine">{pool.length} of your own clips and photos ready.</p>}
      {!canPlace && <p class="fine">Add your own clips, or a free Pexels or Pixabay key in Profile → Advanced.</p>}
      {!project.ai && <p class="fine">B-roll is placed where the AI hears something visual, so it needs AI connected.</p>}
      <Block title="On the timeline" name="lane">
        <ul class="sp-list">
          {clips.map((c) => (
            <li key={c.id} class="row" data-clip={c.id}>
              <span class="grow">
                <strong>{nameOf(c.src)}</strong>
                <span class="fine">{brollLine(c)}</span>
              </span>
            </li>
          ))}
        </ul>
      </Block>
    </div>
  );
}
