// The project folder with the interchange files, written by the core beside the saved videos.
import { invoke } from '../bridge/ipc';
import type { ProjectRecord } from '../edit/model';
import { projectFiles } from './interchange';

export async function exportProjectFiles(project: ProjectRecord): Promise<string> {
  const files = projectFiles(project);
  return String(await invoke('project_export', { name: String(project.name ?? '').trim() || 'video', files }));
}
