#include "shell/VexaloomMain.h"

#include "platform/AppEntry.h"

int VexaloomMain(int argc, char** argv)
{
    return RunPlatformApplication(argc, argv, "Vexaloom");
}
