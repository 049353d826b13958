// The ask bar and the spelling panel in the editor's slots; the caption presets sit in the
// Captions panel (editor-panels).
import { useCallback, useRef } from 'preact/hooks';
import type { PanelApi } from '../editor/slots';
import { fillAskBar, fillSlot } from '../editor/slots';
import type { ProjectRecord } from '../edit/model';
import { settings } from '../screens/state';
import { AskBar } from './AskBar';
import { SpellingPanel } from './SpellingPanel';

// The panel follows the playhead while the preview plays; its actions stay the same functions,
// so what it has drawn of the captions is not drawn again on every frame.
function SpellingSlot({ api }: { api: PanelApi }) {
  const store = api.store;
  const seekNow = useRef(api.seek);
  seekNow.current = api.seek;
  const update = useCallback((patch: Partial<ProjectRecord>) => store.set((p) => ({ ...p, ...patch })), [store]);
  const seek = useCallback((t: number) => seekNow.current(t), []);
  const undo = useCallback(() => void store.undo(), [store]);
  return (
    <SpellingPanel
      project={store.project()}
      settings={settings.value}
      now={api.position.value}
      update={update}
      seek={seek}
      undo={undo}
      canUndo={store.canUndo()}
      focus={api.spellingFocus}
    />
  );
}

export function registerChatPanels(): void {
  // The playhead is read when a request is sent, so a request made "here" means where it is then.
  fillAskBar((api, compact) => (
    <AskBar project={api.store.project()} settings={settings.value} playhead={() => api.position.peek()} setProject={(p) => api.store.set(p)} compact={compact} />
  ));
  fillSlot('Spelling', (_tab, api) => <SpellingSlot api={api} />);
}
