#include "platform/AppEntry.h"

int main(int argc, char** argv)
{
    return RunPlatformApplication(argc, argv, "vexaplay");
}
