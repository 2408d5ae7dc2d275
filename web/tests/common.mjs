// What the web tests share: where the built page and sivia-cli are.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const built = process.env.SIVIA_WEB ?? join(root, 'build', 'web');
export const siviaCli = process.env.SIVIA_CLI ?? join(root, 'build', 'default', 'cli', 'sivia-cli');
export const docs = join(root, 'docs');
