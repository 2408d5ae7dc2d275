// Builds the page into build/web: the scripts bundled by esbuild, the
// engine built by emscripten beside them, the Node entry, the static files.
import { build } from 'esbuild';
import { copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..');
const out = process.argv[2] ?? join(root, 'build', 'web');
const engine = process.argv[3] ?? join(root, 'build', 'web-engine', 'web', 'engine', 'sivia_engine.mjs');

mkdirSync(out, { recursive: true });
const common = { bundle: true, format: 'esm', target: 'es2022', minify: true, logLevel: 'warning', legalComments: 'none' };
await build({ ...common, entryPoints: [join(here, 'page', 'main.js')], outfile: join(out, 'app.js') });
await build({ ...common, entryPoints: [join(here, 'page', 'worker.js')], outfile: join(out, 'worker.js'), external: ['./sivia_engine.mjs'] });
await build({ ...common, entryPoints: [join(here, 'page', 'offline.js')], outfile: join(out, 'offline.js'), bundle: false, format: undefined });
for (const file of ['index.html', 'style.css']) copyFileSync(join(here, 'page', file), join(out, file));
copyFileSync(join(root, 'packaging', 'sivia.svg'), join(out, 'sivia.svg'));
copyFileSync(engine, join(out, 'sivia_engine.mjs'));
copyFileSync(join(here, 'node', 'sivia.mjs'), join(out, 'sivia.mjs'));
