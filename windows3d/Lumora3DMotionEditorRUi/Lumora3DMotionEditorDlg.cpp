/*
 * Runs the motion editor's main window: four views of one scene, a property area, and a tree with
 * motion edit dialogs below. OnInitDialog builds the parts, and SetEditObject turns a selected
 * tree object into the editor, property page and view mode that go with it. Menu and buttons meet
 * in OnCommand; keys come through an application-wide event filter. The scene root holds the time,
 * the spin box mirrors it in frames, and m_nBusy keeps the dialog's own writes to the frame box
 * from being read as typing. Replacing scene data needs ResetEditors before and ShowRootAgain
 * after, because the parts keep raw pointers into the scene.
 */
#include "windows3d/Lumora3DMotionEditorRUi/Lumora3DMotionEditorDlg.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/document/MotionSelect.h"
#include "platform/Clock.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"
#include "platform/gl/KwPlatformGL.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Resources.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorLog.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/Lumora3DMotionEditorRUi/EditMotionDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/SelectObjectDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/TimeEditDlg.h"
#include "windows3d/uikit/EditorCtlColor.h"
#include "windows3d/uikit/PngImageCache.h"

const char16_t* const CLumora3DMotionEditorDlg::kCloseText = u"編集シーンを反映しますか？";
const char16_t* const CLumora3DMotionEditorDlg::kCloseCaption = u"motion editor";

namespace {

// Registry section for the view type, the window rectangles and the two dragged edges. Under
// another name the stored layouts would no longer be found.
constexpr const char16_t* kSubKey = u"CLumora3DMotionEditorDlg";
constexpr const char16_t* kNoSelection = u"オブジェクトが選択されていません。";
constexpr const char16_t* kEditCaption = u"モーションエディット";
// Milliseconds for both timers. At 29 the tick is a little shorter than the 33.3 of a frame at 30
// a second; OnTimer counts frames by the clock, so this sets how often the picture is redrawn and
// not how fast a move plays.
constexpr int kTimerPeriod = 29;
// Serves twice in OnTimer: as the playing rate, and as the limit of due frames (one second's
// worth) above which the play stops catching up.
constexpr int64_t kPlayFramesPerSecond = 30;
// Pixels at the top of the property area left free for its caption; ArrangeViews puts the property
// pages below them.
constexpr int kCaptionBand = 24;

// A null object is of no type, so the result of an ancestor search that found nothing can be
// tested directly.
bool Is(CEditorObject* p, const char16_t* pszPrefix) { return p && p->IsTypeOf(pszPrefix); }

CString SecondsText(int nFrame) { return MEditorSecondsText(nFrame) + CString(u"sec"); }

COLORREF MainCtlColor(CDC* pDC, UINT nCtlColor, COLORREF) { return EditorCtlColor(pDC, nullptr, nCtlColor); }

// The main dialog's side of a motion edit dialog.
class CEditMotionAdapter : public CMEditorMotionEditor {
public:
    // The dialog starts hidden, since SetEditObject shows the one editor it picks and hides the
    // others.
    CEditMotionAdapter(QWidget* pParent, const char16_t* pszName) : m_dlg(pParent)
    {
        m_dlg.SetRegistryName(CString(pszName));
        m_dlg.CreateDlg(pParent);
        m_dlg.hide();
    }
    CWnd* GetEditorWnd() override { return &m_dlg; }
    CUnderBaseActiveEditor* GetLayoutEditor() override { return &m_dlg; }
    void SetKeyFramePage(CKeyFrameProp_R_Dlg* pPage) override { m_dlg.SetKeyFramePanel(pPage); }
    // The casts turn an object of another type into null. ResetEditors passes three nulls to
    // unbind the dialog before the scene's objects go away.
    void SetEditTarget(CEditorObject* pRoot, CEditorObject* pOwner, CEditorObject* pMotion) override
    {
        m_dlg.SetEditTarget(dynamic_cast<CVyr3DObject*>(pRoot), dynamic_cast<CVyr3DObject*>(pOwner),
                            dynamic_cast<CMotion*>(pMotion));
    }
    CMotion* GetMotion() override { return m_dlg.m_pMotion; }
    void ShowKeyFrameDisplay() override { m_dlg.SetViewMode(0); }
    void Undo() override { m_dlg.UndoMotion(); }
    void Redo() override { m_dlg.RedoMotion(); }
    void Copy() override { m_dlg.OnCopy(); }
    void Paste() override { m_dlg.OnPaste(); }
    void Add() override { m_dlg.OnAdd(); }
    void Delete() override { m_dlg.OnDelete(); }
    // The graph takes what it nudges by; the release is the undo point.
    void OnCtrlKey(UINT nKey) override { m_dlg.NudgeKeys(nKey); }
    void OnShiftKey(UINT nKey) override { m_dlg.NudgeKeys(nKey); }
    void OnPlainKey(UINT nKey) override { m_dlg.NudgeKeys(nKey); }
    // eventFilter drops the releases of auto-repeat, so holding a key gives many nudges and then a
    // single commit.
    void OnKeyUp(UINT) override { m_dlg.CommitGraphEdit(); }
    bool RedrawGraph() override
    {
        m_dlg.RefreshView(0);
        return true;
    }
    void Reread() override { m_dlg.RefreshView(1); }
    void SetActiveChannel(int nChannel, int nKey) override { m_dlg.SelectChannelKey(nChannel, nKey); }

private:
    CEditMotion_Dlg m_dlg;
};

// The factory is a function-local static, so it exists at its first use whatever the order in
// which other static objects are set up. It starts empty, and OnInitDialog then builds a
// CEditMotionAdapter for each slot.
MEditorMotionEditorFactory& EditorFactory()
{
    static MEditorMotionEditorFactory s_fn;
    return s_fn;
}

// The order is that of m_editDialogs: 0 for a selection without a motion, then position, rotation,
// size and colour. SetEditObject uses these indexes as plain numbers and GetKindDialogMotion adds
// 1 to a kind to reach them, so an entry cannot move alone.
constexpr const char16_t* kEditDialogNames[] = {u"EditNoneMotionDlg", u"EditMoveMotionDlg", u"EditRotateMotionDlg",
                                                u"EditSizeMotionDlg", u"EditColorMotionDlg"};

// Virtual-key codes of the keys the dialog tells apart.
constexpr UINT VK_SHIFT_ = 0x10, VK_CONTROL_ = 0x11, VK_SPACE_ = 0x20, VK_LEFT_ = 0x25, VK_UP_ = 0x26,
               VK_RIGHT_ = 0x27, VK_DOWN_ = 0x28, VK_DELETE_ = 0x2E;

// Qt's codes for A to Z and 0 to 9 equal the Windows virtual-key codes (both are the ASCII values,
// 'C' being 0x43), so they pass through and OnKeyDown can compare with 'C' or 'V'. A key not
// listed gives 0, which matches no case there.
UINT VirtualKeyOf(const QKeyEvent* p)
{
    const int k = p->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<UINT>(k);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<UINT>(k);
    switch (k) {
    case Qt::Key_Shift: return VK_SHIFT_;
    case Qt::Key_Control: return VK_CONTROL_;
    case Qt::Key_Space: return VK_SPACE_;
    case Qt::Key_Left: return VK_LEFT_;
    case Qt::Key_Up: return VK_UP_;
    case Qt::Key_Right: return VK_RIGHT_;
    case Qt::Key_Down: return VK_DOWN_;
    case Qt::Key_Delete: return VK_DELETE_;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Backspace: return 0x08;
    default: return 0;
    }
}

// The menu of the dialog, as its resource holds it.
std::vector<CKwMenuItem> MainMenu()
{
    using M = CLumora3DMotionEditorDlg;
    // PrepareHost sends the chosen ID to OnCommand, so a new entry needs its case there; without
    // one the ID goes on to the base class.
    return {
        {CString(u"ファイル(&F)"), 0,
         {{CString(u"シーンを開く(&O)..."), M::ID_OPEN_SCENE, {}},
          {CString(u"シーンを保存(&S)..."), M::ID_SAVE_SCENE, {}},
          {CString(), 0, {}},
          {CString(u"モーションを開く(&K)..."), M::ID_OPEN_MOTION, {}},
          {CString(u"モーションを複数へ開く(&L)..."), M::ID_OPEN_MOTIONS, {}},
          {CString(u"モーションを保存(&M)..."), M::ID_SAVE_MOTION, {}},
          {CString(), 0, {}},
          {CString(u"閉じる(&C)"), M::ID_CLOSE, {}}}},
        {CString(u"編集(&E)"), 0,
         {{CString(u"元に戻す(&U)"), M::ID_UNDO, {}},
          {CString(u"やり直し(&R)"), M::ID_REDO, {}},
          {CString(), 0, {}},
          {CString(u"切り取り(&T)"), M::ID_CUT, {}},
          {CString(u"コピー(&C)"), M::ID_COPY, {}},
          {CString(u"貼り付け(&P)"), M::ID_PASTE, {}},
          {CString(), 0, {}},
          {CString(u"追加(&A)"), M::ID_ADD, {}},
          {CString(u"削除(&D)"), M::ID_DELETE, {}},
          {CString(), 0, {}},
          {CString(u"Time編集(&E)"), M::ID_TIME_EDIT, {}}}},
    };
}

} // namespace

// Has an effect only when called before OnInitDialog, which asks the factory once for each edit
// dialog.
void SetMEditorMotionEditorFactoryForTest(MEditorMotionEditorFactory fn) { EditorFactory() = std::move(fn); }

// Fills p with the panes of an arrangement and returns how many it filled. The caller's array
// needs room for four, as types 4 and 5 use that many; an unknown type is laid out as type 0, a
// single pane.
int MEditorArrangeViews(int nType, int w, int h, CRect* p)
{
    // Decides between stacking the panes and setting them side by side, with the change at 4:3.
    // For example 800 by 600 gives 200 >= 200 and stacks, while 800 by 450 gives 150 against 200
    // and goes side by side.
    const bool bTall = h / 3 >= w / 4;
    switch (nType) {
    default:
    case 0:
        p[0] = CRect(0, 0, w, h);
        return 1;
    case 1:
        if (bTall) {
            p[0] = CRect(0, 0, w, h / 2);
            // The bottom is h / 2 * 2 and not h, so that both panes are equally high. With h = 451
            // they are 0 to 225 and 225 to 450, and the odd pixel row stays free.
            p[1] = CRect(0, h / 2, w, h / 2 * 2);
        } else {
            p[0] = CRect(0, 0, w / 2, h);
            p[1] = CRect(w / 2, 0, w / 2 * 2, h);
        }
        return 2;
    case 2:
        for (int i = 0; i < 3; ++i)
            p[i] = bTall ? CRect(0, h / 3 * i, w, h / 3 * (i + 1)) : CRect(w / 3 * i, 0, w / 3 * (i + 1), h);
        return 3;
    case 3:
        if (bTall) {
            p[0] = CRect(0, 0, w / 2, h / 3);
            p[1] = CRect(w / 2, 0, w / 2 * 2, h / 3);
            // The large pane runs to the full height, taking up what the division loses: with h =
            // 100 the small ones end at 33 and this one covers 33 to 100.
            p[2] = CRect(0, h / 3, w, h);
        } else {
            p[0] = CRect(0, 0, w / 3, h / 2);
            p[1] = CRect(0, h / 2, w / 3, h / 2 * 2);
            p[2] = CRect(w / 3, 0, w, h);
        }
        return 3;
    case 4:
        p[0] = CRect(0, 0, w / 2, h / 2);
        p[1] = CRect(w / 2, 0, w / 2 * 2, h / 2);
        p[2] = CRect(0, h / 2, w / 2, h / 2 * 2);
        p[3] = CRect(w / 2, h / 2, w / 2 * 2, h / 2 * 2);
        return 4;
    case 5:
        // Three small panes and one large one. The small ones take a quarter of the height in a
        // row on top, or a quarter of the width in a column at the left.
        if (bTall) {
            for (int i = 0; i < 3; ++i) p[i] = CRect(w / 3 * i, 0, w / 3 * (i + 1), h / 4);
            p[3] = CRect(0, h / 4, w, h);
        } else {
            for (int i = 0; i < 3; ++i) p[i] = CRect(0, h / 3 * i, w / 4, h / 3 * (i + 1));
            p[3] = CRect(w / 4, 0, w, h);
        }
        return 4;
    }
}

