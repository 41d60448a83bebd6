// The page around the game: its options from the address, the canvas at the monitor's
// shape, keys and sound, fullscreen, the recording's download, and the fast mode that
// plays a replay in virtual time and shows its final picture, zelb.scr and frame count.
// ?audio=script plays the sound through a ScriptProcessor even where a worklet can.
(function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  var fast = params.get('fast') === '1';
  var replayUrl = params.get('replay') || '';
  var stopFrame = parseInt(params.get('frames') || '0', 10) || 0;
  var startTime = params.get('start') || '';
  var options = (params.get('options') || '').split(/\s+/).filter(function (w) { return w; });

  var folder = '/zelb';
  var replayFile = '/tmp/zelb-replay.rep';
  var recordFile = '/tmp/zelb-run.rep';
  var finalFile = '/tmp/zelb-final.png';

  var args = options.slice();
  if (startTime) args.push('--start-time=' + startTime);
  if (stopFrame) args.push('--max-frames=' + stopFrame);
  if (replayUrl) args.push('--replay=' + replayFile);
  else args.push('--record=' + recordFile);
  if (fast) args.push('--headless', '--screenshot=' + finalFile);

  // What the page shows of the run, read by people and by the browser tests.
  var state = window.zelb = {
    state: 'loading', status: null, frames: 0, error: '',
    firstPictureMs: null, captured: null, finalPng: null, scores: null,
    storageSyncs: 0, storageSyncing: false,
    audio: { path: '', running: false, frames: 0, loudFrames: 0, peak: 0, analyserPeak: 0 },
    lastLog: '', presents: 0, drawn: 0, startMs: null, openMs: null, endMs: null,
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

  function fit() {
    var aspect = squarePixels ? 640 / 400 : 4 / 3;
    var full = document.fullscreenElement === $('stage');
    var w = full ? window.innerWidth : Math.min(window.innerWidth - 16, 1280);
    var h = full ? window.innerHeight : window.innerHeight - $('below').offsetHeight - 24;
    if (w > h * aspect) w = Math.floor(h * aspect); else h = Math.floor(w / aspect);
    canvas.style.width = Math.max(w, 160) + 'px';
    canvas.style.height = Math.max(h, 100) + 'px';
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

  // Sound: started by the first key or click, as browsers ask. An AudioWorklet plays
  // what the game renders at each vertical sync; where the page has none (an address
  // that is not a secure context), a ScriptProcessor asks the game for it instead.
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
    if (!audio || !audio.worklet) return;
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

  function startAudio() {
    if (audio || fast) return;
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    var ac;
    // A beeper needs no shorter latency than the picture's frame; the browser's larger
    // buffers for playback wake its audio thread far less often.
    try { ac = new AC({ sampleRate: 48000, latencyHint: 'playback' }); } catch (e) { return; }
    // The worklet is kept ahead by a buffer of the browser's and two vertical syncs.
    if (ac.baseLatency) lead = Math.max(lead, ac.baseLatency + 2 / 56.42);
    var analyser = ac.createAnalyser();
    analyser.fftSize = 2048;
    analyser.connect(ac.destination);
    audio = { context: ac, analyser: analyser, probe: new Float32Array(2048), node: null,
              worklet: null, queued: 0 };
    if (ac.audioWorklet && params.get('audio') !== 'script') {
      ac.audioWorklet.addModule('beeper_worklet.js').then(function () {
        var node = new AudioWorkletNode(ac, 'zelb-beeper',
                                        { numberOfInputs: 0, outputChannelCount: [1] });
        node.connect(analyser);
        audio.queued = Math.round(ac.currentTime * ac.sampleRate);
        audio.worklet = node;
        state.audio.path = 'AudioWorklet';
      }).catch(useScriptProcessor);
    } else {
      useScriptProcessor();
    }
    ac.resume().then(function () { state.audio.running = ac.state === 'running'; });
  }

  function key(e, down) {
    if (down) startAudio();
    if (down && e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    // Browser shortcuts (Ctrl+R, Ctrl+W...) stay the browser's.
    var shortcut = (e.ctrlKey || e.metaKey) && !/^(Control|Meta|Shift|Alt)/.test(e.code);
    if (!shortcut) e.preventDefault();
    if (!running || e.repeat) return;
    if (down) held[e.code] = true; else delete held[e.code];
    send(e.code || '', down, e.key && e.key.length === 1 ? e.key.charCodeAt(0) : 0, e.shiftKey);
  }

  function send(code, down, chr, shift) {
    var buffer = Module._web_key_code_buffer();
    Module.stringToUTF8(code, buffer, 32);
    Module._web_key(down ? 1 : 0, chr, shift ? 1 : 0);
  }

  // A page that loses the focus never hears the release of the keys held: they are let
  // go, and the game is told (it pauses, as the window's does). A hidden tab likewise.
  var held = {};
  function focusLost() {
    if (running) {
      for (var code in held) send(code, false, 0, false);
      Module._web_focus_lost();
    }
    held = {};
  }
  window.addEventListener('blur', focusLost);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) focusLost();
  });

  window.addEventListener('keydown', function (e) { key(e, true); });
  window.addEventListener('keyup', function (e) { key(e, false); });
  window.addEventListener('pointerdown', startAudio);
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

  function readOrNull(path) {
    try { return Module.FS.readFile(path); } catch (e) { return null; }
  }

  window.Module = {
    arguments: args,
    thisProgram: folder + '/zelb',
    page: {
      folder: folder,
      replayUrl: replayUrl,
      replayFile: replayFile,
      started: function () { state.startMs = performance.now(); },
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
          if (state.firstPictureMs === null) state.firstPictureMs = performance.now();
        }
        feedWorklet();
        if (frame === stopFrame && !state.captured)
          state.captured = base64(new Uint8Array(ctx.getImageData(0, 0, 640, 400).data.buffer));
      },
      download: download,
      storageSynced: function () { state.storageSyncs++; },
      storageFailed: function (e) { state.error = 'storage: ' + e; status('the scores cannot be kept: ' + e); },
      fail: function (text) { state.state = 'failed'; state.error = text; status(text); },
      runEnded: function (code) {
        running = false;
        state.endMs = performance.now();
        state.status = code;
        state.frames = Module._web_frame_count();
        var scores = readOrNull(folder + '/zelb.scr');
        state.scores = scores ? base64(scores) : null;
        if (fast) {
          var png = readOrNull(finalFile);
          state.finalPng = png ? base64(png) : null;
          if (png) {
            $('final').src = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
            $('final').hidden = false;
            canvas.hidden = true;
          }
          $('frames').textContent = 'frames: ' + state.frames;
          $('scores').textContent = 'zelb.scr: ' + (scores ? Array.prototype.map.call(scores,
            function (b) { return ('0' + b.toString(16)).slice(-2); }).join(' ') : '(none)');
        }
        Module.syncStorage(function () {
          state.state = 'ended';
          status('the game has ended (status ' + code + '); reload the page to play again');
        });
      },
    },
    print: function (t) { console.log(t); },
    printErr: function (t) { state.lastLog = t; console.warn(t); },
  };
  fit();
  // Headless, a run without a replay or a frame limit would never end, and never let
  // the page go on.
  if (fast && !replayUrl && !stopFrame) {
    window.Module.page.fail('the fast mode plays a replay: add &replay=FILE (or &frames=N)');
    return;
  }
  // The fast mode's program is the same game built without the waits' machinery.
  var program = document.createElement('script');
  program.src = fast ? 'zelb_fast.js' : 'zelb.js';
  program.onerror = function () { window.Module.page.fail(program.src + ' cannot be loaded'); };
  document.body.appendChild(program);
})();
