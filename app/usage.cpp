// The usage text of the program.
#include "app/usage.h"

#include <cstring>

namespace {

constexpr char kUsage[] =
    "Usage: quirlo [PLATFORM OPTIONS] [/s | /c]\n"
    "       quirlo [PLATFORM OPTIONS] -root | -window-id ID | /p ID [SETTINGS]\n"
    "\n"
    "Quirlo de Luxe, a bouncing-logo screen saver.\n"
    "\n"
    "  /s, -s, s           run the saver on every monitor; a key, a mouse button or a\n"
    "                      mouse movement ends it\n"
    "  /c, -c, c           open the configuration dialog (as does any other line)\n"
    "  -h, --help          print this text and exit\n"
    "  --xscreensaver-add  put quirlo first in XScreenSaver's list of ~/.xscreensaver\n"
    "                      (made from the system's defaults when there is none)\n"
    "  --xscreensaver-remove  take it out of that list again\n"
    "\n"
    "A screen-saver daemon's hack (one dash or two):\n"
    "  -root               draw into $XSCREENSAVER_WINDOW, or the root window\n"
    "  -window-id ID, /p ID  draw into that window (a preview)\n"
    "Settings for this run only, nothing written back:\n"
    "  -speed-x N, -speed-y N   pixels per frame, 1 to 100\n"
    "  -frame-rate N            frames a second, 1 to 50\n"
    "  -clear SECONDS           clear the screen that often, 0 to 3600 (0: never)\n"
    "  -trace, -no-trace        leave every picture on the screen, or not\n"
    "  -rubber, -no-rubber      rubber corners, or not\n"
    "  -picture-se FILE, -picture-ne FILE, -picture-nw FILE, -picture-sw FILE\n"
    "                           the picture for each direction of travel\n"
    "  -no-profile              the settings not given take their defaults, not the INI's\n"
    "\n"
    "Platform options, at the front:\n"
    "  -platform sdl|headless   a real display (the default) or a virtual one\n"
    "  -platform x11|wayland    the real display of that kind, where there are both\n"
    "  -screen WxH              the headless screen's size (640x480)\n"
    "  -duration MS             end a headless run after that much virtual time (status 124)\n"
    "  -record DIR              write every headless frame as DIR/frame-00000.png, ...\n"
    "  -input FILE              replay scripted input on the headless screen\n"
    "\n"
    "The settings live in ${XDG_CONFIG_HOME:-~/.config}/quirlo/quirlo.INI.\n"
    "Exit status: 0 when the saver or the dialog ends, 1 without a display or a\n"
    "window to draw into, 2 for a bad option, 124 when a headless run's time runs out.\n";

}  // namespace

bool IsOption(const char* word, const char* name)
{
    return std::strcmp(word, name) == 0 || (word[0] == '-' && std::strcmp(word + 1, name) == 0);
}

bool AsksForUsage(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) return true;
    return false;
}

void PrintUsage(std::FILE* out)
{
    std::fputs(kUsage, out);
}
