#pragma once
// CKwOutputInterfaceVacBase: the board part shared by the two board
// outputs. It owns the board front of one output, sets the board and the
// renderer's board output up when the engine connects and closes them
// again, and carries the board-side steps of capture, background
// switching, frame waits, counter logging and DVE move tables.
//
// Every picture, effect and sound call on the board goes through a member
// of the same name here that traces its arguments, makes the call, writes
// an error line when the board answers false and hands the answer back
// unchanged. Without a board a member answers the front's own fail value
// and writes nothing.
//
// No lock: open and close run on the engine's output command thread, the
// other steps on threads that never overlap them; the front is not locked
// either.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "board/front/KwVac.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CKWFrameBuffer;
class CKwfbCs;
class CLumora3DRender;
class CTR57Simple;
struct HWND__;
using HWND = HWND__*;

// One key of a DVE move: each value followed by its easing exponent.
struct DVE_KEY {
    float rx, rxe, ry, rye, rz, rze;    // rotation
    float tx, txe, ty, tye, tz, tze;    // translation, in frame units
    float sx, sxe, sy, sye, sz, sze;    // scale
    float time;                         // 0.0 to 1.0 through the move
    float reserved[5];
};
static_assert(sizeof(DVE_KEY) == 24 * 4);

// Packed as the move files store it; the record itself is aligned for its
// keys, so only the pivot sits unaligned (read it by value).
#pragma pack(push, 1)
struct alignas(4) DVE_KEY_RECORD {
    int16_t count;     // keys used, 1 to 32
    int16_t order;     // 0, 1 or 2: the order of each key's matrix steps
    int16_t reserved;
    float px, py, pz;  // pivot, in half-frame units
    uint8_t reserved2[22];
    DVE_KEY keys[32];
};
#pragma pack(pop)
static_assert(sizeof(DVE_KEY_RECORD) == 3112 && alignof(DVE_KEY_RECORD) == 4);
static_assert(offsetof(DVE_KEY_RECORD, px) == 6 && offsetof(DVE_KEY_RECORD, keys) == 40);

struct DVE_MATRIX {
    float m[16];
};

// One board matrix operation of a key's matrix.
struct DVE_MATRIX_STEP {
    enum : int { kTranslate, kRotate, kScale };
    int nOp;
    float x, y, z;
};

class CKwOutputInterfaceVacBase {
public:
    CKwOutputInterfaceVacBase(int& nLogLevel, int& nLogFlush) : m_nLogLevel(nLogLevel), m_nLogFlush(nLogFlush) {}
    CKwOutputInterfaceVacBase(const CKwOutputInterfaceVacBase&) = delete;
    CKwOutputInterfaceVacBase& operator=(const CKwOutputInterfaceVacBase&) = delete;
    // Frees nothing: the owner closes the board part first.
    virtual ~CKwOutputInterfaceVacBase() = default;

    CKwVac* GetVac() const { return m_pBordClass; }
    int IsFxCard() const { return m_bFxCard; }
    int GetFrameMode() const { return m_nFrameMode; }
    int GetBufferCount() const { return m_nBufferCount; }
    uint32_t GetOutputFormat() const { return m_dwOutputFormat; }
    CTR57Simple* GetRenderOutput() const { return m_pRenderOutput; }

    // 0, 10 when a board is held, 9 when the board cannot be reached,
    // 0xFFFFFF for every other failure; the renderer goes to *ppRender.
    int64_t OpenBoard(uint32_t dwOutputFormat, uint32_t dwMultiOption, HWND hMainWnd, HWND hCaptureWnd,
                      CLumora3DRender** ppRender, int nBufferCount, bool b3DOutput);
    // 0. The caller has released the renderer already.
    int64_t CloseBoard();
    void LogBoardCounters();

