// The program: its one application object and the entry into the framework,
// which gets the module's resources along.
#include "app/saver_app.h"
#include "platform/afx/app_main.h"
#include "res/program_resources.h"

CSaverApp theApp;

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv, ProgramResources());
}