// Finds the 16:9 picture for a pane of cw by ch, where r is the space its anchor gives it in the
// pane. The full width is used while the resulting height ends above the pane's bottom; otherwise
// the height leads. With r = (0, 20, 480, 400) in a 480 by 400 pane the picture is 480 by 270, and
// y = 20 + (400 - 20 - 270) / 2 = 75. The arithmetic is whole-numbered, so a side may be up to a
// pixel short.
CRect MEditorFitPicture(const CRect& r, int cw, int ch)
{
    int nWidth = 0;
    int nHeight = 0;
    if (r.top + r.Width() * 9 / 16 < ch) {
        nWidth = r.Width();
        nHeight = r.Width() * 9 / 16;
    } else {
        nHeight = r.Height();
        nWidth = r.Height() * 16 / 9;
    }
    const int x = r.left + (cw - nWidth) / 2;
    const int y = r.top + (ch - r.top - nHeight) / 2;
    return CRect(x, y, x + nWidth, y + nHeight);
}

// pszExtension includes its dot: "scene" with ".lm3d" becomes "scene.lm3d", and "scene.lm3d" comes
// back as it is. The comparison is case-sensitive.
CString MEditorWithExtension(const CString& strPath, const char16_t* pszExtension)
{
    const std::u16string& s = strPath.str();
    const std::u16string ext(pszExtension);
    const size_t nAt = s.find(ext);
    if (nAt != std::u16string::npos && nAt + ext.size() == s.size()) return strPath;
    return CString((s + ext).c_str());
}

CLumora3DMotionEditorDlg::CLumora3DMotionEditorDlg(QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(680, 420), u"ＭＳ Ｐゴシック", 9, pParent), CWndMessengerIF(kRoleMainDialog),
      m_stcViews(this), m_stcProperty(this), m_stcTimeLine(this), m_propBase(&m_stcProperty),
      m_underBase(&m_stcTimeLine), m_editFrame(this, ES_AUTOHSCROLL), m_spinFrame(this), m_stcTime(this),
      m_stcSeconds(this), m_btnView1(this), m_btnView2(this), m_btnView4(this), m_btnMove(this), m_btnRotate(this),
      m_btnSize(this), m_btnHand(this), m_btnCameraReset(this), m_btnPlay(this), m_btnStop(this), m_btnStep(this),
      m_btnTake(this), m_btnTimeEdit(this), m_btnUndo(this), m_btnRedo(this), m_btnBackground(this),
      m_btnNoBackground(this), m_btnOK(this), m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("モーション設定"));
    SetCtlColorHandler(MainCtlColor);
    m_bResizableHost = true;
    // Members of an array are built without a parent, so the bands and views get theirs here.
    for (CStatic& s : m_stcBands) s.setParent(this);
    for (CVisualEdit_Sub_Dlg& v : m_views) v.setParent(&m_stcViews);
    // Both panes stay hidden until OnInitDialog has created their contents and shows them.
    m_propBase.hide();
    m_underBase.hide();
}

// OnDestroy does its work once, so it does not matter that the host's finished signal may have run
// it already. The edit dialogs are released by hand because an adapter holds its dialog by value
// while the dialog is a Qt child of m_underBase: if the pane went first, Qt would delete a child
// that is a member of another object.
CLumora3DMotionEditorDlg::~CLumora3DMotionEditorDlg()
{
    OnDestroy();
    // The motion edit dialogs live in the under-base pane's area.
    for (auto& p : m_editDialogs) p.reset();
    ClearPngImageCache();
}

QWidget* CLumora3DMotionEditorDlg::HostWindow() const { return m_pHost; }

CWnd* CLumora3DMotionEditorDlg::FindItem(UINT nID) { return GetDlgItem(static_cast<int>(nID)); }

// Joins the dialog to the window it fills. m_pHost has to be set before RestoreWindowState, which
// places that window, and the menu bar has to be in the layout by then because its height is taken
// off the dialog's space.
void CLumora3DMotionEditorDlg::PrepareHost(QWidget& host)
{
    m_pHost = &host;
    auto* pBar = new QMenuBar(&host);
    KW_MENU_HOOKS hooks;
    hooks.fnRun = [this](UINT nID) { OnCommand(nID); };
    KwFillQtMenu(pBar, MainMenu(), hooks);
    if (host.layout()) host.layout()->setMenuBar(pBar);
    host.setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    host.setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    host.installEventFilter(this);
    // WM_DESTROY comes while the window still stands: its rectangle is kept.
    if (auto* pDialog = qobject_cast<QDialog*>(&host))
        QObject::connect(pDialog, &QDialog::finished, this, [this] { OnDestroy(); });
    // The stored state needs the window the dialog fills.
    ++m_nRestoring;
    // The geometry calls in here raise resize events. While m_nRestoring is up AfterSizeChange
    // ignores them; otherwise it would store a half-restored layout over the one being read.
    RestoreWindowState();
    --m_nRestoring;
}

