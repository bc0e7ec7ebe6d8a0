// The ITEM_EX lines of the text and picture timers: the 51 fields every
// timer carries, then the fields of its kind. A timer line has no comma
// after its last field.
//
// The text timer's line carried the day unit in all four unit places, so
// its hour, minute and second units are appended after them: older
// readers still find every earlier field where it was and take the day
// unit from the four places, and this reader takes the three when a line
// has them. Lines cut short read the missing fields as 0 or empty texts.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/CptDrawTimer.h"
#include "engine/primitives/EngineLimits.h"
#include "engine/scenestore/Csv.h"
#include "platform/Format.h"

using kw::qvo::Fixed4;
using kw::qvo::Indented;

namespace {

int32_t Int(CCsv& csv) { return CQvoFile::CnvInt(csv.GetWord(), 0); }
double Dbl(CCsv& csv) { return CQvoFile::CnvDbl(csv.GetWord(), 0); }

// The places of one unit from the hundreds to the ones.
constexpr int s_placesHighFirst[] = {2, 1, 0};

// The five reserved texts that end the common block.
constexpr int kReservedFields = 5;

} // namespace

CString CQvoFile::MakeTimerCommonText(CCptDrawTimer* p)
{
    CCsv csv;
    csv.SetWordCsv(Fixed4(p->GetTimerX()));
    csv.SetWordCsv(Fixed4(p->GetTimerY()));
    csv.SetWordNum(int32_t(p->GetTimerAlign()));
    csv.SetWordNum(int32_t(p->GetCounterNo()));
    csv.SetWordCsv(Fixed4(p->GetSpace()));
    csv.SetWordCsv(CString(KwFormat(u"%llu", static_cast<unsigned long long>(p->GetDispPeriodStart()))));
    csv.SetWordCsv(CString(KwFormat(u"%llu", static_cast<unsigned long long>(p->GetDispPeriodEnd()))));
    for (int i : s_placesHighFirst) csv.SetWordNum(int32_t(p->GetDispDay(i)));
    csv.SetWordNum(int32_t(p->GetDispDayUnit()));
    for (int i : s_placesHighFirst) csv.SetWordNum(int32_t(p->GetDispHour(i)));
    csv.SetWordNum(int32_t(p->GetDispHourUnit()));
    for (int i : s_placesHighFirst) csv.SetWordNum(int32_t(p->GetDispMinute(i)));
    csv.SetWordNum(int32_t(p->GetDispMinuteUnit()));
    for (int i : s_placesHighFirst) csv.SetWordNum(int32_t(p->GetDispSecond(i)));
    csv.SetWordNum(int32_t(p->GetDispSecondUnit()));
    for (int i : s_placesHighFirst) csv.SetWordNum(int32_t(p->GetDispMillisecond(i)));
    for (int i : s_placesHighFirst) csv.SetWordNum(int32_t(p->GetZeroDay(i)));
    csv.SetWordNum(int32_t(p->GetZeroDayUnit()));
    for (int i : s_placesHighFirst) csv.SetWordNum(int32_t(p->GetZeroHour(i)));
    csv.SetWordNum(int32_t(p->GetZeroHourUnit()));
    for (int i : s_placesHighFirst) csv.SetWordNum(int32_t(p->GetZeroMinute(i)));
    csv.SetWordNum(int32_t(p->GetZeroMinuteUnit()));
    for (int i : s_placesHighFirst) csv.SetWordNum(int32_t(p->GetZeroSecond(i)));
    csv.SetWordNum(int32_t(p->GetZeroSecondUnit()));
    for (int i : s_placesHighFirst) csv.SetWordNum(int32_t(p->GetZeroMillisecond(i)));
    csv.SetWordCsv(CString(KwFormat(u"%llu", static_cast<unsigned long long>(p->GetPreviewTime()))));
    for (int i = 0; i < kReservedFields; ++i) csv.SetWordCsv(CString());
    return static_cast<CString&>(csv);
}

int32_t CQvoFile::LoadTimerCommon(CCsv& csv, CCptDrawTimer* p)
{
    const double x = Dbl(csv);
    const double y = Dbl(csv);
    p->SetTimerX(ChangePointX(x));
    p->SetTimerY(ChangePointY(y));
    p->SetTimerAlign(Int(csv));
    p->SetCounterNo(Int(csv));
    p->SetSpace(ChangeSizeX(Dbl(csv)));
    p->SetDispPeriodStart(csv.GetWordLLU());
    p->SetDispPeriodEnd(csv.GetWordLLU());
    for (int i : s_placesHighFirst) p->SetDispDay(i, Int(csv));
    p->SetDispDayUnit(Int(csv));
    for (int i : s_placesHighFirst) p->SetDispHour(i, Int(csv));
    p->SetDispHourUnit(Int(csv));
    for (int i : s_placesHighFirst) p->SetDispMinute(i, Int(csv));
    p->SetDispMinuteUnit(Int(csv));
    for (int i : s_placesHighFirst) p->SetDispSecond(i, Int(csv));
    p->SetDispSecondUnit(Int(csv));
    for (int i : s_placesHighFirst) p->SetDispMillisecond(i, Int(csv));
    for (int i : s_placesHighFirst) p->SetZeroDay(i, Int(csv));
    p->SetZeroDayUnit(Int(csv));
    for (int i : s_placesHighFirst) p->SetZeroHour(i, Int(csv));
    p->SetZeroHourUnit(Int(csv));
    for (int i : s_placesHighFirst) p->SetZeroMinute(i, Int(csv));
    p->SetZeroMinuteUnit(Int(csv));
    for (int i : s_placesHighFirst) p->SetZeroSecond(i, Int(csv));
    p->SetZeroSecondUnit(Int(csv));
    for (int i : s_placesHighFirst) p->SetZeroMillisecond(i, Int(csv));
    p->SetPreviewTime(csv.GetWordLLU());
    for (int i = 0; i < kReservedFields; ++i) csv.GetWord();
    return 1;
}

