/*
 * Runs the modal dialog that picks a stored caption's address, title, effects, sound and change
 * mode for opening or saving. The caller fills the members first; OnInitDialog builds the controls
 * from them, and UpdateAddressInfo looks up the event file at the current address, with
 * ShowEffects putting the members on screen. Control handlers write edits into the members or pass
 * them on through the address box, and OnOK collects the remaining boxes before the dialog closes.
 * m_bUpdating is the shared guard: while it is set, a handler set off by the dialog's own writes
 * returns at once. Keys arrive through an event filter on the application, which handles shortcuts
 * before the focused control sees them.
 */
#include "editor/scenestore/QvsDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/EditorShared.h"
#include "editor/layers/EffectPatternTable.h"
#include "editor/scenestore/QvsListDialog.h"
#include "editor/styles/ChangeModeList.h"
#include "editor/styles/EffectDialog.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/CrtNumbers.h"
#include "platform/File.h"
#include "platform/qt/DocView.h"
#include "system/base/VyrFiles.h"

namespace {

// The numbering carries meaning. A date, programme or broadcast box has its label at the ID just
// below it (1605 has 1604), and OnInitDialog walks 1622 to 1638 and 1635 to 1638 as ranges, so a
// control renumbered into or out of these runs is enabled or hidden with them.
constexpr UINT IDC_QVS_HEADER = 1601;
constexpr UINT IDC_QVS_LOCATION = 1603;
constexpr UINT IDC_QVS_DATE = 1605;
constexpr UINT IDC_QVS_PROGRAM = 1607;
constexpr UINT IDC_QVS_BROADCAST = 1609;
constexpr UINT IDC_QVS_AREA = 1611;
constexpr UINT IDC_QVS_ADDRESS = 1613;
constexpr UINT IDC_QVS_SPIN = 1614;
constexpr UINT IDC_QVS_LIST = 1615;
constexpr UINT IDC_QVS_EMPTY = 1616;
constexpr UINT IDC_QVS_TITLE = 1618;
constexpr UINT IDC_QVS_SET_TITLE = 1619;
constexpr UINT IDC_QVS_IN_KIND = 1622;
constexpr UINT IDC_QVS_OUT_KIND = 1623;
constexpr UINT IDC_QVS_IN_PATTERN = 1625;
constexpr UINT IDC_QVS_IN_PICTURE = 1626;
constexpr UINT IDC_QVS_OUT_PATTERN = 1627;
constexpr UINT IDC_QVS_OUT_PICTURE = 1628;
constexpr UINT IDC_QVS_IN_DIR = 1630;
constexpr UINT IDC_QVS_OUT_DIR = 1631;
constexpr UINT IDC_QVS_IN_SPEED = 1633;
constexpr UINT IDC_QVS_OUT_SPEED = 1634;
constexpr UINT IDC_QVS_AUDIO = 1636;
constexpr UINT IDC_QVS_DELAY = 1638;
constexpr UINT IDC_QVS_STORED = 1639;
constexpr UINT IDC_QVS_KIND_ICON = 1640;
constexpr UINT IDC_QVS_READONLY = 1641;
constexpr UINT IDC_QVS_CAPTION = 1642;
constexpr UINT IDC_QVS_ARROW = 1643;
constexpr UINT IDC_QVS_CHANGE_MODE = 1645;
constexpr UINT IDC_QVS_RANK = 1646;
constexpr UINT IDC_QVS_MINUTES = 1647;
constexpr UINT IDC_QVS_MODIFY = 1648;
constexpr DWORD kQvsShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr COLORREF kQvsPictureBack = RGB(128, 128, 128);
// These two equal the Windows codes VK_RETURN and VK_F1, the numbering PreTranslateKey compares
// in.
constexpr UINT VK_QVS_RETURN = 0x0D;
constexpr UINT VK_QVS_F1 = 0x70;
// The three bits have the values of Windows' FSHIFT, FCONTROL and FALT and are tested against
// ACCEL::fVirt.
constexpr BYTE kAccelShift = 0x04;
constexpr BYTE kAccelControl = 0x08;
constexpr BYTE kAccelAlt = 0x10;

struct CQvsModeRow {
    const char16_t* pszHeader;
    COLORREF crHeader;
};

// The row number is m_nMode. The rows cannot be reordered alone, because the code below tests mode
// numbers directly: 0 to 2 work on QVS addresses, 3 to 5 on the schedule, 6 and 7 on the playlist.
constexpr CQvsModeRow kQvsModes[8] = {
    {u"QVS 開く", RGB(255, 255, 128)},          {u"QVS 新規保存", RGB(255, 128, 128)},
    {u"QVS 上書保存", RGB(255, 128, 64)},       {u"スケジュール 開く", RGB(255, 255, 128)},
    {u"スケジュール 新規保存", RGB(128, 255, 255)}, {u"スケジュール 上書保存", RGB(255, 255, 128)},
    {u"プレイリスト 追加保存", RGB(255, 255, 96)},  {u"プレイリスト 挿入保存", RGB(255, 255, 160)},
};

// The content kind of a stored caption's file kind; kind 8 and unknown
// kinds keep what the caller gave.
void QvsContentKindOfFile(int nPathType, int& nKind, int& nSubkind)
{
    // The row is the file's path type, 0 to 7. Type 3 gives kind 0 with subkind 3, and type 4
    // gives kind 2 with subkind 0. A type outside the table returns before either output is
    // touched.
    constexpr struct { int nKind, nSubkind; } kKinds[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {2, 0}, {3, 0}, {1, 0}, {4, 0}};
    if (nPathType < 0 || nPathType >= static_cast<int>(std::size(kKinds))) return;
    nKind = kKinds[nPathType].nKind;
    nSubkind = kKinds[nPathType].nSubkind;
}

// Takes the pair that QvsContentKindOfFile produces: file type 1 becomes kind 0, subkind 1, and so
// icon 21123. A result of 0 stands for no icon, as for kind 0 with subkind 0 and for kind 4.
UINT QvsContentKindIcon(int nKind, int nSubkind)
{
    switch (nKind) {
    case 0: return nSubkind == 1 ? 21123 : nSubkind == 2 ? 21127 : nSubkind == 3 ? 21122 : 0;
    case 1: return 21125;
    case 2: return 21124;
    case 3: return 21126;
    default: return 0;
    }
}

// The modifiers must match exactly, so an accelerator for Ctrl and a letter does not fire when
// Shift is held too. A key of 0 marks an unassigned entry and matches nothing.
bool QvsAccelMatches(const ACCEL& acc, UINT nVirtKey, bool bCtrl, bool bShift, bool bAlt)
{
    return acc.key != 0 && acc.key == nVirtKey && ((acc.fVirt & kAccelControl) != 0) == bCtrl &&
           ((acc.fVirt & kAccelShift) != 0) == bShift && ((acc.fVirt & kAccelAlt) != 0) == bAlt;
}

bool QvsShortcutMatches(const QVS_SHORTCUT& sc, UINT nVirtKey, bool bCtrl, bool bShift, bool bAlt)
{
    return sc.nKey != 0 && sc.nKey == nVirtKey && sc.bCtrl == bCtrl && sc.bShift == bShift && sc.bAlt == bAlt;
}

// _wtoi reads leading digits and yields 0 for an empty string, so a cleared box counts as 0 and
// "007" as 7.
int QvsBoxNumber(const CString& str) { return _wtoi(str.GetString()); }

} // namespace

