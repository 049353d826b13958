// Caption presets, each shown with a sample of its words, the emoji toggle and the size slider.
import { CAPTION_PRESETS, fontById, fontStack, type CaptionPreset } from '../edit/formats';
import { captionPresetOptions, type StyleOptions } from '../edit/options';

export interface CaptionPresetPanelProps {
  options: StyleOptions;
  setOpts: (patch: Partial<StyleOptions>) => void;
}

function brightness(hex: string): number {
  const m = /^#?([0-9a-f]{6})$/i.exec(hex);
  if (!m) return 1;
  const n = parseInt(m[1], 16);
  return (0.299 * (n >> 16) + 0.587 * ((n >> 8) & 255) + 0.114 * (n & 255)) / 255;
}

export function sampleStyle(c: CaptionPreset, k: number): Record<string, string | number> {
  const font = fontById(c.font);
  const r = Math.round(2 * c.outline);
  const style: Record<string, string | number> = {
    fontFamily: fontStack(c.font),
    fontWeight: font.weight,
    fontSize: `${17 * c.size}px`,
    color: c.color,
    textShadow: r ? `0 0 ${r}px #000, 0 0 ${r}px #000, 0 2px 3px rgba(0,0,0,.6)` : 'none',
  };
  if (c.case === 'upper') style.textTransform = 'uppercase';
  if (c.case === 'lower') style.textTransform = 'lowercase';
  if (c.caption === 'highlight' && k === 1) Object.assign(style, { background: c.accent, borderRadius: '5px', padding: '0 4px', color: brightness(c.accent) > 0.6 ? '#111' : '#fff' });
  else if ((c.caption === 'bold' || c.caption === 'typewriter') && k === 1) style.color = c.accent;
  else if (c.caption === 'karaoke' && k < 2) style.color = c.accent;
  else if (c.caption === 'boxed') style.color = '#fff';
  return style;
}

export function CaptionPresetPanel(p: CaptionPresetPanelProps) {
  const format = p.options.format ?? 'reel';
  return (
    <div class="cap-panel">
      <div class="cap-presets">
        {CAPTION_PRESETS.map((c) => (
          <button type="button" key={c.id} class={'cap-preset' + (p.options.capPreset === c.id ? ' on' : '')} aria-pressed={p.options.capPreset === c.id} onClick={() => p.setOpts(captionPresetOptions(c.id, format) ?? {})}>
            <span class="cap-sample">
              {['This', 'is', 'it'].map((w, k) => (
                <span key={w} style={sampleStyle(c, k)}>
                  {w}
                </span>
              ))}
            </span>
            <strong>{c.label}</strong>
            <span class="cap-blurb">{c.blurb}</span>
          </button>
        ))}
      </div>
      <label class="cap-toggle">
        <input type="checkbox" checked={!!p.options.capEmoji} onChange={(e) => p.setOpts({ capEmoji: e.currentTarget.checked })} /> Add a matching emoji now and then
      </label>
      <label class="cap-size">
        Caption size
        <input type="range" min={0.7} max={1.4} step={0.01} value={p.options.capSize ?? 1} onInput={(e) => p.setOpts({ capSize: Number(e.currentTarget.value) })} />
      </label>
    </div>
  );
}
