// The motion editor: kinetic text, app pieces, chat bubbles and callouts.
import { signal } from '@preact/signals';
import type { TimelineClip } from '../edit/model';
import { onCutoutStatus, subjectFinderReady } from '../gfx/cutout';
import { isHexColour } from '../graphics/colour';
import { motionColours } from '../graphics/backdrops';
import { resolveLook } from '../graphics/looks';
import { MOTION_FONTS } from '../graphics/motionfonts';
import { TYPE_TEMPLATES, applyTypePreset, motionOf, type MotionSpec } from '../graphics/motionspec';
import type { GraphicSpec } from '../graphics/spec';
import { Icon } from '../theme/icons';
import {
  APP_PIECE_STARTERS,
  DEFAULT_BOX,
  DEFAULT_POINT,
  anotherClick,
  addMessage,
  canAddAppItem,
  canAddMessage,
  chooseAppPiece,
  chooseCallout,
  clickTimeAt,
  linesOf,
  removeItem,
  setBox,
  setField,
  setFirstPoint,
  setItem,
  setMotion,
  toggleSide,
  backdropOf,
  behindLine,
  letterDefault,
  templateChosen,
} from './edits';
import type { PanelContext } from './Panel';
import { userDefault } from './state';
import { ownStyleOf, seedOf, videoStyleOf } from './styling';
import { Thumb } from './StyleView';

export const TYPE_MODE_NAMES: [string, string, string][] = [
  ['cards', 'Fast cards', 'One line per card, cut quickly'],
  ['typewriter', 'Typed', 'Letters typed in, with a cursor'],
  ['rise', 'Rise', 'Word by word, rising in (launch-film titles)'],
  ['prompt', 'Prompt box', 'Typed into a box, then Send'],
  ['slam', 'Slam', 'Each line lands hard'],
  ['pop', 'Word pop', 'Word by word'],
  ['swap', 'Word swap', 'First line has ___ ; the other lines take turns in it'],
  ['stack', 'Stack', 'Lines rise in one under another'],
];
export const BACKDROP_NAMES: [string, string][] = [
  ['none', 'Over the video'],
  ['studio', 'Studio'],
  ['paper', 'Paper'],
  ['silk', 'Silk'],
  ['night', 'Night'],
  ['beam', 'Light beams'],
  ['field', 'Colour'],
  ['satin', 'Satin'],
  ['solid', 'Video look'],
  ['flip', 'Light and dark'],
];
const CALLOUT_NAMES: [string, string][] = [
  ['click', 'Click'],
  ['circle', 'Circle'],
  ['highlight', 'Highlight'],
  ['arrow', 'Arrow'],
  ['spot', 'Spotlight'],
];
const BOX_KINDS = ['circle', 'highlight', 'spot'];

// Whether the core's subject finder runs here, asked once; and its running status.
const finder = signal<boolean | null>(null);
const cutoutLine = signal('');
let asked = false;
function askFinder(): void {
  if (asked) return;
  asked = true;
  void subjectFinderReady().then((ok) => (finder.value = ok));
  onCutoutStatus((s) => (cutoutLine.value = s));
}

function Behind({ spec, set }: { spec: GraphicSpec; set: (s: GraphicSpec) => void }) {
  askFinder();
  const on = motionOf(spec).behind === true;
  return (
    <div class="gp-behind">
      <button class={'chip gp-chip' + (on ? ' on' : '')} aria-pressed={on} onClick={() => set(setMotion(spec, { behind: on ? undefined : true }))}>
        Behind the subject
      </button>
      <p class="fine">{behindLine(on, finder.value, cutoutLine.value)}</p>
    </div>
  );
}

function Slider(p: { label: string; min: number; max: number; step?: number; value: number; shown: string; set: (v: number) => void }) {
  return (
    <label class="gp-slider">
      <span>
        {p.label} <span class="fine">{p.shown}</span>
      </span>
      <input type="range" aria-label={p.label} min={p.min} max={p.max} step={p.step ?? 1} value={p.value} onInput={(e) => p.set(Number(e.currentTarget.value))} />
    </label>
  );
}

