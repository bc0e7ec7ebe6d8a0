#pragma once
// The page list of a programme's event list ("EventEx.DAT" in its
// broadcast folder of the shared scene store): page titles, their display
// order, the number of pages and the optional parent titles.

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCptSystemIni;

// The largest page count accepted: a damaged file cannot ask for more.
constexpr int kEventExPageMaxLimit = 65535;

// Reads "<a>\<b>\<c>\<d>\EventEx.DAT". The mode and count start from the
// system INI values. On TRUE the titles and the order hold one entry per
// page (order entry i: the page shown at position i, -1 hidden) and the
// parent titles one per page, or none when the file names none. FALSE when
// the file cannot be read, the mode is not 0 to 2, or the count is below 40
// or above kEventExPageMaxLimit.
BOOL LoadEventExData(const CCptSystemIni& systemIni, const CString& strPart1, const CString& strPart2,
                     const CString& strPart3, const CString& strPart4, int& nPageMaxFlag, int& nPageMax,
                     CStringArray& titles, std::vector<int>& order, CStringArray& parentTitles);
