// The program's entry into the framework.
#pragma once

#include "platform/user/resource_types.h"

// Takes the platform's options off the command line, opens the backend they
// name and runs the one application object, whose module's resources are
// `resources`: SetCurrentHandles, InitInstance, and the message loop when
// InitInstance returned TRUE. How the program was launched is m_launch; the
// rest of the command line, joined with single blanks, is m_lpCmdLine.
// Returns the exit status: the code of WM_QUIT; 1 when no backend can be
// opened; 2 for a bad option or input script; 124 when the headless
// backend's time ran out.
int AfxWinMain(int argc, char** argv, const ResourceTable& resources);
