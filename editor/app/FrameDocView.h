#pragma once
// The editor's document template classes with the framework's behaviour
// only: the main frame, the caption window's child frame, the caption
// document and the canvas view. The main frame, document and view parts
// of the editor fill them; the members other parts already call exist and
// do nothing until then.

#include "platform/qt/DocView.h"

class CMainFrame : public CMDIFrameWndEx {
public:
    CMainFrame() = default;
    // The tool-bar combo boxes' lists (font names, text sizes and the other
    // tool-bar lists); filled by the tool-bar part.
    virtual void FillToolBarCombos() {}
};

class CChildFrame : public CMDIChildWndEx {
public:
    CChildFrame() = default;
};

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

class CCptDrawView : public CView {
public:
    CCptDrawView() = default;
};