// Turns text such as "Ctrl+Shift+s" into a key and three flags. Upper-casing gives "CTRL+SHIFT+S",
// the prefixes are cut away, and the "S" left over becomes nKey, since Windows key codes for
// letters equal their capitals. If anything but one letter A to Z remains, such as "F5", nKey is
// not assigned.
QVS_SHORTCUT ParseQvsShortcut(const CString& strText)
{
    QVS_SHORTCUT sc;
    CString str = strText;
    str.MakeUpper();
    // Replace returns how many times it replaced, so one call both detects the modifier and strips
    // it. All three must be stripped before the length test below.
    sc.bShift = str.Replace(u"SHIFT+", u"") > 0;
    sc.bCtrl = str.Replace(u"CTRL+", u"") > 0;
    sc.bAlt = str.Replace(u"ALT+", u"") > 0;
    if (str.GetLength() == 1 && str[0] >= u'A' && str[0] <= u'Z') sc.nKey = str[0];
    return sc;
}

CQvsDlg::CQvsDlg(QWidget* pParent) : CKwTemplateDialog(211, CSize(326, 262), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QStringLiteral("CptDraw"));
    if (const CCptDrawApp* pApp = GetCptDrawApp()) {
        m_scOK = ParseQvsShortcut(CString(pApp->m_CptDrawIni.GetQvsDialogShortcutOK()));
        m_scCancel = ParseQvsShortcut(CString(pApp->m_CptDrawIni.GetQvsDialogShortcutCancel()));
        m_scTitle = ParseQvsShortcut(CString(pApp->m_CptDrawIni.GetQvsDialogShortcutTitle()));
        const CCptSystemIni& sys = pApp->m_CptSystemIni;
        // The order 0, C, B, A, S is that of the rank list filled in OnInitDialog. PreTranslateKey
        // uses the index of the matching accelerator as the list selection, so the two orders must
        // stay equal.
        m_accRank[0] = sys.GetWorkSpec_FuncRank0();
        m_accRank[1] = sys.GetWorkSpec_FuncRankC();
        m_accRank[2] = sys.GetWorkSpec_FuncRankB();
        m_accRank[3] = sys.GetWorkSpec_FuncRankA();
        m_accRank[4] = sys.GetWorkSpec_FuncRankS();
        m_nWorkSpecUse = sys.GetWorkSpec_Use();
        m_nDefaultRank = sys.GetWorkSpec_DefaultRank();
    }
}

