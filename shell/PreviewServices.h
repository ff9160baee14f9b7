#pragma once

// Play on the canvas (F5) and the window of Preview mode (F3): the shell services that make
// them, installed at start-up where nothing (a test) was installed first.
void InstallPreviewServices();
