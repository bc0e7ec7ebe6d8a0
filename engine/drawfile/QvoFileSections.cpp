// The document's own lines between the header and the first layer: screen
// tags, global effects, autotext sources and targets, layer steps.
//
// Readers take any line: a missing field reads as 0 or empty, a slot
// number outside the ten screen tags drops the line, and a target's time
// fields that cannot form a local time read as the time 0. Each reader
// ends by reading the next line for the dispatcher.

#include "engine/drawfile/QvoFile.h"

#include <ctime>

#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/scenestore/Autotext.h"
#include "engine/scenestore/Csv.h"
#include "platform/Format.h"

namespace {

// Writes and reads the document-level lines as CSV words whose meaning rests on position alone, so
// a field added to a writer needs the same place in its reader. Loaders draw the tag first, then
// the values in order, store them in the document, and finish with ReadLine, which replaces
// strLine and supplies the result. Autotext parsing sits in separate Read methods that fill a
// record without touching the file or the document. Int uses up one word per call, so the order of
// the calls is the field order. Times are stored as six local calendar fields, split and joined by
// one pair of helpers.
int32_t Int(CCsv& csv) { return CQvoFile::CnvInt(csv.GetWord(), 0); }

} // namespace

// ---- Times of autotext targets ----

void CQvoFile::SplitLocalTime(int64_t tTime, int32_t aFields[6])
{
    const time_t t = static_cast<time_t>(tTime);
    struct tm local {};
    // Casting back to 64 bits catches a value that a narrower time_t cannot hold, before
    // localtime_r would convert the wrong time.
    if (static_cast<int64_t>(t) != tTime || !localtime_r(&t, &local)) {
        // Each of these six values on its own fails the range check in JoinLocalTime, so a failed
        // split cannot come back as a real date.
        const int32_t aFailed[6] = {0, 0, 0, -1, -1, -1};
        for (int i = 0; i < 6; ++i) aFields[i] = aFailed[i];
        return;
    }
    // struct tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 is written as
    // 2024 and 1.
    aFields[0] = local.tm_year + 1900;
    aFields[1] = local.tm_mon + 1;
    aFields[2] = local.tm_mday;
    aFields[3] = local.tm_hour;
    aFields[4] = local.tm_min;
    aFields[5] = local.tm_sec;
}

// Reverses SplitLocalTime through the time zone of the running system. A file opened in another
// zone therefore keeps its clock reading, not the same instant. The check allows day 31 in every
// month and leaves the rest to mktime, which carries over: 31 April becomes 1 May.
int64_t CQvoFile::JoinLocalTime(const int32_t aFields[6])
{
    const int32_t nYear = aFields[0], nMonth = aFields[1], nDay = aFields[2];
    const int32_t nHour = aFields[3], nMinute = aFields[4], nSecond = aFields[5];
    // Fields that cannot form a time (a failed split writes year 0) read as
    // the time 0 rather than whatever the conversion would make of them.
    if (nYear < 1970 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 ||
        nMinute < 0 || nMinute > 59 || nSecond < 0 || nSecond > 59)
        return 0;
    struct tm local {};
    local.tm_year = nYear - 1900;
    local.tm_mon = nMonth - 1;
    local.tm_mday = nDay;
    local.tm_hour = nHour;
    local.tm_min = nMinute;
    local.tm_sec = nSecond;
    local.tm_isdst = -1;   // daylight saving as the system decides
    const time_t t = mktime(&local);
    // mktime reports failure as -1; callers get 0 instead, the same value as for rejected fields.
    return t == static_cast<time_t>(-1) ? 0 : static_cast<int64_t>(t);
}

// ---- AUTOTEXT_EXDATA ----

void CQvoFile::SaveAutoTextExdata(CFile* pFile, AUTOTEXT_EXTDATA_DATA& data)
{
    CCsv csv(u"AUTOTEXT_EXDATA");
    csv.SetWordStr(data.strName);
    csv.SetWordStr(data.strFilePath);
    csv.SetWordNum(data.dwKind);
    csv.SetWordNum(data.nRow);
    csv.SetWordNum(data.nColumn);
    csv.SetWordStr(data.strStoreValue);
    csv.SetWordStr(data.strValue);
    WriteLine(static_cast<CString&>(csv), pFile);
}

