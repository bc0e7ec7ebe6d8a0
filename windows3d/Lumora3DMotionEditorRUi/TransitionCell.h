#pragma once
// The transition cell of rows of kinds 10 and 11: one side (In or Out) of
// a 2D effect's transition: its type (one of sixteen built-in transitions,
// or an effect of the effect plug-ins with one of its variants), direction,
// take, speed and delay. The names of the transitions and their stored
// codes are the table below; a plug-in effect is stored as type 11 with
// the effect's and the variant's names. A locked effect is not changed:
// the operator is told and the cell shows the stored values again.

#include <vector>

#include "platform/CString.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"

class CLumora3DCommon;
class CVyr2DEffect;

// The built-in transitions in list order; a stored type t is the entry's
// code (In) or code + 1 (Out), except なし and 常時表示 with one code.
struct MEditorTransition {
    const char16_t* pszName;
    int nCode;
};
constexpr int kMEditorTransitionCount = 16;
extern const MEditorTransition g_meditorTransitions[kMEditorTransitionCount];
// The first entry whose code or code + 1 is t; -1 for none.
int FindTransitionEntry(int nType);
// The stored type of an entry for the variant (0 In, 1 Out).
int TransitionTypeOf(int nEntry, int nVariant);
constexpr int kTransitionPlugin = 11;

// The display name of a side's transition: the table's name (type 0 named
// as 1), or for a plug-in effect the title of the effect of that name in
// the effect's own list (the first effect when none has the name). With
// no table entry the text is left as it was.
void GetTransitionName(CString& strOut, CVyr2DEffect* pEffect, int nSide);

// Whether a variant name is offered for the variant: for Out its first
// "OUT" ends it, for In its first "IN".
bool IsOfferedVariant(const CString& strName, int nVariant);

class CSettingCellEffect_Dlg : public CSettingCellDlg {
public:
    explicit CSettingCellEffect_Dlg(QWidget* pParent = nullptr);
    ~CSettingCellEffect_Dlg() override { m_nCreated = 0; }

    // The sixteen names, then every listed plug-in effect by title.
    void InitTransitionList(CLumora3DCommon* pScene);
    void SetEffect(CVyr2DEffect* pEffect) { m_pEffect = pEffect; }
    void Reload();
    // pszWanted: the variant to select, null for the side's stored one.
    void FillDirectionList(const char16_t* pszWanted);
    void ApplyPluginSelection();
    void SetShownSide(int nVariant);

    // Speed as frames and back: frames = int(1920 / speed x 0.5), 0 for a
    // speed of 0 or less; speed = 1920 / (frames x 2), 0 for no frames.
    static int SpeedToFrames(float fSpeed);
    static float FramesToSpeed(int nFrames);

    int m_nSide = 0;
    int m_nShownVariant = 0;
    int m_nEntries = kMEditorTransitionCount;
    CLumora3DCommon* m_pScene = nullptr;
    CVyr2DEffect* m_pEffect = nullptr;
    CCellCaption m_stcCaption;
    CCellCombo m_cmbType;
    CCellCombo m_cmbDirection;
    CCellEdit m_editTake;
    CCellSpin m_spinTake;
    CCellEdit m_editSpeed;
    CCellSpin m_spinSpeed;
    CCellEdit m_editDelay;
    CCellSpin m_spinDelay;
    // Type-list position - 16 to the plug-in effect's index; grows with
    // the listed effects.
    std::vector<int> m_pluginMap;
    int m_nBusy = 0;
    // The direction codes of the direction list's entries.
    std::vector<int> m_directionCodes;

protected:
    BOOL OnInitDialog() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void showEvent(QShowEvent* pEvent) override;

public:
    // CBN_SELCHANGE of the type and direction lists.
    void OnTypeChange();
    void OnDirectionChange();

private:
    bool Refused();
    void OnTakeChange();
    void OnSpeedChange();
    void OnDelayChange();
    void SetEditText(CCellEdit& edit, int nValue, bool bFrames);
    CString PluginName(int nEffect);
    CString VariantName(int nEffect, int nVariant);
};
