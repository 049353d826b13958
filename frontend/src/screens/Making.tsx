// The making screen: the video's picture, the busy mark, the step and the waiting pieces.
import { useEffect, useRef } from 'preact/hooks';
import { goBack, jobPercent, retryAfterError, stepLabel, stopMake } from '../app/root';
import { Icon } from '../theme/icons';
import { BrandMark } from '../theme/Mark';
import { FilmStrip, QuotePanel } from '../theme/Waiting';
import { ASPECTS } from './format';
import { job } from './state';
import { MAKE_STEPS } from '../app/pending';

function Hero({ url, format, ready }: { url: string; format: string; ready: boolean }) {
  const video = useRef<HTMLVideoElement>(null);
  return (
    <div class={'making-hero hero f-' + format + (ready ? ' ready' : '')} style={{ aspectRatio: ASPECTS[format] ?? '9 / 16' }}>
      {url ? (
        <video
          ref={video}
          src={url}
          muted
          preload="metadata"
          onLoadedMetadata={(e) => {
            const v = e.currentTarget;
            if (v.duration > 0) v.currentTime = v.duration * 0.35;
          }}
        />
      ) : (
        <div class="hero-blank" />
      )}
      <span class="scan" />
      <span class="hero-frame" />
    </div>
  );
}

export function MakingScreen() {
  const j = job.value;
  const snap = useRef(0);
  useEffect(() => {
    if (j?.ready) snap.current++;
  }, [j?.ready]);
  if (!j) return null;
  const failed = !!j.error;
  const pct = jobPercent(j);
  const index = MAKE_STEPS.findIndex((s) => s.key === j.step);
  const n = Math.min(12, (index < 0 ? (j.ready ? 11 : 0) : index) + 1);
  return (
    <div class="screen making" data-screen="making">
      <header class="topbar">
        <button class="icon-btn back" aria-label="Back" onClick={goBack}>
          <Icon name="back" />
        </button>
        <h1>{failed ? 'Something went wrong' : 'Editing your video'}</h1>
      </header>
      <main class="page making-page">
        {failed ? (
          <div class="making-error">
            <p class="note error">{j.error}</p>
            <div class="row">
              <button class="btn brand" onClick={retryAfterError}>
                Try again
              </button>
              <button class="btn ghost" onClick={stopMake}>
                Close
              </button>
            </div>
          </div>
        ) : (
          <div class={'making-grid f-' + j.format}>
            <Hero url={j.url} format={j.format} ready={!!j.ready} />
            <div class="making-side">
              <BrandMark size={56} busy={!j.ready} play={j.ready ? 1 : 0} />
              <h2 class="status" aria-live="polite">
                {j.ready ? 'Your video is ready' : index < 0 ? 'Getting ready' : stepLabel(j.step)}
              </h2>
              <div class="progress" role="progressbar" aria-valuenow={pct} aria-valuemin={0} aria-valuemax={100}>
                <span style={{ width: pct + '%' }} />
              </div>
              <p class="fine steps">
                <span>Step {n} of 12</span>
                <span class="pct">{pct}%</span>
              </p>
              <FilmStrip url={j.url} percent={pct} />
              <QuotePanel />
              {!j.ready && (
                <div class="row">
                  <button class="btn ghost" onClick={goBack}>
                    Keep using the app
                  </button>
                  <button class="btn ghost danger-text" onClick={stopMake}>
                    Stop
                  </button>
                </div>
              )}
            </div>
          </div>
        )}
      </main>
    </div>
  );
}
