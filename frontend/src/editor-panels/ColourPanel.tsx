// The Colour panel: colour look, output size, framing and following the face.
import { FORMATS, LOOKS, lookSwatch } from '../edit/formats';
import type { PanelApi } from '../editor/slots';
import { Block, Choice, Toggle } from './ui';

export function ColourPanel({ api }: { api: PanelApi }) {
  const p = api.store.project();
  const opts = p.opts ?? {};
  const fill = (opts.layout ?? 'fill') === 'fill';
  const faces = !!(p.faces as { boxes?: unknown[] } | null)?.boxes?.length;
  return (
    <div class="sp-panel colour-panel" data-panel="Colour">
      <Block title="Colour look">
        <div class="seg small looks" role="radiogroup" aria-label="Colour look">
          {LOOKS.map((l) => (
            <button type="button" key={l.id} role="radio" aria-checked={opts.look === l.id} class={opts.look === l.id ? 'on' : ''} data-look={l.id} onClick={() => api.mergeOptions({ look: l.id })}>
              <span class="swatch dot" style={{ background: lookSwatch(l.id) }} />
              {l.label}
            </button>
          ))}
        </div>
      </Block>
      <Block title="Size">
        <div class="seg small" role="radiogroup" aria-label="Size">
          {FORMATS.map((f) => (
            <button
              type="button"
              key={f.id}
              role="radio"
              aria-checked={opts.format === f.id}
              class={opts.format === f.id ? 'on' : ''}
              data-format={f.id}
              onClick={() => api.rebuild({ ...api.store.project().opts, format: f.id, capPos: f.id === 'youtube' ? 0.86 : 0.7 })}
            >
              {f.label} <small>{f.sub}</small>
            </button>
          ))}
        </div>
      </Block>
      <Block title="Framing">
        <Choice
          label="Framing"
          items={[
            { id: 'fill', label: 'Fill the screen' },
            { id: 'fit', label: 'Show everything' },
          ]}
          value={fill ? 'fill' : 'fit'}
          onPick={(layout) => api.mergeOptions({ layout })}
        />
      </Block>
      {fill && faces && <Toggle label="Follow my face" on={opts.reframe !== false} onChange={(reframe) => api.mergeOptions({ reframe })} />}
      {fill && (
        <label class="sp-slider">
          <span>Move the picture left or right</span>
          <input type="range" min={0} max={1} step={0.01} value={opts.focusX ?? 0.5} onInput={(e) => api.mergeOptions({ focusX: Number(e.currentTarget.value), reframe: false })} />
        </label>
      )}
    </div>
  );
}