// The filter sits on the application object, not on this dialog. Qt ignores the removal if the
// dialog was never initialised and no filter was installed.
CQvsDlg::~CQvsDlg()
{
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

// These three accessors return references to controls, so they can be used only after CreateItems
// has made them, and the ID must belong to a control of the type asked for.
CCptDrawComboBox& CQvsDlg::List(UINT nID) const { return DlgItemOf<CCptDrawComboBox>(*this, nID); }
CCptDrawEdit& CQvsDlg::Box(UINT nID) const { return DlgItemOf<CCptDrawEdit>(*this, nID); }
CCptDrawStatic& CQvsDlg::Label(UINT nID) const { return DlgItemOf<CCptDrawStatic>(*this, nID); }

BOOL CQvsDlg::OnInitDialog()
{
    // Held until the first load is finished, so that filling the lists and boxes below does not
    // run the change handlers on half-built state.
    m_bUpdating = 1;
    // Positions and sizes are in dialog units. Rows without WS_VISIBLE start hidden; of these, the
    // read-only notice is shown later by UpdateAddressInfo when it applies.
    CreateItems({
        {IDC_QVS_HEADER, u"STATIC", nullptr, kQvsShown | SS_CENTER, 6, 4, 314, 12},
        {1602, u"STATIC", u"データベース : ", kQvsShown | SS_RIGHT, 2, 22, 52, 10},
        {IDC_QVS_LOCATION, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 56, 20, 100, 12},
        {1604, u"STATIC", u"日付 : ", kQvsShown | SS_RIGHT, 2, 36, 52, 10},
        {IDC_QVS_DATE, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 56, 34, 100, 12},
        {1606, u"STATIC", u"番組 : ", kQvsShown | SS_RIGHT, 2, 50, 52, 10},
        {IDC_QVS_PROGRAM, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 56, 48, 100, 12},
        {1608, u"STATIC", u"放送 : ", kQvsShown | SS_RIGHT, 2, 64, 52, 10},
        {IDC_QVS_BROADCAST, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 56, 62, 100, 12},
        {1610, u"STATIC", u"エリア : ", kQvsShown | SS_RIGHT, 2, 78, 52, 10},
        {IDC_QVS_AREA, u"COMBOBOX", nullptr, kQvsShown | CBS_DROPDOWNLIST, 56, 76, 40, 160},
        {1612, u"STATIC", u"アドレス : ", kQvsShown | SS_RIGHT, 2, 92, 52, 10},
        {IDC_QVS_ADDRESS, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 56, 90, 40, 12},
        {IDC_QVS_LIST, u"BUTTON", u"参照", kQvsShown | BS_PUSHBUTTON, 106, 89, 28, 14},
        {IDC_QVS_EMPTY, u"BUTTON", u"空", WS_CHILD | BS_PUSHBUTTON, 136, 89, 20, 14},
        {1617, u"STATIC", u"タイトル : ", kQvsShown | SS_RIGHT, 2, 108, 52, 10},
        {IDC_QVS_TITLE, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 56, 106, 100, 12},
        {IDC_QVS_SET_TITLE, u"BUTTON", u"セット(F1)", kQvsShown | BS_PUSHBUTTON, 56, 120, 44, 14},
        {1621, u"STATIC", u"エフェクト : ", kQvsShown | SS_RIGHT, 2, 140, 52, 10},
        {IDC_QVS_IN_KIND, u"COMBOBOX", nullptr, kQvsShown | CBS_DROPDOWNLIST, 56, 138, 50, 160},
        {IDC_QVS_OUT_KIND, u"COMBOBOX", nullptr, kQvsShown | CBS_DROPDOWNLIST, 108, 138, 50, 160},
        {1624, u"STATIC", u"パターン : ", kQvsShown | SS_RIGHT, 2, 155, 52, 10},
        {IDC_QVS_IN_PATTERN, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 56, 153, 30, 12},
        {IDC_QVS_IN_PICTURE, u"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_NOTIFY, 88, 153, 18, 12},
        {IDC_QVS_OUT_PATTERN, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 108, 153, 30, 12},
        {IDC_QVS_OUT_PICTURE, u"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_NOTIFY, 140, 153, 18, 12},
        {1629, u"STATIC", u"オプション : ", kQvsShown | SS_RIGHT, 2, 170, 52, 10},
        {IDC_QVS_IN_DIR, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 56, 168, 50, 12},
        {IDC_QVS_OUT_DIR, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 108, 168, 50, 12},
        {1632, u"STATIC", u"スピード : ", kQvsShown | SS_RIGHT, 2, 185, 52, 10},
        {IDC_QVS_IN_SPEED, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 56, 183, 50, 12},
        {IDC_QVS_OUT_SPEED, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 108, 183, 50, 12},
        {1635, u"STATIC", u"音声番号 : ", kQvsShown | SS_RIGHT, 2, 200, 52, 10},
        {IDC_QVS_AUDIO, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 56, 198, 50, 12},
        {1637, u"STATIC", u"音声ディレイ : ", kQvsShown | SS_RIGHT, 2, 215, 52, 10},
        {IDC_QVS_DELAY, u"EDIT", nullptr, kQvsShown | ES_AUTOHSCROLL, 56, 213, 50, 12},
        {1644, u"STATIC", u"チェンジモード : ", kQvsShown | SS_RIGHT, 2, 230, 52, 10},
        {IDC_QVS_CHANGE_MODE, u"COMBOBOX", nullptr, kQvsShown | CBS_DROPDOWNLIST, 56, 228, 102, 80},
        {IDC_QVS_KIND_ICON, u"STATIC", nullptr, WS_CHILD | WS_VISIBLE, 164, 20, 16, 14},
        {IDC_QVS_READONLY, u"STATIC", u"読み取り専用", WS_CHILD | SS_LEFT, 184, 22, 60, 10},
        {IDC_QVS_ARROW, u"STATIC", u"↓", WS_CHILD | WS_VISIBLE | SS_CENTER, 234, 126, 20, 10},
        {IDC_QVS_MODIFY, u"STATIC", u"新規", kQvsShown | SS_CENTER, 250, 22, 24, 10},
        {IDC_QVS_RANK, u"COMBOBOX", nullptr, kQvsShown | CBS_DROPDOWNLIST, 276, 19, 44, 80},
        {IDC_QVS_MINUTES, u"COMBOBOX", nullptr, WS_CHILD | CBS_DROPDOWN, 276, 34, 44, 80},
        {IDOK, u"BUTTON", u"OK", kQvsShown | BS_DEFPUSHBUTTON, 226, 244, 45, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kQvsShown | BS_PUSHBUTTON, 275, 244, 45, 14},
    });
    SetDefID(IDOK);
    // The two pictures are the preview control, children of the dialog.
    m_pStored = new CImageStatic(this);
    m_pStored->SetDlgCtrlID(static_cast<int>(IDC_QVS_STORED));
    // Controls made outside CreateItems take pixels, so the dialog units are converted with the
    // dialog's font. This keeps the picture in line with the rows above if the font changes.
    m_pStored->setGeometry(DluToPixelX(font(), 164), DluToPixelY(font(), 38), DluToPixelX(font(), 156),
                           DluToPixelY(font(), 86));
    m_pCaption = new CImageStatic(this);
    m_pCaption->SetDlgCtrlID(static_cast<int>(IDC_QVS_CAPTION));
    m_pCaption->setGeometry(DluToPixelX(font(), 164), DluToPixelY(font(), 138), DluToPixelX(font(), 156),
                            DluToPixelY(font(), 86));
    // The address's arrows, as a buddy would: each step rewrites the edit,
    // whose handler takes the number.
    m_pSpin = new CCptDrawSpinButtonCtrl(this);
    m_pSpin->SetDlgCtrlID(static_cast<int>(IDC_QVS_SPIN));
    const QRect rcAddress = Box(IDC_QVS_ADDRESS).geometry();
    // The arrows touch the right edge of the address box and are two thirds as wide as it is high,
    // with a floor of 8 pixels: a height of 21 gives a width of 14.
    m_pSpin->setGeometry(rcAddress.right() + 1, rcAddress.top(), std::max(rcAddress.height() * 2 / 3, 8),
                         rcAddress.height());
    m_pSpin->SetRange32(0, 999);
    m_pSpin->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode != UDN_DELTAPOS) return;
        // The step starts from the number in the box, not from a position kept by the arrows, so
        // it follows what was typed. Clamping makes the ends stick: 999 plus 1 stays 999.
        const int nAddress = std::clamp(QvsBoxNumber(Box(IDC_QVS_ADDRESS).GetWindowText()) + m_pSpin->GetDeltaPos(), 0, 999);
        CString str;
        str.Format(u"%d", nAddress);
        Box(IDC_QVS_ADDRESS).SetWindowText(str);
    });
    m_pSpin->show();
    for (CImageStatic* p : {m_pStored, m_pCaption}) {
        p->SetBackground(kQvsPictureBack);
        p->SetHoldOption(1, 0);
        p->show();
    }

    for (UINT nID : {IDC_QVS_ADDRESS, IDC_QVS_IN_PATTERN, IDC_QVS_OUT_PATTERN, IDC_QVS_IN_DIR, IDC_QVS_OUT_DIR,
                     IDC_QVS_IN_SPEED, IDC_QVS_OUT_SPEED, IDC_QVS_AUDIO, IDC_QVS_DELAY})
        if (auto* pLine = qobject_cast<QLineEdit*>(Box(nID).GetField())) {
            // Typing is limited to digits, so no minus sign can be entered, while an empty box is
            // allowed. The line edit owns its validator. The address is also cut to three
            // characters, which keeps a typed value within 0 to 999.
            pLine->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pLine));
            if (nID == IDC_QVS_ADDRESS) pLine->setMaxLength(3);
            Box(nID).DetachInputMethod();
        }
    for (UINT nID : {IDC_QVS_LOCATION, IDC_QVS_DATE, IDC_QVS_PROGRAM, IDC_QVS_BROADCAST}) Box(nID).SetReadOnly(TRUE);
    List(IDC_QVS_AREA).SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelchangeArea();
    });
    List(IDC_QVS_IN_KIND).SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelchangeInEffect();
    });
    List(IDC_QVS_OUT_KIND).SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelchangeOutEffect();
    });
    // textChanged also fires when the program sets the text, unlike textEdited. The arrows and the
    // address list depend on this, and it is also why the program's own writes need the
    // m_bUpdating guard.
    if (auto* pLine = qobject_cast<QLineEdit*>(Box(IDC_QVS_ADDRESS).GetField()))
        QObject::connect(pLine, &QLineEdit::textChanged, this, [this] { OnChangeAddress(); });
    for (const bool bOut : {false, true}) {
        if (auto* pLine = qobject_cast<QLineEdit*>(Box(bOut ? IDC_QVS_OUT_PATTERN : IDC_QVS_IN_PATTERN).GetField()))
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this, bOut] { OnChangePattern(bOut); });
        // The picture labels report clicks because they were created with SS_NOTIFY; without that
        // style a static control sends no STN_CLICKED.
        Label(bOut ? IDC_QVS_OUT_PICTURE : IDC_QVS_IN_PICTURE).SetNotifyHandler([this, bOut](CWnd*, UINT nCode) {
            if (nCode == STN_CLICKED) OnEffectDetail(bOut);
        });
    }

    const CCptDrawApp* pApp = GetCptDrawApp();
    // The clamp protects the lookup in the eight-row table. It is a local copy, and m_nMode itself
    // is left as the caller set it.
    const int nMode = std::clamp(m_nMode, 0, 7);
    const bool bSaving = !IsOpenMode();
    // 1. Header and the read-only rows.
    CString strHeader(kQvsModes[nMode].pszHeader);
    // Only the headers of modes 6 and 7 contain this word; it is swapped for the string table's
    // entry, and other headers pass through unchanged.
    strHeader.Replace(u"プレイリスト", LookupStringTable(CString(u"プレイリスト")).GetString());
    Label(IDC_QVS_HEADER).SetWindowText(strHeader);
    Label(IDC_QVS_HEADER).m_crText = kQvsModes[nMode].crHeader;
    Box(IDC_QVS_LOCATION).SetWindowText(m_strLocation);
    const struct { UINT nID; const CString& str; } rows[] = {
        {IDC_QVS_DATE, m_strDate}, {IDC_QVS_PROGRAM, m_strProgram}, {IDC_QVS_BROADCAST, m_strBroadcast}};
    for (const auto& row : rows) {
        Box(row.nID).SetWindowText(row.str);
        // These rows appear from mode 3 upwards and only when the caller supplied text. The label
        // is found as the box's ID minus one.
        const bool bShow = nMode > 2 && !row.str.IsEmpty();
        GetDlgItem(static_cast<int>(row.nID - 1))->setVisible(bShow);
        Box(row.nID).setVisible(bShow);
    }
    // 2. Area and address.
    CCptDrawComboBox& area = List(IDC_QVS_AREA);
    // The position in this list is used directly as m_nAreaIndex, so entries must be added in the
    // order that QvsAreaIndexToChar counts them. Modes 0 to 2 offer 26 areas and the others 70.
    if (nMode <= 2) {
        for (char16_t c = u'A'; c <= u'Z'; ++c) area.AddString(CString(std::u16string(1, c).c_str()));
    } else {
        for (int i = 0; i < 70; ++i) {
            const char16_t c = CVyrFiles::QvsAreaIndexToChar(i, TRUE);
            area.AddString(CString(std::u16string(1, c).c_str()));
        }
    }
    // These modes have no address chosen here. With -1 the list shows no selection,
    // UpdateAddressInfo looks up no file, and OnOK skips the area and address checks for the same
    // three modes.
    if (nMode == 4 || nMode == 6 || nMode == 7) m_nAreaIndex = -1;
    area.SetCurSel(m_nAreaIndex);
    if (m_nAddress >= 0) ShowNumber(IDC_QVS_ADDRESS, m_nAddress);
    else Box(IDC_QVS_ADDRESS).SetWindowText(CString());
    // The address can be changed only in modes 0 to 2; in the others it stays what the caller
    // passed or is unset.
    for (UINT nID : {IDC_QVS_AREA, IDC_QVS_ADDRESS, IDC_QVS_SPIN, IDC_QVS_LIST}) GetDlgItem(static_cast<int>(nID))->EnableWindow(nMode <= 2);
    // 3. Title.
    const int nAutoTitle = pApp != nullptr ? pApp->m_CptDrawIni.GetAutoTitleSet() : 0;
    // Setting 1 fills an empty title and setting 2 replaces any title, both with the first item
    // string. The index then moves to 1 so that the first press of the set button offers the
    // second string. In an open mode UpdateAddressInfo later replaces this title with the stored
    // one.
    if ((nAutoTitle == 1 && m_strTitle.IsEmpty()) || nAutoTitle == 2) {
        m_strTitle = m_aItemStrings.empty() ? CString() : m_aItemStrings.front();
        m_nTitleIndex = 1;
    }
    Box(IDC_QVS_TITLE).SetWindowText(m_strTitle);
    // 4. Effect lists, change modes, enabling by mode.
    for (UINT nID : {IDC_QVS_IN_KIND, IDC_QVS_OUT_KIND}) {
        // A list position is the effect type itself, so the eleven strings 16657 to 16667 stand
        // for types 0 to 10.
        for (UINT nString = 16657; nString <= 16667; ++nString) List(nID).AddString(KwLoadString(nString));
        // Layer mode 1 has one more in-effect, type 12. The blank entry fills position 11 so that
        // the type still equals the position; OnSelchangeInEffect refuses the blank.
        if (nID == IDC_QVS_IN_KIND && m_nLayerMode == 1) {
            List(nID).AddString(CString());
            List(nID).AddString(KwLoadString(16668));
        }
    }
    for (const char16_t* psz : ChangeModeNames(pApp != nullptr ? pApp->m_CptSystemIni.GetOAStageFlag() : 0))
        List(IDC_QVS_CHANGE_MODE).AddString(psz);
    // The sound rows are hidden when the setting is off or there is no application object.
    // ShowEffects still fills the hidden boxes and OnOK reads them back, so the numbers pass
    // through.
    if (pApp == nullptr || pApp->m_CptDrawIni.GetSupportEnableXR7700() == 0)
        for (int nID = 1635; nID <= 1638; ++nID) GetDlgItem(nID)->hide();
    for (UINT nID : {IDC_QVS_TITLE, IDC_QVS_SET_TITLE}) GetDlgItem(static_cast<int>(nID))->EnableWindow(bSaving);
    // This range is the effect and sound rows with their labels. When opening they only display
    // what the stored event holds.
    for (int nID = 1622; nID <= 1638; ++nID)
        if (CWnd* pWnd = GetDlgItem(nID)) pWnd->EnableWindow(bSaving);
    m_pCaption->setVisible(bSaving);
    GetDlgItem(IDC_QVS_ARROW)->setVisible(bSaving);
    if (bSaving && m_pCaptionFb != nullptr) m_pCaption->SetFrameBuffer(m_pCaptionFb, 1);
    // 5. Work order.
    m_bWorkSpec = m_nWorkSpecUse != 0 && bSaving;
    // A new save always starts as new work; the other modes keep the caller's m_bModify.
    if (m_bWorkSpec && (nMode == 1 || nMode == 4 || nMode == 6 || nMode == 7)) m_bModify = FALSE;
    Label(IDC_QVS_MODIFY).SetWindowText(m_bModify ? u"修正" : u"新規");
    // The position is the rank number, 0 to 4, that OnOK stores in m_nRank.
    for (const char16_t* psz : {u"計上しない", u"C", u"B", u"A", u"S"}) List(IDC_QVS_RANK).AddString(psz);
    QFont rankFont = font();
    rankFont.setPointSizeF(rankFont.pointSizeF() * 1.5);
    List(IDC_QVS_RANK).setFont(rankFont);
    List(IDC_QVS_RANK).SetCurSel(m_nDefaultRank);
    for (const char16_t* psz : {u"1", u"5", u"10", u"15", u"20", u"25", u"30", u"45", u"60"})
        List(IDC_QVS_MINUTES).AddString(psz);
    CString strMinutes;
    strMinutes.Format(u"%d", m_nWorkMinutes);
    List(IDC_QVS_MINUTES).SetWindowText(strMinutes);
    for (UINT nID : {IDC_QVS_MODIFY, IDC_QVS_RANK}) GetDlgItem(static_cast<int>(nID))->setVisible(m_bWorkSpec);
    // The minutes list stays hidden in every mode, but OnOK still reads its text when a work order
    // applies, so the text set above carries m_nWorkMinutes through.
    GetDlgItem(IDC_QVS_MINUTES)->hide();
    // 6.
    UpdateAddressInfo();
    // Released only after the first load. UpdateAddressInfo puts back the value it found, so the
    // guard was still set until here.
    m_bUpdating = 0;
    Box(IDC_QVS_TITLE).SetSel(0, -1);
    SetInitialFocus(&Box(IDC_QVS_TITLE));
    // Key presses go to the focused child and not to the dialog, so the filter is placed on the
    // application. It comes last, when all the controls that PreTranslateKey may touch exist.
    if (qApp != nullptr) qApp->installEventFilter(this);
    return TRUE;
}

