// What the panel remembers while the editor shows one project: it outlives a switch of tabs.
import { signal } from '@preact/signals';
import type { GraphicsStyle } from '../graphics/looks';
import { runCounter } from './actions';
import type { Scope, Status } from './styling';

export type View = 'style' | 'list';

export const view = signal<View>('style');
export const scope = signal<Scope>('video');
export const status = signal<Status | null>(null);
export const pictures = signal<string[]>([]);
export const lookWords = signal('');
export const shotWords = signal('');
export const drawWords = signal('');
export const drawPicture = signal<string | null>(null);
export const changeWords = signal('');
// The user's default style, read once from the store (undefined until read).
export const userDefault = signal<GraphicsStyle | null | undefined>(undefined);

export const runs = runCounter();

let shownProject = '';
let shownSelection: string | null = null;

// A new project starts the panel afresh; opening with a graphic selected starts on the list.
export function followProject(id: string, selected: string | null): void {
  if (id !== shownProject) {
    shownProject = id;
    view.value = selected ? 'list' : 'style';
    scope.value = 'video';
    status.value = null;
    pictures.value = [];
    for (const s of [lookWords, shotWords, drawWords, changeWords]) s.value = '';
    drawPicture.value = null;
  }
  if (selected !== shownSelection) {
    shownSelection = selected;
    if (!selected) scope.value = 'video';
    status.value = null;
    changeWords.value = '';
  }
}
