import { describe, expect, it } from 'vitest';
import { pushBack, runBack } from '../../src/export/stores';

describe('back handlers', () => {
  it('runs the most recent handler first and removes only the last occurrence', () => {
    const ran: string[] = [];
    const a = () => ran.push('a');
    const b = () => ran.push('b');
    pushBack(a);
    const removeB = pushBack(b);
    const removeA2 = pushBack(a);
    removeA2();
    removeB();
    expect(runBack()).toBe(true);
    expect(runBack()).toBe(false);
    expect(ran).toEqual(['a']);
  });
});
