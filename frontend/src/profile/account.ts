// The page's one sign-in loop and one updater, wired to the bridge and the root's settings,
// and the account's sign-out and deletion.
import { apiBase, appVersion, authPoll, checkForUpdate, installUpdate, openLink, updatesOffered } from '../bridge';
import { countEvent, usage } from '../export/events';
import { mergeSettings, settings } from '../screens/state';
import { deleteAccountRequest, signOutRequest } from './hosted';
import { createSignIn } from './signin';
import { createUpdater } from './updates';

const timers = {
  setTimer: (fn: () => void, ms: number) => setTimeout(fn, ms),
  clearTimer: (h: unknown) => clearTimeout(h as ReturnType<typeof setTimeout>),
};

export const signIn = createSignIn({
  storage: () => localStorage,
  now: Date.now,
  randomBytes: (n) => crypto.getRandomValues(new Uint8Array(n)),
  base: apiBase,
  poll: authPoll,
  open: openLink,
  count: countEvent,
  merge: mergeSettings,
  signedIn: () => !!settings.value.licence,
  ...timers,
});

export const updater = createUpdater({ check: checkForUpdate, install: installUpdate, ...timers });

// At start, and whenever the window comes back (from the browser where the user signs in),
// a pending sign-in goes on; the updater starts inside the program only; usage counts carry
// the program's version.
export function startAccount(): () => void {
  signIn.resume();
  if (updatesOffered()) updater.start();
  void appVersion().then((v) => usage.setVersion(v));
  const onVisible = () => document.visibilityState === 'visible' && signIn.resume();
  const onFocus = () => signIn.resume();
  document.addEventListener('visibilitychange', onVisible);
  window.addEventListener('focus', onFocus);
  return () => {
    document.removeEventListener('visibilitychange', onVisible);
    window.removeEventListener('focus', onFocus);
  };
}

// Signed out on this device whatever the service says (or whether it can be reached).
export function signOut(): void {
  const licence = settings.value.licence;
  void signOutRequest(licence).catch(() => {});
  countEvent('signout');
  mergeSettings({ licence: undefined, account: undefined });
}

// Removes the account on the service; the device forgets it only when that succeeded.
export async function deleteAccount(): Promise<void> {
  await deleteAccountRequest(settings.value.licence);
  mergeSettings({ licence: undefined, account: undefined });
}

export async function rateApp(): Promise<void> {
  const base = await apiBase();
  countEvent('rate');
  if (base) await openLink(`${base}/support`).catch(() => {});
}
