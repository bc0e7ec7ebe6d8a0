/*
 * Shows a playout engine's state in a window with a narrow and a wide form and lets the operator
 * act on its renderer. A single-shot timer drives the reading: a tick polls log level and stage
 * statuses, then, if the engine's connection can be held, the scene and take ends and, in the wide
 * form, stopwatch, OpenGL errors and board counters. Labels are written when a value differs from
 * the one remembered. Handlers that use the renderer take the same hold and give up when it is
 * refused. The error array is lent to the output layer and must be withdrawn before the dialog
 * dies.
 */
#include "system/playout/ui/VideoDebugDlg.h"

#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <iterator>

#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/qt/CommonCtrls.h"
#include "scene3d/Lumora3DRender2/StopWatch.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrLog.h"
#include "system/base/ui/DebugDlgControls.h"
#include "system/output/KwOutputInterface.h"
#include "system/playout/ui/StageStatusText.h"

namespace {

constexpr int s_nFirstTickMs = 30;
// Counted from the end of one tick to the start of the next, so a tick that takes 5 ms starts the
// following one about 21 ms after its own start.
constexpr int s_nTickMs = 16;
constexpr const char16_t* kLogSource = u"VideoDebug";
// The stopwatch counts in microseconds, so this is 100 ms.
constexpr int64_t s_nMaxLogMicros = 100000;
// The owner interface takes a plain int, which the engine's adapter casts to
// CKwVideoBase::TakeMode, so this number has to stay in step with that enum.
constexpr int s_nTakeCancel = 2;
// The table's colours use only the low 24 bits, so none of them can equal this marker.
constexpr uint32_t s_nNoSwatch = 0xFFFFFFFF;

// A slider that tells its dialog when the operator moved it.
class CNotifySlider : public CSliderCtrl {
public:
    using CSliderCtrl::CSliderCtrl;
    // May stay empty; the slider then behaves like its base class.
    std::function<void()> m_fnMoved;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override
    {
        // The base class runs first because the callback reads GetPos and needs the position this
        // press has produced.
        CSliderCtrl::OnLButtonDown(nFlags, point);
        if (m_fnMoved) m_fnMoved();
    }
};

// The PBuffer count's colour swatch; the dialog's face until the count
// first changes.
class CSwatch : public CStatic {
public:
    explicit CSwatch(QWidget* pParent) : CStatic(pParent, SS_LEFT) {}
    uint32_t m_nRgb = s_nNoSwatch;

protected:
    void OnPaint() override
    {
        QPainter painter(this);
        // fromRgb ignores the top byte, so the table's values, which leave it at zero, still paint
        // opaque.
        const QColor colour = m_nRgb == s_nNoSwatch ? palette().color(QPalette::Window) : QColor::fromRgb(m_nRgb);
        painter.fillRect(rect(), colour);
    }
};

// One colour for each count from 0 to 11, from red for none to green for plenty; SwatchColourOf
// gives larger counts the last one.
constexpr uint32_t s_swatchColours[] = {
    0xFF0000, 0xFF8000, 0xFFC000, 0xFFFF00, 0xE0FF00, 0xC0FF00,
    0xA0FF00, 0x80FF00, 0x60FF00, 0x40FF00, 0x20FF00, 0x00FF00,
};

// The stopwatch figures in window order: the four times in ms, then the
// total and the count bins.
constexpr int s_watchIds[] = {2017, 2006, 2008, 2015, 2019, 2020, 2021, 2025, 2026, 2027, 2028, 2029};
// The first four entries of s_watchIds are times and the rest plain counts; TickStopWatch picks
// the format by this border, and the constructor the "ms" labels.
constexpr int s_nWatchTimes = 4;
// The place of the maximum in the same order; it moves if the figures are reordered.
constexpr int s_nWatchMax = 2;

// The board counters shown, into 2030 to 2038; counter 5 is not shown.
constexpr int s_boardShown[] = {0, 1, 2, 3, 4, 6, 7, 8, 9};
// An index into the board's counter block, so kBoardCounters must stay above it.
constexpr int s_nPBuffer = 29;

// Null tells the caller that the code has no name here, and it then prints the bare number, as
// 0x0506 for 0x506.
const char16_t* GlErrorName(uint32_t nCode)
{
    switch (nCode) {
    case 0x0500: return u"0x0500:GL_INVALID_ENUM";
    case 0x0501: return u"0x0501:GL_INVALID_VALUE";
    case 0x0502: return u"0x0502:GL_INVALID_OPERATION";
    case 0x0503: return u"0x0503:GL_STACK_OVERFLOW";
    case 0x0504: return u"0x0504:GL_STACK_UNDERFLOW";
    case 0x0505: return u"0x0505:GL_OUT_OF_MEMORY";
    default: return nullptr;
    }
}

void SetText(CWnd* pWnd, const CString& str)
{
    // GetDlgItem returns null for an id without a control, and such a text is dropped.
    if (pWnd != nullptr) pWnd->SetWindowText(str);
}

// The field's text as typed: the edit's own copy follows the field only
// after the field has told its listeners.
int TypedNumber(CEdit* pEdit)
{
    // toInt gives 0 for text that is not a whole number. Typing "-5" therefore passes through 0 at
    // the lone minus sign before it gives -5.
    if (auto* pLine = qobject_cast<QLineEdit*>(pEdit->GetField())) return pLine->text().toInt();
    return QString::fromUtf16(pEdit->GetWindowText().GetString()).toInt();
}

// The owner's connection held for a scope; false when it is busy.
class CConnectionHold {
public:
    // A null owner counts as not held, so once the hold tests true the callers may use m_pOwner
    // without a check of their own.
    explicit CConnectionHold(IKwVideoDebugOwner* pOwner) : m_pOwner(pOwner), m_bHeld(pOwner && pOwner->HoldConnection())
    {
    }
    ~CConnectionHold()
    {
        // Only a hold that was obtained is given back; a release after a refusal would unlock a
        // lock this scope never took.
        if (m_bHeld) m_pOwner->ReleaseConnection();
    }
    // A copy would release the same hold a second time.
    CConnectionHold(const CConnectionHold&) = delete;
    CConnectionHold& operator=(const CConnectionHold&) = delete;
    explicit operator bool() const { return m_bHeld; }

private:
    IKwVideoDebugOwner* m_pOwner;
    bool m_bHeld;
};

void Log(const CString& str)
{
    OutputDebugStringW(str.GetString());
    CVyrLog::AddGlobalLog(0, 0, kLogSource, str.GetString(), 0);
}

} // namespace

