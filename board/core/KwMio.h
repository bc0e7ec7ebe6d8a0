#pragma once
// The board library's one exported class: the front's way to the video
// boards. Initialize finds the cards (at most two), decides which card
// carries logical board 0 and 1 and what each SDI connector does, and
// builds one CMioBase per logical board; the other operations map a
// channel 0 to 3 to a board (channel / 2) and a board channel (channel %
// 2) and forward.
//
// The facade has no lock: Initialize, Setup and destruction run while no
// other call is under way; the forwarders run on the callers' threads and
// the boards guard what they share. The last board field is written by
// every channel check without a lock, so GetLastError names the board of
// the check that came last.

#include <atomic>
#include <cstdint>
#include <vector>

#include "board/core/MioBase.h"
#include "platform/CString.h"
#include "platform/Registry.h"

class CCriticalSection;
class CKWFrameBuffer;
class CKwEvent;

// The library's general failure result, of the exports whose result is a
// Windows long.
#define KW_MIO_EFAIL static_cast<int32_t>(0x89998fffu)

// The one empty text of the name queries the library does not carry out:
// callers may keep the pointer.
extern const char16_t kKwMioEmptyText[1];

// The connector records of one card position.
struct CMioPortRecords {
    std::vector<INPUT_PORT_ST> inputs;
    std::vector<OUTPUT_PORT_ST> outputs;
};

class CKwMio {
public:
    CKwMio();
    // Shared board objects would be deleted twice.
    CKwMio(const CKwMio&) = delete;
    CKwMio& operator=(const CKwMio&) = delete;
    virtual ~CKwMio();

    bool Initialize(int32_t nMode);
    bool Setup(int32_t nVideoMode, int32_t nSecondMode, const char16_t* pszName);
    int32_t SetStreamingCount(int32_t nCount);
    bool SetDviBufInpMode(bool bMode);
    bool SetStereo3DMode(bool bOn, int32_t nValue);
    // On every board; true when bOn is and a board exists.
    bool Set3DPBufMode(bool bOn);
    bool Set3DPBufFrameMode(bool bOn);
    const char16_t* GetDriverName();
    const char16_t* GetLastError();

    // Board index of the channel(s), each replaced by its board channel;
    // -1 (arguments untouched) for a board that is not 0 or 1, does not
    // exist, or channels on different boards.
    int32_t _CheckBoardNo(int32_t& nChannel);
    int32_t _CheckBoardNo(int32_t& nChannel, int32_t& nChannel2);
    int32_t _CheckBoardNo(int32_t& nChannel, int32_t& nChannel2, int32_t& nChannel3);

    // The library's registry reader and thread-log start (ThreadLog.h).
    static CString GetRegistString(HKEY hRoot, const CString& strKey, const CString& strValue);
    static int32_t _InitThreadLog();

    // Card discovery.
    uint32_t GetBoardCount();
    bool GetConnectorCount(uint32_t nCard, uint32_t& nInputs, uint32_t& nOutputs);
    int32_t _SetPortTypesDefault(CString* pTexts);

#define KW_MIO_EXPORT(routing, result, name, params, args, fail) result name params;
#include "board/core/KwMioExports.def"
#undef KW_MIO_EXPORT

    // The slide whose missing buffers are taken from planes: one check
    // over the channels of those buffers (the slide's own channel when the
    // target is missing); with all three given no channel is checked and
    // it fails (KwMioSlides.cpp).
    bool SetSlideAll(int32_t nChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t nAChannel, int32_t nAPlane,
                     CKwfbCs* pA, int32_t nCopyA, int32_t nBChannel, int32_t nBPlane, CKwfbCs* pB, int32_t nCopyB,
                     int32_t nNo, int32_t nType, int32_t nDirection, int32_t nSpeed, int32_t nSpeedMode,
                     int32_t nStartDelay, int32_t ax, int32_t ay, int32_t nWidth, int32_t nHeight, int32_t bx,
                     int32_t by, uint32_t nColour, int32_t nTravel);

    // The current delay ranges of both boards: board 1 in the high 16
    // bits, board 0 in the low; -1 when either answers -1, 0 without
    // board 0.
    int32_t GetVtDelayRangeCur();
    int32_t GetHzDelayRangeCur();

    // The steps of Initialize, public for the tests.
    static bool ReadBoardAssignment(int32_t* pnAssign, std::vector<int32_t>* pLists, CString* pSerials, int32_t b4K);
    static bool ParsePortTypes(const CString* pTexts, std::vector<int32_t>* pLists);
    bool BuildPortAssignment(const int32_t* pnTotals, int32_t* pnAssign, CMioPortRecords* pRecords, bool bReverse,
                             const CString* pDefaults, int32_t b4K);

    CMioBase* m_pBoards[2] = {nullptr, nullptr};
    // Every export's channel check writes it, from whichever caller's
    // thread: relaxed, it orders nothing.
    std::atomic<int32_t> m_nLastBoard {0};
    int32_t m_nCardCount = -1;
    int32_t m_nInputConnectors[2] = {0, 0};
    int32_t m_nOutputConnectors[2] = {0, 0};
    CString m_strSerials[2];
    int32_t m_nCardModels[2] = {0, 0};
    int32_t m_b4K = 0;
    int32_t m_bArgb = 1;
    int32_t m_bSimul = 0;

private:
    void SetModeFlags(int32_t nMode);
    int32_t CheckedBoard(int32_t nBoard) const;

public:
    // Animations: one check over the animation's channel and the channels
    // of its missing target and background buffers (KwMioAnime.cpp).
    bool AnimeSetFile(int32_t nChannel, int32_t nNo, int32_t nCount, int32_t nWidth, int32_t nHeight,
                      int32_t nTargetChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t x, int32_t y,
                      int32_t nBackChannel, int32_t nBackPlane, CKwfbCs* pBack, int32_t nBackX, int32_t nBackY,
                      int32_t nLoop, int32_t nStartDelay, int32_t nHold, int32_t nStopAtOnce, int32_t nEndMode,
                      int32_t nStopAtLast, int32_t nFieldImages, int32_t nLiveComposition, int32_t nCompositionMode,
                      int32_t nResizeMode, int32_t nSpare, const char16_t* pszPattern, int32_t nSourceKind,
                      int32_t nFirstNo, int32_t nSwitch, int32_t nSwitchIndex, CKwfbCs* pBack2, int32_t nBack2X,
                      int32_t nBack2Y);
    bool AnimeSetBuffer(int32_t nChannel, int32_t nNo, int32_t nCount, int32_t nWidth, int32_t nHeight,
                        int32_t nTargetChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t x, int32_t y,
                        int32_t nBackChannel, int32_t nBackPlane, CKwfbCs* pBack, int32_t nBackX, int32_t nBackY,
                        int32_t nLoop, int32_t nStartDelay, int32_t nHold, int32_t nStopAtOnce, int32_t nEndMode,
                        int32_t nStopAtLast, int32_t nFieldImages, int32_t nLiveComposition, int32_t nCompositionMode,
                        int32_t nResizeMode, int32_t nSpare, CKWFrameBuffer* pStrip, int32_t nStripCount,
                        int32_t nImageWidth, int32_t nImageHeight, int32_t nSwitch, int32_t nSwitchIndex,
                        CKwfbCs* pBack2, int32_t nBack2X, int32_t nBack2Y);

private:
    int32_t AnimeBoard(int32_t& nChannel, int32_t& nTargetChannel, bool bTarget, int32_t& nBackChannel, bool bBack);
};
