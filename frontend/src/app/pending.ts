// Where the screens meet the parts of other areas. The make pipeline, the save queue and the
// profile and the promo maker are the real modules; the editor is a STAND-IN
// of its interface until that area lands.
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

// ---- screens of other areas (stand-in: the editor)

import { h } from 'preact';
import { scheduleSave, onSaveState } from '../store';
import { useEffect, useState } from 'preact/hooks';
import { Icon } from '../theme/icons';

// A bare editor: the project's name and notes, autosaved on every change.
export function EditorStandIn({ project, onBack, onChange, onSettings }: { project: ProjectRecord; onBack: () => void; onChange: (p: ProjectRecord) => void; onSettings: () => void }) {
  const [saved, setSaved] = useState(true);
  useEffect(() => {
    try {
      localStorage.setItem('zq.openProject', project.id);
    } catch {
      // the editor opens anyway
    }
    return onSaveState(setSaved);
  }, [project.id]);
  return h(
    'div',
    { class: 'screen editor', 'data-screen': 'editor' },
    h(
      'header',
      { class: 'topbar' },
      h('button', { class: 'icon-btn back', 'aria-label': 'Back', onClick: onBack }, '‹'),
      h('input', {
        class: 'field title-field',
        value: project.name,
        'aria-label': 'Project name',
        onInput: (e: Event) => {
          const next = { ...project, name: (e.currentTarget as HTMLInputElement).value };
          onChange(next);
          scheduleSave(next);
        },
      }),
      h('span', { class: 'fine save-state', 'data-saved': saved ? '1' : '0' }, saved ? 'Saved' : 'Saving…'),
      h('button', { class: 'icon-btn', 'aria-label': 'Settings', title: 'Settings', onClick: onSettings }, h(Icon, { name: 'settings' })),
    ),
    h(
      'main',
      { class: 'page' },
      h('p', { class: 'sub' }, `${project.tl.tracks.length} tracks · ${Math.round(project.tl.duration)} s`),
      ...(project.notes ?? []).map((n) => h('p', { class: 'note' }, n)),
    ),
  );
}
