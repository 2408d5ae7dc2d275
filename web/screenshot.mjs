// The README's picture of the page: node web/screenshot.mjs OUT.png [HASH]
// takes it in headless Chromium from the page built into build/web.
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';
import { Driver } from './tests/webdriver.mjs';

const [out, hash = '#eps=0.01&engine=proven&ask=0.39%2C0.085'] = process.argv.slice(2);
const built = join(dirname(fileURLToPath(import.meta.url)), '..', 'build', 'web');
const server = await serve(built, 0);
const driver = await Driver.start();
try {
  const page = await driver.open({ width: 1400, height: 900 });
  await page.goto(`http://127.0.0.1:${server.address().port}/${hash}`);
  await page.waitFor(() => Number(document.body.dataset.pavings ?? 0) >= 1);
  await page.waitFor(() => !document.getElementById('status').textContent.includes('refining'));
  writeFileSync(out, Buffer.from(await page.call('GET', '/screenshot'), 'base64'));
  await page.close();
} finally {
  driver.stop();
  server.close();
}
