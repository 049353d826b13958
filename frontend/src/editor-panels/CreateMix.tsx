// The talking-and-pictures control on the create screen: the make reads the choice from
// `pictureMix` ("auto", a mix, or nothing for the style's own).
import { useState } from 'preact/hooks';
import { shownMix, type PictureMix } from '../edit/mix';
import { presetOptions } from '../edit/options';
import { format, ownStyles, pictureMix, style } from '../screens/state';
import { MixControl } from './MixControl';

export function chosenMix(v: unknown): PictureMix | null {
  const m = v as PictureMix | null;
  return m && typeof m === 'object' && typeof m.talk === 'number' && typeof m.anim === 'number' ? m : null;
}

export function CreateMix() {
  const [manual, setManual] = useState(false);
  const own = ownStyles.value.find((s) => s.id === style.value);
  const base = own ? { ...presetOptions(own.base, format.value), ...own.opts } : presetOptions(style.value, format.value);
  const chosen = chosenMix(pictureMix.value);
  return (
    <section class="create-mix" data-block="mix">
      <h2>Talking and pictures</h2>
      <MixControl
        value={chosen ?? shownMix(base)}
        onDone={(m) => (pictureMix.value = m)}
        cameras={1}
        auto={!chosen && !manual}
        onAuto={(on) => {
          setManual(!on);
          if (on) pictureMix.value = 'auto';
        }}
      />
    </section>
  );
}