CVideoDebugDlg::CVideoDebugDlg(QWidget* pParent) : CDialogEx(IDD, CSize(484, 178), u"MS Shell Dlg", 8, pParent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf16(u"出力デバッグ"));
    const auto name = [](CWnd* p, int nID) {
        p->SetDlgCtrlID(nID);
        p->setObjectName(QString::number(nID));
    };
    const auto group = [this](const char16_t* pszText, const RECT& rc) {
        auto* p = new CGroupFrame(this);
        p->SetWindowText(CString(pszText));
        PlaceItem(p, rc);
    };
    const auto label = [this](const char16_t* pszText, const RECT& rc) {
        auto* p = new CFaceLabel(this);
        p->SetWindowText(CString(pszText));
        PlaceItem(p, rc);
    };
    // No pointer to these labels is kept: the ticks find them again through GetDlgItem, so each id
    // given here must match the one used there.
    const auto value = [&](int nID, DWORD dwAlign, const RECT& rc) {
        auto* p = new CSunkenValue(this, dwAlign);
        name(p, nID);
        PlaceItem(p, rc);
    };
    const auto button = [&](int nID, const char16_t* pszText, const RECT& rc, void (CVideoDebugDlg::*pfn)()) {
        auto* p = new CPushButtonFace(this);
        name(p, nID);
        p->SetWindowText(CString(pszText));
        PlaceItem(p, rc);
        // The handler outlives the constructor, so it captures this and the member pointer by
        // value and none of the local helpers.
        p->SetNotifyHandler([this, pfn](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) (this->*pfn)();
        });
        return p;
    };
    const auto combo = [&](int nID, std::initializer_list<const char16_t*> items, const RECT& rc) {
        auto* p = new CComboBox(this);
        name(p, nID);
        for (const char16_t* psz : items) p->AddString(CString(psz));
        PlaceItem(p, rc);
        // One row for each item and one more: four items give five times the closed height.
        p->SetDroppedHeight(p->height() * (int(items.size()) + 1));
        return p;
    };

    // The narrow part: log, stage status, 3D status, the take's cancel.
    group(u"ログ", RECT{7, 7, 90, 35});
    m_pLogLevel = combo(IDC_LOG_LEVEL, {u"なし", u"Level 1", u"Level 2", u"Level 3"}, RECT{14, 17, 83, 29});
    group(u"ステータス", RECT{7, 39, 90, 90});
    const struct {
        const char16_t* pszLabel;
        int nID;
        int y;
    } rows[] = {
        {u"Next", IDC_NEXT_STATUS, 50}, {u"OA", IDC_OA_STATUS, 63}, {u"Out", IDC_OUT_STATUS, 76},
        {u"Scene", IDC_SCENE_END, 106}, {u"Take", IDC_TAKE_END, 119},
    };
    group(u"３Ｄステータス", RECT{7, 94, 90, 134});
    for (const auto& r : rows) {
        label(r.pszLabel, RECT{14, r.y + 2, 36, r.y + 10});
        value(r.nID, SS_CENTER, RECT{38, r.y, 83, r.y + 11});
    }
    button(IDC_CANCEL_TAKE, u"キャンセル", RECT{22, 144, 75, 158}, &CVideoDebugDlg::OnCancelTake);
    m_pExpand = button(IDC_EXPAND, u">", RECT{95, 7, 105, 171}, &CVideoDebugDlg::OnExpand);

    // The renderer's stopwatch and the memory check.
    group(u"3D StopWatch", RECT{111, 7, 222, 171});
    button(IDC_SW_START, u"Start", RECT{116, 17, 148, 30}, &CVideoDebugDlg::OnStopWatchStart);
    button(IDC_SW_STOP, u"Stop", RECT{151, 17, 183, 30}, &CVideoDebugDlg::OnStopWatchStop);
    button(IDC_SW_RESET, u"Reset", RECT{186, 17, 217, 30}, &CVideoDebugDlg::OnStopWatchReset);
    const char16_t* const watchLabels[] = {u"Last",   u"MIN",    u"MAX",    u"Ave.",   u"Total", u"6msec",
                                           u"12msec", u"17msec", u"23msec", u"28msec", u"34msec", u"other"};
    // Labels, ids and figures are matched by index alone. Rows are 10 units apart: the last, i =
    // 11, starts at 35 + 110 = 145 and ends at 154, just above the memory check button at 156.
    for (int i = 0; i < int(std::size(s_watchIds)); ++i) {
        const int y = 35 + i * 10;
        label(watchLabels[i], RECT{116, y + 1, 146, y + 9});
        value(s_watchIds[i], SS_RIGHT, RECT{148, y, 200, y + 9});
        if (i < s_nWatchTimes) label(u"ms", RECT{202, y + 1, 216, y + 9});
    }
    button(IDC_MEM_CHECK, u"Mem Check", RECT{116, 156, 217, 168}, &CVideoDebugDlg::OnMemCheck);

    // Stereo.
    group(u"3D Stereo", RECT{228, 7, 332, 84});
    m_pStereoMode = combo(IDC_STEREO_MODE, {u"0:なし", u"1:アナグリフ", u"2:サイドバイサイド"}, RECT{234, 17, 326, 29});
    m_pStereoView = combo(IDC_STEREO_VIEW, {u"0:なし", u"1:平行法", u"2:交差法"}, RECT{234, 32, 326, 44});
    // Both boxes share a handler because SetStereo takes mode and view in one call.
    for (CComboBox* p : {m_pStereoMode, m_pStereoView})
        p->SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == CBN_SELCHANGE) OnSelchangeStereo();
        });
    const auto slider = [&](int nID, const RECT& rc) {
        auto* p = new CNotifySlider(this);
        name(p, nID);
        PlaceItem(p, rc);
        // The slider passes itself, which lets one method serve both sliders and tell them apart
        // by pointer.
        p->m_fnMoved = [this, p] { OnStereoSlider(p); };
        return p;
    };
    const auto edit = [&](int nID, const RECT& rc, void (CVideoDebugDlg::*pfn)()) {
        auto* p = new CEdit(this);
        name(p, nID);
        PlaceItem(p, rc);
        // Only the operator's typing: the sliders write these fields too.
        if (auto* pLine = qobject_cast<QLineEdit*>(p->GetField()))
            QObject::connect(pLine, &QLineEdit::textEdited, this, [this, pfn] { (this->*pfn)(); });
        return p;
    };
    m_pStereoValue = slider(IDC_STEREO_VALUE, RECT{234, 49, 294, 61});
    m_pStereoValueEdit = edit(IDC_STEREO_VALUE_EDIT, RECT{297, 49, 326, 61}, &CVideoDebugDlg::OnChangeStereoValueEdit);
    m_pFocal = slider(IDC_FOCAL, RECT{234, 65, 294, 77});
    m_pFocalEdit = edit(IDC_FOCAL_EDIT, RECT{297, 65, 326, 77}, &CVideoDebugDlg::OnChangeFocalEdit);

    // OpenGL errors.
    group(u"3D Error Log", RECT{228, 88, 332, 171});
    m_pErrors = new CListBox(this, LBS_NOTIFY | WS_VSCROLL);
    name(m_pErrors, IDC_GL_ERRORS);
    PlaceItem(m_pErrors, RECT{234, 98, 326, 150});
    button(IDC_GL_CLEAR, u"Clear", RECT{296, 153, 326, 165}, &CVideoDebugDlg::OnClearErrors);

    // Board counters.
    group(u"ボードステイタス", RECT{338, 7, 477, 171});
    const char16_t* const boardLabels[] = {u" Frame Count",      u" ProcFrame Lock",  u" Proc Frame Unlock",
                                           u" Proc Frame Proc",  u" IO Compsit Proc", u" Upload IO Proc",
                                           u" Frame Time CP Proc", u" VSync Count",   u" Copyth Count"};
    // Label i belongs to counter s_boardShown[i], not to counter i: the sixth label, i = 5, shows
    // counter 6. A change to one list needs the same change in the other.
    for (int i = 0; i < int(std::size(boardLabels)); ++i) {
        const int y = 18 + i * 14;
        label(boardLabels[i], RECT{342, y + 1, 422, y + 9});
        value(IDC_BOARD_FIRST + i, SS_RIGHT, RECT{424, y, 471, y + 10});
    }
    label(u" 3D PBuffer Count", RECT{342, 145, 422, 153});
    value(IDC_PBUFFER, SS_RIGHT, RECT{424, 144, 459, 154});
    auto* pSwatch = new CSwatch(this);
    name(pSwatch, IDC_PBUFFER_SWATCH);
    PlaceItem(pSwatch, RECT{461, 144, 471, 154});
    // Kept as its base class because CSwatch is known only in this source file. The casts back to
    // CSwatch rely on nothing else being stored here.
    m_pSwatch = pSwatch;

    m_pLogLevel->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelchangeLogLevel();
    });

    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    // The timer is the context object as well, so no tick can come once it is destroyed.
    QObject::connect(m_pTimer, &QTimer::timeout, m_pTimer, [this] { OnTimer(TIMER_STATUS); });
}

