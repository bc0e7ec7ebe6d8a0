/*
 * Edits the perspective centre, camera distance, light and play-out options of a 3D scene and
 * shows the result in a live preview. OnInitDialog copies the member values into the controls;
 * from then on a change in a control leads to OnSettingChanged, which reads the controls back into
 * the members and calls ApplyToScene. That pushes camera and light into the scene and asks for a
 * repaint, and OnPaint captures a frame from the layer. The layer and scene pointers have to be
 * set before the dialog opens, because the ranges and the first preview depend on them. Edits
 * reach the members and the scene at once, without waiting for OK.
 */
#include "editor/styles/3DSceneDialog.h"

#include <QLineEdit>

#include <iterator>
#include <vector>

#include "editor/controls/DCDibPainter.h"
#include "editor/controls/DialogItemSetup.h"
#include "editor/styles/RadioGroup.h"
#include "engine/command/CptDrawIni.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/primitives/KWFillter.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/Gdi.h"
#include "raster/Dib.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

namespace {

// The position in this table is the light edit's index. The rectangles below and the pointer table
// in LightValue use the same order, so a field added or moved in one must be changed in all three;
// a table left too short would be filled up with zeros without an error.
constexpr UINT s_nSceneLightEditIds[C3DSceneDialog::s_nLightEdits] = {
    3927, 3929, 3931, 3933,   // diffuse R, G, B, A
    3936, 3938, 3940, 3942,   // ambient
    3945, 3947, 3949, 3951,   // specular
    3954, 3956, 3958,         // position X, Y, Z
    3960, 3962, 3964,         // constant, linear, quadratic attenuation
    3968, 3970, 3972,         // spot direction X, Y, Z
    3974,                     // spot exponent
    3976,                     // spot cut-off angle
};

// The edits' places in dialog units, in the same order.
constexpr RECT s_rcSceneLightEdits[C3DSceneDialog::s_nLightEdits] = {
    {63, 121, 95, 133},  {107, 121, 139, 133}, {151, 121, 183, 133}, {195, 121, 227, 133},
    {63, 135, 95, 147},  {107, 135, 139, 147}, {151, 135, 183, 147}, {195, 135, 227, 147},
    {63, 149, 95, 161},  {107, 149, 139, 161}, {151, 149, 183, 161}, {195, 149, 227, 161},
    {63, 163, 95, 175},  {107, 163, 139, 175}, {151, 163, 183, 175},
    {56, 177, 96, 189},  {156, 177, 196, 189}, {56, 191, 96, 203},
    {71, 205, 103, 217}, {115, 205, 147, 217}, {159, 205, 191, 217},
    {56, 219, 96, 231},  {156, 219, 196, 231},
};

constexpr DWORD s_dwSceneLabel = SS_LEFT | WS_VISIBLE;

// The labels, which the dialog never reads or changes.
const KwDlgItem s_sceneLabels[] = {
    {3904, u"STATIC", u" パースセンター", s_dwSceneLabel, 12, 29, 80, 10},
    {3905, u"STATIC", u"X", s_dwSceneLabel, 12, 44, 8, 10},
    {3909, u"STATIC", u"Y", s_dwSceneLabel, 12, 60, 8, 10},
    {3913, u"STATIC", u"距離", s_dwSceneLabel, 12, 76, 22, 10},
    {3921, u"STATIC", u"種類", s_dwSceneLabel, 12, 108, 22, 10},
    {3925, u"STATIC", u"拡散光", s_dwSceneLabel, 12, 123, 40, 10},
    {3926, u"STATIC", u"R", s_dwSceneLabel, 54, 123, 8, 10},
    {3928, u"STATIC", u"G", s_dwSceneLabel, 98, 123, 8, 10},
    {3930, u"STATIC", u"B", s_dwSceneLabel, 142, 123, 8, 10},
    {3932, u"STATIC", u"A", s_dwSceneLabel, 186, 123, 8, 10},
    {3934, u"STATIC", u"環境光", s_dwSceneLabel, 12, 137, 40, 10},
    {3935, u"STATIC", u"R", s_dwSceneLabel, 54, 137, 8, 10},
    {3937, u"STATIC", u"G", s_dwSceneLabel, 98, 137, 8, 10},
    {3939, u"STATIC", u"B", s_dwSceneLabel, 142, 137, 8, 10},
    {3941, u"STATIC", u"A", s_dwSceneLabel, 186, 137, 8, 10},
    {3943, u"STATIC", u"光沢光", s_dwSceneLabel, 12, 151, 40, 10},
    {3944, u"STATIC", u"R", s_dwSceneLabel, 54, 151, 8, 10},
    {3946, u"STATIC", u"G", s_dwSceneLabel, 98, 151, 8, 10},
    {3948, u"STATIC", u"B", s_dwSceneLabel, 142, 151, 8, 10},
    {3950, u"STATIC", u"A", s_dwSceneLabel, 186, 151, 8, 10},
    {3952, u"STATIC", u"ポジション", s_dwSceneLabel, 12, 165, 42, 10},
    {3953, u"STATIC", u"X", s_dwSceneLabel, 54, 165, 8, 10},
    {3955, u"STATIC", u"Y", s_dwSceneLabel, 98, 165, 8, 10},
    {3957, u"STATIC", u"Z", s_dwSceneLabel, 142, 165, 8, 10},
    {3959, u"STATIC", u"一定減衰率", s_dwSceneLabel, 12, 179, 44, 10},
    {3961, u"STATIC", u"線形減衰率", s_dwSceneLabel, 112, 179, 44, 10},
    {3963, u"STATIC", u"２次減衰率", s_dwSceneLabel, 12, 193, 44, 10},
    {3965, u"STATIC", u"スポット", s_dwSceneLabel, 12, 207, 34, 10},
    {3966, u"STATIC", u"方向", s_dwSceneLabel, 44, 207, 18, 10},
    {3967, u"STATIC", u"X", s_dwSceneLabel, 62, 207, 8, 10},
    {3969, u"STATIC", u"Y", s_dwSceneLabel, 106, 207, 8, 10},
    {3971, u"STATIC", u"Z", s_dwSceneLabel, 150, 207, 8, 10},
    {3973, u"STATIC", u"輝度分布", s_dwSceneLabel, 12, 221, 44, 10},
    {3975, u"STATIC", u"最大放射角", s_dwSceneLabel, 112, 221, 44, 10},
    {3983, u"STATIC", u"サムネイルフレーム", s_dwSceneLabel, 425, 226, 74, 10},
};

// The position in the list is the sort mode minus one, so entries must not be reordered: mode 3 is
// entry 2.
const char16_t* const s_pszSceneSortModes[] = {
    u"1:グループ内ソート(旧半透明優先)", u"2:グループ内ソート(奥行優先)", u"3:グループ内ソートなし",
    u"4:グループ内ソート(新半透明優先)", u"5:グループ内ソート(旧半透明優先改)",
};
// Here the position is the stored value itself, starting at 0.
const char16_t* const s_pszScenePreLoads[] = {u"0:再生直前", u"1:ＩＮエフェクト時", u"2:ＮＥＸＴロード時"};

constexpr COLORREF s_crSceneCross = RGB(255, 0, 0);

// Four decimals at most, trailing zeros and a bare point removed.
void ShowSceneNumber(CCptDrawEdit& edit, double dValue) { edit.SetDouble(dValue, 4, CString(), nullptr); }

// Decimal text; an empty edit reads 0.
float ReadSceneNumber(const CCptDrawEdit& edit) { return static_cast<float>(_wtof(edit.GetText().GetString())); }

} // namespace