void CLumora3DMotionEditorDlg::SetupButtons()
{
    struct Button {
        CButtonImage* p;
        UINT nID;
        const char16_t* pszText;
        const char16_t* pszTip;
        UINT nImage;
        bool bCheck;
    };
    // One row per button. The picture number is the first of four consecutive ones (6155 stands
    // for 6155 to 6158), and 0 means a button with text only.
    const Button buttons[] = {
        {&m_btnTimeEdit, IDC_TIME_EDIT, u"ET", u"タイム編集", 6155, false},
        {&m_btnUndo, IDC_UNDO, u"UN", u"アンドゥ", 6159, false},
        {&m_btnRedo, IDC_REDO, u"RE", u"リドゥ", 6163, false},
        {&m_btnPlay, IDC_PLAY, u"▲", u"再生", 6227, true},
        {&m_btnStop, IDC_STOP, u"■", u"ストップ", 6235, false},
        {&m_btnStep, IDC_STEP, u"||>", u"ステップ", 6239, false},
        {&m_btnTake, IDC_TAKE, u"Take", u"テイク", 6243, false},
        {&m_btnView1, IDC_VIEW1, u"①", u"編集スクリーン１", 6167, true},
        {&m_btnView2, IDC_VIEW2, u"②", u"編集スクリーン２", 6171, true},
        {&m_btnView4, IDC_VIEW4, u"④", u"編集スクリーン４", 6175, true},
        {&m_btnMove, IDC_MOVE, u"{動}", u"位置編集", 6179, true},
        {&m_btnRotate, IDC_ROTATE, u"回", u"回転編集", 6183, true},
        {&m_btnSize, IDC_SIZE, u"大", u"縮尺編集", 6187, true},
        {&m_btnHand, IDC_HAND, u"手", u"編集カメラ移動", 6191, true},
        {&m_btnCameraReset, IDC_CAMERA_RESET, u"戻", u"編集カメラリセット", 6195, false},
        {&m_btnBackground, IDC_BACKGROUND, u"背景", u"背景画像セット", 6199, false},
        {&m_btnNoBackground, IDC_NO_BACKGROUND, u"背無", u"背景画像削除", 0, false},
        {&m_btnOK, IDC_OK, u"ＯＫ", nullptr, 0, false},
        {&m_btnCancel, IDC_CANCEL, u"キャンセル", nullptr, 0, false},
    };
    for (const Button& b : buttons) {
        b.p->SetDlgCtrlID(static_cast<int>(b.nID));
        b.p->SetWindowText(CString(b.pszText));
        b.p->SetBlendColor(kEditorControlBack);
        if (b.nImage) {
            b.p->SetBitmaps(b.nImage, b.nImage + 1, b.nImage + 2, b.nImage + 3);
            // Play has four pictures of its own for the checked state; the other check buttons
            // reuse the third and fourth of their normal set.
            if (b.nID == IDC_PLAY) b.p->SetCheckedImages(6231, 6233, 6232, 6234);
            else if (b.bCheck) b.p->SetCheckedImages(b.nImage + 2, b.nImage + 2, b.nImage + 2, b.nImage + 3);
        }
        if (b.pszTip) b.p->setToolTip(QString::fromUtf16(b.pszTip));
        // The ID is copied so that the handler can capture it by value: b refers to a local table
        // that is gone by the time a click comes.
        const UINT nID = b.nID;
        b.p->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    m_btnOK.SetGradientColors(0x4FB7D9);
    m_btnOK.SetGradientBottom(0x037BCB);
    m_btnNoBackground.SetWindowText(CString());
    // "Take:%d" counts the takes while playing; its picture is blank for it.
    m_btnTake.m_bTextOnImage = 1;
}

// The order matters. The items are placed before the anchors take them up, the views exist before
// SetupGL uses view 0's context, and the edit dialogs and pages exist before SetEditObject picks
// among them. Until m_nStarted is set near the end, size changes, edits of the frame box and the
// teardown in OnDestroy have no effect.
BOOL CLumora3DMotionEditorDlg::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    ClearPngImageCache();
    WriteMELogDialogStart();

    struct Item {
        CWnd* p;
        UINT nID;
        const char16_t* pszText;
        RECT rc;
    };
    // The rectangles are in the units of the 680 by 420 template, not in pixels. A null text
    // leaves the window's text to other code, such as SetupButtons.
    const Item items[] = {
        {&m_stcProperty, IDC_PROPERTY, u"プロパティ", {4, 4, 186, 250}},
        {&m_stcTimeLine, IDC_TIMELINE, u"タイムライン", {4, 254, 676, 416}},
        {&m_stcViews, IDC_VIEWS, nullptr, {190, 22, 676, 232}},
        {&m_btnPlay, IDC_PLAY, nullptr, {192, 235, 210, 249}},
        {&m_btnStop, IDC_STOP, nullptr, {212, 235, 230, 249}},
        {&m_btnTake, IDC_TAKE, nullptr, {254, 235, 286, 249}},
        {&m_btnStep, IDC_STEP, nullptr, {232, 235, 252, 249}},
        {&m_stcTime, IDC_TIME_LABEL, u"Time:", {292, 237, 312, 247}},
        {&m_editFrame, IDC_FRAME_EDIT, u"0 F", {314, 235, 360, 249}},
        {&m_spinFrame, IDC_FRAME_SPIN, nullptr, {360, 235, 370, 249}},
        {&m_stcSeconds, IDC_SECONDS, u"0sec", {374, 237, 420, 247}},
        {&m_btnView1, IDC_VIEW1, nullptr, {192, 5, 208, 19}},
        {&m_btnView2, IDC_VIEW2, nullptr, {209, 5, 225, 19}},
        {&m_btnView4, IDC_VIEW4, nullptr, {226, 5, 242, 19}},
        {&m_btnMove, IDC_MOVE, nullptr, {250, 5, 266, 19}},
        {&m_btnRotate, IDC_ROTATE, nullptr, {267, 5, 283, 19}},
        {&m_btnSize, IDC_SIZE, nullptr, {284, 5, 300, 19}},
        {&m_btnHand, IDC_HAND, nullptr, {301, 5, 317, 19}},
        {&m_btnCameraReset, IDC_CAMERA_RESET, nullptr, {318, 5, 334, 19}},
        {&m_btnBackground, IDC_BACKGROUND, nullptr, {342, 5, 366, 19}},
        {&m_btnNoBackground, IDC_NO_BACKGROUND, nullptr, {367, 5, 391, 19}},
        {&m_stcBands[0], IDC_BAND, nullptr, {190, 3, 574, 21}},
        {&m_stcBands[4], IDC_BAND4, nullptr, {244, 5, 246, 19}},
        {&m_stcBands[1], IDC_BAND2, nullptr, {336, 5, 338, 19}},
        {&m_stcBands[2], IDC_BAND3, nullptr, {393, 5, 395, 19}},
        {&m_stcBands[3], IDC_TRANSPORT_BAND, nullptr, {190, 233, 424, 251}},
        {&m_btnOK, IDC_OK, nullptr, {580, 4, 626, 19}},
        {&m_btnCancel, IDC_CANCEL, nullptr, {630, 4, 676, 19}},
        {&m_btnTimeEdit, IDC_TIME_EDIT, nullptr, {400, 5, 416, 19}},
        {&m_btnUndo, IDC_UNDO, nullptr, {417, 5, 433, 19}},
        {&m_btnRedo, IDC_REDO, nullptr, {434, 5, 450, 19}},
    };
    for (const Item& item : items) {
        item.p->SetDlgCtrlID(static_cast<int>(item.nID));
        if (item.pszText) item.p->SetWindowText(CString(item.pszText));
        PlaceItem(item.p, item.rc);
    }
    // The bands lie behind the buttons: the first spans x 190 to 574 and so covers the whole tool
    // row. Left on top, they would hide the buttons and take their clicks.
    for (CStatic& s : m_stcBands) s.lower();
    SetupButtons();

    // The four views; 1 to 3 draw with view 0's context.
    for (int i = 0; i < kViews; ++i) {
        m_views[i].m_nPane = i;
        // Each view gets the other three as a list without gaps; view 1, for example, gets views
        // 0, 2 and 3.
        int k = 0;
        for (int j = 0; j < kViews; ++j)
            if (j != i) m_views[i].m_pSiblings[k++] = &m_views[j];
        m_views[i].CreateDlg(&m_stcViews);
    }
    // Comes after the creation loop because it copies view 0's context handle. A later change of
    // that handle would not reach the other views by itself.
    for (int i = 1; i < kViews; ++i) m_views[i].m_view.m_hDrawGLRC = m_views[0].m_view.m_hOwnGLRC;
    m_views[0].m_view.m_bActive = 1;

    m_underBase.CreateDlg(&m_stcTimeLine);
    m_underBase.show();
    const MEditorMotionEditorFactory& factory = EditorFactory();
    for (int k = 0; k < kEditDialogs; ++k) {
        // A factory may return null for a slot, which an adapter then fills. After this loop no
        // slot is empty, and SetEditObject and ShowRootAgain rely on that when they use an entry
        // without testing it.
        m_editDialogs[k] = factory ? factory(&m_underBase, k, kEditDialogNames[k]) : nullptr;
        if (!m_editDialogs[k]) m_editDialogs[k] = std::make_unique<CEditMotionAdapter>(&m_underBase, kEditDialogNames[k]);
        if (CWnd* p = m_editDialogs[k]->GetEditorWnd()) p->hide();
    }

    m_propBase.m_keyFrameProp.SetSceneInterface(m_pScene);
    m_propBase.CreateDlg(&m_stcProperty);
    for (CPropDialog* p : {static_cast<CPropDialog*>(&m_propBase.m_keyFrameProp),
                           static_cast<CPropDialog*>(&m_propBase.m_objectProp),
                           static_cast<CPropDialog*>(&m_propBase.m_frameGroupProp),
                           static_cast<CPropDialog*>(&m_propBase.m_soundProp)}) {
        p->m_nFill = 1;
        p->CreateDlg(&m_propBase);
        p->hide();
    }
    m_propBase.show();
    for (auto& p : m_editDialogs) p->SetKeyFramePage(&m_propBase.m_keyFrameProp);

    m_underBase.RebuildTree(m_pScene);

    m_spinFrame.SetRange32(0, kMEditorMaxFrame);
    m_nPlayState = kPlayStopped;
    // Stop, Step and Take have something to act on only after a first Play; OnPlay enables them
    // and OnStop disables them again.
    for (CButtonImage* p : {&m_btnStop, &m_btnStep, &m_btnTake}) p->EnableWindow(FALSE);

    // textChanged also fires when the program writes the text, not only on typing, which is why
    // the writers raise m_nBusy around their changes.
    if (auto* pLine = qobject_cast<QLineEdit*>(m_editFrame.GetField())) {
        QObject::connect(pLine, &QLineEdit::textChanged, this, [this] { OnFrameEditChanged(); });
    }
    // Key events go to whichever child has the focus, so the dialog listens at the application and
    // eventFilter picks out those of its own window. OnDestroy takes the filter off again.
    qApp->installEventFilter(this);

    SetupAnchors();
    NormalizeSceneKeyTimes();
    SetupGL();
    // The first edited object is the root. For a scene object that means editor 0 and no property
    // page; without a scene nothing is chosen and the edit commands stay idle.
    SetEditObject(GetSceneRoot());

    // From here on size changes are laid out and stored, and typed frames reach the scene.
    m_nStarted = 1;
    m_pTimer1 = new QTimer(this);
    QObject::connect(m_pTimer1, &QTimer::timeout, this, [this] { OnTimer(1); });
    m_pTimer2 = new QTimer(this);
    QObject::connect(m_pTimer2, &QTimer::timeout, this, [this] { OnTimer(2); });
    // Timer 2 runs until OnDestroy, as the players have to be kept in step while stopped or paused
    // too. Timer 1 is started by OnPlay and stopped by OnStop or by hiding the dialog; it keeps
    // running through a pause.
    m_pTimer2->start(kTimerPeriod);
    WriteMELogDialogReady();
    return TRUE;
}

// The position in this table is used as a number below and in RestoreWindowState: 0 to 2 are the
// view, property and timeline areas, 3 to 10 the transport row, 11 to 24 the tool row with its
// bands, 25 the transport band, 26 and 27 OK and Cancel, 28 to 30 time edit, undo and redo. A new
// window therefore goes at the end, with kAnchors raised to match.
void CLumora3DMotionEditorDlg::SetupAnchors()
{
    CLayoutAnchor* a = m_anchors;
    CWnd* const wnds[kAnchors] = {&m_stcViews, &m_stcProperty, &m_stcTimeLine, &m_btnPlay, &m_btnStop, &m_btnTake,
                                  &m_btnStep, &m_stcTime, &m_editFrame, &m_spinFrame, &m_stcSeconds, &m_btnView1,
                                  &m_btnView2, &m_btnView4, &m_btnMove, &m_btnRotate, &m_btnSize, &m_btnHand,
                                  &m_btnCameraReset, &m_btnBackground, &m_btnNoBackground, &m_stcBands[0],
                                  &m_stcBands[4], &m_stcBands[1], &m_stcBands[2], &m_stcBands[3], &m_btnOK,
                                  &m_btnCancel, &m_btnTimeEdit, &m_btnUndo, &m_btnRedo};
    for (int i = 0; i < kAnchors; ++i) a[i].Init(wnds[i]);
    CLayoutAnchor& views = a[0];
    CLayoutAnchor& prop = a[1];
    CLayoutAnchor& timeline = a[2];
    prop.anchorLeft = prop.anchorTop = true;
    // The right edge of the property area and the top edge of the timeline are the two that can be
    // dragged, and the two whose positions SaveWindowState stores.
    prop.dragRight = true;
    prop.SetNeighbours(nullptr, nullptr, &timeline);
    timeline.anchorLeft = timeline.anchorRight = timeline.anchorBottom = true;
    timeline.dragTop = true;
    views.anchorLeft = views.anchorRight = views.anchorTop = true;
    // The view area has the property area at its left and the timeline below, so it takes whatever
    // space the two dragged edges leave.
    views.SetNeighbours(&prop, nullptr, &timeline);
    // The transport row follows both dragged edges, while the tool row at the top follows only the
    // property area's right edge.
    for (int i = 3; i <= 10; ++i) a[i].SetNeighbours(&prop, nullptr, &timeline);
    for (int i = 11; i <= 24; ++i) a[i].SetNeighbours(&prop, nullptr, nullptr);
    for (int i = 28; i < kAnchors; ++i) a[i].SetNeighbours(&prop, nullptr, nullptr);
    a[21].anchorRight = true;
    a[25].anchorTop = true;
    a[25].SetNeighbours(&prop, nullptr, &timeline);
    for (int i : {26, 27}) a[i].anchorRight = a[i].anchorTop = true;
}

bool CLumora3DMotionEditorDlg::ApplyAnchors()
{
    bool bMoved = false;
    // Apply stands before the || on purpose: the other way round, the first anchor that moved
    // would end the evaluation and the later ones would not be placed.
    for (CLayoutAnchor& a : m_anchors) bMoved = a.Apply() || bMoved;
    return bMoved;
}

// Gives each shown view its pane and hides the rest, then fits the 16:9 picture into what the
// pane's own anchors leave. The property pages are placed here as well, so a change of any area
// needs only this call after ApplyAnchors.
void CLumora3DMotionEditorDlg::ArrangeViews()
{
    CRect rc;
    m_stcViews.GetClientRect(&rc);
    CRect places[kViews];
    const int nShown = MEditorArrangeViews(m_nViewType, rc.Width(), rc.Height(), places);
    for (int i = 0; i < kViews; ++i) {
        CVisualEdit_Sub_Dlg& v = m_views[i];
        if (i >= nShown) {
            v.hide();
            continue;
        }
        v.setGeometry(places[i].left, places[i].top, places[i].Width(), places[i].Height());
        v.show();
        CRect rcAnchor;
        // When the anchor reports no change it has given no new rectangle, so the view's present
        // one is read instead.
        if (!v.m_anchorView.Apply(&rcAnchor)) GetRectInParent(&v.m_view, &rcAnchor);
        const CRect rcPicture = MEditorFitPicture(rcAnchor, places[i].Width(), places[i].Height());
        v.m_view.setGeometry(rcPicture.left, rcPicture.top, rcPicture.Width(), rcPicture.Height());
        v.m_anchorViewType.Apply();
        v.m_anchorZoom.Apply();
        v.update();
    }
    if (CPropDialog* p = m_propBase.m_pCurrent) p->update();
    CRect rcProp;
    m_stcProperty.GetClientRect(&rcProp);
    m_propBase.setGeometry(0, kCaptionBand, rcProp.Width(), std::max(0, rcProp.Height() - kCaptionBand));
}

void CLumora3DMotionEditorDlg::RefitUnderBase() { m_underBase.LayoutPane(&m_stcTimeLine); }

