// The Style panel: presets, the talking-and-pictures mix, matching a reference look, pace and switches.
import { useState } from 'preact/hooks';
import { insideApp, pickFiles } from '../bridge';
import { STYLE_PRESETS } from '../edit/formats';
import type { StyleOptions } from '../edit/options';
import type { PanelApi } from '../editor/slots';
import { rebuildWith } from '../editor/rebuild';
import { matchReferenceStyle } from '../make/clips';
import { NO_AI } from '../make/prompts';
import { settings } from '../screens/state';
import { sceneOf, sceneStyle } from '../screens/format';
import { MixPanel, poolOf } from './MixPanel';
import { MAX_REFERENCES, matchedOptions, referencePicture } from './reference';
import { applyIfCurrent, STALE } from './results';
import { Block, Choice, message, Toggle } from './ui';

const PACES = [
  { id: 'relaxed', label: 'Relaxed' },
  { id: 'natural', label: 'Natural' },
  { id: 'tight', label: 'Tight' },
] as const;

// The reference pictures stay while the editor is open, across tab changes.
const references = new Map<string, string[]>();

export function StylePanel({ api }: { api: PanelApi }) {
  const project = api.store.project();
  const opts = project.opts ?? {};
  const [pictures, setPicturesState] = useState<string[]>(() => references.get(project.id) ?? []);
  const [text, setText] = useState('');
  const [reading, setReading] = useState(false);
  const setPictures = (list: string[]) => {
    references.set(project.id, list);
    setPicturesState(list);
  };
  const rebuild = (patch: Partial<StyleOptions>) => api.rebuild({ ...api.store.project().opts, ...patch });

  const addPictures = async () => {
    try {
      const paths = (await pickFiles('image', true)).slice(0, MAX_REFERENCES);
      const made: string[] = [];
      for (const p of paths) made.push(await referencePicture(p));
      setPictures([...pictures, ...made].slice(0, MAX_REFERENCES));
    } catch (e) {
      api.setError(message(e));
    }
  };

  const match = async () => {
    const before = api.store.project();
    setReading(true);
    api.setBusy('Reading your reference');
    try {
      const m = await matchReferenceStyle(pictures, text, settings.value);
      const now = api.store.project();
      if (!applyIfCurrent(api.store, before.id, before.tl, rebuildWith(now, matchedOptions(now.opts, m)))) api.setError(STALE);
      else if (m.notes) api.toast(m.notes);
    } catch (e) {
      api.setError(message(e) === NO_AI ? 'Turn on AI in Profile to use references.' : message(e));
    } finally {
      setReading(false);
      api.setBusy('');
    }
  };

  return (
    <div class="sp-panel style-panel" data-panel="Style">
      <Block title="Style">
        <div class="style-grid two">
          {STYLE_PRESETS.map((p) => (
            <button type="button" key={p.id} class={'style-card' + (opts.style === p.id ? ' chosen' : '')} data-style={p.id} onClick={() => void api.changeStyle(p.id)}>
              <span class="scene-tile" style={sceneStyle(sceneOf(p.id))} />
              <strong>{p.label}</strong>
              <span class="fine">{p.blurb}</span>
            </button>
          ))}
        </div>
      </Block>
      {!project.promo && (
        <Block title="Talking and pictures" name="mix">
          <MixPanel api={api} pool={poolOf(project.id)} />
        </Block>
      )}
      <Block title="Make it look like…" name="reference">
        <p class="fine">Show up to 3 screenshots of edits you like, or describe the look. The AI matches captions, colour and pace.</p>
        <div class="row">
          {insideApp() && (
            <button type="button" class="btn sm ghost" disabled={pictures.length >= MAX_REFERENCES} onClick={() => void addPictures()}>
              Add pictures
            </button>
          )}
          {pictures.map((src, i) => (
            <img key={i} class="ref-pic" src={src} width={64} height={64} alt="" />
          ))}
          {pictures.length > 0 && (
            <button type="button" class="btn sm ghost" onClick={() => setPictures([])}>
              Clear
            </button>
          )}
        </div>
        <textarea class="field" rows={2} aria-label="Describe the look" placeholder="Yellow bold captions in the middle, fast cuts, warm colours" value={text} onInput={(e) => setText(e.currentTarget.value)} />
        <button type="button" class="btn brand sm" disabled={reading || (!pictures.length && !text.trim())} onClick={() => void match()}>
          Match this look
        </button>
      </Block>
      <Block title="Pace">
        <Choice label="Pace" items={[...PACES]} value={opts.pace} onPick={(pace) => rebuild({ pace })} />
      </Block>
      <Toggle label="Start with the best line (hook)" on={!!opts.hookFirst} onChange={(hookFirst) => rebuild({ hookFirst })} />
      <Toggle label="Zoom moves" on={!!opts.zoom} onChange={(zoom) => rebuild({ zoom })} />
      <Toggle label="Clean up my voice" on={!!opts.voiceFix} onChange={(voiceFix) => rebuild({ voiceFix })} />
    </div>
  );
}