// Draws the seven values in the order SaveAutoTextExdata puts them. dwKind is parsed as a signed
// number and then cast, so a parsed -1 becomes 0xFFFFFFFF.
void CQvoFile::ReadAutoTextExdata(const CString& strLine, AUTOTEXT_EXTDATA_DATA& data)
{
    CCsv csv(strLine);
    csv.GetWord();
    data.strName = csv.GetWord();
    data.strFilePath = csv.GetWord();
    data.dwKind = static_cast<uint32_t>(Int(csv));
    data.nRow = Int(csv);
    data.nColumn = Int(csv);
    data.strStoreValue = csv.GetWord();
    data.strValue = csv.GetWord();
}

// ---- AUTOTEXT_TARGET ----

void CQvoFile::SaveAutoTextTarget(CFile* pFile, AUTOTEXT_TARGET_DATA& data)
{
    CCsv csv(u"AUTOTEXT_TARGET");
    csv.SetWordStr(data.strObjectName);
    csv.SetWordNum(data.dwType);
    csv.SetWordStr(data.strTemplate);
    csv.SetWordStr(data.strResult);
    // The order inside this list is the field order; ReadAutoTextTarget draws the same five
    // numbers one by one.
    for (int32_t n : {data.nRoundMode, data.nRoundDigits, data.nIntDigits, data.nDecimals, data.nGroupSize})
        csv.SetWordNum(n);
    // No separator is held as character 0 and goes out as an empty word, which the reader's
    // IsEmpty test turns back into 0. The null character itself is never put into the line.
    csv.SetWordStr(data.chGroupSeparator ? CString(&data.chGroupSeparator, 1) : CString());
    csv.SetWordStr(data.strPrefix);
    csv.SetWordStr(data.strSuffix);
    csv.SetWordNum(data.nTimeSource);
    // The array serves both times in turn. SplitLocalTime fills all six elements on success and on
    // failure, so nothing of the first time remains in the second.
    int32_t aTime[6];
    SplitLocalTime(data.tmTime, aTime);
    for (int32_t n : aTime) csv.SetWordNum(n);
    csv.SetWordStr(data.strExtFormat);
    csv.SetWordStr(data.strExtName);
    for (int32_t n : {data.nDayOffset, data.nHourOffset, data.nMinuteOffset, data.nSecondOffset, data.nTimeSource2})
        csv.SetWordNum(n);
    SplitLocalTime(data.tmTime2, aTime);
    for (int32_t n : aTime) csv.SetWordNum(n);
    csv.SetWordStr(data.strExtFormat2);
    csv.SetWordStr(data.strExtName2);
    csv.SetWordStr(data.strVisibleA);
    csv.SetWordStr(data.strVisibleB);
    csv.SetWordNum(data.dwVisibleMode);
    WriteLine(static_cast<CString&>(csv), pFile);
}

void CQvoFile::ReadAutoTextTarget(const CString& strLine, AUTOTEXT_TARGET_DATA& data)
{
    CCsv csv(strLine);
    csv.GetWord();
    data.strObjectName = csv.GetWord();
    data.dwType = static_cast<uint32_t>(Int(csv));
    data.strTemplate = csv.GetWord();
    data.strResult = csv.GetWord();
    data.nRoundMode = Int(csv);
    data.nRoundDigits = Int(csv);
    data.nIntDigits = Int(csv);
    data.nDecimals = Int(csv);
    data.nGroupSize = Int(csv);
    const CString strSeparator = csv.GetWord();
    // Just the first character counts; a longer word in the file is cut to it.
    data.chGroupSeparator = strSeparator.IsEmpty() ? char16_t(0) : strSeparator[0];
    data.strPrefix = csv.GetWord();
    data.strSuffix = csv.GetWord();
    data.nTimeSource = Int(csv);
    int32_t aTime[6];
    // Six words are used up even when they form no valid time, so the fields after them keep their
    // places.
    for (int32_t& n : aTime) n = Int(csv);
    data.tmTime = JoinLocalTime(aTime);
    data.strExtFormat = csv.GetWord();
    data.strExtName = csv.GetWord();
    data.nDayOffset = Int(csv);
    data.nHourOffset = Int(csv);
    data.nMinuteOffset = Int(csv);
    data.nSecondOffset = Int(csv);
    data.nTimeSource2 = Int(csv);
    for (int32_t& n : aTime) n = Int(csv);
    data.tmTime2 = JoinLocalTime(aTime);
    data.strExtFormat2 = csv.GetWord();
    data.strExtName2 = csv.GetWord();
    data.strVisibleA = csv.GetWord();
    data.strVisibleB = csv.GetWord();
    data.dwVisibleMode = static_cast<uint32_t>(Int(csv));
}

