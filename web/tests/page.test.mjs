// The page in a real browser (Debian's Chromium, headless): it loads
// without an error, redraws, steps, answers a click, exports, keeps its
// state in the URL's hash and works offline. The times it takes are
// printed, not held to: the machines are shared.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';
import { built, docs } from './common.mjs';

const browserPath = process.env.SIVIA_BROWSER ?? '/usr/bin/chromium';
let server, browser, base;

before(async () => {
  assert.ok(existsSync(join(built, 'index.html')), `no page in ${built}: scripts/web.sh --build-only builds it`);
  server = await serve(built, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  // As root (CI, a chroot) Chromium's sandbox cannot start.
  browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox', '--disable-dev-shm-usage'] });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page with its console errors and uncaught exceptions collected.
async function open(hash = '', options = {}) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 800 }, acceptDownloads: true, ...options });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  // By address: the two workers load the same engine.
  const bytes = new Map();
  page.on('response', async (r) => {
    try {
      bytes.set(r.url().replace(/#.*$/, ''), (await r.body()).length);
    } catch {
      // a response with no body
    }
  });
  const started = Date.now();
  await page.goto(base + hash);
  await pavings(page, 1);
  return { page, context, errors, bytes, firstPicture: Date.now() - started };
}

const count = (page, key) => page.evaluate((k) => Number(document.body.dataset[k] ?? 0), key);
const pavings = (page, n) => page.waitForFunction((k) => Number(document.body.dataset.pavings ?? 0) >= k, n, { timeout: 20000 });
const status = (page) => page.textContent('#status');
const refined = (page) => page.waitForFunction(() => !document.getElementById('status').textContent.includes('refining'));
const hashOf = (page) => page.evaluate(() => location.hash);

// How many pixels of a canvas have exactly this colour.
function pixels(page, id, [r, g, b]) {
  return page.evaluate(({ id, r, g, b }) => {
    const c = document.getElementById(id);
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] === r && d[i + 1] === g && d[i + 2] === b) ++n;
    return n;
  }, { id, r, g, b });
}

const yellow = [255, 255, 0], green = [0, 128, 0], red = [255, 0, 0];

test('the page loads and paves the built-in problem, estimated at 0.2, with no console error', async () => {
  const { page, context, errors, bytes } = await open();
  assert.equal(await hashOf(page), '#eps=0.2&engine=estimated');
  assert.match(await status(page), /^\d+ contractions: \d+ accepted, 0 inside, \d+ rejected; [\d.]+ s; p1 in \[/);
  assert.ok((await pixels(page, 'parameter-plane', yellow)) > 1000, 'accepted boxes drawn in yellow');
  const total = [...bytes.values()].reduce((a, b) => a + b, 0);
  console.log(`the page's files: ${total} bytes`);
  assert.ok(total <= 2 * 1024 * 1024, `${total} bytes loaded`);
  assert.deepEqual(errors, []);
  await context.close();
});

test('proven at 0.01: the first picture, then a precision change redraws', async () => {
  const { page, context, errors, firstPicture } = await open('#eps=0.01&engine=proven');
  console.log(`first picture of the proven paving at 0.01: ${firstPicture} ms after the page was asked for`);
  assert.equal(await page.inputValue('#arithmetic'), 'proven');
  assert.ok((await pixels(page, 'parameter-plane', green)) > 1000, 'proven inside boxes drawn in green');
  await refined(page);
  const before = await status(page);
  const changes = [];
  for (const eps of ['0.02', '0.005', '0.01']) {
    const n = await count(page, 'pavings');
    await page.fill('#precision', eps);
    await page.dispatchEvent('#precision', 'change');
    await pavings(page, n + 1);
    const t = await page.evaluate(() => window.sivia.timing.lastPaving);
    changes.push(Math.round(t.drawn - t.asked));
    assert.equal(await hashOf(page), `#eps=${eps}&engine=proven`);
  }
  console.log(`a precision change to its new picture: ${changes.join(', ')} ms`);
  assert.notEqual((await status(page)).split(';')[0], '', 'a status line');
  assert.equal((await status(page)).split(';')[0], before.split(';')[0], 'back at 0.01, the same counts');
  assert.deepEqual(errors, []);
  await context.close();
});

test('step mode moves the current box, and Back goes back', async () => {
  const { page, context, errors } = await open('#eps=0.1&engine=proven');
  assert.equal(await pixels(page, 'parameter-plane', red), 0, 'no current box once paved');
  await page.click('#step');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('event 1 of '));
  assert.ok((await pixels(page, 'parameter-plane', red)) > 0, 'the current box outlined in red');
  const first = await page.evaluate(() => document.getElementById('parameter-plane').toDataURL());
  for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('event 6 of '));
  assert.match(await hashOf(page), /&step=6$/);
  assert.notEqual(await page.evaluate(() => document.getElementById('parameter-plane').toDataURL()), first, 'the box moved');
  await page.click('#back');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('event 5 of '));
  await page.click('#play');
  await page.waitForFunction(() => !document.getElementById('status').textContent.startsWith('event'), null, { timeout: 20000 });
  assert.equal(await page.textContent('#play'), 'Play');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a click in the parameter plane asks the point and draws its curve', async () => {
  const { page, context, errors } = await open('#eps=0.05&engine=proven');
  const box = await page.locator('#parameter-plane').boundingBox();
  const before = await pixels(page, 'data-plane', green) + await pixels(page, 'data-plane', red);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => Number(document.body.dataset.asked ?? 0) >= 1);
  assert.match(await status(page), /; asked p1 = [-\d.e+]+, p2 = [-\d.e+]+: (explains every measurement \(proven\)|misses measurements? [\d, ]+);/);
  assert.match(await hashOf(page), /&ask=[-\d.e]+%2C[-\d.e]+/);
  assert.ok(await pixels(page, 'data-plane', green) + await pixels(page, 'data-plane', red) > before, 'the curve drawn');
  assert.deepEqual(errors, []);
  await context.close();
});

