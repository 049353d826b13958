// The graphics panel in the editor: its own tab, and the Edit tab while a graphic is selected
// (otherwise the Edit tab keeps what filled it before).
import { fillSlot, slotOf } from '../editor/slots';
import { GraphicsPanel, selectedGraphic } from './Panel';

export function registerGraphicsPanel(): void {
  fillSlot('Graphics', (_tab, api) => <GraphicsPanel api={api} />);
  const edit = slotOf('Edit');
  fillSlot('Edit', (tab, api) => (selectedGraphic(api) ? <GraphicsPanel api={api} /> : (edit?.(tab, api) ?? null)));
}
