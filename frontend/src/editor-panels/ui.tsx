// Small pieces the side panels share.
import type { ComponentChildren } from 'preact';
import { useRef, useState } from 'preact/hooks';

export function Toggle({ label, on, onChange }: { label: string; on: boolean; onChange: (on: boolean) => void }) {
  return (
    <button type="button" class="toggle" role="switch" aria-checked={on} onClick={() => onChange(!on)}>
      <span class="toggle-text">
        <span>{label}</span>
      </span>
      <span class={on ? 'switch on' : 'switch'} aria-hidden="true" />
    </button>
  );
}

export function Choice<T extends string>({ items, value, onPick, label }: { items: { id: T; label: ComponentChildren }[]; value: string | undefined; onPick: (id: T) => void; label: string }) {
  return (
    <div class="seg small" role="radiogroup" aria-label={label}>
      {items.map((x) => (
        <button type="button" key={x.id} role="radio" aria-checked={value === x.id} class={value === x.id ? 'on' : ''} onClick={() => onPick(x.id)}>
          {x.label}
        </button>
      ))}
    </div>
  );
}

export function Block({ title, children, name }: { title: string; children: ComponentChildren; name?: string }) {
  return (
    <section class="sp-block" data-block={name}>
      <h3>{title}</h3>
      {children}
    </section>
  );
}

export const message = (e: unknown) => String((e as Error)?.message ?? e);

// A slider whose change is costly (a rebuild): it shows the value while it moves and hands it on
// once the finger or key lets go. An explicit release is needed because the app's compat layer
// turns a range's change handler into an input handler.
export function HeldRange({ label, value, min, max, step, name, onCommit }: { label: (v: number) => ComponentChildren; value: number; min: number; max: number; step: number; name?: string; onCommit: (v: number) => void }) {
  const [held, setHeld] = useState<number | null>(null);
  const now = useRef<number | null>(null);
  const commit = () => {
    const v = now.current;
    if (v === null) return;
    now.current = null;
    setHeld(null);
    onCommit(v);
  };
  const v = held ?? value;
  return (
    <label class="sp-slider">
      <span>{label(v)}</span>
      <input
        type="range"
        aria-label={name}
        min={min}
        max={max}
        step={step}
        value={v}
        onInput={(e) => {
          now.current = Number(e.currentTarget.value);
          setHeld(now.current);
        }}
        onPointerUp={commit}
        onKeyUp={commit}
        onBlur={commit}
      />
    </label>
  );
}
