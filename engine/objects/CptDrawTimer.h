#pragma once
// Timer objects: a running time shown as a row of part pictures (the ten
// digits and the day, hour, minute and second units). The object keeps the
// display settings and the fourteen parts; the system library's picture
// maker composes one value, and its output timer plays it on air.
//
// CCptDrawTextTimer (21) draws its parts as text; CCptDrawPixTimer (20)
// reads them from picture files.

#include <cstdint>

#include "engine/objects/CptDrawObject.h"
#include "system/output/PlumoTimer.h"

class CCptDrawText;

class CCptDrawTimer : public CCptDrawObject {
public:
    enum { PartCount = 14 };
    CCptDrawTimer();
    CCptDrawTimer(const CCptDrawTimer& src);
    CCptDrawTimer& operator=(const CCptDrawTimer& src);

    int Create() override;
    int GetPointCnt() override;
    tagDBLPOINT GetPoint(int nHandle) override;
    KwCursor GetPointCursor(int nHandle) override;
    tagDBLRECT GetBodyRect() override;
    RECT GetBodyFBRect() override;
    int Move(LONG x, LONG y, int bRelative, int bCheckLock) override;
    int MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter) override;
    int MovePointRest(int nHandle, tagDBLPOINT pt) override;
    int MovePointAdd(int nKey, int nStep) override;
    int Resize(tagDBLRECT before, tagDBLRECT after, int nMode) override;
    int MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom) override;
    int FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact) override;
    int OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter) override;
    tagDBLPOINT GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY) override;
    virtual void ResizeParts(tagDBLRECT before, tagDBLRECT after) = 0;
    virtual void MakeParts() = 0;

    void DeleteParts();
    void SetCreatedParts(int) { m_nCreatedParts = 1; }
    void PasteParamTimerObject(ovrin::plumo::CTimerObject* pTimer);
    CKWFrameBuffer& GetPart(int i) { return m_aParts[i]; }
    // How often the parts were made: lets callers see that a Create reused them.
    int GetMakeCount() const { return m_nMakeCount; }

    double GetTimerX() const { return m_dTimerX; }
    void SetTimerX(double d) { m_dTimerX = d; }
    double GetTimerY() const { return m_dTimerY; }
    void SetTimerY(double d) { m_dTimerY = d; }
    int GetTimerAlign() const { return m_nTimerAlign; }
    void SetTimerAlign(int n) { m_nTimerAlign = n; }
    int GetCounterNo() const { return m_nCounterNo; }
    void SetCounterNo(int n) { m_nCounterNo = n; }
    double GetSpace() const { return m_dSpace; }
    void SetSpace(double d) { m_dSpace = d; }
    uint64_t GetDispPeriodStart() const { return m_qwDispPeriodStart; }
    void SetDispPeriodStart(uint64_t q) { m_qwDispPeriodStart = q; }
    uint64_t GetDispPeriodEnd() const { return m_qwDispPeriodEnd; }
    void SetDispPeriodEnd(uint64_t q) { m_qwDispPeriodEnd = q; }
    uint64_t GetPreviewTime() const { return m_qwPreviewTime; }
    void SetPreviewTime(uint64_t q) { m_qwPreviewTime = q; }

    // Flag blocks: ones, tens, hundreds, unit per group; milliseconds last.
    int GetDispDay(int i) const { return m_aDisp[0 + i]; }
    int GetDispHour(int i) const { return m_aDisp[4 + i]; }
    int GetDispMinute(int i) const { return m_aDisp[8 + i]; }
    int GetDispSecond(int i) const { return m_aDisp[12 + i]; }
    int GetDispMillisecond(int i) const { return m_aDisp[16 + i]; }
    int GetDispDayUnit() const { return m_aDisp[3]; }
    int GetDispHourUnit() const { return m_aDisp[7]; }
    int GetDispMinuteUnit() const { return m_aDisp[11]; }
    int GetDispSecondUnit() const { return m_aDisp[15]; }
    void SetDispDay(int i, int n) { m_aDisp[0 + i] = n; }
    void SetDispHour(int i, int n) { m_aDisp[4 + i] = n; }
    void SetDispMinute(int i, int n) { m_aDisp[8 + i] = n; }
    void SetDispSecond(int i, int n) { m_aDisp[12 + i] = n; }
    void SetDispMillisecond(int i, int n) { m_aDisp[16 + i] = n; }
    void SetDispDayUnit(int n) { m_aDisp[3] = n; }
    void SetDispHourUnit(int n) { m_aDisp[7] = n; }
    void SetDispMinuteUnit(int n) { m_aDisp[11] = n; }
    void SetDispSecondUnit(int n) { m_aDisp[15] = n; }
    int GetZeroDay(int i) const { return m_aZero[0 + i]; }
    int GetZeroHour(int i) const { return m_aZero[4 + i]; }
    int GetZeroMinute(int i) const { return m_aZero[8 + i]; }
    int GetZeroSecond(int i) const { return m_aZero[12 + i]; }
    int GetZeroMillisecond(int i) const { return m_aZero[16 + i]; }
    int GetZeroDayUnit() const { return m_aZero[3]; }
    int GetZeroHourUnit() const { return m_aZero[7]; }
    int GetZeroMinuteUnit() const { return m_aZero[11]; }
    int GetZeroSecondUnit() const { return m_aZero[15]; }
    void SetZeroDay(int i, int n) { m_aZero[0 + i] = n; }
    void SetZeroHour(int i, int n) { m_aZero[4 + i] = n; }
    void SetZeroMinute(int i, int n) { m_aZero[8 + i] = n; }
    void SetZeroSecond(int i, int n) { m_aZero[12 + i] = n; }
    void SetZeroMillisecond(int i, int n) { m_aZero[16 + i] = n; }
    void SetZeroDayUnit(int n) { m_aZero[3] = n; }
    void SetZeroHourUnit(int n) { m_aZero[7] = n; }
    void SetZeroMinuteUnit(int n) { m_aZero[11] = n; }
    void SetZeroSecondUnit(int n) { m_aZero[15] = n; }