    // ---- Frame waits, capture and background ----
    void WaitFrames(int nFrames);
    void CaptureStart(int nType, int nInput, CKWFrameBuffer* pPicture, int nBackMode, int nWidth, int nHeight);
    void CaptureEnd(int nType, CKWFrameBuffer* pPicture, int nBackMode);
    void CaptureLine(int nType, int nInput);
    void CaptureFreeze(int nType, int nMode, CKWFrameBuffer* pPicture, int bDoubleLines, int nWidth, int nHeight);
    void CaptureUnFreeze(int nType, int nInput);
    void CaptureImage(int nType, int nMode, CKWFrameBuffer* pPicture, int nWidth, int nHeight);
    // Mode 1 makes every pixel opaque; mode 2 turns the key into a grey
    // picture with alpha 0; other modes change nothing.
    static void ApplyCaptureKeyMode(CKWFrameBuffer* pPicture, int nMode);
    // Line 2i copied over line 2i + 1; an odd last line stays.
    static void DoubleCaptureLines(CKWFrameBuffer* pPicture);
    // 1, or 0 without a board; the colour and the image are not used.
    int SetBackground(int nLine, int nBackMode, uint32_t dwColour, CKWFrameBuffer* pImage, uint32_t dwOutputFormat);

    // ---- DVE moves ----
    static void InitDveKey(DVE_KEY* pKey);
    // 1, or 0 with the record untouched for a type outside 0 to 14.
    static int MakeDveKeyFrames(DVE_KEY_RECORD* pRecord, int nType, int bOnAir);
    DVE_MATRIX MakeDveKeyMatrix(const DVE_KEY* pKey, const DVE_KEY_RECORD* pRecord);
    // 1, or 0 with nothing written without a board, with n below 4 or
    // without a table of n x 16 floats.
    int MakeDveMatrixTable(const DVE_KEY_RECORD* pRecord, float* pTable, int n);
    // The key between a and b at t, the move's time.
    static DVE_KEY InterpolateDveKey(const DVE_KEY& a, const DVE_KEY& b, double t);
    // The key a table step at t uses: a key of the record, or the eased
    // one written to *pScratch; null for a key count outside 1 to 32.
    static const DVE_KEY* DveKeyAt(const DVE_KEY_RECORD* pRecord, double t, DVE_KEY* pScratch);
    // The matrix operations of one key in order (at most five); their count.
    static int PlanDveKeyMatrix(const DVE_KEY* pKey, const DVE_KEY_RECORD* pRecord, DVE_MATRIX_STEP* pSteps);

    static CString FormatComposeLayer(const int32_t* pCodes);

