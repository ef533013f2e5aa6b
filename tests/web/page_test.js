// The browser test: the web build in headless Chromium (Debian's), driven by playwright-core.
//
//   node tests/web/page_test.js SITE_DIR NATIVE_BINARY ASSETS_DIR
//
// 1. Plays tests/web/checkpoints.txt in the native headless build and in the page; the scene and node
//    states at every checkpoint, and the pictures taken there, must agree.
// 2. A player's walk with injected touches and the mouse: splash, title, story, level screen, level 1,
//    the goggles off, the back key (Escape) and the browser's back gesture; the page's own screenshots at
//    known points; the screen views reach the analytics endpoint (a local server).
// 3. A setting written before a reload is still there after it, and one written just before the tab is
//    closed is there in the next tab.
// 4. Every level played to its end (tests/replays/level*_playthrough.txt, levels 1 and 2 reached through the
//    menus first) in the page and natively: the final states agree.
// No console errors and no page errors anywhere. Only 127.0.0.1 is contacted.
'use strict';
const http = require('http');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const [siteDir, nativeBinary, assetsDir] = process.argv.slice(2);
if (!siteDir || !nativeBinary || !assetsDir) {
  console.error('usage: page_test.js SITE_DIR NATIVE_BINARY ASSETS_DIR');
  process.exit(2);
}
const here = __dirname;
const checkpointScript = path.join(here, 'checkpoints.txt');
const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

// --- a local server: the site, the replay script, and an analytics endpoint that counts hits ---
const hits = [];
const scripts = new Map();  // served at /scripts/NAME
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function startServer() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname === '/collect') {
      hits.push(url.search);
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' });
      return res.end('ok');
    }
    if (url.pathname.startsWith('/scripts/') && scripts.has(url.pathname.slice(9))) {
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      return res.end(scripts.get(url.pathname.slice(9)));
    }
    const file = url.pathname === '/checkpoints.txt' ? checkpointScript
      : path.join(siteDir, path.normalize(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(siteDir) && file !== checkpointScript) { res.writeHead(403); return res.end(); }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); return res.end(); }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- the page ---
