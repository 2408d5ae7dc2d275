// The static server sends files under its folder and nothing else, however
// a path is written: encoded slashes, dot segments, a folder beside it whose
// name begins with its own, a symbolic link out of it.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { serve } from '../serve.mjs';

let folder, server;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), 'sivia-serve-'));
  mkdirSync(join(folder, 'site', 'sub'), { recursive: true });
  writeFileSync(join(folder, 'site', 'index.html'), 'home');
  writeFileSync(join(folder, 'site', 'sub', 'page.html'), 'page');
  // Beside the served folder, its name the folder's and more.
  mkdirSync(join(folder, 'site-x'));
  writeFileSync(join(folder, 'site-x', 'f'), 'secret');
  writeFileSync(join(folder, 'secret'), 'secret');
  symlinkSync(join(folder, 'site-x', 'f'), join(folder, 'site', 'out'));
  server = await serve(join(folder, 'site'), 0);
});

after(() => {
  server?.close();
  rmSync(folder, { recursive: true, force: true });
});

// The path as sent, not as a URL object would normalise it.
function get(path) {
  return new Promise((resolve, reject) => {
    const r = request({ host: '127.0.0.1', port: server.address().port, path, method: 'GET' }, (response) => {
      let body = '';
      response.on('data', (chunk) => (body += chunk));
      response.on('end', () => resolve({ status: response.statusCode, body }));
    });
    r.on('error', reject);
    r.end();
  });
}

const cases = [
  ['/', 200, 'home'],
  ['/sub/page.html', 200, 'page'],
  ['/sub/%70age.html', 200, 'page'],
  ['/..%2Fsite-x%2Ff', 404],
  ['/%2e%2e%2Fsite-x%2Ff', 404],
  ['/sub/..%2F..%2Fsite-x%2Ff', 404],
  ['/..%2Fsecret', 404],
  ['/../secret', 404],
  ['/%2e%2e/secret', 404],
  ['/..%2F', 404],
  ['/out', 404],
  ['/sub', 404],
  ['/%E0%A4%A', 400],
];

test('the server sends the files under its folder and nothing beside it', async () => {
  for (const [path, status, body] of cases) {
    const got = await get(path);
    assert.equal(got.status, status, path);
    if (body !== undefined) assert.equal(got.body, body, path);
    assert.ok(!got.body.includes('secret'), path);
  }
});
