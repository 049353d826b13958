// The Post panel: the score card, and the title and description to post with.
import { useState } from 'preact/hooks';
import { editProvider } from '../bridge';
import type { PanelApi } from '../editor/slots';
import { scoreHold, type HoldScore } from '../make/clips';
import { settings } from '../screens/state';
import { descriptionText, keptBy, type PostDecisions } from './post';
import { captionsShown, editScore, withAiScore } from './score';
import { Block } from './ui';

// The words' judgement, per project, for this session.
const judged = new Map<string, HoldScore>();

function copy(text: string) {
  void navigator.clipboard?.writeText(text).catch(() => undefined);
}

export function PostPanel({ api }: { api: PanelApi }) {
  const p = api.store.project();
  const opts = p.opts ?? {};
  const [ai, setAi] = useState<HoldScore | null>(() => judged.get(p.id) ?? null);
  const [reading, setReading] = useState(false);
  const d = p.ai as PostDecisions | null;
  const score = withAiScore(editScore(p.tl, p.transcript, opts, captionsShown(opts)), ai);

  const judge = async () => {
    if (!p.transcript) return;
    setReading(true);
    try {
      const r = await scoreHold(p.transcript, keptBy(d), settings.value);
      if (r) {
        judged.set(p.id, r);
        setAi(r);
      }
    } catch {
      // the score stands without it
    } finally {
      setReading(false);
    }
  };

  const title = typeof d?.title === 'string' ? d.title : '';
  const description = d ? descriptionText(d, p.tl, p.transcript) : '';
  return (
    <div class="sp-panel post-panel" data-panel="Post">
      <section class="sp-block score-card" data-total={score.total}>
        <div class="row">
          <strong class="score-total">{score.total}</strong>
          <span class="fine">
            out of 100
            <br />
            {score.by === 'edit+ai' ? 'your edit and your words' : 'your edit'}
          </span>
        </div>
        {score.parts.map((x) => (
          <div key={x.id} class="score-part" data-part={x.id}>
            <span class="row">
              <span class="grow">{x.name}</span>
              <span class="fine">{x.score}</span>
            </span>
            <span class="bar">
              <span style={{ width: (x.score / 25) * 100 + '%' }} />
            </span>
          </div>
        ))}
        <p>
          <strong>To raise it:</strong> <span class="raise">{score.raise}</span>
        </p>
        {!ai && p.transcript && editProvider(settings.value) && (
          <button type="button" class="btn sm ghost" disabled={reading} onClick={() => void judge()}>
            {reading ? 'Reading your words…' : 'Also judge my words'}
          </button>
        )}
      </section>
      {!d ? (
        <p class="fine">Titles, descriptions and hashtags are written when AI is connected.</p>
      ) : (
        <>
          <Block title="Title" name="title">
            <textarea class="field" rows={2} aria-label="Title" readOnly value={title} />
            <button type="button" class="btn sm ghost" onClick={() => copy(title)}>
              Copy
            </button>
          </Block>
          <Block title="Description" name="description">
            <textarea class="field" rows={8} aria-label="Description" readOnly value={description} />
            <button type="button" class="btn sm ghost" onClick={() => copy(description)}>
              Copy
            </button>
          </Block>
        </>
      )}
    </div>
  );
}
