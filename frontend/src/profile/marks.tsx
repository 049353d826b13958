// The sign-in providers' marks, drawn small beside their buttons.
export function GoogleMark({ size = 20 }: { size?: number }) {
  return (
    <svg class="provider-mark" width={size} height={size} viewBox="0 0 24 24" fill="none" stroke-width="3.2" aria-hidden="true">
      <path d="M4.95 9.43A7.5 7.5 0 0 1 17.75 7.18" stroke="#ea4335" />
      <path d="M5.5 15.75A7.5 7.5 0 0 1 4.95 9.43" stroke="#fbbc05" />
      <path d="M17.75 16.82A7.5 7.5 0 0 1 5.5 15.75" stroke="#34a853" />
      <path d="M19.5 12A7.5 7.5 0 0 1 17.75 16.82M12 12h7.5" stroke="#4285f4" />
    </svg>
  );
}

export function AppleMark({ size = 20 }: { size?: number }) {
  return (
    <svg class="provider-mark" width={size} height={size} viewBox="0 0 24 24" fill="currentColor" aria-hidden="true">
      <path d="M16.4 12.7c0-2 1.6-3 1.7-3.1-1-1.4-2.4-1.6-2.9-1.6-1.2-.1-2.4.7-3 .7-.6 0-1.6-.7-2.6-.7-1.3 0-2.6.8-3.3 2-1.4 2.4-.4 6 1 8 .7 1 1.5 2.1 2.5 2 1-.04 1.4-.6 2.6-.6 1.2 0 1.5.6 2.6.6 1.1 0 1.8-1 2.4-2 .8-1.1 1.1-2.2 1.1-2.3 0 0-2.1-.8-2.1-3.1zM14.5 6.6c.5-.7.9-1.6.8-2.5-.8 0-1.8.5-2.3 1.2-.5.6-1 1.5-.8 2.4.9.1 1.8-.4 2.3-1.1z" />
    </svg>
  );
}
