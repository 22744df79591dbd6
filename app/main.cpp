// The program: its one application object and the entry into the framework,
// which gets the module's resources along. The end signals are held before
// anything of the program runs; -h and --help are answered first, without a
// display.
#include "app/saver_app.h"
#include "app/usage.h"
#include "app/xscreensaver_list.h"
#include "platform/afx/app_main.h"
#include "platform/end_signal_mask.h"
#include "res/program_resources.h"

namespace {

void HoldEndSignalsFromTheStart()
{
    platform::HoldEndSignals();
}

}  // namespace

// Run by the loader before any constructor of the program or its libraries
// and before main. Started through the launcher, the program has them
// blocked already from its exec on; started directly, a signal sent from now
// on waits for the backend instead of ending the program.
[[gnu::used, gnu::section(".preinit_array")]] void (*const kHoldEndSignalsFirst)() = HoldEndSignalsFromTheStart;

CSaverApp theApp;

int main(int argc, char** argv)
{
    if (AsksForUsage(argc, argv)) {
        PrintUsage(stdout);
        return 0;
    }
    if (argc == 2 && IsOption(argv[1], "-xscreensaver-add")) return xscreensaver_list::Add();
    if (argc == 2 && IsOption(argv[1], "-xscreensaver-remove")) return xscreensaver_list::Remove();
    return AfxWinMain(argc, argv, ProgramResources());
}
