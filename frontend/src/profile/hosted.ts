// The hosted service's account requests made by the page itself, and its web pages.
import { apiBase, openLink } from '../bridge';

export const UNREACHABLE = 'Could not reach Snipora. Try again.';
export const NOT_SIGNED_IN = 'Not signed in.';
// Service pages open here when there is no hosted base address (a browser tab).
export const PRODUCT_SITE = 'https://snipora.app';

export type ServicePage = 'terms' | 'privacy' | 'support' | 'licenses';

export interface HostedDeps {
  base: () => Promise<string>;
  fetch: typeof fetch;
}

const pageDeps: HostedDeps = { base: apiBase, fetch: (...a) => fetch(...a) };

// One request with the account's token. Fails with "Not signed in." before sending when
// there is no base or no token; a request that throws (no network) fails with the plain
// sentence, not the browser's text; a refused one with the service's `error` text.
export async function hostedRequest(
  method: 'GET' | 'POST',
  path: string,
  licence: string | undefined,
  deps: HostedDeps = pageDeps,
): Promise<Record<string, unknown>> {
  const base = await deps.base().catch(() => '');
  if (!base || !licence) throw new Error(NOT_SIGNED_IN);
  let reply: Response;
  let text = '';
  try {
    reply = await deps.fetch(base.replace(/\/+$/, '') + path, {
      method,
      headers: { authorization: 'Bearer ' + licence, 'content-type': 'application/json' },
      body: method === 'POST' ? '{}' : undefined,
      cache: 'no-store',
      credentials: 'omit',
    });
    text = await reply.text();
  } catch {
    throw new Error(UNREACHABLE);
  }
  let answer: Record<string, unknown> = {};
  try {
    const parsed = JSON.parse(text);
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) answer = parsed as Record<string, unknown>;
  } catch {
    // an unreadable answer counts as an empty object
  }
  if (reply.status < 200 || reply.status > 299) {
    const said = typeof answer.error === 'string' ? answer.error.trim() : '';
    throw new Error(said || UNREACHABLE);
  }
  return answer;
}

export const accountDetails = (licence: string | undefined, deps?: HostedDeps) => hostedRequest('GET', '/v1/account', licence, deps);
export const signOutRequest = (licence: string | undefined, deps?: HostedDeps) => hostedRequest('POST', '/v1/signout', licence, deps);
export const deleteAccountRequest = (licence: string | undefined, deps?: HostedDeps) => hostedRequest('POST', '/v1/account/delete', licence, deps);

export function servicePageUrl(base: string, page: string): string {
  return `${base ? base.replace(/\/+$/, '') : PRODUCT_SITE}/${page}`;
}

export async function openServicePage(page: ServicePage): Promise<void> {
  const base = await apiBase();
  await openLink(servicePageUrl(base, page)).catch(() => {});
}
