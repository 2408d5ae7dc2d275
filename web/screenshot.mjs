// The README's picture of the page: node web/screenshot.mjs OUT.png [HASH]
// takes it in headless Chromium from the page built into build/web.
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [out, hash = '#eps=0.01&engine=proven&ask=0.35%2C0.07'] = process.argv.slice(2);
const built = join(dirname(fileURLToPath(import.meta.url)), '..', 'build', 'web');
const server = await serve(built, 0);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 760 } });
  await page.goto(`http://127.0.0.1:${server.address().port}/${hash}`);
  await page.waitForFunction(() => Number(document.body.dataset.pavings ?? 0) >= 1);
  await page.waitForFunction(() => !document.getElementById('status').textContent.includes('refining'));
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  server.close();
}
