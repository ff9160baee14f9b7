#pragma once

// Internal to the platform layer: the application-wide event filter. It keeps the key state,
// runs the keyboard and mouse hooks, and tells windows of their frames and sizes where Qt's own
// widgets get no handler of ours.

// Installs the filter on the application (once it exists).
void AfxInstallInputFilter();
