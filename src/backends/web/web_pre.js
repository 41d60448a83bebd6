// Before the program starts (an emscripten --pre-js): the lasting storage, IndexedDB
// through emscripten's IDBFS, is mounted as the program's folder and read in, the
// replay the page was asked to play is fetched, and the data files packed into /pack
// (a new build's) are put beside the program over whatever the storage kept of older ones.
Module.storage = { mounted: false, syncing: false, again: false };
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folder = Module.page.folder;
  FS.mkdir(folder);
  addOnPreMain(function () {
    FS.readdir('/pack').forEach(function (name) {
      if (name === '.' || name === '..') return;
      FS.writeFile(folder + '/' + name, FS.readFile('/pack/' + name));
    });
    Module.page.started();
  });

  var replay = Module.page.replayUrl;
  if (replay) {
    addRunDependency('zelb-replay');
    fetch(replay).then(function (r) {
      if (!r.ok) throw new Error(replay + ': ' + r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then(function (bytes) {
      FS.writeFile(Module.page.replayFile, new Uint8Array(bytes));
      removeRunDependency('zelb-replay');
    }).catch(function (e) {
      Module.page.fail('the replay cannot be fetched: ' + e.message);
    });
  }

  // Without the storage the game still plays; its scores last until the page closes.
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    Module.page.storageFailed(e);
    return;
  }
  addRunDependency('zelb-storage');
  FS.syncfs(true, function (err) {
    if (err) Module.page.storageFailed(err);
    else Module.storage.mounted = true;
    removeRunDependency('zelb-storage');
  });
});

// The page's last sync when a run ends; done is called once it is written (or failed).
Module.syncStorage = function (done) {
  var s = Module.storage;
  if (!s.mounted) { done(); return; }
  var wait = function () {
    if (s.syncing) { setTimeout(wait, 10); return; }
    s.syncing = true;
    FS.syncfs(false, function (err) {
      s.syncing = false;
      if (err) Module.page.storageFailed(err); else Module.page.storageSynced();
      done();
    });
  };
  wait();
};
