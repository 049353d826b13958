// A long list drawn as it scrolls into view: the first rows at once, more each time the end of
// what is drawn comes near the screen, so a long list costs what is on screen, not its length.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';

export interface GrowingProps<T> {
  items: T[];
  row: (item: T, index: number) => ComponentChildren;
  first?: number;
  step?: number;
}

export function Growing<T>({ items, row, first = 20, step = 40 }: GrowingProps<T>) {
  const [shown, setShown] = useState(first);
  const end = useRef<HTMLDivElement>(null);
  const more = shown < items.length;
  useEffect(() => {
    const el = end.current;
    if (!more || !el) return;
    // without the observer the whole list is drawn, as it always was
    if (typeof IntersectionObserver === 'undefined') {
      setShown(items.length);
      return;
    }
    const seen = new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting)) setShown((n) => n + step);
    }, { rootMargin: '600px 0px' });
    seen.observe(el);
    return () => seen.disconnect();
  }, [more, shown, items.length]);
  return (
    <>
      {items.slice(0, shown).map(row)}
      {more && <div ref={end} class="growing-end" aria-hidden="true" />}
    </>
  );
}