CVideoDebugDlg::~CVideoDebugDlg()
{
    // The output layer must not keep the address of an array that is
    // going away, whether or not the engine still has its interface.
    DetachErrorArray();
}

void CVideoDebugDlg::DetachErrorArray()
{
    // The flag turns a second call into a no-op. It must follow each attach and detach:
    // TickGlErrors clears it and OnExpand sets it.
    if (m_bDetached) return;
    CKwOutputInterface::SetGlErrorLogArray(nullptr);
    m_bDetached = true;
}

CWnd* CVideoDebugDlg::GetDlgItem(int nID) const
{
    // CWnd has no meta-object of its own: a typed findChildren would take
    // every child widget for one.
    for (QObject* pChild : children())
        if (auto* p = dynamic_cast<CWnd*>(pChild); p != nullptr && p->GetDlgCtrlID() == nID) return p;
    return nullptr;
}

uint32_t CVideoDebugDlg::GetSwatchColour() const { return static_cast<CSwatch*>(m_pSwatch)->m_nRgb; }

uint32_t CVideoDebugDlg::SwatchColourOf(uint32_t nCount)
{
    // Counts past the table use its last entry: 0 gives 0xFF0000, 3 gives 0xFFFF00, and 11, 15 or
    // more give 0x00FF00.
    return s_swatchColours[std::min<size_t>(nCount, std::size(s_swatchColours) - 1)];
}

