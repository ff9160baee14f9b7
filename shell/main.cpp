#include "shell/VexaloomMain.h"

int main(int argc, char** argv)
{
    return VexaloomMain(argc, argv);
}