// Writes a number without waking the handlers and selects it, so that typing replaces it. The old
// guard value is restored, not cleared, because callers such as ShowEffects are still in the
// middle of their own update.
void CQvsDlg::ShowNumber(UINT nID, int nValue)
{
    const int bUpdating = m_bUpdating;
    m_bUpdating = 1;
    CString str;
    str.Format(u"%d", nValue);
    Box(nID).SetWindowText(str);
    Box(nID).SetSel(0, -1);
    m_bUpdating = bUpdating;
}

// Reloads everything that depends on the address: the stored picture, the read-only state when
// saving, and the event's own values when opening. It saves and restores the guard, so it can be
// called with the guard set or clear.
void CQvsDlg::UpdateAddressInfo()
{
    const int bUpdating = m_bUpdating;
    m_bUpdating = 1;
    // 1.
    m_pStored->ClearImage();
    // 2.
    VYR_EVENT_INFO_W info;
    // When area or address is unset no load takes place, and the zeros set here are what an open
    // mode then copies into the effect and sound members.
    std::memset(&info, 0, sizeof(info));
    BOOL bLoaded = FALSE;
    CString strBase;
    if (m_nAreaIndex >= 0 && m_nAddress >= 0) {
        const BOOL bLower = m_nMode >= 3 && m_nMode <= 5;
        const char16_t c = CVyrFiles::QvsAreaIndexToChar(m_nAreaIndex, bLower);
        // For area character A and address 7 this appends "A\007\A007" to the folder; the
        // extensions are added afterwards. No separator is inserted after the folder, so
        // m_strQvsFolder must end with one.
        strBase.Format(u"%s%c\\%03d\\%c%03d", m_strQvsFolder.GetString(), c, m_nAddress, c, m_nAddress);
        bLoaded = CVyrFiles::LoadEventInfo((strBase + u".dat").GetString(), &info) != 0;
        if (bLoaded)
            m_pStored->LoadImg(strBase + (CQvsFile::GetEventPathType(info) == 3 ? u"-Anime.tga" : u".tga"),
                               info.SizeCode != 0 ? 1 : 2);
    }
    // 3.
    if (!IsOpenMode()) {
        // Cleared first because the previous address may have set it. An address with no .dat file
        // yet has no status and so counts as writable. OnOK refuses to close while the flag is
        // set.
        m_bReadOnly = FALSE;
        CFileStatus status;
        const CString strDat = strBase + u".dat";
        if (!strBase.IsEmpty() && CFile::GetStatus(strDat.GetString(), status))
            m_bReadOnly = (status.m_attribute & CFile::readOnly) != 0;
        GetDlgItem(IDC_QVS_READONLY)->setVisible(m_bReadOnly);
    }
    // 4.
    if (IsOpenMode()) {
        // When opening, the file is the source and its values replace the members. When saving,
        // this block is skipped, so looking at another address does not disturb the caption's
        // title and effects.
        m_strTitle = CQvsFile::GetText(info.Title, 40);
        m_nInEffectType = info.InEffect.Type;
        m_nInEffectPattern = info.InEffect.Pattern;
        m_nInEffectSpeed = info.InEffect.Speed;
        m_nInEffectDir = info.InEffect.Dir;
        m_nOutEffectType = info.OutEffect.Type;
        m_nOutEffectPattern = info.OutEffect.Pattern;
        m_nOutEffectSpeed = info.OutEffect.Speed;
        m_nOutEffectDir = info.OutEffect.Dir;
        m_nAudioNo = info.GlobalAudioNo;
        m_nAudioDelay = info.GlobalAudioDelay;
        m_nOverlayMode = info.GlobalOverlayMode;
        m_nDirectPlay = info.DirectPlay;
        QvsContentKindOfFile(CQvsFile::GetEventPathType(info), m_nLayerMode, m_nFirstLayerKind);
    }
    // 5.
    Box(IDC_QVS_TITLE).SetWindowText(m_strTitle);
    ShowEffects();
    m_bUpdating = bUpdating;
}