const sleep = ms => new Promise(r => setTimeout(r, ms));
const messages = [];
function watch(page, label) {
  page.on('console', m => {
    messages.push(`${label} ${m.type()}: ${m.text()}`);
    if (m.type() === 'error') failures.push(`${label} console error: ${m.text()}`);
  });
  page.on('pageerror', e => failures.push(`${label} page error: ${e.stack || e}`));
  page.on('dialog', d => d.dismiss());  // the game's message boxes
}
async function waitFor(page, fn, arg, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await page.evaluate(fn, arg).catch(() => undefined);
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(100);
  }
}
async function started(page) {
  await waitFor(page, () => window.Module && Module.lumiStarted && typeof Module._lumi_write_dump === 'function',
                null, 180000, 'the game to start');
}
async function dump(page) {
  return JSON.parse(await page.evaluate(() => {
    Module.ccall('lumi_write_dump', 'number', ['string'], ['/tmp/page-dump.json']);
    return FS.readFile('/tmp/page-dump.json', { encoding: 'utf8' });
  }));
}
async function waitScene(page, scene, minFrames = 0) {
  const end = Date.now() + 120000;
  for (;;) {
    const d = await dump(page);
    if (d.scene === scene && d.frame >= minFrames) return d;
    if (Date.now() > end) throw new Error(`timed out waiting for ${scene} (at ${d.scene})`);
    await sleep(100);
  }
}
// Waits on the game's own clock: a slow machine draws fewer frames a second, and the game's timers (input
// switched on after an entrance, the one-second locks) count frames, not wall time.
async function waitSim(page, seconds) {
  const start = (await dump(page)).time;
  const end = Date.now() + 60000 + seconds * 20000;
  while ((await dump(page)).time < start + seconds) {
    if (Date.now() > end) throw new Error(`the game's clock stopped (waiting ${seconds} s)`);
    await sleep(50);
  }
}
// The page's sound as the browser has it: SDL's audio context, and the loudest sample the mixer has handed
// the browser since the first look (the audio node's fill is watched from then on).
async function sound(page) {
  return page.evaluate(() => {
    const sdl = Module.SDL2;
    if (!sdl || !sdl.audioContext) return { state: 'no audio context', peak: 0, blocks: 0 };
    const node = sdl.audio && sdl.audio.scriptProcessorNode;
    if (node && !node.lumiHeard) {
      const fill = node.onaudioprocess;
      node.lumiHeard = { peak: 0, blocks: 0 };
      node.onaudioprocess = function (e) {
        fill.call(this, e);
        const heard = node.lumiHeard;
        for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c)
          for (const v of e.outputBuffer.getChannelData(c)) heard.peak = Math.max(heard.peak, Math.abs(v));
        ++heard.blocks;
      };
    }
    const heard = (node && node.lumiHeard) || { peak: 0, blocks: 0 };
    return { state: sdl.audioContext.state, peak: heard.peak, blocks: heard.blocks };
  });
}
// The settings file (written at the end of the frame that changed a setting) holds the host's setting.
function settingWritten() {
  const file = '/data/UserDefault.plist';
  return FS.analyzePath(file).exists && FS.readFile(file, { encoding: 'utf8' }).includes('isAdColonyAdAvailable');
}
function findNode(d, name) { return d.nodes.find(n => n.name === name || n.path === name); }
// Design units (1024 x 768, origin bottom left) to page pixels over the letterboxed canvas.
async function toPage(page, x, y) {
  const r = await page.locator('#canvas').boundingBox();
  return { x: r.x + (x / 1024) * r.width, y: r.y + ((768 - y) / 768) * r.height };
}
async function nodeCentre(page, name) {
  const n = findNode(await dump(page), name);
  if (!n) throw new Error('no node ' + name);
  return toPage(page, n.box[0] + n.box[2] / 2, n.box[1] + n.box[3] / 2);
}
async function touchTap(page, name) {
  const p = await nodeCentre(page, name);
  await page.touchscreen.tap(p.x, p.y);
}
async function mouseTap(page, name) {
  const p = await nodeCentre(page, name);
  await page.mouse.click(p.x, p.y);
}

// --- pictures: decoded in the browser and reduced to a grid of block averages (each block the mean of the
// pixels whose centres fall in it), so pictures of different sizes of the same design space compare ---
async function blockAverages(page, pngBuffers, cols = 32, rows = 24) {
  return page.evaluate(async ({ images, cols, rows }) => {
    const out = [];
    for (const b64 of images) {
      const img = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, img.width, img.height).data;
      const sums = new Float64Array(cols * rows * 4), counts = new Float64Array(cols * rows);
      for (let y = 0; y < img.height; ++y) {
        const by = Math.min(rows - 1, Math.floor((y + 0.5) * rows / img.height));
        for (let x = 0; x < img.width; ++x) {
          const bx = Math.min(cols - 1, Math.floor((x + 0.5) * cols / img.width));
          const b = by * cols + bx, i = (y * img.width + x) * 4;
          for (let k = 0; k < 4; ++k) sums[b * 4 + k] += px[i + k];
          counts[b] += 1;
        }
      }
      out.push(Array.from(sums, (v, i) => v / counts[i >> 2]));
    }
    return out;
  }, { images: pngBuffers.map(b => b.toString('base64')), cols, rows });
}
function pictureDifference(a, b) {
  let sum = 0, max = 0, n = 0;
  for (let i = 0; i < a.length; i += 4)
    for (let k = 0; k < 3; ++k) {
      const d = Math.abs(a[i + k] - b[i + k]);
      sum += d; max = Math.max(max, d); ++n;
    }
  return { mean: sum / n, max };
}

// A failed picture check leaves both pictures for a look.
function keepPictures(name, nativePng, pagePng) {
  const dir = path.join(os.tmpdir(), 'lumi-web-failures');
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, `${name}-native.png`), nativePng);
  fs.writeFileSync(path.join(dir, `${name}-page.png`), pagePng);
  console.log(`     pictures kept in ${dir}`);
}

