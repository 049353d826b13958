// The profile: account, what the AI should know, display, own keys, links and the version;
// inline on the Profile tab or as the "Settings" sheet over the editor.
import type { ComponentChildren } from 'preact';
import { createPortal } from 'preact/compat';
import { useEffect, useLayoutEffect, useState } from 'preact/hooks';
import { apiBase, appVersion, openLink, PROVIDERS, type SettingsRecord } from '../bridge';
import { LANGUAGES } from '../edit/formats';
import { CONSENT_KEY, pushBack, setConsent } from '../export';
import { CAPTION_WHEN, defaultCaptionMode, planAuto, saveCaptionMode, setPlanAuto, type CaptionModePref } from '../make/prefs';
import { deleteAccount, rateApp } from './account';
import { accountDetails, openServicePage } from './hosted';
import { readSoundDelay, soundDelayLabel, withKey, writeSoundDelay } from './prefs';
import { SignInBlock } from './SignIn';
import './profile.css';

type Merge = (patch: Partial<SettingsRecord>) => void;
type KeyId = keyof SettingsRecord['keys'];
type StockId = keyof NonNullable<SettingsRecord['stockKeys']>;

const STOCK_SITES: { id: StockId; name: string; keyPage: string }[] = [
  { id: 'pexels', name: 'Pexels', keyPage: 'https://www.pexels.com/api/' },
  { id: 'pixabay', name: 'Pixabay', keyPage: 'https://pixabay.com/api/docs/' },
];

function consent(): string | null {
  try {
    return localStorage.getItem(CONSENT_KEY);
  } catch {
    return null;
  }
}

function Toggle({ label, note, on, onChange }: { label: string; note?: string; on: boolean; onChange: (on: boolean) => void }) {
  return (
    <button class="toggle" role="switch" aria-checked={on} aria-label={label} onClick={() => onChange(!on)}>
      <span class="toggle-text">
        <span>{label}</span>
        {note && <span class="fine">{note}</span>}
      </span>
      <span class={on ? 'switch on' : 'switch'} aria-hidden="true" />
    </button>
  );
}

function Link({ children, onClick }: { children: ComponentChildren; onClick: () => void }) {
  return (
    <button class="link" onClick={onClick}>
      {children}
    </button>
  );
}

// One key: hidden as it is typed, with the link to the page where it is made.
function KeyField({ id, label, name, page, get, value, onKey }: { id: string; label: string; name: string; page: string; get: string; value?: string; onKey: (value: string) => void }) {
  return (
    <label class="field-row key-row" data-key={id}>
      <span class="key-head">
        <span class="lbl">{label}</span>
        <Link onClick={() => void openLink(page).catch(() => {})}>{get}</Link>
      </span>
      <input
        class="field"
        type="password"
        autocomplete="off"
        spellcheck={false}
        placeholder="Paste key"
        aria-label={`${name} key`}
        value={value ?? ''}
        onInput={(e) => onKey(e.currentTarget.value)}
      />
    </label>
  );
}

function DeleteAccount({ onDeleted }: { onDeleted: () => void }) {
  const [asking, setAsking] = useState(false);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState('');
  // registered as the dialog is drawn, so a back right after the tap closes it
  useLayoutEffect(() => (asking ? pushBack(() => setAsking(false)) : undefined), [asking]);
  const run = async () => {
    setBusy(true);
    setFailure('');
    try {
      await deleteAccount();
      setAsking(false);
      onDeleted();
    } catch (e) {
      setFailure(e instanceof Error ? e.message : String(e));
    } finally {
      setBusy(false);
    }
  };
  return (
    <>
      <button class="link danger-text delete-account" onClick={() => (setFailure(''), setAsking(true))}>
        Delete account
      </button>
      {asking &&
        createPortal(
          <div class="sheet-layer" role="dialog" aria-label="Delete your account?" onClick={(e) => e.target === e.currentTarget && !busy && setAsking(false)}>
            <div class="sheet confirm-sheet">
              <h2>Delete your account?</h2>
              <p class="sub">Your videos stay on this device.</p>
              {failure && <p class="note error">{failure}</p>}
              <div class="row">
                <button class="btn danger" disabled={busy} onClick={() => void run()}>
                  {busy ? 'Deleting…' : 'Delete for good'}
                </button>
                <button class="btn ghost" disabled={busy} onClick={() => setAsking(false)}>
                  Keep my account
                </button>
              </div>
            </div>
          </div>,
          document.body,
        )}
    </>
  );
}

