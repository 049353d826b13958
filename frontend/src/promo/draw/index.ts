// Hands the compositor the promo's beat renderers.
import { setGraphicsHooks } from '../../render/hooks';
import { drawBeat } from './paint';

export { drawCardBeat, drawPictureBeat, drawShotView } from './paint';
export { cardAlpha, clockFace, endCardPill, pulseStrength, wipeAt } from './state';

export function registerPromoBeats(): void {
  setGraphicsHooks({ drawBeat: (g, W, H, t, track, clip, _scene, pic) => drawBeat(g, W, H, t, track, clip, pic) });
}
