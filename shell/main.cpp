#include "shell/VexaloomMain.h"
#include "shell/VexaloomApp.h"

// The one application object of the program.
CVexaloomApp theApp;

int main(int argc, char** argv)
{
    return VexaloomMain(argc, argv);
}
