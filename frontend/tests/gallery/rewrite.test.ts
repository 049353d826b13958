import { beforeEach, describe, expect, it, vi } from 'vitest';

const chat = vi.fn<(...args: unknown[]) => Promise<string>>();
vi.mock('../../src/bridge', () => ({
  chatAI: (...args: unknown[]) => chat(...args),
  editProvider: (s: { keys: Record<string, string> }) => (s.keys.anthropic ? ['anthropic', s.keys.anthropic] : null),
}));
const { rewriteFollowUp, rewriteRequestText } = await import('../../src/gallery/rewrite');

const settings = { keys: { anthropic: 'k' }, quality: 'fast' } as never;
const input = { text: 'and the one before', earlier: ['a', 'b', 'c', 'd', 'e'], understood: 'in Goa', today: Date.UTC(2026, 2, 10, 15) };

describe('rewriteFollowUp', () => {
  beforeEach(() => chat.mockReset());

  it('sends the last four messages, what was understood and the latest text', async () => {
    chat.mockResolvedValue('sure: {"request": "  beach in goa last year  ", "ask": ""}');
    expect(await rewriteFollowUp(settings, input)).toEqual({ request: 'beach in goa last year', ask: '' });
    const [, , quality, system, user] = chat.mock.calls[0] as string[];
    expect(quality).toBe('fast');
    expect(system.split('\n')[7].startsWith('  "just videos"')).toBe(true);
    expect(user).toBe(rewriteRequestText(input));
    expect(user).toBe('Today: 2026-03-10\n\nEarlier messages from them (oldest first):\n- b\n- c\n- d\n- e\n\nWhat the finder understood from the earlier request: in Goa\n\nTheir latest message: and the one before');
  });

  it.each([
    ['an empty answer', '{"request": " ", "ask": ""}'],
    ['no JSON', 'I cannot help'],
  ])('gives nothing for %s', async (_, reply) => {
    chat.mockResolvedValue(reply);
    expect(await rewriteFollowUp(settings, input)).toBeNull();
  });

  it('drops an answer that comes after the limit, and asks nothing without a provider', async () => {
    chat.mockImplementation(() => new Promise((done) => setTimeout(() => done('{"request": "late", "ask": ""}'), 200)));
    expect(await rewriteFollowUp(settings, input, 20)).toBeNull();
    chat.mockReset();
    expect(await rewriteFollowUp({ keys: {}, quality: 'best' } as never, input)).toBeNull();
    expect(chat).not.toHaveBeenCalled();
  });
});
