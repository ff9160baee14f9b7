#pragma once

// Starts the platform's application object and runs its message loop until the program ends.
// A stand-in until the application framework takes over the program's start-up.
int RunPlatformApplication(int argc, char** argv, const char* title);

// Starts the window layer for a program of its own that runs its own message loop (the
// player): the toolkit is handed the program's name and nothing else.
void StartWindowLayer(const char* programName);

// Whether the window layer would find a screen to show windows on: a display that answers, not
// the offscreen or minimal platform. A program that only has something to say (the player's
// refusal of a damaged package) asks first, since starting the layer without a display ends
// the process.
bool CanShowWindows();
