// The program: its one application object and the entry into the framework.
#include "app/saver_app.h"
#include "platform/afx/app_main.h"

CSaverApp theApp;

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}
