// "Save your video": the quality sheet of the editor's Export button.
import type { Quality } from '../export/encoder';

// Product names stay out of our texts, so the quick choice says what it is for.
export const QUALITIES: { id: Quality; label: string; line: string }[] = [
  { id: 'best', label: 'Best', line: 'Full quality, up to 4K when you filmed in 4K' },
  { id: 'hd', label: 'HD 1080p', line: 'Sharp everywhere, smaller file' },
  { id: 'small', label: 'Small 720p', line: 'Quick to send in a message or by email' },
];

export interface ExportSheetProps {
  onPick: (q: Quality) => void;
  // The desktop application also hands the cut to another editor; absent elsewhere.
  onFinish?: () => void;
  onClose: () => void;
}

export function ExportSheet({ onPick, onFinish, onClose }: ExportSheetProps) {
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
        {onFinish && (
          <button class="entry finish" onClick={onFinish}>
            <strong>Finish in another editor</strong>
          </button>
        )}
        <button class="btn ghost" onClick={onClose}>
          Cancel
        </button>
      </div>
    </div>
  );
}