void CQvoFile::SaveTxtTimer(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawTextTimer*>(pObject);
    CCsv csv(u"ITEM_EX");
    csv.SetWordCsv(MakeTimerCommonText(p));
    // The font name is quoted so that a comma or a quote in it comes back.
    csv.SetWordStr(p->GetFontName());
    for (int32_t n : {int32_t(p->GetFontSize()), int32_t(p->GetFontBold()), int32_t(p->GetFontItalic()),
                      int32_t(p->GetProportional())})
        csv.SetWordNum(n);
    csv.SetWordCsv(Fixed4(p->GetScaleW()));
    csv.SetWordCsv(Fixed4(p->GetScaleH()));
    for (int i = 0; i < 4; ++i) csv.SetWordStr(p->GetDayUnit());
    csv.SetWordStr(p->GetHourUnit());
    csv.SetWordStr(p->GetMinuteUnit());
    csv.SetWordStr(p->GetSecondUnit());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

int32_t CQvoFile::LoadTxtTimer(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawTextTimer*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    LoadTimerCommon(csv, p);
    p->SetFontName(ReplaceFontName(csv.GetWord()));
    p->SetFontSize(ChangeSizeY(Int(csv)));
    p->SetFontBold(Int(csv));
    p->SetFontItalic(Int(csv));
    p->SetProportional(Int(csv));
    p->SetScaleW(Dbl(csv));
    p->SetScaleH(Dbl(csv));
    // The timer's digits are drawn as a text's characters are, so they take
    // the same bound: past it the rasteriser would be asked for glyphs no
    // canvas shows, at sizes its arithmetic does not hold.
    const double dSize = std::fabs(double(p->GetFontSize()));
    const double dScale = std::max(std::fabs(p->GetScaleW()), std::fabs(p->GetScaleH()));
    if (!(dSize <= kw::limits::kCharSizeMax))
        RefuseObject(u"character size", dSize);
    else if (!(std::max(dSize, 1.0) * dScale / 100 <= kw::limits::kGlyphCellMax))
        RefuseObject(u"character scale", dScale);
    for (int i = 0; i < 4; ++i) p->SetDayUnit(csv.GetWord());
    // A field is there when anything of the line is left, an empty quoted
    // text included; lines of older writers end before these.
    if (csv.GetLength() > 0) p->SetHourUnit(csv.GetWord());
    if (csv.GetLength() > 0) p->SetMinuteUnit(csv.GetWord());
    if (csv.GetLength() > 0) p->SetSecondUnit(csv.GetWord());
    return ReadLine(strLine, pFile);
}

void CQvoFile::SavePixTimer(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawPixTimer*>(pObject);
    CCsv csv(u"ITEM_EX");
    csv.SetWordCsv(MakeTimerCommonText(p));
    for (int i = 0; i < 10; ++i) csv.SetWordStr(AbsoluteToRelativePath(p->GetNumber(i)));
    for (const CString& str : {p->GetDayUnit(), p->GetHourUnit(), p->GetMinuteUnit(), p->GetSecondUnit()})
        csv.SetWordStr(AbsoluteToRelativePath(str));
    csv.SetWordCsv(Fixed4(p->GetScaleW()));
    csv.SetWordCsv(Fixed4(p->GetScaleH()));
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

int32_t CQvoFile::LoadPixTimer(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawPixTimer*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    LoadTimerCommon(csv, p);
    for (int i = 0; i < 10; ++i) p->SetNumber(i, RelativeToAbsolutePath(csv.GetWord()));
    p->SetDayUnit(RelativeToAbsolutePath(csv.GetWord()));
    p->SetHourUnit(RelativeToAbsolutePath(csv.GetWord()));
    p->SetMinuteUnit(RelativeToAbsolutePath(csv.GetWord()));
    p->SetSecondUnit(RelativeToAbsolutePath(csv.GetWord()));
    p->SetScaleW(ChangeSizeX(Dbl(csv)));
    p->SetScaleH(ChangeSizeY(Dbl(csv)));
    return ReadLine(strLine, pFile);
}
