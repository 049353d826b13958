// The drawing kit as the "kit" module programs draw with: the run time's frame constants and
// modules first, then the kit's own members, then the country map's.
import { initKitBase } from '../kit';
import { importModule, registerModule } from '../pymodules';
import { setProp } from '../py';
import { installBasics } from './basics';
import './maps';

const FROM_MAPS = ['Map', 'draw_india', 'india_rings', 'country_name', 'PLACES'];

registerModule('kit', (m) => {
  initKitBase(m);
  installBasics(m);
  const maps = importModule('maps');
  for (const k of FROM_MAPS) setProp(m, k, maps[k]);
});
