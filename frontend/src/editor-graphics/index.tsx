// The graphics panel in the editor: its own tab, and the Edit tab while a graphic is selected.
import { fillSlot } from '../editor/slots';
import { GraphicsPanel, selectedGraphic } from './Panel';

export function registerGraphicsPanel(): void {
  fillSlot('Graphics', (_tab, api) => <GraphicsPanel api={api} />);
  fillSlot('Edit', (_tab, api) => (selectedGraphic(api) ? <GraphicsPanel api={api} /> : null));
}
