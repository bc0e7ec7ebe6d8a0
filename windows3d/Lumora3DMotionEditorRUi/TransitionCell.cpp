#include "windows3d/Lumora3DMotionEditorRUi/TransitionCell.h"

#include <QShowEvent>

#include <cmath>

#include "platform/CrtNumbers.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"

const MEditorTransition g_meditorTransitions[kMEditorTransitionCount] = {
    {u"なし", 0},          {u"カット", 1},         {u"ワイプ", 3},         {u"ロール", 5},
    {u"フェード", 7},      {u"ターン", 12},        {u"ズーム", 14},        {u"フォーカス", 16},
    {u"バースト", 18},     {u"ストリーム", 20},    {u"円ワイプ", 22},      {u"逆円ワイプ", 31},
    {u"ソフトワイプ", 24}, {u"センターワイプ", 26}, {u"センターワイプインサイド", 28}, {u"常時表示", 30},
};

namespace {

// Names of plug-in effects and variants, as the interfaces fill them.
constexpr int kNameUnits = 128;

// The plug-in effects the type list never offers.
bool IsLeftOut(const CString& strName) { return strName == u"LUMORA_TR_MELT" || strName == u"LUMORA_TR_LIGHT"; }

bool IsSingleCode(int nCode) { return nCode == 0 || nCode == 30; }

struct CDirection {
    const char16_t* pszName;
    int nCode;
};
constexpr CDirection kNone[] = {{u"なし", 0}};
constexpr CDirection kSideways[] = {{u"左へ", 4}, {u"右へ", 3}};
constexpr CDirection kCentre[] = {{u"左右", 4}, {u"上下", 2}};
constexpr CDirection kFive[] = {{u"右へ", 4}, {u"左へ", 3}, {u"下へ", 2}, {u"上へ", 1}, {u"なし", 0}};
constexpr CDirection kFour[] = {{u"右へ", 4}, {u"左へ", 3}, {u"下へ", 2}, {u"上へ", 1}};

enum class DirectionSet { None, Sideways, Centre, Five, Four };

DirectionSet DirectionsOf(int t)
{
    switch (t) {
    case 0: case 1: case 2: case 9: case 10: case 16: case 17: case 18: case 19: case 30:
        return DirectionSet::None;
    case 20: case 21:
        return DirectionSet::Sideways;
    case 26: case 27: case 28: case 29:
        return DirectionSet::Centre;
    case 7: case 8: case 14: case 15:
        return DirectionSet::Five;
    default:
        return DirectionSet::Four;
    }
}

// The direction a set keeps of a stored one.
int FixDirection(DirectionSet set, int d)
{
    switch (set) {
    case DirectionSet::None: return d >= 1 && d <= 4 ? 0 : d;
    case DirectionSet::Sideways: return d >= 0 && d <= 2 ? 4 : d;
    case DirectionSet::Centre: return d == 0 || d == 1 || d == 3 ? 4 : d;
    case DirectionSet::Four: return d == 0 ? 4 : d;
    case DirectionSet::Five: return d;
    }
    return d;
}

// Where the first occurrence of the word ends the name.
bool FirstEnds(const CString& strName, const char16_t* pszWord)
{
    const int n = strName.Find(pszWord);
    return n >= 0 && n + static_cast<int>(std::char_traits<char16_t>::length(pszWord)) == strName.GetLength();
}

} // namespace

int FindTransitionEntry(int nType)
{
    for (int i = 0; i < kMEditorTransitionCount; ++i)
        if (g_meditorTransitions[i].nCode == nType || g_meditorTransitions[i].nCode + 1 == nType) return i;
    return -1;
}

int TransitionTypeOf(int nEntry, int nVariant)
{
    if (nEntry < 0 || nEntry >= kMEditorTransitionCount) return 0;
    const int c = g_meditorTransitions[nEntry].nCode;
    return IsSingleCode(c) ? c : c + nVariant;
}

bool IsOfferedVariant(const CString& strName, int nVariant) { return FirstEnds(strName, nVariant ? u"OUT" : u"IN"); }

