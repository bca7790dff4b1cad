#pragma once

// SIGTERM, SIGHUP and SIGINT (a logout, `kill`, Ctrl+C in a terminal) close the window the normal
// way, so that it saves its place. The signal handler only writes to a pipe; the window is closed
// from the event loop. Such signals within two seconds of the first are the same request; one
// that comes later ends the program at once, as by default, even while a message box waits.

class QWidget;

// Call once, after the application exists.
void CloseOnTerminationSignals(QWidget *window);