protected:
    tagDBLRECT FbRect() const;
    // The shared part of ResizeParts: false for equal or flat rectangles;
    // else moves the timer, scales the space and gives the two scales.
    bool ResizeTimer(const tagDBLRECT& before, const tagDBLRECT& after, double& sx, double& sy);
    // The maker set up from this object's flags, spacing and parts.
    void SetUpMaker(ovrin::plumo::CMakePlumoTimerFB& m);

    double m_dTimerX = 0, m_dTimerY = 0;
    int m_nTimerAlign = 0;
    int m_nCounterNo = 1;
    double m_dSpace = 0;
    uint64_t m_qwDispPeriodStart = 0;
    uint64_t m_qwDispPeriodEnd = 86399999999ULL;
    int m_aDisp[ovrin::plumo::kTimerPositions];
    int m_aZero[ovrin::plumo::kTimerPositions];
    uint64_t m_qwPreviewTime = 86399999999ULL;
    CKWFrameBuffer m_aParts[PartCount];
    int m_nCreatedParts = 0;
    int m_nPending = 0;
    tagDBLRECT m_PendingRect = {0, 0, 0, 0};
    int m_nMakeCount = 0;
};

class CCptDrawTextTimer : public CCptDrawTimer {
public:
    CCptDrawTextTimer();
    CCptDrawTextTimer(const CCptDrawTextTimer&) = default;
    CCptDrawTextTimer& operator=(const CCptDrawTextTimer&) = default;

    void ResizeParts(tagDBLRECT before, tagDBLRECT after) override;
    void MakeParts() override;
    void CopyDefaultAttribute(CCptDrawText* pText);

    CString GetFontName() const { return m_strFontName; }
    void SetFontName(const CString& s) { m_strFontName = s; }
    long GetFontSize() const { return m_nFontSize; }
    void SetFontSize(long n) { m_nFontSize = n; }
    int GetFontBold() const { return m_nFontBold; }
    void SetFontBold(int n) { m_nFontBold = n; }
    int GetFontItalic() const { return m_nFontItalic; }
    void SetFontItalic(int n) { m_nFontItalic = n; }
    double GetScaleW() const { return m_dScaleW; }
    void SetScaleW(double d) { m_dScaleW = d; }
    double GetScaleH() const { return m_dScaleH; }
    void SetScaleH(double d) { m_dScaleH = d; }
    int GetProportional() const { return m_nProportional; }
    void SetProportional(int n) { m_nProportional = n; }
    CString GetDayUnit() const { return m_aUnit[0]; }
    CString GetHourUnit() const { return m_aUnit[1]; }
    CString GetMinuteUnit() const { return m_aUnit[2]; }
    CString GetSecondUnit() const { return m_aUnit[3]; }
    void SetDayUnit(const CString& s) { m_aUnit[0] = s; }
    void SetHourUnit(const CString& s) { m_aUnit[1] = s; }
    void SetMinuteUnit(const CString& s) { m_aUnit[2] = s; }
    void SetSecondUnit(const CString& s) { m_aUnit[3] = s; }

private:
    void MakeTextFrameBuffer(const CString& str, CKWFrameBuffer* pFb, CBox& box);
    void NormalizeNumFrameBuffer(CKWFrameBuffer* pDrawings, const CBox* pBoxes);

    CString m_strFontName;
    long m_nFontSize = 0;
    int m_nFontBold = 0;
    int m_nFontItalic = 0;
    double m_dScaleW = 100.0, m_dScaleH = 100.0;
    int m_nProportional = 0;
    CString m_aUnit[4];
};

class CCptDrawPixTimer : public CCptDrawTimer {
public:
    CCptDrawPixTimer();
    CCptDrawPixTimer(const CCptDrawPixTimer&) = default;
    CCptDrawPixTimer& operator=(const CCptDrawPixTimer&) = default;

    void ResizeParts(tagDBLRECT before, tagDBLRECT after) override;
    void MakeParts() override;
    // Any one part file names all fourteen: the file name less its last
    // character, then "0".."9", "D", "H", "M", "S", and the extension.
    void Load(const CString& strPath);

    CString GetNumber(int i) const { return m_aNumber[i]; }
    void SetNumber(int i, const CString& s) { m_aNumber[i] = s; }
    CString GetDayUnit() const { return m_aUnit[0]; }
    CString GetHourUnit() const { return m_aUnit[1]; }
    CString GetMinuteUnit() const { return m_aUnit[2]; }
    CString GetSecondUnit() const { return m_aUnit[3]; }
    void SetDayUnit(const CString& s) { m_aUnit[0] = s; }
    void SetHourUnit(const CString& s) { m_aUnit[1] = s; }
    void SetMinuteUnit(const CString& s) { m_aUnit[2] = s; }
    void SetSecondUnit(const CString& s) { m_aUnit[3] = s; }
    double GetScaleW() const { return m_dScaleW; }
    void SetScaleW(double d) { m_dScaleW = d; }
    double GetScaleH() const { return m_dScaleH; }
    void SetScaleH(double d) { m_dScaleH = d; }

private:
    int MakePixFrameBuffer(const CString& strPath, CKWFrameBuffer* pPart);

    CString m_aNumber[10];
    CString m_aUnit[4];
    double m_dScaleW = 100.0, m_dScaleH = 100.0;
};
