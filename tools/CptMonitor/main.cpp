// CptMonitor: the preview monitor. The editor starts it, finds it by its
// window property and sends it pictures and captions; it keeps the picture
// at 16:9 and plays through the system's output manager.

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#ifdef KW_MONITOR_XCB
#include <xcb/xcb.h>

#include <QGuiApplication>
#endif

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawColorDialog.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawSliderCtl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/frame/MonitorRecords.h"
#include "platform/CommandLine.h"
#include "platform/FontSetup.h"
#include "platform/Process.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/qt/QtTranslations.h"
#include "system/output/ui/KwRenderView.h"
#include "tools/CptMonitor/CptMonitorApp.h"
#include "tools/CptMonitor/CptMonitorCore.h"
#include "tools/CptMonitor/MonitorLayout.h"
#include "tools/CptMonitor/MonitorOutput.h"

#ifndef KW_CPTMONITOR_FILE_VERSION
#define KW_CPTMONITOR_FILE_VERSION "1.0.0.0"
#endif

namespace {

#ifdef KW_MONITOR_XCB
// The window manager keeps the picture 16:9 while the operator drags an
// edge: the aspect of the size beyond the frame and the button row (the
// base size of the size hints), added to the hints Qt wrote.
bool SetAspectHint(QWidget& widget, int nBaseWidth, int nBaseHeight)
{
    const auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != u"xcb"_qs || pX11 == nullptr || widget.windowHandle() == nullptr) return false;
    xcb_connection_t* pConnection = pX11->connection();
    if (pConnection == nullptr) return false;
    const auto window = static_cast<xcb_window_t>(widget.winId());
    const auto asked = xcb_get_property(pConnection, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(pConnection, asked, nullptr), &std::free);
    uint32_t hints[18] = {};
    if (reply != nullptr && reply->format == 32) {
        const int n = std::min(18, xcb_get_property_value_length(reply.get()) / 4);
        std::memcpy(hints, xcb_get_property_value(reply.get()), static_cast<size_t>(n) * 4);
    }
    constexpr uint32_t kAspect = 1u << 7, kBaseSize = 1u << 8;
    hints[0] |= kAspect | kBaseSize;
    hints[11] = hints[13] = 16;  // min and max aspect, numerators
    hints[12] = hints[14] = 9;   // and denominators
    hints[15] = static_cast<uint32_t>(nBaseWidth);
    hints[16] = static_cast<uint32_t>(nBaseHeight);
    xcb_change_property(pConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        18, hints);
    xcb_flush(pConnection);
    return true;
}

// _NET_ACTIVE_WINDOW with the source of a pager: the window manager then
// restores, raises and focuses the window without weighing the time of the
// operator's last input on it.
void ActivateByWindowManager(QWidget& widget)
{
    const auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != u"xcb"_qs || pX11 == nullptr || widget.windowHandle() == nullptr) return;
    xcb_connection_t* pConnection = pX11->connection();
    if (pConnection == nullptr) return;
    static constexpr char s_szAtom[] = "_NET_ACTIVE_WINDOW";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(pConnection, xcb_intern_atom(pConnection, 0, sizeof s_szAtom - 1, s_szAtom), nullptr),
        &std::free);
    const xcb_screen_t* pScreen = xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data;
    if (atom == nullptr || pScreen == nullptr) return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(widget.winId());
    event.type = atom->atom;
    event.data.data32[0] = 2;  // a pager
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(pConnection, 0, pScreen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(pConnection);
}

// The top-level window of the editor's process that owns the others: its
// main frame, the one of the process's managed windows that is transient
// for none and of the normal type. 0 when the process shows none.
xcb_window_t MainWindowOfProcess(xcb_connection_t* pConnection, xcb_window_t root, uint32_t nPid)
{
    const auto intern = [pConnection](const char* pszName) -> xcb_atom_t {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(pConnection,
                                  xcb_intern_atom(pConnection, 0, static_cast<uint16_t>(std::strlen(pszName)), pszName),
                                  nullptr),
            &std::free);
        return reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    };
    using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;
    const auto get = [pConnection](xcb_window_t w, xcb_atom_t property, xcb_atom_t type, uint32_t nLength) {
        return Reply(xcb_get_property_reply(pConnection, xcb_get_property(pConnection, 0, w, property, type, 0, nLength),
                                            nullptr),
                     &std::free);
    };
    const xcb_atom_t clientList = intern("_NET_CLIENT_LIST"), wmPid = intern("_NET_WM_PID");
    const xcb_atom_t windowType = intern("_NET_WM_WINDOW_TYPE"), normalType = intern("_NET_WM_WINDOW_TYPE_NORMAL");
    if (clientList == XCB_ATOM_NONE || wmPid == XCB_ATOM_NONE) return 0;
    const Reply clients = get(root, clientList, XCB_ATOM_WINDOW, 4096);
    if (clients == nullptr || clients->format != 32) return 0;
    const int nClients = xcb_get_property_value_length(clients.get()) / 4;
    const auto* pClients = static_cast<const xcb_window_t*>(xcb_get_property_value(clients.get()));
    for (int i = 0; i < nClients; ++i) {
        const xcb_window_t w = pClients[i];
        const Reply pid = get(w, wmPid, XCB_ATOM_CARDINAL, 1);
        if (pid == nullptr || pid->format != 32 || xcb_get_property_value_length(pid.get()) < 4 ||
            *static_cast<const uint32_t*>(xcb_get_property_value(pid.get())) != nPid)
            continue;
        const Reply transient = get(w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        if (transient != nullptr && xcb_get_property_value_length(transient.get()) >= 4) continue;
        const Reply type = get(w, windowType, XCB_ATOM_ATOM, 1);
        if (type != nullptr && xcb_get_property_value_length(type.get()) >= 4 &&
            *static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get())) != normalType)
            continue;
        return w;
    }
    return 0;
}