void GetTransitionName(CString& strOut, CVyr2DEffect* pEffect, int nSide)
{
    if (!pEffect) return;
    int t = pEffect->GetEffectType(nSide);
    if (t == 0) t = 1;
    if (t == kTransitionPlugin) {
        char16_t szName[Lm3d2DEffectRecord::kNameUnits] = {};
        char16_t szVariant[Lm3d2DEffectRecord::kNameUnits] = {};
        pEffect->GetPlugin(szName, szVariant, nSide);
        int nFound = 0;
        for (int i = 0; i < pEffect->GetEffectNum(); ++i) {
            char16_t sz[kNameUnits] = {};
            pEffect->GetEffectName(sz, kNameUnits, i);
            if (CString(sz) == CString(szName)) {
                nFound = i;
                break;
            }
        }
        char16_t szTitle[kNameUnits] = {};
        pEffect->GetEffectTitle(szTitle, kNameUnits, nFound);
        strOut = szTitle;
        return;
    }
    const int nEntry = FindTransitionEntry(t);
    if (nEntry >= 0) strOut = g_meditorTransitions[nEntry].pszName;
}

int CSettingCellEffect_Dlg::SpeedToFrames(float fSpeed)
{
    return fSpeed > 0.0f ? static_cast<int>((1920.0f / fSpeed) * 0.5f) : 0;
}

float CSettingCellEffect_Dlg::FramesToSpeed(int nFrames) { return nFrames > 0 ? 1920.0f / (nFrames * 2.0f) : 0.0f; }

CSettingCellEffect_Dlg::CSettingCellEffect_Dlg(QWidget* pParent)
    : CSettingCellDlg(6278, CSize(480, 20), pParent), m_stcCaption(this, nullptr), m_cmbType(this), m_cmbDirection(this),
      m_editTake(this, nullptr), m_spinTake(this, [this] { SetEditText(m_editTake, m_spinTake.GetPos32(), false); }),
      m_editSpeed(this, nullptr), m_spinSpeed(this, [this] { SetEditText(m_editSpeed, m_spinSpeed.GetPos32(), false); }),
      m_editDelay(this, nullptr), m_spinDelay(this, [this] { SetEditText(m_editDelay, m_spinDelay.GetPos32(), false); })
{
    m_stcCaption.setGeometry(0, 3, 36, 16);
    m_stcCaption.SetDlgCtrlID(6068);
    m_stcCaption.SetWindowText(u"In：");
    m_cmbType.setGeometry(40, 0, 130, 20);
    m_cmbType.SetDlgCtrlID(1078);
    m_cmbDirection.setGeometry(174, 0, 70, 20);
    m_cmbDirection.SetDlgCtrlID(1079);
    m_editTake.setGeometry(248, 1, 34, 18);
    m_editTake.SetDlgCtrlID(6061);
    m_spinTake.setGeometry(282, 1, 14, 18);
    m_spinTake.SetDlgCtrlID(6083);
    m_editSpeed.setGeometry(300, 1, 50, 18);
    m_editSpeed.SetDlgCtrlID(6059);
    m_spinSpeed.setGeometry(350, 1, 14, 18);
    m_spinSpeed.SetDlgCtrlID(6082);
    m_editDelay.setGeometry(368, 1, 50, 18);
    m_editDelay.SetDlgCtrlID(6060);
    m_spinDelay.setGeometry(418, 1, 14, 18);
    m_spinDelay.SetDlgCtrlID(1013);
    m_cmbType.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnTypeChange();
    });
    m_cmbDirection.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnDirectionChange();
    });
    WatchEditChange(m_editTake, this, [this] { OnTakeChange(); });
    WatchEditChange(m_editSpeed, this, [this] { OnSpeedChange(); });
    WatchEditChange(m_editDelay, this, [this] { OnDelayChange(); });
    for (auto [pEdit, pSpin] : {std::pair{&m_editSpeed, &m_spinSpeed}, std::pair{&m_editDelay, &m_spinDelay}}) {
        WatchEditFocus(*pEdit, [this, pEdit = pEdit, pSpin = pSpin](bool bIn) {
            if (!m_nCreated) return;
            const int nWas = m_nBusy;
            m_nBusy = 1;
            SetEditText(*pEdit, pSpin->GetPos32(), !bIn);
            m_nBusy = nWas;
        });
    }
}