// The maximised and the normal window have separate entries, so each gets its own divider
// positions back. A minimised window is skipped, as its geometry says nothing about the layout.
void CLumora3DMotionEditorDlg::SaveWindowState()
{
    QWidget* pHost = m_pHost;
    if (!pHost || pHost->isMinimized()) return;
    const int bMax = pHost->isMaximized() ? 1 : 0;
    RegSetEditorInt(kSubKey, u"DialogState", bMax);
    const QRect g = pHost->geometry();
    const RECT rc{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    RECT rcTimeLine{};
    RECT rcProp{};
    CRect r;
    GetRectInParent(&m_stcTimeLine, &r);
    rcTimeLine = r;
    GetRectInParent(&m_stcProperty, &r);
    rcProp = r;
    RegSetEditorRect(kSubKey, bMax ? u"DialogRect_Max" : u"DialogRect", rc);
    RegSetEditorInt(kSubKey, bMax ? u"Dialog_UnderBase_Top_Max" : u"Dialog_UnderBase_Top", rcTimeLine.top);
    // The distance from the right side of the dialog is stored, the same measure that
    // RestoreWindowState hands to SetMargin: 1000 pixels of width with the area ending at 280
    // gives 720.
    RegSetEditorInt(kSubKey, bMax ? u"Dialog_PropTabRight_Max" : u"Dialog_PropTabRight", width() - rcProp.right);
}

void CLumora3DMotionEditorDlg::RestoreWindowState()
{
    QWidget* pHost = m_pHost;
    // Places the window from one set of stored entries, then the two dividers. The dialog must
    // have its new size before the dividers are read, because their limits are worked out from
    // height() and width().
    const auto place = [&](const char16_t* pszRect, const char16_t* pszTop, const char16_t* pszRight) {
        RECT rc{};
        // An empty or inverted rectangle is ignored and the window stays where it is.
        if (pHost && RegGetEditorRect(kSubKey, pszRect, &rc) && rc.right > rc.left && rc.bottom > rc.top)
            pHost->setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        if (pHost) {
            // The dialog fills the window's client area below its menu; a
            // hidden window lays it out only when shown.
            QWidget* pBar = pHost->layout() ? pHost->layout()->menuBar() : nullptr;
            const int nBar = pBar ? pBar->sizeHint().height() : 0;
            setGeometry(0, nBar, pHost->width(), std::max(0, pHost->height() - nBar));
            ApplyAnchors();
        }
        // A stored edge keeps the minimums a drag keeps, so a damaged value
        // cannot put an area outside the dialog.
        const int nMargin = m_anchors[2].minVertMargin;
        int nTop = 0;
        // With a height of 840, 8 below the timeline and a minimum height of 100, the top may be
        // at most 732, so a stored 2000 becomes 732. The inner max keeps the upper limit from
        // falling below the lower one in a very small window, a case std::clamp does not allow.
        if (RegGetEditorInt(kSubKey, pszTop, &nTop))
            m_anchors[2].SetMargin(CLayoutAnchor::kEdgeTop,
                                   std::clamp(nTop, nMargin,
                                              std::max(nMargin, height() - m_anchors[2].distBottom - m_anchors[2].minHeight)));
        int nRight = 0;
        if (RegGetEditorInt(kSubKey, pszRight, &nRight)) {
            const int nRightMargin = m_anchors[1].minHorzMargin;
            const int nMost = std::max(nRightMargin, width() - m_anchors[1].distLeft - m_anchors[1].minWidth);
            m_anchors[1].SetMargin(CLayoutAnchor::kEdgeRight, std::clamp(nRight, nRightMargin, nMost));
        }
        ApplyAnchors();
    };
    int bMax = 0;
    RegGetEditorInt(kSubKey, u"DialogState", &bMax);
    if (bMax) {
        // The layout is first worked out at the maximised size, so that the dividers kept for that
        // state are limited by the right dimensions.
        place(u"DialogRect_Max", u"Dialog_UnderBase_Top_Max", u"Dialog_PropTabRight_Max");
        ArrangeViews();
        // The normal rectangle is set before the window is maximised, so leaving the maximised
        // state brings the window back to it.
        RECT rc{};
        if (pHost && RegGetEditorRect(kSubKey, u"DialogRect", &rc) && rc.right > rc.left && rc.bottom > rc.top)
            pHost->setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        if (pHost) pHost->setWindowState(pHost->windowState() | Qt::WindowMaximized);
    } else {
        place(u"DialogRect", u"Dialog_UnderBase_Top", u"Dialog_PropTabRight");
    }
}

// Builds what the scene needs in view 0's context, which the other views share, and puts back the
// context that was current before. It serves the first opening as well as each newly loaded scene,
// and it copes with having no scene.
void CLumora3DMotionEditorDlg::SetupGL()
{
    CVyr3DScene* pRoot = m_pScene ? m_pScene->GetRoot2() : nullptr;
    CGlVisualEditStatic& view0 = m_views[0].m_view;
    HGLRC hOld = KwGLGetCurrentContext();
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    const bool bCurrent =
        view0.m_hOwnGLRC && KwGLMakeCurrent(KwGLGetWindowSurface(view0.GetSafeHwnd()), view0.m_hOwnGLRC);
    m_players.InitPlayersGL();
    if (pRoot) m_players.BindScene(pRoot);
    if (m_pScene) m_pScene->MakeMesh_Plugins(view0.m_hOwnGLRC);
    if (pRoot) {
        // Existing meshes go before new ones are made. Making them needs a current context, so
        // without one that step is left out, and the time is still set to 0.
        pRoot->DestroyMesh();
        if (bCurrent) {
            MakeMeshContext context{};
            pRoot->MakeMesh(nullptr, 0, &context);
        }
        pRoot->SetTime(0.0f, 1);
    }
    KwGLMakeCurrent(pOldSurface, hOld);
    view0.m_pPlayers = this;
    for (CVisualEdit_Sub_Dlg& v : m_views) v.m_view.m_pRoot = pRoot;
}

// The counterpart of SetupGL. It has to run while the old scene and view 0's context both still
// exist: before Load3DScene in OnOpenScene, and before the views' own OnDestroy when the dialog
// ends.
void CLumora3DMotionEditorDlg::ReleaseSceneGL()
{
    CVyr3DScene* pRoot = m_pScene ? m_pScene->GetRoot2() : nullptr;
    CGlVisualEditStatic& view0 = m_views[0].m_view;
    HGLRC hOld = KwGLGetCurrentContext();
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    if (view0.m_hOwnGLRC) KwGLMakeCurrent(KwGLGetWindowSurface(view0.GetSafeHwnd()), view0.m_hOwnGLRC);
    if (pRoot) {
        pRoot->DestroyMesh();
        pRoot->SetTime(0.0f, 1);
    }
    if (m_pScene) m_pScene->ReleaseMesh_Plugins(view0.m_hOwnGLRC);
    m_players.ReleasePlayersGL();
    KwGLMakeCurrent(pOldSurface, hOld);
}

void CLumora3DMotionEditorDlg::showEvent(QShowEvent* pEvent)
{
    CKwTemplateDialog::showEvent(pEvent);
    // A spontaneous event comes from the window system, for instance when a minimised window
    // returns; the layout is already set up then.
    if (pEvent->spontaneous()) return;
    int nType = m_nViewType;
    // The stored number is limited to the six arrangements MEditorArrangeViews knows.
    if (RegGetEditorInt(kSubKey, u"ViewType", &nType)) m_nViewType = std::clamp(nType, 0, 5);
    CheckViewButtons();
    m_views[0].show();
    ApplyAnchors();
    ArrangeViews();
    ShowFrameText(m_editFrame.GetField() && m_editFrame.GetField()->hasFocus());
}

void CLumora3DMotionEditorDlg::hideEvent(QHideEvent* pEvent)
{
    CKwTemplateDialog::hideEvent(pEvent);
    if (m_pTimer1) m_pTimer1->stop();
}

// Types 2, 3 and 5 have no button, so no button is checked when one of them comes from the
// registry.
void CLumora3DMotionEditorDlg::CheckViewButtons()
{
    m_btnView1.SetChecked(m_nViewType == 0, 1);
    m_btnView2.SetChecked(m_nViewType == 1, 1);
    m_btnView4.SetChecked(m_nViewType == 4, 1);
}

// The views are rearranged only when an anchor moved something, while the lower pane is refitted
// each time. Storing the state at every size change keeps the registry current without waiting for
// the close.
void CLumora3DMotionEditorDlg::AfterSizeChange()
{
    if (!m_nStarted || m_nRestoring) return;
    if (ApplyAnchors()) ArrangeViews();
    RefitUnderBase();
    SaveWindowState();
}

void CLumora3DMotionEditorDlg::resizeEvent(QResizeEvent* pEvent)
{
    CKwTemplateDialog::resizeEvent(pEvent);
    AfterSizeChange();
}

void CLumora3DMotionEditorDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CLayoutAnchor* pAnchors[kAnchors];
    for (int i = 0; i < kAnchors; ++i) pAnchors[i] = &m_anchors[i];
    if (AnchorsButtonDown(this, pAnchors, kAnchors, nFlags, point)) m_bDragging = 1;
}

// The rectangles are compared before and after the drag step, so moving the mouse without dragging
// an edge costs no new layout.
void CLumora3DMotionEditorDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    CLayoutAnchor* pAnchors[kAnchors];
    for (int i = 0; i < kAnchors; ++i) pAnchors[i] = &m_anchors[i];
    CRect before[kAnchors];
    for (int i = 0; i < kAnchors; ++i) GetRectInParent(m_anchors[i].wnd, &before[i]);
    AnchorsMouseMove(this, pAnchors, kAnchors, nFlags, point);
    bool bMoved = false;
    for (int i = 0; i < kAnchors && !bMoved; ++i) {
        CRect now;
        GetRectInParent(m_anchors[i].wnd, &now);
        bMoved = now != before[i];
    }
    if (bMoved) {
        // The view area comes before the property area it follows.
        ApplyAnchors();
        ArrangeViews();
        RefitUnderBase();
    }
}

void CLumora3DMotionEditorDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    CLayoutAnchor* pAnchors[kAnchors];
    for (int i = 0; i < kAnchors; ++i) pAnchors[i] = &m_anchors[i];
    ArrangeViews();
    AnchorsButtonUp(this, pAnchors, kAnchors);
    m_bDragging = 0;
}

// ---- commands ----

