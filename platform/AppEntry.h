#pragma once

// Starts the platform's application object and runs its message loop until the program ends.
// A stand-in until the application framework takes over the program's start-up.
int RunPlatformApplication(int argc, char** argv, const char* title);
