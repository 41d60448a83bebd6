// The page around the game: its options from the address (refused on the page when
// they are bad), the canvas at the monitor's shape, keys, touch controls and sound,
// fullscreen, the recording's download, the scores kept in the browser, play offline,
// and the fast mode that plays a replay in virtual time and shows its final picture,
// zelb.scr and frame count. ?audio=script plays the sound through a ScriptProcessor
// even where a worklet can.
(function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  var fast = params.get('fast') === '1';
  var replayUrl = params.get('replay') || '';
  var framesText = params.get('frames');
  var stopFrame = /^[0-9]+$/.test(framesText || '') ? Number(framesText) : 0;
  var startTime = params.get('start');
  var options = (params.get('options') || '').split(/\s+/).filter(function (w) { return w; });

  var folder = '/zelb';
  var outFolder = '/out'; // the files the run's own options write; never zelb.scr's folder
  var replayFile = '/tmp/zelb-replay.rep';
  var recordFile = '/tmp/zelb-run.rep';
  var finalFile = '/tmp/zelb-final.png';

  // What the program needs, asked for by the page's first lines (index.html).
  var early = window.zelbEarly;
  var programName = early.program;
  var compiled = early.compiled;

  // What the page shows of the run, read by people and by the browser tests.
  var state = window.zelb = {
    state: 'loading', status: null, frames: 0, error: '', refusal: null,
    firstPictureMs: null, captured: null, finalPng: null, scores: null,
    storageSyncs: 0, storageSyncing: false, storage: '', messages: [],
    audio: { path: '', running: false, frames: 0, loudFrames: 0, peak: 0, analyserPeak: 0 },
    lastLog: '', presents: 0, drawn: 0, startMs: null, openMs: null, endMs: null,
    touch: false, outputs: [], offline: '',
    // When each vertical sync reached the page (the last few thousand), for its pacing.
    syncTimes: []
  };

  var $ = function (id) { return document.getElementById(id); };
  var canvas = $('screen');
  var ctx = canvas.getContext('2d', { alpha: false });
  var image = ctx.createImageData(640, 400);
  var squarePixels = false;
  var running = false;

  function status(text) { $('status').textContent = text; }

  // ---- Refusals: the page's own words, the game's message, and the way back.

  // The page's address without the parts named: parameters, or words of ?options=.
  function addressWithout(without) {
    var p = new URLSearchParams(window.location.search);
    (without.params || []).forEach(function (name) { p.delete(name); });
    if (without.words && without.words.length) {
      var kept = options.filter(function (w) { return without.words.indexOf(w) < 0; });
      if (kept.length) p.set('options', kept.join(' ')); else p.delete('options');
    }
    var q = p.toString();
    return window.location.pathname + (q ? '?' + q : '');
  }

  // refusal: { text: the page's words, game: the game's lines, without: what to leave
  // out of the address, back: the link's words }.
  function refuse(refusal) {
    if (state.refusal) return; // the first reason is the one shown
    running = false;
    state.state = 'failed';
    state.refusal = refusal;
    state.error = refusal.text + (refusal.game ? '\n' + refusal.game : '');
    status('');
    $('refusal-text').textContent = refusal.text;
    if (refusal.game) {
      $('refusal-game').textContent = refusal.game;
      $('refusal-game').hidden = false;
    }
    var without = refusal.without || { params: ['options', 'start', 'frames', 'replay', 'fast'] };
    $('back').href = addressWithout(without);
    $('back').textContent = refusal.back || 'Play without it';
    $('refusal').hidden = false;
    $('stage').hidden = true;
    fit();
  }

  // Options the page takes itself, or cannot offer: the rest go to the game. The files
  // the run writes (a trace, a screenshot, a recording of the sound) go into a folder
  // of their own and are offered as downloads when the run ends.
  var pageOwn = {
    '--record': 'the page records every run itself: "Download the recording" gives it',
    '--replay': 'the page plays a replay of its own site with ?replay=FILE',
    '--input': 'the page takes no input script; a replay plays with ?replay=FILE',
    '--write-settings': 'the page keeps no settings file',
    '--headless': 'the page plays a replay in virtual time with ?fast=1&replay=FILE'
  };
  var confined = ['--trace', '--screenshot', '--wav'];

  function pageArgs() {
    var args = [];
    for (var i = 0; i < options.length; i++) {
      var w = options[i], name = w.split('=')[0].toLowerCase();
      if (pageOwn[name]) {
        refuse({ text: 'The address asks for the option ' + w + ', which the page does not ' +
                       'take: ' + pageOwn[name] + '.', without: { words: [w] } });
        return null;
      }
      if (confined.indexOf(name) >= 0) {
        var file = w.slice(name.length + 1);
        if (w.charAt(name.length) !== '=' || !/^[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(file)) {
          refuse({ text: 'The option ' + w + ' needs a plain file name (letters, digits, ' +
                         '".", "-" and "_", no folders): the page writes the file into a ' +
                         'folder of its own and offers it as a download when the run ends.',
                   without: { words: [w] } });
          return null;
        }
        args.push(name + '=' + outFolder + '/' + file);
        continue;
      }
      args.push(w);
    }
    if (startTime !== null) args.push('--start-time=' + startTime);
    if (framesText !== null) args.push('--max-frames=' + framesText);
    if (replayUrl) {
      var url;
      try { url = new URL(replayUrl, window.location.href); } catch (e) { url = null; }
      if (!url || url.origin !== window.location.origin) {
        refuse({ text: 'The replay ' + replayUrl + ' is not a file of this page\'s own site; ' +
                       'the page plays only those.', without: { params: ['replay', 'fast'] } });
        return null;
      }
      args.push('--replay=' + replayFile);
    } else {
      args.push('--record=' + recordFile);
    }
    if (fast) args.push('--headless', '--screenshot=' + finalFile);
    return args;
  }

  // The game's refusal: which part of the address it names, to leave that out.
  function gameRefusal(code, lines) {
    var text = lines.join('\n');
    var without = null;
    if (replayUrl && (text.indexOf(replayUrl + ':') >= 0 || text.indexOf(replayUrl + ' ') >= 0)) {
      without = { params: ['replay', 'fast'] };
    } else {
      var named = function (option) {
        return lines.some(function (l) { return l.indexOf(option) >= 0; });
      };
      if (startTime !== null && named('--start-time')) without = { params: ['start'] };
      else if (framesText !== null && named('--max-frames')) without = { params: ['frames'] };
      else {
        var words = options.filter(function (w) { return named(w.split('=')[0]); });
        if (words.length) without = { words: words };
      }
    }
    var opened = state.frames > 0;
    refuse({ text: opened ? 'The game has ended with an error (status ' + code + '):'
                          : 'The game cannot start with this address (status ' + code + '):',
             game: text || '(the game gave no reason)', without: without,
             back: without ? 'Play without it' : 'Play without the address\'s options' });
  }

  // ---- The layout: the canvas as large as the window lets it be at the monitor's
  // shape, beside the touch controls, never under them.
  var touch = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
              navigator.maxTouchPoints > 0;
  state.touch = touch;

  function fit() {
    var aspect = squarePixels ? 640 / 400 : 4 / 3;
    var full = document.fullscreenElement === $('stage');
    var w, h;
    if (full) {
      w = window.innerWidth;
      h = window.innerHeight;
    } else {
      var side = 0, under = 0;
      if (touch && !fast) {
        // The pad and the buttons lie in columns of one width, so the field stays centred.
        if (window.innerWidth > window.innerHeight)
          side = 2 * Math.max($('pad').offsetWidth, $('buttons').offsetWidth) + 24;
        else
          under = Math.max($('pad').offsetHeight, $('buttons').offsetHeight) + 8;
      }
      w = Math.min(document.documentElement.clientWidth - 16 - side, 1280);
      // The fast mode's text below (zelb.scr's bytes) may scroll in a narrow window;
      // its picture is always whole.
      var below = $('below').offsetHeight;
      h = window.innerHeight - (fast ? Math.min(below, window.innerHeight / 2) : below) - 16 - under;
    }
    if (w > h * aspect) w = Math.floor(h * aspect); else h = Math.floor(w / aspect);
    if (w < 160) {
      w = 160;
      h = Math.floor(w / aspect);
    }
    [canvas, $('final')].forEach(function (e) {
      e.style.width = w + 'px';
      e.style.height = h + 'px';
    });
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if ($('stage').requestFullscreen) $('stage').requestFullscreen().catch(function () {});
  }

  function base64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  function download(bytes, name, mime) {
    var url = URL.createObjectURL(new Blob([bytes], { type: mime }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  }

  // ---- The scores: zelb.scr alone is kept, in IndexedDB. A write re-reads the kept
  // table in the same transaction (IndexedDB runs one such transaction at a time
  // across all tabs) and, when another tab wrote since this one read it, adds this
  // tab's new entries to that table instead of writing its own copy over it.
  var scoreKey = 'zelb.scr';
  var scores = {
    db: null,
    base: null, // the kept table as this tab last read or wrote it
    sent: null, // this tab's own zelb.scr as it was last kept (or read in)
    busy: false,
    again: false,
    waiting: []
  };

  function sameBytes(a, b) {
    if (!a || !b) return !a && !b;
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  // The ten lines of a score table (without their CR LF), or null when it is not one.
  function scoreLines(bytes) {
    if (!bytes) return null;
    var text = String.fromCharCode.apply(null, bytes);
    var lines = text.split('\r\n');
    if (lines.length !== 11 || lines[10] !== '') return null;
    lines.pop();
    for (var i = 0; i < lines.length; i++)
      if (lines[i].length !== 40 || !/^[0-9]{5}0 /.test(lines[i])) return null;
    return lines;
  }

  function scoreOf(line) { return Number(line.slice(0, 5)); }

  // The kept table with the entries this tab made since base, each placed as the game
  // places a new entry: after every entry of the same score or more.
  function mergeScores(base, ours, kept) {
    var k = scoreLines(kept), o = scoreLines(ours);
    if (!k || !o) return ours;
    var b = (scoreLines(base) || []).slice();
    o.forEach(function (line) {
      var i = b.indexOf(line);
      if (i >= 0) { b.splice(i, 1); return; }
      var at = 0;
      while (at < k.length && scoreOf(k[at]) >= scoreOf(line)) at++;
      if (at < 10) k.splice(at, 0, line);
      k.length = Math.min(k.length, 10);
    });
    var text = k.join('\r\n') + '\r\n';
    var out = new Uint8Array(text.length);
    for (var j = 0; j < text.length; j++) out[j] = text.charCodeAt(j);
    return out;
  }

  function storageMissing(reason) {
    if (state.storage) return; // said once
    state.storage = String(reason && reason.message || reason);
    $('note').textContent = 'The scores will not be kept after this page closes: the ' +
                            'browser\'s storage cannot be used (' + state.storage + ').';
    $('note').hidden = false;
  }

  // The kept zelb.scr (or null), once the storage is open or known to be missing (the
  // page's first lines opened it).
  scores.load = function (done) {
    var finished = false;
    var finish = function (bytes) {
      if (finished) return;
      finished = true;
      scores.base = scores.sent = bytes;
      done(bytes);
    };
    early.kept.then(function (got) {
      if (got.error) {
        storageMissing(got.error);
        finish(null);
        return;
      }
      var db = got.db;
      db.onversionchange = function () { db.close(); scores.db = null; };
      scores.db = db;
      if (got.bytes) finish(new Uint8Array(got.bytes));
      else migrateOldStorage(db, finish);
    });
  };

  // An earlier page kept the whole program folder (data files and all) in
  // emscripten's storage, named for the folder: its zelb.scr moves over, the rest goes.
  function migrateOldStorage(db, finish) {
    var old = window.indexedDB.databases ? window.indexedDB.databases() : Promise.resolve([]);
    old.then(function (list) {
      if (!list.some(function (d) { return d.name === folder; })) { finish(null); return; }
      var open = window.indexedDB.open(folder);
      open.onerror = function () { finish(null); };
      open.onsuccess = function () {
        var oldDb = open.result, found = null;
        try {
          var get = oldDb.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA')
            .get(folder + '/zelb.scr');
          get.onsuccess = function () {
            if (get.result && get.result.contents) found = new Uint8Array(get.result.contents);
          };
          get.transaction.oncomplete = get.transaction.onerror = function () {
            oldDb.close();
            if (!found) { window.indexedDB.deleteDatabase(folder); finish(null); return; }
            var tx = db.transaction('files', 'readwrite');
            tx.objectStore('files').put(found, scoreKey);
            tx.oncomplete = function () { window.indexedDB.deleteDatabase(folder); finish(found); };
            tx.onerror = function () { finish(found); };
          };
        } catch (e) {
          oldDb.close();
          finish(null);
        }
      };
    }).catch(function () { finish(null); });
  }

  // The game has written its folder: a new zelb.scr is kept.
  scores.save = function () {
    var ours = readOrNull(folder + '/zelb.scr');
    if (!ours || !scores.db || sameBytes(ours, scores.sent)) return;
    if (scores.busy) { scores.again = true; return; }
    scores.busy = true;
    state.storageSyncing = true;
    ours = new Uint8Array(ours);
    var result = ours;
    var finished = function (err) {
      if (err) {
        state.error = 'storage: ' + err;
        storageMissing(err);
      } else {
        scores.base = result;
        scores.sent = ours;
        state.storageSyncs++;
      }
      scores.busy = false;
      if (scores.again) {
        scores.again = false;
        scores.save();
        if (scores.busy) return;
      }
      state.storageSyncing = false;
      var waiting = scores.waiting;
      scores.waiting = [];
      waiting.forEach(function (f) { f(); });
    };
    try {
      var tx = scores.db.transaction('files', 'readwrite');
      var store = tx.objectStore('files');
      var get = store.get(scoreKey);
      get.onsuccess = function () {
        var kept = get.result ? new Uint8Array(get.result) : null;
        if (!sameBytes(kept, scores.base)) result = mergeScores(scores.base, ours, kept);
        store.put(result, scoreKey);
      };
      tx.oncomplete = function () { finished(null); };
      tx.onabort = function () { finished(tx.error || 'the write was refused'); };
    } catch (e) {
      finished(e.message || e);
    }
  };

  scores.whenWritten = function (done) {
    if (!scores.busy) done(); else scores.waiting.push(done);
  };

  // ---- Sound: made, or resumed, at every user activation until it runs. An
  // AudioWorklet plays what the game renders at each vertical sync; where the page
  // has none (an address that is not a secure context), a ScriptProcessor asks the
  // game for it instead.
  var audio = null;
  var lead = 0.045; // seconds of sound the worklet is given ahead of its clock
  var probes = 0;

  function rendered(frames) {
    var ptr = running ? Module._web_audio_render(frames) : 0;
    return ptr ? Module.HEAPF32.subarray(ptr >> 2, (ptr >> 2) + frames) : null;
  }

  // What the page plays, and what reaches its output, for people and tests.
  function heard(samples) {
    var a = state.audio, peak = 0;
    for (var i = 0; i < samples.length; i++) {
      var v = Math.abs(samples[i]);
      if (v > peak) peak = v;
      if (v > 0.01) a.loudFrames++;
    }
    a.frames += samples.length;
    a.peak = Math.max(a.peak, peak);
    // The output is looked at every eighth buffer: it shows that sound comes out, and
    // copying the analyser's window at every vertical sync would cost more than the sound.
    if (probes++ % 8 !== 0) return;
    audio.analyser.getFloatTimeDomainData(audio.probe);
    for (var j = 0; j < audio.probe.length; j++)
      a.analyserPeak = Math.max(a.analyserPeak, Math.abs(audio.probe[j]));
  }

  function useScriptProcessor() {
    var node = audio.context.createScriptProcessor(1024, 0, 1);
    node.onaudioprocess = function (ev) {
      var out = ev.outputBuffer.getChannelData(0);
      var samples = rendered(out.length);
      if (!samples) { out.fill(0); return; }
      out.set(samples);
      heard(out);
    };
    node.connect(audio.analyser);
    audio.node = node;
    state.audio.path = 'ScriptProcessor';
  }

  // At each vertical sync: the worklet is kept a little ahead of the audio clock.
  function feedWorklet() {
    if (!audio || !audio.worklet || audio.context.state !== 'running') return;
    var rate = audio.context.sampleRate;
    var want = Math.round((audio.context.currentTime + lead) * rate) - audio.queued;
    if (want > rate / 10) { // after a stall the lost sound is not made up
      audio.queued = Math.round(audio.context.currentTime * rate);
      want = Math.round(lead * rate);
    }
    if (want <= 0) return;
    var samples = rendered(want);
    if (!samples) return;
    var copy = new Float32Array(samples);
    heard(copy);
    audio.queued += want;
    audio.worklet.port.postMessage(copy, [copy.buffer]);
  }

  function makeAudio() {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return null;
    var ac;
    // A beeper needs no shorter latency than the picture's frame; the browser's larger
    // buffers for playback wake its audio thread far less often.
    try { ac = new AC({ sampleRate: 48000, latencyHint: 'playback' }); } catch (e) { return null; }
    // The worklet is kept ahead by a buffer of the browser's and two vertical syncs.
    if (ac.baseLatency) lead = Math.max(lead, ac.baseLatency + 2 / 56.42);
    var analyser = ac.createAnalyser();
    analyser.fftSize = 2048;
    analyser.connect(ac.destination);
    var made = { context: ac, analyser: analyser, probe: new Float32Array(2048), node: null,
                 worklet: null, queued: 0 };
    ac.onstatechange = function () { state.audio.running = ac.state === 'running'; };
    if (ac.audioWorklet && params.get('audio') !== 'script') {
      ac.audioWorklet.addModule('beeper_worklet.js').then(function () {
        var node = new AudioWorkletNode(ac, 'zelb-beeper',
                                        { numberOfInputs: 0, outputChannelCount: [1] });
        node.connect(analyser);
        made.queued = Math.round(ac.currentTime * ac.sampleRate);
        made.worklet = node;
        state.audio.path = 'AudioWorklet';
      }).catch(useScriptProcessor);
    } else {
      audio = made;
      useScriptProcessor();
    }
    return made;
  }

  // Called on every event that may be a user activation: a key that is none (Shift,
  // Esc...) leaves the context suspended, and the next one that is resumes it.
  function startAudio() {
    if (fast) return;
    if (!audio) audio = makeAudio();
    if (!audio || audio.context.state === 'running') return;
    var ac = audio.context;
    ac.resume().then(function () {
      state.audio.running = ac.state === 'running';
      if (audio.worklet) audio.queued = Math.round(ac.currentTime * ac.sampleRate);
    }, function () {});
  }

  // After one visit the page plays offline (where the browser allows service workers:
  // https or this machine). The worker is started once the game runs, so that filling
  // its cache never slows the page's first picture.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').then(function () {
      state.offline = 'registered';
    }, function (e) { state.offline = 'refused: ' + e.message; });
  }

  // ---- Keys, and the touch controls that give the same keys.
  var held = {}; // code -> true, for the keys the game holds down

  function send(code, down, chr, shift) {
    if (!running) return;
    if (down) held[code] = true; else delete held[code];
    var buffer = Module._web_key_code_buffer();
    Module.stringToUTF8(code, buffer, 32);
    Module._web_key(down ? 1 : 0, chr, shift ? 1 : 0);
  }

  function key(e, down) {
    if (down) startAudio();
    // The touch screen's keyboard types into its field; its characters come as input.
    if (e.target === $('typing') && (e.key === 'Unidentified' || e.isComposing || !e.code)) return;
    if (down && e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    // While no game runs (the fast mode, a refusal, the end) keys are the page's own.
    if (!running || fast) return;
    // Browser shortcuts (Ctrl+R, Ctrl+W...) stay the browser's.
    var shortcut = (e.ctrlKey || e.metaKey) && !/^(Control|Meta|Shift|Alt)/.test(e.code);
    if (!shortcut) e.preventDefault();
    if (e.repeat) return;
    send(e.code || '', down, e.key && e.key.length === 1 ? e.key.charCodeAt(0) : 0, e.shiftKey);
  }

  // A page that loses the focus never hears the release of the keys held (or of the
  // touches): they are let go.
  function releaseAll() {
    if (running) for (var code in held) send(code, false, 0, false);
    held = {};
    padHeld = {};
    padPointers = {};
    showPad();
  }

  // And the game is told (it pauses, as the window's does). A hidden tab likewise.
  function focusLost() {
    releaseAll();
    if (running && !fast) Module._web_focus_lost();
  }

  // The pad: a touch gives the directions of its angle from the centre (eight of
  // them), as the cursor keys would.
  var padPointers = {}; // pointerId -> the arrow codes it holds
  var padHeld = {};
  var arrows = { up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight' };

  function padDirections(e) {
    var r = $('pad').getBoundingClientRect();
    var dx = e.clientX - (r.left + r.width / 2), dy = e.clientY - (r.top + r.height / 2);
    var out = [];
    if (Math.hypot(dx, dy) < r.width * 0.12) return out; // the dead centre
    var t = Math.tan(Math.PI / 8); // 22.5 degrees either side of an axis is that axis alone
    if (dx > t * Math.abs(dy)) out.push('right');
    if (-dx > t * Math.abs(dy)) out.push('left');
    if (dy > t * Math.abs(dx)) out.push('down');
    if (-dy > t * Math.abs(dx)) out.push('up');
    return out;
  }

  function showPad() {
    Array.prototype.forEach.call(document.querySelectorAll('#pad .arrow'), function (a) {
      a.classList.toggle('on', !!padHeld[a.dataset.dir]);
    });
  }

  function updatePad() {
    var want = {};
    for (var id in padPointers) padPointers[id].forEach(function (d) { want[d] = true; });
    for (var d in padHeld) if (!want[d]) send(arrows[d], false, 0, false);
    for (d in want) if (!padHeld[d]) send(arrows[d], true, 0, false);
    padHeld = want;
    showPad();
  }

  function setUpTouch() {
    document.documentElement.classList.add('touch');
    $('pad').hidden = false;
    $('buttons').hidden = false;
    var pad = $('pad');
    pad.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      startAudio();
      try { pad.setPointerCapture(e.pointerId); } catch (err) { /* a pointer already gone */ }
      padPointers[e.pointerId] = padDirections(e);
      updatePad();
    });
    pad.addEventListener('pointermove', function (e) {
      if (!padPointers[e.pointerId]) return;
      padPointers[e.pointerId] = padDirections(e);
      updatePad();
    });
    var up = function (e) {
      if (!padPointers[e.pointerId]) return;
      delete padPointers[e.pointerId];
      updatePad();
    };
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (n) {
      pad.addEventListener(n, up);
    });
    Array.prototype.forEach.call(document.querySelectorAll('#buttons button[data-code]'),
      function (b) {
        var code = b.dataset.code, chr = b.dataset.char ? b.dataset.char.charCodeAt(0) : 0;
        var down = false;
        b.addEventListener('pointerdown', function (e) {
          e.preventDefault();
          startAudio();
          try { b.setPointerCapture(e.pointerId); } catch (err) { /* gone */ }
          if (down) return;
          down = true;
          b.classList.add('held');
          send(code, true, chr, false);
        });
        var release = function () {
          if (!down) return;
          down = false;
          b.classList.remove('held');
          send(code, false, 0, false);
        };
        ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (n) {
          b.addEventListener(n, release);
        });
      });
    // A name is typed with the system's keyboard, brought up by a text field.
    var typing = $('typing');
    $('keyboard').addEventListener('click', function () { typing.focus(); });
    typing.addEventListener('input', function (e) {
      if (e.inputType === 'deleteContentBackward') {
        send('Backspace', true, 0, false);
        send('Backspace', false, 0, false);
      }
      var text = e.data || '';
      for (var i = 0; i < text.length; i++) typeCharacter(text.charAt(i));
      typing.value = '';
    });
  }

  // A typed character as the key that types it on a US layout.
  var punctuation = { ' ': 'Space', '-': 'Minus', '.': 'Period', ',': 'Comma', '/': 'Slash',
                      '=': 'Equal', ';': 'Semicolon', '\'': 'Quote' };
  function typeCharacter(c) {
    var code = /[a-z]/i.test(c) ? 'Key' + c.toUpperCase() : /[0-9]/.test(c) ? 'Digit' + c
             : punctuation[c];
    if (!code) return;
    var shift = c !== c.toLowerCase();
    send(code, true, c.charCodeAt(0), shift);
    send(code, false, 0, shift);
  }

  window.addEventListener('blur', focusLost);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) focusLost();
  });
  window.addEventListener('keydown', function (e) { key(e, true); });
  window.addEventListener('keyup', function (e) { key(e, false); });
  ['pointerdown', 'pointerup', 'mousedown', 'touchend', 'click'].forEach(function (n) {
    window.addEventListener(n, startAudio, true);
  });
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('recording').addEventListener('click', function () {
    if (replayUrl) return;
    Module._web_flush_files();
    try { download(Module.FS.readFile(recordFile), 'zelb-run.rep', 'text/plain'); }
    catch (e) { status('no recording yet'); }
  });
  if (replayUrl) $('recording').disabled = true;
  if (touch && !fast) setUpTouch();

  function readOrNull(path) {
    try { return Module.FS.readFile(path); } catch (e) { return null; }
  }

  // The files the run's options wrote, offered as downloads.
  function offerOutputs() {
    var names;
    try { names = Module.FS.readdir(outFolder); } catch (e) { return; }
    names.forEach(function (name) {
      if (name === '.' || name === '..') return;
      var bytes = readOrNull(outFolder + '/' + name);
      if (!bytes) return;
      state.outputs.push(name);
      var a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      a.download = name;
      a.textContent = name;
      a.style.color = '#9cf';
      a.style.margin = '0 6px';
      if (!$('outputs').firstChild) $('outputs').textContent = 'written by the run: ';
      $('outputs').appendChild(a);
    });
  }

  // The game's own lines on standard output (its messages), as its console shows them.
  function gameMessage(text) {
    text = text.replace(/\r/g, '');
    state.messages.push(text);
    console.log(text);
    var shown = state.messages.filter(function (l) { return l !== ''; }).slice(-8);
    $('messages').textContent = shown.join('\n');
  }

  var errorLines = [];
  var inUsage = false;
  function gameError(text) {
    // A refused option is followed by the usage text of the native program, which
    // speaks of the window and the settings file: the page leaves it out.
    if (/^usage: zelb /.test(text)) inUsage = true;
    if (inUsage) return;
    // The replay by its address, not by the program's name for its copy.
    if (replayUrl) text = text.split(replayFile).join(replayUrl);
    state.lastLog = text;
    console.warn(text);
    errorLines.push(text);
  }

  var args = pageArgs();
  // Headless, a run without a replay or a frame limit would never end, and never let
  // the page go on.
  if (args && fast && !replayUrl && !stopFrame) {
    refuse({ text: 'The fast mode plays a replay: add &replay=FILE (or &frames=N) to the address.',
             without: { params: ['fast'] }, back: 'Play without the fast mode' });
    args = null;
  }
  if (!args) { fit(); return; }
  early.scores = new Promise(function (done) { scores.load(done); });

  window.Module = {
    arguments: args,
    instantiateWasm: function (imports, receive) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receive(instance, module);
        });
      }).catch(function (e) {
        refuse({ text: 'The program ' + programName + '.wasm cannot be loaded (' +
                       (e.message || e) + ').', without: { params: [] }, back: 'Try again' });
      });
      return {};
    },
    thisProgram: folder + '/zelb',
    page: {
      folder: folder,
      replayUrl: replayUrl,
      replayFile: replayFile,
      scores: scores,
      early: early,
      started: function () {
        state.startMs = performance.now();
        Module.FS.mkdir(outFolder);
      },
      open: function (square) {
        squarePixels = square;
        running = true;
        state.openMs = performance.now();
        state.state = 'running';
        status(fast ? 'playing the replay in virtual time...' : '');
        fit();
      },
      // rgba: rows first .. last - 1 of the picture, the ones that changed.
      present: function (rgba, first, last, frame) {
        state.presents++;
        state.frames = frame;
        if (state.syncTimes.length >= 8000) state.syncTimes.splice(0, 4000);
        state.syncTimes.push(performance.now());
        if (last > first) {
          image.data.set(rgba, first * 2560);
          ctx.putImageData(image, 0, 0, 0, first, 640, last - first);
          state.drawn++;
          if (state.firstPictureMs === null) {
            state.firstPictureMs = performance.now();
            setTimeout(keepForOffline, 500);
          }
        }
        feedWorklet();
        if (frame === stopFrame && !state.captured)
          state.captured = base64(new Uint8Array(ctx.getImageData(0, 0, 640, 400).data.buffer));
      },
      download: download,
      fail: refuse,
      runEnded: function (code) {
        running = false;
        releaseAll();
        state.endMs = performance.now();
        state.status = code;
        state.frames = Module._web_frame_count();
        var kept = readOrNull(folder + '/zelb.scr');
        state.scores = kept ? base64(kept) : null;
        offerOutputs();
        // The fast mode's run has no storage of its own to flush: its table is kept now.
        scores.save();
        if (code !== 0) gameRefusal(code, errorLines);
        if (fast && code === 0) {
          var png = readOrNull(finalFile);
          state.finalPng = png ? base64(png) : null;
          if (png) {
            $('final').src = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
            $('final').hidden = false;
            canvas.hidden = true;
          }
          $('frames').textContent = 'frames: ' + state.frames;
          $('scores').textContent = 'zelb.scr: ' + (kept ? Array.prototype.map.call(kept,
            function (b) { return ('0' + b.toString(16)).slice(-2); }).join(' ') : '(none)');
        }
        scores.whenWritten(function () {
          if (code !== 0) return;
          state.state = 'ended';
          status('The game has ended. Reload the page to play again.');
          fit();
        });
      },
    },
    print: gameMessage,
    printErr: gameError,
  };
  fit();

  // The program at once (the browser compiles it while it streams in); the fast
  // mode's is the same game built without the waits' machinery.
  var program = document.createElement('script');
  program.src = programName + '.js';
  program.onerror = function () {
    refuse({ text: 'The program ' + program.src + ' cannot be loaded.', without: { params: [] },
             back: 'Try again' });
  };
  document.body.appendChild(program);

})();
