// The drawing worker's script: served as one file under its own policy (no network, no imports).
import { startDrawingWorker } from './sandbox';

startDrawingWorker({ probe: true });