BOOL CLumora3DMotionEditorDlg::OnCommand(UINT nID)
{
    // The edit commands go to the editor SetEditObject made active. Without one they do nothing,
    // yet still count as handled.
    CMEditorMotionEditor* pEditor = m_pActiveEditor;
    switch (nID) {
    case IDC_VIEW1: OnViewType(0); return TRUE;
    case IDC_VIEW2: OnViewType(1); return TRUE;
    case IDC_VIEW4: OnViewType(4); return TRUE;
    case IDC_MOVE: OnMotionButton(0); return TRUE;
    case IDC_ROTATE: OnMotionButton(1); return TRUE;
    case IDC_SIZE: OnMotionButton(2); return TRUE;
    case IDC_HAND: OnHand(); return TRUE;
    case IDC_CAMERA_RESET: OnCameraReset(); return TRUE;
    case IDC_PLAY: OnPlay(); return TRUE;
    case IDC_STOP: OnStop(); return TRUE;
    case IDC_STEP: OnStep(); return TRUE;
    case IDC_TAKE: OnTake(); return TRUE;
    case IDC_BACKGROUND: OnBackground(); return TRUE;
    case IDC_NO_BACKGROUND: OnNoBackground(); return TRUE;
    // The two buttons end the dialog at once; Enter, Esc and the menu's close entry go through
    // OnCancel and its question.
    case IDC_OK: EndDialog(IDOK); return TRUE;
    case IDC_CANCEL: EndDialog(IDCANCEL); return TRUE;
    case IDC_TIME_EDIT:
    case ID_TIME_EDIT: OnTimeEdit(); return TRUE;
    case ID_OPEN_SCENE: OnOpenScene(); return TRUE;
    case ID_SAVE_SCENE: OnSaveScene(); return TRUE;
    case ID_OPEN_MOTION: OnOpenMotion(); return TRUE;
    case ID_OPEN_MOTIONS: OnOpenMotions(); return TRUE;
    case ID_SAVE_MOTION: OnSaveMotion(); return TRUE;
    case ID_CLOSE: OnCancel(); return TRUE;
    case IDC_UNDO:
    case ID_UNDO: if (pEditor) pEditor->Undo(); return TRUE;
    case IDC_REDO:
    case ID_REDO: if (pEditor) pEditor->Redo(); return TRUE;
    case ID_CUT:
        // Copy has to come before Delete, which removes the very keys to be copied.
        if (pEditor) {
            pEditor->Copy();
            pEditor->Delete();
        }
        return TRUE;
    case ID_COPY: if (pEditor) pEditor->Copy(); return TRUE;
    case ID_PASTE: if (pEditor) pEditor->Paste(); return TRUE;
    case ID_ADD: if (pEditor) pEditor->Add(); return TRUE;
    case ID_DELETE: if (pEditor) pEditor->Delete(); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CLumora3DMotionEditorDlg::OnOK()
{
    // Enter, like Esc and the close box, asks first.
    OnCancel();
}

// Yes ends with IDOK and No with IDCANCEL; any other answer leaves the dialog open.
void CLumora3DMotionEditorDlg::OnCancel()
{
    const int nAnswer = KwMessageBox(CString(kCloseText), CString(kCloseCaption), MB_YESNOCANCEL);
    if (nAnswer == IDYES) EndDialog(IDOK);
    else if (nAnswer == IDNO) EndDialog(IDCANCEL);
}

void CLumora3DMotionEditorDlg::OnViewType(int nType)
{
    m_nViewType = nType;
    // View 0 is part of every arrangement, so making it the active one avoids an active view that
    // is hidden. OnCameraReset acts on active views only.
    for (int i = 0; i < kViews; ++i) m_views[i].m_view.m_bActive = i == 0 ? 1 : 0;
    CheckViewButtons();
    ApplyAnchors();
    ArrangeViews();
    RegSetEditorInt(kSubKey, u"ViewType", m_nViewType);
}

void CLumora3DMotionEditorDlg::CheckMotionButtons(UINT nChecked)
{
    for (CButtonImage* p : {&m_btnMove, &m_btnRotate, &m_btnSize, &m_btnHand})
        p->SetChecked(static_cast<UINT>(p->GetDlgCtrlID()) == nChecked ? 1 : 0, 1);
}

// nKind is 0 for position, 1 for rotation and 2 for size. The number picks the motion type, is the
// view mode, and is added to IDC_MOVE to find the button to check, so the IDs of the three buttons
// must stay consecutive and in this order.
void CLumora3DMotionEditorDlg::OnMotionButton(int nKind)
{
    static const char16_t* const kTypes[] = {u"motion_posture", u"motion_rotate", u"motion_size"};
    m_underBase.SelectMotionOfType(kTypes[nKind]);
    for (CVisualEdit_Sub_Dlg& v : m_views) {
        v.m_view.m_nEditKind = nKind;
        v.m_view.Redraw();
    }
    CheckMotionButtons(IDC_MOVE + static_cast<UINT>(nKind));
}

void CLumora3DMotionEditorDlg::OnHand()
{
    for (CVisualEdit_Sub_Dlg& v : m_views) {
        v.m_view.m_nEditKind = kMEditorViewModeCamera;
        v.m_view.Redraw();
    }
    CheckMotionButtons(IDC_HAND);
}

void CLumora3DMotionEditorDlg::OnCameraReset()
{
    for (CVisualEdit_Sub_Dlg& v : m_views) {
        // The reset applies only to a view that is active and in camera mode; in the other modes
        // the button changes nothing. The pan goes back to 0.
        if (!v.m_view.m_bActive || v.m_view.m_nEditKind != kMEditorViewModeCamera) continue;
        v.m_view.m_fPanX = v.m_view.m_fPanY = 0.0f;
        v.m_view.Redraw();
    }
}

// The views' pictures are windows of their own, which a paint of the
// dialog alone would leave as they were (a window laid over the dialog and
// taken away asks for the dialog's face only).
void CLumora3DMotionEditorDlg::OnPaint()
{
    CKwTemplateDialog::OnPaint();
    for (CVisualEdit_Sub_Dlg& v : m_views)
        if (v.isVisible()) v.m_view.update();
}

void CLumora3DMotionEditorDlg::RedrawViews()
{
    for (CVisualEdit_Sub_Dlg& v : m_views)
        if (v.isVisible()) v.m_view.Redraw();
}

// The spin box is the dialog's only store for the current frame. SetFrame limits the number to 0
// to kMEditorMaxFrame; passing it to the scene is the job of OnFrameEditChanged.
int CLumora3DMotionEditorDlg::GetFrame() const { return m_spinFrame.GetPos32(); }

void CLumora3DMotionEditorDlg::SetFrame(int nFrame) { m_spinFrame.SetPos32(std::clamp(nFrame, 0, kMEditorMaxFrame)); }

// One button for three states: stopped starts from frame 0 with the takes reset, paused goes on
// from where the scene stands, and playing changes to paused.
void CLumora3DMotionEditorDlg::OnPlay()
{
    CVyr3DScene* pRoot = m_pScene ? m_pScene->GetRoot2() : nullptr;
    if (m_nPlayState == kPlayStopped || m_nPlayState == kPlayPaused) {
        m_btnPlay.SetChecked(1, 1);
        if (m_pTimer1) m_pTimer1->start(kTimerPeriod);
        // The clock and the frame count start anew on each press, so the time spent in a pause is
        // not counted as frames to catch up.
        m_nPlayStartTick = GetTickCount64();
        m_nFramesPlayed = 0;
        if (m_nPlayState == kPlayStopped && pRoot) {
            SetFrame(0);
            pRoot->ResetTake(1);
            pRoot->SetTime(0.0f, 1);
        }
        if (pRoot) pRoot->Play(1);
        m_nPlayState = kPlayPlaying;
    } else {
        m_btnPlay.SetChecked(0, 1);
        // Timer 1 is left running during a pause, because OnStep only advances the scene and
        // relies on the next tick to redraw it.
        m_nPlayState = kPlayPaused;
    }
    for (CButtonImage* p : {&m_btnStop, &m_btnStep, &m_btnTake}) p->EnableWindow(TRUE);
    m_btnTake.SetWindowText(CString(u"Take:1"));
    setFocus(Qt::OtherFocusReason);
}

// Returns the scene to its first take and time 0, then brings the frame box, the views and the
// panels in line with it. OnOpenScene and OnOpenMotions call it too, so that no tick advances a
// scene being changed.
void CLumora3DMotionEditorDlg::OnStop()
{
    CVyr3DScene* pRoot = m_pScene ? m_pScene->GetRoot2() : nullptr;
    m_nPlayState = kPlayStopped;
    m_btnPlay.SetChecked(0, 1);
    if (m_pTimer1) m_pTimer1->stop();
    if (pRoot) {
        pRoot->Stop(1);
        pRoot->ResetTake(1);
        pRoot->SetTime(0.0f, 1);
    }
    // Children of other kinds (Qt's own edits) sit among the windows, and
    // CWnd has no meta-object of its own, so each is asked what it is.
    for (QWidget* pChild : findChildren<QWidget*>())
        if (CWnd* p = dynamic_cast<CWnd*>(pChild); p && p->GetDlgCtrlID() == 1046) {
            p->update();
            break;
        }
    SetFrame(pRoot ? MEditorTimeToFrame(pRoot->GetTimeInt()) : 0);
    ShowFrameText(false);
    RedrawViews();
    for (CButtonImage* p : {&m_btnStop, &m_btnStep, &m_btnTake}) p->EnableWindow(FALSE);
    m_btnTake.SetWindowText(CString(u"Take"));
    PostEditorMessage(this, kRoleMainDialog, kMEditorRefreshReread, 0);
    setFocus(Qt::OtherFocusReason);
}

void CLumora3DMotionEditorDlg::OnStep()
{
    // Stepping works only from a pause; in play the clock in OnTimer already moves the scene.
    if (m_nPlayState != kPlayPaused) return;
    if (CVyr3DScene* pRoot = m_pScene ? m_pScene->GetRoot2() : nullptr) pRoot->AdvanceFrames(1, 2, 0, 1);
    setFocus(Qt::OtherFocusReason);
}

void CLumora3DMotionEditorDlg::OnTake()
{
    if (m_nPlayState != kPlayPaused && m_nPlayState != kPlayPlaying) return;
    CVyr3DScene* pRoot = m_pScene ? m_pScene->GetRoot2() : nullptr;
    if (!pRoot) return;
    pRoot->NextTake(1);
    CString str;
    // The scene counts takes from 0 and the button from 1, so take 0 reads "Take:1".
    str.Format(u"Take:%d", pRoot->GetCurrentTake() + 1);
    m_btnTake.SetWindowText(str);
    setFocus(Qt::OtherFocusReason);
}

void CLumora3DMotionEditorDlg::OnTimer(UINT nID)
{
    CVyr3DScene* pRoot = m_pScene ? m_pScene->GetRoot2() : nullptr;
    if (nID == 1) {
        if (!pRoot) return;
        if (m_nPlayState == kPlayPlaying) {
            // The tick only redraws; the frames follow the clock at the
            // output's 30 a second, so a move is timed as it plays on air.
            // After a stall of more than a second the play goes on from
            // where it stands rather than racing to catch up.
            const uint64_t nNow = GetTickCount64();
            // Frames are counted from the start of play and not from the last tick. After 500 ms,
            // 15 frames are due, and with 14 played one remains. Counted tick by tick, 29 ms would
            // give 29 * 30 / 1000 = 0 each time and the scene would stand still.
            int64_t nDue = static_cast<int64_t>((nNow - m_nPlayStartTick) * kPlayFramesPerSecond / 1000) - m_nFramesPlayed;
            // A backlog of up to 30 frames is played in one go. After 5 seconds without a tick 150
            // would be due, so the count starts again and a single frame is played.
            if (nDue > kPlayFramesPerSecond) {
                m_nPlayStartTick = nNow;
                m_nFramesPlayed = 0;
                nDue = 1;
            }
            for (int64_t i = 0; i < nDue; ++i) {
                // A frame on screen is two scene time units; the players take two steps for each
                // advance of the scene.
                m_players.StepFor(pRoot);
                m_players.StepFor(pRoot);
                pRoot->AdvanceFrames(1, 2, 1, 1);
                ++m_nFramesPlayed;
            }
        }
        RedrawViews();
        PostEditorMessage(this, kRoleMainDialog, kMEditorRefreshReread, 0);
        // The frame now comes from the scene, so m_nBusy keeps the change of text from being sent
        // back to it as a new time.
        ++m_nBusy;
        SetFrame(MEditorTimeToFrame(pRoot->GetTimeInt()));
        ShowFrameText(false);
        --m_nBusy;
        return;
    }
    if (nID == 2) {
        const int nState = m_nPlayState == kPlayPlaying  ? kMEditorPlayPlaying
                           : m_nPlayState == kPlayPaused ? kMEditorPlayPaused
                                                         : kMEditorPlayStopped;
        // This runs in every play state, with the dialog's state translated to the one the players
        // use. Only view 0 is redrawn, and only when the players report a change.
        if (m_players.KeepInStep(nState, GetFrame())) m_views[0].m_view.Redraw();
    }
}

// Frame 45 reads "45" while the box has the focus, ready for typing, and "45 F" otherwise. m_nBusy
// stops the write from coming back through OnFrameEditChanged.
void CLumora3DMotionEditorDlg::ShowFrameText(bool bFocused)
{
    CString str;
    str.Format(bFocused ? u"%d" : u"%d F", GetFrame());
    ++m_nBusy;
    m_editFrame.SetWindowText(str);
    --m_nBusy;
    m_stcSeconds.SetWindowText(SecondsText(GetFrame()));
}

// Carries the frame from the text box to the scene: the text sets the spin box, the spin box
// limits the number, and the result becomes the scene's time. Nothing happens before the dialog
// has started or while the program itself writes the text.
void CLumora3DMotionEditorDlg::OnFrameEditChanged()
{
    if (!m_nStarted || m_nBusy) return;
    const QString strText = QString::fromUtf16(m_editFrame.GetWindowText().GetString()).trimmed();
    // The buddy reads the leading number of its text.
    int nEnd = 0;
    while (nEnd < strText.size() && strText[nEnd].isDigit()) ++nEnd;
    bool bOk = false;
    // "45 F" gives 45. A text without leading digits, an empty one or a number too long for 64
    // bits fails to convert and leaves the frame as it was.
    const qlonglong v = strText.left(nEnd).toLongLong(&bOk);
    if (bOk) SetFrame(static_cast<int>(std::clamp<qlonglong>(v, 0, kMEditorMaxFrame)));
    const int f = GetFrame();
    CVyr3DScene* pRoot = m_pScene ? m_pScene->GetRoot2() : nullptr;
    // Frame 45 is scene time 90. When the scene already stands there, the set, the redraw and the
    // refresh message are spared.
    if (pRoot && MEditorFrameToTime(f) != pRoot->GetTimeInt()) {
        pRoot->SetTime(static_cast<float>(MEditorFrameToTime(f)), 1);
        RedrawViews();
        PostEditorMessage(this, kRoleMainDialog, kMEditorRefreshReread, 0);
    }
    m_stcSeconds.SetWindowText(SecondsText(f));
}

// The opposite way to OnFrameEditChanged: the scene's time is taken as given and the controls
// follow it.
void CLumora3DMotionEditorDlg::ShowCurrentTime()
{
    CVyr3DScene* pRoot = m_pScene ? m_pScene->GetRoot2() : nullptr;
    if (pRoot) SetFrame(MEditorTimeToFrame(pRoot->GetTimeInt()));
    ShowFrameText(false);
    RedrawViews();
}

// ---- keys and wheel ----

bool CLumora3DMotionEditorDlg::OnKeyDown(UINT nKey)
{
    // The modifiers are tracked from the key events themselves, so a press has to be noted before
    // the tests below. A return value of true keeps the key from the focused window; false lets it
    // go on.
    if (nKey == VK_CONTROL_) m_nModifiers |= kModCtrl;
    if (nKey == VK_SHIFT_) m_nModifiers |= kModShift;
    CMEditorMotionEditor* pEditor = m_pActiveEditor;
    if (m_nModifiers == kModCtrl) {
        bool bDone = false;
        if (pEditor) {
            switch (nKey) {
            // Copy does not set bDone, so Ctrl+C also reaches the editor's OnCtrlKey and then the
            // focused window. The other four shortcuts end here.
            case 'C': pEditor->Copy(); break;
            case 'V': pEditor->Paste(); bDone = true; break;
            case 'X': pEditor->Copy(); pEditor->Delete(); bDone = true; break;
            case 'Y': pEditor->Redo(); bDone = true; break;
            case 'Z': pEditor->Undo(); bDone = true; break;
            default: break;
            }
            if (bDone) return true;
            pEditor->OnCtrlKey(nKey);
        }
        return false;
    }
    if (m_nModifiers == kModShift) {
        if (pEditor) pEditor->OnShiftKey(nKey);
        return false;
    }
    // Ctrl and Shift held together match neither case above and have no function of their own.
    if (m_nModifiers != 0) return false;
    if (nKey == VK_DELETE_ && pEditor) pEditor->Delete();
    // The active editor gets the key first; an arrow key then moves the current frame as well.
    if (pEditor) pEditor->OnPlainKey(nKey);
    switch (nKey) {
    case VK_LEFT_:
    case VK_UP_:
        // At frame 0 the limit in SetFrame keeps the number at 0. ShowFrameText has to come before
        // OnFrameEditChanged, which reads the frame back from the text.
        SetFrame(GetFrame() - 1);
        ShowFrameText(false);
        OnFrameEditChanged();
        return true;
    case VK_RIGHT_:
    case VK_DOWN_:
        SetFrame(GetFrame() + 1);
        ShowFrameText(false);
        OnFrameEditChanged();
        return true;
    case VK_SPACE_:
        OnPlay();
        return true;
    case VK_DELETE_:
        return true;
    default:
        return false;
    }
}

// The flags are cleared last, so the release of Ctrl or Shift itself still counts as modified and
// is not passed to the editor.
void CLumora3DMotionEditorDlg::OnKeyUp(UINT nKey)
{
    if (m_nModifiers == 0 && m_pActiveEditor) m_pActiveEditor->OnKeyUp(nKey);
    if (nKey == VK_CONTROL_) m_nModifiers &= ~kModCtrl;
    if (nKey == VK_SHIFT_) m_nModifiers &= ~kModShift;
}

BOOL CLumora3DMotionEditorDlg::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // The divisor is the smallest turn seen lately, so devices of different resolution all move by
    // single frames: 120 divided by 120 is one frame, and so is 30 by 30 on a finer wheel. Raising
    // it to 10000 at every fifth event lets it grow again after a change of device. The lower
    // limit of 1 keeps a turn of 0 from dividing by zero.
    if (++m_nWheelCount % 5 == 0) m_nWheelDivisor = 10000;
    m_nWheelDivisor = std::max(1, std::min(m_nWheelDivisor, std::abs(static_cast<int>(zDelta))));
    const int nStep = zDelta / m_nWheelDivisor;
    if (nStep) {
        SetFrame(GetFrame() + nStep);
        ShowFrameText(false);
        OnFrameEditChanged();
    }
    return TRUE;
}

// Sees the events of the whole application, so it first narrows them down to key events of this
// window, then to the first receiver of each key, and only then calls OnKeyDown or OnKeyUp.
bool CLumora3DMotionEditorDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (m_bDestroyed) return false;
    QLineEdit* pLine = qobject_cast<QLineEdit*>(m_editFrame.GetField());
    if (pWatched == pLine && m_nStarted) {
        // The box shows the bare number while it is being edited and gets its " F" back when the
        // focus leaves.
        if (pEvent->type() == QEvent::FocusIn) ShowFrameText(true);
        else if (pEvent->type() == QEvent::FocusOut) ShowFrameText(false);
    }
    const QEvent::Type t = pEvent->type();
    // A click on the property area's caption gives the dialog the keys.
    if (t == QEvent::MouseButtonPress && pWatched == &m_stcProperty) setFocus(Qt::MouseFocusReason);
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease) return false;
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    QWidget* pTop = m_pHost ? m_pHost : this;
    // isAncestorOf holds only within one window, so keys typed into a file dialog or another
    // dialog opened from here are left alone.
    if (!pWidget || (pWidget != pTop && !pTop->isAncestorOf(pWidget))) return false;
    QWidget* pFocus = QApplication::focusWidget();
    // Enter in an edit belongs to the edit: the Time box sets its frame,
    // and no Enter an edit took goes on to end the dialog with its question.
    if (t == QEvent::KeyPress) {
        const int nQtKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nQtKey == Qt::Key_Return || nQtKey == Qt::Key_Enter) {
            if (pLine && pWidget == pLine) {
                OnFrameEditChanged();
                ShowFrameText(true);
                return true;
            }
            if (pWidget == this && qobject_cast<QLineEdit*>(pFocus) && isAncestorOf(pFocus)) return true;
        }
    }
    // A key travels from the focus up the parents until one takes it, and
    // meets the filter at each step: only its first receiver counts.
    if (pFocus && pWidget != pFocus && pWidget->isAncestorOf(pFocus)) return false;
    auto* pKey = static_cast<QKeyEvent*>(pEvent);
    // A held key repeats as pairs of press and release. The presses go through and the repeated
    // releases are dropped, so the editor hears of the release once, when the key really comes up.
    if (pKey->isAutoRepeat() && t == QEvent::KeyRelease) return false;
    const UINT nKey = VirtualKeyOf(pKey);
    if (t == QEvent::KeyRelease) {
        OnKeyUp(nKey);
        return false;
    }
    return OnKeyDown(nKey);
}