BOOL CSettingCellEffect_Dlg::OnInitDialog()
{
    m_nCreated = 1;
    m_spinTake.SetRange32(0, 99);
    m_spinSpeed.SetRange32(0, 100000000);
    m_spinDelay.SetRange32(0, 100000000);
    for (CCellEdit* p : {&m_editTake, &m_editSpeed, &m_editDelay}) p->Recolour();
    return TRUE;
}

void CSettingCellEffect_Dlg::SetEditText(CCellEdit& edit, int nValue, bool bFrames)
{
    CString str;
    if (bFrames) str.Format(u"%d F", nValue);
    else str.Format(u"%d", nValue);
    edit.SetWindowText(str);
}

CString CSettingCellEffect_Dlg::PluginName(int nEffect)
{
    char16_t sz[kNameUnits] = {};
    if (m_pScene) m_pScene->GetEffectNameN(sz, kNameUnits, nEffect);
    return CString(sz);
}

CString CSettingCellEffect_Dlg::VariantName(int nEffect, int nVariant)
{
    char16_t sz[kNameUnits] = {};
    if (m_pScene) m_pScene->GetEffectTypeNameN(sz, kNameUnits, nEffect, nVariant);
    return CString(sz);
}

void CSettingCellEffect_Dlg::InitTransitionList(CLumora3DCommon* pScene)
{
    m_pScene = pScene;
    m_cmbType.ResetContent();
    for (const MEditorTransition& t : g_meditorTransitions) m_cmbType.AddString(CString(t.pszName));
    m_nEntries = kMEditorTransitionCount;
    m_pluginMap.clear();
    const int n = pScene ? pScene->GetEffectNum() : 0;
    for (int j = 0; j < n; ++j) {
        char16_t szName[kNameUnits] = {};
        pScene->GetEffectName(szName, j);
        if (IsLeftOut(CString(szName))) continue;
        char16_t szTitle[kNameUnits] = {};
        pScene->GetEffectTitle(szTitle, j);
        m_cmbType.AddString(CString(szTitle));
        m_pluginMap.push_back(j);
    }
}

void CSettingCellEffect_Dlg::Reload()
{
    if (!m_pEffect || m_nBusy) return;
    m_nBusy = 1;
    m_nShownVariant = m_nSide;
    const int t = m_pEffect->GetEffectType(m_nSide);
    if (t == kTransitionPlugin) {
        char16_t szName[Lm3d2DEffectRecord::kNameUnits] = {};
        char16_t szVariant[Lm3d2DEffectRecord::kNameUnits] = {};
        m_pEffect->GetPlugin(szName, szVariant, m_nSide);
        const int n = m_pScene ? m_pScene->GetEffectNum() : 0;
        int nEffect = 0, nListed = 0;
        bool bFound = false;
        for (int i = 0; i < n; ++i) {
            const CString strName = PluginName(i);
            if (IsLeftOut(strName)) continue;
            if (strName == CString(szName)) {
                nEffect = i;
                bFound = true;
                break;
            }
            ++nListed;
        }
        if (!bFound) nEffect = nListed = 0;
        int nVariants = 0;
        const int nTypes = m_pScene ? m_pScene->GetEffectTypeNum(nEffect) : 0;
        for (int j = 0; j < nTypes; ++j) {
            const CString strVariant = VariantName(nEffect, j);
            if (strVariant == CString(szVariant)) break;
            if (IsOfferedVariant(strVariant, m_nShownVariant)) ++nVariants;
        }
        m_cmbType.SetCurSel(m_nEntries + nListed);
        m_cmbDirection.SetCurSel(nVariants);
    } else {
        const int nEntry = FindTransitionEntry(t);
        if (nEntry >= 0) m_cmbType.SetCurSel(nEntry);
    }
    FillDirectionList(nullptr);
    m_spinTake.SetPos32(m_pEffect->GetGoTakeNo(m_nSide));
    m_spinSpeed.SetPos32(SpeedToFrames(m_pEffect->GetSpeed(m_nSide)));
    m_spinDelay.SetPos32(m_pEffect->GetFirstDelay(m_nSide) / 2);
    SetEditText(m_editTake, m_spinTake.GetPos32(), false);
    SetEditText(m_editSpeed, m_spinSpeed.GetPos32(), true);
    SetEditText(m_editDelay, m_spinDelay.GetPos32(), true);
    m_nBusy = 0;
}