// The monitor is owned by the main frame of the editor that drives it: the
// window manager keeps it above that frame only, below the editor's dialogs
// and below other programs' windows. False while the editor shows no
// frame (the next request tries again).
bool SetOwnerByProcess(QWidget& widget, uint32_t nPid)
{
    const auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != u"xcb"_qs || pX11 == nullptr || widget.windowHandle() == nullptr) return false;
    xcb_connection_t* pConnection = pX11->connection();
    const xcb_screen_t* pScreen = pConnection != nullptr ? xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data : nullptr;
    if (pScreen == nullptr) return false;
    const xcb_window_t owner = MainWindowOfProcess(pConnection, pScreen->root, nPid);
    if (owner == 0) return false;
    const auto window = static_cast<xcb_window_t>(widget.winId());
    xcb_change_property(pConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &owner);
    xcb_flush(pConnection);
    return true;
}

// The window manager's frame around the window (_NET_FRAME_EXTENTS): left,
// right, top and bottom. False until the frame is made.
bool FrameExtents(QWidget& widget, int (&anExtents)[4])
{
    const auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != u"xcb"_qs || pX11 == nullptr || widget.windowHandle() == nullptr) return false;
    xcb_connection_t* pConnection = pX11->connection();
    if (pConnection == nullptr) return false;
    static constexpr char s_szAtom[] = "_NET_FRAME_EXTENTS";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(pConnection, xcb_intern_atom(pConnection, 1, sizeof s_szAtom - 1, s_szAtom), nullptr),
        &std::free);
    if (atom == nullptr || atom->atom == XCB_ATOM_NONE) return false;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(pConnection,
                               xcb_get_property(pConnection, 0, static_cast<xcb_window_t>(widget.winId()), atom->atom,
                                                XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16) return false;
    const auto* p = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < 4; ++i) anExtents[i] = static_cast<int>(std::min<uint32_t>(p[i], 4096));
    return anExtents[0] + anExtents[1] + anExtents[2] + anExtents[3] > 0;
}
#else
bool SetAspectHint(QWidget&, int, int) { return false; }
void ActivateByWindowManager(QWidget&) {}
bool SetOwnerByProcess(QWidget&, uint32_t) { return false; }
bool FrameExtents(QWidget&, int (&)[4]) { return false; }
#endif

QRect ToQ(const RECT& rc) { return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top); }
QString ToQ(const CString& str) { return QString::fromStdU16String(str.str()); }
QColor ToQColor(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

const QColor s_rowBack(35, 35, 35);

// A picture as the button pictures are loaded: premultiplied, scaled by the
// screen, drawn over the button row's colour.
QImage ButtonPicture(int nWidth, int nHeight, double dScaleX, double dScaleY,
                     const std::function<void(QPainter&)>& fnDraw)
{
    QImage picture(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        fnDraw(painter);
    }
    QImage out(std::max(1, static_cast<int>(nWidth * dScaleX)), std::max(1, static_cast<int>(nHeight * dScaleY)),
               QImage::Format_ARGB32_Premultiplied);
    out.fill(s_rowBack);
    QPainter(&out).drawImage(out.rect(), picture);
    return out;
}

// The TAKE button: its pictures for normal, pushed, focus and disabled,
// and the take count written over them.
class CPngButton : public QAbstractButton {
public:
    CPngButton(QWidget* pParent, double dScaleX, double dScaleY) : QAbstractButton(pParent), m_dx(dScaleX), m_dy(dScaleY)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    // The pictures for normal, selected, focus and disabled by their
    // numbers (501 the face, 502 pushed, 504 greyed); a number without a
    // picture ends the loading there.
    void LoadPngBitmaps(UINT nNormal, UINT nSelected, UINT nFocus, UINT nDisabled)
    {
        const auto face = [](QColor crFace, QColor crInk, bool bPushed) {
            return [=](QPainter& p) {
                p.setPen(QPen(QColor(20, 20, 20), 1));
                p.setBrush(crFace);
                p.drawRoundedRect(QRectF(1.5, 1.5 + (bPushed ? 1 : 0), 135, 57), 6, 6);
                p.setPen(crInk);
                QFont font(u"Meiryo UI"_qs);
                font.setPixelSize(22);
                font.setBold(true);
                p.setFont(font);
                p.drawText(QRect(8, 6, 70, 30), Qt::AlignLeft | Qt::AlignVCenter, u"TAKE"_qs);
                font.setPixelSize(10);
                font.setBold(false);
                p.setFont(font);
                p.drawText(QRect(8, 38, 70, 16), Qt::AlignLeft | Qt::AlignVCenter, u"テイク回数"_qs);
            };
        };
        const auto picture = [&](UINT nId) {
            switch (nId) {
            case 501: return ButtonPicture(138, 61, m_dx, m_dy, face(QColor(70, 70, 70), QColor(240, 240, 240), false));
            case 502: return ButtonPicture(138, 61, m_dx, m_dy, face(QColor(50, 50, 50), QColor(240, 240, 240), true));
            case 504: return ButtonPicture(138, 61, m_dx, m_dy, face(QColor(55, 55, 55), QColor(120, 120, 120), false));
            default: return QImage();
            }
        };
        const UINT ids[4] = {nNormal, nSelected, nFocus, nDisabled};
        for (int i = 0; i < 4; ++i) {
            m_pictures[i] = picture(ids[i]);
            if (m_pictures[i].isNull()) return;
        }
    }
    int m_nTakeCount = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int nPicture = !isEnabled() ? 3 : isDown() ? 1 : hasFocus() ? 2 : 0;
        p.drawImage(rect(), m_pictures[nPicture]);
        if (m_nTakeCount == -1) return;
        const QString str = QString::number(m_nTakeCount);
        const int x = static_cast<int>(77 * m_dx), y = static_cast<int>(36 * m_dy);
        p.setFont(font());
        p.setPen(QColor(20, 20, 20));
        p.drawText(QRect(x - 1, y - 1, x + 1, y + 1), Qt::AlignLeft | Qt::AlignTop, str);
        p.setPen(isEnabled() ? QColor(255, 255, 255) : QColor(160, 160, 160));
        p.drawText(QRect(x, y, x, y), Qt::AlignLeft | Qt::AlignTop, str);
    }

private:
    double m_dx, m_dy;
    QImage m_pictures[4];
};

