#pragma once
// The texts of a CSV or XLSX file as the external data item dialog previews
// them: every cell of every row, unquoted, "#ERROR" for a cell the reader
// could not show. Sizes are the data-sheet reader's to bound, under a
// preview budget of 24 MiB of table below the program's own bound, the
// preview's texts counted with its table; a file it refuses, or whose
// preview would pass its bound, gives no rows.

#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <vector>

using ExdataPreviewRows = std::vector<std::vector<CString>>;

// FALSE when the file could not be read (the reader logged why); rows then
// stays empty.
BOOL LoadExdataPreview(const CString& strPath, ExdataPreviewRows& rows);
