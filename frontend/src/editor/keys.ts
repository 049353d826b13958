// The editor's window-wide shortcuts.
export type EditorKeyAction = 'undo' | 'redo' | 'play' | 'frame-back' | 'frame-forward' | 'jump-back' | 'jump-forward' | 'delete';

export interface KeyLike {
  key: string;
  ctrlKey?: boolean;
  metaKey?: boolean;
  shiftKey?: boolean;
  altKey?: boolean;
  target?: EventTarget | null;
}

// Typing in any form control keeps its keys: Space types a space, Backspace deletes a letter.
export function inFormControl(target: EventTarget | null | undefined): boolean {
  const el = target as (HTMLElement & { isContentEditable?: boolean }) | null | undefined;
  if (!el || typeof el !== 'object' || !('tagName' in el)) return false;
  const tag = String(el.tagName).toUpperCase();
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  if (el.isContentEditable) return true;
  if (tag !== 'INPUT') return false;
  const type = String((el as HTMLInputElement).type || 'text').toLowerCase();
  // A range slider or a check box is a control too: its arrows and Space belong to it.
  return type !== 'button' && type !== 'submit' && type !== 'reset';
}

export function editorKey(e: KeyLike, timelineFocused = false): EditorKeyAction | null {
  if (inFormControl(e.target)) return null;
  const mod = !!(e.ctrlKey || e.metaKey);
  const k = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  if (mod && k === 'z') return e.shiftKey ? 'redo' : 'undo';
  if (mod && k === 'y') return 'redo';
  if (mod || e.altKey) return null;
  if (k === ' ' || k === 'Spacebar') return 'play';
  if (k === 'ArrowLeft') return e.shiftKey ? 'jump-back' : 'frame-back';
  if (k === 'ArrowRight') return e.shiftKey ? 'jump-forward' : 'frame-forward';
  if ((k === 'Delete' || k === 'Backspace') && timelineFocused) return 'delete';
  return null;
}

// Where the playhead goes for a transport key.
export function keySeek(action: EditorKeyAction, t: number, duration: number): number | null {
  const step = { 'frame-back': -1 / 30, 'frame-forward': 1 / 30, 'jump-back': -5, 'jump-forward': 5 }[action as string];
  if (step === undefined) return null;
  return Math.max(0, Math.min(Math.max(0, duration), t + step));
}
