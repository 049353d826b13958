// The ask bar and the caption and spelling panels in the editor's slots.
import { fillAskBar, fillSlot } from '../editor/slots';
import { settings } from '../screens/state';
import { AskBar } from './AskBar';
import { CaptionPresetPanel } from './CaptionPresetPanel';
import { SpellingPanel } from './SpellingPanel';

export function registerChatPanels(): void {
  // The playhead is read where the bar draws, so a request made "here" means where it is now.
  fillAskBar((api, compact) => (
    <AskBar project={api.store.project()} settings={settings.value} playhead={api.position.value} setProject={(p) => api.store.set(p)} compact={compact} />
  ));
  fillSlot('Captions', (_tab, api) => <CaptionPresetPanel options={api.store.project().opts} setOpts={api.mergeOptions} />);
  fillSlot('Spelling', (_tab, api) => (
    <SpellingPanel
      project={api.store.project()}
      settings={settings.value}
      now={api.position.value}
      update={(patch) => api.store.set((p) => ({ ...p, ...patch }))}
      seek={api.seek}
      undo={() => void api.store.undo()}
      canUndo={api.store.canUndo()}
      focus={api.spellingFocus}
    />
  ));
}
