// The program: its one application object and the entry into the framework,
// which gets the module's resources along; -h and --help are answered first,
// without a display.
#include "app/saver_app.h"
#include "app/usage.h"
#include "platform/afx/app_main.h"
#include "res/program_resources.h"

CSaverApp theApp;

int main(int argc, char** argv)
{
    if (AsksForUsage(argc, argv)) {
        PrintUsage(stdout);
        return 0;
    }
    return AfxWinMain(argc, argv, ProgramResources());
}