LRESULT CLumora3DMotionEditorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Editor messages sent or posted to this window are unpacked into calls on the dialog;
    // everything else takes the usual way.
    if (message == WM_MEDITOR_MESSAGE) return DispatchEditorMessage(*this, static_cast<int>(wParam), lParam);
    return CKwTemplateDialog::WindowProc(message, wParam, lParam);
}

// ---- the edited object ----

CEditorObject* CLumora3DMotionEditorDlg::GetSceneRoot() { return m_pScene ? m_pScene->GetRoot2() : nullptr; }

// Starts by hiding all editors and pages, then chooses by type. A key frame stands for the motion
// it belongs to: choosing one of a rotation leads to editor 2, kind 1, the rotate mode and button,
// and the key-frame page bound to the owning object. The page shows the owner and the editor gets
// the motion.
void CLumora3DMotionEditorDlg::SetEditObject(CEditorObject* pObject)
{
    CEditorObject* obj = pObject;
    if (Is(obj, u"keyframe")) obj = obj->FindAncestorByType(u"motion", 0);
    CEditorObject* pOwner = obj ? obj->FindAncestorByType(u"Object", 1) : nullptr;
    m_pActiveEditor = nullptr;
    for (auto& p : m_editDialogs)
        if (p && p->GetEditorWnd()) p->GetEditorWnd()->hide();
    for (CPropDialog* p : {static_cast<CPropDialog*>(&m_propBase.m_keyFrameProp),
                           static_cast<CPropDialog*>(&m_propBase.m_objectProp),
                           static_cast<CPropDialog*>(&m_propBase.m_frameGroupProp),
                           static_cast<CPropDialog*>(&m_propBase.m_soundProp)})
        p->hide();
    CMEditorMotionEditor* pChosen = nullptr;
    CEditorObject* pMotion = nullptr;
    CPropDialog* pPage = nullptr;
    // The editor index is the motion kind plus 1, since slot 0 is the editor without a motion.
    // m_nMotionKind is set only here, so other selections leave the last kind standing.
    const auto motion = [&](int nEditor, int nKind, CEditorObject* pM) {
        pChosen = m_editDialogs[nEditor].get();
        m_nMotionKind = nKind;
        pMotion = pM;
        pPage = &m_propBase.m_keyFrameProp;
    };
    // Only position, rotation and size have a view mode. A colour motion leaves the views and
    // buttons in the mode they had.
    const auto mode = [&](int nMode, UINT nButton) {
        for (CVisualEdit_Sub_Dlg& v : m_views) v.m_view.m_nEditKind = nMode;
        CheckMotionButtons(nButton);
    };
    // The order of the tests matters: scene and layer are objects too, and the general "Object"
    // branch would take them if it came first.
    if (!obj) {
    } else if (Is(obj, u"Object_Plain_Scene") || Is(obj, u"Object_Plain_Group_Layer")) {
        pChosen = m_editDialogs[0].get();
    } else if (Is(obj, u"Object")) {
        if (Is(obj, u"Object_Plain_Sound")) {
            pChosen = m_editDialogs[0].get();
            m_propBase.m_soundProp.SetObject(dynamic_cast<CVyr3DObject*>(obj));
            pPage = &m_propBase.m_soundProp;
        } else if (Is(obj, u"Object_Plain_2DEffect") && (obj->GetUserValue() == 1 || obj->GetUserValue() == 2)) {
            // The row of a plane's effect, one of its sides or its filter:
            // the part the tree marked, whatever transition the side holds,
            // so a side once set can be looked at again.
            motion(1, 0, obj->FindNodeByType(u"motion_posture", 1));
        } else {
            // The object's own row, a caption's planes among them.
            pChosen = m_editDialogs[0].get();
            m_propBase.m_objectProp.SetObject(dynamic_cast<CVyr3DObject*>(obj));
            pPage = &m_propBase.m_objectProp;
        }
    } else if (Is(obj, u"frame_group")) {
        pChosen = m_editDialogs[0].get();
        if (auto* pOwnerObject = dynamic_cast<CVyr3DObject*>(pOwner)) m_propBase.m_frameGroupProp.SetObject(pOwnerObject);
        pPage = &m_propBase.m_frameGroupProp;
    } else if (Is(obj, u"collect_motion")) {
        motion(1, 0, obj->FindNodeByType(u"motion_posture", 1));
    } else if (Is(obj, u"motion_posture")) {
        motion(1, 0, obj);
        mode(0, IDC_MOVE);
    } else if (Is(obj, u"motion_rotate")) {
        motion(2, 1, obj);
        mode(1, IDC_ROTATE);
    } else if (Is(obj, u"motion_size")) {
        motion(3, 2, obj);
        mode(2, IDC_SIZE);
    } else if (Is(obj, u"motion_color")) {
        motion(4, 3, obj);
    } else if (Is(obj, u"motion_effect") || Is(obj, u"mesh")) {
        pChosen = m_editDialogs[0].get();
    }
    if (pPage) {
        if (pPage == &m_propBase.m_keyFrameProp) m_propBase.m_keyFrameProp.SetObject(dynamic_cast<CVyr3DObject*>(pOwner));
        pPage->show();
    }
    // The root gets 0 before the owner gets its 1 further down. That happens only when a motion
    // was found and its owner is a group, a 2D effect, a mesh or an import object.
    if (auto* pRoot = dynamic_cast<CVyr3DObject*>(GetSceneRoot())) pRoot->SetAuxFlag(0, 1);
    // Without a chosen editor m_pActiveEditor stays null, and the edit commands and keys find
    // nothing to act on.
    if (!pChosen) return;
    m_pActiveEditor = pChosen;
    m_underBase.m_activeEditor = pChosen->GetLayoutEditor();
    if (pMotion && (Is(pOwner, u"Object_Plain_Group") || Is(pOwner, u"Object_Plain_2DEffect") ||
                    Is(pOwner, u"Object_Plain_Mesh") || Is(pOwner, u"Object_Plain_Import")))
        if (auto* pOwnerObject = dynamic_cast<CVyr3DObject*>(pOwner)) pOwnerObject->SetAuxFlag(1, 1);
    // The editor gets its target before it is shown, so it does not appear with the previous one.
    pChosen->SetEditTarget(GetSceneRoot(), pOwner, pMotion);
    if (CWnd* p = pChosen->GetEditorWnd()) p->show();
    m_underBase.LayoutPane(&m_stcTimeLine);
    for (CVisualEdit_Sub_Dlg& v : m_views) v.m_view.m_pSelected = dynamic_cast<CVyr3DObject*>(pOwner);
}

