#pragma once

// Entry of the authoring program: starts the platform application and the program's start-up.
int VexaloomMain(int argc, char** argv);
