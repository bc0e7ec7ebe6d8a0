#pragma once
// What the media players take from their channel: the engine's file side
// and its surface copies, and the players' shared constants.

#include <cstdint>

#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "platform/DebugOutput.h"
#include "platform/WinTypes.h"
#include "outside/vboard/MvFileReader.h"

// Frames a movie reader decodes ahead.
constexpr uint32_t kPlayerPipelineSize = 30;
// How long a clear waits for the copy thread to see the disabled movie:
// the step may never come (ticks suspended, the copy thread gone).
constexpr DWORD kPlayerClearWait = 1000;
constexpr DWORD kPlayerClearPoll = 10;

inline IMvFlexEngine* PlayerEngine(CMioThread* pThread)
{
    CMioSession* pSession = pThread ? pThread->GetSession() : nullptr;
    return pSession ? pSession->m_pFlexEngine.p() : nullptr;
}

inline IMvFlexFileEngine* PlayerFileEngine(CMioThread* pThread)
{
    return dynamic_cast<IMvFlexFileEngine*>(PlayerEngine(pThread));
}

// A movie reader with its pipeline, as a player's construction makes it;
// false (with the debugger text) when either call fails.
inline bool MakePlayerReader(IMvFlexFileEngine* pEngine, TMvSmartPtr<IMvFlexReaderControl>& pReader)
{
    if (!pEngine || FAILED(pEngine->CreateFlexReader(&pReader))) {
        OutputDebugStringA("CreateFlexReader error\n");
        return false;
    }
    if (FAILED(pReader->SetPipelineSize(kPlayerPipelineSize))) {
        OutputDebugStringA("SetPipelineSize error\n");
        return false;
    }
    return true;
}
