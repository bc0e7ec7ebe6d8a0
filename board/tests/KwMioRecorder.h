#pragma once
// A stand-in of the board library for the front's tests: every operation
// of CKwMio that the front calls records its name and arguments and
// answers what the test set for that name (0, false or null unless set).
// Built from the same export table as the library, so that it offers the
// same operations.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CKwMioCall {
    std::string strName;
    std::vector<std::string> args;    // numbers as decimal, pointers as "null" or "ptr"
};

struct CKwMioRecorder {
    std::vector<CKwMioCall> calls;
    std::map<std::string, int64_t> answers;
    // What GetLastError answers; null when bNoText.
    std::u16string strLastError;
    bool bNoText = false;
    int nLive = 0;    // library objects alive
};

CKwMioRecorder& KwMioRecorder();
