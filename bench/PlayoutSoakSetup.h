#pragma once
// The start-up both playout soak benchmarks share: the length from the
// command line and a private root with a one-card virtual machine whose
// clock runs in real time.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Allocator.h"
#include "outside/vboard/VirtualClock.h"
#include "outside/vboard/VirtualMachine.h"

// The first argument that is a positive number, else nDefault; arguments
// beginning with "--" are another benchmark's and are passed over.
inline int KwSoakSeconds(int argc, char** argv, int nDefault)
{
    int nSeconds = nDefault;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) == 0) continue;
        if (std::atoi(a.c_str()) > 0) nSeconds = std::atoi(a.c_str());
    }
    return nSeconds;
}

// A new folder from the mkdtemp pattern holding the run's store root,
// settings and machine file, the machine loaded and its card clock
// started; empty when no folder could be made. The process gives its
// frames back as a connected playout engine's does.
inline std::filesystem::path KwStartPlayoutSoakMachine(std::string strPattern)
{
    KwGiveBackFreedFrames();
    if (!mkdtemp(strPattern.data())) return {};
    const std::filesystem::path root = strPattern;
    setenv("KW_ROOT", (root / "root").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    std::ofstream(root / "vboard.ini") << "[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n";
    setenv("KW_VBOARD", (root / "vboard.ini").c_str(), 1);
    VbLoadMachine((root / "vboard.ini").string());
    VbMachine().Clock(0)->StartRealTime();
    return root;
}
