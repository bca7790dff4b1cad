#pragma once

// The end of the desktop session: the window's place is saved as when the window closes. The
// user is asked nothing unless the session manager allows it, and then only as long as needed.

#include <functional>

class Form1;
class QGuiApplication;

// The session manager's answers (QSessionManager), in a form a test can stand in for.
struct SessionManagerAnswers {
    std::function<bool()> allowsErrorInteraction; // whether the user may be asked now
    std::function<void()> release;                // the asking is over: the logout may go on
};

// Saves the place; asks the manager before showing a failure, and releases it after.
void SaveAtSessionEnd(Form1 &form, const SessionManagerAnswers &manager);

// Runs SaveAtSessionEnd whenever the session manager asks the application to save its data.
void SaveWhenSessionEnds(QGuiApplication &application, Form1 &form);
