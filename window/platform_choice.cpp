#include "platform_choice.h"

#include <QByteArray>
#include <QtGlobal>

void ChoosePlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    else
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

bool PlatformKnowsWindowPlaces(const QString &platformName) {
    return !platformName.startsWith(u"wayland");
}
