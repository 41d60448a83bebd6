// The browser backend's JavaScript side (an emscripten --js-library): the canvas, the
// controllers, downloads and the lasting storage. The page (web/page.js) keeps the
// state it shows in Module.page.
mergeInto(LibraryManager.library, {
  web_page_open: function (square) {
    Module.page.open(square !== 0);
  },

  web_page_present: function (rgba, first, last, frame) {
    Module.page.present(HEAPU8.subarray(rgba + first * 2560, rgba + last * 2560), first, last,
                        frame);
  },

  // Standard mapping: buttons 12..15 are the cross, 0 and 1 the two triggers; the
  // left stick counts past half way.
  web_page_gamepad_lines: function () {
    var lines = 0;
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) {
      var p = pads[i];
      if (!p || !p.connected) continue;
      var b = function (n) { return p.buttons.length > n && p.buttons[n].pressed; };
      var ax = p.axes.length > 0 ? p.axes[0] : 0, ay = p.axes.length > 1 ? p.axes[1] : 0;
      if (b(12) || ay < -0.5) lines |= 1;
      if (b(13) || ay > 0.5) lines |= 2;
      if (b(14) || ax < -0.5) lines |= 4;
      if (b(15) || ax > 0.5) lines |= 8;
      if (b(0)) lines |= 16;
      if (b(1)) lines |= 32;
    }
    return lines;
  },

  web_page_gamepad_connected: function () {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) if (pads[i] && pads[i].connected) return 1;
    return 0;
  },

  web_page_download: function (path, name, mime) {
    Module.page.download(FS.readFile(UTF8ToString(path)), UTF8ToString(name), UTF8ToString(mime));
  },

  // One sync at a time; a change while one runs is synced after it.
  web_page_sync_storage: function () {
    var s = Module.storage;
    if (!s.mounted) return;
    if (s.syncing) { s.again = true; return; }
    s.syncing = true;
    var run = function () {
      FS.syncfs(false, function (err) {
        if (err) Module.page.storageFailed(err);
        else Module.page.storageSynced();
        if (s.again) { s.again = false; run(); return; }
        s.syncing = false;
      });
    };
    run();
  },

  web_page_run_ended: function (status) {
    Module.page.runEnded(status);
  },
});