function Chips({ label, options, chosen, pick }: { label: string; options: [string, string, string?][]; chosen: string; pick: (id: string) => void }) {
  return (
    <div class="chips" role="radiogroup" aria-label={label}>
      {options.map(([id, name, hint]) => (
        <button key={id} role="radio" aria-checked={chosen === id} title={hint} class={'chip gp-chip' + (chosen === id ? ' on' : '')} onClick={() => pick(id)}>
          {name}
        </button>
      ))}
    </div>
  );
}

function TypeFields({ ctx, clip, spec, set }: { ctx: PanelContext; clip: TimelineClip; spec: GraphicSpec; set: (s: GraphicSpec) => void }) {
  const m = motionOf(spec);
  const style = ownStyleOf(clip) ?? videoStyleOf(ctx.project.opts?.gfxStyle, userDefault.value ?? null);
  const tile = ctx.upright ? { w: 64, h: 114 } : { w: 112, h: 63 };
  const templates = TYPE_TEMPLATES.filter((t) => !t.short || ctx.upright);
  return (
    <>
      <h4>Templates</h4>
      <div class="gp-templates">
        {templates.map((t) => (
          <button key={t.id} class={'gp-look' + (templateChosen(m, t) ? ' on' : '')} aria-pressed={templateChosen(m, t)} title={t.hint} onClick={() => set(applyTypePreset(spec, t.id))}>
            <Thumb spec={applyTypePreset(spec, t.id)} style={style} w={tile.w} h={tile.h} />
            <span>{t.name}</span>
          </button>
        ))}
      </div>
      <Chips label="Motion" options={TYPE_MODE_NAMES} chosen={m.mode ?? 'typewriter'} pick={(id) => set(setMotion(spec, { mode: id as MotionSpec['mode'] }))} />
      <textarea
        class="field"
        rows={3}
        aria-label="Lines"
        placeholder="One line each"
        value={(m.lines ?? []).join('\n')}
        onChange={(e) => set(setMotion(spec, { lines: linesOf(e.currentTarget.value) }))}
      />
      <input class="field" aria-label="Small line above" placeholder="Small line above (optional)" maxLength={40} value={m.kicker ?? ''} onInput={(e) => set(setMotion(spec, { kicker: e.currentTarget.value.trim() ? e.currentTarget.value : undefined }))} />
      <input class="field" aria-label="Small line below" placeholder="Small line below (optional)" maxLength={40} value={m.sub ?? ''} onInput={(e) => set(setMotion(spec, { sub: e.currentTarget.value.trim() ? e.currentTarget.value : undefined }))} />
      {backdropOf(m) === 'none' && <Behind spec={spec} set={set} />}
      <p class="fine">
        *word* takes the accent colour, _word_ turns italic serif, ~word~ handwritten, `word` typewriter letters, [word] sits in a pill.
        {m.mode === 'swap' ? ' The first line holds ___ where the other lines take turns.' : ''}
      </p>
      <h4>Letters</h4>
      <Chips label="Letters" options={MOTION_FONTS.map((f) => [f.id, f.name])} chosen={m.font ?? letterDefault(m)} pick={(id) => set(setMotion(spec, { font: id as MotionSpec['font'] }))} />
    </>
  );
}

const UI_PLACEHOLDER = (ui: string, i: number) => (ui === 'price' ? (i === 0 ? 'Old price' : 'New price') : ui === 'progress' ? (i === 0 ? 'While filling' : 'When full') : ui === 'files' ? 'File name' : 'Item');

