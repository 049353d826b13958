// The words and numbers of an infographic, with the checks that keep it honest and readable.
import { useMemo } from 'preact/hooks';
import { sourceToTimeline } from '../edit/build';
import type { ProjectRecord, TimelineClip } from '../edit/model';
import { EXPLAIN_DRAWINGS, graphicKind } from '../gfx/catalogue';
import { unsaidNumbers } from '../gfx/numbers';
import { graphicFaults } from '../gfx/readable';
import { formatNumber } from '../graphics/lettering';
import type { GraphicSpec } from '../graphics/spec';
import { Icon } from '../theme/icons';
import { addItem, canAddItem, readNumber, removeItem, setField, setItem } from './edits';
import type { PanelContext } from './Panel';
import { userDefault } from './state';
import { ownStyleOf, videoStyleOf } from './styling';

const NO_HEADLINE = ['counter', 'quote', 'lower'];
const NO_ITEMS = ['counter', 'quote', 'lower', 'map'];
const VALUED = ['bars', 'line', 'compare', 'timeline', 'explain'];
const TEXT_PLACEHOLDER: Record<string, string> = { lower: 'Name', quote: 'The words', counter: 'What the number means' };
const BY_PLACEHOLDER: Record<string, string> = { lower: 'Role', quote: 'Who said it' };

// The words said while a graphic shows.
export function saidUnder(p: ProjectRecord, clip: TimelineClip): string {
  const out: string[] = [];
  for (const s of p.transcript?.sentences ?? []) {
    const a = sourceToTimeline(p.tl, s.s, true);
    const b = sourceToTimeline(p.tl, s.e, true) ?? a;
    if (a === null || b === null) continue;
    if (b >= clip.at && a <= clip.at + clip.dur) out.push(s.text);
  }
  return out.join(' ');
}

const numberText = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? String(v) : '');

export function DataEditor({ ctx, clip, set }: { ctx: PanelContext; clip: TimelineClip; set: (s: GraphicSpec) => void }) {
  const spec = (clip.gfx ?? {}) as GraphicSpec;
  const kind = String(spec.kind);
  const name = graphicKind(kind)?.name ?? 'Graphic';
  const style = ownStyleOf(clip) ?? videoStyleOf(ctx.project.opts?.gfxStyle, userDefault.value ?? null);
  const specKey = JSON.stringify(spec);
  const unsaid = useMemo(() => unsaidNumbers(spec, saidUnder(ctx.project, clip)), [specKey, ctx.project.transcript, clip.at, clip.dur]);
  const problem = useMemo(() => {
    try {
      return graphicFaults(spec, style, ctx.size.w, ctx.size.h, clip.dur)[0] ?? '';
    } catch {
      return '';
    }
  }, [specKey, JSON.stringify(style), clip.dur, ctx.size.w, ctx.size.h]);
  const items = spec.items ?? [];
  const drawings = Object.entries(EXPLAIN_DRAWINGS).filter(([id]) => id !== 'sketch' || !!spec.path);
  return (
    <div class="gp-box gp-data" data-editor="data">
      <h4>{name}</h4>
      {kind === 'explain' && (
        <div class="chips" role="radiogroup" aria-label="Drawing">
          {drawings.map(([id, label]) => (
            <button key={id} role="radio" aria-checked={(spec.draw ?? 'flow') === id} class={'chip gp-chip' + ((spec.draw ?? 'flow') === id ? ' on' : '')} onClick={() => set({ ...spec, draw: id })}>
              {label}
            </button>
          ))}
        </div>
      )}
      {!NO_HEADLINE.includes(kind) && (
        <input class="field" aria-label="Headline" placeholder="Headline (a few words)" maxLength={48} value={spec.title ?? ''} onInput={(e) => set(setField(spec, 'title', e.currentTarget.value))} />
      )}
      {kind === 'counter' && (
        <div class="row gp-pair">
          <input class="field" aria-label="Number" placeholder="Number" inputMode="decimal" value={numberText(spec.value)} onChange={(e) => set(setField(spec, 'value', readNumber(e.currentTarget.value)))} />
          <input class="field" aria-label="Unit" placeholder="Unit" maxLength={12} value={spec.unit ?? ''} onInput={(e) => set(setField(spec, 'unit', e.currentTarget.value))} />
        </div>
      )}
      {NO_HEADLINE.includes(kind) && (
        <input class="field" aria-label="Words" placeholder={TEXT_PLACEHOLDER[kind]} maxLength={180} value={spec.text ?? ''} onInput={(e) => set(setField(spec, 'text', e.currentTarget.value))} />
      )}
      {(kind === 'quote' || kind === 'lower') && (
        <input class="field" aria-label={BY_PLACEHOLDER[kind]} placeholder={BY_PLACEHOLDER[kind]} maxLength={48} value={spec.by ?? ''} onInput={(e) => set(setField(spec, 'by', e.currentTarget.value))} />
      )}
      {kind === 'map' && <input class="field" aria-label="Place" placeholder="Place" maxLength={40} value={spec.place ?? ''} onInput={(e) => set(setField(spec, 'place', e.currentTarget.value))} />}
      {!NO_ITEMS.includes(kind) && (
        <ul class="gp-rows">
          {items.map((it, i) => (
            <li key={i} class="row gp-pair">
              <input
                class="field"
                aria-label={`Item ${i + 1}`}
                placeholder={kind === 'board' ? (i === (spec.hub ?? 0) ? 'Main idea' : 'Idea') : 'Label'}
                maxLength={40}
                value={typeof it.label === 'string' ? it.label : ''}
                onInput={(e) => set(setItem(spec, i, { label: e.currentTarget.value || undefined }))}
              />
              {VALUED.includes(kind) && (
                <input
                  class="field gp-value"
                  aria-label={`${kind === 'timeline' ? 'Year' : 'Value'} ${i + 1}`}
                  placeholder={kind === 'timeline' ? 'Year' : 'Value'}
                  inputMode="decimal"
                  value={numberText(it.value)}
                  onChange={(e) => set(setItem(spec, i, { value: readNumber(e.currentTarget.value) }))}
                />
              )}
              <button class="icon-btn" aria-label={`Remove item ${i + 1}`} title="Remove" onClick={() => set(removeItem(spec, i))}>
                <Icon name="close" size={18} />
              </button>
            </li>
          ))}
        </ul>
      )}
      {!NO_ITEMS.includes(kind) && canAddItem(spec) && (
        <button class="btn sm ghost" onClick={() => set(addItem(spec))}>
          Add
        </button>
      )}
      {unsaid.length > 0 && <p class="note gp-warn">{'Not said in the video: ' + unsaid.map((v) => formatNumber(v)).join(', ') + '. Viewers trust numbers they hear.'}</p>}
      {problem && <p class="note gp-warn">{`Hard to read on a phone: ${problem} - shorten the words or remove an item.`}</p>}
    </div>
  );
}