// The controls are created as children without place, id or text; OnInitDialog supplies these
// through SetUpDialogItem. The spins receive the address of the edit they belong to.
C3DSceneDialog::C3DSceneDialog(QWidget* pParent)
    : CKwTemplateDialog(232, CSize(585, 252), u"Meiryo UI", 9, pParent),
      m_grCamera(this, BS_GROUPBOX),
      m_rdPersMode{CCptDrawButton(this, BS_AUTORADIOBUTTON | BS_LEFT), CCptDrawButton(this, BS_AUTORADIOBUTTON | BS_LEFT)},
      m_edX(this, ES_AUTOHSCROLL),
      m_spX(this, &m_edX),
      m_slX(this, TBS_BOTH | TBS_NOTICKS),
      m_edY(this, ES_AUTOHSCROLL),
      m_spY(this, &m_edY),
      m_slY(this, TBS_BOTH | TBS_NOTICKS),
      m_rdDistance{CCptDrawButton(this, BS_AUTORADIOBUTTON | BS_LEFT), CCptDrawButton(this, BS_AUTORADIOBUTTON | BS_LEFT),
                   CCptDrawButton(this, BS_AUTORADIOBUTTON | BS_LEFT), CCptDrawButton(this, BS_AUTORADIOBUTTON | BS_LEFT)},
      m_edDistance(this, ES_AUTOHSCROLL),
      m_spDistance(this, &m_edDistance),
      m_grLight(this, BS_GROUPBOX),
      m_rdLightType{CCptDrawButton(this, BS_AUTORADIOBUTTON | BS_LEFT), CCptDrawButton(this, BS_AUTORADIOBUTTON | BS_LEFT),
                    CCptDrawButton(this, BS_AUTORADIOBUTTON | BS_LEFT)},
      m_stPreview(this, SS_LEFT),
      m_chStandby(this, BS_AUTO3STATE | BS_LEFT),
      m_cbSortMode(this, CBS_DROPDOWNLIST),
      m_chBackCopy(this, BS_AUTOCHECKBOX | BS_LEFT),
      m_stPreLoad(this, SS_LEFT),
      m_cbPreLoad(this, CBS_DROPDOWNLIST),
      m_edCapFrame(this, ES_AUTOHSCROLL),
      m_spCapFrame(this, &m_edCapFrame),
      m_chPreRender(this, BS_AUTOCHECKBOX | BS_LEFT),
      m_btOK(this, BS_DEFPUSHBUTTON),
      m_btCancel(this, BS_PUSHBUTTON)
{
    // The light edits are an array without entries in the initializer list, so they get their
    // parent here.
    for (CCptDrawEdit& edit : m_edLight) edit.setParent(this);
    setWindowTitle(QString::fromUtf16(u"3Dシーン設定"));
    SetDefID(IDOK);
}