// ---- the under-base pane and its tree ----

void CLumora3DMotionEditorDlg::RebuildObjectTree() { m_underBase.RebuildTree(m_pScene); }
void CLumora3DMotionEditorDlg::RebuildTreeBranch() { m_underBase.RebuildBranch(m_pScene); }
void CLumora3DMotionEditorDlg::SelectMotionOfType(const char16_t* pszType) { m_underBase.SelectMotionOfType(pszType); }
void CLumora3DMotionEditorDlg::PassDisplaySwitches() { m_underBase.ApplyVisibleSwitches(); }
void CLumora3DMotionEditorDlg::PassLockSwitches() { m_underBase.ApplyLockSwitches(); }
void CLumora3DMotionEditorDlg::RedrawUnderBase() { m_underBase.update(); }

// Runs at both ends of the dialog's life, from OnInitDialog and from OnDestroy, so the editing
// starts and ends with the time mapping applied to the whole scene. Without a scene it does
// nothing.
void CLumora3DMotionEditorDlg::NormalizeSceneKeyTimes()
{
    if (auto* pRoot = dynamic_cast<CVyr3DObject*>(GetSceneRoot())) pRoot->ApplyTimeMapping(1);
}

void CLumora3DMotionEditorDlg::ShiftSceneKeysToStart()
{
    if (auto* pRoot = dynamic_cast<CVyr3DObject*>(GetSceneRoot())) pRoot->MoveStartToWait();
}

// The address leaves here without its type, so the receiver must cast it back to exactly the type
// of m_tree.
void* CLumora3DMotionEditorDlg::GetDesignTreeControl() { return &m_underBase.m_tree; }

// The second row of the top level when there is one, otherwise the first; null for an empty tree.
HMEDITORROW CLumora3DMotionEditorDlg::GetSceneRow()
{
    CTreeCtrl& t = m_underBase.m_tree.GetTree();
    HTREEITEM h = t.GetRootItem();
    return h ? t.GetNextSiblingItem(h) ? t.GetNextSiblingItem(h) : h : nullptr;
}

HMEDITORROW CLumora3DMotionEditorDlg::GetSelectedRow() { return m_underBase.m_tree.GetTree().GetSelectedItem(); }
// A row handle is the tree's own HTREEITEM in an opaque form, hence the casts. Once the rows are
// deleted, as ResetEditors and ShowRootAgain do, a handle kept from before no longer means
// anything.
HMEDITORROW CLumora3DMotionEditorDlg::GetParentRow(HMEDITORROW h)
{
    return m_underBase.m_tree.GetTree().GetParentItem(static_cast<HTREEITEM>(h));
}
HMEDITORROW CLumora3DMotionEditorDlg::GetFirstChildRow(HMEDITORROW h)
{
    return m_underBase.m_tree.GetTree().GetChildItem(static_cast<HTREEITEM>(h));
}
HMEDITORROW CLumora3DMotionEditorDlg::GetNextSiblingRow(HMEDITORROW h)
{
    return m_underBase.m_tree.GetTree().GetNextSiblingItem(static_cast<HTREEITEM>(h));
}
CEditorObject* CLumora3DMotionEditorDlg::GetRowObject(HMEDITORROW h)
{
    return h ? m_underBase.m_tree.GetItemObject(static_cast<HTREEITEM>(h)) : nullptr;
}
// 0 stands for no row as well as for a row without a setting cell.
int CLumora3DMotionEditorDlg::GetRowRole(HMEDITORROW h)
{
    CSettingCellBase_Dlg* pRow = h ? m_underBase.m_tree.GetRow(static_cast<HTREEITEM>(h)) : nullptr;
    return pRow ? pRow->m_nRole : 0;
}
void CLumora3DMotionEditorDlg::ExpandRow(HMEDITORROW h) { m_underBase.m_tree.ExpandItem(static_cast<HTREEITEM>(h)); }
void CLumora3DMotionEditorDlg::SelectRow(HMEDITORROW h) { m_underBase.m_tree.SelectItem(static_cast<HTREEITEM>(h)); }
void CLumora3DMotionEditorDlg::RewriteInOutCaptions(HMEDITORROW) { m_underBase.m_tree.UpdateTransitionRows(); }
void CLumora3DMotionEditorDlg::RefreshDesignTreeRows() { m_underBase.m_tree.RefreshValues(nullptr); }

// False also when there is no active editor, so the caller can tell that nothing was redrawn.
bool CLumora3DMotionEditorDlg::RedrawActiveGraph() { return m_pActiveEditor && m_pActiveEditor->RedrawGraph(); }
bool CLumora3DMotionEditorDlg::RereadActiveEditor()
{
    if (!m_pActiveEditor) return false;
    m_pActiveEditor->Reread();
    return true;
}
CMotion* CLumora3DMotionEditorDlg::GetActiveMotion() { return m_pActiveEditor ? m_pActiveEditor->GetMotion() : nullptr; }
// Kinds 0 to 3 map to dialogs 1 to 4, so kind 2 asks the size dialog at index 3. A kind outside
// that range gives null.
CMotion* CLumora3DMotionEditorDlg::GetKindDialogMotion(int nKind)
{
    return nKind >= 0 && nKind < 4 && m_editDialogs[nKind + 1] ? m_editDialogs[nKind + 1]->GetMotion() : nullptr;
}
void CLumora3DMotionEditorDlg::SetActiveChannel(int nChannel, int nKey)
{
    if (m_pActiveEditor) m_pActiveEditor->SetActiveChannel(nChannel, nKey);
}

// ---- background and time edit ----

void CLumora3DMotionEditorDlg::OnBackground()
{
    CCptDrawFileDialog dlg(TRUE, CString(), CString(), OFN_HIDEREADONLY,
                           CString(u" (*.bmp;*.jpg;*.jpeg;*.tga)|*.bmp; *.jpg; *.jpeg;  *.tga||"), this);
    dlg.SetInitialDir(m_strFolder);
    if (dlg.DoModal() == IDOK) {
        // The picture is loaded into view 0 alone, while all four views are redrawn.
        m_views[0].m_view.CreateBG(dlg.GetPathName().GetString());
        for (CVisualEdit_Sub_Dlg& v : m_views) v.m_view.Redraw();
    }
    setFocus(Qt::OtherFocusReason);
}

void CLumora3DMotionEditorDlg::OnNoBackground()
{
    CGlVisualEditStatic& view0 = m_views[0].m_view;
    HGLRC hOld = KwGLGetCurrentContext();
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    // Deleting a texture needs the context it was made in to be current, so view 0's is switched
    // in and the former one put back afterwards. The number is cleared in any case, which marks
    // the view as having no background.
    if (view0.m_nBGTexture && view0.m_hOwnGLRC &&
        KwGLMakeCurrent(KwGLGetWindowSurface(view0.GetSafeHwnd()), view0.m_hOwnGLRC))
        glDeleteTextures(1, &view0.m_nBGTexture);
    view0.m_nBGTexture = 0;
    KwGLMakeCurrent(pOldSurface, hOld);
    for (CVisualEdit_Sub_Dlg& v : m_views) v.m_view.Redraw();
    setFocus(Qt::OtherFocusReason);
}

