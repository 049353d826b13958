// The drawing kit as the "kit" module programs draw with: the run time's frame constants and
// modules first, then the kit's own members, then the public members of "explain" and the
// country map's five.
import { initKitBase } from '../kit';
import { importModule, registerModule } from '../pymodules';
import { setProp } from '../py';
import { installBasics } from './basics';
import './maps';
import { installBodies } from './bodies';
import { installDevices } from './devices';
import { installFilm } from './film';
import { installLines } from './lines';
import { installMotion } from './motion';
import { installScenery } from './scenery';
import { installStage } from './stage';
import { installBio } from './bio';

const FROM_MAPS = ['Map', 'draw_india', 'india_rings', 'country_name', 'PLACES'];

registerModule('explain', (m) => {
  installStage(importModule('kit'), m);
  installDevices(m);
  installBodies(m);
  installMotion(m);
  installLines(importModule('kit'), m);
});

// cells, virus and people
registerModule('bio', installBio);

registerModule('kit', (m) => {
  initKitBase(m);
  installBasics(m);
  installScenery(m);
  installFilm(m);
  for (const name of ['explain']) {
    const mod = importModule(name);
    for (const k of Object.keys(mod)) if (!k.startsWith('_')) setProp(m, k, mod[k]);
  }
  // bio's public members
  const bio = importModule('bio');
  for (const k of Object.keys(bio)) if (!k.startsWith('_')) setProp(m, k, bio[k]);
  const maps = importModule('maps');
  for (const k of FROM_MAPS) setProp(m, k, maps[k]);
  withLook(m);
});

// ---- look: cartoon looks, film effects and soft layers, and the kit's own weather and figures.
// "kit" copies the public members of "look"; the camera helpers look offers are the kit's own.
import { installFigures } from './figures';
import { installLook, lookIntoKit } from './look';
import { installWeather } from './weather';

registerModule('look', (m) => installLook(importModule('kit'), m));

function withLook(kit: ReturnType<typeof importModule>): void {
  installWeather(kit);
  installFigures(kit);
  lookIntoKit(kit, importModule('look'));
}