C3DSceneDialog::~C3DSceneDialog() = default;

// Maps a light edit's index to the float it edits, so that loading and reading back can share one
// loop. Index 12, for example, is edit 3954 and leads to Position[0]. The index must lie between 0
// and s_nLightEdits - 1, as it is not checked. The pointer leads into m_LightInfo, so writing
// through it changes the setting directly.
float* C3DSceneDialog::LightValue(int nEdit)
{
    VYR3D_LIGHT_INFO& l = m_LightInfo;
    float* const values[s_nLightEdits] = {
        &l.Diffuse[0],  &l.Diffuse[1],  &l.Diffuse[2],  &l.Diffuse[3],
        &l.Ambient[0],  &l.Ambient[1],  &l.Ambient[2],  &l.Ambient[3],
        &l.Specular[0], &l.Specular[1], &l.Specular[2], &l.Specular[3],
        &l.Position[0], &l.Position[1], &l.Position[2],
        &l.ConstantAttenuation, &l.LinearAttenuation, &l.QuadraticAttenuation,
        &l.SpotDirection[0], &l.SpotDirection[1], &l.SpotDirection[2],
        &l.SpotExponent, &l.SpotCutoff,
    };
    return values[nEdit];
}

// Works in a fixed order: place the controls, attach the handlers, load the values, then clear
// m_bUpdating and apply the settings. The ranges come from the layer; without one they shrink to
// 0..0.
BOOL C3DSceneDialog::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    // One row per control: id, text and rectangle in dialog units. A null text is for controls
    // that get their content later from the settings.
    const struct { CWnd* pWnd; UINT nID; const char16_t* pszText; RECT rc; } items[] = {
        {&m_grCamera, 3901, u"カメラ設定", {5, 3, 233, 90}},
        {&m_rdPersMode[0], 3902, u"シーン全体で設定", {12, 14, 92, 24}},
        {&m_rdPersMode[1], 3903, u"トップオブジェクトの中心で設定", {94, 14, 230, 24}},
        {&m_edX, 3906, nullptr, {22, 42, 62, 54}},
        {&m_spX, 3907, nullptr, {62, 42, 72, 54}},
        {&m_slX, 3908, nullptr, {76, 41, 228, 55}},
        {&m_edY, 3910, nullptr, {22, 58, 62, 70}},
        {&m_spY, 3911, nullptr, {62, 58, 72, 70}},
        {&m_slY, 3912, nullptr, {76, 57, 228, 71}},
        {&m_rdDistance[0], 3914, u"近距離", {36, 74, 72, 84}},
        {&m_rdDistance[1], 3915, u"中距離", {74, 74, 110, 84}},
        {&m_rdDistance[2], 3916, u"遠距離", {112, 74, 148, 84}},
        {&m_rdDistance[3], 3917, u"数値", {150, 74, 178, 84}},
        {&m_edDistance, 3918, nullptr, {180, 72, 218, 84}},
        {&m_spDistance, 3919, nullptr, {218, 72, 228, 84}},
        {&m_grLight, 3920, u"ライティング設定", {5, 94, 233, 238}},
        {&m_rdLightType[0], 3922, u"平行", {36, 106, 72, 118}},
        {&m_rdLightType[1], 3923, u"点光源", {74, 106, 116, 118}},
        {&m_rdLightType[2], 3924, u"スポット", {118, 106, 166, 118}},
        {&m_stPreview, 3977, u"出力エリア", {239, 5, 578, 189}},
        {&m_chStandby, 3978, u"ＯＡステージモードで黒味待機", {239, 194, 420, 204}},
        {&m_cbSortMode, 3979, nullptr, {239, 208, 420, 220}},
        {&m_chBackCopy, 3980, u"レイヤー再生時に前の画面を背景として使用する", {239, 224, 420, 234}},
        {&m_stPreLoad, 3981, u"レイヤー時の読み込みタイミング", {425, 194, 578, 204}},
        {&m_cbPreLoad, 3982, nullptr, {425, 208, 578, 220}},
        {&m_edCapFrame, 3984, nullptr, {499, 224, 530, 236}},
        {&m_spCapFrame, 3985, nullptr, {530, 224, 540, 236}},
        {&m_chPreRender, 3986, u"プリレンダー素材", {239, 238, 330, 248}},
        {&m_btOK, IDOK, u"OK", {472, 238, 522, 250}},
        {&m_btCancel, IDCANCEL, u"キャンセル", {526, 238, 578, 250}},
    };
    for (const auto& item : items) SetUpDialogItem(*this, item.pWnd, item.nID, item.pszText, item.rc);
    for (int i = 0; i < s_nLightEdits; ++i)
        SetUpDialogItem(*this, &m_edLight[i], s_nSceneLightEditIds[i], nullptr, s_rcSceneLightEdits[i]);
    CreateItems(std::vector<KwDlgItem>(std::begin(s_sceneLabels), std::end(s_sceneLabels)));
    // The static control serves as a placeholder: its place after the set-up is kept as the
    // preview rectangle and the control is hidden, since OnPaint draws there on the dialog itself.
    // The rectangle can be taken only after SetUpDialogItem has placed the control.
    m_stPreview.hide();
    m_rcPreview = CRect(m_stPreview.x(), m_stPreview.y(), m_stPreview.x() + m_stPreview.width(),
                        m_stPreview.y() + m_stPreview.height());
    for (const char16_t* psz : s_pszSceneSortModes) m_cbSortMode.AddString(psz);
    for (const char16_t* psz : s_pszScenePreLoads) m_cbPreLoad.AddString(psz);
    for (CCptDrawComboBox* pCombo : {&m_cbSortMode, &m_cbPreLoad}) {
        // The height given for the open list is six times that of the closed box, to make room for
        // the entries.
        pCombo->SetDroppedHeight(pCombo->height() * 6);
        pCombo->SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == CBN_SELCHANGE) OnSettingChanged();
        });
    }

    // Each radio group is exclusive on its own, as an automatic group is.
    const auto radios = [this](auto& group) {
        // The handler keeps a reference to the group, which is one of the dialog's member arrays
        // and so outlives this call, and its own copy of the index.
        for (int i = 0; i < static_cast<int>(std::size(group)); ++i)
            group[i].SetNotifyHandler([this, &group, i](CWnd*, UINT nCode) {
                if (nCode != BN_CLICKED) return;
                // The group is brought up to date before the settings are read, because
                // OnSettingChanged asks which button of the group is checked.
                CheckRadioIndex(group, i);
                OnSettingChanged();
            });
    };
    radios(m_rdPersMode);
    radios(m_rdDistance);
    radios(m_rdLightType);
    for (CCptDrawButton* pCheck : {&m_chStandby, &m_chBackCopy, &m_chPreRender})
        pCheck->SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnSettingChanged();
        });
    for (CCptDrawButton* pButton : {&m_btOK, &m_btCancel}) {
        const UINT nID = static_cast<UINT>(pButton->GetDlgCtrlID());
        // The id is captured by value since the loop's variables are gone when the button is
        // clicked.
        pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    std::vector<CCptDrawEdit*> edits = {&m_edX, &m_edY, &m_edDistance, &m_edCapFrame};
    for (CCptDrawEdit& edit : m_edLight) edits.push_back(&edit);
    for (CCptDrawEdit* pEdit : edits)
        if (auto* pLine = qobject_cast<QLineEdit*>(pEdit->GetField()))
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this] { OnSettingChanged(); });
    for (CCptDrawSliderCtl* pSlider : {&m_slX, &m_slY})
        pSlider->SetNotifyHandler([this, pSlider](CWnd*, UINT nCode) { OnHScroll(nCode, pSlider); });

    // 1. The perspective mode.
    CheckRadioIndex(m_rdPersMode, m_nPersMode == 1 ? 1 : 0);
    // 2. The centre, its spins and sliders over the layer's size.
    const int nWidth = m_pLayer != nullptr ? static_cast<int>(m_pLayer->GetWidth()) : 0;
    const int nHeight = m_pLayer != nullptr ? static_cast<int>(m_pLayer->GetHeight()) : 0;
    ShowSceneNumber(m_edX, m_fPersCenterX);
    ShowSceneNumber(m_edY, m_fPersCenterY);
    // The centre is measured from the middle of the layer, so the range runs from minus half to
    // plus half the size: a layer 1920 wide gives -960..960.
    const struct { CStyleSpin* pSpin; CCptDrawSliderCtl* pSlider; int nHalf; int nPage; float fPos; } centres[] = {
        {&m_spX, &m_slX, nWidth / 2, 60, m_fPersCenterX},
        {&m_spY, &m_slY, nHeight / 2, 30, m_fPersCenterY},
    };
    for (const auto& c : centres) {
        c.pSpin->SetBuddyRange(-c.nHalf, c.nHalf);
        // Spins and sliders take whole numbers, so a centre of 12.7 puts them at 12 while the edit
        // was given the fraction.
        c.pSpin->SetPos32(static_cast<int>(c.fPos));
        c.pSlider->SetRange(-c.nHalf, c.nHalf);
        c.pSlider->SetPageSize(c.nPage);
        c.pSlider->SetLineSize(10);
        c.pSlider->SetPos(static_cast<int>(c.fPos));
    }
    // 3. The camera distance.
    const int nDistance = m_nCameraZDistanceMode == -1 ? 0
                          : m_nCameraZDistanceMode == 1 ? 2
                          : m_nCameraZDistanceMode == 2 ? 3
                                                        : 1;
    // The button's index is the mode plus one: -1, 0, 1 and 2 select buttons 0 to 3, and an
    // unknown mode falls back to button 1. OnSettingChanged makes the reverse step.
    CheckRadioIndex(m_rdDistance, nDistance);
    ShowSceneNumber(m_edDistance, m_fCameraZDistanceValue);
    m_spDistance.SetBuddyRange(0, 9999);
    m_spDistance.SetPos32(static_cast<int>(m_fCameraZDistanceValue));
    // 4. The light.
    CheckRadioIndex(m_rdLightType, m_LightInfo.LightType == 1 ? 1 : m_LightInfo.LightType == 2 ? 2 : 0);
    for (int i = 0; i < s_nLightEdits; ++i) ShowSceneNumber(m_edLight[i], *LightValue(i));
    // 5. The play-out options.
    m_chStandby.SetCheck(m_nStandby);
    // A value outside 1..5 becomes 1 in the member as well, as it would otherwise select no entry
    // or one that does not exist.
    if (m_nSortMode < 1 || m_nSortMode > 5) m_nSortMode = 1;
    m_cbSortMode.SetCurSel(m_nSortMode - 1);
    m_chBackCopy.SetCheck(m_nBackCopy != 0 ? BST_CHECKED : BST_UNCHECKED);
    m_cbPreLoad.SetCurSel(m_nPreLoad);
    m_chPreRender.SetCheck(m_nPreRender != 0 ? BST_CHECKED : BST_UNCHECKED);
    m_spCapFrame.SetBuddyRange(0, 9999);
    m_spCapFrame.SetPos32(m_nCapFrame);
    m_edCapFrame.SetInt(m_nCapFrame);
    // 6. The load timing only where the legacy play-out is supported.
    const CCptDrawIni* pIni = GetStyleSettings();
    // Without settings the legacy play-out counts as unsupported, and the timing box with its
    // label stays hidden. It still holds m_nPreLoad, so the value is carried through unchanged.
    const bool bLegacy = pIni != nullptr && pIni->GetSupportEnableLegacy() != 0;
    m_stPreLoad.setVisible(bLegacy);
    m_cbPreLoad.setVisible(bLegacy);
    // 7.
    m_bUpdating = 0;
    // The scene gets the settings once at the start, so the first preview matches the controls
    // before the user touches anything.
    ApplyToScene();
    return TRUE;
}

