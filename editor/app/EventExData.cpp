/*
 * Reads the page count, titles, order and parent titles of an event from its EventEx.DAT. The
 * lines are first collected by key, in any order, and only then interpreted, because the page
 * count decides how long the lists are. The system settings supply the count and flag that the
 * file leaves out.
 */
#include "editor/app/EventExData.h"

#include <optional>

#include "engine/command/CptSystemIni.h"
#include "platform/CrtNumbers.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"

namespace {

// The comma-separated fields of a value, empty ones kept, at most nMax.
CStringArray SplitFields(const CString& strValue, size_t nMax)
{
    CStringArray fields;
    int nStart = 0;
    // "a,,b" gives "a", "" and "b", and an empty value gives one empty field. Fields beyond nMax
    // are dropped.
    while (fields.size() < nMax) {
        const int nEnd = strValue.Find(u',', nStart);
        if (nEnd < 0) {
            fields.push_back(strValue.Mid(nStart));
            break;
        }
        fields.push_back(strValue.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return fields;
}

CString FieldAt(const CStringArray& fields, size_t i) { return i < fields.size() ? fields[i] : CString(); }

// Leaves the value untouched when the key does not match. A key that appears twice keeps its last
// value.
bool TakeValue(const CString& strLine, const char16_t* pszStart, std::optional<CString>& value)
{
    const CString strStart(pszStart);
    if (strLine.Left(strStart.GetLength()) != strStart) return false;
    value = strLine.Mid(strStart.GetLength());
    return true;
}

} // namespace

BOOL LoadEventExData(const CCptSystemIni& systemIni, const CString& strPart1, const CString& strPart2,
                     const CString& strPart3, const CString& strPart4, int& nPageMaxFlag, int& nPageMax,
                     CStringArray& titles, std::vector<int>& order, CStringArray& parentTitles)
{
    // Set before the file is opened, so the caller has both numbers even when FALSE is returned
    // for a missing file.
    nPageMaxFlag = systemIni.GetScPageMaxFlag();
    nPageMax = systemIni.GetDivMax();
    CString strPath;
    strPath.Format(u"%s\\%s\\%s\\%s\\EventEx.DAT", strPart1.GetString(), strPart2.GetString(), strPart3.GetString(),
                   strPart4.GetString());

    CKwTextFile file;
    if (!CVyrFiles::FileOpenR(&file, strPath.GetString())) return FALSE;
    std::optional<CString> title, sort, parent, flag, count;
    CString strLine;
    while (CVyrFiles::FileReadString(&file, strLine)) {
        TakeValue(strLine, u"SetTitle=", title) || TakeValue(strLine, u"SetSort=", sort) ||
            TakeValue(strLine, u"SetPageMaxFlag=", flag) || TakeValue(strLine, u"SetPageMax=", count) ||
            TakeValue(strLine, u"SetParentTitle=", parent);
    }
    CVyrFiles::FileClose(&file);
    if (flag) nPageMaxFlag = _wtoi(flag->GetString());
    if (count) nPageMax = _wtoi(count->GetString());
    // The limits apply to the system defaults too. On failure the lists are still untouched, but
    // the two numbers may already come from the file.
    if (nPageMaxFlag < 0 || nPageMaxFlag > 2) return FALSE;
    if (nPageMax < 40 || nPageMax > kEventExPageMaxLimit) return FALSE;

    const size_t nPages = size_t(nPageMax);
    titles.assign(nPages, CString());
    order.assign(nPages, 0);
    const CStringArray titleFields = title ? SplitFields(*title, nPages) : CStringArray();
    const CStringArray sortFields = sort ? SplitFields(*sort, nPages) : CStringArray();
    for (size_t i = 0; i < nPages; ++i) {
        titles[i] = FieldAt(titleFields, i);
        // "SetSort=2,,0" gives 2, -1, 0 and then -1 for every further page. Without the key, each
        // page keeps its own index.
        if (sort) {
            const CString strField = FieldAt(sortFields, i);
            order[i] = strField.IsEmpty() ? -1 : _wtoi(strField.GetString());
        } else {
            order[i] = int(i);
        }
    }
    parentTitles.clear();
    if (parent) {
        const CStringArray parentFields = SplitFields(*parent, nPages);
        parentTitles.assign(nPages, CString());
        bool bAny = false;
        for (size_t i = 0; i < nPages; ++i) {
            parentTitles[i] = FieldAt(parentFields, i);
            bAny = bAny || !parentTitles[i].IsEmpty();
        }
        // The caller gets either one entry per page or an empty list, never a list of blanks only.
        if (!bAny) parentTitles.clear();
    }
    return TRUE;
}
