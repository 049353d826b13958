// The drawing worker's seal by itself: programs are not checked first and the browser is not
// asked for the worker's policy, so what a program reaches is what the seal lets through.
import { startDrawingWorker } from '../../src/worker/sandbox';

startDrawingWorker({ probe: false, check: false });
