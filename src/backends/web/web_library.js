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

  // The standard mapping read into SDL's numbering: buttons A, B, X, Y, Back, Guide,
  // Start, the two sticks, the two shoulders and the cross; axes the two sticks and
  // the two triggers (the standard mapping's buttons 6 and 7).
  web_page_gamepad_states: function (out, most) {
    var fromButton = [0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15];
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var n = 0;
    for (var i = 0; i < pads.length && n < most; i++) {
      var p = pads[i];
      if (!p || !p.connected) continue;
      var at = (out >> 2) + n * 21;
      var pressed = function (k) { return p.buttons.length > k && p.buttons[k].pressed; };
      var value = function (k) { return p.buttons.length > k ? p.buttons[k].value : 0; };
      for (var b = 0; b < 15; b++) HEAP32[at + b] = pressed(fromButton[b]) ? 1 : 0;
      for (var a = 0; a < 4; a++) {
        var v = p.axes.length > a ? p.axes[a] : 0;
        HEAP32[at + 15 + a] = Math.max(-32768, Math.min(32767, Math.round(v * 32767)));
      }
      HEAP32[at + 19] = Math.round(value(6) * 32767);
      HEAP32[at + 20] = Math.round(value(7) * 32767);
      n++;
    }
    return n;
  },

  web_page_gamepad_connected: function () {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) if (pads[i] && pads[i].connected) return 1;
    return 0;
  },

  web_page_download: function (path, name, mime) {
    Module.page.download(FS.readFile(UTF8ToString(path)), UTF8ToString(name), UTF8ToString(mime));
  },

  // The game has replaced a file of its folder: the page keeps zelb.scr.
  web_page_sync_storage: function () {
    Module.page.scores.save();
  },

  web_page_run_ended: function (status) {
    Module.page.runEnded(status);
  },
});
