/*
 * Saves the form's place when the session manager asks the application to save its data. The
 * manager's two answers reach SaveAtSessionEnd as callbacks, so that a test can supply its own.
 */
#include "session_end.h"

#include "form1.h"

#include <QGuiApplication>
#include <QSessionManager>

void SaveAtSessionEnd(Form1 &form, const SessionManagerAnswers &manager) {
    bool asking = false;
    form.SaveBeforeSessionEnds([&] { return asking = manager.allowsErrorInteraction(); });
    // The manager is held only if the form asked it and it agreed, so only then is there anything
    // to release.
    if (asking)
        manager.release();
}

void SaveWhenSessionEnds(QGuiApplication &application, Form1 &form) {
    // Direct: the manager's questions are answered while it waits for this call.
    QObject::connect(
        &application, &QGuiApplication::commitDataRequest, &form,
        [&form](QSessionManager &manager) {
            SaveAtSessionEnd(form, {[&] { return manager.allowsErrorInteraction(); },
                                    [&] { manager.release(); }});
        },
        Qt::DirectConnection);
}