BOOL CVideoDebugDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_pStereoMode->SetCurSel(0);
    m_pStereoView->SetCurSel(0);
    m_pStereoValue->SetRange(0, 1000);
    m_pStereoValue->SetPos(0);
    // A focal length from -5000 to 5000 is stored 5000 higher, so the slider's middle stands for
    // 0, as the field beside it says.
    m_pFocal->SetRange(0, 10000);
    m_pFocal->SetPos(5000);
    m_pStereoValueEdit->SetWindowText(CString(u"0"));
    m_pFocalEdit->SetWindowText(CString(u"0"));
    // The narrow form ends just right of the ">" button.
    m_sizeFull = size();
    // QRect::right() is the last column inside the button, so one more gives the width: a button
    // at x = 100 that is 20 wide ends at 119 and needs 120. Both sizes must be taken before
    // OnExpand fixes the window's size.
    m_sizeNarrow = QSize(m_pExpand->geometry().right() + 1, m_sizeFull.height());
    // Set to true so that the call below takes its shrinking branch and the window opens narrow.
    m_bExpanded = true;
    OnExpand();
    m_pTimer->start(s_nFirstTickMs);
    return TRUE;
}

void CVideoDebugDlg::OnExpand()
{
    // The window keeps its top-left corner; the template has no sizing
    // frame, so each form is fixed.
    if (m_bExpanded) {
        setFixedSize(m_sizeNarrow);
        m_bExpanded = false;
        // If the connection is busy the array stays lent. It is a member and outlives that state,
        // and the destructor withdraws it at the latest.
        CConnectionHold hold(m_pOwner);
        // The array is swapped only within render access, the same bracket in which TickGlErrors
        // lends it.
        if (hold && m_pOwner->BeginRenderAccess()) {
            CKwOutputInterface::SetGlErrorLogArray(nullptr);
            m_bDetached = true;
            m_pOwner->EndRenderAccess();
        }
    } else {
        setFixedSize(m_sizeFull);
        // Nothing is attached here; the next tick that gets through TickGlErrors lends the array
        // again.
        m_bExpanded = true;
    }
}

