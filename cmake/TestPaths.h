#pragma once

// The paths a test program takes from its build: cmake/VexaloomTests.cmake names each one as a
// macro that calls this (MODEL_PATH_DEMO_PATH, VEXALOOM_SOURCE_DIR, ...), and writes the paths
// into a file of the program's own.
const char* VexaloomTestPath(const char* name);
