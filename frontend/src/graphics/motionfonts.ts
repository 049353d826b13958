// The five faces of motion type and the font text of each at a size.
import { FONT_FALLBACKS } from '../edit/formats';

export type MotionFontId = 'heavy' | 'sans' | 'serif' | 'script' | 'mono';

export const MOTION_FONTS: { id: MotionFontId; name: string }[] = [
  { id: 'heavy', name: 'Heavy' },
  { id: 'sans', name: 'Clean' },
  { id: 'serif', name: 'Serif' },
  { id: 'script', name: 'Handwritten' },
  { id: 'mono', name: 'Typewriter' },
];

const TAIL = FONT_FALLBACKS.join(', ');

export function motionFont(id: string | undefined, size: number): string {
  const n = Math.max(1, Math.round(size));
  switch (id) {
    case 'sans':
      return `600 ${n}px "Inter", ${TAIL}`;
    case 'serif':
      return `italic 500 ${Math.round(1.06 * n)}px "Playfair Display", Georgia, serif, ${TAIL}`;
    case 'script':
      return `700 ${Math.round(1.22 * n)}px "Caveat", cursive, ${TAIL}`;
    case 'mono':
      return `500 ${Math.round(0.9 * n)}px "JetBrains Mono", ui-monospace, Menlo, monospace, ${TAIL}`;
    default:
      return `700 ${n}px "Inter", ${TAIL}`;
  }
}

export function motionLetterSpacing(id: string | undefined, size: number): number {
  return id === 'sans' ? -0.018 * size : id === 'serif' || id === 'script' || id === 'mono' ? 0 : -0.035 * size;
}

export const isMotionFont = (v: unknown): v is MotionFontId => MOTION_FONTS.some((f) => f.id === v);
