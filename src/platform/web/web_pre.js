// Before the program starts (an emscripten --pre-js): the data files are fetched from
// beside the page into the program's folder, the replay the page was asked to play is
// fetched, and the scores the browser keeps (IndexedDB, zelb.scr alone) are read in.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var page = Module.page;
  FS.mkdir(page.folder);
  addOnPreMain(function () { page.started(); });

  // Each fetch holds the program back until its file is in place.
  function fetchInto(url, path, what) {
    addRunDependency(path);
    fetch(url).then(function (r) {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then(function (bytes) {
      FS.writeFile(path, new Uint8Array(bytes));
      removeRunDependency(path);
    }).catch(function (e) {
      page.fail(what(e.message || String(e)));
    });
  }
  page.dataFiles.forEach(function (name) {
    fetchInto(name, page.folder + '/' + name, function (m) {
      return { text: 'The game\'s data file ' + name + ' cannot be loaded (' + m + ').',
               without: { params: [] }, back: 'Try again' };
    });
  });
  if (page.replayUrl) {
    fetchInto(page.replayUrl, page.replayFile, function (m) {
      return { text: 'The replay ' + page.replayUrl + ' cannot be fetched (' + m + ').',
               without: { params: ['replay', 'fast'] }, back: 'Play without the replay' };
    });
  }
  addRunDependency('zelb-scores');
  page.scores.load(function (bytes) {
    if (bytes) FS.writeFile(page.folder + '/zelb.scr', bytes);
    removeRunDependency('zelb-scores');
  });
});