// ---- Lines of the document ----

void CQvoFile::SaveScreenTag(CFile* pFile, CLayerCtrl* pDocument)
{
    for (int i = 0; i < 10; ++i) {
        const CString strTag = pDocument->GetScreenTagName(i);
        // The first name decides: a slot without one gets no line, and its second name is not
        // saved either.
        if (strTag.IsEmpty()) continue;
        CCsv csv(u"SCREEN_TAG");
        // Slots count from 1 in the file and from 0 in the document, so index 0 is written as 1
        // and index 9 as 10.
        csv.SetWordNum(int32_t(i + 1));
        csv.SetWordStr(strTag);
        csv.SetWordStr(pDocument->GetScreenTagName2(i));
        csv.SetWordCsv(CString());
        WriteLine(static_cast<CString&>(csv), pFile);
    }
}

int32_t CQvoFile::LoadScreenTag(CString& strLine, CFile* pFile, CLayerCtrl* pDocument)
{
    CCsv csv(strLine);
    csv.GetWord();
    const int32_t nSlot = Int(csv);
    // A missing or unreadable number reads as 0 and falls outside the range, which leaves the
    // document's tags as they were.
    if (nSlot >= 1 && nSlot <= 10) {
        pDocument->SetScreenTagName(nSlot - 1, csv.GetWord());
        pDocument->SetScreenTagName2(nSlot - 1, csv.GetWord());
    }
    return ReadLine(strLine, pFile);
}

void CQvoFile::SaveGlobalEffect(CFile* pFile, CLayerCtrl* pDocument)
{
    const CLayerCtrl& d = *pDocument;
    // Both effect lines share one layout of eight values. The seventh is the audio number here and
    // the audio delay in the line for the out effect; the eighth is a constant 0.
    SaveEffectLine(pFile, u"GLOBAL_IN-EFFECT",
                   {d.GetGlobalInEffectType(), d.GetGlobalInEffectPattern(), d.GetGlobalInEffectSpeed(),
                    d.GetGlobalInEffectDir(), d.GetGlobalInEffect2dv(), d.GetGlobalInEffect3dv(),
                    d.GetGlobalAudioNo(), 0},
                   false);
    SaveEffectLine(pFile, u"GLOBAL_OUT-EFFECT",
                   {d.GetGlobalOutEffectType(), d.GetGlobalOutEffectPattern(), d.GetGlobalOutEffectSpeed(),
                    d.GetGlobalOutEffectDir(), d.GetGlobalOutEffect2dv(), d.GetGlobalOutEffect3dv(),
                    d.GetGlobalAudioDelay(), 0},
                   false);
}

int32_t CQvoFile::LoadGlobalInEffect(CString& strLine, CFile* pFile, CLayerCtrl* pDocument)
{
    const CEffectFields effect = ReadEffectLine(strLine);
    pDocument->SetGlobalInEffectType(effect.nType);
    pDocument->SetGlobalInEffectPattern(effect.nPattern);
    pDocument->SetGlobalInEffectSpeed(effect.nSpeed);
    pDocument->SetGlobalInEffectDir(effect.nDir);
    pDocument->SetGlobalInEffect2dv(effect.str2dv);
    pDocument->SetGlobalInEffect3dv(effect.str3dv);
    pDocument->SetGlobalAudioNo(effect.nAudio);
    return ReadLine(strLine, pFile);
}

