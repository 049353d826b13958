// A page that exposes the bridge module to the browser tests, served by the real core.
import * as bridge from '../../src/bridge';

declare global {
  interface Window {
    bridge: typeof bridge;
  }
}

window.bridge = bridge;
document.body.dataset.ready = '1';
