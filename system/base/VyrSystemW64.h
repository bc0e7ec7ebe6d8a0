#pragma once
// Loading and unloading of the system library. The library's start-up
// object runs the attach when the library is loaded and the detach when it
// is unloaded; both may also be called explicitly, and each runs once.

#include <mutex>
#include <vector>

#include "platform/ClockMutex.h"
#include "platform/WinTypes.h"
#include "system/output/SimpleWavePlay.h"

// Process-wide objects that the output layer and the playout engine use,
// created empty when the library is loaded and destroyed when it is
// unloaded.
class CVyrSystemObjects {
public:
    std::recursive_mutex m_csMovieHost;      // the movie-host bridge, with m_arMovieHost
    std::vector<void*> m_arMovieHost;
    // The output interfaces (one for saving output frames); held over
    // sleeps and waits, so their waits are on the platform clock.
    CKwClockMutex m_csOutput[3];
    std::recursive_mutex m_MultiCriticalSection; // the playout engine's multi-line output
    std::recursive_mutex m_csGlobalFileLoad; // file loading of the image controls
    CSimpleWavePlay m_WavePlay;
};

CVyrSystemObjects& VyrSystemObjects();

// Attach: prepares the log's performance figures. Always TRUE here; there
// is no framework module to initialise and no locale to switch (code page
// 932 goes through iconv, numbers through the "C" locale).
BOOL VyrSystemProcessAttach();
// Detach: writes the lines still in the log buffer and destroys the log
// window.
void VyrSystemProcessDetach();
