// The brand mark: a clapper-box with eyes whose lid snaps shut.
export function BrandMark({ size = 64, busy = false, play = 0 }: { size?: number; busy?: boolean; play?: number }) {
  const cls = 'mark' + (busy ? ' busy' : play ? ' snap' : '');
  return (
    <svg key={busy ? 'busy' : 'snap' + play} class={cls} width={size} height={size} viewBox="0 0 100 100" aria-hidden="true">
      <g class="mark-hits" stroke="currentColor" stroke-width="3" stroke-linecap="round">
        <path d="M84 14l5-6M88 24l8-2M76 10l1-7" />
      </g>
      <g class="mark-lid">
        <path d="M17 23h66v14H17z" fill="var(--brand)" />
        <path d="M30 24.5l8 11h6l-8-11zM50 24.5l8 11h6l-8-11zM70 24.5l8 11h5v-2l-6.5-9z" fill="var(--bg)" />
      </g>
      <g class="mark-body">
        <path d="M17 40h66v26a16 16 0 0 1-16 16H33a16 16 0 0 1-16-16z" fill="var(--brand)" />
        <g class="mark-eyes" stroke="#101117" stroke-width="8" stroke-linecap="round">
          <path d="M41 53v16M59 53v16" />
        </g>
      </g>
    </svg>
  );
}

// The product's wordmark: the dark-theme and light-theme pictures, one shown at a time.
export function Wordmark({ height = 30 }: { height?: number }) {
  return (
    <span class="wordmark" style={{ height: height + 'px' }}>
      <img class="vc-on-dark" src="/brand/Logo-Dark.svg" alt="Snipora" height={height} />
      <img class="vc-on-light" src="/brand/Logo-Ink.svg" alt="Snipora" height={height} />
    </span>
  );
}
