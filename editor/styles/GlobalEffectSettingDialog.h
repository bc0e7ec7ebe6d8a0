#pragma once
// "テロップ全体エフェクト設定": the settings of one caption as a whole (title,
// caption-wide in- and out-effect, sound, change mode, title display, the
// legacy sound-shift switch), with what kind of caption it is. The opening
// command fills the members from the caption's layer controller and takes
// them back on IDOK. GUI thread only; modal on the caller's stack.

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"

class CCptDrawButton;
class CCptDrawComboBox;
class CCptDrawEdit;
class CCptDrawStatic;

class CGlobalEffectSettingDialog : public CKwTemplateDialog, public CDialogTestHook<CGlobalEffectSettingDialog> {
public:
    explicit CGlobalEffectSettingDialog(QWidget* pParent = nullptr);
    ~CGlobalEffectSettingDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    CString m_strTitle;
    // The candidate titles "セット" steps through.
    CStringArray m_aItemStrings;
    // The next candidate to show.
    int m_nTitleIndex = 1;
    // 0 plain, 1 layer caption, 2 movie, 3 3D, 4 recorder.
    int m_nLayerMode = 0;
    // In a plain caption: 0 still, 1 roll, 2 zoom, 3 anime.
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
    int m_nOverlayMode = 0;   // carried through, not shown
    int m_nDirectPlay = 0;    // change mode: the entry's index
    int m_nTitleDraw = 0;     // 0 as the programme says, 1 show, 2 hide
    int m_nDebugAudioDelay = 0;
    int m_nDefEffectSpeed = 0;
    // Set while the dialog changes its own controls or the effect dialog
    // is open; 1 until the controls are made.
    int m_bUpdating = 1;

    CCptDrawComboBox& List(UINT nID) const;
    CCptDrawEdit& Box(UINT nID) const;
    CCptDrawStatic& Label(UINT nID) const;
    CCptDrawButton& Check() const;

    void OnSelchangeInEffect();
    void OnSelchangeOutEffect();
    void OnChangeInPattern();
    void OnChangeOutPattern();
    void OnSetTitle();
    void OnInEffectDetail();
    void OnOutEffectDetail();
    BOOL OnCommand(UINT nID) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // One effect's members and the ids of its controls.
    struct CSide {
        int& nType;
        int& nPattern;
        int& nDir;
        int& nSpeed;
        CString& str2dv;
        CString& str3dv;
        UINT nKindList, nPatternBox, nOptionBox, nSpeedBox, nPicture;
    };
    CSide Side(bool bOut);
    void ShowSide(const CSide& side);
    void OnChangePattern(bool bOut);
    void OnEffectDetail(bool bOut);
    void ShowNumber(UINT nID, int nValue);
    void ShowPicture(UINT nID, int nKind, int nPattern);
    // The boxes and lists both detail dialogs read before they open.
    void ReadShared();
};
