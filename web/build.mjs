// Builds the page into build/web: the scripts bundled by esbuild (Debian's
// package), the engine built by emscripten beside them, the Node entry and
// the static files.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..');
const out = process.argv[2] ?? join(root, 'build', 'web');
const engine = process.argv[3] ?? join(root, 'build', 'web-engine', 'web', 'engine', 'sivia_engine.mjs');

function bundle(entry, outfile, ...extra) {
  execFileSync('esbuild', [entry, '--bundle', '--format=esm', '--target=es2022', '--minify', '--legal-comments=none',
    '--log-level=warning', `--outfile=${outfile}`, ...extra], { stdio: 'inherit' });
}

mkdirSync(out, { recursive: true });
bundle(join(here, 'page', 'main.js'), join(out, 'app.js'));
bundle(join(here, 'page', 'worker.js'), join(out, 'worker.js'), '--external:./sivia_engine.mjs');
execFileSync('esbuild', [join(here, 'page', 'offline.js'), '--minify', '--log-level=warning', `--outfile=${join(out, 'offline.js')}`],
  { stdio: 'inherit' });
for (const file of ['index.html', 'style.css']) copyFileSync(join(here, 'page', file), join(out, file));
copyFileSync(join(root, 'packaging', 'sivia.svg'), join(out, 'sivia.svg'));
copyFileSync(engine, join(out, 'sivia_engine.mjs'));
copyFileSync(join(here, 'node', 'sivia.mjs'), join(out, 'sivia.mjs'));