test('export gives a PNG that is not blank, and an SVG of the same planes', async () => {
  const { page, context, errors } = await open('#eps=0.01&engine=proven');
  const [png] = await Promise.all([page.waitForEvent('download'), page.click('#export-png')]);
  const file = readFileSync(await png.path());
  assert.deepEqual([...file.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const colours = await page.evaluate(async (b64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${b64}`;
    await image.decode();
    const c = new OffscreenCanvas(image.width, image.height);
    const ctx = c.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const d = ctx.getImageData(0, 0, image.width, image.height).data;
    const seen = new Map();
    for (let i = 0; i < d.length; i += 4) {
      const k = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
      seen.set(k, (seen.get(k) ?? 0) + 1);
    }
    return { width: image.width, yellow: seen.get(0xffff00) ?? 0, green: seen.get(0x008000) ?? 0, blue: seen.get(0x0000ff) ?? 0 };
  }, file.toString('base64'));
  assert.ok(colours.width >= 1000, `${colours.width} pixels wide: both planes`);
  assert.ok(colours.yellow > 1000 && colours.green > 1000 && colours.blue > 100, JSON.stringify(colours));
  const [svg] = await Promise.all([page.waitForEvent('download'), page.click('#export-svg')]);
  const text = readFileSync(await svg.path(), 'utf8');
  assert.match(text, /^<\?xml version="1.0" encoding="UTF-8"\?>\n<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  assert.ok(text.includes('fill="rgb(255,255,0)"') && text.includes('>proven inside</text>') && text.includes('>measurement</text>'));
  assert.deepEqual(errors, []);
  await context.close();
});

test("the URL's hash restores a state: a model, its box, its data, the step and the asked point", async () => {
  const rows = readFileSync(join(docs, 'decay.csv'), 'utf8').split('\n').filter((l) => /^[\d.]/.test(l)).map((l) => l.trim());
  const hash = new URLSearchParams({
    eps: '0.5', engine: 'proven', box: 'a=0,30 k=0,1 c=-5,5', model: 'a*exp(-k*t) + c', data: rows.join(';'),
    pview: '5,20,0,0.6', ask: '12,0.3', step: '7',
  });
  const { page, context, errors } = await open('#' + hash.toString());
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('event 7 of '));
  await refined(page);
  assert.equal(await page.inputValue('#model'), 'a*exp(-k*t) + c');
  assert.equal(await page.inputValue('#box'), 'a=0,30 k=0,1 c=-5,5');
  assert.equal(await page.locator('#table tbody tr').count(), rows.length);
  assert.equal(await page.inputValue('#table tbody tr:first-child td:nth-child(4) input'), rows[0].split(',')[3]);
  // The link that one copies is the link one opened.
  assert.equal(new URLSearchParams((await hashOf(page)).slice(1)).toString(), hash.toString());
  // Restored in a page of its own, with the same status line.
  const again = await open(await hashOf(page));
  await again.page.waitForFunction(() => document.getElementById('status').textContent.startsWith('event 7 of '));
  await refined(again.page);
  assert.equal(await status(again.page), await status(page));
  assert.deepEqual([...errors, ...again.errors], []);
  await again.context.close();
  await context.close();
});

test('the data table: a file opened, a cell edited, an error said, the table saved', async () => {
  const { page, context, errors } = await open('#eps=0.1&engine=proven');
  let n = await count(page, 'pavings');
  await page.setInputFiles('#open-file', join(docs, 'simulated.csv'));
  await pavings(page, n + 1);
  assert.equal(await page.locator('#table tbody tr').count(), 20);
  const cell = page.locator('#table tbody tr:first-child td:nth-child(3) input');
  n = await count(page, 'pavings');
  await cell.fill('abc');
  await cell.dispatchEvent('change');
  await page.waitForFunction(() => document.getElementById('status').textContent === 'row 1, column 3: not a finite number');
  await cell.fill('0x1.1p3');
  await cell.dispatchEvent('change');
  await pavings(page, n + 1);
  assert.match(await hashOf(page), /&data=0\.5%2C0\.5%2C0x1\.1p3%2C/);
  const [saved] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  const csv = readFileSync(await saved.path(), 'utf8').split('\n');
  assert.equal(csv[1], 't_lo,t_hi,y_lo,y_hi');
  assert.equal(csv[2], '0.5,0.5,8.5,9.676565919099383');
  await page.setInputFiles('#open-file', join(docs, '..', 'README.md'));
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('README.md:3: unknown column'));
  assert.deepEqual(errors, []);
  await context.close();
});

test('a newer change stops the older paving, and the page keeps answering', async () => {
  const { page, context, errors } = await open('#eps=0.1&engine=proven');
  const n = await count(page, 'pavings');
  // A paving of many seconds, then at once a short one.
  await page.fill('#precision', '0.00001');
  await page.dispatchEvent('#precision', 'change');
  await page.waitForTimeout(300);
  const started = Date.now();
  assert.equal(await page.evaluate(() => 1 + 1), 2);
  const answered = Date.now() - started;
  await page.fill('#precision', '0.2');
  await page.dispatchEvent('#precision', 'change');
  await pavings(page, n + 1);
  console.log(`the page answered in ${answered} ms while a paving ran`);
  assert.equal(await hashOf(page), '#eps=0.2&engine=proven');
  assert.equal(await page.evaluate(() => window.sivia.engine.replaced), 1);
  assert.equal(await page.evaluate(() => window.sivia.state().eps), 0.2);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the keys of the desktop explorer: Page Down, R, F', async () => {
  const { page, context, errors } = await open();
  let n = await count(page, 'pavings');
  await page.locator('#planes').click({ position: { x: 700, y: 5 } });
  await page.keyboard.press('PageDown');
  await pavings(page, n + 1);
  assert.equal(await hashOf(page), '#eps=0.1&engine=estimated');
  n = await count(page, 'pavings');
  await page.keyboard.press('r');
  await pavings(page, n + 1);
  assert.equal(await hashOf(page), '#eps=0.1&engine=proven');
  assert.equal(await page.inputValue('#arithmetic'), 'proven');
  await page.mouse.move(350, 400);
  await page.mouse.wheel(0, -300);
  assert.match(await hashOf(page), /&pview=/);
  await page.keyboard.press('f');
  assert.equal(await hashOf(page), '#eps=0.1&engine=proven');
  assert.deepEqual(errors, []);
  await context.close();
});

test('once loaded, the page works offline', async () => {
  const { page, context } = await open('#eps=0.05&engine=proven');
  await page.waitForFunction(async () => (await navigator.serviceWorker.ready).active !== null);
  await page.waitForFunction(async () => (await caches.open('sivia-page').then((c) => c.keys())).length >= 7);
  await context.setOffline(true);
  await page.reload();
  await pavings(page, 1);
  assert.match(await status(page), /^\d+ contractions/);
  await context.close();
});

test('the page is small: its files together within 2 MiB', () => {
  const files = ['index.html', 'style.css', 'app.js', 'worker.js', 'sivia_engine.mjs', 'offline.js', 'sivia.svg'];
  const total = files.reduce((sum, f) => sum + statSync(join(built, f)).size, 0);
  console.log(`build/web: ${total} bytes for the page`);
  assert.ok(total <= 2 * 1024 * 1024);
});
