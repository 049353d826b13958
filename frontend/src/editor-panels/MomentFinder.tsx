// "Find a moment": where something was said, up to three moments, each to watch or make a clip of.
import { useState } from 'preact/hooks';
import { editProvider } from '../bridge';
import { clipsFromLongVideo } from '../edit/clips';
import type { PanelApi } from '../editor/slots';
import type { ClipPick } from '../make/clips';
import { footageSummary } from '../make/sight';
import type { SightReport } from '../make/sight';
import { openProjectById } from '../app/root';
import { settings } from '../screens/state';
import { flushSave, saveProject } from '../store';
import { findMoments, momentLine, NOTHING_MATCHED } from './moments';
import { message } from './ui';

export function MomentFinder({ api }: { api: PanelApi }) {
  const p = api.store.project();
  const [query, setQuery] = useState('');
  const [looking, setLooking] = useState(false);
  const [found, setFound] = useState<{ moments: ClipPick[]; note: string } | null>(null);
  if (!p.transcript?.sentences.length) return null;
  const ai = !!editProvider(settings.value);

  const find = async () => {
    const q = query.trim();
    const now = api.store.project();
    if (!q || !now.transcript) return;
    setLooking(true);
    try {
      setFound(await findMoments(q, now.transcript, settings.value, now.extra ?? '', footageSummary(now.sight as SightReport | null)));
    } catch (e) {
      api.setError(message(e));
    } finally {
      setLooking(false);
    }
  };

  const makeClip = async (m: ClipPick) => {
    api.setBusy('Making the clip');
    try {
      const current = api.store.project();
      const [clip] = clipsFromLongVideo(current, [m], 'reel');
      await saveProject(clip);
      await flushSave();
      await saveProject(api.store.project());
      await openProjectById(clip.id);
    } catch (e) {
      api.setError(message(e));
    } finally {
      api.setBusy('');
    }
  };

  return (
    <section class="sp-block moments" data-panel="moments">
      <h3>Find a moment</h3>
      <div class="row">
        <input
          class="field grow"
          aria-label="What are you looking for"
          placeholder={ai ? 'The funniest bit, where I explain the price...' : 'Words you said, like: battery price'}
          value={query}
          onInput={(e) => setQuery(e.currentTarget.value)}
          onKeyDown={(e) => e.key === 'Enter' && !looking && void find()}
        />
        <button type="button" class="btn sm brand" disabled={looking || !query.trim()} onClick={() => void find()}>
          {looking ? 'Looking…' : 'Find'}
        </button>
      </div>
      {found?.note && <p class="fine">{found.note}</p>}
      {found && !found.moments.length && <p class="fine">{NOTHING_MATCHED}</p>}
      {found && found.moments.length > 0 && (
        <ul class="sp-list">
          {found.moments.map((m, i) => (
            <li key={i} class="row moment">
              <span class="grow">
                <strong>{m.title}</strong>
                <span class="fine">{momentLine(m)}</span>
              </span>
              <button type="button" class="icon-btn sm" aria-label={'Watch ' + m.title} onClick={() => api.watch(m.start)}>
                ▶
              </button>
              <button type="button" class="btn sm ghost" onClick={() => void makeClip(m)}>
                Make a clip
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
