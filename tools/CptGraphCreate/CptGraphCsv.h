#pragma once
// The graph maker's own field splitter for pasted cells, CSV files and the
// data file's cell block. Unlike the engine's CCsv a tab separates fields
// as well as a comma, and a separator at the end of the line gives no
// further empty field.
//
// Any text is accepted: a double quote outside quotes drops what the field
// had gathered and opens quoted text (separators ordinary, "" one quote);
// after the closing quote everything up to the next separator is dropped;
// quoted text left open runs to the end of the line.

#include "platform/CString.h"

namespace cptgraph {

class CCsv {
public:
    explicit CCsv(const CString& strLine) : m_str(strLine) {}

    // 1 with the next field; 0 when the line holds no more (an empty line
    // holds none).
    int GetWord(CString& strField);

private:
    CString m_str;
    int m_nRead = 0;
};

// Pasted clipboard text as lines: split at line feeds, a run of them one
// separator; each line without its trailing carriage returns, blanks and
// tabs; the first line that is then empty ends the list.
CStringArray SplitLines(const CString& strText);

} // namespace cptgraph
