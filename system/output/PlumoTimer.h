#pragma once
// Timers drawn from part pictures: the 184-byte timer record, the picture
// maker that lays one time value out from ten digit pictures and four unit
// pictures, and one output timer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/LogWrite.h"

namespace ovrin::plumo {

class CPlumo3D_Common;
class CPlumo3D_SceneCtrl;

// The 19 positions, in the order of both flag blocks and of the layout:
// ones, tens, hundreds, unit for days, hours, minutes and seconds, then
// ones, tens, hundreds of the milliseconds.
constexpr int kTimerPositions = 19;
// Reading order (hundreds, tens, ones, unit per group; the milliseconds
// without a unit), in which the maker takes its flags, to the record order.
constexpr int kTimerReadingToRecord[kTimerPositions] = {2,  1,  0,  3,  6,  5,  4,  7,  10, 9,
                                                        8,  11, 14, 13, 12, 15, 18, 17, 16};

// One timer's settings; the same bytes are held in memory and written to
// the timer file, little-endian. Every field falls on its natural
// alignment, so the record needs no packing (and its fields can be passed
// by reference).
struct TIMER_DATA {
    int32_t nNumber;       // 1 to 10; 0 = not used
    int32_t nCounter;      // counter index 0 to 9; any other shows 0
    int32_t nAlign;        // 0 left, 1 centre, 2 right
    int32_t nSpace;        // pixels between two parts
    uint64_t qwPeriodStart;
    uint64_t qwPeriodEnd;
    int32_t aDisp[kTimerPositions];
    int32_t aZero[kTimerPositions];
};
static_assert(sizeof(TIMER_DATA) == 184);
static_assert(offsetof(TIMER_DATA, nCounter) == 4);
static_assert(offsetof(TIMER_DATA, nAlign) == 8);
static_assert(offsetof(TIMER_DATA, nSpace) == 12);
static_assert(offsetof(TIMER_DATA, qwPeriodStart) == 16);
static_assert(offsetof(TIMER_DATA, qwPeriodEnd) == 24);
static_assert(offsetof(TIMER_DATA, aDisp) == 32);
static_assert(offsetof(TIMER_DATA, aZero) == 108);

// Per position: -1 not drawn, the digit of a drawn digit, 0 for a drawn
// unit; or, as positions, each drawn part's left x.
struct TIMER_INFO_INT {
    explicit TIMER_INFO_INT(int32_t nAll = 0)
    {
        for (int32_t& n : a) n = nAll;
    }
    bool operator==(const TIMER_INFO_INT& o) const
    {
        for (int i = 0; i < kTimerPositions; ++i)
            if (a[i] != o.a[i]) return false;
        return true;
    }
    int32_t a[kTimerPositions];
};

class CMakePlumoTimerFB {
public:
    CMakePlumoTimerFB();

    // Digits 0 to 9, then the day, hour, minute and second units; not
    // owned, any may be null.
    void SetImageParts(CKWFrameBuffer* p0, CKWFrameBuffer* p1, CKWFrameBuffer* p2, CKWFrameBuffer* p3,
                       CKWFrameBuffer* p4, CKWFrameBuffer* p5, CKWFrameBuffer* p6, CKWFrameBuffer* p7,
                       CKWFrameBuffer* p8, CKWFrameBuffer* p9, CKWFrameBuffer* pDay, CKWFrameBuffer* pHour,
                       CKWFrameBuffer* pMinute, CKWFrameBuffer* pSecond);
    // Flags in reading order: hundreds, tens, ones, unit for days, hours,
    // minutes and seconds, then hundreds, tens, ones of the milliseconds.
    void SetDisp(const bool (&a)[kTimerPositions]);
    void SetZero(const bool (&a)[kTimerPositions]);
    void SetSpace(const int& n) { m_nSpace = n; }
    void SetAllign(const int& n) { m_nAlign = n; }
    // Kept in order whichever way round they come; the display period
    // itself is applied by the timer, not here.
    void SetPeriod(const uint64_t& a, const uint64_t& b);
    uint64_t GetPeriodStart() const { return m_qwPeriodStart; }
    uint64_t GetPeriodEnd() const { return m_qwPeriodEnd; }

    TIMER_INFO_INT TimeToInfo(uint64_t qwMSec) const;
    // The picture size, fixed by the flags and pictures whatever the value.
    void CalcFrameBufferSize(unsigned long& nWidth, unsigned long& nHeight) const;
    void MakeImage(uint64_t qwMSec, CKWFrameBuffer* pFb) const;
    void MakeImage(const TIMER_INFO_INT& info, CKWFrameBuffer* pFb) const;