// --- dumps: what must agree between the native run and the page ---
const nodeFields = ['path', 'name', 'type', 'visible', 'opacity', 'x', 'y', 'z', 'tag', 'scaleX', 'scaleY', 'rotation',
                    'texture', 'text', 'animations', 'actions'];
function compareDumps(native, page, label) {
  const problems = [];
  // Labels are laid out from measured text, and the page's fonts are shaped without HarfBuzz: a word of an
  // instruction can sit up to a few units off. Everything else must agree to rounding.
  const sameField = (f, a, b, type) => {
    if (typeof a !== 'number' || typeof b !== 'number') return JSON.stringify(a) === JSON.stringify(b);
    const tolerance = (f === 'x' || f === 'y') ? (type === 'Label' ? 4 : 1) : 1e-3;
    return Math.abs(a - b) <= tolerance;
  };
  const same = (a, b) => sameField('', a, b);
  for (const f of ['scene', 'frame', 'time', 'globals'])
    if (!same(native[f], page[f])) problems.push(`${f}: ${JSON.stringify(native[f])} vs ${JSON.stringify(page[f])}`);
  if (native.nodes.length !== page.nodes.length) problems.push(`node count ${native.nodes.length} vs ${page.nodes.length}`);
  for (let i = 0; i < Math.min(native.nodes.length, page.nodes.length) && problems.length < 8; ++i)
    for (const f of nodeFields)
      if (!sameField(f, native.nodes[i][f], page.nodes[i][f], native.nodes[i].type))
        problems.push(`${native.nodes[i].path}.${f}: ${JSON.stringify(native.nodes[i][f])} vs ${JSON.stringify(page.nodes[i][f])}`);
  const storeKeys = new Set([...Object.keys(native.store || {}), ...Object.keys(page.store || {})]);
  for (const k of storeKeys) if (!same(native.store[k], page.store[k])) problems.push(`store ${k}`);
  check(problems.length === 0, `${label}: native and page states agree${problems.length ? ' (' + problems.join('; ') + ')' : ''}`);
}

