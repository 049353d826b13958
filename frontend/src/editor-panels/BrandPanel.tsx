// The Brand panel: the logo, two brand colours, the brand font and the opening and ending cards,
// kept on the project and on this device for the next video.
import { baseName, mediaUrl, pickFiles } from '../bridge';
import { ACCENTS, FONTS, fontStack, LOGO_CORNERS } from '../edit/formats';
import type { PanelApi } from '../editor/slots';
import { loadBrandKit, saveBrandKit, type BrandCard, type BrandKit } from '../graphics/brandkit';
import { TERMS, type MediaItem } from '../make/rights';
import { captionsFromKit, changeCard, changeKit, kitOf, newKit, sameColour, SECOND_SWATCHES } from './brand';
import { Block, Choice, message } from './ui';

// One picture from the file dialog, added to the media pool.
async function pickLogo(api: PanelApi): Promise<{ key: string; url: string } | null> {
  const [path] = await pickFiles('image');
  if (!path) return null;
  const item: MediaItem = { key: 'logo:' + path, name: baseName(path), path, url: mediaUrl(path), type: 'image', lic: { source: 'own', terms: TERMS.own, at: Date.now(), people: 'own' } };
  api.store.set((p) => ({ ...p, media: { ...p.media, [item.key]: item } }));
  return { key: item.key, url: item.url! };
}

function ColourRow({ name, value, swatches, onPick }: { name: string; value: string | undefined; swatches: string[]; onPick: (c: string) => void }) {
  return (
    <div class="sp-field">
      <span>{name}</span>
      <div class="row swatches">
        {swatches.map((c) => (
          <button type="button" key={c} class={'swatch' + (sameColour(value, c) ? ' on' : '')} aria-label={c} aria-pressed={sameColour(value, c)} style={{ background: c }} onClick={() => onPick(c)} />
        ))}
        <input type="color" class="swatch round" aria-label={name + ', any colour'} value={/^#[0-9a-f]{6}$/i.test(value ?? '') ? value!.toLowerCase() : '#000000'} onInput={(e) => onPick(e.currentTarget.value)} />
      </div>
    </div>
  );
}

function CardEditor({ title, hint, placeholder, card, onChange }: { title: string; hint: string; placeholder: string; card: BrandCard; onChange: (patch: Partial<BrandCard>) => void }) {
  return (
    <Block title={title} name={title}>
      <label class="row">
        <span class="fine grow">{hint}</span>
        <input type="checkbox" aria-label={title} checked={!!card.on} onChange={(e) => onChange({ on: e.currentTarget.checked })} />
      </label>
      {card.on && (
        <>
          <label class="sp-field">
            <span>Words on the card</span>
            <input class="field" placeholder={placeholder} value={card.text} onInput={(e) => onChange({ text: e.currentTarget.value })} />
          </label>
          <label class="sp-slider">
            <span>How long: {card.dur.toFixed(1)} seconds</span>
            <input type="range" aria-label={title + ' length'} min={1} max={5} step={0.1} value={card.dur} onInput={(e) => onChange({ dur: Number(e.currentTarget.value) })} />
          </label>
        </>
      )}
    </Block>
  );
}

export function BrandPanel({ api }: { api: PanelApi }) {
  const opts = api.store.project().opts ?? {};
  const kit = kitOf(opts);
  const put = (next: BrandKit) => {
    saveBrandKit(next);
    api.mergeOptions({ brand: next });
  };

  if (!kit) {
    const saved = loadBrandKit();
    return (
      <div class="sp-panel brand-panel" data-panel="Brand">
        <h3>Your brand</h3>
        <p class="fine">Put your logo on every video, use your colours and font, and add an opening or closing card.</p>
        {saved && (
          <button type="button" class="btn brand sm" onClick={() => put(saved)}>
            Use my saved brand kit
          </button>
        )}
        <button type="button" class="btn sm" onClick={() => put(newKit(opts))}>
          Start a new brand kit
        </button>
      </div>
    );
  }

  const edit = (patch: Partial<BrandKit>) => put(changeKit(kitOf(api.store.project().opts), patch));
  const card = (which: 'intro' | 'outro') => (patch: Partial<BrandCard>) => put(changeCard(kitOf(api.store.project().opts), which, patch));
  const colors = kit.colors ?? ['', ''];
  const font = kit.font ?? opts.font;
  const chooseLogo = async () => {
    try {
      const logo = await pickLogo(api);
      if (logo) edit({ logo: logo.key, logoUrl: logo.url });
    } catch (e) {
      api.setError(message(e));
    }
  };

  return (
    <div class="sp-panel brand-panel" data-panel="Brand">
      <Block title="Logo" name="logo">
        <div class="row">
          <span class="logo-box">{kit.logoUrl ? <img src={kit.logoUrl} alt="Your logo" /> : <span class="fine">No logo yet</span>}</span>
          <button type="button" class="btn sm" onClick={() => void chooseLogo()}>
            {kit.logo ? 'Change logo' : 'Choose logo'}
          </button>
          {kit.logo && (
            <button type="button" class="btn sm ghost" onClick={() => edit({ logo: undefined, logoUrl: undefined })}>
              Remove
            </button>
          )}
        </div>
        {kit.logo && (
          <>
            <span class="lbl">Where it sits</span>
            <Choice label="Where it sits" items={LOGO_CORNERS} value={kit.corner} onPick={(corner) => edit({ corner })} />
            <label class="sp-slider">
              <span>Size</span>
              <input type="range" aria-label="Logo size" min={0.06} max={0.3} step={0.01} value={kit.size} onInput={(e) => edit({ size: Number(e.currentTarget.value) })} />
            </label>
            <label class="sp-slider">
              <span>How solid</span>
              <input type="range" aria-label="Logo opacity" min={0.2} max={1} step={0.05} value={kit.opacity} onInput={(e) => edit({ opacity: Number(e.currentTarget.value) })} />
            </label>
          </>
        )}
      </Block>
      <Block title="Brand colours" name="colours">
        <ColourRow name="Main colour" value={colors[0]} swatches={ACCENTS} onPick={(c) => edit({ colors: [c, colors[1]] })} />
        <ColourRow name="Second colour" value={colors[1]} swatches={SECOND_SWATCHES} onPick={(c) => edit({ colors: [colors[0], c] })} />
      </Block>
      <Block title="Brand font" name="font">
        <Choice label="Brand font" items={FONTS.map((f) => ({ id: f.id, label: <span style={{ fontFamily: fontStack(f.id), fontWeight: f.weight }}>{f.label}</span> }))} value={font} onPick={(id) => edit({ font: id })} />
      </Block>
      <button type="button" class="btn sm ghost" onClick={() => api.mergeOptions(captionsFromKit(kit))}>
        Use my colour and font for captions
      </button>
      <CardEditor title="Opening card" hint="Shown over the first moments" placeholder="Your name or business" card={kit.intro} onChange={card('intro')} />
      <CardEditor title="Ending card" hint="Shown over the last moments" placeholder="Follow for more" card={kit.outro} onChange={card('outro')} />
      <button type="button" class="btn sm ghost" onClick={() => api.mergeOptions({ brand: undefined })}>
        Turn off the brand kit for this video
      </button>
      <p class="fine">Your kit is kept on this device for your next video.</p>
    </div>
  );
}
