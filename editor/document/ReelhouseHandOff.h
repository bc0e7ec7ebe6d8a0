#pragma once
// The movie-management hand-off starts its program without waiting for it.
// A test that must know when the program has ended takes the started
// process through this hook; the program installs none.

#include <functional>

class CKwProcess;

using ReelhouseStartedHook = std::function<void(CKwProcess&)>;
void SetReelhouseStartedHook(ReelhouseStartedHook hook);
