// Where the screens meet the parts of other areas: the make pipeline, the save queue, the
// profile and the promo maker.
import type { ProjectRecord } from '../edit/model';
import { CONSENT_KEY, deleteMyStyle, loadMyStyles, renameMyStyle, subscribeMyStyles } from '../export';
import type { MediaItem } from '../make';

// ---- make pipeline: the real one
export { MAKE_STEPS, makeVideo, type MakeInput } from '../make';
export type { MediaItem } from '../make';

// ---- the promo maker: the real one
export { makePromo, type PromoInput } from '../promo';

// ---- save queue, usage counts, own styles, back handlers, thumbnails: the real ones
export { saveQueue, countEvent, setConsent, sendEvents, setUsageToken, pushBack, runBack, thumbnailOf, keepThumbnail, CONSENT_KEY } from '../export';
export type { MyStyle, SaveJob } from '../export';

export function consentAnswer(): 'yes' | 'no' | null {
  try {
    const v = localStorage.getItem(CONSENT_KEY);
    return v === 'yes' || v === 'no' ? v : null;
  } catch {
    return null;
  }
}

export const myStyles = {
  load: loadMyStyles,
  subscribe: subscribeMyStyles,
  rename: renameMyStyle,
  remove: deleteMyStyle,
};

// ---- the profile, the settings sheet, the update bar and service pages: the real ones
export { openServicePage } from '../profile';
