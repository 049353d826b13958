// Saving the open project from the editor, as a user does: Export, the small quality, then
// "Show file" in the exports sheet, which names the saved file.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { until } from '../support/core.mjs';

// Answers the saved file's path.
export async function saveVideo(page, context) {
  await page.click('.editor-top .export');
  await page.click('.export-sheet [data-quality="small"]');
  await page.waitForSelector('.sjbar.ok, .sjbar.bad', { timeout: 5 * 120_000 });
  if (!(await page.locator('.sjbar.ok').count())) {
    await page.click('[aria-label="Show the exports"]');
    assert.fail('the save failed: ' + (await page.textContent('.sheet.exports')));
  }
  const revealed = [];
  await context.route('**/ipc/reveal', (route) => {
    revealed.push(JSON.parse(route.request().postData()).path);
    return route.fulfill({ status: 200, contentType: 'application/json', body: 'null' });
  });
  await page.click('[aria-label="Show the exports"]');
  await page.click('.sheet.exports >> text=Show file');
  const path = await until(() => revealed.at(-1), 'the saved file shown');
  assert.ok(existsSync(path), path);
  await page.click('.sheet.exports >> text=Close');
  await context.unroute('**/ipc/reveal');
  return path;
}
