#pragma once
// The termination signals (SIGTERM, SIGINT, SIGHUP) end the program the way closing its main
// window does. The handler only writes to a pipe; the event loop reads it and does the rest, so
// nothing runs inside the signal's context. The database client library would otherwise act on
// them first, shutting every connection down behind the program's back (dead connections, or a
// crash on the way out) instead of a clean end.
#include <functional>

class QObject;

// First thing in main, before any database connection: the client library is made to set its
// handlers now, and they are replaced. Does nothing where there are no such signals.
void InstalaSinaisEncerramento();

// From the moment the application object exists: `encerra` runs on the event loop for every
// signal received (also for one received before this call, once a loop runs). The watcher is
// owned by `dono`.
void AoSinalEncerramento(QObject* dono, std::function<void()> encerra);