    // ---- Logged board calls ----
#define KW_OIVB_LOGGED(name, params, args, format, shown) bool name params;
#define KW_OIVB_TRACED(result, name, params, args, format, shown) result name params;
#include "system/output/KwOutputInterfaceVacCalls.def"
#undef KW_OIVB_TRACED
#undef KW_OIVB_LOGGED
    bool Roll3Set(int32_t nChannel, int32_t nPlane, int32_t nMode, int32_t nDirection, int32_t nSpeed,
                  int32_t nSpeedInTenths, int32_t nStartFrame, int32_t nSpare, void* pPicture, int32_t x, int32_t y,
                  int32_t nWidth, int32_t nHeight);
    bool SetSlideAll(int32_t nChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t nAChannel, int32_t nAPlane,
                     CKwfbCs* pA, int32_t nCopyA, int32_t nBChannel, int32_t nBPlane, CKwfbCs* pB, int32_t nCopyB,
                     int32_t nNo, int32_t nType, int32_t nDirection, int32_t nSpeed, int32_t nSpeedMode,
                     int32_t nStartDelay, int32_t ax, int32_t ay, int32_t nWidth, int32_t nHeight, int32_t bx,
                     int32_t by, uint32_t nColour, int32_t nTravel);
    bool AnimeSetFile(int32_t nChannel, int32_t nNo, int32_t nCount, int32_t nWidth, int32_t nHeight,
                      int32_t nTargetChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t x, int32_t y,
                      int32_t nBackChannel, int32_t nBackPlane, CKwfbCs* pBack, int32_t nBackX, int32_t nBackY,
                      int32_t nLoop, int32_t nStartDelay, int32_t nHold, int32_t nStopAtOnce, int32_t nEndMode,
                      int32_t nStopAtLast, int32_t nFieldImages, int32_t nLiveComposition, int32_t nCompositionMode,
                      int32_t nResizeMode, int32_t nSpare, const char16_t* pszPattern, int32_t nSourceKind,
                      int32_t nFirstNo, int32_t nSwitch, int32_t nSwitchIndex, CKwfbCs* pBack2, int32_t nBack2X,
                      int32_t nBack2Y);
    bool MovieSetLoop_Audio(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay,
                            int32_t nFollow, int32_t nLoopCount, int32_t nStopMode, int32_t nLoopIn, int32_t nLoopOut,
                            const char16_t* pszSound, uint32_t nSoundDelay, int32_t nOnce);

#define KW_OIVB_FORWARD(result, name, params, args)                                                             \
    result name params { return Board().name args; }
    KW_OIVB_FORWARD(int32_t, GetPlayMode, (int32_t nChannel), (nChannel))
    KW_OIVB_FORWARD(uint32_t, GetPlayTime, (int32_t nChannel), (nChannel))
    KW_OIVB_FORWARD(bool, GetComposeLayer, (int32_t nChannel, int32_t* pCodes), (nChannel, pCodes))
    KW_OIVB_FORWARD(int32_t, SlideGetPlayMode, (int32_t nChannel), (nChannel))
    KW_OIVB_FORWARD(int32_t, SlideGetPlayModeNo, (int32_t nChannel, int32_t nNo), (nChannel, nNo))
    KW_OIVB_FORWARD(int32_t, AnimeGetPlayMode, (int32_t nChannel), (nChannel))
    KW_OIVB_FORWARD(int32_t, AnimeGetPlayModeNo, (int32_t nChannel, int32_t nNo), (nChannel, nNo))
    KW_OIVB_FORWARD(int32_t, Roll3GetPlayMode, (int32_t nChannel), (nChannel))
    KW_OIVB_FORWARD(int32_t, FullFadeGetPlayMode, (int32_t nChannel), (nChannel))
    KW_OIVB_FORWARD(int32_t, FullFadeGetPlayModeNo, (int32_t nChannel, int32_t nTarget), (nChannel, nTarget))
    KW_OIVB_FORWARD(int32_t, DveGetPlayMode, (int32_t nChannel, int32_t nNo), (nChannel, nNo))
    KW_OIVB_FORWARD(int32_t, MovieGetPlayMode, (int32_t nChannel, int32_t nMovie), (nChannel, nMovie))
    KW_OIVB_FORWARD(bool, DveGetDefaultMatrix, (void* pMatrix), (pMatrix))
    KW_OIVB_FORWARD(bool, DveGetMatrixTranslate, (float x, float y, float z, void* pMatrix), (x, y, z, pMatrix))
    KW_OIVB_FORWARD(bool, DveGetMatrixRotate, (float x, float y, float z, void* pMatrix), (x, y, z, pMatrix))
    KW_OIVB_FORWARD(bool, DveGetMatrixScale, (float x, float y, float z, void* pMatrix), (x, y, z, pMatrix))
#undef KW_OIVB_FORWARD

protected:
    // A second line of the same board: the front, the FX-card flag, the
    // frame mode, the buffer count and the output format of the part that
    // owns it (which alone closes it).
    void ShareBoardOf(const CKwOutputInterfaceVacBase& owner)
    {
        m_pBordClass = owner.m_pBordClass;
        m_bFxCard = owner.m_bFxCard;
        m_nFrameMode = owner.m_nFrameMode;
        m_nBufferCount = owner.m_nBufferCount;
        m_dwOutputFormat = owner.m_dwOutputFormat;
    }
    void LogTraceText(const char16_t* pszText, int nSeverity = 0) const;
    void LogTraceFormat(int nSeverity, const char16_t* pszFormat, ...) const;
    void LogErrorText(const char16_t* pszText, int nSeverity = 0) const;
    void LogErrorFormat(int nSeverity, const char16_t* pszFormat, ...) const;

private:
    // The held board, or a front that was never set up (every call answers
    // its fail value).
    CKwVac& Board() const;
    void WriteFormatV(int nSeverity, const char16_t* pszFormat, va_list args) const;
    bool Logging() const { return m_pBordClass != nullptr; }

    int& m_nLogLevel;
    int& m_nLogFlush;
    CKwVac* m_pBordClass = nullptr;
    int32_t m_bFxCard = 0;
    int32_t m_nFrameMode = 0;
    uint32_t m_dwOutputFormat = 0;
    int16_t m_nBufferCount = 0;
    CTR57Simple* m_pRenderOutput = nullptr;
};
