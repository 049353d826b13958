// The talking-and-pictures control: automatic with its reason, or two sliders and where the
// pictures go. Slider moves stay here until the finger or key lets go.
import { useRef, useState } from 'preact/hooks';
import { PIC_PLACEMENTS } from '../edit/formats';
import type { PictureMix } from '../edit/mix';

export interface MixControlProps {
  value: PictureMix;
  onChange?: (m: PictureMix) => void;
  onDone: (m: PictureMix) => void;
  cameras: number;
  onAddCamera?: () => void;
  auto: boolean;
  why?: string | null;
  // switches between automatic and manual; without it the control is manual only
  onAuto?: (auto: boolean) => void;
  disabled?: boolean;
}

export const AUTO_LINE = 'How much is you talking, B-roll or animation is chosen from what your video is.';

export const picturesOf = (m: PictureMix) => Math.round((1 - m.talk) * 100);
export const animationOf = (m: PictureMix) => Math.round(m.anim * 100);

export function mixLine(m: PictureMix, cameras: number): string {
  const d = picturesOf(m);
  return (d === 0 ? 'All talking' : `${100 - d}% you · ${d}% pictures`) + (cameras > 1 ? `, ${cameras} cameras` : '');
}

export function nextWhere(w: PictureMix['where']): PictureMix['where'] {
  const i = PIC_PLACEMENTS.findIndex((p) => p.id === w);
  return PIC_PLACEMENTS[(i + 1) % PIC_PLACEMENTS.length].id;
}

const whereLabel = (w: PictureMix['where']) => PIC_PLACEMENTS.find((p) => p.id === w)?.label ?? PIC_PLACEMENTS[0].label;

export function MixControl(p: MixControlProps) {
  const [held, setHeldState] = useState<PictureMix | null>(null);
  // Read on release, which can come before the move's redraw.
  const heldNow = useRef<PictureMix | null>(null);
  const setHeld = (m: PictureMix | null) => {
    heldNow.current = m;
    setHeldState(m);
  };
  const m = held ?? p.value;
  const d = picturesOf(m);
  const f = animationOf(m);
  const cams = p.cameras > 1 ? `, ${p.cameras} cameras` : '';
  const addCamera = p.onAddCamera && (
    <button type="button" class="btn sm ghost" aria-label="Add another camera of the same talk" disabled={p.disabled} onClick={p.onAddCamera}>
      Add camera
    </button>
  );

  if (p.auto && p.onAuto) {
    return (
      <div class="mix-control auto" data-mix="auto">
        <div class="row">
          <span class="mix-auto">
            <span aria-hidden="true">✦</span> AI decides{cams}
          </span>
          <button type="button" class="chip" aria-label="Set talking and pictures yourself" disabled={p.disabled} onClick={() => p.onAuto!(false)}>
            Set it myself
          </button>
          {addCamera}
        </div>
        <p class="fine">{p.why || AUTO_LINE}</p>
      </div>
    );
  }

  const move = (next: PictureMix) => {
    setHeld(next);
    p.onChange?.(next);
  };
  const commit = () => {
    const done = heldNow.current;
    if (!done) return;
    setHeld(null);
    p.onDone(done);
  };
  const release = { onPointerUp: commit, onKeyUp: commit, onBlur: commit };

  return (
    <div class="mix-control manual" data-mix="manual">
      <div class="mix-slider">
        <span class="fine">Talking</span>
        <input
          type="range"
          min={0}
          max={100}
          step={5}
          value={d}
          disabled={p.disabled}
          aria-label="Talking or pictures"
          aria-valuetext={`${100 - d}% talking, ${d}% pictures`}
          onInput={(e) => move({ ...m, talk: 1 - Number(e.currentTarget.value) / 100 })}
          {...release}
        />
        <span class="fine">Pictures</span>
      </div>
      <div class="row mix-value">
        <span class="lbl">{mixLine(m, p.cameras)}</span>
        {d > 0 && (
          <button
            type="button"
            class="chip"
            aria-label={`Where pictures go: ${whereLabel(m.where)}. Tap to change`}
            disabled={p.disabled}
            onClick={() => {
              setHeld(null);
              p.onDone({ ...m, where: nextWhere(m.where) });
            }}
          >
            {whereLabel(m.where)}
          </button>
        )}
        {addCamera}
        {p.onAuto && (
          <button type="button" class="btn sm ghost" aria-label="Let the AI decide talking and pictures" disabled={p.disabled} onClick={() => p.onAuto!(true)}>
            Let AI decide
          </button>
        )}
      </div>
      {d > 0 && (
        <div class="mix-slider">
          <span class="fine">B-roll</span>
          <input
            type="range"
            min={0}
            max={100}
            step={10}
            value={f}
            disabled={p.disabled}
            aria-label="B-roll or animation"
            aria-valuetext={`${100 - f}% B-roll, ${f}% animation`}
            onInput={(e) => move({ ...m, anim: Number(e.currentTarget.value) / 100 })}
            {...release}
          />
          <span class="fine">Animation</span>
        </div>
      )}
    </div>
  );
}
