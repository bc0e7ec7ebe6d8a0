#include <iostream>

#include "connector/PluginRemover/PluginRemover.h"

// The command line is not read; nothing is printed unless a removal fails.
int main() { return PluginRemover::RemovePlugIns(std::cerr); }