function UiFields({ spec, set }: { spec: GraphicSpec; set: (s: GraphicSpec) => void }) {
  const ui = motionOf(spec).ui ?? 'checklist';
  const removable = ui !== 'price' && ui !== 'progress';
  return (
    <>
      <Chips label="App piece" options={Object.entries(APP_PIECE_STARTERS).map(([id, s]) => [id, s.name])} chosen={ui} pick={(id) => set(chooseAppPiece(spec, id))} />
      <input class="field" aria-label="Heading" placeholder="Heading (optional)" maxLength={40} value={spec.title ?? ''} onInput={(e) => set(setField(spec, 'title', e.currentTarget.value))} />
      {ui === 'progress' && (
        <Slider label="Fills to" min={5} max={100} value={typeof spec.value === 'number' ? spec.value : 100} shown={`${typeof spec.value === 'number' ? spec.value : 100}%`} set={(v) => set({ ...spec, value: v })} />
      )}
      <ul class="gp-rows">
        {(spec.items ?? []).map((it, i) => (
          <li key={i} class="row gp-pair">
            <input class="field" aria-label={`Item ${i + 1}`} placeholder={UI_PLACEHOLDER(ui, i)} maxLength={40} value={String(it.label ?? '')} onInput={(e) => set(setItem(spec, i, { label: e.currentTarget.value }))} />
            {removable && (
              <button class="icon-btn" aria-label={`Remove item ${i + 1}`} onClick={() => set(removeItem(spec, i))}>
                <Icon name="close" size={18} />
              </button>
            )}
          </li>
        ))}
      </ul>
      {canAddAppItem(spec) && (
        <button class="btn sm ghost" onClick={() => set({ ...spec, items: [...(spec.items ?? []), { label: UI_PLACEHOLDER(ui, 0) }] })}>
          Add
        </button>
      )}
    </>
  );
}

function ChatFields({ spec, set }: { spec: GraphicSpec; set: (s: GraphicSpec) => void }) {
  return (
    <>
      <ul class="gp-rows">
        {(spec.items ?? []).map((it, i) => (
          <li key={i} class="row gp-pair">
            <button class="chip gp-chip" aria-label={`Message ${i + 1} side`} onClick={() => set(toggleSide(spec, i))}>
              {it.value === 1 ? 'Right' : 'Left'}
            </button>
            <input class="field" aria-label={`Message ${i + 1}`} placeholder="Message" maxLength={90} value={String(it.label ?? '')} onInput={(e) => set(setItem(spec, i, { label: e.currentTarget.value }))} />
            <button class="icon-btn" aria-label={`Remove message ${i + 1}`} onClick={() => set(removeItem(spec, i))}>
              <Icon name="close" size={18} />
            </button>
          </li>
        ))}
      </ul>
      {canAddMessage(spec) && (
        <button class="btn sm ghost" onClick={() => set(addMessage(spec))}>
          Add a message
        </button>
      )}
    </>
  );
}

const pct = (v: number) => `${Math.round(v * 100)}%`;

function CalloutFields({ ctx, clip, spec, set }: { ctx: PanelContext; clip: TimelineClip; spec: GraphicSpec; set: (s: GraphicSpec) => void }) {
  const m = motionOf(spec);
  const kind = m.callout ?? 'click';
  const p = { ...DEFAULT_POINT, ...m.at?.[0] };
  const box = { ...DEFAULT_BOX, ...m.box };
  const zoom = typeof m.zoom === 'number' ? m.zoom : 1;
  const here = () => clickTimeAt(ctx.api.position.peek(), clip.at, clip.dur);
  return (
    <>
      <Chips label="Callout" options={CALLOUT_NAMES} chosen={kind} pick={(id) => set(chooseCallout(spec, id))} />
      {(kind === 'click' || kind === 'arrow') && (
        <>
          <Slider label="Across" min={0} max={100} value={Math.round(p.x * 100)} shown={pct(p.x)} set={(v) => set(setFirstPoint(spec, { x: v / 100 }))} />
          <Slider label="Down" min={0} max={100} value={Math.round(p.y * 100)} shown={pct(p.y)} set={(v) => set(setFirstPoint(spec, { y: v / 100 }))} />
        </>
      )}
      {kind === 'click' && (
        <div class="row">
          <button class="btn sm ghost" onClick={() => set(setFirstPoint(spec, { t: here() }))}>
            Click at the playhead
          </button>
          {(m.at?.length ?? 0) < 8 && (
            <button class="btn sm ghost" onClick={() => set(anotherClick(spec, here()))}>
              Another click
            </button>
          )}
        </div>
      )}
      {BOX_KINDS.includes(kind) && (
        <>
          <Slider label="Across" min={0} max={100} value={Math.round(box.x * 100)} shown={pct(box.x)} set={(v) => set(setBox(spec, { x: v / 100 }))} />
          <Slider label="Down" min={0} max={100} value={Math.round(box.y * 100)} shown={pct(box.y)} set={(v) => set(setBox(spec, { y: v / 100 }))} />
          <Slider label="Width" min={3} max={100} value={Math.round(box.w * 100)} shown={pct(box.w)} set={(v) => set(setBox(spec, { w: v / 100 }))} />
          <Slider label="Height" min={3} max={100} value={Math.round(box.h * 100)} shown={pct(box.h)} set={(v) => set(setBox(spec, { h: v / 100 }))} />
        </>
      )}
      <Slider label="Zoom in" min={100} max={250} step={5} value={Math.round(zoom * 100)} shown={`${zoom.toFixed(2)}x`} set={(v) => set(setMotion(spec, { zoom: v / 100 }))} />
      <input class="field" aria-label="A few words beside it" placeholder="A few words beside it (optional)" maxLength={32} value={m.label ?? ''} onInput={(e) => set(setMotion(spec, { label: e.currentTarget.value.trim() ? e.currentTarget.value : undefined }))} />
    </>
  );
}

