// The page's service worker: it keeps every file of the site (the page, the programs
// and the examples, listed at build time in offline.json) in a cache of its own, so
// that after the first visit the page loads, converts and tries the examples with no
// network.  Each request goes to the server first, whose answer also refreshes the
// cache, so an updated site is seen at once; only when the server cannot be reached is
// the kept copy given.  Nothing is sent anywhere but the server the page came from.
const cacheName = "startup-graphics";

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const listed = await (await fetch("offline.json", { cache: "no-store" })).json();
      const cache = await caches.open(cacheName);
      await cache.addAll(["./", ...listed]);
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const { request } = event;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(
    (async () => {
      try {
        const response = await fetch(request);
        if (response.ok) {
          const copy = response.clone();
          event.waitUntil(caches.open(cacheName).then((cache) => cache.put(request, copy)));
        }
        return response;
      } catch (error) {
        const kept = await caches.match(request, { ignoreSearch: true });
        if (kept) {
          return kept;
        }
        throw error;
      }
    })(),
  );
});
