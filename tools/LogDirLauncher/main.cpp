// LogDirLauncher: opens the render library's log folder in the desktop's
// file browser, with one start.

#include "tools/LogDirLauncher/LogDirLauncher.h"

int main() { return RunLogDirLauncher(); }