// A command button of the row: its 20 x 20 picture, normal or disabled.
class CPictureButton : public QAbstractButton {
public:
    CPictureButton(QWidget* pParent, double dScaleX, double dScaleY, const std::function<void(QPainter&)>& fnSymbol)
        : QAbstractButton(pParent)
    {
        setFocusPolicy(Qt::StrongFocus);
        const auto draw = [&fnSymbol](QColor crInk) {
            return [=](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(crInk);
                fnSymbol(p);
            };
        };
        m_normal = ButtonPicture(20, 20, dScaleX, dScaleY, draw(QColor(226, 226, 226)));
        m_disabled = ButtonPicture(20, 20, dScaleX, dScaleY, draw(QColor(96, 96, 96)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), s_rowBack);
        const QImage& picture = isEnabled() ? m_normal : m_disabled;
        const QPoint at((width() - picture.width()) / 2, (height() - picture.height()) / 2 + (isDown() ? 1 : 0));
        p.drawImage(at, picture);
        if (hasFocus()) {
            p.setPen(QColor(120, 120, 120));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    QImage m_normal, m_disabled;
};

// An audio level meter: 40 segments, green, yellow and red, one pixel apart.
class CVolumeProgressCtrl : public QWidget {
public:
    explicit CVolumeProgressCtrl(QWidget* pParent) : QWidget(pParent) {}
    void SetPos(int nPos)
    {
        if (nPos == m_nPos) return;
        m_nPos = nPos;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage buffer(size(), QImage::Format_RGB32);
        buffer.fill(QColor(85, 85, 85));
        {
            QPainter p(&buffer);
            const int n = MonitorMeterLitSegments(m_nPos);
            const int w = width();
            for (int i = 0; i < 40; ++i) {
                const int x0 = i + i * (w - 39) / 40, x1 = i + (w - 39) * (i + 1) / 40;
                p.fillRect(QRect(x0, 0, x1 - x0, height()), ToQColor(MonitorMeterColor(i, i < n)));
            }
        }
        QPainter(this).drawImage(0, 0, buffer);
    }

private:
    int m_nPos = 0;
};

class CCptMonitorDlg : public QWidget {
public:
    CCptMonitorDlg(CCptMonitorCore& core, const CMonitorLayout& layout) : m_core(core), m_layout(layout)
    {
        setObjectName("CptMonitor");
        setWindowTitle(ToQ(MonitorTitle(CString(KW_CPTMONITOR_FILE_VERSION), CString())));
        setWindowIcon(QIcon(QStringLiteral(":/PNG/128")));
        QFont font(u"Meiryo UI"_qs);
        font.setPointSize(10);
        setFont(font);
        setWindowFlag(Qt::WindowMinMaxButtonsHint);
        // The operator works in the editor while the monitor opens: an Enter
        // meant for the editor must never reach TAKE.
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Line 0's preview and waveform draw into these views' handles;
        // each view shows what its presenter was given, on this thread.
        m_pPreview = new CKwRenderView(this);
        m_pPreview->setObjectName("preview");
        m_pNoOutput = new QLabel(ToQ(CString(MONITOR_NO_OUTPUT_TEXT)), m_pPreview);
        m_pNoOutput->setObjectName("nooutput");
        m_pNoOutput->setAlignment(Qt::AlignCenter);
        m_pNoOutput->setStyleSheet(u"color: #E0E0E0; background: transparent;"_qs);
        m_pNoOutput->hide();
        CreateControls();

        const UINT nRaise = RegisterWindowMessage(MONITOR_RAISE_MESSAGE_NAME);
        m_hTarget = KwCreateMessageTarget(
            u"CptMonitor", u"プレビューモニター",
            [this, nRaise](HWND, UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
                if (nMsg == WM_COPYDATA && lParam != 0) {
                    DWORD dwSender = 0;
                    if (!m_bOwned && KwGetMessageSender(&dwSender, nullptr) && dwSender != 0 &&
                        dwSender != static_cast<DWORD>(QCoreApplication::applicationPid()))
                        m_bOwned = SetOwnerByProcess(*this, dwSender);
                    const LRESULT nResult =
                        m_core.OnCopyData(reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
                    Sync();
                    return nResult;
                }
                if (nMsg == nRaise) {
                    BringToFront();
                    return 1;
                }
                if (nMsg == WM_CLOSE) {
                    close();
                    return 1;
                }
                return 0;
            },
            KWMT_TOPLEVEL);
        if (m_hTarget != nullptr) SetProp(m_hTarget, MONITOR_PROPERTY_NAME, 1);
        auto child = [](const char16_t* pszName) {
            return KwCreateMessageTarget(u"CptMonitorChild", pszName, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        };
        m_hStop = child(u"stop");
    }
    ~CCptMonitorDlg() override
    {
        for (HWND h : {m_hTarget, m_hStop})
            if (h != nullptr) DestroyWindow(h);
    }

    void Initialise()
    {
        m_core.ReadSettings();
        if (const QScreen* pScreen = QGuiApplication::primaryScreen()) {
            const QRect rc = pScreen->availableGeometry();
            m_core.FitPlacement(RECT{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()},
                                m_layout.MinTrackSize(0, 0, m_core.m_profile.bExpansion));
        }
        m_core.m_hMonitor = m_hTarget;
        // The last editor gone, the program ends by its closing steps;
        // never from inside the request being handled.
        m_core.m_fnEnd = [this] {
            ForsakeProperty();
            QTimer::singleShot(0, this, [this] { close(); });
        };
        m_core.SetUpOutput(m_hTarget, m_hStop, m_pPreview->GetHandle(), m_pScopeArea->GetHandle());
        // Without an output the picture stays black; the operator is told
        // why (Sync).
        m_bPanel = m_core.m_profile.bExpansion;
        m_pSkipCheck->SetCheck(m_core.m_profile.bSkip ? BST_CHECKED : BST_UNCHECKED);
        m_pWave->SetCheck(m_core.m_profile.nScopeType == 0 ? BST_CHECKED : BST_UNCHECKED);
        m_pVector->SetCheck(m_core.m_profile.nScopeType == 1 ? BST_CHECKED : BST_UNCHECKED);
        m_pBright->SetPos(m_core.m_profile.nBright);
        m_core.RefreshOutputState();
        Sync();
        connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
            m_core.RefreshOutputState();
            Sync();
        });
        connect(&m_meterTimer, &QTimer::timeout, this, [this] {
            if (m_core.RefreshMeters()) {
                m_pMeters[0]->SetPos(m_core.m_nMeter[0]);
                m_pMeters[1]->SetPos(m_core.m_nMeter[1]);
            }
        });
        m_meterTimer.start(15);
        ApplySizeLimits();
    }

    void MoveBeforeShow()
    {
        const CMonitorPlacement& placement = m_core.m_profile.placement;
        if (placement.nShow != 0) move(placement.rcNormal.left, placement.rcNormal.top);
        else move(FirstPlace(0, 0));
    }

    // After the window is shown, when the window manager's frame is known:
    // the stored window rectangle, or (0, 0) at the minimum size.
    void PlaceWindow()
    {
        const QRect rcFrame = frameGeometry(), rcClient = geometry();
        m_ncx = rcFrame.width() - rcClient.width();
        m_ncy = rcFrame.height() - rcClient.height();
        const CMonitorPlacement& placement = m_core.m_profile.placement;
        if (placement.nShow != 0) {
            // The stored rectangle is the window's, frame included: the
            // frame goes where it was, the client inside it.
            const RECT& rc = placement.rcNormal;
            move(rc.left, rc.top);
            resize(std::max(1, static_cast<int>(rc.right - rc.left) - m_ncx), std::max(1, static_cast<int>(rc.bottom - rc.top) - m_ncy));
            FitPlaceToFrame(40, [this] {
                const RECT& r = m_core.m_profile.placement.rcNormal;
                return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            }, placement.nShow);
        } else {
            const SIZE size = m_layout.MinTrackSize(0, 0, false);
            move(FirstPlace(m_ncx, m_ncy));
            resize(size.cx, size.cy);
            FitPlaceToFrame(40, [this] { return QRect(FirstPlace(m_ncx, m_ncy), QSize()); }, 0);
        }
        m_core.ApplyStartPictures();
        Sync();
        m_lastSize = size();
        AspectHint();
    }

protected:
    void resizeEvent(QResizeEvent* pEvent) override
    {
        QWidget::resizeEvent(pEvent);
        // The window manager reports no edge: the side that changed stands
        // for it (both: a corner).
        const QSize now = size();
        // Where the window manager keeps the aspect itself, a second fit
        // here would argue with its rounding.
        if (!m_bWindowManagerFits && !isMaximized() && !isFullScreen() && now != m_lastSize) {
            MonitorEdge edge = MonitorEdge::BottomRight;
            if (now.width() != m_lastSize.width() && now.height() == m_lastSize.height()) edge = MonitorEdge::Right;
            else if (now.width() == m_lastSize.width() && now.height() != m_lastSize.height()) edge = MonitorEdge::Bottom;
            RECT rc{0, 0, now.width(), now.height()};
            m_layout.OnSizing(edge, rc, 0, 0, m_bPanel);
            const QSize fit(std::max<int>(rc.right, minimumWidth()), std::max<int>(rc.bottom, minimumHeight()));
            m_lastSize = fit;
            if (fit != now) {
                resize(fit);
                return;
            }
        }
        m_lastSize = now;
        // Qt writes the size hints again with each change of the geometry.
        AspectHint();
        Relayout();
    }
    void paintEvent(QPaintEvent*) override
    {
        QImage background(size(), QImage::Format_ARGB32_Premultiplied);
        CDC dc(&background);
        m_core.Pictures().PaintBackground(dc, m_layout, width(), height(), m_bPanel);
        QPainter(this).drawImage(0, 0, background);
    }
    void mousePressEvent(QMouseEvent* pEvent) override
    {
        const CMonitorPlaces p = m_layout.Place(width(), height(), m_bPanel);
        const QPoint pt = pEvent->position().toPoint();
        if (ToQ(p.rcToggleArea).contains(pt)) {
            m_bPanel = !m_bPanel;
            // The width before the new minimum: a window narrower than it
            // is widened by the minimum at once, and the panel's width
            // would then be added twice.
            const QSize before = size();
            ApplySizeLimits();
            // Maximised, the panel takes its room from the picture.
            if (!isMaximized()) {
                const int nSide = m_layout.Metrics().nSideW;
                m_lastSize = QSize(before.width() + (m_bPanel ? nSide : -nSide), before.height());
                resize(m_lastSize);
                // A monitor at the screen's right edge (where a first start
                // puts it) would show its panel off the screen: it moves
                // left by as much.
                if (const QScreen* pScreen = screen(); pScreen != nullptr && m_bPanel) {
                    const QRect rcAvailable = pScreen->availableGeometry(), rcFrame = frameGeometry();
                    const int nOver = rcFrame.left() + m_lastSize.width() + m_ncx - 1 - rcAvailable.right();
                    if (nOver > 0) move(std::max(rcAvailable.left(), rcFrame.left() - nOver), rcFrame.top());
                }
            }
            Relayout();
        }
    }
    // The keys reach the monitor before any control sees them.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::KeyPress && (pWatched == this || isAncestorOf(qobject_cast<QWidget*>(pWatched)))) {
            const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
            if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) m_core.OnKey(CCptMonitorCore::MonitorKey::Enter);
            else if (nKey == Qt::Key_PageUp) m_core.OnKey(CCptMonitorCore::MonitorKey::PageUp);
            else if (nKey == Qt::Key_PageDown) m_core.OnKey(CCptMonitorCore::MonitorKey::PageDown);
            // TAKE and the command buttons are pressed by the mouse and TAKE
            // by Enter: the space bar, which the toolkit gives the focused
            // button, presses none of them.
            else if (nKey == Qt::Key_Space && IsCommandButton(pWatched)) return true;
            else return QWidget::eventFilter(pWatched, pEvent);
            Sync();
            return true;
        }
        return QWidget::eventFilter(pWatched, pEvent);
    }
    void closeEvent(QCloseEvent* pEvent) override
    {
        ForsakeProperty();
        CMonitorPlacement placement;
        // The window rectangle of the normal position, frame included: the
        // client's with the frame's extents as the window manager has them
        // now, or as they were measured.
        const bool bNormal = !isMaximized() && !isMinimized();
        const QRect rcClient = bNormal ? geometry() : normalGeometry();
        int nLeft = geometry().left() - frameGeometry().left(), nTop = geometry().top() - frameGeometry().top();
        int ncx = frameGeometry().width() - geometry().width(), ncy = frameGeometry().height() - geometry().height();
        if (!bNormal || ncx + ncy == 0) {
            nLeft = m_nFrameLeft, nTop = m_nFrameTop;
            ncx = m_ncx, ncy = m_ncy;
        }
        placement.rcNormal = RECT{rcClient.left() - nLeft, rcClient.top() - nTop, rcClient.left() - nLeft + rcClient.width() + ncx,
                                  rcClient.top() - nTop + rcClient.height() + ncy};
        placement.nShow = isMinimized() ? 2 : isMaximized() ? 3 : 1;
        m_core.m_profile.bExpansion = m_bPanel;
        m_core.Close(placement);
        pEvent->accept();
    }

