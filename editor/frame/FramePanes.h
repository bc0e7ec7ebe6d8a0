#pragma once
// The frame's docking panes, the arrow dialog and the script binding as the
// frame and the documents call them. Each pane's subsystem fills it later;
// until then the operations do nothing and the queries answer "nothing".

#include <functional>
#include <memory>
#include <vector>

#include "editor/layers/LayerCtrlPane.h"
#include "editor/palettes/ObjectPalettePane.h"
#include "editor/palettes/StylePane.h"
#include "editor/properties/PropertyPane.h"
#include "editor/styles/ArrowDialog.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/qt/Bars.h"
#include "platform/qt/Dialog.h"

class CStylePalettePane : public CPaneDialog {
public:
    virtual void OnLayerNotify(LPARAM lHint) { (void)lHint; }
    virtual BOOL IsActiveLayerMode2() const { return FALSE; }
    // The engine INI's palette INI path, given at creation.
    CString m_strPaletteIniPath;

    // ---- state the frame's routes read, and what they call ----
    // The selected cell of the current page, 0 to 99; -1 for none.
    int m_nSelectedCell = -1;
    // The current page: loaded, read-only, and per cell a stored style and
    // a lock.
    BOOL m_bPageLoaded = FALSE;
    BOOL m_bPageReadOnly = FALSE;
    BOOL m_bCellStored[100] = {};
    BOOL m_bCellLocked[100] = {};
    // A cell was copied.
    BOOL m_bCellCopied = FALSE;
    // The three page lists' files; empty when a list is not set up.
    CString m_strListFile[3];
    // The selected page tab; -1 for none.
    int m_nSelectedTab = -1;
    // The current page's operations.
    virtual void TakeInFromObject() {}
    virtual void ApplyToObjects() {}
    virtual void RenameCell() {}
    virtual void PasteCell() {}
    // The pane's handlers.
    virtual void OnCopyCell() {}
    virtual void OnDeleteCell() {}
    // nKind: 0 text, 1 picture, 2 figure, 3 group.
    virtual void OnSetDefault(int nKind) { (void)nKind; }
    // nList: 0 to 2.
    virtual void OnNewPage(int nList) { (void)nList; }
    virtual void OnAddPage(int nList) { (void)nList; }
    virtual void OnDeletePage() {}
    virtual void OnEditPage() {}
    // nStep: -1 forward, 1 back.
    virtual void OnMovePage(int nStep) { (void)nStep; }
    virtual void OnUpdateMovePage(CCmdUI* pCmdUI, int nStep) { (void)nStep, pCmdUI->Enable(FALSE); }
    virtual void OnTempTakeIn() {}
    virtual void OnTempApplyAll() {}
    virtual void OnTempApplyPart() {}
    virtual void OnUpdateTakeIn(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    virtual void OnUpdateApply(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // The control only a 3D layer uses.
    virtual void Enable3DControl(BOOL bEnable) { (void)bEnable; }
};

// One colour of the colour palette pages with the brush its cell is
// painted with; the brush is made when the cell is first painted.
struct CColorPaletteRecord {
    COLORREF crColor = 0;
    class QBrush* hBrush = nullptr;
};
// Deletes the GDI object the record holds, if any; the record is left
// without one.
void DeleteGdiHandle(CColorPaletteRecord* pRecord);

class CColorPalettePane : public CPaneDialog {
public:
    // ---- what the frame's cancel reaches ----
    // A colour drag stops: the mouse is released and the pane redrawn.
    virtual void CancelDrag() {}
};

class CPackagePane : public CPaneDialog {
public:
    virtual void OpenEntryPath(const CString& strPath) { (void)strPath; }
    virtual void OnNext() {}
    virtual void OnBack() {}
    // The entries to the database (selected or all) and the two saves of
    // the package; the pane's own work.
    virtual void OnSaveSelected() {}
    virtual void OnSaveAll() {}
    virtual void OnOverwrite() {}
    virtual void OnSave() {}
    // The engine INI's package root folder, given at creation; the folder
    // the pane shows once it initialises.
    CString m_strRootFolder;
    const CString& GetRootFolder() const { return m_strRootFolder; }

    // The path of the single selected caption entry; empty when none or
    // several are selected.
    virtual CString GetSelectedEntryPath() const { return CString(); }
};

class CTemplatePane : public CPaneDialog {
public:
    // The environment file's template folder, given at creation.
    CString m_strTemplateFolder;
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
