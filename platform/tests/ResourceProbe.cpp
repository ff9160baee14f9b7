// A small program for the resource tests: prints the resource named on its command line from
// its own executable's table, or exits with 3 when there is none.
#include "platform/ExeResources.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    HRSRC res = FindResourceA(nullptr, argv[2], argv[1]);
    if (!res) return 3;
    HGLOBAL global = LoadResource(nullptr, res);
    const DWORD size = SizeofResource(nullptr, res);
    std::fwrite(LockResource(global), 1, size, stdout);
    return 0;
}
