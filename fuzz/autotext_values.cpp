// Ex-data values and target texts through every autotext result: the
// input is UTF-8, split at its first newline into a value and a template;
// the first byte also picks the number format fields. A number, a date
// target of each source-2 text form, a span, a text and a visibility target
// are computed over them.

#include <cstdint>
#include <string>

#include "engine/scenestore/Autotext.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb == 0) return 0;
    const uint8_t bFields = pData[0];
    const std::string bytes(reinterpret_cast<const char*>(pData + 1), cb - 1);
    const size_t nSplit = bytes.find('\n');
    const CString strValue(kw::Utf8ToUtf16(bytes.substr(0, nSplit)));
    const CString strTemplate(nSplit == std::string::npos ? CString() : CString(kw::Utf8ToUtf16(bytes.substr(nSplit + 1))));

    CAutotext autotext;
    AUTOTEXT_EXTDATA_DATA data;
    data.strName = u"v";
    data.strValue = strValue;
    autotext.AddExdata(data);

    AUTOTEXT_TARGET_DATA number;
    number.dwType = 2;
    number.strTemplate = strTemplate + u"+[v]";
    number.nRoundMode = bFields & 3;
    number.nRoundDigits = static_cast<int8_t>(bFields) >> 4;
    number.nIntDigits = bFields & 0x0F;
    number.nDecimals = (bFields >> 2) & 7;
    number.nGroupSize = (bFields >> 5) & 3;
    number.chGroupSeparator = u',';
    autotext.AddTarget(number);

    for (const char16_t* pszFormat : {u"YYYY/MM/DD hh:mm", u"YYYY/MM/DD", u"hh:mm"}) {
        AUTOTEXT_TARGET_DATA time;
        time.dwType = 3;
        time.strTemplate = strTemplate;
        time.nTimeSource = 2;
        time.strExtFormat = pszFormat;
        time.strExtName = u"v";
        time.nDayOffset = static_cast<int8_t>(bFields);
        autotext.AddTarget(time);
        time.dwType = 4;
        time.nTimeSource2 = 1;
        time.tmTime2 = static_cast<int64_t>(bFields) << 56;
        autotext.AddTarget(time);
    }
    AUTOTEXT_TARGET_DATA text;
    text.dwType = 1;
    text.strTemplate = strTemplate;
    autotext.AddTarget(text);
    text.dwType = 6;
    text.strVisibleA = strTemplate;
    text.strVisibleB = u"[v]";
    autotext.AddTarget(text);

    autotext.UpdateTargetResultAll();
    return 0;
}
