#pragma once
// What a tab page of the programme editors shows, kept apart from its
// window: per control id whether it is shown, enabled, checked, shaded or
// drawn with the editable look, and its text. A page's rules change these
// states and its values; the page window copies the states onto its
// controls after every rule and reads the operator's checks and texts back
// before one. Tests drive the rules without a window. No Qt here.

#include <map>

#include "platform/CString.h"

class CQvsScSelectInit;

struct QVS_PAGE_CTRL {
    bool bShown = true;
    bool bEnabled = true;
    bool bChecked = false;
    bool bShaded = false;     // a check box under its half-transparent layer
    bool bEditable = true;    // an edit's editable (white) look
    int nScheme = 0;          // a button's colour scheme
    CString strText;
};

class CQvsPageModel {
public:
    CQvsPageModel() = default;
    virtual ~CQvsPageModel() = default;

    // The control's state, made on first use.
    QVS_PAGE_CTRL& Ctrl(int nID) { return m_ctrls[nID]; }
    // Null for a control no rule has touched.
    const QVS_PAGE_CTRL* FindCtrl(int nID) const;
    bool IsChecked(int nID) const;
    bool IsShown(int nID) const;
    bool IsEnabled(int nID) const;
    CString GetText(int nID) const;
    const std::map<int, QVS_PAGE_CTRL>& GetCtrls() const { return m_ctrls; }

    void Show(int nID, bool bShow) { Ctrl(nID).bShown = bShow; }
    void Enable(int nID, bool bEnable) { Ctrl(nID).bEnabled = bEnable; }
    void Check(int nID, bool bCheck) { Ctrl(nID).bChecked = bCheck; }
    void SetText(int nID, const CString& strText) { Ctrl(nID).strText = strText; }

    // The engine's rights test; 0 without an engine.
    int IsEditMode() const;
    // The engine's window variant; 0 without an engine.
    int GetProgManagementFlag() const;
    // A line of the system log (empty source, flushed), only while the
    // engine's log switch is on.
    void Log(int nLevel, int nType, const CString& strText) const;

    CQvsScSelectInit* m_pEngine = nullptr;   // set by the engine; not owned

private:
    std::map<int, QVS_PAGE_CTRL> m_ctrls;
};