void CSettingCellEffect_Dlg::FillDirectionList(const char16_t* pszWanted)
{
    if (!m_pEffect) return;
    char16_t szName[Lm3d2DEffectRecord::kNameUnits] = {};
    char16_t szVariant[Lm3d2DEffectRecord::kNameUnits] = {};
    m_pEffect->GetPlugin(szName, szVariant, m_nSide);
    const CString strWanted = pszWanted ? CString(pszWanted) : CString(szVariant);
    m_cmbDirection.ResetContent();
    m_directionCodes.clear();
    const int s = m_cmbType.GetCurSel();
    if (s < m_nEntries) {
        const int nTime = m_pEffect->GetTimeInt();
        const int t = m_pEffect->GetEffectType(m_nSide);
        const DirectionSet set = DirectionsOf(t);
        const CDirection* pList = kFour;
        size_t nCount = std::size(kFour);
        switch (set) {
        case DirectionSet::None: pList = kNone; nCount = std::size(kNone); break;
        case DirectionSet::Sideways: pList = kSideways; nCount = std::size(kSideways); break;
        case DirectionSet::Centre: pList = kCentre; nCount = std::size(kCentre); break;
        case DirectionSet::Five: pList = kFive; nCount = std::size(kFive); break;
        case DirectionSet::Four: break;
        }
        for (size_t i = 0; i < nCount; ++i) {
            m_cmbDirection.AddString(CString(pList[i].pszName));
            m_directionCodes.push_back(pList[i].nCode);
        }
        const int d = m_pEffect->GetDirection(m_nSide);
        const int nFixed = FixDirection(set, d);
        if (nFixed != d) m_pEffect->SetDirection(nFixed, m_nSide);
        m_cmbDirection.SetCurSel(set == DirectionSet::Five ? 4 : 0);
        for (size_t i = 0; i < nCount; ++i)
            if (pList[i].nCode == nFixed) m_cmbDirection.SetCurSel(static_cast<int>(i));
        m_pEffect->SetTime(static_cast<float>(nTime), 0);
        return;
    }
    const size_t nMap = static_cast<size_t>(s - m_nEntries);
    if (nMap >= m_pluginMap.size() || !m_pScene) return;
    const int nEffect = m_pluginMap[nMap];
    int nSelect = 0, nListed = 0;
    for (int j = 0; j < m_pScene->GetEffectTypeNum(nEffect); ++j) {
        char16_t szTitle[kNameUnits] = {};
        m_pScene->GetEffectTypeTitleN(szTitle, kNameUnits, nEffect, j);
        const CString strVariant = VariantName(nEffect, j);
        if (strVariant == strWanted) nSelect = nListed;
        if (!IsOfferedVariant(strVariant, m_nShownVariant)) continue;
        CString strTitle(szTitle);
        const int nCut = strTitle.Find(m_nShownVariant ? u"アウト" : u"イン");
        if (nCut > 0) strTitle = strTitle.Left(nCut);
        m_cmbDirection.AddString(strTitle);
        ++nListed;
    }
    m_cmbDirection.SetCurSel(nSelect);
}

void CSettingCellEffect_Dlg::ApplyPluginSelection()
{
    const int s = m_cmbType.GetCurSel();
    if (!m_pEffect || !m_pScene || s < m_nEntries) return;
    const size_t nMap = static_cast<size_t>(s - m_nEntries);
    if (nMap >= m_pluginMap.size()) return;
    const int nEffect = m_pluginMap[nMap];
    const CString strName = PluginName(nEffect);
    const int nWanted = m_cmbDirection.GetCurSel();
    int nCount = 0;
    for (int j = 0; j < m_pScene->GetEffectTypeNum(nEffect); ++j) {
        const CString strVariant = VariantName(nEffect, j);
        if (!IsOfferedVariant(strVariant, m_nShownVariant)) continue;
        if (nCount == nWanted) {
            m_pEffect->SetEffectType(kTransitionPlugin, m_nSide);
            m_pEffect->SetPlugin(strName.GetString(), strVariant.GetString(), m_nSide);
            return;
        }
        ++nCount;
    }
}

