// The clip inspector: every per-clip setting under Place, Look, Motion and Sound.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { ReadonlySignal } from '@preact/signals';
import type { ClipFx, TimelineClip } from '../../edit/model';
import { ClipEdit, deleteClip, duplicateClip, splitClip } from '../../edit/ops';
import type { EditorStore } from '../store';
import { clockText } from '../timing';
import { voiceSummary } from '../lanes/waveforms';
import { keyAvailable, NEW_KEY } from '../../render/colourpass';
import * as V from './values';
import { ClickFinder } from './ClickFinder';

const COMMIT_MS = 320;

const MAIN_TRANSITIONS: [string, string][] = [
  ['none', 'Straight cut'], ['dissolve', 'Cross-dissolve'], ['slide-left', 'Push left'], ['slide-up', 'Push up'], ['dip-black', 'Dip to black'], ['dip-white', 'Dip to white'],
  ['zoom', 'Zoom punch'], ['whip', 'Whip'], ['wipe', 'Wipe'], ['spin', 'Spin'], ['zoomthrough', 'Zoom through'], ['stack', 'Photo drop'], ['invert', 'Flip to negative'],
];
const OVERLAY_TRANSITIONS: [string, string][] = [
  ['none', 'None'], ['fade', 'Fade'], ['dissolve', 'Cross-dissolve'], ['slide-left', 'Slide'], ['slide-up', 'Rise'], ['zoom', 'Zoom'], ['wipe', 'Wipe'], ['spin', 'Spin'], ['whip', 'Whip'],
  ['dip-black', 'Dip to black'], ['dip-white', 'Dip to white'], ['zoomthrough', 'Zoom through'], ['stack', 'Photo drop'], ['invert', 'Flip to negative'],
];
const MOVES: [string, string][] = [['none', 'Still'], ['kenburns', 'Slow zoom'], ['pop', 'Pop in'], ['float', 'Float']];
const BLENDS: [string, string][] = [['normal', 'Normal'], ['screen', 'Brighten'], ['multiply', 'Darken'], ['overlay', 'Mix']];
const CORNERS: [string, string][] = [['tl', 'Top left'], ['tr', 'Top right'], ['bl', 'Bottom left'], ['br', 'Bottom right']];

type Pip = { shape?: string; corner?: string; size?: number; ring?: string; swaps?: [number, number][] };
type Present = { kind?: string; bg?: string; glow?: string; tilt?: boolean; taps?: unknown };
type Key = { color?: string; similarity?: number; smooth?: number; spill?: number };

export interface InspectorProps {
  store: EditorStore;
  track: string;
  clipId: string;
  playhead: ReadonlySignal<number>;
  onClose: () => void;
}

function Slider({ label, value, min, max, step, text, onLive }: { label: string; value: number; min: number; max: number; step: number; text: string; onLive: (v: number) => void }) {
  return (
    <label class="ins-slider">
      <span class="ins-row">
        <span>{label}</span>
        <span class="fine">{text}</span>
      </span>
      <input type="range" aria-label={label} min={min} max={max} step={step} value={value} onInput={(e) => onLive(Number((e.currentTarget as HTMLInputElement).value))} />
    </label>
  );
}

function Choices({ items, on, pick, label, samples }: { items: [string, string][]; on: (id: string) => boolean; pick: (id: string) => void; label: string; samples?: boolean }) {
  return (
    <div class={'seg small' + (samples ? ' with-samples' : '')} role="radiogroup" aria-label={label}>
      {items.map(([id, text]) => (
        <button key={id} role="radio" aria-checked={on(id)} class={on(id) ? 'on' : ''} onClick={() => pick(id)}>
          {samples && <span class={'trv trv-' + id} aria-hidden="true" />}
          {text}
        </button>
      ))}
    </div>
  );
}

function Colour({ label, value, onLive }: { label: string; value: string; onLive: (v: string) => void }) {
  return (
    <label class="ins-row">
      <span>{label}</span>
      <input type="color" aria-label={label} value={value} onInput={(e) => onLive((e.currentTarget as HTMLInputElement).value)} />
    </label>
  );
}

function Switch({ label, on, flip }: { label: string; on: boolean; flip: () => void }) {
  return (
    <button class="toggle" role="switch" aria-checked={on} onClick={flip}>
      <span>{label}</span>
      <span class={'switch' + (on ? ' on' : '')} />
    </button>
  );
}

