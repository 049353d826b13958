// Motion that follows the user's reduced-motion setting.

export function reducedMotion(): boolean {
  try {
    return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
  } catch {
    return false;
  }
}

interface Transition {
  ready?: Promise<unknown>;
  finished?: Promise<unknown>;
  updateCallbackDone?: Promise<unknown>;
}
type TransitionDoc = Document & { startViewTransition?: (cb: () => void) => Transition | undefined };

// Runs a screen change inside a view transition when the web view has them and motion is
// welcome; otherwise at once. Answers whether a transition was used.
export function withTransition(change: () => void): boolean {
  const doc = typeof document === 'undefined' ? null : (document as TransitionDoc);
  if (!doc?.startViewTransition || reducedMotion()) {
    change();
    return false;
  }
  const t = doc.startViewTransition(change);
  // A transition cut short by the next one rejects its promises; that is no fault.
  for (const p of [t?.ready, t?.finished, t?.updateCallbackDone]) p?.catch(() => {});
  return true;
}

// A short buzz on devices that have one.
export function haptic(ms = 8): void {
  try {
    navigator.vibrate?.(ms);
  } catch {
    // no vibration here
  }
}
