// The page in a real browser (Debian's Chromium, headless, through
// chromedriver): it loads without an error, redraws, steps, answers a
// click, exports, keeps its state in the URL's hash and works offline.
// The times it takes are printed, not held to: the machines are shared.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { serve } from '../serve.mjs';
import { built, docs } from './common.mjs';
import { Driver } from './webdriver.mjs';

let server, driver, base;
const served = new Map();

before(async () => {
  assert.ok(existsSync(join(built, 'index.html')), `no page in ${built}: scripts/web.sh --build-only builds it`);
  server = await serve(built, 0, '127.0.0.1', (path, bytes) => served.set(path, bytes));
  base = `http://127.0.0.1:${server.address().port}/`;
  driver = await Driver.start({ chromium: process.env.SIVIA_BROWSER ?? '/usr/bin/chromium' });
});

after(async () => {
  driver?.stop();
  server?.close();
});

const pavings = (page, n) => page.waitFor((k) => Number(document.body.dataset.pavings ?? 0) >= k, n);
const count = (page, key) => page.evaluate((k) => Number(document.body.dataset[k] ?? 0), key);
const status = (page) => page.evaluate(() => document.getElementById('status').textContent);
const statusStarts = (page, text) => page.waitFor((t) => document.getElementById('status').textContent.startsWith(t), text);
const refined = (page) => page.waitFor(() => !document.getElementById('status').textContent.includes('refining'));
const hashOf = (page) => page.evaluate(() => location.hash);
const value = (page, selector) => page.evaluate((s) => document.querySelector(s).value, selector);

// A page at `hash`, paved once.
async function open(hash = '', at = base) {
  const page = await driver.open();
  const started = Date.now();
  await page.goto(at + hash);
  await pavings(page, 1);
  page.firstPicture = Date.now() - started;
  return page;
}

async function change(page, selector, text) {
  await page.fill(selector, text);
  await page.evaluate((s) => document.querySelector(s).dispatchEvent(new Event('change')), selector);
}

// How many pixels of a canvas have exactly this colour.
function pixels(page, id, [r, g, b]) {
  return page.evaluate((id, r, g, b) => {
    const c = document.getElementById(id);
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] === r && d[i + 1] === g && d[i + 2] === b) ++n;
    return n;
  }, id, r, g, b);
}

const yellow = [255, 255, 0], green = [0, 128, 0], red = [255, 0, 0];

