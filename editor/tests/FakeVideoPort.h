/*
 * Lets a test play the video output through public fields: some decide the answers, others keep
 * what was passed in. Commands go through Call, which adds their text to m_calls and returns 0;
 * status questions are recorded too but answer from a field. Statuses do not follow the commands,
 * so after OAPlay the test itself must change m_nOA. Only Connect and the countdown in
 * NextCheckStatus alter an answer on their own.
 */
#pragma once
// A scripted output video object: answers the statuses the test sets and
// records every call, with its arguments, in order.

#include <QWidget>

#include <string>
#include <vector>

#include "editor/export/KwVideoPort.h"
#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"

// Holds a QWidget by value, so the QApplication must exist before an object of this class is made.
class CFakeVideoPort : public CKwVideoPort {
public:
    BOOL IsConnected() override { Call("IsConnected"); return m_bConnected; }
    BOOL Connect() override
    {
        Call("Connect");
        // Later IsConnected calls agree with this outcome; a Connect set to fail also ends a
        // connection that was there.
        m_bConnected = m_bConnectWorks;
        return m_bConnected;
    }
    // Not recorded. The window belongs to this object and goes with it.
    QWidget* GetOutputWindow() override { return &m_window; }
    int NextLoad(const VYR_EVENT_INFO*, const char16_t* pszPath) override
    {
        // The path is kept here and not in the call text, so the list shows a plain "NextLoad". A
        // further load overwrites it.
        m_strLoaded = pszPath;
        return Call("NextLoad");
    }
    int NextCheckStatus() override
    {
        Call("NextCheckStatus");
        // With m_nLoadingPolls at 2, two polls answer statusLoading and the third gives m_nNext;
        // the counter then rests at 0.
        if (m_nLoadingPolls > 0) {
            --m_nLoadingPolls;
            return statusLoading;
        }
        return m_nNext;
    }
    int NextCancel() override { return Call("NextCancel"); }
    int NextClear() override { return Call("NextClear"); }
    int OASet() override { return Call("OASet"); }
    int OAEffectSet() override { return Call("OAEffectSet"); }
    int OAPlay(int n) override { return Call("OAPlay " + std::to_string(n)); }
    int OATake(int n) override { return Call("OATake " + std::to_string(n)); }
    int OACancelReset() override { return Call("OACancelReset"); }
    int OAClear() override { return Call("OAClear"); }
    int OAImageClear() override { return Call("OAImageClear"); }
    int OAOutSet() override { return Call("OAOutSet"); }
    int OACheckStatus() override { Call("OACheckStatus"); return m_nOA; }
    int OutPlay() override { return Call("OutPlay"); }
    int OutClear() override { return Call("OutClear"); }
    bool OutCheckPlay() override { Call("OutCheckPlay"); return m_bOutCanPlay; }
    int OutCheckStatus() override { Call("OutCheckStatus"); return m_nOut; }
    int SetBackground(int nMode, CKWFrameBuffer*) override { return Call("SetBackground " + std::to_string(nMode)); }
    int PreviewRedraw() override { return Call("PreviewRedraw"); }
    int ChangeWindowSize(const RECT& rc) override
    {
        m_rcWindow = rc;
        return Call("ChangeWindowSize");
    }
    int CaptureStart(int nOut, int nIn) override
    {
        return Call("CaptureStart " + std::to_string(nOut) + " " + std::to_string(nIn));
    }
    int CaptureEnd() override { return Call("CaptureEnd"); }
    int CaptureFreeze(int n) override { return Call("CaptureFreeze " + std::to_string(n)); }
    int CaptureImage(CKWFrameBuffer* pFb) override
    {
        // The size is noted whatever the answer, so a test can check the frame even for a capture
        // that is set to fail.
        m_nCaptureWidth = static_cast<int>(pFb->GetWidth());
        m_nCaptureHeight = static_cast<int>(pFb->GetHeight());
        // A grey picture stands in for the input.
        if (m_nCaptureAnswer == 0 && !pFb->IsBuffer()) {
            // Opaque, with 0x80 in each colour. A frame for which IsBuffer() already holds is left
            // as it came.
            DWORD* p = pFb->GetBufferDWord();
            for (size_t i = 0; i < size_t(pFb->GetWidth()) * pFb->GetHeight(); ++i) p[i] = 0xFF808080u;
        }
        Call("CaptureImage");
        return m_nCaptureAnswer;
    }
    int CaptureLine(int n) override { return Call("CaptureLine " + std::to_string(n)); }

    // The calls since the last Clear(), without the status questions and
    // the painting ones.
    std::vector<std::string> Actions() const
    {
        std::vector<std::string> v;
        for (const std::string& s : m_calls)
            if (s.find("Check") == std::string::npos && s != "IsConnected" && s != "PreviewRedraw" &&
                s != "ChangeWindowSize")
                v.push_back(s);
        return v;
    }
    // Empties the list only; the answers, the loaded path and the noted sizes stay.
    void Clear() { m_calls.clear(); }

    std::vector<std::string> m_calls;
    BOOL m_bConnected = TRUE;
    // What the next Connect will give. To see a connection fail, a test sets this and m_bConnected
    // to FALSE.
    BOOL m_bConnectWorks = TRUE;
    int m_nNext = statusEmpty;
    int m_nLoadingPolls = 0;   // answers statusLoading this many times first
    int m_nOA = statusOAClear;
    int m_nOut = statusOutClear;
    bool m_bOutCanPlay = false;
    int m_nCaptureAnswer = 0;
    int m_nCaptureWidth = 0, m_nCaptureHeight = 0;
    CString m_strLoaded;
    RECT m_rcWindow{};
    QWidget m_window;

private:
    // Arguments worth checking are put in the text by the caller: OATake(2) is stored as "OATake
    // 2".
    int Call(std::string s)
    {
        m_calls.push_back(std::move(s));
        return 0;
    }
};
