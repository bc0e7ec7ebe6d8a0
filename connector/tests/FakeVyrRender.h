#pragma once
// The state of a fake render library of the tests, reached through its
// one extra export "FakeVyrState" (dlopen with RTLD_NOLOAD on its path).

#include <string>
#include <vector>

struct CFakeVyrState {
    std::vector<std::u16string> lines;  // WriteLog's lines
    std::vector<std::string> calls;     // "Random 10 60" and so on
    int nLockAnswer = 0;                // LockQvo's answer
    int nLockCalls = 0;
    int nUnlockCalls = 0;
    int nCloseCalls = 0;
    int nEditorNameAnswer = 0;
    int nWidth = 720, nHeight = 486, nInLength = 30, nOutLength = 20;
    std::u16string strSaveFolder;       // GetCaptoDefaultSaveFolder's answer
    int nSaveFolderAnswer = 0;
    std::u16string strBackgroundPath;           // GetCaptoEditorBackgroundImagePath's answer
    std::vector<std::u16string> editorCalls;    // CallCaptoEditor's files
};

using FakeVyrStateFn = CFakeVyrState* (*)();