async function main() {
  const t0 = Date.now();
  const server = await startServer();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
  });
  try {
    // 1. The same replay, native and in the page.
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lumi-web-'));
    const common = ['--seed', '7', '--no-analytics', '--lang', 'en'];
    execFileSync(nativeBinary, ['--headless', '--replay', checkpointScript, '--assets', assetsDir,
                                '--data-dir', path.join(work, 'data'), ...common],
                 { cwd: work, env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
    {
      const context = await browser.newContext({ viewport: { width: 1280, height: 760 } });
      const page = await context.newPage();
      watch(page, 'replay');
      const query = new URLSearchParams([['replay', '/checkpoints.txt'], ...common.map(a => ['arg', a])]);
      await page.goto(base + '?' + query);
      await started(page);
      await waitFor(page, () => FS.analyzePath('/cp-back.json').exists, null, 300000, 'the last checkpoint');
      for (const name of ['splash', 'main', 'story', 'levels', 'level1', 'goggles-off', 'back']) {
        const pageDump = JSON.parse(await page.evaluate(n => FS.readFile(n, { encoding: 'utf8' }), `/cp-${name}.json`));
        compareDumps(JSON.parse(fs.readFileSync(path.join(work, `cp-${name}.json`), 'utf8')), pageDump, name);
      }
      for (const name of ['splash', 'level1']) {
        const pagePng = Buffer.from(await page.evaluate(n => Array.from(FS.readFile(n)), `/cp-${name}.png`));
        const [a, b] = await blockAverages(page, [fs.readFileSync(path.join(work, `cp-${name}.png`)), pagePng]);
        const d = pictureDifference(a, b);
        const ok = d.mean < 1.5 && d.max < 16;
        check(ok, `${name}: the page draws what the native build draws (mean ${d.mean.toFixed(2)}, max ${d.max.toFixed(1)})`);
        if (!ok) keepPictures(name, fs.readFileSync(path.join(work, `cp-${name}.png`)), pagePng);
      }
      await context.close();
    }

    // 2. A player's walk, touches and mouse.
    const context = await browser.newContext({ viewport: { width: 1280, height: 760 }, hasTouch: true });
    const page = await context.newPage();
    watch(page, 'play');
    const endpoint = base + 'collect';
    const query = new URLSearchParams([['arg', '--analytics-endpoint'], ['arg', endpoint], ['arg', '--lang'], ['arg', 'en']]);
    await page.goto(base + '?' + query);
    await started(page);
    await waitScene(page, 'SplashActivity', 20);
    const splashShot = await page.locator('#canvas').screenshot();
    const box = await page.locator('#canvas').boundingBox();
    check(Math.abs(box.width / box.height - 16 / 9) < 0.01, `the canvas keeps 16:9 (${box.width} x ${box.height})`);
    {
      const native = path.join(os.tmpdir(), `lumi-web-splash-${process.pid}.png`);
      fs.writeFileSync(path.join(os.tmpdir(), `lumi-web-splash-${process.pid}.txt`), `wait 0.5\nscreenshot ${native}\n`);
      execFileSync(nativeBinary, ['--headless', '--replay', path.join(os.tmpdir(), `lumi-web-splash-${process.pid}.txt`),
                                  '--assets', assetsDir, '--data-dir', path.join(work, 'data2'), '--no-analytics'],
                   { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
      // The page's own screenshot of the canvas (1280 x 720, stretched from the 4:3 design space) against
      // the native picture, both shrunk to the same grid.
      const [a, b] = await blockAverages(page, [fs.readFileSync(native), splashShot]);
      const d = pictureDifference(a, b);
      const ok = d.mean < 3 && d.max < 30;
      check(ok, `splash on screen looks like the native splash (mean ${d.mean.toFixed(2)}, max ${d.max.toFixed(1)})`);
      if (!ok) keepPictures('screen-splash', fs.readFileSync(native), splashShot);
    }
    // Headless Chromium lets a page's sound start unasked, whatever its autoplay flag says; a visitor's
    // browser holds it back until the first touch. So the page's audio is held back here as that browser
    // would, and the first touch must start it.
    const silent = await page.evaluate(() => Module.SDL2.audioContext.suspend().then(() => Module.SDL2.audioContext.state));
    await sound(page);
    check(silent === 'suspended', `the sound is held back before the first touch (audio context ${silent})`);
    await touchTap(page, 'playButton');
    await waitScene(page, 'MainScreen', 0);
    await waitSim(page, 1.5);
    // The main screen's music: the context runs and the mixer fills it with more than silence.
    const heard = await waitFor(page, () => {
      const node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
      return node && node.lumiHeard && node.lumiHeard.peak > 0.01 && Module.SDL2.audioContext.state;
    }, null, 30000, 'the music to be heard').catch(() => undefined);
    const playing = await sound(page);
    check(heard === 'running', `the first touch starts the sound (audio context ${playing.state}, ` +
          `${playing.blocks} blocks, loudest sample ${playing.peak.toFixed(3)})`);
    await touchTap(page, 'playButton');
    await waitScene(page, 'StoryView', 0);
    await waitSim(page, 1.2);
    await mouseTap(page, 'nextButton');  // the mouse is a finger too
    await waitSim(page, 0.9);
    await touchTap(page, 'nextButton');
    await waitSim(page, 0.9);
    await touchTap(page, 'playButton');
    await waitScene(page, 'LevelScreen', 0);
    await waitSim(page, 1.2);
    // The browser's back gesture is the back key: the level screen goes home.
    await page.evaluate(() => history.back());
    await waitScene(page, 'MainScreen', 0);
    await waitSim(page, 1.5);
    await touchTap(page, 'playButton');
    await waitScene(page, 'StoryView', 0);
    await waitSim(page, 1.2);
    for (const b of ['nextButton', 'nextButton']) { await touchTap(page, b); await waitSim(page, 0.9); }
    await touchTap(page, 'playButton');
    await waitScene(page, 'LevelScreen', 0);
    await waitSim(page, 1.2);
    await touchTap(page, 'levelButton1');
    const level1 = await waitScene(page, 'Phase1', 0);
    check(level1.globals.whichLevel === 1, 'level 1 opened from the level screen by touch');
    await waitSim(page, 3.5);
    const before = findNode(await dump(page), 'goggles');
    await touchTap(page, 'goggles');
    await waitSim(page, 1.0);
    const after = findNode(await dump(page), 'goggles');
    check(before && after && before.visible && (!after.visible || after.x !== before.x || after.y !== before.y),
          'a touch takes the goggles off');
    // Another tab: the page is hidden, then shown again (the game's background and foreground).
    const setHidden = hidden => page.evaluate(h => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const soundsBefore = (await dump(page)).sounds.length;
    await setHidden(true);
    // Until the game has taken it in (its clock stands still in the background, so no game time to wait on).
    await waitFor(page, n => {
      Module.ccall('lumi_write_dump', 'number', ['string'], ['/tmp/page-dump.json']);
      const d = JSON.parse(FS.readFile('/tmp/page-dump.json', { encoding: 'utf8' }));
      return d.sounds.slice(n).some(c => c.call === 'pauseBackgroundMusic');
    }, soundsBefore, 120000, 'the game to go to the background');
    await setHidden(false);
    await waitSim(page, 0.3);
    const calls = (await dump(page)).sounds.slice(soundsBefore).map(c => c.call + (c.volume !== undefined ? ' ' + c.volume : ''));
    const order = ['pauseBackgroundMusic', 'setBackgroundMusicVolume 0', 'setEffectsVolume 0',
                   'resumeBackgroundMusic', 'setBackgroundMusicVolume 1', 'setEffectsVolume 1'];
    check(order.every((c, i) => calls.indexOf(c) >= 0 && (i === 0 || calls.indexOf(c) > calls.indexOf(order[i - 1]))),
          `another tab silences the game and coming back restores it (${calls.join(', ')})`);
    const levelShot = await page.locator('#canvas').screenshot();
    const [lv] = await blockAverages(page, [levelShot]);
    let spread = 0;
    for (let i = 4; i < lv.length; i += 4) spread = Math.max(spread, Math.abs(lv[i] - lv[0]) + Math.abs(lv[i + 1] - lv[1]));
    check(spread > 60, 'level 1 on screen is a picture, not a blank canvas');
    await page.keyboard.press('Escape');
    await waitScene(page, 'LevelScreen', 0);
    check(true, 'Escape is the back key: level 1 back to the level screen');
    const views = ['QZT_MainScreen', 'QZT_StoryView', 'QZT_LevelScreen', 'QZT_Phase1'];
    // The hits go out on the game's own schedule and arrive when the server has them.
    const reached = () => views.every(v => hits.some(h => h.includes('&cd=' + v + '&')));
    for (const end = Date.now() + 60000; !reached() && Date.now() < end;) await sleep(100);
    check(reached(), `screen views reached the analytics endpoint (${hits.length} hits)`);

    // 3. A setting written before a reload survives it.
    await page.evaluate(() => Module._lumivessa_isAdColonyAdAvailable());
    await waitFor(page, settingWritten, null, 120000, 'the setting to be written');
    await waitFor(page, () => Module.storageSaved(), null, 60000, 'the settings to reach the browser storage');
    await page.reload();
    await started(page);
    const reloaded = await waitScene(page, 'SplashActivity', 1);
    check(reloaded.store.isAdColonyAdAvailable === true, 'a setting written before the reload is there after it');

    await context.close();

    // A tab closed while the setting's copy to the browser storage is still under way: the copy is held
    // back for good (as if the tab went before it finished), the tab is closed, and the next tab has the
    // setting all the same (the page kept it aside as it went). A fresh profile: nothing stored yet.
    {
      const fresh = await browser.newContext({ viewport: { width: 640, height: 380 } });
      const closing = await fresh.newPage();
      watch(closing, 'closed-tab');
      await closing.goto(base + '?' + query);
      await started(closing);
      const first = await waitScene(closing, 'SplashActivity', 1);
      check(await closing.evaluate(() => !FS.analyzePath('/data/UserDefault.plist').exists || !FS.readFile('/data/UserDefault.plist', { encoding: 'utf8' }).includes('isAdColonyAdAvailable')),
            'a fresh profile has no settings yet');
      await closing.evaluate(() => { FS.syncfs = () => {}; });
      await closing.evaluate(() => Module._lumivessa_isAdColonyAdAvailable());
      await waitFor(closing, settingWritten, null, 120000, 'the setting to be written');
      check(!(await closing.evaluate(() => Module.storageSaved())), 'the setting is not in the browser storage yet');
      await closing.close({ runBeforeUnload: true });
      const reopened = await fresh.newPage();
      watch(reopened, 'reopened');
      await reopened.goto(base + '?' + query);
      await started(reopened);
      const d = await waitScene(reopened, 'SplashActivity', 1);
      check(d.store.isAdColonyAdAvailable === true,
            'a setting whose copy a closed tab cut off is there in the next tab');
      const copied = await waitFor(reopened, () => Module.storageSaved() && !localStorage.getItem('lumivessa-unsaved'),
                                   null, 60000, 'the kept setting to reach the browser storage').catch(() => false);
      check(copied, 'the kept setting is copied on to the browser storage');
      await fresh.close();
    }

    // 4. Every level to its end. The pages play side by side, in small windows (the drawing is not what
    // is compared here).
    const replays = path.join(here, '..', 'replays');
    const menus = fs.readFileSync(path.join(replays, 'menus-to-level-and-home.txt'), 'utf8').split('\n');
    const toLevelScreen = menus.slice(0, menus.findIndex(l => l.startsWith('# at: LevelScreen'))).join('\n');
    const levels = [1, 2, 3, 4, 5].map(n => {
      let text = fs.readFileSync(path.join(replays, `level${n}_playthrough.txt`), 'utf8');
      // Levels 1 and 2 are played from inside the level by their tests: walk there first.
      if (n <= 2) text = `${toLevelScreen}\ntapnode levelButton${n}\nwait 1.5\n${text}`;
      scripts.set(`level${n}.txt`, `${text}\ndump level${n}-end.json\n`);
      const file = path.join(work, `level${n}.txt`);
      fs.writeFileSync(file, scripts.get(`level${n}.txt`));
      execFileSync(nativeBinary, ['--headless', '--replay', file, '--assets', assetsDir,
                                  '--data-dir', path.join(work, `data-level${n}`), ...common],
                   { cwd: work, env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
      return n;
    });
    await Promise.all(levels.map(async n => {
      const ctx = await browser.newContext({ viewport: { width: 480, height: 300 } });
      const p = await ctx.newPage();
      watch(p, `level${n}`);
      const q = new URLSearchParams([['replay', `/scripts/level${n}.txt`], ...common.map(a => ['arg', a])]);
      await p.goto(base + '?' + q);
      await started(p);
      await waitFor(p, f => FS.analyzePath(f).exists, `/level${n}-end.json`, 600000, `the end of level ${n}`);
      const pageEnd = JSON.parse(await p.evaluate(f => FS.readFile(f, { encoding: 'utf8' }), `/level${n}-end.json`));
      const nativeEnd = JSON.parse(fs.readFileSync(path.join(work, `level${n}-end.json`), 'utf8'));
      compareDumps(nativeEnd, pageEnd, `level ${n} played to its end (${pageEnd.scene}, frame ${pageEnd.frame})`);
      await ctx.close();
    }));
    fs.rmSync(work, { recursive: true, force: true });
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`browser test: ${failures.length ? failures.length + ' failed' : 'all passed'} in ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  if (failures.length) {
    console.log(failures.join('\n'));
    console.log('--- page console (last 40 lines)\n' + messages.slice(-40).join('\n'));
    process.exit(1);
  }
}

main().catch(e => {
  console.error(e.stack || String(e));
  console.log('--- page console (last 40 lines)\n' + messages.slice(-40).join('\n'));
  process.exit(1);
});
