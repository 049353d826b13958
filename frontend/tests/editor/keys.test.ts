import { describe, expect, it } from 'vitest';
import { editorKey, keySeek } from '../../src/editor/keys';

const el = (tagName: string, type?: string, extra: Record<string, unknown> = {}) => ({ tagName, type, ...extra }) as unknown as EventTarget;

describe('editor shortcuts', () => {
  it.each([
    [{ key: 'z', ctrlKey: true }, 'undo'],
    [{ key: 'z', metaKey: true }, 'undo'],
    [{ key: 'Z', ctrlKey: true, shiftKey: true }, 'redo'],
    [{ key: 'y', ctrlKey: true }, 'redo'],
    [{ key: ' ' }, 'play'],
    [{ key: 'ArrowLeft' }, 'frame-back'],
    [{ key: 'ArrowRight', shiftKey: true }, 'jump-forward'],
    [{ key: 'Backspace' }, null],
    [{ key: 'x', ctrlKey: true }, null],
    [{ key: 'ArrowLeft', altKey: true }, null],
  ])('%j gives %s', (e, want) => {
    expect(editorKey({ target: el('DIV'), ...e })).toBe(want);
  });

  it('Delete removes only with the timeline focused', () => {
    expect(editorKey({ key: 'Delete', target: el('DIV') }, true)).toBe('delete');
    expect(editorKey({ key: 'Backspace', target: el('DIV') }, true)).toBe('delete');
  });

  it.each([
    ['a text field', el('INPUT', 'text')],
    ['a slider', el('INPUT', 'range')],
    ['a text area', el('TEXTAREA')],
    ['a choice', el('SELECT')],
    ['editable text', el('DIV', undefined, { isContentEditable: true })],
  ])('keys typed in %s stay there', (_name, target) => {
    expect(editorKey({ key: ' ', target })).toBeNull();
    expect(editorKey({ key: 'z', ctrlKey: true, target })).toBeNull();
    expect(editorKey({ key: 'Backspace', target }, true)).toBeNull();
  });

  it('a button keeps the shortcuts working', () => {
    expect(editorKey({ key: ' ', target: el('BUTTON') })).toBe('play');
    expect(editorKey({ key: ' ', target: el('INPUT', 'button') })).toBe('play');
  });

  it.each([
    ['frame-back', 0.01, 0],
    ['frame-forward', 1, 1 + 1 / 30],
    ['jump-back', 3, 0],
    ['jump-forward', 58, 60],
    ['jump-forward', 10, 15],
  ] as const)('%s from %s s lands at %s s', (action, t, want) => {
    expect(keySeek(action, t, 60)).toBeCloseTo(want, 6);
  });
});