// Carries the effect, sound and change-mode members to the controls, together with the pictures
// derived from them. Nothing flows back, so members must be current before the call or the text in
// the boxes is replaced by older values.
void CQvsDlg::ShowEffects()
{
    const int bUpdating = m_bUpdating;
    m_bUpdating = 1;
    List(IDC_QVS_IN_KIND).SetCurSel(m_nInEffectType);
    List(IDC_QVS_OUT_KIND).SetCurSel(m_nOutEffectType);
    const struct { UINT nID; int nValue; } numbers[] = {
        {IDC_QVS_IN_PATTERN, m_nInEffectPattern}, {IDC_QVS_IN_DIR, m_nInEffectDir}, {IDC_QVS_IN_SPEED, m_nInEffectSpeed},
        {IDC_QVS_OUT_PATTERN, m_nOutEffectPattern}, {IDC_QVS_OUT_DIR, m_nOutEffectDir},
        {IDC_QVS_OUT_SPEED, m_nOutEffectSpeed}, {IDC_QVS_AUDIO, m_nAudioNo}, {IDC_QVS_DELAY, m_nAudioDelay}};
    for (const auto& n : numbers) ShowNumber(n.nID, n.nValue);
    List(IDC_QVS_CHANGE_MODE).SetCurSel(m_nDirectPlay);
    // The preview follows from type and pattern together, so it must be looked up again when
    // either changes.
    const UINT nIn = EffectPatternPng(m_nInEffectType, m_nInEffectPattern);
    const UINT nOut = EffectPatternPng(m_nOutEffectType, m_nOutEffectPattern);
    Label(IDC_QVS_IN_PICTURE).SetImages(nIn, nIn);
    Label(IDC_QVS_OUT_PICTURE).SetImages(nOut, nOut);
    m_nKindIcon = QvsContentKindIcon(m_nLayerMode, m_nFirstLayerKind);
    Label(IDC_QVS_KIND_ICON).SetImages(m_nKindIcon, m_nKindIcon);
    m_bUpdating = bUpdating;
}