// What the service tells about the account beyond the name and e-mail of the sign-in.
function accountLine(details: Record<string, unknown> | null): string {
  if (!details) return '';
  const parts: string[] = [];
  if (typeof details.plan === 'string' && details.plan.trim()) parts.push(`Plan: ${details.plan.trim()}`);
  if (typeof details.credits === 'number' && Number.isFinite(details.credits)) parts.push(`${details.credits} credits left`);
  return parts.join(' · ');
}

export function Profile({ s, merge, inline }: { s: SettingsRecord; merge: Merge; inline: boolean }) {
  const [base, setBase] = useState('');
  const [version, setVersion] = useState('');
  const [details, setDetails] = useState<Record<string, unknown> | null>(null);
  const [deleted, setDeleted] = useState(false);
  const [showPlan, setShowPlan] = useState<boolean | null>(null);
  const [capMode, setCapMode] = useState<CaptionModePref | null>(null);
  const [delay, setDelay] = useState(readSoundDelay);
  const [failure, setFailure] = useState('');
  const [keysOpen] = useState(() => !s.licence && !Object.values(s.keys ?? {}).some((k) => k));

  useEffect(() => {
    void apiBase().then(setBase);
    void appVersion().then(setVersion);
    void planAuto().then((auto) => setShowPlan(!auto));
    void defaultCaptionMode().then(setCapMode);
  }, []);

  useEffect(() => {
    setDetails(null);
    if (!s.licence) return;
    let live = true;
    accountDetails(s.licence).then(
      (d) => live && setDetails(d),
      () => live && setDetails(null),
    );
    return () => {
      live = false;
    };
  }, [s.licence]);

  const stored = async (write: () => Promise<void>, undo: () => void) => {
    setFailure('');
    try {
      await write();
    } catch (e) {
      undo();
      setFailure(e instanceof Error ? e.message : String(e));
    }
  };
  const usageOn = !s.noStats && consent() !== 'no';
  const line = accountLine(details);
  const mode = CAPTION_WHEN.find((m) => m.id === capMode) ?? CAPTION_WHEN[0];

  return (
    <div class={inline ? 'profile inline' : 'profile'}>
      <SignInBlock s={s} detail={line} />
      {deleted && <p class="note account-deleted">Your account is deleted.</p>}

      <h2>Your videos</h2>
      <div class="group">
        <label class="field-row">
          <span class="lbl">Language you speak</span>
          <select class="field" value={s.language} onChange={(e) => merge({ language: e.currentTarget.value })}>
            {LANGUAGES.map((l) => (
              <option key={l.id} value={l.id}>
                {l.label}
              </option>
            ))}
          </select>
        </label>
        <label class="field-row">
          <span class="lbl">Names to spell right</span>
          <textarea class="field" rows={2} placeholder="Your name, business, products" value={s.vocab} onInput={(e) => merge({ vocab: e.currentTarget.value })} />
        </label>
        <Toggle label="Best quality AI (slower)" on={s.quality !== 'fast'} onChange={(on) => merge({ quality: on ? 'best' : 'fast' })} />
      </div>

      <h2>Display</h2>
      <div class="group">
        {showPlan !== null && (
          <Toggle
            label="Show me the plan before editing"
            note="Off: the AI chooses the kind of video and the style on its own."
            on={showPlan}
            onChange={(on) => {
              setShowPlan(on);
              void stored(() => setPlanAuto(!on), () => setShowPlan(!on));
            }}
          />
        )}
        {capMode !== null && (
          <div class="field-row captions-pref">
            <span>Captions in new videos</span>
            <div class="seg small" role="radiogroup" aria-label="Captions in new videos">
              {CAPTION_WHEN.map((m) => (
                <button
                  key={m.id}
                  role="radio"
                  aria-checked={capMode === m.id}
                  class={capMode === m.id ? 'on' : ''}
                  onClick={() => {
                    const before = capMode;
                    setCapMode(m.id);
                    void stored(() => saveCaptionMode(m.id), () => setCapMode(before));
                  }}
                >
                  {m.label}
                </button>
              ))}
            </div>
            <span class="fine">{mode.note}</span>
          </div>
        )}
        <Toggle label="Bigger text and buttons" on={!!s.bigText} onChange={(on) => merge({ bigText: on })} />
        <Toggle label="Light mode" on={s.theme === 'light'} onChange={(on) => merge({ theme: on ? 'light' : 'dark', themeChosen: true })} />
        <label class="field-row sound-delay">
          <span class="delay-head">
            <span>Sound and picture in step</span>
            <span class="delay-value">{soundDelayLabel(delay)}</span>
          </span>
          <input
            type="range"
            min={-300}
            max={300}
            step={10}
            value={delay}
            aria-label="Sound and picture in step"
            onInput={(e) => {
              const ms = Math.round(Number(e.currentTarget.value));
              setDelay(ms);
              writeSoundDelay(ms);
            }}
          />
          <span class="fine">Only if lips and voice look out of step on your speakers. Saved videos are not affected.</span>
        </label>
        <Toggle
          label="Share usage counts to improve the app"
          note="Which buttons and steps are used, and errors. Never your videos or words."
          on={usageOn}
          onChange={(on) => {
            setConsent(on);
            merge({ noStats: !on });
          }}
        />
      </div>
      {failure && <p class="note error">{failure}</p>}

      <details class="keys" open={keysOpen}>
        <summary>Advanced: use your own AI keys</summary>
        <p class="sub">Keys stay on this device and go only to that company.</p>
        {PROVIDERS.map((p) => (
          <KeyField key={p.id} id={p.id} label={`${p.name} - ${p.what}`} name={p.name} page={p.keyPage} get="Get a key" value={s.keys?.[p.id as KeyId]} onKey={(v) => merge({ keys: withKey(s.keys, p.id, v) })} />
        ))}
        <p class="sub">Free stock B-roll (both are free to use in your videos):</p>
        {STOCK_SITES.map((site) => (
          <KeyField key={site.id} id={site.id} label={site.name} name={site.name} page={site.keyPage} get="Get a free key" value={s.stockKeys?.[site.id]} onKey={(v) => merge({ stockKeys: withKey(s.stockKeys, site.id, v) })} />
        ))}
      </details>

      <h2>About</h2>
      <div class="about">
        <Link onClick={() => void openServicePage('support')}>Help and support</Link>
        <Link onClick={() => void openServicePage('privacy')}>Privacy policy</Link>
        <Link onClick={() => void openServicePage('terms')}>Terms of use</Link>
        <Link onClick={() => void openServicePage('licenses')}>Open-source licences</Link>
        {base && <Link onClick={() => void rateApp()}>Rate Snipora</Link>}
      </div>

      {s.licence && (
        <div class="account-delete">
          <DeleteAccount onDeleted={() => setDeleted(true)} />
        </div>
      )}

      <p class="fine version">Snipora {version}</p>
    </div>
  );
}

// The profile over the editor: "Settings" with "Done".
export function SettingsSheet({ s, merge, onClose }: { s: SettingsRecord; merge: Merge; onClose: () => void }) {
  return (
    <div class="sheet-layer" role="dialog" aria-label="Settings" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div class="sheet settings-sheet">
        <header class="sheet-head">
          <h2>Settings</h2>
          <button class="btn sm brand" onClick={onClose}>
            Done
          </button>
        </header>
        <Profile s={s} merge={merge} inline={false} />
      </div>
    </div>
  );
}