// Reads every setting back whichever control changed, so handlers need not say what they changed.
// An edit that is empty or half typed reads as 0 or as the number it begins with, and that value
// takes effect at once.
void C3DSceneDialog::OnSettingChanged()
{
    // Setting the sliders below may cause further notifications; the flag drops them, so that a
    // half-read state is not applied and the calls do not nest.
    if (m_bUpdating) return;
    m_bUpdating = 1;
    m_nPersMode = m_rdPersMode[1].GetCheck() == BST_CHECKED ? 1 : 0;
    m_fPersCenterX = ReadSceneNumber(m_edX);
    m_fPersCenterY = ReadSceneNumber(m_edY);
    // The sliders follow a typed centre, without its fraction. When the change came from a slider
    // this sets the position it already has.
    m_slX.SetPos(static_cast<int>(m_fPersCenterX));
    m_slY.SetPos(static_cast<int>(m_fPersCenterY));
    // Button index back to mode, the reverse of the choice in OnInitDialog; button 1 or no checked
    // button gives 0.
    switch (CheckedRadioIndex(m_rdDistance)) {
    case 0: m_nCameraZDistanceMode = -1; break;
    case 2: m_nCameraZDistanceMode = 1; break;
    case 3: m_nCameraZDistanceMode = 2; break;
    default: m_nCameraZDistanceMode = 0; break;
    }
    m_fCameraZDistanceValue = ReadSceneNumber(m_edDistance);
    const int nType = CheckedRadioIndex(m_rdLightType);
    // Types 1 and 2 match their button's index; anything else, including no checked button, is
    // stored as 0.
    m_LightInfo.LightType = nType == 1 || nType == 2 ? nType : 0;
    for (int i = 0; i < s_nLightEdits; ++i) *LightValue(i) = ReadSceneNumber(m_edLight[i]);
    // This box has three states, so its raw check value is stored; the two-state boxes below are
    // reduced to 0 or 1.
    m_nStandby = m_chStandby.GetCheck();
    // The entry's position plus one, matching the minus one in OnInitDialog.
    m_nSortMode = m_cbSortMode.GetCurSel() + 1;
    m_nBackCopy = m_chBackCopy.GetCheck() == BST_CHECKED ? 1 : 0;
    m_nPreLoad = m_cbPreLoad.GetCurSel();
    m_nPreRender = m_chPreRender.GetCheck() == BST_CHECKED ? 1 : 0;
    // The frame is a whole number: "12.5" reads as 12 and an empty edit as 0.
    m_nCapFrame = _wtoi(m_edCapFrame.GetText().GetString());
    m_bUpdating = 0;
    ApplyToScene();
}

