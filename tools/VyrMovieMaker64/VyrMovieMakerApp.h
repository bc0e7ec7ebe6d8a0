#pragma once
// The movie maker's start: its 14 arguments read into the dialog's
// fields, and the dialog run. The process always ends with exit code 0.

#include <vector>

#include "platform/CString.h"

struct CVyrMovieMakerArgs {
    CString strQvoPath;
    CString strMoviePath;
    // 1 to kMaxFrames: any other count is refused before anything loads.
    int nFrames = 0;
    int nTakes[10] = {};
    int nInterlace = 0;
};

class CVyrMovieMakerApp {
public:
    // The longest caption the renderer times: an hour of sixtieths. A
    // count past it writes until the disk is full.
    static constexpr int kMaxFrames = 216000;

    // args: the argument vector after the program's name. False with the
    // argument message shown when there are not exactly 14, or with the
    // frame-count message when the count is below 1 or above kMaxFrames.
    static bool ReadArguments(const std::vector<CString>& args, CVyrMovieMakerArgs* pArgs);
    // Reads the arguments and runs the dialog modally; 0 always.
    static int InitInstance(const std::vector<CString>& args);
};
