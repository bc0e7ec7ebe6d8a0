#pragma once
// The movie maker's start: its 14 arguments read into the dialog's
// fields, and the dialog run. The process always ends with exit code 0.

#include <vector>

#include "platform/CString.h"

struct CVyrMovieMakerArgs {
    CString strQvoPath;
    CString strMoviePath;
    // Never negative: a negative count from the line is taken as 0.
    int nFrames = 0;
    int nTakes[10] = {};
    int nInterlace = 0;
};

class CVyrMovieMakerApp {
public:
    // args: the argument vector after the program's name. False with the
    // argument message shown when there are not exactly 14.
    static bool ReadArguments(const std::vector<CString>& args, CVyrMovieMakerArgs* pArgs);
    // Reads the arguments and runs the dialog modally; 0 always.
    static int InitInstance(const std::vector<CString>& args);
};
