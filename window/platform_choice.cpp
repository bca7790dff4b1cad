/*
 * Builds Qt's platform list from environment variables, and tells from a platform's name whether
 * windows can be placed by the program.
 */
#include "platform_choice.h"

#include <QtGlobal>

QByteArray ChoosePlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return qEnvironmentVariableIsEmpty("DISPLAY") ? QByteArray("wayland;xcb")
                                                  : QByteArray("xcb;wayland");
}

bool PlatformKnowsWindowPlaces(const QString &platformName) {
    return !platformName.startsWith(u"wayland");
}
