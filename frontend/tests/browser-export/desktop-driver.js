// Walks the main road inside the real desktop window (evaluated by the shell after every page
// load; window.__ROAD__ is set before it).
(async () => {
  const road = window.__ROAD__;
  const ipc = (cmd, args) => fetch('ipc://localhost/' + cmd, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args ?? {}) });
  const json = async (cmd, args) => {
    const res = await ipc(cmd, args);
    if (!res.ok) throw new Error(`${cmd}: ${await res.text()}`);
    return res.json();
  };
  const until = async (test, what, ms = 120000) => {
    const end = Date.now() + ms;
    for (;;) {
      const v = test();
      if (v) return v;
      if (Date.now() > end) throw new Error('gave up waiting for ' + what);
      await new Promise((r) => setTimeout(r, 100));
    }
  };
  const button = (scope, text) => [...document.querySelectorAll(scope + ' button')].find((b) => b.textContent.trim() === text);
  const press = async (scope, text) => (await until(() => button(scope, text), `"${text}"`)).click();
  // The page reads its settings as it starts: they are stored once it has settled (it writes
  // its own at start), then it is reloaded, as often as it takes for them to be the ones read.
  const stored = () => {
    try {
      return JSON.parse(localStorage.getItem('zq.settings.v2') ?? '{}').keys?.openai === road.settings.keys.openai;
    } catch {
      return false;
    }
  };
  if (!stored()) {
    const tries = Number(sessionStorage.getItem('road.tries') ?? 0);
    if (tries < 5) {
      await until(() => document.querySelector('[data-screen="tabs"]'), 'the tabs');
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      localStorage.setItem('zq.settings.v2', JSON.stringify(road.settings));
      localStorage.setItem('zq.consent', 'no');
      sessionStorage.setItem('road.tries', String(tries + 1));
      location.reload();
      return;
    }
  }
  const report = { violations: [] };
  document.addEventListener('securitypolicyviolation', (e) => report.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  try {
    report.policy = document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute('content') ?? '';
    await until(() => document.querySelector('[data-screen="tabs"]'), 'the tabs');

    // A phone's 10-bit HEVC clip, converted by the core, plays in this window.
    const copy = await json('optimize_media', { path: road.hevc, preset: 'PresetHEVCHighestQuality' });
    // The window's compositing is off, so no video frame callback comes: the picture is read
    // back once the clip has played half a second.
    const v = document.createElement('video');
    v.muted = true;
    v.crossOrigin = 'anonymous';
    v.src = window.__SNIPORA__.media + copy.split('/').map(encodeURIComponent).join('/').replace(/^\/+/, '');
    v.onerror = () => (report.converted = 'error ' + v.error?.code);
    v.play().catch((e) => (report.converted = String(e)));
    await until(() => report.converted || v.currentTime > 0.5, 'the converted clip playing', 60000);
    if (!report.converted) {
      const g = Object.assign(document.createElement('canvas'), { width: 32, height: 18 }).getContext('2d');
      g.drawImage(v, 0, 0, 32, 18);
      const d = g.getImageData(0, 0, 32, 18).data;
      let lit = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 60) lit++;
      report.converted = `${v.videoWidth}x${v.videoHeight}, ${Math.round((100 * lit) / (32 * 18))}% lit`;
    }
    v.pause();

    // The video dragged onto the window opens the create screen with it.
    const dragged = await ipc('plugin/smoke/drag', { uri: road.uri });
    if (!dragged.ok) throw new Error('drag: ' + (await dragged.text()));
    await until(() => document.querySelector(`[data-screen="create"] [data-picked="${CSS.escape(road.path)}"]`), 'the create screen with the video');
    document.querySelector('.format[data-format="youtube"]').click();
    // the script pasted into the script box's sheet
    await press('.script-box', 'Add your script');
    const box = await until(() => document.querySelector('[role="dialog"][aria-label="Your script"] textarea'), 'the script sheet');
    box.value = road.script;
    box.dispatchEvent(new Event('input', { bubbles: true }));
    await press('.script-card', 'Use this script');
    await until(() => !document.querySelector('.script-sheet'), 'the sheet closed');
    await press('.askbar', 'Make my video');
    await until(() => document.querySelector('[data-screen="making"], [data-screen="editor"]'), 'the making screen');
    // The plan sheet asks once: the user takes the plan as it is.
    const planSheet = () => document.querySelector('[role="dialog"][aria-label="Your edit plan"]');
    await until(() => planSheet() || document.querySelector('[data-screen="editor"]') || document.querySelector('.making-error'), 'the plan or the finished make', 900000);
    if (planSheet()) await press('.plan-foot', 'Start editing now');
    await until(() => document.querySelector('[data-screen="editor"]') || document.querySelector('.making-error'), 'the finished make', 900000);
    if (document.querySelector('.making-error')) throw new Error('the make failed: ' + document.querySelector('.making-error').textContent);
    document.querySelector('.back').click();
    await until(() => document.querySelector('.card'), 'the project card');

    const [card] = JSON.parse(await json('store_get', { name: 'projects-index' }));
    report.project = JSON.parse(await json('store_get', { name: 'project-' + card.id }));

    // Saved from the projects list, watched in the banner and the exports sheet.
    await press('.section-head', 'Select');
    document.querySelector(`[data-project="${card.id}"] .card-open`).click();
    await press('.batchbar', '1080p');
    report.lines = [];
    new MutationObserver(() => {
      const t = document.querySelector('.sjtext')?.textContent;
      if (t && report.lines[report.lines.length - 1] !== t) report.lines.push(t);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
    await press('.batchbar', 'Save video');
    await until(() => document.querySelector('.sjbar.ok, .sjbar.bad'), 'the save', 900000);
    report.chip = document.querySelector('.section-head button.chip .long')?.textContent ?? '';
    document.querySelector('[aria-label="Show the exports"]').click();
    report.jobLine = (await until(() => document.querySelector('.sheet.exports .job .jobline'), 'the exports sheet')).textContent;
    report.showFile = !!button('.sheet.exports', 'Show file');
  } catch (e) {
    report.error = `${e} ${e?.stack ?? ""}`;
  }
  await ipc('plugin/smoke/report', report);
})();
