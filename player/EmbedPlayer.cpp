// Build step: appends the built player to an executable as "EXERES"/"IDR_EXERES", so that the
// program (and every test program that writes packages) carries the player it copies out.
#include "platform/ExeResources.h"
#include "platform/FileBytes.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <executable> <player>\n", argv[0]);
        return 2;
    }
    std::vector<BYTE> player;
    if (!ReadFileBytes(argv[2], player)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 1;
    }
    HANDLE_UPDATE update = BeginUpdateResourceA(argv[1], FALSE);
    if (!update || !UpdateResourceA(update, "EXERES", "IDR_EXERES", 1033, player.data(),
                                    static_cast<DWORD>(player.size())) ||
        !EndUpdateResourceA(update, FALSE)) {
        std::fprintf(stderr, "%s: cannot add the player to %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
