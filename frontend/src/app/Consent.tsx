// The first-start question about anonymous usage counts.
import { useEffect, useState } from 'preact/hooks';
import { consentAnswer, openServicePage, sendEvents, setConsent } from './pending';
import { screen } from '../screens/state';

export function Consent() {
  const [show, setShow] = useState(false);
  useEffect(() => {
    const test = () => setShow(consentAnswer() === null && screen.value === 'tabs' && !!document.querySelector('.tabbar'));
    test();
    const every = setInterval(test, 800);
    return () => clearInterval(every);
  }, []);
  if (!show) return null;
  const answer = (a: 'yes' | 'no') => {
    setConsent(a === 'yes');
    if (a === 'yes') sendEvents();
    setShow(false);
  };
  return (
    <div class="sheet-layer" role="dialog" aria-label="Help improve Snipora?">
      <div class="sheet">
        <h2>Help improve Snipora?</h2>
        <p class="sub">Share anonymous usage counts: which buttons and steps are used, and errors. Never your videos, photos or words. You can change this in Profile.</p>
        <div class="row">
          <button class="btn brand" onClick={() => answer('yes')}>
            Share
          </button>
          <button class="btn ghost" onClick={() => answer('no')}>
            No thanks
          </button>
          <button class="btn ghost" onClick={() => void openServicePage('privacy')}>
            Privacy policy
          </button>
        </div>
      </div>
    </div>
  );
}
