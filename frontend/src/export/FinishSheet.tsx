// "Finish in another editor": writes the project folder with the interchange files.
import { useState } from 'preact/hooks';
import { reveal } from '../bridge/commands';
import type { ProjectRecord } from '../edit/model';
import { exportProjectFiles } from './files';

const lastSegment = (path: string) => path.split(/[/\\]/).filter(Boolean).pop() ?? path;

export function FinishSheet({ project, onClose }: { project: ProjectRecord; onClose: () => void }) {
  const [writing, setWriting] = useState(false);
  const [folder, setFolder] = useState('');
  const [error, setError] = useState('');
  const make = async () => {
    if (folder) {
      void reveal(folder).catch(() => undefined);
      return;
    }
    setWriting(true);
    setError('');
    try {
      const path = await exportProjectFiles(project);
      setFolder(path);
      // The file manager opens on its own time; the sheet says where the folder is at once.
      void reveal(path).catch(() => undefined);
    } catch (e) {
      setError('That did not work: ' + (e instanceof Error ? e.message : String(e)));
    } finally {
      setWriting(false);
    }
  };
  return (
    <div class="sheet-back" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div class="sheet finish" role="dialog" aria-label="Finish in another editor">
        <h2>Finish in another editor</h2>
        <p>Your cut, with its voice, as a project another video editor opens. Your original video is not copied.</p>
        <ul>
          <li>
            <strong>Editors that read xmeml</strong> File, Import: choose the .xml file
          </li>
          <li>
            <strong>Editors that read FCPXML</strong> File, Import, XML: choose the .fcpxml file
          </li>
          <li>
            <strong>Editors that import a timeline</strong> File, Import, Timeline: choose the .fcpxml or the .edl file
          </li>
        </ul>
        <p class="note">Music, text and effects stay in Snipora. Captions come as an .srt file.</p>
        {folder && (
          <p class="saved">
            <span aria-hidden="true">✓</span>
            {' Saved in the folder '}"{lastSegment(folder)}"{' (shown on your computer).'}
          </p>
        )}
        {error && <p class="error">{error}</p>}
        <button class="primary" disabled={writing} onClick={() => void make()}>
          {writing ? 'Writing…' : folder ? 'Show the folder again' : 'Make the project files'}
        </button>
        <button class="ghost" onClick={onClose}>
          Close
        </button>
      </div>
    </div>
  );
}