test('the page loads and paves the built-in problem, estimated at 0.2, with no console error', async () => {
  served.clear();
  const page = await open();
  assert.equal(await hashOf(page), '#eps=0.2&engine=estimated');
  assert.match(await status(page), /^\d+ contractions: \d+ accepted, 0 inside, \d+ rejected; [\d.]+ s; p1 in \[/);
  assert.ok((await pixels(page, 'parameter-plane', yellow)) > 1000, 'accepted boxes drawn in yellow');
  await page.waitFor(async () => (await navigator.serviceWorker.ready).active !== null);
  const total = [...served.values()].reduce((a, b) => a + b, 0);
  console.log(`the page's files: ${served.size} of them, ${total} bytes (${[...served.keys()].join(' ')})`);
  assert.ok(total <= 2 * 1024 * 1024, `${total} bytes loaded`);
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test('proven at 0.01: the first picture, then a precision change redraws', async () => {
  const page = await open('#eps=0.01&engine=proven');
  console.log(`first picture of the proven paving at 0.01: ${page.firstPicture} ms after the page was asked for`);
  assert.equal(await value(page, '#arithmetic'), 'proven');
  assert.ok((await pixels(page, 'parameter-plane', green)) > 1000, 'proven inside boxes drawn in green');
  await refined(page);
  const before = await status(page);
  const picture = () => page.evaluate(() => document.getElementById('parameter-plane').toDataURL());
  const first = await picture();
  const changes = [];
  for (const eps of ['0.02', '0.005', '0.01']) {
    const n = await count(page, 'pavings');
    await change(page, '#precision', eps);
    await pavings(page, n + 1);
    const t = await page.evaluate(() => window.sivia.timing.lastPaving);
    changes.push(Math.round(t.drawn - t.asked));
    // The view of the first paving stays, and the link holds it where it is
    // not the one that fits the paving shown.
    if (eps !== '0.01') assert.match(await hashOf(page), new RegExp(`^#eps=${eps}&engine=proven&pview=[-\\d.e%C]+$`));
    else assert.equal(await hashOf(page), `#eps=${eps}&engine=proven`);
    if (eps !== '0.01') assert.notEqual(await picture(), first, `redrawn at ${eps}`);
  }
  console.log(`a precision change to its new picture: ${changes.join(', ')} ms`);
  assert.equal((await status(page)).split(';')[0], before.split(';')[0], 'back at 0.01, the same counts');
  assert.equal(await picture(), first, 'back at 0.01, the same picture');
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test('step mode moves the current box, and Back goes back', async () => {
  const page = await open('#eps=0.1&engine=proven');
  assert.equal(await pixels(page, 'parameter-plane', red), 0, 'no current box once paved');
  await page.click('#step');
  await statusStarts(page, 'event 1 of ');
  assert.ok((await pixels(page, 'parameter-plane', red)) > 0, 'the current box outlined in red');
  const first = await page.evaluate(() => document.getElementById('parameter-plane').toDataURL());
  for (let i = 0; i < 5; ++i) await page.press('ArrowRight');
  await statusStarts(page, 'event 6 of ');
  assert.match(await hashOf(page), /&step=6$/);
  assert.notEqual(await page.evaluate(() => document.getElementById('parameter-plane').toDataURL()), first, 'the box moved');
  await page.click('#back');
  await statusStarts(page, 'event 5 of ');
  await page.click('#play');
  await page.waitFor(() => !document.getElementById('status').textContent.startsWith('event'));
  assert.equal(await page.evaluate(() => document.getElementById('play').textContent), 'Play');
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test('a click in the parameter plane asks the point and draws its curve', async () => {
  const page = await open('#eps=0.05&engine=proven');
  const box = await page.evaluate(() => JSON.parse(JSON.stringify(document.getElementById('parameter-plane').getBoundingClientRect())));
  const before = (await pixels(page, 'data-plane', green)) + (await pixels(page, 'data-plane', red));
  await page.clickAt(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitFor(() => Number(document.body.dataset.asked ?? 0) >= 1);
  assert.match(await status(page), /; asked p1 = [-\d.e+]+, p2 = [-\d.e+]+: (explains every measurement \(proven\)|misses measurements? [\d, ]+);/);
  assert.match(await hashOf(page), /&ask=[-\d.e]+%2C[-\d.e]+/);
  assert.ok((await pixels(page, 'data-plane', green)) + (await pixels(page, 'data-plane', red)) > before, 'the curve drawn');
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test('export gives a PNG that is not blank, and an SVG of the same planes', async () => {
  const page = await open('#eps=0.01&engine=proven');
  await page.click('#export-png');
  const png = await page.download();
  const file = readFileSync(png.file);
  png.take();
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
  await page.click('#export-svg');
  const svg = await page.download();
  const text = readFileSync(svg.file, 'utf8');
  svg.take();
  assert.match(text, /^<\?xml version="1.0" encoding="UTF-8"\?>\n<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  assert.ok(text.includes('fill="rgb(255,255,0)"') && text.includes('>proven inside</text>') && text.includes('>measurement</text>'));
  // The caption was one line cut at the right edge: it wraps to the width
  // of the picture, every word of it there.
  const width = Number(text.match(/<svg [^>]*width="(\d+)"/)[1]);
  const lines = [...text.matchAll(/<text x="8" y="[\d.]+" text-anchor="start">([^<]*)<\/text>/g)].map((m) => m[1]);
  assert.ok(lines.length >= 2, `${lines.length} line(s) of caption`);
  const widths = await page.evaluate((lines) => {
    const c = document.createElement('canvas').getContext('2d');
    c.font = '11px "DejaVu Sans", sans-serif';
    return lines.map((l) => c.measureText(l).width);
  }, lines);
  assert.ok(widths.every((w) => w <= width - 16), `lines of ${widths.join(', ')} px in ${width}`);
  const shown = (await status(page)).replace(/&/g, '&amp;');
  assert.ok(lines.join(' ').startsWith('precision 0.01, proven arithmetic') && lines.join(' ').endsWith(shown.slice(-40)), lines.join('|'));
  const height = Number(text.match(/<svg [^>]*height="(\d+)"/)[1]);
  const pngHeight = await page.evaluate(async (b64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${b64}`;
    await image.decode();
    return image.height;
  }, file.toString('base64'));
  assert.equal(pngHeight, height, 'the PNG wraps its caption as the SVG does');
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test('the legend lists only what the planes show: zoomed away, no box', async () => {
  const page = await open('#eps=0.01&engine=proven&pview=100%2C200%2C100%2C200');
  await page.click('#export-svg');
  const svg = await page.download();
  const text = readFileSync(svg.file, 'utf8');
  svg.take();
  assert.ok(!text.includes('>proven inside<') && !text.includes('>undetermined<'), 'no legend of boxes out of the view');
  assert.ok(text.includes('>measurement<'));
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test("the URL's hash restores a state: a model, its box, its data, the step and the asked point", async () => {
  const rows = readFileSync(join(docs, 'decay.csv'), 'utf8').split('\n').filter((l) => /^[\d.]/.test(l)).map((l) => l.trim());
  const hash = new URLSearchParams({
    eps: '0.5', engine: 'proven', box: 'a=0,30 k=0,1 c=-5,5', model: 'a*exp(-k*t) + c', data: rows.join(';'),
    pview: '5,20,0,0.6', ask: '12,0.3', step: '7',
  });
  const page = await open('#' + hash.toString());
  await statusStarts(page, 'event 7 of ');
  await refined(page);
  assert.equal(await value(page, '#model'), 'a*exp(-k*t) + c');
  assert.equal(await value(page, '#box'), 'a=0,30 k=0,1 c=-5,5');
  assert.equal(await page.evaluate(() => document.querySelectorAll('#table tbody tr').length), rows.length);
  assert.equal(await value(page, '#table tbody tr:first-child td:nth-child(4) input'), rows[0].split(',')[3]);
  assert.match(await status(page), /; asked a = 12, k = 0\.3, c = [\d.]+: /);
  // The link that one copies is the link one opened.
  assert.equal(new URLSearchParams((await hashOf(page)).slice(1)).toString(), hash.toString());
  // Restored in a browser of its own, with the same status line.
  const again = await open(await hashOf(page));
  await statusStarts(again, 'event 7 of ');
  await refined(again);
  assert.equal(await status(again), await status(page));
  assert.deepEqual([...(await page.errors()), ...(await again.errors())], []);
  await again.close();
  await page.close();
});

// The canvases' pixels as PNG, and how many of them differ from another's.
const canvases = (page) => page.evaluate(() => ['parameter-plane', 'data-plane'].map((id) => document.getElementById(id).toDataURL()));
function differing(page, a, b) {
  return page.evaluate(async (a, b) => {
    const read = async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      const c = new OffscreenCanvas(image.width, image.height);
      c.getContext('2d').drawImage(image, 0, 0);
      return c.getContext('2d').getImageData(0, 0, image.width, image.height).data;
    };
    const [x, y] = [await read(a), await read(b)];
    if (x.length !== y.length) return 1;
    let n = 0;
    for (let i = 0; i < x.length; i += 4) if (x[i] !== y[i] || x[i + 1] !== y[i + 1] || x[i + 2] !== y[i + 2]) ++n;
    return n / (x.length / 4);
  }, a, b);
}

// A fresh browser at the page's hash draws the page's pixels exactly.
async function sameInAFreshBrowser(page, what) {
  const hash = await hashOf(page);
  const shown = await canvases(page);
  const again = await open(hash);
  if (hash.includes('step=')) await statusStarts(again, 'event ');
  if (hash.includes('ask=')) await again.waitFor(() => Number(document.body.dataset.asked ?? 0) >= 1);
  const drawn = await canvases(again);
  for (const i of [0, 1])
    if (drawn[i] !== shown[i])
      assert.fail(`${what}: ${hash} drawn again, ${(100 * (await differing(page, shown[i], drawn[i]))).toFixed(2)}% of the ${['parameter', 'data'][i]} plane's pixels differ`);
  assert.deepEqual(await again.errors(), []);
  await again.close();
}

test('a link gives back what the page showed: after Page Down, a zoom, the plotted pair and every pair', async () => {
  const rows = readFileSync(join(docs, 'windowed.csv'), 'utf8').split('\n').filter((l) => /^[\d.]/.test(l)).map((l) => l.trim());
  const start = new URLSearchParams({ eps: '0.4', engine: 'estimated', box: 'a=0,30 k=0.01,2 c=-5,5', model: 'a*exp(-k*t) + c', data: rows.join(';') });
  const page = await open('#' + start.toString());
  // A model of one's own is proven, and the arithmetic says so.
  assert.equal(await value(page, '#arithmetic'), 'proven');
  assert.ok(await page.evaluate(() => document.getElementById('arithmetic').disabled));
  assert.match(await hashOf(page), /^#eps=0\.4&engine=proven&/);
  let n = await count(page, 'pavings');
  await page.press('PageDown');
  await pavings(page, n + 1);
  assert.match(await hashOf(page), /^#eps=0\.2&.*&pview=/, 'the view of the paving before, in the link');
  await sameInAFreshBrowser(page, 'Page Down');

  const box = await page.evaluate(() => JSON.parse(JSON.stringify(document.getElementById('parameter-plane').getBoundingClientRect())));
  const before = await hashOf(page);
  await page.wheel(box.x + box.width / 3, box.y + box.height / 2, -200);
  await page.waitFor((h) => location.hash !== h, before);
  await sameInAFreshBrowser(page, 'a zoom');

  // The plot control: for three parameters, each pair and every pair.
  assert.deepEqual(await page.evaluate(() => [...document.getElementById('plot').options].map((o) => o.value)), ['a,k', 'a,c', 'k,c', 'pairs']);
  assert.equal(await page.evaluate(() => document.getElementById('plot').hidden), false);
  const arranged = async (choice) => {
    const k = await count(page, 'arranged');
    // As one picks it from the list.
    await page.click(`#plot option[value="${choice}"]`);
    await page.waitFor((m) => Number(document.body.dataset.arranged ?? 0) > m, k);
  };
  const picture = (await canvases(page))[0];
  await arranged('k,c');
  assert.match(await hashOf(page), /&plot=k%2Cc/);
  assert.doesNotMatch(await hashOf(page), /pview=/, 'fitted to the new pair');
  assert.notEqual((await canvases(page))[0], picture);
  await page.wheel(box.x + box.width / 2, box.y + box.height / 2, 300);
  await page.waitFor(() => location.hash.includes('pview='));
  await sameInAFreshBrowser(page, 'another pair, zoomed');

  await arranged('pairs');
  assert.equal(await page.evaluate(() => window.sivia.state().plot), 'pairs');
  // The k×c plane at the bottom right: zoomed, then asked at its middle.
  const corner = [box.x + (box.width * 3) / 4, box.y + (box.height * 3) / 4];
  await page.wheel(corner[0], corner[1], -200);
  await page.waitFor(() => location.hash.includes('pview='));
  assert.equal((new URLSearchParams((await hashOf(page)).slice(1)).get('pview')).split(',').length, 12, 'a view for each of three planes');
  await page.clickAt(corner[0], corner[1]);
  await page.waitFor(() => Number(document.body.dataset.asked ?? 0) >= 1);
  assert.match(await status(page), /; asked a = [\d.]+, k = [\d.]+, c = [-\d.]+: /);
  assert.match(await hashOf(page), /&ask=[-\d.e]+%2C[-\d.e]+%2C2/);
  await sameInAFreshBrowser(page, 'every pair, one zoomed and asked');
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test('the data table: a file opened, a cell edited, an error said, the table saved', async () => {
  const page = await open('#eps=0.1&engine=proven');
  let n = await count(page, 'pavings');
  // The file field is the Open button's: shown for the driver to fill it.
  await page.evaluate(() => { document.getElementById('open-file').hidden = false; });
  await page.setFile('#open-file', join(docs, 'simulated.csv'));
  await pavings(page, n + 1);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#table tbody tr').length), 20);
  const cell = '#table tbody tr:first-child td:nth-child(3) input';
  n = await count(page, 'pavings');
  await change(page, cell, 'abc');
  await page.waitFor(() => document.getElementById('status').textContent === 'row 1, column 3: not a finite number');
  await change(page, cell, '0x1.1p3');
  await pavings(page, n + 1);
  assert.match(await hashOf(page), /&data=0\.5%2C0\.5%2C0x1\.1p3%2C/);
  await page.click('#save');
  const saved = await page.download();
  const csv = readFileSync(saved.file, 'utf8').split('\n');
  saved.take();
  assert.equal(csv[1], 't_lo,t_hi,y_lo,y_hi');
  assert.equal(csv[2], '0.5,0.5,8.5,9.676565919099383');
  await page.setFile('#open-file', join(docs, '..', 'README.md'));
  await statusStarts(page, 'README.md:3: unknown column');
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test('a newer change stops the older paving, and the page keeps answering', async () => {
  const page = await open('#eps=0.1&engine=proven');
  const n = await count(page, 'pavings');
  // A paving of many seconds, then at once a short one.
  await change(page, '#precision', '0.00001');
  await new Promise((r) => setTimeout(r, 300));
  const started = Date.now();
  assert.equal(await page.evaluate(() => 1 + 1), 2);
  const answered = Date.now() - started;
  await change(page, '#precision', '0.2');
  await pavings(page, n + 1);
  console.log(`the page answered in ${answered} ms while a paving ran`);
  assert.equal(await hashOf(page), '#eps=0.2&engine=proven');
  assert.equal(await page.evaluate(() => window.sivia.engine.replaced), 1);
  assert.equal(await page.evaluate(() => window.sivia.state().eps), 0.2);
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test('the keys of the desktop explorer: Page Down, R, the wheel, F', async () => {
  const page = await open();
  let n = await count(page, 'pavings');
  await page.press('PageDown');
  await pavings(page, n + 1);
  // The view of the paving at 0.2 stays: the link says so.
  assert.match(await hashOf(page), /^#eps=0\.1&engine=estimated&pview=/);
  n = await count(page, 'pavings');
  await page.press('r');
  await pavings(page, n + 1);
  assert.match(await hashOf(page), /^#eps=0\.1&engine=proven&pview=/);
  assert.equal(await value(page, '#arithmetic'), 'proven');
  await page.wheel(350, 400, -300);
  await page.waitFor(() => location.hash.includes('&pview='));
  await page.press('f');
  assert.equal(await hashOf(page), '#eps=0.1&engine=proven');
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test('once loaded, the page works offline', async () => {
  // A server of its own, stopped once the page is loaded.
  const own = await serve(built, 0);
  const page = await open('#eps=0.05&engine=proven', `http://127.0.0.1:${own.address().port}/`);
  await page.waitFor(async () => (await navigator.serviceWorker.ready).active !== null);
  await page.waitFor(async () => (await caches.open('sivia-page').then((c) => c.keys())).length >= 7);
  await new Promise((resolve) => {
    own.close(resolve);
    own.closeAllConnections();
  });
  await page.reload();
  await pavings(page, 1);
  assert.match(await status(page), /^\d+ contractions/);
  await page.close();
});
