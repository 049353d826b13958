// The sign-in block: the signed-in account, the wait for the browser, or the two buttons.
import { useEffect, useState } from 'preact/hooks';
import { apiBase, type SettingsRecord } from '../bridge';
import { signIn, signOut } from './account';
import { openServicePage } from './hosted';
import { AppleMark, GoogleMark } from './marks';

// `detail`: a line about the account from the service, shown under the name.
export function SignInBlock({ s, detail = '' }: { s: SettingsRecord; detail?: string }) {
  const [base, setBase] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    void apiBase().then((b) => live && setBase(b));
    signIn.resume();
    return () => {
      live = false;
    };
  }, []);
  const v = signIn.view.value;
  if (!base) return null;

  if (s.licence) {
    const { name, email } = s.account ?? {};
    return (
      <section class="signin signed" data-signin="signed">
        <div class="signin-who">
          <strong>{name || email || 'Signed in'}</strong>
          {name && email && <span class="sub">{email}</span>}
          {detail && <span class="fine account-line">{detail}</span>}
        </div>
        <button class="btn ghost sm" onClick={signOut}>
          Sign out
        </button>
      </section>
    );
  }

  if (v.state === 'waiting') {
    return (
      <section class="signin waiting" data-signin="waiting" aria-live="polite">
        <span class="spinner" aria-hidden="true" />
        <div class="signin-who">
          <strong>Finishing sign-in…</strong>
          <span class="sub">Finish in the browser that opened, then come back here.</span>
        </div>
        <button class="btn ghost sm" onClick={() => signIn.cancel()}>
          Cancel
        </button>
      </section>
    );
  }

  return (
    <section class="signin" data-signin="out">
      <button class="btn signin-btn" onClick={() => void signIn.start('google')}>
        <GoogleMark />
        Continue with Google
      </button>
      <button class="btn signin-btn" onClick={() => void signIn.start('apple')}>
        <AppleMark />
        Continue with Apple
      </button>
      {v.message && (
        <button class="note error signin-error" onClick={() => void signIn.start(v.provider)}>
          {v.message}
        </button>
      )}
      <p class="fine signin-terms">
        By continuing you agree to the{' '}
        <button class="link" onClick={() => void openServicePage('terms')}>
          Terms
        </button>{' '}
        and{' '}
        <button class="link" onClick={() => void openServicePage('privacy')}>
          Privacy policy
        </button>
        .
      </p>
    </section>
  );
}