private:
    // An ending monitor is no longer found by its property: an editor's
    // start just after (プレビュー停止, then プレビュー開始) would take it for
    // the running one and start nothing, and a new monitor would bring it
    // to the front and leave rather than wait for its name.
    void ForsakeProperty()
    {
        if (m_hTarget != nullptr) RemoveProp(m_hTarget, MONITOR_PROPERTY_NAME);
    }
    bool IsCommandButton(const QObject* pObject) const
    {
        return pObject == m_pTake || std::find(std::begin(m_pButtons), std::end(m_pButtons), pObject) != std::end(m_pButtons);
    }
    // The window manager frames the window a moment after it is shown: the
    // place is taken again once the frame's size is known, so that the
    // frame stands where fnFrame puts it (the first place's frame ends at
    // the screen's corner; a stored one is where it was), the client
    // inside it, at the frame's size less the extents when fnFrame gives
    // one. Then the stored show command. Tried every 50 ms, nTries times.
    void FitPlaceToFrame(int nTries, std::function<QRect()> fnFrame, int nShow)
    {
        const QRect rcFrame = frameGeometry(), rcClient = geometry();
        const bool bKnown = rcFrame.size() != rcClient.size();
        int anExtents[4] = {rcClient.left() - rcFrame.left(), rcFrame.right() - rcClient.right(),
                            rcClient.top() - rcFrame.top(), rcFrame.bottom() - rcClient.bottom()};
        if (!bKnown && !FrameExtents(*this, anExtents)) {
            if (nTries > 1)
                QTimer::singleShot(50, this, [this, nTries, fnFrame, nShow] { FitPlaceToFrame(nTries - 1, fnFrame, nShow); });
            else
                ShowStored(nShow);
            return;
        }
        m_ncx = anExtents[0] + anExtents[1];
        m_ncy = anExtents[2] + anExtents[3];
        m_nFrameLeft = anExtents[0];
        m_nFrameTop = anExtents[2];
        const QRect rcTo = fnFrame();
        if (rcTo.isValid()) resize(std::max(1, rcTo.width() - m_ncx), std::max(1, rcTo.height() - m_ncy));
        // The client's place, which a window manager that framed the
        // window and one that has not yet both take as it is.
        setGeometry(QRect(rcTo.topLeft() + QPoint(anExtents[0], anExtents[2]), size()));
        ShowStored(nShow);
    }
    void ShowStored(int nShow)
    {
        if (nShow == 2) showMinimized();
        else if (nShow == 3) showMaximized();
    }
    // A first start opens at the lower right of the screen's free area, its
    // frame included: clear of the editor's menu and tool bars, which sit
    // at the top.
    QPoint FirstPlace(int ncx, int ncy) const
    {
        const SIZE size = m_layout.MinTrackSize(0, 0, false);
        const QScreen* pScreen = QGuiApplication::primaryScreen();
        if (pScreen == nullptr) return QPoint(0, 0);
        const QRect rc = pScreen->availableGeometry();
        return QPoint(std::max(rc.left(), rc.right() + 1 - static_cast<int>(size.cx) - ncx),
                      std::max(rc.top(), rc.bottom() + 1 - static_cast<int>(size.cy) - ncy));
    }
    // The minimum size with or without the panel, and the 16:9 hint.
    void ApplySizeLimits()
    {
        const SIZE minSize = m_layout.MinTrackSize(0, 0, m_bPanel);
        setMinimumSize(minSize.cx, minSize.cy);
        AspectHint();
    }
    void AspectHint()
    {
        const CMonitorMetrics& m = m_layout.Metrics();
        m_bWindowManagerFits = SetAspectHint(*this, 2 * m.nFrameW + (m_bPanel ? m.nSideW : 0), 2 * m.nFrameH + m.nPanelH);
    }
    void Relayout()
    {
        const CMonitorPlaces p = m_layout.Place(width(), height(), m_bPanel);
        m_pPreview->setGeometry(ToQ(p.rcPicture));
        m_pNoOutput->setGeometry(m_pPreview->rect());
        m_pTake->setGeometry(ToQ(p.rcTake));
        const RECT* small[] = {&p.rcBack, &p.rcSkip, &p.rcClear, &p.rcPause};
        const RECT* labels[] = {&p.rcBackLabel, &p.rcSkipLabel, &p.rcClearLabel, &p.rcPauseLabel};
        for (size_t i = 0; i < 4; ++i) {
            m_pButtons[i + 1]->setGeometry(ToQ(*small[i]));
            m_pLabels[i + 1]->setGeometry(ToQ(*labels[i]));
        }
        m_pBgLabel->setGeometry(ToQ(p.rcBgLabel));
        m_pBgCombo->setGeometry(ToQ(p.rcBgCombo).adjusted(0, 0, 0, -(p.rcBgCombo.bottom - p.rcBgCombo.top) + m_layout.Metrics().nRowH));
        m_pBgCombo->SetDroppedHeight(p.rcBgCombo.bottom - p.rcBgCombo.top);
        m_pFgLabel->setGeometry(ToQ(p.rcFgLabel));
        m_pFgCombo->setGeometry(ToQ(p.rcFgCombo).adjusted(0, 0, 0, -(p.rcFgCombo.bottom - p.rcFgCombo.top) + m_layout.Metrics().nRowH));
        m_pFgCombo->SetDroppedHeight(p.rcFgCombo.bottom - p.rcFgCombo.top);
        m_pSkipCheck->setGeometry(ToQ(p.rcSkipCheck));
        // The side panel's controls show with the panel.
        const std::pair<QWidget*, const RECT*> side[] = {
            {m_pScopeLabel, &p.rcScopeLabel}, {m_pScopeArea, &p.rcScope}, {m_pWave, &p.rcWave}, {m_pVector, &p.rcVector},
            {m_pBrightLabel, &p.rcBrightLabel}, {m_pBright, &p.rcBright}, {m_pMeterLabel, &p.rcMeterLabel},
            {m_pMeters[0], &p.rcMeter1}, {m_pMeters[1], &p.rcMeter2}};
        for (const auto& [pWidget, pRect] : side) {
            pWidget->setGeometry(ToQ(*pRect));
            pWidget->setVisible(m_bPanel);
        }
        m_core.ShowWaveform(m_bPanel);
        update();
    }

    void CreateControls()
    {
        const double dx = m_layout.Metrics().nMinW / static_cast<double>(CMonitorMetrics().nMinW);
        const double dy = m_layout.Metrics().nMinH / static_cast<double>(CMonitorMetrics().nMinH);
        m_pTake = new CPngButton(this, dx, dy);
        m_pTake->LoadPngBitmaps(501, 502, 501, 504);
        m_pTake->setObjectName("take");
        m_pTake->setText(u"TAKE"_qs);
        // STOP, BACK, SKIP, CLEAR, PAUSE: their symbols.
        const std::function<void(QPainter&)> symbols[] = {
            [](QPainter& p) { p.drawRect(QRectF(5, 5, 10, 10)); },
            [](QPainter& p) { p.drawPolygon(QPolygonF({QPointF(15, 4), QPointF(5, 10), QPointF(15, 16)})); },
            [](QPainter& p) { p.drawPolygon(QPolygonF({QPointF(5, 4), QPointF(15, 10), QPointF(5, 16)})); },
            [](QPainter& p) {
                p.setPen(QPen(p.brush().color(), 2.5));
                p.drawLine(QPointF(5, 5), QPointF(15, 15));
                p.drawLine(QPointF(15, 5), QPointF(5, 15));
            },
            [](QPainter& p) {
                p.drawRect(QRectF(5, 4, 3.5, 12));
                p.drawRect(QRectF(11.5, 4, 3.5, 12));
            }};
        const char16_t* texts[] = {u"STOP", u"BACK", u"SKIP", u"CLEAR", u"PAUSE"};
        const int ids[] = {IDC_MONITOR_STOP, IDC_MONITOR_BACK, IDC_MONITOR_SKIP, IDC_MONITOR_CLEAR, IDC_MONITOR_PAUSE};
        for (int i = 0; i < 5; ++i) {
            m_pButtons[i] = new CPictureButton(this, dx, dy, symbols[i]);
            m_pButtons[i]->setObjectName(ToQ(CString(texts[i])).toLower());
            m_pButtons[i]->setText(ToQ(CString(texts[i])));
            m_pButtons[i]->setEnabled(false);
            const int nId = ids[i];
            connect(m_pButtons[i], &QAbstractButton::clicked, this, [this, nId] { Command(nId); });
            m_pLabels[i] = RowStatic(texts[i], SS_CENTER);
        }
        m_pButtons[0]->hide();
        m_pLabels[0]->hide();
        m_pTake->setEnabled(false);
        connect(m_pTake, &QAbstractButton::clicked, this, [this] { Command(IDC_MONITOR_TAKE); });

        m_pBgLabel = RowStatic(u"背景 :", SS_LEFT);
        m_pFgLabel = RowStatic(u"前景 :", SS_LEFT);
        m_pBgCombo = new CCptDrawComboBox(this, CBS_DROPDOWNLIST);
        m_pBgCombo->setObjectName("background");
        for (const char16_t* psz : {u"格子", u"黒", u"灰色", u"白", u"指定色", u"静止画"}) m_pBgCombo->AddString(psz);
        m_pBgCombo->SetCurSel(0);
        m_pBgCombo->SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == CBN_SELCHANGE) OnBackgroundCombo();
        });
        m_pFgCombo = new CCptDrawComboBox(this, CBS_DROPDOWNLIST);
        m_pFgCombo->setObjectName("foreground");
        for (const char16_t* psz : {u"なし", u"静止画"}) m_pFgCombo->AddString(psz);
        m_pFgCombo->SetCurSel(0);
        m_pFgCombo->SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == CBN_SELCHANGE) OnForegroundCombo();
        });
        m_pSkipCheck = new CCptDrawButton(this, BS_AUTOCHECKBOX);
        m_pSkipCheck->SetWindowText(u"遅延時にスキップ");
        m_pSkipCheck->m_nToolProfile = 1;
        m_pSkipCheck->m_crCheckBack = RGB(35, 35, 35);
        m_pSkipCheck->SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) m_core.SetSkip(m_pSkipCheck->GetCheck() == BST_CHECKED);
        });

        m_pScopeLabel = new CCptDrawStatic(this, SS_LEFT);
        m_pScopeLabel->SetWindowText(u"スコープ");
        m_pScopeArea = new CKwRenderView(this);
        m_pScopeArea->setObjectName("scope");
        m_pWave = new CCptDrawButton(this, BS_AUTORADIOBUTTON);
        m_pWave->SetWindowText(u"波形");
        m_pVector = new CCptDrawButton(this, BS_AUTORADIOBUTTON);
        m_pVector->SetWindowText(u"ベクトル");
        for (CCptDrawButton* pRadio : {m_pWave, m_pVector}) {
            pRadio->m_nToolProfile = 1;
            pRadio->SetNotifyHandler([this, pRadio](CWnd*, UINT nCode) {
                if (nCode != BN_CLICKED) return;
                m_pWave->SetCheck(pRadio == m_pWave ? BST_CHECKED : BST_UNCHECKED);
                m_pVector->SetCheck(pRadio == m_pVector ? BST_CHECKED : BST_UNCHECKED);
                m_core.SetScopeType(pRadio == m_pVector ? 1 : 0);
            });
        }
        m_pBrightLabel = new CCptDrawStatic(this, SS_LEFT);
        m_pBrightLabel->SetWindowText(u"輝度 :");
        m_pBright = new CCptDrawSliderCtl(this, TBS_NOTICKS);
        m_pBright->setObjectName("bright");
        m_pBright->SetRange(1, 255);
        m_pBright->SetNotifyHandler([this](CWnd*, UINT) { m_core.SetBrightness(m_pBright->GetPos()); });
        m_pMeterLabel = new CCptDrawStatic(this, SS_LEFT);
        m_pMeterLabel->SetWindowText(u"音量メーター");
        for (auto*& pMeter : m_pMeters) pMeter = new CVolumeProgressCtrl(this);
    }
    CCptDrawStatic* RowStatic(const char16_t* pszText, DWORD dwStyle)
    {
        auto* pStatic = new CCptDrawStatic(this, dwStyle);
        pStatic->SetWindowText(pszText);
        pStatic->m_crBack = RGB(35, 35, 35);
        return pStatic;
    }

    void Command(int nId)
    {
        m_core.OnCommand(nId);
        Sync();
    }
    void OnBackgroundCombo()
    {
        m_core.OnBackgroundSelected(
            m_pBgCombo->GetCurSel(),
            [this](DWORD& rgb) {
                // The editor's own colour dialog, in the editor's words.
                CCptDrawColorDialog dialog(0xFF000000u | DWORD(GetRValue(rgb)) << 16 | DWORD(GetGValue(rgb)) << 8 |
                                               GetBValue(rgb),
                                           1, this);
                if (dialog.DoModal() != IDOK) return false;
                const DWORD c = dialog.GetColor();
                rgb = RGB(BYTE(c >> 16), BYTE(c >> 8), BYTE(c));
                return true;
            },
            [this](CString& strPath) { return AskPicture(strPath); });
        Sync();
    }
    void OnForegroundCombo()
    {
        m_core.OnForegroundSelected(m_pFgCombo->GetCurSel(), [this](CString& strPath) { return AskPicture(strPath); });
        Sync();
    }
    // The editor's own file dialog, with its picture preview and its
    // Japanese words whatever the process's locale.
    bool AskPicture(CString& strPath)
    {
        CCptDrawFileDialog dialog(TRUE, u"tga", strPath, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, MONITOR_PICTURE_FILTER,
                                  this);
        if (dialog.DoModal() != 1 || dialog.GetPathName().IsEmpty()) return false;
        strPath = dialog.GetPathName();
        return true;
    }

    // The core's state onto the controls.
    void Sync()
    {
        const CMonitorButtons& b = m_core.m_buttons;
        const bool bEnabled[5] = {b.bStop, b.bBack, b.bSkip, b.bClear, b.bPause};
        // A button about to be disabled gives the keyboard to the window
        // itself first: the toolkit would hand it on to the next control
        // (BACK after a TAKE clicked), where a stray key would press that.
        if (const QWidget* pFocused = focusWidget(); pFocused != nullptr) {
            bool bLoses = pFocused == m_pTake && !b.bTake;
            for (int i = 0; i < 5; ++i) bLoses = bLoses || (pFocused == m_pButtons[i] && !bEnabled[i]);
            if (bLoses) setFocus(Qt::OtherFocusReason);
        }
        m_pTake->setEnabled(b.bTake);
        for (int i = 0; i < 5; ++i) {
            m_pButtons[i]->setEnabled(bEnabled[i]);
            if (m_pLabels[i]->m_crText != m_core.m_crLabels[i]) {
                m_pLabels[i]->m_crText = m_core.m_crLabels[i];
                m_pLabels[i]->Invalidate();
            }
        }
        if (m_core.m_nFocusSerial != m_nFocusSerial) {
            m_nFocusSerial = m_core.m_nFocusSerial;
            QWidget* pFocus = m_core.m_nFocusId == IDC_MONITOR_TAKE ? static_cast<QWidget*>(m_pTake)
                              : m_core.m_nFocusId == IDC_MONITOR_STOP ? m_pButtons[0]
                                                                      : m_pButtons[3];
            // STOP is kept hidden: where the focus would go to it, the
            // window keeps it.
            if (pFocus->isVisible() && pFocus->isEnabled()) pFocus->setFocus();
            else setFocus(Qt::OtherFocusReason);
        }
        if (m_pTake->m_nTakeCount != m_core.m_nTakeCount) {
            m_pTake->m_nTakeCount = m_core.m_nTakeCount;
            m_pTake->update();
        }
        // An output that does not connect, or was lost or refused a caption
        // on a move, is told on the picture and in the title.
        const bool bLost = m_core.OutputLost();
        if (m_pNoOutput->isHidden() == bLost) m_pNoOutput->setVisible(bLost);
        const QString strTitle = ToQ(MonitorTitle(CString(KW_CPTMONITOR_FILE_VERSION),
                                                  bLost ? CString(MONITOR_NO_OUTPUT_TEXT) : m_core.m_strCaptionTitle));
        if (windowTitle() != strTitle) setWindowTitle(strTitle);
        if (m_pBgCombo->GetCurSel() != m_core.m_nBackgroundCombo) m_pBgCombo->SetCurSel(m_core.m_nBackgroundCombo);
        if (m_pFgCombo->GetCurSel() != m_core.m_nForegroundCombo) m_pFgCombo->SetCurSel(m_core.m_nForegroundCombo);
        if (m_core.m_bRefreshTimer && !m_refreshTimer.isActive()) m_refreshTimer.start(10);
        else if (!m_core.m_bRefreshTimer && m_refreshTimer.isActive()) m_refreshTimer.stop();
    }

    // A second start asks for the window: restored when minimised, raised
    // and given the keyboard. The window manager is asked as a pager asks,
    // because the request comes without the operator's input on this
    // window and an ordinary one may be refused as stealing the focus.
    void BringToFront()
    {
        if (isMinimized()) showNormal();
        show();
        raise();
        activateWindow();
        ActivateByWindowManager(*this);
    }

    CCptMonitorCore& m_core;
    const CMonitorLayout& m_layout;
    CKwRenderView* m_pPreview = nullptr;
    QLabel* m_pNoOutput = nullptr;
    CPngButton* m_pTake = nullptr;
    CPictureButton* m_pButtons[5] = {};   // STOP, BACK, SKIP, CLEAR, PAUSE
    CCptDrawStatic* m_pLabels[5] = {};    // 1021..1025
    CCptDrawStatic* m_pBgLabel = nullptr;
    CCptDrawStatic* m_pFgLabel = nullptr;
    CCptDrawComboBox* m_pBgCombo = nullptr;
    CCptDrawComboBox* m_pFgCombo = nullptr;
    CCptDrawButton* m_pSkipCheck = nullptr;
    CCptDrawStatic* m_pScopeLabel = nullptr;
    CKwRenderView* m_pScopeArea = nullptr;
    CCptDrawButton* m_pWave = nullptr;
    CCptDrawButton* m_pVector = nullptr;
    CCptDrawStatic* m_pBrightLabel = nullptr;
    CCptDrawSliderCtl* m_pBright = nullptr;
    CCptDrawStatic* m_pMeterLabel = nullptr;
    CVolumeProgressCtrl* m_pMeters[2] = {};
    QTimer m_refreshTimer;   // 200
    QTimer m_meterTimer;     // 201
    int m_nFocusSerial = 0;
    HWND m_hTarget = nullptr;
    HWND m_hStop = nullptr;
    bool m_bPanel = false;
    int m_ncx = 0, m_ncy = 0;
    int m_nFrameLeft = 0, m_nFrameTop = 0;  // the frame's left and top extents
    bool m_bWindowManagerFits = false;
    bool m_bOwned = false;  // transient for the editor's main frame
    QSize m_lastSize;
};

} // namespace

