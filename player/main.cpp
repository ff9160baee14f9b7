/*
 * Passes the arguments to PlayerWinMain and returns its exit code.
 */
#include "player/PlayerMain.h"

int main(int argc, char** argv)
{
    return PlayerWinMain(argc, argv);
}
