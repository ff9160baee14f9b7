#include "shell/VexaloomMain.h"
#include "shell/VexaloomApp.h"

#include <cstdio>
#include <cstdlib>

// The one application object of the program.
CVexaloomApp theApp;

int main(int argc, char** argv)
{
    const int code = VexaloomMain(argc, argv);
    // Every window is gone and every setting and file written by now. What exit() would still do
    // is free memory and join the graphics driver's shader-cache writer, a thread the driver runs
    // at the lowest priority: on a machine busy with other work that thread got no processor for
    // over a minute, and the program, its windows long gone, went on running all that time.
    std::fflush(nullptr);
    std::_Exit(code);
}
