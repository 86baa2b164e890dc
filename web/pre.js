// The page's side of the program, run inside the module before anything else.
//
// Saves: the data folder lives on IndexedDB. It is read in before main() runs
// (a run dependency holds the start back), and written out after every file
// the game replaces (the program calls Module.persistSaves) and whenever the
// page is hidden or left, since a hidden page may never run again.

var PERSISTENT_FOLDER = '/persistent';

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir(PERSISTENT_FOLDER);
  FS.mount(IDBFS, {}, PERSISTENT_FOLDER);
  // The program's default data folder is $XDG_DATA_HOME/pibbet.
  ENV['XDG_DATA_HOME'] = PERSISTENT_FOLDER;
  addRunDependency('pibbet-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('pibbet: the saved game could not be read (' + err + '); starting afresh');
    else savesLoaded = true;
    removeRunDependency('pibbet-saves');
  });
});

// Until the saved game has been read in, the folder is empty: writing it out
// then would wipe the database. A folder that could not be read is never
// written out either, so whatever is in there survives for a later visit.
var savesLoaded = false;

// One write-out at a time: a request while one runs is folded into a single
// one after it, so the last state always reaches the database.
var persistRunning = false;
var persistAgain = false;
Module['persistSaves'] = function () {
  if (!savesLoaded) return;
  if (persistRunning) {
    persistAgain = true;
    return;
  }
  persistRunning = true;
  FS.syncfs(false, function (err) {
    persistRunning = false;
    if (err) console.warn('pibbet: the game could not be saved to this browser (' + err + ')');
    if (Module['onSavesPersisted']) Module['onSavesPersisted'](!err);
    if (persistAgain) {
      persistAgain = false;
      Module['persistSaves']();
    }
  });
};

if (typeof document !== 'undefined') {
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module['persistSaves']();
  });
  window.addEventListener('pagehide', function () {
    Module['persistSaves']();
  });
}
