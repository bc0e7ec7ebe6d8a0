#pragma once
// The font replacer's log: every line goes to the global log, and while a
// list box is attached most are mirrored there too.

#include "platform/CString.h"

namespace OVRIN::QvoFontChanger {

// The mirrored list, so the logger stays free of the window toolkit; the
// dialog's CCptDrawListBox is attached through an adapter.
class ILogListBox {
public:
    virtual ~ILogListBox() = default;
    virtual void AddString(const CString& strLine) = 0;
    virtual int GetCount() const = 0;
    virtual void DeleteString(int nIndex) = 0;
    virtual void SetTopIndex(int nIndex) = 0;
};

class Logger {
public:
    // nDisplay 0 mirrors with the time, 1 as a continuation line, 2 not at
    // all. The global log's result.
    virtual int Write(int nLevel, int nType, const CString& strSource, const CString& strMessage, int nDisplay,
                      int nFlush) = 0;
    virtual void SetListBox(ILogListBox* pListBox) = 0;
    virtual ~Logger() = default;
};

class LoggerImpl : public Logger {
public:
    static constexpr int kMaxLines = 1000;
    int Write(int nLevel, int nType, const CString& strSource, const CString& strMessage, int nDisplay,
              int nFlush) override;
    void SetListBox(ILogListBox* pListBox) override { m_pListBox = pListBox; }

private:
    ILogListBox* m_pListBox = nullptr;
};

// The process-wide logger, made on first use.
Logger& GetLogger();
// Made when the log starts, if not made yet.
void CreateLogger();
void DeleteLogger();

} // namespace OVRIN::QvoFontChanger