void CQvsDlg::OnSelchangeArea()
{
    if (m_bUpdating) return;
    m_bUpdating = 1;
    m_nAreaIndex = List(IDC_QVS_AREA).GetCurSel();
    UpdateAddressInfo();
    m_bUpdating = 0;
}

void CQvsDlg::OnChangeAddress()
{
    if (m_bUpdating) return;
    m_bUpdating = 1;
    const int nAddress = QvsBoxNumber(Box(IDC_QVS_ADDRESS).GetWindowText());
    // Comparing numbers and not text avoids a reload when only the spelling changes, as from "7"
    // to "07". Otherwise each keystroke loads: typing 123 visits addresses 1, 12 and 123.
    if (nAddress != m_nAddress) {
        m_nAddress = nAddress;
        UpdateAddressInfo();
    }
    m_bUpdating = 0;
}

void CQvsDlg::OnSelchangeInEffect()
{
    if (m_bUpdating) return;
    m_bUpdating = 1;
    const int nKind = List(IDC_QVS_IN_KIND).GetCurSel();
    // The in-effect cannot be type 0, the blank at 11, or 12 outside layer mode 1. A refused
    // choice puts the list back to the type still held in the member.
    if (nKind < 1 || nKind == 11 || (nKind == 12 && m_nLayerMode != 1)) {
        List(IDC_QVS_IN_KIND).SetCurSel(m_nInEffectType);
    } else {
        m_nInEffectType = nKind;
        // Pattern, direction and speed belong to the old type, so they start afresh. Types 1, 6
        // and 12 get speed 0 and the rest the default speed.
        m_nInEffectPattern = EffectFirstPattern(nKind);
        m_nInEffectDir = 0;
        m_nInEffectSpeed = nKind == 1 || nKind == 6 || nKind == 12 ? 0 : m_nDefEffectSpeed;
        ShowEffects();
    }
    m_bUpdating = 0;
}

void CQvsDlg::OnSelchangeOutEffect()
{
    if (m_bUpdating) return;
    m_bUpdating = 1;
    const int nKind = List(IDC_QVS_OUT_KIND).GetCurSel();
    // Unlike the in-effect, the out-effect may be type 0, which gets speed 0 below. The upper
    // limit of 10 is the last entry in its list.
    if (nKind < 0 || nKind > 10) {
        List(IDC_QVS_OUT_KIND).SetCurSel(m_nOutEffectType);
    } else {
        m_nOutEffectType = nKind;
        m_nOutEffectPattern = EffectFirstPattern(nKind);
        m_nOutEffectDir = 0;
        m_nOutEffectSpeed = nKind == 0 || nKind == 1 || nKind == 6 ? 0 : m_nDefEffectSpeed;
        ShowEffects();
    }
    m_bUpdating = 0;
}

