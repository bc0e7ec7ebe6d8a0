#pragma once
// "切り出し設定" (template 7000): the cut-out setting of one 3D caption,
// its timing and up to 600 edit points that move, resize and turn the
// target group over the caption's timeline, shown in the area and
// timeline views and listed. Everything that talks to the 3D scene goes
// through the ICroppingScene it is given. Created by the library's
// exports, which set the mode, paths, record and scene before DoModal.
// GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "windows3d/CptDrawCtrl/CroppingArea.h"
#include "windows3d/CptDrawCtrl/CroppingEdit.h"
#include "windows3d/CptDrawCtrl/CroppingTempFolder.h"
#include "windows3d/CptDrawCtrl/CroppingTimeline.h"

class CCptDrawButton;
class CCptDrawEdit;
class ICroppingScene;
class QWheelEvent;

// The edit-point list, which tells the dialog of double clicks on a cell.
class CCroppingList : public CCptDrawListCtrl {
public:
    explicit CCroppingList(QWidget* pParent = nullptr);
    std::function<void(int nRow, int nColumn)> m_fnDoubleClick;
    // The column under a client x, -1 right of the last.
    int ColumnAt(int x) const;

protected:
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};

class CCroppingSettingDialog : public CKwTemplateDialog, public CCroppingEdit {
public:
    enum : UINT {
        IDC_LIST = 7000, IDC_CURRENT = 7001, IDC_TOTAL = 7002, IDC_START_WAIT = 7003, IDC_MOTION = 7004,
        IDC_ADD = 7005, IDC_TOP_FRAME = 7006, IDC_AREA = 7007, IDC_PREVIEW_WND = 7008, IDC_TIMELINE = 7009,
        IDC_CURRENT_LABEL = 7010, IDC_TOTAL_LABEL = 7011, IDC_START_WAIT_LABEL = 7012, IDC_MOTION_LABEL = 7013,
        IDC_DELETE = 7014, IDC_STOP = 7015, IDC_PREVIEW = 7016, IDC_TAKE = 7017, IDC_CLEAR = 7018,
        IDC_IMPORT = 7019, IDC_EXPORT = 7020, IDC_SPEED_LABEL = 7021, IDC_SPEED = 7022, IDC_SPEED_MODE = 7023,
        IDC_RESTORE = 7024, IDC_MATERIAL = 7025, IDC_LOCK = 7026, IDC_SKIP = 7027, IDC_PRERENDER = 7028,
        IDC_SEPARATOR = 5315
    };

    explicit CCroppingSettingDialog(QWidget* pParent = nullptr);
    ~CCroppingSettingDialog() override;

    // Runs the dialog; closing releases the renderer and the temporary
    // folder whatever ended it.
    int DoModal();

    // What the exports set.
    int m_nMode = -1;   // 0 file mode, 1 direct mode
    CString m_strEx3DPath;
    CString m_strScenePath;
    CString m_strPrerenderPath;   // empty without a pre-rendered scene
    VYR_EX3D_INFO* m_pInfo = nullptr;   // the record at opening; not owned
    void* m_pSceneRoot = nullptr;       // direct mode
    int m_nFormatCode = 2;
    ICroppingScene* m_pScene = nullptr; // not owned
    // The first folder of the import and export boxes; the one last chosen
    // replaces it while the dialog lives.
    CString m_strTemplateFolder;
    bool m_bPreviewing = false;
    int m_nNextPausePoint = 0;
    bool m_bPrerenderMode = false;
    uint32_t m_nTargetID = 0;
    CCroppingTempFolder m_tempFolder;

    CCroppingArea m_area;
    CCroppingTimeline m_timeline;
    CCroppingList m_list;

    // nReload 0 brings the scene in first; 0 when that fails.
    int LoadFromRecord(int nReload);
    void SetEditPoint(int nStop, int nSkip, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, float fAngle);
    void UpdateControls();
    void UpdateTimeline();
    void UpdateList();
    void UpdateArea();
    void RebuildMotion(bool bTakes);
    void StopPreview();
    void LayoutControls();

    BOOL OnCommand(UINT nID) override;
    // The text entries: Enter in, or leaving, an edit.
    void OnCurrentFrameEntered();
    void OnStartWaitEntered();
    void OnMotionFrameEntered();
    void OnSpeedEntered();
    // Wheel notches on whichever timing edit has the focus.
    void StepFocusedEdit(int nNotches);
    void OnListSelected(int nRow);
    void OnListDoubleClick(int nRow, int nColumn);

    // A message with OK only (tests answer it).
    virtual void ShowNotice(const CString& strText);
    // A question with OK and Cancel, Cancel the default (tests answer it).
    virtual int AskOkCancel(const CString& strText);

    CCptDrawEdit& Edit(UINT nID) const;
    CCptDrawButton& Button(UINT nID) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // Every box the dialog asks with (input boxes, questions) runs here,
    // so that a test can answer it.
    virtual int RunBox(CKwTemplateDialog& box);

private:
    void OnDestroy();
    void OnAdd();
    void OnDelete();
    void OnRestore();
    void OnClear();
    void OnImport();
    void OnExport();
    void RefreshAll();
    int EditNumber(UINT nID, bool* pbEmpty = nullptr) const;
    bool m_bCreated = false;
    bool m_bRendererCreated = false;
    bool m_bDestroyed = false;
    std::vector<int> m_rowEntries;   // the table entry of each list row
    bool m_bUpdating = false;   // the controls are being filled
};
