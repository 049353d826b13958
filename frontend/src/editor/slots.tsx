// The side-panel tabs. Panels of other areas fill their slots; until they land, a slot says
// plainly what it will hold.
import type { ComponentChildren } from 'preact';
import type { ReadonlySignal } from '@preact/signals';
import type { Timeline } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import type { EditorStore } from './store';
import type { MusicChoice } from './music';

export type TabId = 'Beats' | 'Edit' | 'Style' | 'Graphics' | 'Captions' | 'Spelling' | 'Brand' | 'Colour' | 'Music' | 'B-roll' | 'Text' | 'Post';

export const TABS: TabId[] = ['Beats', 'Edit', 'Style', 'Graphics', 'Captions', 'Spelling', 'Brand', 'Colour', 'Music', 'B-roll', 'Text', 'Post'];

export function tabsFor(promo: boolean): TabId[] {
  return promo ? TABS : TABS.filter((t) => t !== 'Beats');
}

// What the editor hands a panel.
export interface PanelApi {
  store: EditorStore;
  setTimeline: (tl: Timeline) => void;
  mergeOptions: (patch: Partial<StyleOptions>) => void;
  seek: (t: number) => void;
  // Plays from where a second of the recording is on the cut (the moment finder's "Watch").
  watch: (sourceTime: number) => void;
  // Where the playhead is now; a panel that follows it reads `position.value` while it draws.
  playhead: number;
  position: ReadonlySignal<number>;
  setBusy: (text: string) => void;
  setError: (text: string) => void;
  toast: (text: string) => void;
  // Asks in the page; resolves to the answer.
  ask: (question: string) => Promise<boolean>;
  changeStyle: (style: string) => Promise<void>;
  rebuild: (options: StyleOptions) => void;
  chooseMusic: (track: MusicChoice | null) => Promise<void>;
  // The clip chosen on the picture or the timeline, and choosing another (null: none).
  selected: { track: string; clip: string } | null;
  select: (s: { track: string; clip: string } | null) => void;
  // The word or text a tap on the preview asked the spelling panel to open; `n` changes on
  // every request.
  spellingFocus: { id: string; n: number } | null;
}

export type Slot = (tab: TabId, api: PanelApi) => ComponentChildren | null;

// Each area registers its panel here at start.
const filled = new Map<TabId, Slot>();
export function fillSlot(tab: TabId, panel: Slot): void {
  filled.set(tab, panel);
}
// The panel a tab holds now: a later fill can show it when it has nothing of its own to show.
export const slotOf = (tab: TabId): Slot | undefined => filled.get(tab);

export function SlotPanel({ tab, api }: { tab: TabId; api: PanelApi }) {
  return <>{filled.get(tab)?.(tab, api) ?? null}</>;
}

// The ask bar: full above the tabs on wide windows, compact under the narrow tool row.
export type AskSlot = (api: PanelApi, compact: boolean) => ComponentChildren | null;
let askBar: AskSlot | null = null;
export function fillAskBar(bar: AskSlot): void {
  askBar = bar;
}

export function AskBarSlot({ api, compact }: { api: PanelApi; compact: boolean }) {
  return <>{askBar?.(api, compact) ?? null}</>;
}

// The clip finder: a sheet opened from "Clips"; until it is filled the editor shows no button.
export type ClipSheet = (api: PanelApi, close: () => void) => ComponentChildren | null;
let clipSheet: ClipSheet | null = null;
export function fillClipFinder(sheet: ClipSheet): void {
  clipSheet = sheet;
}
export const hasClipFinder = () => clipSheet !== null;

export function ClipFinderSlot({ api, close }: { api: PanelApi; close: () => void }) {
  return <>{clipSheet?.(api, close) ?? null}</>;
}
