#pragma once
// The graph maker's command line: one comma-separated line of output draw
// file, template, chart kind and data file. The editor passes the output
// path alone (GUI mode); a second field, even an empty one, asks for a
// build without a window (command-line mode).

#include <vector>

#include "platform/CString.h"
#include "tools/CptGraphCreate/CptGraphCreateDoc.h"

struct CCptGraphCommandLine {
    int m_bCommandLine = 0;
    CString m_strOutputPath;
    CString m_strTemplatePath;
    // 0 when absent or not a number of the chart kind table.
    int m_nKind = 0;
    CString m_strDataPath;
};

namespace cptgraph {

// The argument text: the program's arguments (argv[1] on) joined with one
// blank, as Windows hands a program the text after its own path.
CString ArgumentText(const std::vector<CString>& args);

// Reads the argument text; an empty text gives GUI mode without an output
// path.
CCptGraphCommandLine ReadCommandLine(const CString& strArguments);

// The document's paths for the output path: the companion "<name>.qvd"
// beside it, and in GUI mode the data file "<name>-Data.txt" beside it
// (command-line mode keeps the data file it was given).
CCptGraphPaths PathsFor(const CCptGraphCommandLine& line);

} // namespace cptgraph
