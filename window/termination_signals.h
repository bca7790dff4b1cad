#pragma once

// SIGTERM, SIGHUP and SIGINT (a logout, `kill`, Ctrl+C in a terminal) close the window the normal
// way, so that it saves its place. The signal handler only writes to a pipe; the window is closed
// from the event loop. A second such signal ends the program at once, as by default.

class QWidget;

// Call once, after the application exists.
void CloseOnTerminationSignals(QWidget *window);
