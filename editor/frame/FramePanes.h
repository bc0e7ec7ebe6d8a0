#pragma once
// The frame's docking panes, the arrow dialog and the script binding as the
// frame and the documents call them. Each pane's subsystem fills it later;
// until then the operations do nothing and the queries answer "nothing".

#include <functional>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/qt/Bars.h"
#include "platform/qt/Dialog.h"

class CLayerCtrlPane : public CPaneDialog {
public:
    virtual void OnDocumentUpdate(LPARAM lHint) { (void)lHint; }
    virtual void UpdateButtons() {}
    virtual void UpdateLayerList() {}
};

class CStylePane : public CPaneDialog {
public:
    virtual void OnStyleChanged(LPARAM lHint) { (void)lHint; }
};

class CPropertyPane : public CPaneDialog {
public:
    virtual void UpdatePages(LPARAM lHint) { (void)lHint; }
};

class CStylePalettePane : public CPaneDialog {
public:
    virtual void OnLayerNotify(LPARAM lHint) { (void)lHint; }
    virtual BOOL IsActiveLayerMode2() const { return FALSE; }
    // The engine INI's palette INI path, given at creation.
    CString m_strPaletteIniPath;
};

class CObjectPalettePane : public CPaneDialog {};

class CColorPalettePane : public CPaneDialog {};

class CPackagePane : public CPaneDialog {
public:
    virtual void OpenEntryPath(const CString& strPath) { (void)strPath; }
    virtual void OnNext() {}
    virtual void OnBack() {}
    // The engine INI's package root folder, given at creation; the folder
    // the pane shows once it initialises.
    CString m_strRootFolder;
    const CString& GetRootFolder() const { return m_strRootFolder; }
};

class CTemplatePane : public CPaneDialog {
public:
    // The environment file's template folder, given at creation.
    CString m_strTemplateFolder;
};

// The modeless arrow dialog (dialog 235) the canvas view creates on first
// use as a child of the frame.
class CArrowDialog : public CDialogEx {
public:
    CArrowDialog() : CDialogEx(235, CSize(200, 120), u"MS UI Gothic", 9) {}
    // 0 rotation and skew, 1 size, 2 spacing, 3 character move; -1 before
    // the first opening.
    int m_nArrowMode = -1;
    int m_nSmallStep = 1;
    int m_nLargeStep = 10;
    // The window is made on the first opening, then only shown and hidden.
    BOOL m_bCreated = FALSE;
};

class CScriptDialog : public CDialogEx {
public:
    CScriptDialog() : CDialogEx(296, CSize(300, 200), u"MS UI Gothic", 9) {}
};

// The script-engine binding: loaded flag, its dialog, the show function
// with its user data and the release function called when the frame goes.
struct CCptDrawScriptCtrlWrapper {
    BOOL m_bLoaded = FALSE;
    std::function<BOOL()> m_fnLoad;
    CScriptDialog* m_pDialog = nullptr;
    std::function<void(void*)> m_fnShow;
    void* m_pShowData = nullptr;
    std::function<void()> m_fnRelease;
};
