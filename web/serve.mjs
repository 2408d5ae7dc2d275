// A static server for the built page, on the loopback interface only:
// files under the folder and nothing else (no listing, no path outside it,
// no symbolic link out of it).
import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.svg': 'image/svg+xml', '.png': 'image/png', '.json': 'application/json',
};

// `served(path, bytes)`, when given, hears of every file sent.
export async function serve(folder, port = 8080, host = '127.0.0.1', served = null) {
  const root = await realpath(folder);
  const server = createServer(async (request, response) => {
    const send = (code, text) => {
      response.writeHead(code, { 'content-type': 'text/plain; charset=utf-8' });
      response.end(text);
    };
    if (request.method !== 'GET' && request.method !== 'HEAD') return send(405, 'only GET\n');
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://here').pathname);
    } catch {
      return send(400, 'bad path\n');
    }
    if (path.endsWith('/')) path += 'index.html';
    try {
      const file = await realpath(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) return send(404, 'not found\n');
      const info = await stat(file);
      if (!info.isFile()) return send(404, 'not found\n');
      response.writeHead(200, {
        'content-type': types[extname(file)] ?? 'application/octet-stream',
        'content-length': info.size,
        'cache-control': 'no-cache',
      });
      if (request.method === 'HEAD') return response.end();
      served?.(path, info.size);
      createReadStream(file).pipe(response);
    } catch {
      send(404, 'not found\n');
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  return server;
}

// node serve.mjs FOLDER [PORT]
if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port] = process.argv.slice(2);
  try {
    const server = await serve(folder, Number(port ?? 8080));
    const { port: bound } = server.address();
    process.stdout.write(`Serving ${folder} at http://127.0.0.1:${bound}/ (Ctrl-C stops)\n`);
  } catch (e) {
    process.stderr.write(`serve: cannot serve on 127.0.0.1:${port ?? 8080}: ${e.message}\n`);
    process.exit(2);
  }
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
}
