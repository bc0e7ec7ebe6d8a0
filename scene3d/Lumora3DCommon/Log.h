#pragma once
// CLog: the 3D libraries' own diagnostic files. Each line is stamped with
// the local time between "@ST@" and "@ED@" and appended to one file per
// hour (prefix + yyyymmddhh + ".log", CP932, CR LF), chosen by the time
// the text is written, not the time of its stamp. A log writes nothing
// until SetLogPath has found its folder, so logging is switched on by
// making the folder. Buffered logs hand the writing to a worker thread, so
// callers only format and append.

#include <memory>
#include <mutex>

#include "platform/CString.h"

class CLog_Buffering_Entry;

class CLog {
public:
    CLog(const char16_t* pszFolder, const char16_t* pszPrefix, bool bBuffering);
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;
    // Writes what is pending (through the worker when buffered).
    virtual ~CLog();

    // Takes the prefix; when pszFolder names an existing folder (relative
    // to the current directory now) its full path becomes the log's folder
    // and files of this prefix 8 days old or more are deleted. A missing
    // folder keeps the folder the log had.
    void SetLogPath(const char16_t* pszFolder, const char16_t* pszPrefix);
    // Forgets the folder (what is pending is written first): the log
    // writes nothing until SetLogPath finds a folder again.
    void SwitchOff();
    void PutLine(const char16_t* pszText);
    // Formats into a buffer of 524,287 units; longer output is cut.
    void Printf(const char16_t* pszFormat, ...);
    // Writes the pending text; false (the text kept ahead of newer text)
    // when the file cannot be opened.
    bool Flush();

    CString GetFolder();
    CString GetPrefix();

private:
    std::mutex m_csNames;               // folder and prefix; the stand-in's own
    CString m_strFolder;                // local full path; empty while inactive
    CString m_strPrefix;
    std::u16string m_strPending;        // guarded by m_csText
    std::mutex m_csText;
    std::mutex m_csFile;
    std::unique_ptr<CLog_Buffering_Entry> m_pWriter;
};

// The longest text Printf passes on, in UTF-16 units.
inline constexpr int kLogPrintfUnits = 524286;

// The module-wide logs of Lumora3DCommon, made at load at "Log\\Common"
// with the prefixes "Fnc", "Dbg" and "Inf", unbuffered.
CLog& Lm3dFncLog();
CLog& Lm3dDbgLog();
CLog& Lm3dInfLog();

// A failure an operator must be able to find (a model that does not load,
// a texture that is not read): written to the debug log, whose folder
// "Log/Common" beside the library is made first when the log has none yet
// (logging otherwise waits for the folder to be made by hand).
void Lm3dLogFailure(const char16_t* pszLine);
