// Writes the interchange files of a stored project document (a JSON file) into a folder, with
// the front end's own writers: `vite-node tests/browser-export/project-files.ts doc.json out/`.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { projectFiles } from '../../src/export/interchange';
import { fromDocument, type ProjectDocument } from '../../src/store/document';

const [doc, out] = process.argv.slice(2);
const project = fromDocument(JSON.parse(readFileSync(doc, 'utf8')) as ProjectDocument);
mkdirSync(out, { recursive: true });
for (const f of projectFiles(project)) writeFileSync(join(out, f.name), f.text);
