#pragma once
// The caption document. Until the document part fills it, it has the
// framework's behaviour only; the members other parts already call exist.

#include "platform/qt/DocView.h"

class CCptDrawDoc : public CDocument {
public:
    CCptDrawDoc() = default;
    // 0 a free draw file, 1 a package entry.
    int m_nOpenMode = 0;
    // The draw-file open dialog of a free caption; FALSE on Cancel.
    virtual BOOL DoOpenQvoDlg(CString& strPath) { (void)strPath; return FALSE; }
    // Reads a draw file into this caption (the crash backup among them).
    virtual BOOL OpenQvoFile(const char16_t* pszPath) { return OnOpenDocument(pszPath); }
};
