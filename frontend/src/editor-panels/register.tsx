// The editor's whole-video panels in their tabs.
import { fillClipFinder, fillSlot } from '../editor/slots';
import { ClipFinder } from './ClipFinder';
import { BeatList } from './BeatList';
import { BrandPanel } from './BrandPanel';
import { BrollPanel } from './BrollPanel';
import { CaptionsPanel } from './CaptionsPanel';
import { CleanupPanel } from './CleanupPanel';
import { ColourPanel } from './ColourPanel';
import { MomentFinder } from './MomentFinder';
import { MusicPanel } from './MusicPanel';
import { PostPanel } from './PostPanel';
import { StylePanel } from './StylePanel';
import { TextPanel } from './TextPanel';
import './panels.css';

export function registerEditorPanels(): void {
  fillSlot('Beats', (_t, api) => <BeatList api={api} />);
  fillSlot('Style', (_t, api) => <StylePanel api={api} />);
  fillSlot('Edit', (_t, api) => (
    <>
      <CleanupPanel api={api} />
      <MomentFinder api={api} />
    </>
  ));
  fillSlot('Captions', (_t, api) => <CaptionsPanel api={api} />);
  fillSlot('Brand', (_t, api) => <BrandPanel api={api} />);
  fillSlot('Colour', (_t, api) => <ColourPanel api={api} />);
  fillSlot('Music', (_t, api) => <MusicPanel api={api} />);
  fillSlot('B-roll', (_t, api) => <BrollPanel api={api} />);
  fillSlot('Text', (_t, api) => <TextPanel api={api} />);
  fillClipFinder((api, close) => <ClipFinder api={api} close={close} />);
  fillSlot('Post', (_t, api) => <PostPanel api={api} />);
}
