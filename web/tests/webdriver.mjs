// Chromium driven from Node through Debian's chromedriver, over the W3C
// WebDriver protocol (plain HTTP and JSON): what the page tests need, no
// more. Each session is a browser of its own, with a fresh profile.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const element = 'element-6066-11e4-a52e-4f735466cecf';
export const keys = { ArrowRight: '\uE014', ArrowLeft: '\uE012', PageDown: '\uE00F', PageUp: '\uE00E', Space: ' ' };

function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export class Driver {
  static async start({ chromedriver = '/usr/bin/chromedriver', chromium = '/usr/bin/chromium' } = {}) {
    const port = await freePort();
    const process = spawn(chromedriver, [`--port=${port}`], { stdio: 'ignore' });
    const driver = new Driver(process, `http://127.0.0.1:${port}`, chromium);
    for (let i = 0; i < 200; ++i) {
      try {
        if ((await driver.call('GET', '/status')).ready) return driver;
      } catch {
        // not listening yet
      }
      await sleep(50);
    }
    process.kill();
    throw new Error(`${chromedriver} did not start`);
  }

  constructor(process, base, chromium) {
    this.process = process;
    this.base = base;
    this.chromium = chromium;
  }

  async call(method, path, body) {
    const response = await fetch(this.base + path, {
      method, headers: { 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const data = await response.json();
    if (!response.ok) throw new Error(`${method} ${path}: ${data.value?.message ?? response.status}`);
    return data.value;
  }

  async open({ width = 1400, height = 800 } = {}) {
    const downloads = mkdtempSync(join(tmpdir(), 'sivia-downloads-'));
    const value = await this.call('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          browserName: 'chrome',
          'goog:loggingPrefs': { browser: 'ALL' },
          'goog:chromeOptions': {
            binary: this.chromium,
            // As root (CI, a chroot) Chromium's sandbox cannot start.
            args: ['--headless=new', '--no-sandbox', '--disable-dev-shm-usage', `--window-size=${width},${height}`],
            prefs: { 'download.default_directory': downloads, 'download.prompt_for_download': false },
          },
        },
      },
    });
    return new Page(this, value.sessionId, downloads);
  }

  stop() {
    this.process.kill();
  }
}

export class Page {
  constructor(driver, id, downloads) {
    this.driver = driver;
    this.id = id;
    this.downloads = downloads;
  }

  call(method, path, body) {
    return this.driver.call(method, `/session/${this.id}${path}`, body);
  }

  goto(url) {
    return this.call('POST', '/url', { url });
  }

  reload() {
    return this.call('POST', '/refresh', {});
  }

  // fn(...args) in the page, awaited there.
  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve((${fn})(...Array.from(arguments).slice(0, -1)))
        .then((v) => done({ ok: v === undefined ? null : v }), (e) => done({ error: String(e && e.stack || e) }));`;
    const r = await this.call('POST', '/execute/async', { script, args });
    if (r.error) throw new Error(r.error);
    return r.ok;
  }

  async waitFor(fn, arg = null, timeout = 20000) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${fn}`);
      await sleep(25);
    }
  }

  async find(selector) {
    return (await this.call('POST', '/element', { using: 'css selector', value: selector }))[element];
  }

  async click(selector) {
    await this.call('POST', `/element/${await this.find(selector)}/click`, {});
  }

  async fill(selector, text) {
    const id = await this.find(selector);
    await this.call('POST', `/element/${id}/clear`, {});
    await this.call('POST', `/element/${id}/value`, { text });
  }

  async setFile(selector, path) {
    await this.call('POST', `/element/${await this.find(selector)}/value`, { text: path });
  }

  async press(key) {
    const value = keys[key] ?? key;
    await this.call('POST', '/actions', {
      actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }],
    });
  }

  async clickAt(x, y) {
    await this.call('POST', '/actions', {
      actions: [{
        type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) },
          { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
      }],
    });
  }

  async wheel(x, y, deltaY) {
    await this.call('POST', '/actions', {
      actions: [{ type: 'wheel', id: 'wheel', actions: [{ type: 'scroll', x: Math.round(x), y: Math.round(y), deltaX: 0, deltaY, origin: 'viewport' }] }],
    });
  }

  // The console's errors and the uncaught exceptions since the last call.
  async errors() {
    const entries = await this.call('POST', '/se/log', { type: 'browser' });
    return entries.filter((e) => e.level === 'SEVERE').map((e) => e.message);
  }

  // The file the next download brings, once it is complete.
  async download(timeout = 20000) {
    const end = Date.now() + timeout;
    for (;;) {
      // Not a part still being written, nor the browser's own temporary file.
      const done = readdirSync(this.downloads).filter((f) => !f.endsWith('.crdownload') && !f.startsWith('.'));
      if (done.length > 0) {
        const file = join(this.downloads, done[0]);
        return { file, take: () => rmSync(file) };
      }
      if (Date.now() > end) throw new Error('no download');
      await sleep(50);
    }
  }

  async close() {
    await this.call('DELETE', '', undefined);
    rmSync(this.downloads, { recursive: true, force: true });
  }
}