// Updates only the member and its picture. Going through ShowEffects would rewrite the box and
// select its text, so the next digit typed would replace the number instead of extending it.
void CQvsDlg::OnChangePattern(bool bOut)
{
    if (m_bUpdating) return;
    m_bUpdating = 1;
    int& nPattern = bOut ? m_nOutEffectPattern : m_nInEffectPattern;
    nPattern = QvsBoxNumber(Box(bOut ? IDC_QVS_OUT_PATTERN : IDC_QVS_IN_PATTERN).GetWindowText());
    const UINT nPng = EffectPatternPng(bOut ? m_nOutEffectType : m_nInEffectType, nPattern);
    Label(bOut ? IDC_QVS_OUT_PICTURE : IDC_QVS_IN_PICTURE).SetImages(nPng, nPng);
    m_bUpdating = 0;
}

void CQvsDlg::OnEffectDetail(bool bOut)
{
    if (m_bUpdating) return;
    m_bUpdating = 1;
    // The fields are references to the dialog's members, so one code path serves both effects and
    // an assignment through side changes the member itself.
    struct CQvsSide {
        int &nType, &nPattern, &nDir, &nSpeed;
        CString &str2dv, &str3dv;
    };
    const CQvsSide side = bOut ? CQvsSide{m_nOutEffectType, m_nOutEffectPattern, m_nOutEffectDir, m_nOutEffectSpeed,
                                          m_strOutEffect2dv, m_strOutEffect3dv}
                               : CQvsSide{m_nInEffectType, m_nInEffectPattern, m_nInEffectDir, m_nInEffectSpeed,
                                          m_strInEffect2dv, m_strInEffect3dv};
    // Direction and speed have no change handler, so the typed values are fetched here before the
    // effect dialog receives them.
    side.nDir = QvsBoxNumber(Box(bOut ? IDC_QVS_OUT_DIR : IDC_QVS_IN_DIR).GetWindowText());
    side.nSpeed = QvsBoxNumber(Box(bOut ? IDC_QVS_OUT_SPEED : IDC_QVS_IN_SPEED).GetWindowText());
    CEffectDialog dlg(this);
    dlg.m_nDirection = bOut ? 2 : m_nLayerMode == 1 ? 1 : 0;
    dlg.m_nDefEffectSpeed = m_nDefEffectSpeed;
    dlg.m_nEffectType = side.nType;
    dlg.m_nEffectPattern = side.nPattern;
    dlg.m_nEffectDir = side.nDir;
    dlg.m_nEffectSpeed = side.nSpeed;
    dlg.m_strEffect2dv = side.str2dv;
    dlg.m_strEffect3dv = side.str3dv;
    // The sound and the change mode belong to the in-effect.
    if (!bOut) {
        m_nAudioNo = QvsBoxNumber(Box(IDC_QVS_AUDIO).GetWindowText());
        m_nAudioDelay = QvsBoxNumber(Box(IDC_QVS_DELAY).GetWindowText());
        // Taken from the list now because ShowEffects sets the list from this member after OK. No
        // selection, -1, counts as 0.
        m_nDirectPlay = std::max(List(IDC_QVS_CHANGE_MODE).GetCurSel(), 0);
        dlg.m_nAudioNo = m_nAudioNo;
        dlg.m_nAudioDelay = m_nAudioDelay;
    }
    // On cancel nothing is copied back and the boxes are not redrawn; the members keep the values
    // just read from them.
    if (dlg.DoModal() == IDOK) {
        side.nType = dlg.m_nEffectType;
        side.nPattern = dlg.m_nEffectPattern;
        side.nDir = dlg.m_nEffectDir;
        side.nSpeed = dlg.m_nEffectSpeed;
        side.str2dv = dlg.m_strEffect2dv;
        side.str3dv = dlg.m_strEffect3dv;
        if (!bOut) {
            m_nAudioNo = dlg.m_nAudioNo;
            m_nAudioDelay = dlg.m_nAudioDelay;
        }
        ShowEffects();
    }
    m_bUpdating = 0;
}

void CQvsDlg::OnList()
{
    // An area is required because its character heads every page label.
    if (m_bUpdating || m_nAreaIndex < 0) return;
    m_bUpdating = 1;
    CQvsListDialog dlg(this);
    dlg.m_strQvsFolder = m_strQvsFolder;
    const char16_t c = CVyrFiles::QvsAreaIndexToChar(m_nAreaIndex, FALSE);
    // Pages hold 50 addresses each, so for area A page 3 is labelled "A150".
    for (int p = 0; p < QVS_LIST_PAGES; ++p) dlg.m_strPageLabel[size_t(p)].Format(u"%c%03d", c, p * 50);
    if (m_nAddress >= 0 && m_nAddress <= 999) {
        // Address 123 opens page 2 with cell 23 marked. An address outside 0 to 999 leaves the
        // list dialog's own starting values.
        dlg.m_nInitPage = m_nAddress / 50;
        dlg.m_nInitCell = m_nAddress % 50;
    }
    const bool bChosen = dlg.DoModal() == IDOK && dlg.m_nSelectAddress >= 0;
    // Must come before the box is written: with the guard still set OnChangeAddress would return
    // at once and the chosen address would not load.
    m_bUpdating = 0;
    // Through the edit, whose handler loads the address.
    if (bChosen) {
        CString str;
        str.Format(u"%d", dlg.m_nSelectAddress);
        Box(IDC_QVS_ADDRESS).SetWindowText(str);
    }
}

void CQvsDlg::OnSetTitle()
{
    if (m_bUpdating) return;
    m_bUpdating = 1;
    if (m_aItemStrings.empty()) {
        Box(IDC_QVS_TITLE).SetWindowText(CString());
    } else {
        // Wraps round when the index has run past the last string, so with two strings repeated
        // presses give first, second, first. Only the box changes here; OnOK moves its text into
        // m_strTitle.
        if (m_nTitleIndex < 0 || m_nTitleIndex >= static_cast<int>(m_aItemStrings.size())) m_nTitleIndex = 0;
        Box(IDC_QVS_TITLE).SetWindowText(m_aItemStrings[static_cast<size_t>(m_nTitleIndex)]);
        ++m_nTitleIndex;
    }
    m_bUpdating = 0;
}

BOOL CQvsDlg::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_QVS_LIST: OnList(); return TRUE;
    case IDC_QVS_SET_TITLE: OnSetTitle(); return TRUE;
    // The command is swallowed, so it does not reach the base class.
    case IDC_QVS_EMPTY: return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

