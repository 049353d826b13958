// The drawing kit as the "kit" module programs draw with: the run time's frame constants and
// modules first, then the kit's own members.
import { initKitBase } from '../kit';
import { registerModule } from '../pymodules';
import { installBasics } from './basics';

registerModule('kit', (m) => {
  initKitBase(m);
  installBasics(m);
});