void CSettingCellEffect_Dlg::SetShownSide(int nVariant)
{
    if (nVariant == m_nShownVariant) return;
    m_nShownVariant = nVariant;
    m_stcCaption.SetWindowText(CString());
    const int s = m_cmbType.GetCurSel();
    if (m_pEffect && s >= 0 && s < m_nEntries) {
        m_pEffect->SetEffectType(TransitionTypeOf(s, nVariant), m_nSide);
    } else if (m_pEffect) {
        char16_t szName[Lm3d2DEffectRecord::kNameUnits] = {};
        char16_t szVariant[Lm3d2DEffectRecord::kNameUnits] = {};
        m_pEffect->GetPlugin(szName, szVariant, m_nSide);
        CString strVariant(szVariant);
        const char16_t* pszFrom = nVariant ? u"IN" : u"OUT";
        if (FirstEnds(strVariant, pszFrom))
            strVariant = strVariant.Left(strVariant.GetLength() - static_cast<int>(std::char_traits<char16_t>::length(pszFrom))) +
                         CString(nVariant ? u"OUT" : u"IN");
        FillDirectionList(strVariant.GetString());
        ApplyPluginSelection();
    }
    Reload();
}

bool CSettingCellEffect_Dlg::Refused()
{
    if (!m_pEffect || m_nBusy || !m_nCreated) return true;
    if (MEditorIsLocked(m_pEffect)) {
        Reload();
        return true;
    }
    return false;
}

void CSettingCellEffect_Dlg::OnTypeChange()
{
    if (Refused()) return;
    m_nBusy = 1;
    const int s = m_cmbType.GetCurSel();
    if (s >= 0 && s < m_nEntries) m_pEffect->SetEffectType(TransitionTypeOf(s, m_nShownVariant), m_nSide);
    else ApplyPluginSelection();
    FillDirectionList(nullptr);
    NotifyCell(kCellChanged);
    m_nBusy = 0;
}

void CSettingCellEffect_Dlg::OnDirectionChange()
{
    if (Refused()) return;
    m_nBusy = 1;
    const int s = m_cmbType.GetCurSel();
    const int d = m_cmbDirection.GetCurSel();
    if (s >= 0 && s < m_nEntries) {
        if (d >= 0 && static_cast<size_t>(d) < m_directionCodes.size()) m_pEffect->SetDirection(m_directionCodes[d], m_nSide);
    } else {
        ApplyPluginSelection();
    }
    NotifyCell(kCellChanged);
    m_nBusy = 0;
}

void CSettingCellEffect_Dlg::OnTakeChange()
{
    if (Refused()) return;
    m_spinTake.SetPos32(_wtoi(m_editTake.GetWindowText().GetString()));
    m_pEffect->SetGoTakeNo(m_spinTake.GetPos32(), m_nSide);
    NotifyCell(kCellChanged);
}

void CSettingCellEffect_Dlg::OnSpeedChange()
{
    if (Refused()) return;
    m_spinSpeed.SetPos32(_wtoi(m_editSpeed.GetWindowText().GetString()));
    m_pEffect->SetSpeed(FramesToSpeed(m_spinSpeed.GetPos32()), m_nSide);
    NotifyCell(kCellChanged);
}

void CSettingCellEffect_Dlg::OnDelayChange()
{
    if (Refused()) return;
    m_spinDelay.SetPos32(_wtoi(m_editDelay.GetWindowText().GetString()));
    m_pEffect->SetFirstDelay(m_spinDelay.GetPos32() * 2, m_nSide);
    NotifyCell(kCellChanged);
}

void CSettingCellEffect_Dlg::OnLButtonDown(UINT, CPoint) { NotifyCell(kCellActivated); }

void CSettingCellEffect_Dlg::showEvent(QShowEvent* pEvent)
{
    CSettingCellDlg::showEvent(pEvent);
    m_stcCaption.SetWindowText(CString());
    Reload();
    FillDirectionList(nullptr);
}