CEditorObject* CLumora3DMotionEditorDlg::SelectedTreeObject()
{
    HTREEITEM h = m_underBase.m_tree.GetTree().GetSelectedItem();
    return h ? m_underBase.m_tree.GetItemObject(h) : nullptr;
}

// For a row that is a motion or a key frame this gives the object it belongs to; null when no row
// is selected.
CEditorObject* CLumora3DMotionEditorDlg::SelectedOwner()
{
    CEditorObject* p = SelectedTreeObject();
    return p ? p->FindAncestorByType(u"Object", 1) : nullptr;
}

void CLumora3DMotionEditorDlg::OnTimeEdit()
{
    CEditorObject* pObject = SelectedTreeObject();
    if (!pObject) return;
    CTimeEdit_Dlg dlg(this);
    dlg.m_pTarget = pObject;
    // The options belong to the main dialog and not to the local one, so the choices outlast this
    // opening.
    dlg.m_pOptions = m_timeEditOptions;
    if (dlg.DoModal() != IDOK) return;
    auto* pOwner = dynamic_cast<CVyr3DObject*>(pObject->FindAncestorByType(u"Object", 1));
    if (!pOwner) return;
    // The edited times are carried through the dependent data first: for a mesh the motions of its
    // parts, then the line motion, then the object's time. The messages to the other panels come
    // last, so that they read finished values.
    if (auto* pMesh = Is(pOwner, u"Object_Plain_Mesh") ? dynamic_cast<CVyr3DMesh*>(pOwner) : nullptr)
        pMesh->CopyPartMotions(0, 1, 1, 1, 1, 1);
    pOwner->SpreadLineMotion(1, 1);
    pOwner->RefreshTime(1);
    PostEditorMessage(this, kRoleMainDialog, kMEditorSceneChanged, 0);
    SendEditorMessage(this, kRoleMainDialog, kMEditorRefreshReread, 0);
}

// ---- files ----

void CLumora3DMotionEditorDlg::ResetEditors()
{
    // Everything here that holds a pointer into the scene lets go of it: rows, editors and pages.
    // It must run before a load or a motion file replaces the objects. The views' own pointers are
    // not covered; OnOpenScene clears them itself.
    m_underBase.m_tree.DeleteAllRows();
    for (auto& p : m_editDialogs)
        if (p) p->SetEditTarget(nullptr, nullptr, nullptr);
    for (CPropDialog* p : {static_cast<CPropDialog*>(&m_propBase.m_keyFrameProp),
                           static_cast<CPropDialog*>(&m_propBase.m_objectProp),
                           static_cast<CPropDialog*>(&m_propBase.m_frameGroupProp),
                           static_cast<CPropDialog*>(&m_propBase.m_soundProp)}) {
        p->hide();
        p->SetObject(nullptr);
    }
    m_propBase.m_pCurrent = nullptr;
    m_nMotionKind = 0;
    m_pActiveEditor = nullptr;
    m_underBase.m_activeEditor = nullptr;
}

// The second half of ResetEditors: points the views at the present root, selects it, builds the
// tree anew and sets the time to 0. bEnable takes back the EnableWindow(FALSE) with which the
// motion commands start.
void CLumora3DMotionEditorDlg::ShowRootAgain(bool bEnable)
{
    CVyr3DScene* pRoot = m_pScene ? m_pScene->GetRoot2() : nullptr;
    for (CVisualEdit_Sub_Dlg& v : m_views) {
        v.m_view.m_pRoot = pRoot;
        v.m_view.m_pSelected = nullptr;
    }
    SetEditObject(pRoot);
    m_underBase.m_tree.DeleteAllRows();
    for (auto& p : m_editDialogs) {
        p->ShowKeyFrameDisplay();
        if (CWnd* w = p->GetEditorWnd()) w->hide();
    }
    m_underBase.RebuildTree(m_pScene);
    if (bEnable) EnableWindow(TRUE);
    if (pRoot) pRoot->SetTime(0.0f, 1);
    // The transport shows the time the scene and the graph now stand at.
    ++m_nBusy;
    SetFrame(pRoot ? MEditorTimeToFrame(pRoot->GetTimeInt()) : 0);
    ShowFrameText(false);
    --m_nBusy;
    RedrawViews();
}

// The order is fixed: stop the play, drop the pointers, release the GL objects while the old scene
// still exists, load, show the new root, build its GL objects.
void CLumora3DMotionEditorDlg::OnOpenScene()
{
    CCptDrawFileDialog dlg(TRUE, CString(), CString(), OFN_HIDEREADONLY, CString(u" (*.lm3d)|*.lm3d||"), this);
    dlg.SetInitialDir(m_strFolder);
    if (dlg.DoModal() != IDOK || !m_pScene) return;
    OnStop();
    ResetEditors();
    ReleaseSceneGL();
    // With null pointers a view painted during the load has no old object to reach for.
    for (CVisualEdit_Sub_Dlg& v : m_views) {
        v.m_view.m_pRoot = nullptr;
        v.m_view.m_pSelected = nullptr;
    }
    m_pScene->Load3DScene(dlg.GetPathName().GetString());
    ShowRootAgain(false);
    SetupGL();
    RedrawViews();
}

void CLumora3DMotionEditorDlg::OnSaveScene()
{
    CCptDrawFileDialog dlg(FALSE, CString(), CString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           CString(u" (*.lm3d)|*.lm3d||"), this);
    dlg.SetInitialDir(m_strFolder);
    if (dlg.DoModal() != IDOK || !m_pScene) return;
    m_pScene->Save3DScene(MEditorWithExtension(dlg.GetPathName(), u".lm3d").GetString());
}

// Lets the operator choose a motion file for the given objects and returns true only when the
// choice was confirmed. strPath is written either way, so the return value decides whether it
// counts.
bool CLumora3DMotionEditorDlg::RunMotionSelector(const UINT* pIds, int nCount, CString& strPath)
{
    const CMotionSelectEntries entries = MotionSelectEntries();
    // Both entries are needed before anything is created, as a selector made by one has to be
    // given back through the other.
    if (!entries.pfnCreate || !entries.pfnRelease || !m_pScene) return false;
    CMotionSelect* pSelect = entries.pfnCreate();
    if (!pSelect) return false;
    CMemFile* pImage = m_pScene->SaveToMemFile();
    if (nCount == 1) pSelect->SetSceneImageObject(pImage, pIds[0]);
    else pSelect->SetSceneImageObjects(pImage, pIds, nCount);
    pSelect->SetInitialPath(m_strFolder.GetString(), nullptr);
    const int nResult = pSelect->DoModal();
    const char16_t* pszPath = pSelect->GetMotionPath();
    // The path is copied before the release because the pointer belongs to the selector. The scene
    // image is freed only after DoModal, as the selector works with it until then.
    strPath = CString(pszPath ? pszPath : u"");
    if (pImage) m_pScene->DeleteMemFile(pImage);
    entries.pfnRelease(pSelect);
    return nResult == 1;
}

// The file is read once and its pack attached to each target in turn. The loader is released only
// after the last one, since the pack was obtained from it. A target that is no 3D object is
// skipped, and a file that yields no pack changes nothing.
void CLumora3DMotionEditorDlg::ApplyMotionFile(const CString& strPath, CEditorObject* const* pTargets, int nCount,
                                               bool bSpread)
{
    CLumora3DMotionLoder* pLoder = CreateLumora3DMotionLoder();
    if (pLoder) {
        pLoder->LoadFile(strPath.GetString());
        if (CLumora3DMotionPack* pPack = pLoder->GetMotionPack()) {
            for (int i = 0; i < nCount; ++i) {
                auto* pObject = dynamic_cast<CVyr3DObject*>(pTargets[i]);
                if (!pObject) continue;
                m_pScene->AttachMotion(pObject->GetID(), pPack, 1);
                if (bSpread) pObject->SpreadLineMotion(1, 1);
            }
        }
        ReleaseLumora3DMotionLoder(pLoder);
    }
}

void CLumora3DMotionEditorDlg::OnOpenMotion()
{
    // The owner is looked up before ResetEditors, which deletes the rows the selection is read
    // from. Scene and layer objects are refused with the same message as an empty selection.
    CEditorObject* pOwner = SelectedOwner();
    if (!pOwner || Is(pOwner, u"Object_Plain_Scene") || Is(pOwner, u"Object_Plain_Group_Layer")) {
        KwMessageBox(CString(kNoSelection), CString(kEditCaption), MB_OK);
        return;
    }
    const UINT nId = static_cast<UINT>(pOwner->GetID());
    CString strPath;
    if (!RunMotionSelector(&nId, 1, strPath)) return;
    // From here on the function must reach ShowRootAgain(true), because only that call enables the
    // window again.
    EnableWindow(FALSE);
    ResetEditors();
    ApplyMotionFile(strPath, &pOwner, 1, false);
    ShowRootAgain(true);
}

void CLumora3DMotionEditorDlg::OnOpenMotions()
{
    if (!m_pScene) return;
    CSelectObjectDlg select(this);
    select.m_pScene = m_pScene;
    if (select.DoModal() != IDOK || select.m_nSelected <= 0) return;
    std::vector<UINT> ids;
    // The IDs go to the selector, while the object pointers stay with the local dialog; select
    // therefore has to live until ApplyMotionFile has used them.
    for (int i = 0; i < select.m_nSelected; ++i) ids.push_back(static_cast<UINT>(select.m_pSelected[i]->GetID()));
    CString strPath;
    if (!RunMotionSelector(ids.data(), static_cast<int>(ids.size()), strPath)) return;
    EnableWindow(FALSE);
    OnStop();
    ResetEditors();
    ApplyMotionFile(strPath, select.m_pSelected.get(), select.m_nSelected, true);
    ShowRootAgain(true);
}

void CLumora3DMotionEditorDlg::OnSaveMotion()
{
    CEditorObject* pOwner = SelectedOwner();
    if (!pOwner || Is(pOwner, u"Object_Plain_Scene") || Is(pOwner, u"Object_Plain_Group_Layer")) {
        KwMessageBox(CString(kNoSelection), CString(kEditCaption), MB_OK);
        return;
    }
    CCptDrawFileDialog dlg(FALSE, CString(), CString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           CString(u" (*.txt)|*.txt||"), this);
    dlg.SetInitialDir(m_strFolder);
    if (dlg.DoModal() != IDOK) return;
    // Written as text, with ".txt" added to a name typed without it.
    if (auto* pObject = dynamic_cast<CVyr3DObject*>(pOwner))
        pObject->PutMotionText(MEditorWithExtension(dlg.GetPathName(), u".txt").GetString(), 1, 1);
}

// Called by the host's finished signal and again by the destructor; the flag lets the work be done
// once, and a dialog that never started only sets it. The event filter goes first, the window
// state is stored while the window still stands, and the timers stop before the GL objects go, so
// no tick draws a released scene. The views come after ReleaseSceneGL, which still needs view 0's
// context.
void CLumora3DMotionEditorDlg::OnDestroy()
{
    if (m_bDestroyed || !m_nStarted) {
        m_bDestroyed = 1;
        return;
    }
    m_bDestroyed = 1;
    qApp->removeEventFilter(this);
    NormalizeSceneKeyTimes();
    SaveWindowState();
    if (m_pTimer1) m_pTimer1->stop();
    if (m_pTimer2) m_pTimer2->stop();
    ReleaseSceneGL();
    for (CVisualEdit_Sub_Dlg& v : m_views) v.OnDestroy();
    m_underBase.OnDestroy();
}