int32_t CQvoFile::LoadGlobalOutEffect(CString& strLine, CFile* pFile, CLayerCtrl* pDocument)
{
    const CEffectFields effect = ReadEffectLine(strLine);
    pDocument->SetGlobalOutEffectType(effect.nType);
    pDocument->SetGlobalOutEffectPattern(effect.nPattern);
    pDocument->SetGlobalOutEffectSpeed(effect.nSpeed);
    pDocument->SetGlobalOutEffectDir(effect.nDir);
    pDocument->SetGlobalOutEffect2dv(effect.str2dv);
    pDocument->SetGlobalOutEffect3dv(effect.str3dv);
    // ReadEffectLine serves both directions, so its nAudio holds the delay when the line describes
    // the out effect.
    pDocument->SetGlobalAudioDelay(effect.nAudio);
    return ReadLine(strLine, pFile);
}

// Adds the record as parsed; nothing here looks for an earlier one with the same name.
int32_t CQvoFile::LoadAutoTextExdata(CString& strLine, CFile* pFile, CLayerCtrl* pDocument)
{
    AUTOTEXT_EXTDATA_DATA data;
    ReadAutoTextExdata(strLine, data);
    pDocument->GetAutoText()->AddExdata(data);
    return ReadLine(strLine, pFile);
}

int32_t CQvoFile::LoadAutoTextTarget(CString& strLine, CFile* pFile, CLayerCtrl* pDocument)
{
    AUTOTEXT_TARGET_DATA data;
    ReadAutoTextTarget(strLine, data);
    pDocument->GetAutoText()->AddTarget(data);
    return ReadLine(strLine, pFile);
}

void CQvoFile::SaveLayerStep(CFile* pFile, int32_t nIndex, CLayerCtrl* pDocument)
{
    const CLayerStep& step = pDocument->GetLayerStep(nIndex);   // throws outside the steps
    CCsv csv(u"LAYER_STEP");
    // Index 0 is written as step 1. The two literal zeros hold places that LoadLayerStep draws and
    // throws away; without them its plane layer numbers would be taken two fields too late.
    for (int32_t n : {nIndex + 1, int32_t(step.GetTakeType()), int32_t(step.GetTakeWait()), 0, 0,
                      int32_t(step.GetPlane1LayerNo()), int32_t(step.GetPlane2LayerNo()),
                      int32_t(step.GetPlane1StartState()), int32_t(step.GetPlane2StartState()),
                      int32_t(step.GetPlane1EndState()), int32_t(step.GetPlane2EndState())})
        csv.SetWordNum(n);
    csv.SetWordCsv(CString());
    WriteLine(static_cast<CString&>(csv), pFile);
}

int32_t CQvoFile::LoadLayerStep(CString& strLine, CFile* pFile, CLayerCtrl* pDocument)
{
    CCsv csv(strLine);
    csv.GetWord();
    csv.GetWord();   // the step number: steps go in file order
    CLayerStep step;
    // A step holds its values as short, so a number in the file has to lie within -32768 to 32767
    // to be kept unchanged.
    step.SetTakeType(static_cast<short>(Int(csv)));
    step.SetTakeWait(static_cast<short>(Int(csv)));
    // These two words are the constant zeros of SaveLayerStep, drawn so that the next word is the
    // layer number of plane 1.
    csv.GetWord();
    csv.GetWord();
    step.SetPlane1LayerNo(static_cast<short>(Int(csv)));
    step.SetPlane2LayerNo(static_cast<short>(Int(csv)));
    step.SetPlane1StartState(static_cast<short>(Int(csv)));
    step.SetPlane2StartState(static_cast<short>(Int(csv)));
    step.SetPlane1EndState(static_cast<short>(Int(csv)));
    step.SetPlane2EndState(static_cast<short>(Int(csv)));
    pDocument->AddLayerStep(step);
    return ReadLine(strLine, pFile);
}

void CQvoFile::SaveActiveObject(CFile* pFile, int32_t nIndex, CLayerCtrl* pDocument)
{
    // at() checks the index: a negative nIndex turns into a very large size_t and fails that check
    // instead of reaching before the array. The stored value is written as it is, without the step
    // from 0-based to 1-based used for layer steps.
    WriteLine(CString(KwFormat(u"%s,%d", u"ACTIVE_OBJECT", static_cast<int32_t>(pDocument->GetActiveObjectArray().at(static_cast<size_t>(nIndex))))), pFile);
}
