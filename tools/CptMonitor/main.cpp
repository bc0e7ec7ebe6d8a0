// CptMonitor: the preview monitor. The editor starts it, finds it by its
// window property and sends it pictures and captions; it keeps the picture
// at 16:9 and plays through the system's output manager.

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef KW_MONITOR_XCB
#include <xcb/xcb.h>

#include <QGuiApplication>
#endif

#include "editor/controls/LayoutUnits.h"
#include "editor/frame/MonitorRecords.h"
#include "platform/CommandLine.h"
#include "platform/Process.h"
#include "platform/qt/QtMessagePump.h"
#include "tools/CptMonitor/CptMonitorApp.h"
#include "tools/CptMonitor/CptMonitorCore.h"
#include "tools/CptMonitor/MonitorLayout.h"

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
#else
bool SetAspectHint(QWidget&, int, int) { return false; }
#endif

QRect ToQ(const RECT& rc) { return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top); }
QString ToQ(const CString& str) { return QString::fromStdU16String(str.str()); }

class CMonitorWindow : public QWidget {
public:
    CMonitorWindow(CCptMonitorCore& core, const CMonitorLayout& layout) : m_core(core), m_layout(layout)
    {
        setObjectName("CptMonitor");
        setWindowTitle(ToQ(MonitorTitle(CString(KW_CPTMONITOR_FILE_VERSION), CString())));
        setWindowIcon(QIcon(QStringLiteral(":/PNG/128")));
        QFont font(u"Meiryo UI"_qs);
        font.setPointSize(10);
        setFont(font);
        setWindowFlag(Qt::WindowStaysOnTopHint);
        setWindowFlag(Qt::WindowMinMaxButtonsHint);
        m_pPreview = new QWidget(this);
        m_pPreview->setObjectName("preview");
        m_pPreview->setAutoFillBackground(true);
        QPalette pal = m_pPreview->palette();
        pal.setColor(QPalette::Window, Qt::black);
        m_pPreview->setPalette(pal);
        m_pTake = new QPushButton(u"TAKE"_qs, this);
        m_pTake->setObjectName("take");
        for (const char* pszName : {"BACK", "SKIP", "CLEAR", "PAUSE"}) {
            auto* pButton = new QPushButton(QString::fromLatin1(pszName), this);
            pButton->setObjectName(QString::fromLatin1(pszName).toLower());
            m_small.push_back(pButton);
        }
        for (QPushButton* p : m_small) p->setEnabled(false);
        m_pTake->setEnabled(false);

        const UINT nRaise = RegisterWindowMessage(MONITOR_RAISE_MESSAGE_NAME);
        m_hTarget = KwCreateMessageTarget(
            u"CptMonitor", u"プレビューモニター",
            [this, nRaise](HWND, UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
                if (nMsg == WM_COPYDATA && lParam != 0)
                    return m_core.OnCopyData(reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
                if (nMsg == nRaise) {
                    if (isMinimized()) showNormal();
                    raise();
                    activateWindow();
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
        m_hPreview = child(u"preview");
        m_hScope = child(u"scope");
        m_hStop = child(u"stop");
    }
    ~CMonitorWindow() override
    {
        for (HWND h : {m_hTarget, m_hPreview, m_hScope, m_hStop})
            if (h != nullptr) DestroyWindow(h);
    }

    void Initialise()
    {
        m_core.ReadSettings();
        m_core.SetUpOutput(m_hTarget, m_hStop, m_hPreview, m_hScope);
        m_bPanel = m_core.m_profile.bExpansion;
        ApplySizeLimits();
    }

    void MoveBeforeShow()
    {
        const CMonitorPlacement& placement = m_core.m_profile.placement;
        if (placement.nShow != 0) move(placement.rcNormal.left, placement.rcNormal.top);
        else move(0, 0);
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
            const RECT& rc = placement.rcNormal;
            move(rc.left, rc.top);
            resize(std::max(1, static_cast<int>(rc.right - rc.left) - m_ncx), std::max(1, static_cast<int>(rc.bottom - rc.top) - m_ncy));
            if (placement.nShow == 2) showMinimized();
            else if (placement.nShow == 3) showMaximized();
        } else {
            const SIZE size = m_layout.MinTrackSize(0, 0, false);
            move(0, 0);
            resize(size.cx, size.cy);
        }
        m_core.ApplyStartPictures();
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
            m_layout.FitSizing(edge, rc, 0, 0, m_bPanel);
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
            ApplySizeLimits();
            const int nSide = m_layout.Metrics().nSideW;
            m_lastSize = QSize(width() + (m_bPanel ? nSide : -nSide), height());
            resize(m_lastSize);
            Relayout();
        }
    }
    void closeEvent(QCloseEvent* pEvent) override
    {
        CMonitorPlacement placement;
        // The window rectangle of the normal position, frame included.
        const QRect rcClient = isMaximized() || isMinimized() ? normalGeometry() : geometry();
        const QPoint ptFrame = rcClient.topLeft() - (geometry().topLeft() - frameGeometry().topLeft());
        placement.rcNormal = RECT{ptFrame.x(), ptFrame.y(), ptFrame.x() + rcClient.width() + m_ncx,
                                  ptFrame.y() + rcClient.height() + m_ncy};
        placement.nShow = isMinimized() ? 2 : isMaximized() ? 3 : 1;
        m_core.m_profile.bExpansion = m_bPanel;
        m_core.Close(placement);
        pEvent->accept();
    }

private:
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
        m_pTake->setGeometry(ToQ(p.rcTake));
        const RECT* small[] = {&p.rcBack, &p.rcSkip, &p.rcClear, &p.rcPause};
        for (size_t i = 0; i < m_small.size(); ++i) m_small[i]->setGeometry(ToQ(*small[i]));
        m_core.ShowWaveform(m_bPanel);
        update();
    }

    CCptMonitorCore& m_core;
    const CMonitorLayout& m_layout;
    QWidget* m_pPreview = nullptr;
    QPushButton* m_pTake = nullptr;
    std::vector<QPushButton*> m_small;
    HWND m_hTarget = nullptr;
    HWND m_hPreview = nullptr;
    HWND m_hScope = nullptr;
    HWND m_hStop = nullptr;
    bool m_bPanel = false;
    int m_ncx = 0, m_ncy = 0;
    bool m_bWindowManagerFits = false;
    QSize m_lastSize;
};

} // namespace

int main(int argc, char** argv)
{
    KwSetProcessArguments(argc, argv);
    QApplication application(argc, argv);
    CKwQtMessagePump pump;
    CKwNamedMutex instance;
    if (!TakeMonitorInstance(instance)) return 0;

    const CString strFolder = kw::ProgramFolder();
    StartMonitorLog(strFolder, strFolder + u"CptMonitor", CString(KW_CPTMONITOR_FILE_VERSION));
    double dDpiX = 96.0, dDpiY = 96.0;
    if (const QScreen* pScreen = QGuiApplication::primaryScreen()) {
        dDpiX = pScreen->logicalDotsPerInchX();
        dDpiY = pScreen->logicalDotsPerInchY();
    }
    SetLayoutUnits(dDpiX, dDpiY);
    std::unique_ptr<IMonitorOutput> pOutput = MakeVacMonitorOutput();
    CCptMonitorCore core(*pOutput, strFolder);
    core.CreateFrameMemory();
    const CMonitorLayout layout{CMonitorMetrics(dDpiX, dDpiY)};
    int nExit = 0;
    {
        CMonitorWindow window(core, layout);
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