const FALLBACK = { ink: '#ffffff', accent: '#c0fc48', bg: '#0e1015' };

function Colours({ ctx, clip, spec, set }: { ctx: PanelContext; clip: TimelineClip; spec: GraphicSpec; set: (s: GraphicSpec) => void }) {
  const m = motionOf(spec);
  const callout = spec.kind === 'callout';
  const over = backdropOf(m) === 'none';
  const style = ownStyleOf(clip) ?? videoStyleOf(ctx.project.opts?.gfxStyle, userDefault.value ?? null);
  const { ink: _i, accent: _a, bg: _b, ...plain } = m;
  const base = motionColours(plain, resolveLook(style, seedOf(clip)), over);
  const pickers: ['ink' | 'accent' | 'bg', string][] = [];
  if (!callout) pickers.push(['ink', 'Words']);
  pickers.push(['accent', 'Accent']);
  if (!callout && !over) pickers.push(['bg', 'Background']);
  return (
    <>
      <h4>Colours</h4>
      <div class="row">
        {pickers.map(([key, label]) => {
          const own = isHexColour(m[key]) ? (m[key] as string) : null;
          const shown = own ?? (isHexColour(base[key]) ? base[key] : FALLBACK[key]);
          return (
            <span key={key} class="gp-colour">
              <label>
                <input type="color" aria-label={label} value={shown} onChange={(e) => set(setMotion(spec, { [key]: e.currentTarget.value }))} /> {label}
              </label>
              {own && (
                <button class="icon-btn" aria-label={`Reset ${label}`} title={`Reset ${label}`} onClick={() => set(setMotion(spec, { [key]: undefined }))}>
                  <Icon name="undo" size={16} />
                </button>
              )}
            </span>
          );
        })}
      </div>
    </>
  );
}

export function MotionEditor({ ctx, clip, set }: { ctx: PanelContext; clip: TimelineClip; set: (s: GraphicSpec) => void }) {
  const spec = (clip.gfx ?? {}) as GraphicSpec;
  const kind = String(spec.kind);
  const m = motionOf(spec);
  const backdrops = BACKDROP_NAMES.filter(([id]) => id !== 'flip' || kind === 'type');
  return (
    <div class="gp-box gp-motion" data-editor="motion">
      {kind === 'type' && <TypeFields ctx={ctx} clip={clip} spec={spec} set={set} />}
      {kind === 'ui' && <UiFields spec={spec} set={set} />}
      {kind === 'chat' && <ChatFields spec={spec} set={set} />}
      {kind === 'callout' && <CalloutFields ctx={ctx} clip={clip} spec={spec} set={set} />}
      {kind !== 'callout' && (
        <>
          <h4>Behind it</h4>
          <Chips label="Behind it" options={backdrops} chosen={backdropOf(m)} pick={(id) => set(setMotion(spec, { backdrop: id as MotionSpec['backdrop'] }))} />
        </>
      )}
      <Colours ctx={ctx} clip={clip} spec={spec} set={set} />
    </div>
  );
}