    static int GetMSecDay(uint64_t q) { return int(q / 86400000ULL); }
    static int GetMSecHour(uint64_t q) { return int((q % 86400000ULL) / 3600000ULL); }
    static int GetMSecMinute(uint64_t q) { return int((q % 3600000ULL) / 60000ULL); }
    static int GetMSecSecond(uint64_t q) { return int((q % 60000ULL) / 1000ULL); }
    static int GetMSecMillisecond(uint64_t q) { return int(q % 1000ULL); }
    static uint64_t CalcMSec(int nDays, int nHours, int nMinutes, int nSeconds, int nMSec);

private:
    bool TimeToInfo_Group(int nFirst, bool bUnit, uint64_t qwModulus, uint64_t qwUnit, bool bHigherShown,
                          uint64_t& r, TIMER_INFO_INT& info) const;
    void CalcPartsYPos(const TIMER_INFO_INT& info, TIMER_INFO_INT& pos, unsigned long nWidth) const;
    void DrawParts(const TIMER_INFO_INT& info, const TIMER_INFO_INT& pos, CKWFrameBuffer* pFb) const;
    // The picture a drawn position shows; null when missing.
    CKWFrameBuffer* PartOf(const TIMER_INFO_INT& info, int i) const;

    bool m_aDisp[kTimerPositions];
    bool m_aZero[kTimerPositions];
    int32_t m_nAlign = 0;
    int32_t m_nSpace = 0;
    uint64_t m_qwPeriodStart = 0;
    uint64_t m_qwPeriodEnd = UINT64_MAX;
    CKWFrameBuffer* m_apParts[14] = {};
};

// One output timer: its record, its fourteen part pictures and the four
// texture frames it shows on its 3D object. Copies are deep.
class CTimerObject : public CLogWrite {
public:
    CTimerObject();
    CTimerObject(const CTimerObject& other) = default;
    CTimerObject& operator=(const CTimerObject& other) = default;
    ~CTimerObject() override = default;

    void Clear();
    void SetData(const TIMER_DATA* p);
    void GetData(TIMER_DATA* p) const;
    TIMER_DATA* GetData() { return &m_Data; }
    bool IsEnable() const { return m_Data.nNumber != 0; }
    // Deep copies; a digit outside 0 to 9 is ignored.
    void SetPartsNumber(int64_t n, CKWFrameBuffer& fb);
    void SetPartsDayUnit(CKWFrameBuffer& fb) { m_DayUnit = fb; }
    void SetPartsHourUnit(CKWFrameBuffer& fb) { m_HourUnit = fb; }
    void SetPartsMinuteUnit(CKWFrameBuffer& fb) { m_MinuteUnit = fb; }
    void SetPartsSecondUnit(CKWFrameBuffer& fb) { m_SecondUnit = fb; }
    CKWFrameBuffer& GetPartsNumber(int n) { return m_aNumber[n]; }
    CKWFrameBuffer& GetPartsDayUnit() { return m_DayUnit; }
    CKWFrameBuffer& GetPartsHourUnit() { return m_HourUnit; }
    CKWFrameBuffer& GetPartsMinuteUnit() { return m_MinuteUnit; }
    CKWFrameBuffer& GetPartsSecondUnit() { return m_SecondUnit; }
    // The texture frame now shown (0 to 3) and the frames themselves.
    int GetCurrentFrame() const { return m_nCurrentFrame; }
    CKWFrameBuffer& GetFrame(int n) { return m_aFrame[n & 3]; }

    // The fourteen part files of slot nSlot in the folder: written (an
    // empty picture deletes its file), or read back (the ten digits
    // always, a unit only when its display flag is exactly 1). False at
    // the first failure.
    bool SaveParts(const CString& strFolder, int64_t nSlot);
    bool LoadParts(const CString& strFolder, int64_t nSlot);

    static std::u16string GetObjectName(unsigned n);
    // The largest picture the timer may draw: the size of the output it is
    // shown on. Part pictures and frames beyond it are refused before they
    // are made; until the owner tells, the HD line, the largest output a
    // caption is made for (a larger default would let an owner that never
    // tells pay for gigabytes of frames). A Clear keeps it.
    void SetFrameLimit(uint32_t nWidth, uint32_t nHeight)
    {
        m_nFrameLimitW = nWidth;
        m_nFrameLimitH = nHeight;
    }
    static constexpr uint32_t kDefaultFrameWidth = 1920, kDefaultFrameHeight = 1080;

    // Binds the timer to its object "#Timer[n]#" of the scene.
    bool Standby(CPlumo3D_Common* pCommon);
    // Puts the four-frame texture on object nId; the object then shows the
    // frame the texture control of the timer's number selects.
    bool SwitchTexture(CPlumo3D_Common* pCommon, unsigned nId);
    // Draws qwValue into the frame after the shown one when its visible
    // parts changed, then shows that frame.
    void Step(CPlumo3D_SceneCtrl* pSceneCtrl, uint64_t qwValue);
    // The drawing of Step: the frame now to be shown (0 to 3), or -1 when
    // the one shown stands.
    int Redraw(uint64_t qwValue);

private:
    void CopyParamMakePlumoTimerFB(CMakePlumoTimerFB* pMaker);

    TIMER_DATA m_Data{};
    CKWFrameBuffer m_aNumber[10];
    CKWFrameBuffer m_DayUnit, m_HourUnit, m_MinuteUnit, m_SecondUnit;
    int32_t m_nShown = 0;
    TIMER_INFO_INT m_LastInfo{0};
    int32_t m_nCurrentFrame = 0;
    CKWFrameBuffer m_aFrame[4];
    uint32_t m_nFrameLimitW = kDefaultFrameWidth, m_nFrameLimitH = kDefaultFrameHeight;
};

} // namespace ovrin::plumo
