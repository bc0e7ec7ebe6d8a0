#pragma once
// A render library of the tests' own, loaded by the movie maker as
// "libVyrRender64.so" from a program folder of the test: it records the
// calls it gets and answers as the test scripts it through FakeVyrScript().

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/NamedSync.h"

struct CFakeVyrScript {
    int nInitialize = 0;
    bool bNullOpen = false;
    int nSave = 0;
    // The write ends by itself with nEndStatus once it has been polled this
    // many times (0: only through FinishWrite or a cancel).
    int nPollsToEnd = 0;
    int nEndStatus = 0;
    int nFramesWhileWriting = 3;
    // Runs inside CancelQvoMovieFile, before the writer is stopped.
    std::function<void()> onCancel;

    std::mutex cs;
    std::vector<std::string> calls;
    std::atomic<int> nPolls{0};
    std::atomic<bool> bWriting{false};
    std::atomic<int> nStatus{0};
    int nFrames = 0;
    void* pEvent = nullptr;

    void Record(const std::string& s)
    {
        std::lock_guard lock(cs);
        calls.push_back(s);
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard lock(cs);
        return calls;
    }
    // The writer's end: its status, then the host's event set.
    void FinishWrite(int nEnd)
    {
        nStatus = nEnd;
        bWriting = false;
        Record("writer ended " + std::to_string(nEnd));
        if (pEvent != nullptr) static_cast<CKwNamedEvent*>(pEvent)->SetEvent();
    }
};

using FakeVyrScriptFn = CFakeVyrScript* (*)();
