/*
 * Lets code written against CKwVideoBase run with no playout behind it: a test assigns a stage's
 * status to an int field, the code under test reads it through the matching check method, and
 * OATake appends to a list that is inspected afterwards. No call moves a stage on, so the three
 * statuses change only when the test assigns them.
 */
#pragma once
// A playout engine that does nothing: its stage statuses are fields the
// test sets, and the takes asked of it are recorded.

#include <vector>

#include "system/playout/KwVideoBase.h"

class CFakeKwVideo : public CKwVideoBase {
public:
    // Both members are inherited, so they are assigned in the body; an initializer list could not
    // name them.
    CFakeKwVideo() { m_nLogLevel = 0, m_bLogFlush = 0; }
    int64_t SetEnableMovieAudio(int, int) override { return 0; }
    int GetEnableMovieAudio() override { return 0; }
    void OpenDebugWindow() override {}
    void CloseDebugWindow() override {}
    int64_t Disconnect() override { return 0; }
    int IsConnected() override { return 0; }
    int64_t CaptureStart(OutputLine, InputLine) override { return 0; }
    int64_t CaptureEnd() override { return 0; }
    int64_t CaptureLine(InputLine) override { return 0; }
    int64_t CaptureFreeze(int) override { return 0; }
    int64_t CaptureUnFreeze() override { return 0; }
    int64_t CaptureImage(CKWFrameBuffer*) override { return 0; }
    int64_t NextLoad(const VYR_EVENT_INFO_W*, const char16_t*) override { return 0; }
    int64_t NextLoad(const VYR_EVENT_INFO*, const char16_t*) override { return 0; }
    int64_t NextLoad(const VYR_EVENT_INFO*, const char*) override { return 0; }
    int64_t NextCancel() override { return 0; }
    int64_t NextClear() override { return 0; }
    NextStatus NextCheckStatus() override { return static_cast<NextStatus>(m_nNext); }
    int64_t NextChangeEffect(int, int, int, int, int, int) override { return 0; }
    int64_t OASet() override { return 0; }
    int64_t OAEffectSet() override { return 0; }
    int64_t OAPlay(int) override { return 0; }
    // Takes are kept in call order, repeats included, and m_nOA is left alone even though the call
    // reports 0.
    int64_t OATake(TakeMode nTake) override
    {
        m_takes.push_back(nTake);
        return 0;
    }
    int64_t OACancelReset() override { return 0; }
    int64_t OAClear() override { return 0; }
    OAStatus OACheckStatus() override { return static_cast<OAStatus>(m_nOA); }
    int64_t OAOutSet() override { return 0; }
    int64_t OutPlay() override { return 0; }
    int64_t OutClear() override { return 0; }
    int OutCheckPlay() override { return 0; }
    OutStatus OutCheckStatus() override { return static_cast<OutStatus>(m_nOut); }
    int64_t OAImageClear() override { return 0; }
    int64_t OAScrollChangeSpeed(int) override { return 0; }
    int64_t OAStandbyChangePosPrv(POINT) override { return 0; }
    int64_t OAStandbyChangePos(POINT) override { return 0; }
    int64_t InstantPut(CKWFrameBuffer*) override { return 0; }
    // Gives -1 whatever the sizes asked for, unlike the 0 of the other plain queries here.
    int CheckVideoMemory(int, int, int) override { return -1; }
    // Refuses both switching on and switching off, so callers run their path for an unsupported
    // output.
    int64_t EnableOutput(int) override { return ERROR_KWVIDEO_NO_SUPPORT; }

    int m_nNext = statusEmpty;
    int m_nOA = statusOAClear;
    int m_nOut = statusOutClear;
    // Grows until the test clears it, so a reused object still holds earlier takes.
    std::vector<TakeMode> m_takes;
};
