// The drawing worker without asking the browser for its policy: served without one, it shows
// what the check and the seal hold by themselves.
import { startDrawingWorker } from '../../src/worker/sandbox';

startDrawingWorker({ probe: false });