// Puts the slider's whole number into its edit and does no more: the edit's textChanged then runs
// OnSettingChanged, which updates the member and the scene. A fraction typed earlier is lost once
// the slider is moved.
void C3DSceneDialog::OnHScroll(UINT, CCptDrawSliderCtl* pSlider)
{
    CCptDrawEdit* pEdit = pSlider == &m_slX ? &m_edX : pSlider == &m_slY ? &m_edY : nullptr;
    if (pEdit == nullptr) return;
    CString str;
    str.Format(u"%d", pSlider->GetPos());
    pEdit->SetWindowText(str);
}

// Hands the members to the scene: a centre and a distance for the layers in use, then one light
// for the whole scene. It changes no setting, so it can be repeated freely.
void C3DSceneDialog::ApplyToScene()
{
    // A dialog opened without a scene or a layer has nothing to drive.
    if (m_p3DCommon == nullptr || m_pLayer == nullptr) return;
    float fDistance = m_fCameraZDistanceValue;
    // The typed distance counts in mode 2 alone. The modes -1, 0 and 1 ask the scene for its
    // default distance, and any other value is treated as 0.
    if (m_nCameraZDistanceMode != 2) {
        const int nSign = m_nCameraZDistanceMode >= -1 && m_nCameraZDistanceMode <= 1 ? m_nCameraZDistanceMode : 0;
        fDistance = m_p3DCommon->GetDefaultCameraZDistance(nSign);
    }
    const double W = m_pLayer->GetWidth(), H = m_pLayer->GetHeight();
    // The scene works on a 1920 by 1080 field, so the centre is scaled from the layer's size: 320
    // on a layer 1280 wide becomes 480, and 180 on one 720 high becomes 270.
    float sx = static_cast<float>(m_fPersCenterX * 1920.0 / W);
    float sy = static_cast<float>(m_fPersCenterY * 1080.0 / H);
    const std::vector<CCptDrawObject*>& objects = m_pLayer->GetObjectsArray();
    const int n = static_cast<int>(objects.size());
    for (int i = 0; i < n; ++i) {
        // Objects and scene layers run in opposite orders.
        const int k = n - 1 - i;
        const CCptDrawObject* pObject = objects[static_cast<size_t>(i)];
        // An object without a scene layer is passed over, but it still counts in the index, so the
        // pairing of the others does not shift.
        if (m_p3DCommon->GetLayer(k) == 0 || pObject == nullptr) continue;
        if (m_nPersMode == 1) {
            const double x = pObject->GetX(), y = pObject->GetY(), w = pObject->GetWidth(), h = pObject->GetHeight();
            // In mode 1 the typed centre is replaced by the middle of the object, measured from
            // the middle of the layer. On a layer 1920 wide, an object at x 100 with width 200 has
            // its middle at 200 and gives 200 - 960 = -760. In mode 0 the typed centre computed
            // above serves for the whole loop.
            sx = static_cast<float>((x + w / 2 - W / 2) * 1920.0 / W);
            // The scene's vertical axis points up, the layer's down.
            sy = static_cast<float>(-(y + h / 2 - H / 2) * 1080.0 / H);
        }
        m_p3DCommon->SetLayerPersCenter(k, sx, sy);
        m_p3DCommon->SetLayerCameraZDistance(k, fDistance);
    }
    m_p3DCommon->SetBaseLight(&m_LightInfo);
    // Repaints the preview area alone. Qt queues the request and merges several of them, so a
    // quick series of changes need not cost a capture for each one.
    update(QRect(m_rcPreview.left, m_rcPreview.top, m_rcPreview.Width(), m_rcPreview.Height()));
}

