// The Captions panel: when captions show, the caption presets, then style, font, highlight,
// position and fixing a word by hand.
import { useState } from 'preact/hooks';
import { CaptionPresetPanel } from '../chat/CaptionPresetPanel';
import { ACCENTS, CAPTION_MODES, FONTS, fontStack } from '../edit/formats';
import type { Transcript } from '../edit/model';
import type { PanelApi } from '../editor/slots';
import { CAPTION_WHEN } from '../make/prefs';
import { Block, Choice } from './ui';

export const WORDS_SHOWN = 1500;

// A word corrected by hand; an emptied field keeps the word it had.
export function fixWord(t: Transcript, index: number, text: string): Transcript {
  const w = text.trim();
  if (!w || !t.words[index] || t.words[index].w === w) return t;
  return { ...t, words: t.words.map((x, i) => (i === index ? { ...x, w } : x)) };
}

function WordFixer({ api }: { api: PanelApi }) {
  const t = api.store.project().transcript;
  const [editing, setEditing] = useState<number | null>(null);
  if (!t) return <p class="fine">Captions need AI connected.</p>;
  const leave = (i: number, value: string) => {
    setEditing(null);
    const next = fixWord(t, i, value);
    if (next !== t) api.store.set((p) => ({ ...p, transcript: next }));
  };
  return (
    <>
      <p class="fine">Tap any word to correct its spelling.</p>
      <div class="word-fix">
        {t.words.slice(0, WORDS_SHOWN).map((w, i) =>
          editing === i ? (
            <input
              key={i}
              class="field word"
              aria-label="Correct this word"
              value={w.w}
              style={{ width: Math.max(80, 12 * w.w.length) + 'px' }}
              ref={(el) => {
                if (el && document.activeElement !== el) el.focus();
              }}
              onBlur={(e) => leave(i, e.currentTarget.value)}
              onKeyDown={(e) => e.key === 'Enter' && e.currentTarget.blur()}
            />
          ) : (
            <button type="button" key={i} class="word" onClick={() => setEditing(i)}>
              {w.w}
            </button>
          ),
        )}
      </div>
    </>
  );
}

export function CaptionsPanel({ api }: { api: PanelApi }) {
  const opts = api.store.project().opts ?? {};
  const mode = typeof opts.capMode === 'string' && CAPTION_WHEN.some((m) => m.id === opts.capMode) ? opts.capMode : 'smart';
  const accent = opts.accent ?? ACCENTS[0];
  return (
    <div class="sp-panel captions-panel" data-panel="Captions">
      <Block title="When captions show" name="when">
        <Choice label="When captions show" items={CAPTION_WHEN} value={mode} onPick={(capMode) => api.mergeOptions({ capMode })} />
        <p class="fine">{CAPTION_WHEN.find((m) => m.id === mode)!.note}</p>
      </Block>
      <CaptionPresetPanel options={opts} setOpts={api.mergeOptions} />
      <Block title="Caption style">
        <Choice label="Caption style" items={CAPTION_MODES.map((c) => ({ id: c.value, label: c.label }))} value={opts.caption} onPick={(caption) => api.mergeOptions({ caption, capPreset: undefined })} />
      </Block>
      <Block title="Font">
        <Choice
          label="Font"
          items={FONTS.map((f) => ({ id: f.id, label: <span style={{ fontFamily: fontStack(f.id), fontWeight: f.weight }}>{f.label}</span> }))}
          value={opts.font}
          onPick={(font) => api.mergeOptions({ font, capPreset: undefined })}
        />
      </Block>
      <Block title="Highlight colour">
        <div class="row swatches">
          {ACCENTS.map((c) => (
            <button type="button" key={c} class={'swatch' + (accent.toLowerCase() === c.toLowerCase() ? ' on' : '')} aria-label={c} aria-pressed={accent.toLowerCase() === c.toLowerCase()} style={{ background: c }} onClick={() => api.mergeOptions({ accent: c })} />
          ))}
          <input type="color" class="swatch round" aria-label="Pick a highlight colour" value={/^#[0-9a-f]{6}$/i.test(accent) ? accent : '#ffe14d'} onInput={(e) => api.mergeOptions({ accent: e.currentTarget.value })} />
        </div>
      </Block>
      <Block title="Position">
        <input type="range" aria-label="Caption position" min={0.15} max={0.9} step={0.01} value={opts.capPos ?? 0.7} onInput={(e) => api.mergeOptions({ capPos: Number(e.currentTarget.value) })} />
      </Block>
      <Block title="Fix a word">
        <WordFixer api={api} />
      </Block>
    </div>
  );
}
