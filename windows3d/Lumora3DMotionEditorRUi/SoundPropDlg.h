#pragma once
// The sound property panel: the 99 takes of the scene's sound object as a
// table (take number, delay in frames, WAV file name, sound length in
// frames), with buttons that choose or remove the file of the focused take
// and an edit for its delay. The table is rebuilt every time the panel is
// shown. With no focused row the buttons and the edit change nothing.
// GUI thread only.

#include "platform/qt/CommonCtrls.h"
#include "windows3d/Lumora3DMotionEditorRUi/PropDialog.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/uikit/ButtonImage.h"

class CVyr3D_Sound;

// The file-name column's text for a stored path: what follows the last
// separator when it lies beyond position 2, else "no file". Backslashes
// and, for paths of this machine, slashes separate.
CString SoundFileColumnText(const CString& strPath);

// The take table: grid lines, white text on the editor grey, columns
// aligned as inserted.
class CSoundTakeListCtrl : public CListCtrl {
public:
    explicit CSoundTakeListCtrl(QWidget* pParent = nullptr);
    // The focused row, -1 for none.
    int GetFocusedItem() const;

protected:
    void OnClientPaint(CDC& dc) override;
};

class CSoundObjectPropDlg : public CPropDialog {
public:
    enum { kTakeRows = 99 };

    explicit CSoundObjectPropDlg(QWidget* pParent = nullptr);
    ~CSoundObjectPropDlg() override;

    // A sound object; anything else leaves the panel without one.
    void SetObject(CVyr3DObject* pObject) override;
    void RebuildTable();

    // The controls' handlers.
    void OnFile();
    void OnDelete();
    void OnRowChanged();
    void OnDelayChange();

    CVyr3D_Sound* m_pSound = nullptr;
    CSoundTakeListCtrl m_list;
    CCellEdit m_editDelay;
    CCellCaption m_stcDelay;
    CButtonImage m_btnFile;
    CButtonImage m_btnDelete;
    int m_nInitialised = 0;

protected:
    BOOL OnInitDialog() override;
    void showEvent(QShowEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void OnPaint() override;

private:
    void SendChanged();
    int m_nListX = 0;
    int m_nListY = 0;
};
