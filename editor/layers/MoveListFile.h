#pragma once
// The object move list's entries, their texts in the dialog's six columns,
// and the list file: a profile file of a [List] section with its Count and
// one [DataN] section per entry, written whole as UTF-16LE text.

#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

namespace kw {
class CProfileText;
}

// One move entry, in the order CCptDrawCommand::MoveObject takes its values.
struct CMoveListEntry {
    CString strTitle;
    int nTarget = 0;      // 0 the selected objects, 1 all
    int nCoordinate = 0;  // 0 absolute, 1 relative
    int nBase = 0;        // 0 to 8, "左上" … "右下"
    int bXPos = 1;
    int nXPos = 0;
    int bYPos = 1;
    int nYPos = 0;
};

// The nine reference points, by base number.
extern const char16_t* const g_pszMoveBaseNames[9];

// The texts of the list's six columns: title, "選択"/"全て", "絶対"/"相対",
// the base name, X and Y as "%d" or "なし".
std::vector<CString> MoveEntryColumns(const CMoveListEntry& entry);
// An entry from the six column texts: a base name not in the table gives 8.
CMoveListEntry MoveEntryFromColumns(const std::vector<CString>& columns);

// The entries of a list file as read through the profile: Count entries,
// but no more than the highest [DataN] section present (sections missing
// in between read as defaults; a negative Count gives none). A stored Base
// outside 0 to 8 reads as 8.
std::vector<CMoveListEntry> ReadMoveList(const kw::CProfileText& file);
std::vector<CMoveListEntry> ReadMoveList(const CString& strPath);

// The whole file text from the column texts of the rows, CR LF line ends.
std::u16string MoveListText(const std::vector<std::vector<CString>>& rows);
// Writes the text as UTF-16LE with a byte-order mark, replacing the file
// whole or not at all; FALSE when it could not be written.
BOOL WriteMoveList(const CString& strPath, const std::u16string& strText);
