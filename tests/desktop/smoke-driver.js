// Runs inside the real desktop window (evaluated by the shell in smoke mode).
(async () => {
  const report = { violations: [], checks: {} };
  const ipc = (cmd, args) =>
    fetch('ipc://localhost/' + cmd, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args ?? {}) });
  const waitFor = async (test, ms) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (test()) return true;
      await new Promise((r) => setTimeout(r, 50));
    }
    return false;
  };
  document.addEventListener('securitypolicyviolation', (e) => report.violations.push(e.violatedDirective));
  try {
    report.loaded = await waitFor(() => document.querySelector('[data-screen="tabs"]'), 120000);

    // A command through the bridge scheme and its answer.
    const res = await ipc('api_base');
    report.apiBase = { status: res.status, type: res.headers.get('content-type'), body: await res.json() };
    const missing = await ipc('no_such_command');
    report.unknown = { status: missing.status, text: await missing.text() };

    // The page's policy: no eval, no connection to other hosts.
    try { (0, eval)('1'); report.checks.evalBlocked = false; } catch { report.checks.evalBlocked = true; }
    try { await fetch('https://example.invalid/'); report.checks.remoteFetch = 'allowed'; } catch { report.checks.remoteFetch = 'blocked'; }
    // WebAssembly compiles under it (the AAC encoder fallback and wasm runtimes need it).
    try { await WebAssembly.compile(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0])); report.checks.wasm = true; } catch (e) { report.checks.wasm = String(e); }

    // What the web view offers, as measured for this shell.
    report.checks.secure = window.isSecureContext;
    report.checks.webcodecs = typeof VideoEncoder === 'function' && typeof AudioDecoder === 'function';
    report.checks.sharedArrayBuffer = typeof SharedArrayBuffer !== 'undefined';
    // Software GL here serves one live WebGL context at a time and frees a released one a
    // little later, so the worker asks first and the page waits before asking.
    report.checks.workerWebgl = await new Promise((resolve) => {
      try {
        const code = "let ok=false;try{const c=new OffscreenCanvas(4,4);ok=!!c.getContext('webgl2')||('gl1:'+!!new OffscreenCanvas(4,4).getContext('webgl')+' 2d:'+!!new OffscreenCanvas(4,4).getContext('2d'))}catch(e){ok=String(e)}postMessage(ok)";
        const w = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
        w.onmessage = (e) => { resolve(e.data); w.terminate(); };
        w.onerror = () => resolve('error');
        setTimeout(() => resolve('timeout'), 30000);
      } catch (e) { resolve(String(e)); }
    });
    await new Promise((r) => setTimeout(r, 500));
    report.checks.webgl2 = !!document.createElement('canvas').getContext('webgl2');
    try {
      const s = await VideoEncoder.isConfigSupported({ codec: 'avc1.42001f', width: 640, height: 360, bitrate: 1e6 });
      report.checks.h264 = !!s.supported;
    } catch (e) { report.checks.h264 = String(e); }
    // AAC through WebCodecs both ways (the web process died in GStreamer's avdec_aac before
    // its rank was lowered), and AV1 encoding reported unsupported rather than asserting.
    try {
      const chunks = [];
      let config = null;
      const enc = new AudioEncoder({ output: (c, m) => { chunks.push(c); if (m?.decoderConfig) config = m.decoderConfig; }, error: (e) => { throw e; } });
      enc.configure({ codec: 'mp4a.40.2', sampleRate: 48000, numberOfChannels: 1, bitrate: 96000 });
      for (let i = 0; i < 20; i++) {
        const data = new Float32Array(1024).map((_, k) => Math.sin((i * 1024 + k) / 10) * 0.5);
        enc.encode(new AudioData({ format: 'f32', sampleRate: 48000, numberOfFrames: 1024, numberOfChannels: 1, timestamp: (i * 1024 * 1e6) / 48000, data }));
      }
      await enc.flush();
      let frames = 0;
      const dec = new AudioDecoder({ output: (a) => { frames += a.numberOfFrames; a.close(); }, error: (e) => { throw e; } });
      dec.configure(config ?? { codec: 'mp4a.40.2', sampleRate: 48000, numberOfChannels: 1 });
      for (const c of chunks) dec.decode(c);
      await dec.flush();
      report.checks.aac = chunks.length > 0 && frames > 0;
    } catch (e) { report.checks.aac = String(e); }
    try {
      const s = await VideoEncoder.isConfigSupported({ codec: 'av01.0.04M.08', width: 640, height: 360, bitrate: 1e6 });
      report.checks.av1EncodeOff = !s.supported;
    } catch (e) { report.checks.av1EncodeOff = String(e); }
    // The bridge scheme carries large bodies whole and many requests at once.
    {
      const big = new Uint8Array(64 * 1024 * 1024);
      for (let i = 0; i < big.length; i += 4096) big[i] = (i / 4096) & 255;
      big[big.length - 1] = 7;
      let h = 0x811c9dc5;
      for (let i = 0; i < big.length; i++) h = Math.imul(h ^ big[i], 0x01000193) >>> 0;
      const res = await fetch('ipc://localhost/plugin/smoke/echo', { method: 'POST', headers: { 'Content-Type': 'application/octet-stream' }, body: big });
      const echo = await res.json();
      report.checks.bigBody = echo.length === big.length && echo.fnv === h;
      const many = await Promise.all(Array.from({ length: 64 }, () => ipc('api_base').then((r) => r.status)));
      report.checks.parallel = many.every((s) => s === 200);
    }
    for (const codec of ['hvc1.1.6.L93.B0', 'vp8', 'vp09.00.10.08']) {
      try {
        const s = await VideoEncoder.isConfigSupported({ codec, width: 640, height: 360, bitrate: 1e6 });
        report.checks['encode ' + codec] = !!s.supported;
      } catch (e) { report.checks['encode ' + codec] = String(e); }
    }
    try {
      const s = await AudioEncoder.isConfigSupported({ codec: 'opus', sampleRate: 48000, numberOfChannels: 1, bitrate: 64000 });
      report.checks.opus = !!s.supported;
    } catch (e) { report.checks.opus = String(e); }
    try {
      const off = new OfflineAudioContext(1, 4800, 48000);
      const osc = off.createOscillator();
      osc.connect(off.destination);
      osc.start();
      const rendered = await off.startRendering();
      report.checks.offlineAudio = rendered.length === 4800 && rendered.getChannelData(0).some((v) => v !== 0);
    } catch (e) { report.checks.offlineAudio = String(e); }
    report.checks.webLocks = await navigator.locks.request('smoke', async (lock) => !!lock).catch((e) => String(e));
    report.checks.moduleWorker = await new Promise((resolve) => {
      try {
        const src = "const m = await Promise.resolve(42); postMessage(m);";
        const w = new Worker(URL.createObjectURL(new Blob([src], { type: 'text/javascript' })), { type: 'module' });
        w.onmessage = (e) => { resolve(e.data === 42); w.terminate(); };
        w.onerror = () => resolve('error');
        setTimeout(() => resolve('timeout'), 30000);
      } catch (e) { resolve(String(e)); }
    });
    try {
      const ctx = new AudioContext();
      await Promise.race([ctx.resume(), new Promise((r) => setTimeout(r, 30000))]);
      report.checks.audio = ctx.state;
      await ctx.close();
    } catch (e) { report.checks.audio = String(e); }

    // Byte ranges of local files: the loopback endpoint (for media elements) and the
    // local-file scheme; names beginning with a dot stay out of reach.
    const drop0 = window.__SMOKE_DROP__;
    const enc = (p) => p.split('/').map(encodeURIComponent).join('/').replace(/^\/+/, '');
    const ranged = async (url, range = 'bytes=4-11') => {
      try {
        const r = await fetch(url, { headers: { Range: range } });
        return { status: r.status, length: (await r.arrayBuffer()).byteLength, range: r.headers.get('content-range') };
      } catch (e) { return { error: String(e) }; }
    };
    report.files = {
      media: await ranged(window.__SNIPORA__.media + enc(drop0.path)),
      mediaHidden: await ranged(window.__SNIPORA__.media + enc(drop0.hidden)),
      mediaBadToken: await ranged(window.__SNIPORA__.media.replace(/\/[0-9a-f]+\/$/, '/00/') + enc(drop0.path)),
      scheme: await ranged('localfile://localhost/' + enc(drop0.path)),
      schemeHidden: await ranged('localfile://localhost/' + enc(drop0.hidden)),
      schemeSuffix: await ranged('localfile://localhost/' + enc(drop0.path), 'bytes=-4'),
    };

    // The native file dialog: cancelled it answers null; a path typed into it is the pick.
    {
      const drop1 = window.__SMOKE_DROP__;
      const options = { multiple: false, filters: [{ name: 'video', extensions: ['mp4', 'mov'] }] };
      const answer = async (res) => ({ status: res.status, body: await res.text() });
      // The shell answers the dialog once it is on screen.
      let pending = ipc('plugin/dialog/open', options);
      await ipc('plugin/smoke/dialog', {});
      report.dialogCancel = await answer(await pending);
      pending = ipc('plugin/dialog/open', options);
      await ipc('plugin/smoke/dialog', { pick: drop1.pick });
      report.dialogPick = await answer(await pending);
    }

    // A file dragged over the window highlights the home area; dropped, the core's
    // drag-drop event opens the create screen with it.
    const drop = window.__SMOKE_DROP__;
    const dragged = await ipc('plugin/smoke/drag', { uri: drop.uri });
    report.dragStart = dragged.status === 200 ? 'ok' : await dragged.text();
    report.hovered = await waitFor(() => document.querySelector('.home.hover'), 60000);
    report.created = await waitFor(() => {
      const el = document.querySelector('[data-screen="create"] [data-picked]');
      return el && el.getAttribute('data-picked') === drop.path;
    }, 60000);
    // Its size, read through the loopback media endpoint, picks the shape.
    report.format = (await waitFor(() => document.querySelector('.format.on[data-format="youtube"]'), 60000)) ? 'youtube' : document.querySelector('.format.on')?.getAttribute('data-format');
    report.pickedName = document.querySelector('.picked-name')?.textContent ?? null;
    report.nameField = document.querySelector('input.name')?.value ?? null;
    await new Promise((r) => setTimeout(r, 300));
  } catch (e) {
    report.error = String(e && e.stack || e);
  }
  report.waitForPaint = true;
  await ipc('plugin/smoke/report', report);
})();
