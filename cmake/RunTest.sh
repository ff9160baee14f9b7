#!/bin/sh
# CTest runs each test program through this: the headless defaults and a settings folder of the
# program's own, made before the program starts (its libraries read the settings while they are
# loaded) and removed when it ends. A program started by hand does the same for itself, at the
# cost of starting twice (cmake/TestRuntime.cpp).
config=$(mktemp -d "${TMPDIR:-/tmp}/vexaloom-test-config-XXXXXX") || exit 1
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} EGL_PLATFORM=${EGL_PLATFORM:-surfaceless} XDG_CONFIG_HOME=$config "$@"
status=$?
rm -rf "$config"
exit $status