void CVideoDebugDlg::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != TIMER_STATUS) return;
    // A slow owner must not let the ticks pile up: the next one is armed
    // only when this one has ended.
    m_pTimer->stop();
    if (m_pOwner != nullptr) {
        const int nLevel = m_pOwner->GetLogLevel();
        const int nNext = m_pOwner->NextCheckStatus();
        const int nOA = m_pOwner->OACheckStatus();
        const int nOut = m_pOwner->OutCheckStatus();
        // The comparison is with the last level read rather than with the box, so a selection in
        // progress is not overwritten on every tick.
        if (nLevel != m_nLogLevel) {
            m_pLogLevel->SetCurSel(nLevel >= 1 && nLevel <= 3 ? nLevel : 0);
            m_nLogLevel = nLevel;
        }
        // nShown refers to the member, so the assignment in the loop is what remembers the status
        // for the next tick.
        const struct {
            int nValue;
            int& nShown;
            int nID;
            const char16_t* pszText;
        } values[] = {
            {nNext, m_nNextStatus, IDC_NEXT_STATUS, kw_stage_status::NextStatusText(nNext)},
            {nOA, m_nOAStatus, IDC_OA_STATUS, kw_stage_status::OAStatusText(nOA)},
            {nOut, m_nOutStatus, IDC_OUT_STATUS, kw_stage_status::OutStatusText(nOut)},
        };
        for (const auto& v : values) {
            if (v.nValue == v.nShown) continue;
            SetText(GetDlgItem(v.nID), CString(v.pszText));
            v.nShown = v.nValue;
        }
        // The rest reads the output interface, which a connect or
        // disconnect replaces: while one runs, it waits for the next tick.
        if (CConnectionHold hold(m_pOwner); hold) {
            const struct {
                int nValue;
                int& nShown;
                int nID;
            } ends[] = {
                {m_pOwner->Get3DSceneEnd(), m_nSceneEnd, IDC_SCENE_END},
                {m_pOwner->Get3DTakeEnd(), m_nTakeEnd, IDC_TAKE_END},
            };
            for (const auto& e : ends) {
                if (e.nValue == e.nShown) continue;
                // A value other than 0 means ended; blanks wipe the word once it is 0 again.
                SetText(GetDlgItem(e.nID), CString(e.nValue != 0 ? u"End" : u"   "));
                e.nShown = e.nValue;
            }
            // In the narrow form these figures are out of sight, so they are neither read nor
            // compared.
            if (m_bExpanded) {
                TickStopWatch();
                TickGlErrors();
                TickBoard();
            }
        }
    }
    m_pTimer->start(s_nTickMs);
}

