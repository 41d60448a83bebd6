// The page's service worker: after one visit the page, its program and its data
// files come from the browser's cache, so the game loads and plays with the network
// gone. The cache is named for the build; a new build's worker fills its own cache
// and drops the older ones.
'use strict';
var VERSION = '@ZELB_SITE_VERSION@';
var CACHE = 'zelborat-' + VERSION;
var FILES = [
  './',
@ZELB_SITE_FILES@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Fresh from the server, never from the browser's HTTP cache of an older build.
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('zelborat-') === 0 && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address carries its options: any address of the page is the page.
  var navigate = request.mode === 'navigate';
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: navigate }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
