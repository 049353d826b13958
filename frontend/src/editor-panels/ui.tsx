// Small pieces the side panels share.
import type { ComponentChildren } from 'preact';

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