void CVideoDebugDlg::TickStopWatch()
{
    // The renderer is fetched anew on each tick because a reconnect may replace it; the pointer is
    // good only while the caller's hold lasts.
    CLumora3DRender* pRender = m_pOwner->Get3DRender();
    CStopWatch* pWatch = pRender ? pRender->GetStopWatch(0) : nullptr;
    if (pWatch == nullptr) return;
    const int64_t read[] = {
        pWatch->GetLast(),      pWatch->GetMin(),     pWatch->GetMax(),     pWatch->GetAverage(),
        pWatch->GetTotal(),     pWatch->GetCountTo6ms(), pWatch->GetCount12ms(), pWatch->GetCount17ms(),
        pWatch->GetCount23ms(), pWatch->GetCount28ms(), pWatch->GetCount34ms(), pWatch->GetCountOver34ms(),
    };
    // Guards the matching by index: a figure added to one list alone stops the build.
    static_assert(std::size(read) == std::size(s_watchIds));
    for (int i = 0; i < int(std::size(read)); ++i) {
        if (read[i] == m_watch[i]) continue;
        CString str;
        // Times turn from microseconds into milliseconds, 16667 becoming "16.667". A time of 0 or
        // INT64_MAX leaves the string empty and so blanks the field.
        if (i >= s_nWatchTimes) str.Format(u"%lld", static_cast<long long>(read[i]));
        else if (read[i] != 0 && read[i] != INT64_MAX) str.Format(u"%0.3f", double(read[i]) / 1000.0);
        SetText(GetDlgItem(s_watchIds[i]), str);
    }
    // Logs a new maximum above 100 ms and then resets the watch, so that a later slow frame can be
    // reported in its turn. 120500 is logged as 120.500ms, while exactly 100000 is not.
    if (read[s_nWatchMax] != m_watch[s_nWatchMax] && read[s_nWatchMax] > s_nMaxLogMicros) {
        CString str;
        str.Format(u"Render Max Time Update %0.3fms", double(read[s_nWatchMax]) / 1000.0);
        Log(str);
        pWatch->Reset();
    }
    // These are the figures from before a reset, which match what the labels show; the next tick
    // finds the reset ones different and writes them.
    std::copy(std::begin(read), std::end(read), m_watch);
}

void CVideoDebugDlg::TickGlErrors()
{
    // A holder of the log may hold it long (a scene load): skip this tick
    // rather than stall the window.
    if (!m_pOwner->HasOutputInterface() || CKwOutputInterface::IsGlErrorLogBusy()) return;
    // Render access comes before the log lock, and the two are given back in reverse order. Both
    // early returns above the lock leave nothing held.
    if (!m_pOwner->BeginRenderAccess()) return;
    CKwOutputInterface::LockGlErrorLog();
    // Lent again on each pass, because shrinking the window may have withdrawn it; from here the
    // destructor has something to detach.
    CKwOutputInterface::SetGlErrorLogArray(&m_errors);
    m_bDetached = false;
    CKwOutputInterface::CollectGlErrors();
    for (uint32_t nCode : m_errors) {
        CString str;
        if (const char16_t* psz = GlErrorName(nCode)) str = psz;
        else str.Format(u"0x%04X", nCode);
        const int nIndex = m_pErrors->AddString(str.GetString());
        // The index is that of the row just added. Past kMaxErrorIndex the oldest row goes, so the
        // list holds at most kMaxErrorIndex + 1 rows.
        if (nIndex > kMaxErrorIndex) m_pErrors->DeleteString(0);
        // Keeps the newest error in view.
        m_pErrors->SetTopIndex(m_pErrors->GetCount() - 1);
    }
    // Emptied while the log is still locked, so the same errors are not listed again on the next
    // tick.
    m_errors.clear();
    CKwOutputInterface::UnlockGlErrorLog();
    m_pOwner->EndRenderAccess();
}

