// Before the program starts (an emscripten --pre-js): the data files the page fetched
// from beside it go into the program's folder, with the scores the browser keeps
// (IndexedDB, zelb.scr alone), and the replay the page was asked to play beside them.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var page = Module.page;
  FS.mkdir(page.folder);
  addOnPreMain(function () { page.started(); });

  // Each file holds the program back until it is in place.
  function place(bytes, path, what) {
    addRunDependency(path);
    bytes.then(function (b) {
      FS.writeFile(path, new Uint8Array(b));
      removeRunDependency(path);
    }).catch(function (e) {
      page.fail(what(e.message || String(e)));
    });
  }
  page.early.data.forEach(function (d) {
    place(d.bytes, page.folder + '/' + d.name, function (m) {
      return { text: 'The game\'s data file ' + d.name + ' cannot be loaded (' + m + ').',
               without: { params: [] }, back: 'Try again' };
    });
  });
  if (page.early.replay) {
    place(page.early.replay, page.replayFile, function (m) {
      return { text: 'The replay ' + page.replayUrl + ' cannot be fetched (' + m + ').',
               without: { params: ['replay', 'fast'] }, back: 'Play without the replay' };
    });
  }
  addRunDependency('zelb-scores');
  page.early.scores.then(function (bytes) {
    if (bytes) FS.writeFile(page.folder + '/zelb.scr', bytes);
    removeRunDependency('zelb-scores');
  });
});
