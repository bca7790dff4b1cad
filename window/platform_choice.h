#pragma once

// Under a Wayland session a client cannot place its own window. Where an X server (XWayland) is
// there too, this asks Qt for its X11 platform first so that the window keeps its saved place,
// with Wayland as the fallback where the X11 platform cannot start; a platform the user chose
// (QT_QPA_PLATFORM) stays. Call before the application is made.
void PreferX11UnderWayland();