void CVideoDebugDlg::TickBoard()
{
    const uint32_t* pCounters = m_pOwner->GetBoardCounters();
    // No board: the labels keep their last figures.
    if (pCounters == nullptr) return;
    uint32_t counters[kBoardCounters];
    // One copy serves the comparison, the text and the swatch, so they agree even if the block
    // changes meanwhile.
    std::copy_n(pCounters, kBoardCounters, counters);
    // A count of 0 or 1 is logged on every tick while it lasts, not only when it changes.
    if (counters[s_nPBuffer] < 2) {
        CString str;
        str.Format(u"PBuff=%d\n", int(counters[s_nPBuffer]));
        Log(str);
    }
    for (int i = 0; i < int(std::size(s_boardShown)); ++i) {
        const int n = s_boardShown[i];
        if (counters[n] == m_counters[n]) continue;
        CString str;
        str.Format(u"%u", counters[n]);
        // The label's id follows the place in s_boardShown, not the counter's own number: at i = 5
        // counter 6 goes to IDC_BOARD_FIRST + 5.
        SetText(GetDlgItem(IDC_BOARD_FIRST + i), str);
    }
    if (counters[s_nPBuffer] != m_counters[s_nPBuffer]) {
        CString str;
        str.Format(u"%u", counters[s_nPBuffer]);
        SetText(GetDlgItem(IDC_PBUFFER), str);
        // The colour must be set before update(), which only asks for a repaint that will read it.
        static_cast<CSwatch*>(m_pSwatch)->m_nRgb = SwatchColourOf(counters[s_nPBuffer]);
        m_pSwatch->update();
    }
    std::copy_n(counters, kBoardCounters, m_counters);
}

void CVideoDebugDlg::OnSelchangeLogLevel()
{
    if (m_pOwner == nullptr) return;
    const int nSel = m_pLogLevel->GetCurSel();
    // The row is the level, and an empty selection, -1, is dropped. The next tick reads the level
    // back into m_nLogLevel.
    if (nSel >= 0 && nSel <= 3) m_pOwner->SetLogLevel(nSel);
}

void CVideoDebugDlg::OnCancelTake()
{
    // Goes to the engine without a connection hold, as the status calls do, since it does not
    // touch the renderer from here.
    if (m_pOwner != nullptr) m_pOwner->OATake(s_nTakeCancel);
}

void CVideoDebugDlg::OnStopWatchStart()
{
    // Declared before the renderer pointer is fetched, so the engine stays connected until the
    // method returns. The other stopwatch handlers work the same way.
    CConnectionHold hold(m_pOwner);
    CLumora3DRender* pRender = hold ? m_pOwner->Get3DRender() : nullptr;
    if (pRender == nullptr) return;
    if (CStopWatch* p = pRender->GetStopWatch(0)) p->Enable();
    pRender->ShowFPS(1);
}

void CVideoDebugDlg::OnStopWatchStop()
{
    CConnectionHold hold(m_pOwner);
    CLumora3DRender* pRender = hold ? m_pOwner->Get3DRender() : nullptr;
    if (pRender == nullptr) return;
    // ShowFPS is left as it was; only the reset handler calls it with 0.
    if (CStopWatch* p = pRender->GetStopWatch(0)) p->Disable();
}

void CVideoDebugDlg::OnStopWatchReset()
{
    CConnectionHold hold(m_pOwner);
    CLumora3DRender* pRender = hold ? m_pOwner->Get3DRender() : nullptr;
    if (pRender == nullptr) return;
    if (CStopWatch* p = pRender->GetStopWatch(0)) p->Reset();
    pRender->ShowFPS(0);
}

// The callers hold the connection.
void CVideoDebugDlg::CallSetStereo()
{
    // Mode, value and view are read from the controls each time, so whichever of them changed, the
    // other two are sent along unchanged.
    if (CLumora3DRender* pRender = m_pOwner->Get3DRender())
        pRender->SetStereo(m_pStereoMode->GetCurSel(), float(m_pStereoValue->GetPos()), m_pStereoView->GetCurSel(),
                           0.5f);
}

void CVideoDebugDlg::CallSetFocalLength(int nLength)
{
    if (CLumora3DRender* pRender = m_pOwner->Get3DRender())
        pRender->SetLayerStereoFocalLength(-1, float(nLength));
}

void CVideoDebugDlg::OnSelchangeStereo()
{
    if (CConnectionHold hold(m_pOwner); hold) CallSetStereo();
}

