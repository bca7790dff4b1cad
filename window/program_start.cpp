/*
 * Builds the argument vector Qt receives, and connects the window to close requests from outside
 * the program.
 */
#include "program_start.h"

#include "form1.h"
#include "session_end.h"
#include "termination_signals.h"

namespace {

char PlatformOption[] = "-platform";
char ProgramName[] = "season-schedule";

} // namespace

QtArguments::QtArguments(int argc, char **argv, QByteArray platform)
    : platform_(std::move(platform)), values_(argv, argv + argc) {
    if (values_.empty())
        values_.push_back(ProgramName);
    // Goes just after the program's name, which an empty argv is given first; the count leaves out
    // the closing null pointer.
    if (!platform_.isEmpty())
        values_.insert(values_.begin() + 1, {PlatformOption, platform_.data()});
    count_ = static_cast<int>(values_.size());
    values_.push_back(nullptr);
}

void CloseFromOutside(QGuiApplication &application, Form1 &form) {
    CloseOnTerminationSignals(&form);
    SaveWhenSessionEnds(application, form);
}
