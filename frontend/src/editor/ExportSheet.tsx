// "Save your video": the quality sheet of the editor's Export button.
import type { Quality } from '../export/encoder';

export const QUALITIES: { id: Quality; label: string; line: string }[] = [
  { id: 'best', label: 'Best', line: 'Full quality, up to 4K when you filmed in 4K' },
  { id: 'hd', label: 'HD 1080p', line: 'Sharp everywhere, smaller file' },
  { id: 'small', label: 'Small 720p', line: 'Quick to send on WhatsApp or email' },
];

export function ExportSheet({ onPick, onClose }: { onPick: (q: Quality) => void; onClose: () => void }) {
  return (
    <div class="sheet-layer" role="dialog" aria-modal="true" aria-label="Save your video" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div class="sheet export-sheet">
        <h2>Save your video</h2>
        <p class="sub">It saves in the background, so you can keep working.</p>
        {QUALITIES.map((q) => (
          <button key={q.id} class="entry quality" data-quality={q.id} onClick={() => onPick(q.id)}>
            <strong>{q.label}</strong>
            <span class="fine">{q.line}</span>
          </button>
        ))}
        <button class="btn ghost" onClick={onClose}>
          Cancel
        </button>
      </div>
    </div>
  );
}