void CVideoDebugDlg::OnStereoSlider(CSliderCtrl* pSlider)
{
    CConnectionHold hold(m_pOwner);
    // Without a renderer the field keeps its old text, so it does not show a value that was never
    // sent.
    if (!hold || m_pOwner->Get3DRender() == nullptr) return;
    CString str;
    if (pSlider == m_pStereoValue) {
        str.Format(u"%d", m_pStereoValue->GetPos());
        m_pStereoValueEdit->SetWindowText(str);
        CallSetStereo();
    } else if (pSlider == m_pFocal) {
        // Takes the slider's offset off again: position 6200 is a length of 1200, position 4000
        // one of -1000.
        const int nLength = m_pFocal->GetPos() - 5000;
        str.Format(u"%d", nLength);
        m_pFocalEdit->SetWindowText(str);
        CallSetFocalLength(nLength);
    }
}

void CVideoDebugDlg::OnChangeStereoValueEdit()
{
    CConnectionHold hold(m_pOwner);
    if (!hold || m_pOwner->Get3DRender() == nullptr) return;
    // The number goes into the slider first because CallSetStereo reads it from there. SetPos does
    // not call m_fnMoved, so the field is not rewritten while the operator types.
    m_pStereoValue->SetPos(TypedNumber(m_pStereoValueEdit));
    CallSetStereo();
}

void CVideoDebugDlg::OnChangeFocalEdit()
{
    CConnectionHold hold(m_pOwner);
    if (!hold || m_pOwner->Get3DRender() == nullptr) return;
    const int nLength = TypedNumber(m_pFocalEdit);
    // The slider gets the length plus its offset, -1000 becoming 4000, while the renderer gets the
    // typed number itself, not the slider's position.
    m_pFocal->SetPos(nLength + 5000);
    CallSetFocalLength(nLength);
}

void CVideoDebugDlg::OnMemCheck()
{
    if (m_pOwner == nullptr) return;
    const int nOA = m_pOwner->OACheckStatus();
    const int nOut = m_pOwner->OutCheckStatus();
    // By the texts in StageStatusText.h these are OA EffectSetting, Play, Take, Action and the
    // pause, 9, and Out Play and Take. An OA status of 3, EffectSet, does not stop the test.
    if (nOA == 2 || (nOA >= 6 && nOA <= 9) || nOut == 2 || nOut == 3) {
        KwMessageBox(CString(u"素材再生中はテストできません。"), CString(), MB_OK);
        return;
    }
    CConnectionHold hold(m_pOwner);
    if (!hold || !m_pOwner->BeginRenderAccess()) return;
    if (CLumora3DRender* pRender = m_pOwner->Get3DRender()) {
        const auto vram = [](const char16_t* pszFormat) {
            CString str;
            const int a = GetVram_DedicatedVidmemKb(), b = GetVram_TotalAvailableMemKb(), c = GetVram_AvailableMemKb();
            // All three figures must be above 0, or the text stays empty and its line drops out of
            // the message. They come in KB and are shown in MB.
            if (a > 0 && b > 0 && c > 0) str.Format(pszFormat, a / 1024, b / 1024, c / 1024);
            return str;
        };
        // Taken before the test and again after it, so the message shows both states around the
        // result.
        const CString strBefore = vram(u"%dMB %dMB %dMB\n");
        constexpr int nWidth = 1920, nHeight = 1080, nMax = 200;
        int nKib = 0;
        const int nFrames = pRender->CheckGMemory(nMax, nWidth, nHeight, &nKib);
        CString strTest;
        // 8294400 is 1920 × 1080 × 4 bytes and must change with the size above. All 200 frames
        // make 1658880000 bytes, shown as 1582MB.
        strTest.Format(u"%d×%d×4Byte = %d(%dMB)/%d %dMB", nWidth, nHeight, nFrames,
                       int(int64_t(nFrames) * 8294400 / 1048576), nMax, nKib / 1024);
        const CString strAfter = vram(u"\n%dMB %dMB %dMB");
        CString strAll;
        strAll.Format(u"%s%s%s", strBefore.GetString(), strTest.GetString(), strAfter.GetString());
        KwMessageBox(strAll, CString(), MB_OK);
    }
    // Reached with or without a renderer, since the access was taken before that check.
    m_pOwner->EndRenderAccess();
}

// Clears only the rows shown; errors collected later are listed again from the top.
void CVideoDebugDlg::OnClearErrors() { m_pErrors->ResetContent(); }
