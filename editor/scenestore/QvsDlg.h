#pragma once
// "CptDraw": where a caption goes in the scene store, or which stored
// caption to open, with what is filed with it (title, in- and out-effect,
// sound, change mode, work-order rank). Eight modes: opening and saving by
// area and address, the same for the schedule, and adding or inserting
// into a playlist. The document fills the members, runs it modally and on
// IDOK reads them back; the dialog reads only the event record and the
// picture of the address shown and writes nothing. GUI thread only; modal
// on the caller's stack.

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/Accel.h"
#include "platform/CString.h"

class CCptDrawComboBox;
class CCptDrawEdit;
class CCptDrawSpinButtonCtrl;
class CCptDrawStatic;
class CImageStatic;
class CKWFrameBuffer;

// A shortcut text such as "Ctrl+Shift+S": the letter's virtual key (0
// when the text names no single letter A to Z) and the modifiers it asks.
struct QVS_SHORTCUT {
    UINT nKey = 0;
    bool bCtrl = false;
    bool bShift = false;
    bool bAlt = false;
};
QVS_SHORTCUT ParseQvsShortcut(const CString& strText);

class CQvsDlg : public CKwTemplateDialog, public CDialogTestHook<CQvsDlg> {
public:
    explicit CQvsDlg(QWidget* pParent = nullptr);
    ~CQvsDlg() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // 0 open, 1 new save, 2 overwrite (scene store); 3 open, 4 new save,
    // 5 overwrite (schedule); 6 add, 7 insert (playlist).
    int m_nMode = 0;
    // Root of the address folders, ending in "\".
    CString m_strQvsFolder;
    CString m_strLocation;
    CString m_strDate;
    CString m_strProgram;
    CString m_strBroadcast;
    int m_nAreaIndex = -1;
    int m_nAddress = -1;
    CString m_strTitle;
    // The texts the next-title command steps through.
    CStringArray m_aItemStrings;
    // Content kind: 0 single caption, 1 layered, 2 ".LIK", 3 3D scene,
    // 4 ".RCD"; subkind of kind 0: 0 plain, 1 roll, 2 zoom, 3 anime.
    int m_nLayerMode = 0;
    int m_nFirstLayerKind = 0;
    int m_nInEffectType = 0;
    int m_nInEffectPattern = 0;
    int m_nInEffectDir = 0;
    int m_nInEffectSpeed = 0;
    CString m_strInEffect2dv;
    CString m_strInEffect3dv;
    int m_nOutEffectType = 0;
    int m_nOutEffectPattern = 0;
    int m_nOutEffectDir = 0;
    int m_nOutEffectSpeed = 0;
    CString m_strOutEffect2dv;
    CString m_strOutEffect3dv;
    int m_nAudioNo = 0;
    int m_nAudioDelay = 0;
    int m_nOverlayMode = 0;
    // Index in the change-mode list (the caption's direct-play value).
    int m_nDirectPlay = 0;
    int m_nDefEffectSpeed = 0;
    BOOL m_bModify = FALSE;
    // 0 "計上しない", 1 "C", 2 "B", 3 "A", 4 "S".
    int m_nRank = 0;
    int m_nWorkMinutes = 0;
    // The caption being saved; not owned.
    CKWFrameBuffer* m_pCaptionFb = nullptr;

    // Internal state, open for the tests.
    BOOL m_bReadOnly = FALSE;
    int m_nTitleIndex = 1;
    int m_bUpdating = 1;
    // Whether the work-order rank is asked in this mode.
    BOOL m_bWorkSpec = FALSE;
    // The settings as the constructor read them.
    QVS_SHORTCUT m_scOK, m_scCancel, m_scTitle;
    // "計上しない", "C", "B", "A", "S".
    ACCEL m_accRank[5] = {};
    int m_nWorkSpecUse = 0;
    int m_nDefaultRank = 0;

    void UpdateAddressInfo();
    // A key before it reaches a control: TRUE when swallowed.
    BOOL PreTranslateKey(UINT nVirtKey, bool bCtrl, bool bShift, bool bAlt);

    CCptDrawComboBox& List(UINT nID) const;
    CCptDrawEdit& Box(UINT nID) const;
    CCptDrawStatic& Label(UINT nID) const;
    CImageStatic& StoredPicture() const { return *m_pStored; }
    CImageStatic& CaptionPicture() const { return *m_pCaption; }
    // The picture id the content-kind icon shows; 0 for none.
    UINT GetKindIcon() const { return m_nKindIcon; }

    void OnSelchangeArea();
    void OnChangeAddress();
    void OnSelchangeInEffect();
    void OnSelchangeOutEffect();
    void OnChangePattern(bool bOut);
    void OnEffectDetail(bool bOut);
    void OnList();
    void OnSetTitle();
    BOOL OnCommand(UINT nID) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    bool IsOpenMode() const { return m_nMode == 0 || m_nMode == 3; }
    void ShowNumber(UINT nID, int nValue);
    void ShowEffects();
    void Post(UINT nID);

    CImageStatic* m_pStored = nullptr;
    CImageStatic* m_pCaption = nullptr;
    CCptDrawSpinButtonCtrl* m_pSpin = nullptr;
    UINT m_nKindIcon = 0;
};
