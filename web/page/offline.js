// Once loaded, the page works offline: its few files are kept, and served
// from the cache first, then refreshed from the network when it answers.
const cache = 'sivia-page';
const files = ['./', './index.html', './style.css', './app.js', './worker.js', './sivia_engine.mjs', './sivia.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cache).then((c) => c.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    caches.open(cache).then(async (c) => {
      const kept = await c.match(event.request, { ignoreSearch: true });
      const fresh = fetch(event.request)
        .then((response) => {
          if (response.ok) c.put(event.request, response.clone());
          return response;
        })
        .catch(() => kept);
      return kept ?? fresh;
    }),
  );
});