// Checks the address, collects the boxes and closes with IDOK. An early return leaves the dialog
// open, and by the read-only check the members have already taken the values from the boxes.
void CQvsDlg::OnOK()
{
    // 1.
    if (m_nMode <= 3 || m_nMode == 5) {
        // Reached in modes 0 to 3 and 5, which need a complete address.
        if (m_nAreaIndex < 0) {
            AfxMessageBox(u"無効なエリアです。", MB_OK);
            List(IDC_QVS_AREA).setFocus();
            return;
        }
        if (m_nAddress < 0 || m_nAddress > 999) {
            AfxMessageBox(u"無効なアドレスです。", MB_OK);
            Box(IDC_QVS_ADDRESS).setFocus();
            Box(IDC_QVS_ADDRESS).SetSel(0, -1);
            return;
        }
    }
    // 2.
    if (!IsOpenMode()) {
        m_strTitle = Box(IDC_QVS_TITLE).GetWindowText();
        // A list with no selection gives -1; the earlier type is then kept instead of storing -1.
        if (const int n = List(IDC_QVS_IN_KIND).GetCurSel(); n >= 0) m_nInEffectType = n;
        if (const int n = List(IDC_QVS_OUT_KIND).GetCurSel(); n >= 0) m_nOutEffectType = n;
        m_nInEffectPattern = QvsBoxNumber(Box(IDC_QVS_IN_PATTERN).GetWindowText());
        m_nInEffectDir = QvsBoxNumber(Box(IDC_QVS_IN_DIR).GetWindowText());
        m_nInEffectSpeed = QvsBoxNumber(Box(IDC_QVS_IN_SPEED).GetWindowText());
        m_nOutEffectPattern = QvsBoxNumber(Box(IDC_QVS_OUT_PATTERN).GetWindowText());
        m_nOutEffectDir = QvsBoxNumber(Box(IDC_QVS_OUT_DIR).GetWindowText());
        m_nOutEffectSpeed = QvsBoxNumber(Box(IDC_QVS_OUT_SPEED).GetWindowText());
        m_nAudioNo = QvsBoxNumber(Box(IDC_QVS_AUDIO).GetWindowText());
        m_nAudioDelay = QvsBoxNumber(Box(IDC_QVS_DELAY).GetWindowText());
        m_nDirectPlay = std::max(List(IDC_QVS_CHANGE_MODE).GetCurSel(), 0);
    }
    // 3.
    if (m_bWorkSpec) {
        m_nWorkMinutes = QvsBoxNumber(List(IDC_QVS_MINUTES).GetWindowText());
        m_nRank = std::max(List(IDC_QVS_RANK).GetCurSel(), 0);
    }
    // 4.
    if (m_bReadOnly) {
        // The flag dates from the last UpdateAddressInfo, that is, from when the address was last
        // loaded; the file is not looked at again here.
        AfxMessageBox(u"指定したアドレスは読み取り専用です。", MB_OK);
        return;
    }
    EndDialog(IDOK);
}

// Runs the command from the event loop after the current key event has returned, since the command
// may close the dialog or open a message box while the filter is still at work. With this as
// context, Qt drops the call if the dialog is destroyed first.
void CQvsDlg::Post(UINT nID)
{
    QTimer::singleShot(0, this, [this, nID] { OnCommand(nID); });
}

// Returns TRUE when the key is used up and must not reach the focused control. The order sets
// precedence: Enter, F1, the configured shortcuts, then the rank keys.
BOOL CQvsDlg::PreTranslateKey(UINT nVirtKey, bool bCtrl, bool bShift, bool bAlt)
{
    // 1.
    if (nVirtKey == VK_QVS_RETURN) {
        const int nOKMode = GetCptDrawApp() != nullptr ? GetCptDrawApp()->m_CptDrawIni.GetQvsDialogOKMode() : 0;
        // With setting 0 Enter is swallowed, so it cannot confirm by accident; with 2 it passes
        // only together with Ctrl; other values let it through to the normal dialog handling.
        if (nOKMode == 0) return TRUE;
        if (nOKMode == 2 && !bCtrl) return TRUE;
        return FALSE;
    }
    // 2.
    if (nVirtKey == VK_QVS_F1) {
        Post(IDC_QVS_SET_TITLE);
        return TRUE;
    }
    // 3.
    const struct { const QVS_SHORTCUT& sc; UINT nID; } shortcuts[] = {
        {m_scOK, IDOK}, {m_scCancel, IDCANCEL}, {m_scTitle, IDC_QVS_SET_TITLE}};
    // The first match wins, so if OK and cancel are given the same shortcut, it acts as OK.
    for (const auto& s : shortcuts)
        if (QvsShortcutMatches(s.sc, nVirtKey, bCtrl, bShift, bAlt)) {
            Post(s.nID);
            return TRUE;
        }
    // 4.
    if (m_bWorkSpec)
        for (int nRank = 0; nRank < 5; ++nRank)
            if (QvsAccelMatches(m_accRank[nRank], nVirtKey, bCtrl, bShift, bAlt)) {
                // One key both picks the rank and confirms. The selection is made at once, so the
                // posted OnOK already finds it in the list.
                List(IDC_QVS_RANK).SetCurSel(nRank);
                Post(IDOK);
                return TRUE;
            }
    return FALSE;
}

bool CQvsDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The filter sees every event in the application, including those sent to objects that are not
    // widgets, so the type is tested before the cast below.
    if (pEvent->type() == QEvent::KeyPress && pWatched->isWidgetType()) {
        auto* pWidget = static_cast<QWidget*>(pWatched);
        // isAncestorOf is true only within the same window, so keys pressed in the address list or
        // the effect dialog opened from here are left to them.
        if (pWidget == this || isAncestorOf(pWidget)) {
            auto* pKey = static_cast<QKeyEvent*>(pEvent);
            const Qt::KeyboardModifiers mods = pKey->modifiers();
            // A key with no virtual-key code comes back as 0 and goes on to the base class.
            const UINT nVirtKey = KwVirtualKeyFromQt(pKey->key(), (mods & Qt::KeypadModifier) != 0);
            if (nVirtKey != 0 && PreTranslateKey(nVirtKey, (mods & Qt::ControlModifier) != 0,
                                                 (mods & Qt::ShiftModifier) != 0, (mods & Qt::AltModifier) != 0))
                return true;
        }
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}