// The browser's colour picker over the screen, where it has one.
type EyeDropperCtor = new () => { open: () => Promise<{ sRGBHex: string }> };
const eyeDropper = (): EyeDropperCtor | undefined => (globalThis as { EyeDropper?: EyeDropperCtor }).EyeDropper;

function Section({ title, reset, children }: { title: string; reset?: () => void; children: preact.ComponentChildren }) {
  return (
    <section class="ins-section">
      <header class="ins-row">
        <h4>{title}</h4>
        {reset && (
          <button class="link" onClick={reset}>
            Reset
          </button>
        )}
      </header>
      {children}
    </section>
  );
}

export function Inspector({ store, track, clipId, playhead, onClose }: InspectorProps) {
  const project = store.project();
  const tl = project.tl;
  const tr = tl.tracks.find((t) => t.id === track);
  const clip = tr?.clips.find((c) => c.id === clipId);
  const onMain = tl.tracks[0]?.id === track;
  const tabs = clip ? V.inspectorTabs(clip) : [];
  const [tab, setTab] = useState(tabs[0] ?? 'Place');
  const [note, setNote] = useState('');
  const timer = useRef<ReturnType<typeof setTimeout>>();
  const edit = useRef<ClipEdit | null>(null);

  useEffect(() => setTab(tabs[0] ?? 'Place'), [clip?.kind]);
  // A pending slider change is committed when another clip is shown and when the inspector goes.
  useEffect(
    () => () => {
      clearTimeout(timer.current);
      store.commitLive();
    },
    [track, clipId],
  );

  if (!clip || !tr) return null;
  const fx: ClipFx = clip.fx ?? {};

  const open = (): ClipEdit => {
    const current = tl.tracks.find((t) => t.id === track)?.clips.find((c) => c.id === clipId)!;
    if (!edit.current || store.editing() !== edit.current || edit.current.clip !== current) {
      edit.current = new ClipEdit(current, track);
      store.live(edit.current);
    }
    return edit.current;
  };
  const commit = () => {
    clearTimeout(timer.current);
    store.commitLive();
    edit.current = null;
  };
  // A slider or a text field: change now, record once the hand rests.
  const live = (change: (e: ClipEdit) => void) => {
    change(open());
    store.touch();
    clearTimeout(timer.current);
    timer.current = setTimeout(commit, COMMIT_MS);
  };
  // A button, switch or choice: change and record at once.
  const now = (change: (e: ClipEdit) => void) => {
    change(open());
    commit();
  };
  const setFx = (patch: Partial<ClipFx>) => (e: ClipEdit) => e.fx(patch);
  const clear = (...keys: string[]) => now(setFx(Object.fromEntries(keys.map((k) => [k, undefined]))));

  const visual = V.isVisual(clip);
  const off = V.offMainSections(onMain, clip);
  const pipFx = (fx.pip ?? {}) as Pip;
  const isPip = clip.fit === 'pip';
  const scale = typeof fx.scale === 'number' ? fx.scale : 1;
  const x = typeof fx.x === 'number' ? fx.x : 0;
  const y = typeof fx.y === 'number' ? fx.y : 0;
  const rotate = typeof fx.rotate === 'number' ? fx.rotate : 0;
  const crop = fx.crop ?? { l: 0, r: 0, t: 0, b: 0 };
  const vol = typeof clip.vol === 'number' ? clip.vol : 1;
  const defaultIn = onMain ? 'none' : clip.kind === 'text' ? 'none' : 'fade';
  const defaultOut = onMain ? 'none' : 'fade';
  const defaultAnim = onMain || clip.kind === 'text' ? 'none' : 'kenburns';
  const setFit = (fit: TimelineClip['fit']) => now((e) => {
    e.set({ fit });
    e.fx({ x: undefined, y: undefined, scale: undefined, rotate: undefined, ...(fit === 'pip' ? {} : { pip: undefined }) });
  });
  const swaps = pipFx.swaps ?? [];
  const present = (fx.present ?? null) as Present | null;
  const setPresent = (patch: Partial<Present>, continuous = false) => (continuous ? live : now)(setFx({ present: { ...(present ?? {}), ...patch } }));
  const split = (fx.split ?? null) as V.Split | null;
  const setSplit = (patch: Partial<V.Split>, continuous = false) => (continuous ? live : now)(setFx({ split: { ...(split ?? {}), ...patch } }));
  const key = (fx.key ?? null) as Key | null;
  const keyed = { ...NEW_KEY, ...(key ?? {}) };
  const setKey = (patch: Partial<Key>, continuous = false) => (continuous ? live : now)(setFx({ key: { ...keyed, ...patch } }));
  const pickColour = async () => {
    const Dropper = eyeDropper();
    if (!Dropper) return;
    try {
      const got = await new Dropper().open();
      if (got?.sRGBHex) setKey({ color: got.sRGBHex });
    } catch {
      // dismissed: nothing changes
    }
  };
  const setPip = (patch: Partial<Pip>, continuous = false) => (continuous ? live : now)(setFx({ pip: { ...pipFx, ...patch } }));

  const action = (run: () => void) => {
    commit();
    run();
  };

  return (
    <div class="inspector" data-clip={clip.id}>
      <header class="ins-row ins-head">
        <div>
          <strong>{V.KIND_LABEL[clip.kind] ?? clip.kind}</strong>
          <div class="fine">{V.headLine(clip)}</div>
        </div>
        <button
          class="btn sm"
          onClick={() => {
            commit();
            onClose();
          }}
        >
          Done
        </button>
      </header>
      {tabs.length > 1 && (
        <div class="seg small ins-tabs" role="tablist">
          {tabs.map((t) => (
            <button key={t} role="tab" aria-selected={tab === t} class={tab === t ? 'on' : ''} onClick={() => setTab(t)}>
              {t}
            </button>
          ))}
        </div>
      )}

      {tab === 'Place' && (
        <>
          {clip.kind === 'text' && (
            <Section title="Words">
              <input class="field" aria-label="Text on screen" value={clip.text ?? ''} onInput={(e) => live((ed) => ed.set({ text: (e.currentTarget as HTMLInputElement).value }))} />
            </Section>
          )}
          <Section title="Position and size" reset={() => clear('x', 'y', 'scale', 'rotate')}>
            <div class="seg small">
              {visual && (
                <button class={(!clip.fit || clip.fit === 'fill') && fx.scale === undefined && fx.x === undefined && fx.y === undefined ? 'on' : ''} onClick={() => setFit('fill')}>
                  Fill
                </button>
              )}
              {visual && (
                <button class={clip.fit === 'fit' ? 'on' : ''} onClick={() => setFit('fit')}>
                  Fit
                </button>
              )}
              {off.corner && (
                <button class={isPip ? 'on' : ''} onClick={() => setFit('pip')}>
                  Corner
                </button>
              )}
              <button class={fx.x === undefined && fx.y === undefined ? 'on' : ''} onClick={() => clear('x', 'y')}>
                Centre
              </button>
            </div>
            <Slider label="Size" value={scale} min={0.2} max={3} step={0.01} text={V.percent(scale)} onLive={(v) => live(setFx({ scale: v }))} />
            <Slider label="Left or right" value={x} min={-0.6} max={0.6} step={0.005} text={V.offsetText(x, 'x')} onLive={(v) => live(setFx({ x: v }))} />
            <Slider label="Up or down" value={y} min={-0.6} max={0.6} step={0.005} text={V.offsetText(y, 'y')} onLive={(v) => live(setFx({ y: v }))} />
            <p class="fine">You can also drag it on the picture, pinch to resize and twist to turn.</p>
          </Section>
          {visual && isPip && !onMain && (
            <Section title="Corner camera" reset={() => clear('pip')}>
              <Choices label="Shape" items={[['round', 'Box'], ['circle', 'Circle']]} on={(id) => (pipFx.shape ?? 'round') === id} pick={(id) => setPip({ shape: id })} />
              <Choices label="Corner" items={CORNERS} on={(id) => (pipFx.corner ?? 'tr') === id} pick={(id) => setPip({ corner: id })} />
              <Slider label="Size" value={pipFx.size ?? (pipFx.shape === 'circle' ? 0.3 : 0.38)} min={0.12} max={0.6} step={0.01} text={V.percent(pipFx.size ?? (pipFx.shape === 'circle' ? 0.3 : 0.38))} onLive={(v) => setPip({ size: v }, true)} />
              <label class="ins-row">
                <span>Ring</span>
                <input type="color" aria-label="Ring" value={pipFx.ring ?? '#ffffff'} onInput={(e) => setPip({ ring: (e.currentTarget as HTMLInputElement).value }, true)} />
              </label>
              <h4>Fill the frame at big moments</h4>
              <div class="row">
                <button
                  class="btn sm"
                  onClick={() => {
                    const next = V.swapAtPlayhead(clip, playhead.peek(), swaps);
                    if (next) setPip({ swaps: V.mergeSwaps(next) });
                  }}
                >
                  Big from the playhead
                </button>
                <button
                  class="btn sm"
                  onClick={() => {
                    const found = V.bigMoments(clip, tl.tracks[0], voiceSummary());
                    if (found === 'not ready') return setNote('Still reading the sound. Try again in a moment.');
                    if (!found.length) return setNote('No moment stood out. Add them at the playhead.');
                    setNote(`${found.length} big moment${found.length > 1 ? 's' : ''} found from the loudest reactions.`);
                    setPip({ swaps: found });
                  }}
                >
                  Find the big moments
                </button>
              </div>
              {note && <p class="fine">{note}</p>}
              {swaps.map(([a, b], i) => (
                <div key={i} class="ins-row">
                  <span>{clockText(clip.at + a) + ' to ' + clockText(clip.at + b)}</span>
                  <button class="link" onClick={() => setPip({ swaps: swaps.filter((_, k) => k !== i) })}>
                    Remove
                  </button>
                </div>
              ))}
            </Section>
          )}
          {visual && !isPip && (
            <Section title="Show it as" reset={() => clear('present')}>
              <Choices
                label="Show it as"
                items={V.DEVICES}
                on={(id) => (present?.kind ?? 'none') === id}
                pick={(id) => (id === 'none' ? clear('present') : setPresent({ kind: id }))}
              />
              {present?.kind && (
                <>
                  <Colour label="Background" value={present.bg ?? '#0e1015'} onLive={(v) => setPresent({ bg: v }, true)} />
                  <Colour label="Glow" value={present.glow ?? '#6d8bff'} onLive={(v) => setPresent({ glow: v }, true)} />
                  {present.kind === 'window' && <Switch label="Tilt as it comes in" on={present.tilt !== false} flip={() => setPresent({ tilt: present.tilt === false })} />}
                </>
              )}
              <p class="fine">For screen recordings: the recording floats on a stage like a product film.</p>
            </Section>
          )}
          {onMain && clip.kind === 'main' && (
            <Section title="Clicks in a screen recording">
              <ClickFinder store={store} clipId={clip.id} />
            </Section>
          )}
          {off.nextTo && (
            <Section title="Next to the main video" reset={() => clear('split')}>
              <Choices
                label="Next to the main video"
                items={V.SPLITS}
                on={(id) => (split?.side ?? 'none') === id}
                pick={(id) => (id === 'none' ? clear('split') : setSplit({ side: id, share: undefined }))}
              />
              {split?.side && (
                <>
                  <Slider label="Its share" value={V.splitShare(split)} min={0.3} max={0.7} step={0.01} text={V.percent(V.splitShare(split))} onLive={(v) => setSplit({ share: v }, true)} />
                  {split.side !== 'card' && (
                    <>
                      <Switch label="Line between them" on={!!split.line} flip={() => setSplit({ line: split.line ? undefined : '#ffffff' })} />
                      {split.line && <Colour label="Line" value={split.line} onLive={(v) => setSplit({ line: v }, true)} />}
                    </>
                  )}
                </>
              )}
              <p class="fine">For a Short: the app on top and you below, the way launch Shorts show a product and its maker together.</p>
            </Section>
          )}
          <Section title="Turn" reset={() => clear('rotate', 'flipX')}>
            <div class="seg small">
              <button onClick={() => now(setFx({ rotate: V.turned(rotate, -90) }))}>Turn left</button>
              <button onClick={() => now(setFx({ rotate: V.turned(rotate, 90) }))}>Turn right</button>
              <button class={fx.flipX ? 'on' : ''} onClick={() => now(setFx({ flipX: !fx.flipX }))}>
                Mirror
              </button>
            </div>
            <Slider label="Tilt" value={rotate} min={-180} max={180} step={1} text={`${Math.round(rotate)}°`} onLive={(v) => live(setFx({ rotate: V.tiltStored(v) }))} />
          </Section>
          {visual && (
            <Section title="Crop" reset={() => clear('crop')}>
              {(
                [
                  ['l', 'Cut from left'],
                  ['r', 'Cut from right'],
                  ['t', 'Cut from top'],
                  ['b', 'Cut from bottom'],
                ] as const
              ).map(([side, label]) => (
                <Slider key={side} label={label} value={crop[side] ?? 0} min={0} max={0.45} step={0.005} text={V.percent(crop[side] ?? 0)} onLive={(v) => live(setFx({ crop: { l: crop.l ?? 0, r: crop.r ?? 0, t: crop.t ?? 0, b: crop.b ?? 0, [side]: v } }))} />
              ))}
            </Section>
          )}
        </>
      )}

      {tab === 'Look' && (
        <>
          <Section title="How solid">
            <Slider label="Opacity" value={fx.opacity ?? 1} min={0} max={1} step={0.01} text={V.percent(fx.opacity ?? 1)} onLive={(v) => live(setFx({ opacity: v }))} />
          </Section>
          {visual && (
            <Section title="Colour" reset={() => clear('bright', 'contrast', 'sat', 'blur')}>
              {(
                [
                  ['bright', 'Brightness'],
                  ['contrast', 'Contrast'],
                  ['sat', 'Colour strength'],
                ] as const
              ).map(([k, label]) => (
                <Slider key={k} label={label} value={fx[k] ?? 0} min={-1} max={1} step={0.01} text={V.colourText(fx[k] ?? 0, k === 'sat')} onLive={(v) => live(setFx({ [k]: V.colourStored(v) }))} />
              ))}
              <Slider label="Blur" value={fx.blur ?? 0} min={0} max={1} step={0.01} text={V.blurText(fx.blur ?? 0)} onLive={(v) => live(setFx({ blur: v }))} />
            </Section>
          )}
          {off.greenScreen && (
            <Section title="Green screen">
              {keyAvailable() ? (
                <>
                  <Switch label="Remove the background colour" on={!!key} flip={() => now(setFx({ key: key ? undefined : { ...NEW_KEY } }))} />
                  {key && (
                    <>
                      <div class="seg small" role="radiogroup" aria-label="Background colour">
                        <button role="radio" aria-checked={V.keyPreset(key.color) === 'green'} class={V.keyPreset(key.color) === 'green' ? 'on' : ''} onClick={() => setKey({ color: V.KEY_GREEN })}>
                          Green
                        </button>
                        <button role="radio" aria-checked={V.keyPreset(key.color) === 'blue'} class={V.keyPreset(key.color) === 'blue' ? 'on' : ''} onClick={() => setKey({ color: V.KEY_BLUE })}>
                          Blue
                        </button>
                        <label class={'other' + (V.keyPreset(key.color) === 'other' ? ' on' : '')}>
                          <span>Other</span>
                          <input type="color" aria-label="Other" value={keyed.color} onInput={(e) => setKey({ color: (e.currentTarget as HTMLInputElement).value }, true)} />
                        </label>
                        {eyeDropper() && <button onClick={() => void pickColour()}>Pick from picture</button>}
                      </div>
                      <Slider label="Strength" value={keyed.similarity} min={0.05} max={0.8} step={0.01} text={V.percent(keyed.similarity)} onLive={(v) => setKey({ similarity: v }, true)} />
                      <Slider label="Soft edges" value={keyed.smooth} min={0.005} max={0.3} step={0.005} text={V.percentOf(keyed.smooth, 0.3)} onLive={(v) => setKey({ smooth: v }, true)} />
                      <Slider label="Remove green glow" value={keyed.spill} min={0.005} max={0.5} step={0.005} text={V.percentOf(keyed.spill, 0.5)} onLive={(v) => setKey({ spill: v }, true)} />
                    </>
                  )}
                </>
              ) : (
                <p class="fine">This device cannot remove backgrounds.</p>
              )}
            </Section>
          )}
          {off.blend && (
            <Section title="Blend with the layer below">
              <Choices label="Blend" items={BLENDS} on={(id) => (fx.blend ?? 'normal') === id} pick={(id) => now(setFx({ blend: id }))} />
            </Section>
          )}
        </>
      )}

      {tab === 'Motion' && (
        <>
          <Section title={onMain ? 'Into this clip' : 'Comes in with'}>
            <Choices samples label="In" items={onMain ? MAIN_TRANSITIONS : OVERLAY_TRANSITIONS} on={(id) => ((fx.inT as string) ?? defaultIn) === id} pick={(id) => now(setFx({ inT: onMain && id === 'none' ? undefined : id }))} />
          </Section>
          <Section title={onMain ? 'Out of this clip' : 'Goes out with'}>
            <Choices samples label="Out" items={onMain ? MAIN_TRANSITIONS : OVERLAY_TRANSITIONS} on={(id) => ((fx.outT as string) ?? defaultOut) === id} pick={(id) => now(setFx({ outT: onMain && id === 'none' ? undefined : id }))} />
            {onMain && <p class="fine">A soft mix of two clips is coming soon. These work on any phone today.</p>}
          </Section>
          <Section title="Speed of the change">
            <Choices label="Speed" items={V.SPEEDS.map((s) => [String(s.s), s.label])} on={(id) => V.speedChosen(fx.tDur as number | undefined, Number(id))} pick={(id) => now(setFx({ tDur: Number(id) }))} />
            <Switch label="White flash at the start" on={!!fx.flash} flip={() => now(setFx({ flash: !fx.flash }))} />
          </Section>
          <Section title="Movement while on screen">
            <Choices label="Movement" items={MOVES.filter(([id]) => !(id === 'kenburns' && clip.kind === 'text'))} on={(id) => ((fx.anim as string) ?? defaultAnim) === id} pick={(id) => now(setFx({ anim: id }))} />
          </Section>
        </>
      )}

      {tab === 'Sound' && V.hasSound(clip) && (
        <>
          <Section title="Volume">
            <Slider label="Loudness" value={vol} min={0} max={2} step={0.01} text={V.loudnessText(vol)} onLive={(v) => live((e) => e.set({ vol: V.loudnessStored(v) }))} />
            <div class="seg small">
              <button onClick={() => now((e) => e.set({ vol: vol === 0 ? 1 : 0 }))}>{vol === 0 ? 'Turn sound on' : 'Mute'}</button>
              <button onClick={() => now((e) => e.set({ vol: 1 }))}>Normal</button>
            </div>
          </Section>
          {clip.kind === 'main' && (
            <Section title="Sound at the cuts">
              <Slider label="Start sound early" value={clip.lead ?? 0} min={0} max={2} step={0.05} text={V.leadText(clip.lead ?? 0, 'lead')} onLive={(v) => live((e) => e.set({ lead: v || undefined }))} />
              <Slider label="Let sound carry on" value={(clip.lag as number) ?? 0} min={0} max={2} step={0.05} text={V.leadText((clip.lag as number) ?? 0, 'lag')} onLive={(v) => live((e) => e.set({ lag: v || undefined }))} />
              <p class="fine">Editors use this at a change of place: you hear the new place a moment before you see it. Words you cut out are never brought back.</p>
            </Section>
          )}
        </>
      )}

      <div class="row ins-actions">
        <SplitHere clip={clip} playhead={playhead} split={(at) => action(() => store.setTimeline((t) => splitClip(t, track, at)))} />
        <button class="btn sm" onClick={() => action(() => store.setTimeline((t) => duplicateClip(t, track, clipId)))}>
          Duplicate
        </button>
        {clip.fx && (
          <button class="btn sm" onClick={() => now((e) => e.set({ fx: undefined }))}>
            Reset all
          </button>
        )}
        <button
          class="btn sm danger"
          onClick={() =>
            action(() => {
              store.setTimeline((t) => deleteClip(t, track, clipId));
              onClose();
            })
          }
        >
          Delete
        </button>
      </div>
    </div>
  );
}

// The one control that follows the playhead; it alone redraws while the preview plays.
function SplitHere({ clip, playhead, split }: { clip: TimelineClip; playhead: ReadonlySignal<number>; split: (at: number) => void }) {
  const at = playhead.value;
  const inside = at - clip.at > 0.05 && clip.at + clip.dur - at > 0.05;
  return (
    <button class="btn sm" disabled={!inside} onClick={() => split(playhead.peek())}>
      Split here
    </button>
  );
}
