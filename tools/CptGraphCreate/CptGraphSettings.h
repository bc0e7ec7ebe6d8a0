#pragma once
// The graph maker's settings, read at start from its program folder (given
// explicitly; the current folder is never changed): the system environment
// "CptSystem.Env" for the log, the computer name, "CptGraphCreate.ini" for
// the template tree and the window, and in GUI mode the editor's
// "CptDraw.Env" for the default graph file.

#include "platform/CString.h"
#include "tools/CptGraphCreate/CptGraphCommandLine.h"

struct CCptGraphSettings {
    // The program folder, ending with a separator.
    CString m_strExeFolder;
    // [Template] Path, ending with a backslash (empty when not set).
    CString m_strTemplateFolder;
    int m_bMaximize = 0;
    CString m_strCheckOffImage;
    CString m_strCheckOnImage;
    // "<log folder>\CptGraphCreate-<computer>.LOG" and the log type.
    CString m_strLogPath;
    int m_nLogType = 0;
};

namespace cptgraph {

// 1 when every file the mode needs was read. A failure is logged (level 2)
// and, in GUI mode, shown in an error box. In GUI mode without an output
// path the first "SetCptDrawGrafFile" line of CptDraw.Env gives it.
int LoadSettings(const CString& strExeFolder, CCptGraphCommandLine& line, CCptGraphSettings& settings);

} // namespace cptgraph