// Fills the background, then captures the scene at a fixed size and scales it into the preview
// rectangle. The capture is made anew on every paint that has a scene and a layer, so the picture
// reflects what ApplyToScene last set.
void C3DSceneDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, OnDarkCtlColor(&dc));
    // Without a scene, a layer or a preview area the dialog shows just its background.
    if (m_p3DCommon == nullptr || m_pLayer == nullptr || m_rcPreview.IsRectEmpty()) return;
    CKWFrameBuffer fb;
    m_pLayer->Capture3DScene(&fb, m_p3DCommon, s_nPreviewWidth, s_nPreviewHeight, m_nCapFrame);
    if (fb.IsBuffer()) return;
    // The pixels are converted before the bitmap is built from the buffer; the count covers the
    // full capture size.
    CKWFillter::ConvertSelfKey(fb.GetBufferDWord(), s_nPreviewWidth * s_nPreviewHeight);
    CDib dib(fb.GetBufferByte(), CSize(s_nPreviewWidth, s_nPreviewHeight), 32, 1);
    CDCDibPainter painter(dc);
    const int wr = m_rcPreview.Width(), hr = m_rcPreview.Height();
    dib.DrawVfw(&painter, CPoint(m_rcPreview.left, m_rcPreview.top), CSize(wr, hr));
    const double W = m_pLayer->GetWidth(), H = m_pLayer->GetHeight();
    // The cross marks the typed centre in either perspective mode. The centre is scaled from layer
    // to preview size and counted from the middle: in a preview 640 wide, a centre of 480 on a
    // layer 1920 wide lies 160 right of the middle.
    const int x = m_rcPreview.left + static_cast<int>(wr / W * m_fPersCenterX) + wr / 2;
    // Subtracted because a positive centre lies above the middle while window coordinates grow
    // downwards: 270 on a layer 1080 high is 90 up in a preview 360 high.
    const int y = m_rcPreview.top + hr / 2 - static_cast<int>(hr / H * m_fPersCenterY);
    // The cross is drawn after the picture, which would otherwise cover it; both lines are one
    // pixel thick and span the whole preview.
    dc.FillSolidRect(x, m_rcPreview.top, 1, hr, s_crSceneCross);
    dc.FillSolidRect(m_rcPreview.left, y, wr, 1, s_crSceneCross);
}
