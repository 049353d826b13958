// Where the screens meet the parts of other areas. The make pipeline, the save queue and the
// profile are the real modules; the promo maker and the editor are STAND-INS
// of their interfaces until those areas land.
import type { SettingsRecord } from '../bridge';
import type { ProjectRecord } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import type { SourceVideo } from '../screens/source';
import { CONSENT_KEY, deleteMyStyle, loadMyStyles, renameMyStyle, subscribeMyStyles } from '../export';
import type { MediaItem } from '../make';

// ---- make pipeline: the real one
export { MAKE_STEPS, makeVideo, type MakeInput } from '../make';
export type { MediaItem } from '../make';

export interface PromoInput {
  voice?: SourceVideo | null;
  recording?: MediaItem | null;
  brief: string;
  opts: StyleOptions;
  s: SettingsRecord;
  pool: MediaItem[];
  onStep: (key: string, fraction?: number) => void;
}

// STAND-IN: the promo maker has not landed yet.
export async function makePromo(_input: PromoInput): Promise<ProjectRecord> {
  throw new Error('Promo videos are not ready in this build yet.');
}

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
