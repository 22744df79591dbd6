// How the platform was asked to run the program. The platform reads it off
// the command line, together with the options that choose and aim the
// backend, before the program sees the rest (platform/backend/options.h);
// the framework hands it to the application object as CWinApp::m_launch.
#pragma once

enum class Launch {
    Desktop,   // windows on the desktop, such as the configuration dialog
    SaverRun,  // the desktop's screen-saver switch: the whole line "/s", "-s" or "s"
    Hack,      // into the window a screen-saver daemon names: -root, -window-id ID, /p ID
};
