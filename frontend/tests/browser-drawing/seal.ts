// The drawing worker without asking the browser for its policy: served without one, it shows
// what the worker's own seal holds by itself.
import { startDrawingWorker } from '../../src/worker/sandbox';

startDrawingWorker({ probe: false });
