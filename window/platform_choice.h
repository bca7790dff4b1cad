#pragma once

// Which of Qt's platforms to ask for first, and what the chosen one can do.

#include <QByteArray>
#include <QString>

// Under a Wayland session a client cannot place its own window: where an X server (XWayland) is
// there too, X11 comes first so that the window keeps its saved place, with Wayland as the
// fallback; where there is no X server, Wayland comes first (on some desktops Qt would otherwise
// try X11 alone and abort). Gives the platforms for Qt's -platform argument, or nothing where
// Qt's own choice stands: outside Wayland, and where the user chose (QT_QPA_PLATFORM). The
// choice goes to Qt as an argument, not through the environment, so that the programs this one
// starts (the user's editor) get the user's environment as it was.
[[nodiscard]] QByteArray ChoosePlatform();

// Whether a program can learn and set where its windows stand on the platform of this name
// (QGuiApplication::platformName()). Wayland keeps it from clients.
[[nodiscard]] bool PlatformKnowsWindowPlaces(const QString &platformName);
