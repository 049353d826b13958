// A tap on the words of the preview: which caption word or text field the spelling panel opens.
import type { ProjectRecord } from '../edit/model';
import { captionWordAt } from '../chat/hit';
import { mainVoice } from '../chat/listening';
import { screenTexts } from '../chat/spelling';

export interface TapSpot {
  // Shares of the picture, y from the top.
  x: number;
  y: number;
  // The layer tapped, or null for a tap on no layer.
  clip: string | null;
  t: number;
  upright: boolean;
}

// The spelling panel's edit key for the tap, or null when it hit no text.
export function spellingTarget(p: ProjectRecord, lines: Parameters<typeof captionWordAt>[0], spot: TapSpot): string | null {
  if (spot.clip) {
    // The clip's texts on screen now, top to bottom in the order the clip lists them.
    const fields = screenTexts(p.tl).filter((e) => e.clip === spot.clip && e.at <= spot.t + 0.05 && e.end > spot.t);
    if (!fields.length) return null;
    const i = Math.max(0, Math.min(fields.length - 1, Math.floor(spot.y * fields.length)));
    return 'n' + spot.clip + fields[i].path;
  }
  const hit = captionWordAt(lines, spot.t, spot.x, spot.y, { caption: p.opts?.caption, upright: spot.upright, capPos: p.opts?.capPos });
  if (!hit) return null;
  return 'w' + (hit.v || mainVoice(p) || '') + ':' + hit.i;
}
