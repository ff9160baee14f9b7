/*
 * Passes the arguments to AfxWinMain, whose result becomes main's exit code.
 */
#include "shell/VexaloomMain.h"

#include "platform/WinApp.h"

int VexaloomMain(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}