// The application object: nothing of its own beyond the toolkit's; its
// start runs the monitor's window modally and gives the exit code.
class CCptMonitorApp {
public:
    int InitInstance(int argc, char** argv);
};

int CCptMonitorApp::InitInstance(int argc, char** argv)
{
    QApplication application(argc, argv);
    KwInstallQtTranslations();
    // The faces the dialogs name (Meiryo UI) resolve as in the editor: the
    // panels are laid out for those metrics.
    KwFontSetup();
    CKwQtMessagePump pump;
    CKwNamedMutex instance;
    // A monitor already running is no failure; a folder with no room is.
    if (!TakeMonitorInstance(instance)) return instance.RefusedForRoom() ? 1 : 0;

    const CString strFolder = kw::ProgramFolder();
    StartMonitorLog(strFolder, strFolder + u"CptMonitor", CString(KW_CPTMONITOR_FILE_VERSION));
    double dDpiX = 96.0, dDpiY = 96.0;
    if (const QScreen* pScreen = QGuiApplication::primaryScreen()) {
        dDpiX = pScreen->logicalDotsPerInchX();
        dDpiY = pScreen->logicalDotsPerInchY();
    }
    SetLayoutUnits(dDpiX, dDpiY);
    // Test hook: with a journal named, the recording output stands in for
    // the output manager and appends every call to it.
    std::unique_ptr<IMonitorOutput> pOutput;
    if (const char* pszJournal = std::getenv("KW_MONITOR_OUTPUT_JOURNAL"); pszJournal != nullptr && *pszJournal != 0) {
        auto pRecording = std::make_unique<CRecordingMonitorOutput>();
        pRecording->strJournal = pszJournal;
        pOutput = std::move(pRecording);
    } else {
        pOutput = MakeVacMonitorOutput();
    }
    CCptMonitorCore core(*pOutput, strFolder);
    if (!core.CreateFrameMemory()) {
        TellNoFrameMemory();
        EndMonitorLog();
        return 1;
    }
    const CMonitorLayout layout{CMonitorMetrics(dDpiX, dDpiY)};
    int nExit = 0;
    {
        CCptMonitorDlg window(core, layout);
        application.installEventFilter(&window);
        window.Initialise();
        // A position given before the window maps is one the window
        // manager keeps.
        window.MoveBeforeShow();
        window.show();
        window.PlaceWindow();
        nExit = application.exec();
    }
    EndMonitorLog();
    (void)nExit;
    return 0;
}

int main(int argc, char** argv)
{
    KwSetProcessArguments(argc, argv);
    return CCptMonitorApp().InitInstance(argc, argv);
}
