// The preview monitor on a display of the test's own: openbox places it,
// an edge dragged by the mouse keeps its picture 16:9, a second start ends
// at once, and closing it by the keyboard stores its window in the
// operator's profile. With its output journal: a caption sent as the
// editor sends it, then TAKE, PAUSE and the background chosen by the mouse
// and the Enter key reach the output; minimised, a second start brings it
// back with the keyboard. With its real output: an idle monitor shows its
// background for next to no processor, a stood-by caption is taken onto
// its picture and cleared off it, and the editor's caption reaches its
// picture and scope on the screen.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/FramePlacesFile.h"
#include "editor/tests/display/XSession.h"
#include "platform/CodePage.h"
#include "platform/NamedSegment.h"
#include "platform/Registry.h"
#include "platform/Sanitizers.h"
#include "editor/frame/MonitorRecords.h"
#include "platform/MessageTarget.h"
#include "platform/SharedMemory.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/tests/FlatPictureScene.h"
#include "system/base/VyrRecords.h"

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The picture's frame and the button row around it, at 96 dpi.
constexpr int s_nFrameWidth = 2 * 28;
constexpr int s_nFrameHeight = 2 * 26 + 97;
// openbox's iconify button, left of maximise and close in its title bar.
constexpr int s_nIconifyFromRight = 44;

class CptMonitorOnDisplay : public CTempRootTest {
protected:
    // The files on the memory file system: the programs' flushes cost nothing there.
    CptMonitorOnDisplay() { m_bInMemory = true; }
    void SetUp() override
    {
        CTempRootTest::SetUp();
        for (const char* pszFolder : {"program", "run"}) std::filesystem::create_directories(m_strRoot + "/" + pszFolder);
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        SaveEnv("KW_PROGRAM_DIR", m_strRoot + "/program/");
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv(kw::kObjectNamespaceVariable, "display-" + std::to_string(::getpid()));
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
        if (!m_x.Start(1600, 1000)) {
            if (m_x.XvfbMissing()) GTEST_SKIP() << "no display for the test: " << m_x.Why();
            FAIL() << m_x.Why();
        }
        SaveEnv("DISPLAY", m_x.DisplayName());
    }
    void TearDown() override
    {
        if (m_monitor.WaitForSingleObject(0) == WAIT_TIMEOUT) {
            m_monitor.TerminateProcess(9);
            m_monitor.WaitForSingleObject(10000);
        }
        CTempRootTest::TearDown();
    }
    std::optional<CXWindow> Monitor()
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == static_cast<int>(m_monitor.GetProcessId()) && w.title.find("プレビューモニター") == 0) return w;
        return std::nullopt;
    }
    // A first start's window, at its minimum size in the lower right corner
    // of the test's 1600 x 1000 screen, where the monitor puts it once the
    // window manager has framed it.
    static bool AtFirstPlace(const std::optional<CXWindow>& w)
    {
        return w.has_value() && w->client.width() == 645 && w->frame.bottomRight() == QPoint(1599, 999);
    }
    // The client leaves the 16:9 picture no more than the window manager's
    // rounding of its aspect unused.
    static bool SixteenByNine(const QRect& client)
    {
        const int a = client.width() - s_nFrameWidth, b = client.height() - s_nFrameHeight;
        const int pw = std::min(a, b * 16 / 9), ph = std::min(a * 9 / 16, b);
        return std::abs(pw - a) <= 2 && std::abs(ph - b) <= 2 && std::abs(pw * 9 - ph * 16) <= 16;
    }
    // The editor's canvas inside its window: the long runs of its
    // transparency checker.
    QRect EditorCanvas(const QRect& client)
    {
        const QImage screen = m_x.Grab();
        const QRect area = client.intersected(screen.rect());
        QRect canvas;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int nRun = 0;
            for (int x = area.left(); x <= area.right() + 1; ++x) {
                if (x <= area.right() && (screen.pixel(x, y) == 0xFF8C8C8C || screen.pixel(x, y) == 0xFF5A5A5A)) {
                    ++nRun;
                    continue;
                }
                if (nRun >= 200) canvas |= QRect(x - nRun, y, nRun, 1);
                nRun = 0;
            }
        }
        return canvas;
    }
    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }
    // The journal's lines so far.
    std::vector<std::string> Journal() const
    {
        std::ifstream in(m_strJournal);
        std::vector<std::string> lines;
        for (std::string s; std::getline(in, s);) lines.push_back(s);
        return lines;
    }
    int Count(const std::string& strLine) const
    {
        const auto lines = Journal();
        return static_cast<int>(std::count(lines.begin(), lines.end(), strLine));
    }
    std::string JournalText() const
    {
        std::ostringstream out;
        for (const auto& s : Journal()) out << s << " | ";
        return out.str();
    }
    // The controls the test presses, where the monitor lays them out at 96
    // dpi without the side panel: the picture 16:9 inside its frame, the
    // button row below it.
    struct CPlaces {
        QRect rcPicture, rcTake, rcBack, rcClear, rcPause, rcBgCombo;
    };
    static CPlaces Places(const QRect& client)
    {
        const int a = client.width() - s_nFrameWidth, b = client.height() - s_nFrameHeight;
        const int pw = std::min(a, b * 16 / 9), ph = std::min(a * 9 / 16, b);
        const int y0 = 15 + 2 * 26 + ph, xSmall = 28 + 138 + 2 * 5, nStep = 60 + 5;
        CPlaces p;
        p.rcPicture = QRect(28, 26, pw, ph);
        p.rcTake = QRect(28, y0, 138, 61);
        p.rcBack = QRect(xSmall, y0, 60, 41);
        p.rcClear = QRect(xSmall + 2 * nStep, y0, 60, 41);
        p.rcPause = QRect(xSmall + 3 * nStep, y0, 60, 41);
        p.rcBgCombo = QRect(xSmall + 4 * nStep + 38 + 5, y0, 78, 25);
        return p;
    }
    // A control's middle on the screen.
    QPoint Centre(const QRect& rc) const { return m_window.client.topLeft() + rc.center(); }

    // Another program's window on the display, which takes the keyboard
    // from the monitor when the operator clicks it.
    class COtherWindow {
    public:
        explicit COtherWindow(const std::string& strDisplay)
        {
            m_pDisplay = XOpenDisplay(strDisplay.c_str());
            if (m_pDisplay == nullptr) return;
            m_window = XCreateSimpleWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 700, 500, 300, 200, 0, 0,
                                           0x808080);
            XStoreName(m_pDisplay, m_window, "other");
            XWMHints hints{};
            hints.flags = InputHint;
            hints.input = True;
            XSetWMHints(m_pDisplay, m_window, &hints);
            XMapWindow(m_pDisplay, m_window);
            XFlush(m_pDisplay);
        }
        ~COtherWindow()
        {
            if (m_pDisplay == nullptr) return;
            XDestroyWindow(m_pDisplay, m_window);
            XCloseDisplay(m_pDisplay);
        }
        bool Open() const { return m_pDisplay != nullptr; }
        unsigned long Id() const { return m_window; }

    private:
        Display* m_pDisplay = nullptr;
        Window m_window = 0;
    };

    CXSession m_x;
    CKwProcess m_monitor;
    std::string m_strJournal;
    CXWindow m_window;

    // Stands a caption by as the editor's playout does: its record sent to
    // the monitor's window from a window of the editor's (left in m_hEditor,
    // for the test to destroy). Null when no monitor window showed.
    // nKind COPYDATA_DRAW_PREVIEW: as the editor's effect preview sends it.
    HWND StandBy(const CString& strPath, int nSizeCode, const VYR_EVENT_EFFECT* pInEffect = nullptr,
                 uint32_t nKind = COPYDATA_MONITOR_CAPTO)
    {
        if (m_hEditor == nullptr)
            m_hEditor = KwCreateMessageTarget(u"Editor", u"Editor",
                                              [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }, KWMT_TOPLEVEL);
        HWND hMonitor = nullptr;
        if (m_hEditor == nullptr || !m_x.WaitFor([&] {
                EnumWindows([](HWND h, LPARAM l) -> BOOL {
                    if (GetProp(h, MONITOR_PROPERTY_NAME) == 0) return TRUE;
                    *reinterpret_cast<HWND*>(l) = h;
                    return FALSE;
                }, reinterpret_cast<LPARAM>(&hMonitor));
                return hMonitor != nullptr;
            }))
            return nullptr;
        MONITOR_DRAW_PREVIEW_RECORD record{};
        VYR_EVENT_INFO event{};
        std::memcpy(event.FileName, "A001.TGA", 8);
        event.SizeCode = nSizeCode;
        if (pInEffect != nullptr) event.InEffect = *pInEffect;
        std::memcpy(record.EventInfo, &event, sizeof event);
        KwCopyMonitorText(record.szPath, strPath.GetString());
        KwCopyMonitorText(record.szTitle, u"News");
        COPYDATASTRUCT cds{nKind, sizeof record, &record};
        DWORD_PTR dwResult = 0;
        if (SendMessageTimeout(hMonitor, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hEditor), reinterpret_cast<LPARAM>(&cds),
                               SMTO_NORMAL, 5000, &dwResult) == 0)
            return nullptr;
        return hMonitor;
    }
    HWND m_hEditor = nullptr;
    // The caption's picture written into the folder, then the monitor
    // started: at its first place (m_window), its picture showing the
    // checkerboard.
    bool StartOnTheBackground(const std::string& strCaptions);
    // The monitor's window by its property; null when none shows.
    static HWND FindMonitorHandle()
    {
        HWND hMonitor = nullptr;
        EnumWindows([](HWND h, LPARAM l) -> BOOL {
            if (GetProp(h, MONITOR_PROPERTY_NAME) == 0) return TRUE;
            *reinterpret_cast<HWND*>(l) = h;
            return FALSE;
        }, reinterpret_cast<LPARAM>(&hMonitor));
        return hMonitor;
    }
};

TEST_F(CptMonitorOnDisplay, EdgeDragKeepsSixteenByNineAndClosingStoresTheWindow)
{
    ASSERT_TRUE(m_monitor.CreateProcess(CString(KW_CPTMONITOR_PATH), {CString(u"CptMonitor")}));
    ASSERT_TRUE(m_x.WaitFor([&] { return Monitor().has_value(); })) << Shot("start");
    // A first start: the minimum size, the picture 16:9.
    ASSERT_TRUE(m_x.WaitFor([&] { return Monitor()->client.width() == 645; })) << Shot("minimum");
    const CXWindow first = *Monitor();
    EXPECT_EQ(first.client.height(), 480) << Shot("minimum");
    EXPECT_TRUE(SixteenByNine(first.client));

    // At the lower right of the screen, where a first start puts it once
    // the window manager has framed it, clear of the menu and tool bars of
    // an editor above it.
    EXPECT_TRUE(m_x.WaitFor([&] { return Monitor()->frame.bottomRight() == QPoint(1599, 999); }))
        << Shot("minimum") << " frame ends at " << Monitor()->frame.right() << ", " << Monitor()->frame.bottom();

    // The window manager's lower left grip dragged to the left, once: the
    // width grows and the height follows it to 16:9. The window manager
    // takes each step before the next is sent; its first motion starts the
    // resize and resizes nothing, the three after it widen the window by
    // 150 pixels.
    const CXWindow placed = *Monitor();
    const QPoint from(placed.frame.left() + 5, placed.frame.bottom() - 1);
    m_x.Press(from.x(), from.y());
    for (int i = 1; i <= 4; ++i) {
        m_x.MoveTo(from.x() - 50 * i, from.y());
        ASSERT_TRUE(m_x.SettleWindowManager(30000)) << Shot("drag step");
    }
    m_x.Release();
    ASSERT_TRUE(m_x.SettleWindowManager(30000)) << Shot("drag released");
    EXPECT_TRUE(m_x.WaitFor([&] {
        const QRect c = Monitor()->client;
        return c.width() > first.client.width() + 100 && SixteenByNine(c);
    })) << Shot("dragged") << " client " << Monitor()->client.width() << " x " << Monitor()->client.height();
    const CXWindow dragged = *Monitor();
    EXPECT_GT(dragged.client.height(), first.client.height()) << Shot("dragged");
    Shot("corner dragged");

    // A second start ends at once and leaves the first, which it brings to
    // the front with the keyboard.
    CKwProcess second;
    ASSERT_TRUE(second.CreateProcess(CString(KW_CPTMONITOR_PATH), {CString(u"CptMonitor")}));
    ASSERT_EQ(second.WaitForSingleObject(30000), WAIT_OBJECT_0);
    DWORD dwSecondExit = 99;
    second.GetExitCodeProcess(&dwSecondExit);
    EXPECT_EQ(dwSecondExit, 0u);
    EXPECT_TRUE(Monitor().has_value());
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.ActiveWindow() == Monitor()->id; })) << Shot("focus");

    // Alt+F4, once the monitor has handled its activation: the window
    // manager closes the active window, and the monitor stores where it was.
    ASSERT_TRUE(m_x.Settle(Monitor()->id)) << Shot("settled");
    m_x.Key("F4", {"Alt_L"});
    ASSERT_EQ(m_monitor.WaitForSingleObject(30000), WAIT_OBJECT_0) << Shot("closing");
    DWORD dwExit = 99;
    m_monitor.GetExitCodeProcess(&dwExit);
    EXPECT_EQ(dwExit, 0u);
    const CKwAppProfile profile(u"Software\\OVRIN\\CptMonitor");
    EXPECT_NE(profile.GetProfileInt(u"Window", u"show", 0), 0u);
    const int nStoredWidth = static_cast<int>(profile.GetProfileInt(u"Window", u"right", 0)) -
                             static_cast<int>(profile.GetProfileInt(u"Window", u"left", 0));
    EXPECT_GE(nStoredWidth, dragged.client.width());
}

} // namespace

namespace {

TEST_F(CptMonitorOnDisplay, TakePauseBackgroundAndKeysReachTheOutputAndASecondStartRestoresIt)
{
    m_strJournal = m_strRoot + "/journal.txt";
    SaveEnv("KW_MONITOR_OUTPUT_JOURNAL", m_strJournal);
    ASSERT_TRUE(m_monitor.CreateProcess(CString(KW_CPTMONITOR_PATH), {CString(u"CptMonitor")}));
    ASSERT_TRUE(m_x.WaitFor([&] { return AtFirstPlace(Monitor()); })) << Shot("start");
    m_window = *Monitor();
    const CPlaces places = Places(m_window.client);
    ASSERT_TRUE(m_x.WaitFor([&] { return Count("GetOutputCtrl 0") == 1; })) << JournalText();

    // A caption as the editor's playout sends it: a still picture, taken by hand.
    ASSERT_NE(StandBy(u"/captions/A001.DAT", 0), nullptr);
    ASSERT_TRUE(m_x.WaitFor([&] { return Count("Standby /captions/A001.DAT") == 1; })) << JournalText();
    EXPECT_TRUE(m_x.WaitFor([&] { return Monitor()->title.find("[ News ]") != std::string::npos; })) << Shot("title");
    Shot("caption stood by");

    // TAKE by the mouse plays it; PAUSE twice pauses and resumes it.
    // (A click before the refresh enabled TAKE is lost: clicked again.)
    ASSERT_TRUE(m_x.WaitFor([&] {
        m_x.Click(Centre(places.rcTake).x(), Centre(places.rcTake).y());
        return m_x.WaitFor([&] { return Count("Play 0") == 1; }, 2000);
    }, 10000)) << JournalText() << Shot("take");
    ASSERT_TRUE(m_x.WaitFor([&] {
        m_x.Click(Centre(places.rcPause).x(), Centre(places.rcPause).y());
        return m_x.WaitFor([&] { return Count("Pause") == 1; }, 2000);
    }, 10000)) << JournalText() << Shot("pause");
    Shot("paused");
    m_x.Click(Centre(places.rcPause).x(), Centre(places.rcPause).y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Count("Resume") == 1; })) << JournalText() << Shot("resume");

    // The background combo: "黒", the list's second row, chosen by the mouse.
    const int nBackgrounds = Count("ChangeBackground 0, 0, 5, 0, 1920x1080");
    m_x.Click(Centre(places.rcBgCombo).x(), Centre(places.rcBgCombo).y());
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.PopupShown(); })) << Shot("combo");
    Shot("background list");
    const QRect list = m_x.Popup();
    m_x.Click(list.left() + list.width() / 2, list.top() + list.height() * 3 / 12);
    ASSERT_TRUE(m_x.WaitFor([&] { return Count("ChangeBackground 0, 0, 5, 0, 1920x1080") == nBackgrounds + 1; }))
        << JournalText() << Shot("background");
    Shot("background black");

    // Enter on the window: TAKE has the keyboard once playing resumed.
    ASSERT_TRUE(m_x.WaitFor([&] {
        m_x.Click(Centre(places.rcPicture).x(), Centre(places.rcPicture).y());
        return m_x.ActiveWindow() == Monitor()->id;
    }, 10000)) << Shot("focus");
    m_x.Key("Return");
    ASSERT_TRUE(m_x.WaitFor([&] { return Count("Take 0") == 1; })) << JournalText() << Shot("enter");

    // Minimised by its title bar's button, then a second start: back, in
    // front, with the keyboard (Enter takes again).
    const CXWindow shown = *Monitor();
    ASSERT_TRUE(m_x.WaitFor([&] {
        m_x.Click(shown.frame.right() - s_nIconifyFromRight, shown.frame.top() + (shown.client.top() - shown.frame.top()) / 2);
        return m_x.WaitFor([&] { return Monitor()->hidden; }, 2000);
    }, 10000)) << Shot("minimise");
    Shot("minimised");
    // The operator works in another window meanwhile.
    COtherWindow other(m_x.DisplayName());
    ASSERT_TRUE(other.Open());
    std::optional<CXWindow> otherShown;
    ASSERT_TRUE(m_x.WaitFor([&] {
        for (const CXWindow& w : m_x.Clients())
            if (w.id == other.Id() || w.title == "other") otherShown = w;
        return otherShown.has_value();
    })) << Shot("other");
    ASSERT_TRUE(m_x.WaitFor([&] {
        m_x.Click(otherShown->client.center().x(), otherShown->client.center().y());
        return m_x.WaitFor([&] { return m_x.ActiveWindow() == otherShown->id; }, 2000);
    }, 10000)) << Shot("other active");
    Shot("other active");
    CKwProcess second;
    ASSERT_TRUE(second.CreateProcess(CString(KW_CPTMONITOR_PATH), {CString(u"CptMonitor")}));
    ASSERT_EQ(second.WaitForSingleObject(10000), WAIT_OBJECT_0);
    EXPECT_TRUE(m_x.WaitFor([&] { return !Monitor()->hidden && m_x.ActiveWindow() == Monitor()->id; }))
        << Shot("restored");
    // Painted again: the TAKE button's face where it was.
    const QPoint take = Centre(places.rcTake) - m_window.client.topLeft();
    EXPECT_TRUE(m_x.WaitFor([&] { return qGray(m_x.Grab().pixel(take + Monitor()->client.topLeft())) > 40; }))
        << Shot("repainted");
    Shot("restored");
    m_x.Key("Return");
    EXPECT_TRUE(m_x.WaitFor([&] { return Count("Take 0") == 2; })) << JournalText() << Shot("restored enter");

    m_x.CloseWindow(Monitor()->id);
    EXPECT_EQ(m_monitor.WaitForSingleObject(10000), WAIT_OBJECT_0);
    EXPECT_EQ(Journal().back(), "Disconnect");
    DestroyWindow(m_hEditor);
}

} // namespace

namespace {

// The processor time a process has taken so far, in seconds.
double ProcessorSeconds(int nPid)
{
    std::ifstream in("/proc/" + std::to_string(nPid) + "/stat");
    std::string strStat((std::istreambuf_iterator<char>(in)), {});
    // The command name may hold spaces; the fields after it do not.
    const size_t nAfter = strStat.rfind(')');
    if (nAfter == std::string::npos) return -1.0;
    std::istringstream fields(strStat.substr(nAfter + 2));
    std::string strField;
    unsigned long long nUser = 0, nSystem = 0;
    for (int i = 3; i <= 15 && fields >> strField; ++i) {
        if (i == 14) nUser = std::stoull(strField);
        if (i == 15) nSystem = std::stoull(strField);
    }
    return double(nUser + nSystem) / double(::sysconf(_SC_CLK_TCK));
}

// The share of a processor the process takes over a few seconds, recorded
// under the name given; negative when the process cannot be read. A
// program that keeps drawing or polls takes most of a processor over any
// span, so a few seconds tell it from one at rest.
// While the seconds pass, *pbSeen tells whether fnSeen became true on the
// screen (the span then ends there).
double ProcessorShare(int nPid, const char* pszProperty, const std::function<bool()>& fnSeen = {},
                      bool* pbSeen = nullptr)
{
    constexpr int kSeconds = 3;
    const double dStart = ProcessorSeconds(nPid);
    if (dStart < 0.0) return -1.0;
    const auto t0 = std::chrono::steady_clock::now();
    const bool bSeen = fnSeen ? CXSession::WaitFor(fnSeen, kSeconds * 1000)
                              : (std::this_thread::sleep_for(std::chrono::seconds(kSeconds)), false);
    if (pbSeen != nullptr) *pbSeen = bSeen;
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double dShare = (ProcessorSeconds(nPid) - dStart) / dSeconds;
    ::testing::Test::RecordProperty(pszProperty, std::to_string(dShare));
    return dShare;
}

// Where a client's frame stands among the screen's top windows, bottom 0
// upwards (the server's tree keeps the stacking order); -1 when not found.
int StackIndex(const std::string& strDisplay, unsigned long id)
{
    Display* pDisplay = XOpenDisplay(strDisplay.c_str());
    if (pDisplay == nullptr) return -1;
    const Window root = DefaultRootWindow(pDisplay);
    // The client's ancestor just below the root: the window manager's frame.
    Window w = id, top = 0;
    for (int i = 0; i < 16 && w != 0; ++i) {
        Window rootOut = 0, parent = 0, *pChildren = nullptr;
        unsigned int n = 0;
        if (XQueryTree(pDisplay, w, &rootOut, &parent, &pChildren, &n) == 0) break;
        if (pChildren != nullptr) XFree(pChildren);
        if (parent == root) {
            top = w;
            break;
        }
        w = parent;
    }
    int nIndex = -1;
    Window rootOut = 0, parent = 0, *pChildren = nullptr;
    unsigned int n = 0;
    if (top != 0 && XQueryTree(pDisplay, root, &rootOut, &parent, &pChildren, &n) != 0) {
        for (unsigned int i = 0; i < n; ++i)
            if (pChildren[i] == top) nIndex = static_cast<int>(i);
        if (pChildren != nullptr) XFree(pChildren);
    }
    XCloseDisplay(pDisplay);
    return nIndex;
}

bool Near(QRgb a, QRgb b, int nTolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= nTolerance && std::abs(qGreen(a) - qGreen(b)) <= nTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= nTolerance;
}
// Either square of the monitor's checkerboard.
bool Checker(QRgb rgb, int nTolerance = 8) { return Near(rgb, 0xFF8C8C8C, nTolerance) || Near(rgb, 0xFF5A5A5A, nTolerance); }

// The picture area shows the checkerboard: both squares, in runs of the
// size the 20-pixel squares take at the picture's scale, and nothing else.
bool ShowsCheckerboard(const QImage& picture)
{
    int nLight = 0, nDark = 0, nOther = 0;
    for (int y = 2; y < picture.height() - 2; y += 7)
        for (int x = 2; x < picture.width() - 2; x += 7) {
            const QRgb rgb = picture.pixel(x, y);
            if (Near(rgb, 0xFF8C8C8C, 8)) ++nLight;
            else if (Near(rgb, 0xFF5A5A5A, 8)) ++nDark;
            else ++nOther;
        }
    return nLight > 20 && nDark > 20 && nOther * 20 < nLight + nDark;
}

// Whether the screen's rectangle shows a light word (a button's enabled
// face).
bool LitOnScreen(CXSession& x, const QRect& rc)
{
    const QImage picture = x.Grab(rc);
    for (int y = 0; y < picture.height(); ++y)
        for (int i = 0; i < picture.width(); ++i)
            if (qGray(picture.pixel(i, y)) > 200) return true;
    return false;
}

TEST_F(CptMonitorOnDisplay, AnIdleMonitorShowsItsBackgroundForUnderHalfAProcessor)
{
    ASSERT_TRUE(m_monitor.CreateProcess(CString(KW_CPTMONITOR_PATH), {CString(u"CptMonitor")}));
    ASSERT_TRUE(m_x.WaitFor([&] { return AtFirstPlace(Monitor()); })) << Shot("start");
    m_window = *Monitor();
    const CPlaces places = Places(m_window.client);
    const QRect rcPicture = places.rcPicture.translated(m_window.client.topLeft());
    // Line 0's preview draws the start's checkerboard into the picture.
    ASSERT_TRUE(m_x.WaitFor([&] { return ShowsCheckerboard(m_x.Grab(rcPicture)); })) << Shot("background");
    Shot("idle monitor");
    // Nothing stood by: the monitor takes under half a processor.
    const double dShare = ProcessorShare(static_cast<int>(m_monitor.GetProcessId()), "idle_monitor_processor_share");
    ASSERT_GE(dShare, 0.0);
    EXPECT_LT(dShare, 0.5);
    EXPECT_TRUE(ShowsCheckerboard(m_x.Grab(rcPicture))) << Shot("still background");
    m_x.CloseWindow(Monitor()->id);
    EXPECT_EQ(m_monitor.WaitForSingleObject(20000), WAIT_OBJECT_0);
}

// The caption's picture: a red and a blue rectangle on nothing, a 1920 x
// 1080 32-bit Targa stored bottom row first, as "A001-HD.tga" in the folder.
void WriteCaptionPicture(const std::string& strCaptions)
{
    std::filesystem::create_directories(strCaptions);
    constexpr int w = 1920, h = 1080;
    std::vector<uint8_t> file(18 + size_t(w) * h * 4, 0);
    file[2] = 2;  // uncompressed true colour
    file[12] = w & 0xFF, file[13] = w >> 8, file[14] = h & 0xFF, file[15] = h >> 8;
    file[16] = 32, file[17] = 8;  // bits, alpha bits; bottom row first
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int yTop = h - 1 - y;
            const bool bRed = x >= 192 && x < 768 && yTop >= 216 && yTop < 648;
            const bool bBlue = x >= 1152 && x < 1632 && yTop >= 216 && yTop < 648;
            if (!bRed && !bBlue) continue;
            uint8_t* q = &file[18 + (size_t(y) * w + x) * 4];
            q[0] = bBlue ? 255 : 0, q[1] = 0, q[2] = bRed ? 255 : 0, q[3] = 255;
        }
    std::ofstream(strCaptions + "A001-HD.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

bool CptMonitorOnDisplay::StartOnTheBackground(const std::string& strCaptions)
{
    WriteCaptionPicture(strCaptions);
    if (!m_monitor.CreateProcess(CString(KW_CPTMONITOR_PATH), {CString(u"CptMonitor")})) return false;
    if (!m_x.WaitFor([&] { return AtFirstPlace(Monitor()); })) {
        ADD_FAILURE() << "not at its first place: " << Shot("start");
        return false;
    }
    m_window = *Monitor();
    const QRect rcPicture = Places(m_window.client).rcPicture.translated(m_window.client.topLeft());
    if (m_x.WaitFor([&] { return ShowsCheckerboard(m_x.Grab(rcPicture)); })) return true;
    ADD_FAILURE() << "no background: " << Shot("background");
    return false;
}

// A still caption of the scene store, stood by as the editor's playout
// stands it by, on the real output: TAKE puts it on the picture over the
// checkerboard, CLEAR takes it off again.
TEST_F(CptMonitorOnDisplay, TakeShowsAStoodByCaptionOnThePictureAndClearTakesItOff)
{
    const std::string strCaptions = m_strRoot + "/captions/";
    ASSERT_TRUE(StartOnTheBackground(strCaptions));
    const CPlaces places = Places(m_window.client);
    const QRect rcPicture = places.rcPicture.translated(m_window.client.topLeft());

    // A caption of the 1920 size; no in-effect given: the output cuts it
    // in, and the monitor waits for TAKE rather than playing it by itself.
    ASSERT_NE(StandBy(CString((strCaptions + "A001.DAT").c_str()), 2), nullptr);
    ASSERT_TRUE(m_x.WaitFor([&] { return Monitor()->title.find("[ News ]") != std::string::npos; })) << Shot("title");

    // Three named points of the caption, as the picture shows them.
    const struct {
        const char* what;
        double fx, fy;
        QRgb rgb;  // 0: the checkerboard
    } points[] = {{"the red rectangle", 0.25, 0.40, 0xFFFF0000},
                  {"the blue rectangle", 0.72, 0.40, 0xFF0000FF},
                  {"below them, the background", 0.50, 0.85, 0}};
    const auto shows = [&](bool bCaption) {
        const QImage picture = m_x.Grab(rcPicture);
        for (const auto& p : points) {
            const QRgb rgb = picture.pixel(int(picture.width() * p.fx), int(picture.height() * p.fy));
            const bool bChecker = Checker(rgb);
            if (p.rgb == 0 || !bCaption ? !bChecker : !Near(rgb, p.rgb, 8)) return false;
        }
        return true;
    };
    // A button is enabled when its picture shows lit. TAKE was lit while
    // the monitor stood idle: once the monitor has painted what the
    // stand-by made of it, lit is the stand-by's.
    const auto lit = [&](const QRect& rc) { return LitOnScreen(m_x, rc.translated(m_window.client.topLeft())); };
    ASSERT_TRUE(m_x.Settle(m_window.id));
    // TAKE by the mouse, once lit: the cut shows the caption.
    ASSERT_TRUE(m_x.WaitFor([&] { return lit(places.rcTake); })) << Shot("ready");
    m_x.Click(Centre(places.rcTake).x(), Centre(places.rcTake).y());
    ASSERT_TRUE(m_x.WaitFor([&] { return shows(true); })) << Shot("take");
    Shot("caption taken");
    // CLEAR, dark during the cut's effect, lit once the caption holds on
    // air (the monitor's picture of it painted after the caption showed):
    // clicked, it takes the caption off.
    ASSERT_TRUE(m_x.Settle(m_window.id));
    ASSERT_TRUE(m_x.WaitFor([&] { return lit(places.rcClear); })) << Shot("on air");
    m_x.Click(Centre(places.rcClear).x(), Centre(places.rcClear).y());
    ASSERT_TRUE(m_x.WaitFor([&] { return shows(false); })) << Shot("clear");
    Shot("caption cleared");

    m_x.CloseWindow(Monitor()->id);
    EXPECT_EQ(m_monitor.WaitForSingleObject(20000), WAIT_OBJECT_0);
    DestroyWindow(m_hEditor);
}

// A caption stood by with a 2 s wipe from the left, on the real output: the
// wipe is seen on the picture (the red rectangle on the left in, the blue
// one on the right not yet), the held caption then costs the monitor next to
// no processor and stays over a frame the editor sends meanwhile (which
// shows once it is cleared, and again when the caption, stood by once more
// and taken, is cleared), and CLEAR pressed during a second wipe takes it
// off at once.
TEST_F(CptMonitorOnDisplay, AWipeIsSeenTheHeldCaptionRestsOverTheEditorsFramesAndClearPullsIt)
{
    const std::string strCaptions = m_strRoot + "/captions/";
    ASSERT_TRUE(StartOnTheBackground(strCaptions));
    const CPlaces places = Places(m_window.client);
    const QRect rcPicture = places.rcPicture.translated(m_window.client.topLeft());
    // What the picture shows of the caption: its left and right rectangles.
    struct CSeen {
        bool bRed, bBlue, bBackground;
    };
    const auto seen = [&] {
        const QImage picture = m_x.Grab(rcPicture);
        const auto at = [&](double fx, double fy) { return picture.pixel(int(picture.width() * fx), int(picture.height() * fy)); };
        return CSeen{Near(at(0.25, 0.40), 0xFFFF0000, 8), Near(at(0.72, 0.40), 0xFF0000FF, 8),
                     Checker(at(0.25, 0.40)) && Checker(at(0.72, 0.40))};
    };
    // TAKE enabled: its words light up.
    const auto takeLit = [&] {
        const QImage take = m_x.Grab(places.rcTake.translated(m_window.client.topLeft()));
        int nBrightest = 0;
        for (int y = 0; y < take.height(); ++y)
            for (int x = 0; x < take.width(); ++x) nBrightest = std::max(nBrightest, qGray(take.pixel(x, y)));
        return nBrightest > 200;
    };
    VYR_EVENT_EFFECT wipe{};
    wipe.Type = 5;
    wipe.Pattern = 1;
    wipe.Speed = 120;  // fields: 2 s
    const CString strPath((strCaptions + "A001.DAT").c_str());
    const auto takeAndSeeTheWipe = [&](const char* pszStep) {
        // One TAKE, once the standby has lit it: the wipe begins at once,
        // and between the background and the caption the left is in and
        // the right not yet. A TAKE the monitor swallowed or held back
        // shows nothing moving.
        bool bBetween = false;
        EXPECT_TRUE(m_x.WaitFor(takeLit, 10000)) << Shot(pszStep);
        m_x.Click(Centre(places.rcTake).x(), Centre(places.rcTake).y());
        EXPECT_TRUE(m_x.WaitFor([&] {
            const CSeen now = seen();
            return (bBetween = now.bRed && !now.bBlue) || (now.bRed && now.bBlue);
        }, 10000)) << Shot(pszStep);
        return bBetween;
    };

    ASSERT_NE(StandBy(strPath, 2, &wipe), nullptr);
    ASSERT_TRUE(m_x.WaitFor([&] { return Monitor()->title.find("[ News ]") != std::string::npos; })) << Shot("title");
    // Stood by and ready (TAKE lit), the caption costs next to nothing
    // either until it is taken.
    ASSERT_TRUE(m_x.WaitFor(takeLit, 10000)) << Shot("ready");
    {
        const double dShare =
            ProcessorShare(static_cast<int>(m_monitor.GetProcessId()), "ready_caption_monitor_processor_share");
        ASSERT_GE(dShare, 0.0);
        EXPECT_LT(dShare, 0.5);
    }
    EXPECT_TRUE(takeAndSeeTheWipe("first wipe")) << "no picture between the background and the caption";
    Shot("during the wipe");
    ASSERT_TRUE(m_x.WaitFor([&] { return seen().bRed && seen().bBlue; }, 10000)) << Shot("wipe in");
    // The wipe has ended when the monitor enables TAKE again for the next
    // take.
    ASSERT_TRUE(m_x.WaitFor(takeLit, 10000)) << Shot("wipe ended");
    Shot("caption held");
    // The editor's frame sent meanwhile (green all over, as the editor
    // sends a click's picture) leaves the caption on the picture; CLEAR
    // takes the caption off, and the editor's frame shows.
    const auto green = [&] { return Near(m_x.Grab(rcPicture).pixel(rcPicture.width() / 2, rcPicture.height() * 85 / 100), 0xFF00FF00, 8); };
    {
        CKwSharedMemory memory;
        ASSERT_TRUE(memory.OpenFileMapping(MONITOR_MEMORY_NAME));
        auto* pView = static_cast<uint32_t*>(memory.MapViewOfFile(FILE_MAP_WRITE, 0, 1920u * 1080 * 4));
        ASSERT_NE(pView, nullptr);
        std::fill(pView, pView + 1920 * 1080, 0xFF00FF00u);
        memory.UnmapViewOfFile(pView);
        const MONITOR_FRAME_RECORD record{1920, 1080};
        COPYDATASTRUCT cds{COPYDATA_MONITOR_FRAME, sizeof record, const_cast<MONITOR_FRAME_RECORD*>(&record)};
        DWORD_PTR dwResult = 0;
        ASSERT_NE(SendMessageTimeout(FindMonitorHandle(), WM_COPYDATA, reinterpret_cast<WPARAM>(m_hEditor),
                                     reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &dwResult), 0);
    }
    // Held on air, the monitor's process rests, the frame taken; a frame
    // drawn would show within the output's first frames.
    {
        bool bGreen = false;
        const double dShare = ProcessorShare(static_cast<int>(m_monitor.GetProcessId()),
                                             "held_caption_monitor_processor_share", green, &bGreen);
        ASSERT_GE(dShare, 0.0);
        EXPECT_LT(dShare, 0.5);
        EXPECT_FALSE(bGreen) << Shot("editor frame over the caption");
    }
    EXPECT_TRUE(seen().bRed && seen().bBlue) << Shot("caption kept");
    // A button clicked once, when lit on the picture the monitor painted
    // after it handled all it had been given.
    const auto clickWhenLit = [&](const QRect& rc, const char* pszStep) {
        if (!m_x.Settle(m_window.id) ||
            !m_x.WaitFor([&] { return LitOnScreen(m_x, rc.translated(m_window.client.topLeft())); })) {
            ADD_FAILURE() << "not lit: " << Shot(pszStep);
            return;
        }
        m_x.Click(Centre(rc).x(), Centre(rc).y());
    };
    clickWhenLit(places.rcClear, "clear");
    ASSERT_TRUE(m_x.WaitFor(green)) << Shot("clear");
    Shot("editor frame after the clear");
    // The caption stood by again (cut in) takes the editor's frame off;
    // taken and cleared, it gives the frame back, though the editor sent
    // nothing meanwhile.
    ASSERT_NE(StandBy(strPath, 2), nullptr);
    ASSERT_TRUE(m_x.WaitFor([&] { return takeLit() && seen().bBackground && !green(); }, 10000)) << Shot("stood by over the frame");
    clickWhenLit(places.rcTake, "take over the frame");
    ASSERT_TRUE(m_x.WaitFor([&] { return seen().bRed && seen().bBlue; })) << Shot("cut in over the frame");
    clickWhenLit(places.rcClear, "clear the caption over the frame");
    ASSERT_TRUE(m_x.WaitFor(green)) << Shot("the frame back after the clear");
    Shot("editor frame back after the caption");
    // CLEAR again takes the editor's frame off too.
    clickWhenLit(places.rcClear, "clear the frame");
    ASSERT_TRUE(m_x.WaitFor([&] { return seen().bBackground && !green(); })) << Shot("clear the frame");
    ASSERT_NE(StandBy(strPath, 2, &wipe), nullptr);
    // TAKE, lit while idle, goes dark while the caption loads: once the
    // monitor has painted what the stand-by made of it, lit is the
    // stand-by's.
    ASSERT_TRUE(m_x.Settle(m_window.id));
    const bool bBetween = takeAndSeeTheWipe("second wipe");
    m_x.Click(Centre(places.rcClear).x(), Centre(places.rcClear).y());
    EXPECT_TRUE(bBetween) << "the second wipe was not seen in its course";
    EXPECT_TRUE(m_x.WaitFor([&] { return seen().bBackground; }, 1500)) << Shot("cleared during the wipe");
    Shot("cleared during the wipe");

    m_x.CloseWindow(Monitor()->id);
    EXPECT_EQ(m_monitor.WaitForSingleObject(20000), WAIT_OBJECT_0);
    DestroyWindow(m_hEditor);
}

// The editor's effect preview with a 2 s wipe: BACK clicked during the
// wipe stands the caption by again (the picture shows the background, TAKE
// lit), and the TAKE after it plays the wipe again from there. After that
// mouse TAKE the space bar presses no button: the wipe runs in, the
// caption stays and TAKE stays dark (a BACK pressed would light it).
TEST_F(CptMonitorOnDisplay, BackDuringAPreviewsWipeStandsItByAgainAndSpaceThenPressesNothing)
{
    const std::string strCaptions = m_strRoot + "/captions/";
    ASSERT_TRUE(StartOnTheBackground(strCaptions));
    const CPlaces places = Places(m_window.client);
    const QRect rcPicture = places.rcPicture.translated(m_window.client.topLeft());
    // The caption's left (red) and right (blue) rectangles, or the
    // background at both.
    const auto at = [&](const QImage& picture, double fx) {
        return picture.pixel(int(picture.width() * fx), int(picture.height() * 0.40));
    };
    const auto red = [&] { return Near(at(m_x.Grab(rcPicture), 0.25), 0xFFFF0000, 8); };
    const auto whole = [&] {
        const QImage picture = m_x.Grab(rcPicture);
        return Near(at(picture, 0.25), 0xFFFF0000, 8) && Near(at(picture, 0.72), 0xFF0000FF, 8);
    };
    const auto inItsCourse = [&] {
        const QImage picture = m_x.Grab(rcPicture);
        return Near(at(picture, 0.25), 0xFFFF0000, 8) && Checker(at(picture, 0.72));
    };
    const auto background = [&] {
        const QImage picture = m_x.Grab(rcPicture);
        return Checker(at(picture, 0.25)) && Checker(at(picture, 0.72));
    };
    const auto takeLit = [&] { return LitOnScreen(m_x, places.rcTake.translated(m_window.client.topLeft())); };
    const auto click = [&](const QRect& rc) { m_x.Click(Centre(rc).x(), Centre(rc).y()); };

    VYR_EVENT_EFFECT wipe{};
    wipe.Type = 5;
    wipe.Pattern = 1;
    wipe.Speed = 120;  // fields: 2 s
    ASSERT_NE(StandBy(CString((strCaptions + "A001.DAT").c_str()), 2, &wipe, COPYDATA_DRAW_PREVIEW), nullptr);
    // TAKE was lit while the monitor stood idle: once the monitor has
    // painted what the stand-by made of it, lit is the stand-by's.
    ASSERT_TRUE(m_x.WaitFor([&] { return Monitor()->title.find("[ News ]") != std::string::npos; })) << Shot("title");
    ASSERT_TRUE(m_x.Settle(m_window.id));
    ASSERT_TRUE(m_x.WaitFor(takeLit)) << Shot("ready");
    click(places.rcTake);
    ASSERT_TRUE(m_x.WaitFor(inItsCourse, 10000)) << Shot("first wipe");
    Shot("first wipe");
    // BACK during the wipe: the stand-by again, over the background.
    click(places.rcBack);
    ASSERT_TRUE(m_x.WaitFor([&] { return background() && takeLit(); }, 10000)) << Shot("back during the wipe");
    Shot("stood by again");
    // The next TAKE plays the wipe again, from the background in.
    click(places.rcTake);
    bool bCourse = false;
    ASSERT_TRUE(m_x.WaitFor([&] { return (bCourse = bCourse || inItsCourse()) && whole(); }, 10000))
        << Shot("second wipe");
    EXPECT_TRUE(bCourse) << "the second TAKE showed no wipe";

    // Taken once more by the mouse, the monitor has the keyboard: the space
    // bar, pressed during the wipe, presses nothing.
    click(places.rcBack);
    ASSERT_TRUE(m_x.WaitFor([&] { return background() && takeLit(); }, 10000)) << Shot("stood by for the space");
    click(places.rcTake);
    ASSERT_TRUE(m_x.WaitFor([&] { return red() && m_x.ActiveWindow() == Monitor()->id; }, 10000))
        << Shot("third wipe");
    m_x.Key("space");
    ASSERT_TRUE(m_x.Settle(m_window.id)) << Shot("space handled");
    ASSERT_TRUE(m_x.WaitFor(whole, 10000)) << Shot("third wipe in");
    ASSERT_TRUE(m_x.Settle(m_window.id));
    EXPECT_FALSE(takeLit()) << Shot("after the space");
    EXPECT_TRUE(whole()) << Shot("after the space");
    Shot("after the space");

    m_x.CloseWindow(Monitor()->id);
    EXPECT_EQ(m_monitor.WaitForSingleObject(20000), WAIT_OBJECT_0);
    DestroyWindow(m_hEditor);
}

// The road an operator takes: a caption of two layers drawn in the real
// editor, the preview started by its key, and the real monitor the editor
// starts shows the caption in its picture and its waveform in the scope.
TEST_F(CptMonitorOnDisplay, TheEditorsCaptionReachesTheMonitorsPictureAndScope)
{
    // The editor's window beside the monitor's, which opens at (0, 0).
    std::ofstream(m_strRoot + "/program/CptDrawKey.Env", std::ios::binary)
        << "ID_CURSOR_RECT,F5,,,,四角形\r\nID_LAYER_ADD_2D,F2,,,,２Ｄレイヤー\r\nID_PV_START,F10,,,,接続\r\n"
           "ID_LAYER_GLOBAL_SETTING,F6,,,,テロップ設定\r\n";
    std::filesystem::create_symlink(KW_CPTMONITOR_PATH, m_strRoot + "/program/CptMonitor");
    std::filesystem::create_directories(m_strRoot + "/docs");
    std::filesystem::create_directories(m_strRoot + "/places");
    SaveEnv("KW_FRAME_PLACES", m_strRoot + "/places");
    CFramePlacesFile framePlaces;
    framePlaces.SetFolder(m_strRoot + "/places");
    KW_STARTUPINFO startup;
    startup.strCurrentDirectory = CString((m_strRoot + "/docs").c_str());
    CKwProcess editor;
    ASSERT_TRUE(editor.CreateProcess(CString(KW_CPTBOARD_PATH), {CString(u"CptBoard")}, &startup));
    const auto main = [&] { return FindMainWindow(m_x, static_cast<int>(editor.GetProcessId()), "CAPTO BOARD 5"); };
    // The monitor the editor started.
    const auto monitor = [&]() -> std::optional<CXWindow> {
        for (const CXWindow& w : m_x.Clients())
            if (w.title.find("プレビューモニター") == 0) return w;
        return std::nullopt;
    };
    ASSERT_TRUE(m_x.WaitFor([&] { return main().has_value() && m_x.ActiveWindow() == main()->id; })) << Shot("editor");
    // The canvas: the long runs of the editor's transparency checker.
    const auto canvasNow = [&] { return EditorCanvas(main()->client); };
    QRect canvas, last;
    ASSERT_TRUE(m_x.WaitFor([&] {
        last = canvas;
        canvas = canvasNow();
        return canvas.width() > 200 && canvas == last;
    })) << Shot("canvas");
    const auto at = [](const QRect& rc, double fx, double fy) {
        return QPoint(rc.left() + int(rc.width() * fx), rc.top() + int(rc.height() * fy));
    };
    // Two white rectangles, the second on a layer of its own.
    const struct {
        double x1, y1, x2, y2;
    } rects[] = {{0.10, 0.15, 0.35, 0.40}, {0.55, 0.50, 0.85, 0.80}};
    for (size_t i = 0; i < 2; ++i) {
        if (i == 1) m_x.Key("F2");
        m_x.Key("F5");
        const QPoint a = at(canvas, rects[i].x1, rects[i].y1), b = at(canvas, rects[i].x2, rects[i].y2);
        m_x.Drag(a.x(), a.y(), b.x(), b.y());
        ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab().pixel((a + b) / 2) == 0xFFFFFFFF; })) << Shot("rectangle");
    }
    Shot("caption drawn");

    // The preview started: the editor starts the monitor and sends it the
    // caption.
    m_x.Key("F10");
    ASSERT_TRUE(m_x.WaitFor([&] { return AtFirstPlace(monitor()); })) << Shot("monitor");
    m_window = *monitor();
    // The editor keeps the keyboard, the monitor is owned by its main
    // frame, and it leaves the frame's menu and tool bars (all above the
    // document area) free.
    ASSERT_TRUE(m_x.Settle(m_window.id));
    EXPECT_TRUE(m_x.WaitFor([&] { return monitor()->transientFor == main()->id; }, 10000)) << Shot("owned");
    EXPECT_EQ(m_x.ActiveWindow(), main()->id) << Shot("focus kept");
    const auto area = framePlaces.Place("area mdi");
    ASSERT_TRUE(area.has_value()) << framePlaces.Text();
    const QRect bars(main()->client.left(), main()->client.top(), main()->client.width(),
                     area->rect.top() - main()->client.top());
    EXPECT_FALSE(m_window.frame.intersects(bars)) << Shot("bars free");
    const CPlaces places = Places(m_window.client);
    const QRect rcPicture = places.rcPicture.translated(m_window.client.topLeft());
    // Three named points of the caption, scaled to the picture.
    const struct {
        const char* what;
        double fx, fy;
        bool bWhite;
    } points[] = {{"first layer's rectangle", 0.22, 0.27, true},
                  {"second layer's rectangle", 0.70, 0.65, true},
                  {"between them, the background", 0.45, 0.90, false}};
    const auto showsCaption = [&] {
        const QImage picture = m_x.Grab(rcPicture);
        for (const auto& p : points) {
            const QRgb rgb = picture.pixel(at(picture.rect(), p.fx, p.fy));
            if (p.bWhite ? !Near(rgb, 0xFFFFFFFF, 8) : !Checker(rgb)) return false;
        }
        return true;
    };
    ASSERT_TRUE(m_x.WaitFor(showsCaption)) << Shot("caption on the monitor");
    Shot("caption on the monitor");
    // The editor's picture stays as it is: the monitor shows it for under
    // half a processor, as it shows its background.
    {
        const double dShare = ProcessorShare(static_cast<int>(monitor()->pid), "still_picture_monitor_processor_share");
        ASSERT_GE(dShare, 0.0);
        EXPECT_LT(dShare, 0.5);
        EXPECT_TRUE(showsCaption()) << Shot("still caption");
    }

    // The side panel opened by its arrow: the window widens by the panel
    // and keeps its height, so the picture keeps its size.
    const QPoint ptArrow(m_window.client.left() + places.rcPicture.right() + 1 + 28 / 2, m_window.client.top() + 40);
    m_x.Click(ptArrow.x(), ptArrow.y());
    ASSERT_TRUE(m_x.WaitFor([&] {
        const auto now = monitor();
        return now && now->client.width() >= 645 + 266;
    })) << Shot("panel");
    EXPECT_TRUE(m_x.WaitFor([&] { return monitor()->client.size() == QSize(645 + 266, 480); }, 3000))
        << Shot("panel") << " client " << monitor()->client.width() << " x " << monitor()->client.height();
    // Widened at the screen's right edge, where it first opened, the
    // monitor moves left by the panel's width, so that the panel is seen.
    // The move comes after the widening: on a busy machine well after it,
    // and the panel's places are taken once the window is there.
    EXPECT_TRUE(m_x.WaitFor([&] { return monitor()->frame.right() == 1599; }, 10000))
        << Shot("panel on the screen") << " frame " << monitor()->frame.left() << " to " << monitor()->frame.right();
    ASSERT_TRUE(m_x.Settle(m_window.id)) << Shot("settle");
    m_window = *monitor();
    // The panel's places beside the picture, as the monitor lays them out.
    const int x1 = m_window.client.left() + places.rcPicture.width() + 5 + 2 * 28, y0 = m_window.client.top();
    const QRect rcScope(x1, y0 + 25, 256, 256);
    const QRect rcBright(x1 + 38 + 5, y0 + 25 + 256 + 8 + 25 + 8, 256 - 38 - 5, 25);
    // The thumb's column in the slider's picture (its brightest on the
    // middle row), or -1 where no thumb is painted.
    const auto thumbX = [&] {
        const QImage slider = m_x.Grab(rcBright);
        int nThumb = -1, nBrightest = 180;
        for (int x = 0; x < slider.width(); ++x)
            if (const int g = qGray(slider.pixel(x, slider.height() / 2)); g > nBrightest) nBrightest = g, nThumb = x;
        return nThumb;
    };
    // A first start's brightness is 1, too dim to see: the operator drags
    // the slider's thumb, once seen at its place, to its right end.
    ASSERT_TRUE(m_x.WaitFor([&] { return thumbX() >= 0 && thumbX() < 10; }, 10000))
        << Shot("slider") << " thumb at " << thumbX() << " of the slider at " << rcBright.x() << ", " << rcBright.y();
    m_x.Drag(rcBright.left() + 4, rcBright.center().y(), rcBright.right() + 10, rcBright.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return thumbX() > rcBright.width() - 12; }, 10000)) << Shot("slider dragged");
    // The caption's waveform over the scale (its first picture comes with
    // the scope's 30th round): the white rectangles light the top of the
    // scale in their columns and not between them. The picture of a
    // window not painted yet is white all over, so the gap counts too.
    const auto whiteTrace = [&] {
        const QImage scope = m_x.Grab(rcScope);
        const auto litAtTop = [&](double fx) {
            const int x = int(scope.width() * fx);
            for (int y = 0; y < scope.height() / 2; ++y)
                if (qGray(scope.pixel(x, y)) > 200) return true;
            return false;
        };
        return litAtTop(0.22) && litAtTop(0.70) && !litAtTop(0.45);
    };
    EXPECT_TRUE(m_x.WaitFor(whiteTrace)) << Shot("scope");
    Shot("scope shown");
    // The wider picture still shows the caption.
    m_window = *monitor();
    const QRect rcWide = Places(m_window.client.adjusted(0, 0, -266, 0)).rcPicture.translated(m_window.client.topLeft());
    const QImage wide = m_x.Grab(rcWide);
    for (const auto& p : points) {
        const QRgb rgb = wide.pixel(at(wide.rect(), p.fx, p.fy));
        EXPECT_TRUE(p.bWhite ? Near(rgb, 0xFFFFFFFF, 8) : Checker(rgb)) << p.what << Shot("wide picture");
    }

    // An editor dialog opens above the monitor, whole, and its Enter is its
    // own: the dialog closes by its default button.
    ASSERT_TRUE(m_x.WaitFor([&] {
        // By its title bar, which does nothing else.
        m_x.Click(main()->frame.center().x(), main()->frame.top() + (main()->client.top() - main()->frame.top()) / 2);
        return m_x.ActiveWindow() == main()->id;
    }, 10000)) << Shot("editor active");
    m_x.Key("F6");
    std::optional<CXWindow> dialog;
    ASSERT_TRUE(m_x.WaitFor([&] {
        for (const CXWindow& w : m_x.Clients())
            if (w.title.find("テロップ全体エフェクト設定") != std::string::npos) dialog = w;
        return dialog.has_value() && m_x.ActiveWindow() == dialog->id;
    })) << Shot("dialog");
    Shot("dialog over the monitor");
    EXPECT_GT(StackIndex(m_x.DisplayName(), dialog->id), StackIndex(m_x.DisplayName(), monitor()->id));
    ASSERT_TRUE(m_x.Settle(dialog->id));
    m_x.Key("Return");
    EXPECT_TRUE(m_x.WaitFor([&] {
        for (const CXWindow& w : m_x.Clients())
            if (w.id == dialog->id) return false;
        return true;
    }, 10000)) << Shot("dialog closed by Enter");

    m_x.CloseWindow(monitor()->id);
    EXPECT_TRUE(m_x.WaitFor([&] { return !monitor().has_value(); })) << Shot("closing");
    editor.TerminateProcess(9);
    editor.WaitForSingleObject(10000);
}

// What the monitor is sent while the operator edits, counted in the
// monitor's own log of the requests it took: a click on the canvas that
// selects or deselects, a click on the monitor and one back on the
// editor, and a click on the caption's tab change nothing the monitor
// shows and send it nothing; a new rectangle sends one frame and no
// background.
TEST_F(CptMonitorOnDisplay, AClickInTheEditorSendsTheMonitorNothingAndAChangeOneFrame)
{
    std::filesystem::create_directories(m_strRoot + "/program/logs");
    std::ofstream(m_strRoot + "/program/CptSystem.Env", std::ios::binary)
        << "SETQVSLOGFOLDER=" << m_strRoot << "/program/logs\r\nSETQVSLOGTYPE=1\r\n";
    std::ofstream(m_strRoot + "/program/CptDrawKey.Env", std::ios::binary)
        << "ID_CURSOR_RECT,F5,,,,四角形\r\nID_PV_START,F10,,,,接続\r\nID_PV_EFFECT_PREVIEW,F9,,,,エフェクトプレビュー\r\n";
    std::filesystem::create_symlink(KW_CPTMONITOR_PATH, m_strRoot + "/program/CptMonitor");
    std::filesystem::create_directories(m_strRoot + "/docs");
    KW_STARTUPINFO startup;
    startup.strCurrentDirectory = CString((m_strRoot + "/docs").c_str());
    CKwProcess editor;
    ASSERT_TRUE(editor.CreateProcess(CString(KW_CPTBOARD_PATH), {CString(u"CptBoard")}, &startup));
    const auto main = [&] { return FindMainWindow(m_x, static_cast<int>(editor.GetProcessId()), "CAPTO BOARD 5"); };
    const auto monitor = [&]() -> std::optional<CXWindow> {
        for (const CXWindow& w : m_x.Clients())
            if (w.title.find("プレビューモニター") == 0) return w;
        return std::nullopt;
    };
    // The requests of a kind in the monitor's log (UTF-16 lines).
    const auto requests = [&](const std::u16string& strKind) {
        int nCount = 0;
        for (const auto& e : std::filesystem::directory_iterator(m_strRoot + "/program/logs")) {
            if (e.path().filename().string().rfind("CptMonitor", 0) != 0) continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::u16string text(bytes.size() / 2, u'\0');
            for (size_t i = 0; i < text.size(); ++i)
                text[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
            for (size_t at = text.find(strKind); at != std::u16string::npos; at = text.find(strKind, at + 1)) ++nCount;
        }
        return nCount;
    };
    const auto counts = [&] { return std::make_pair(requests(u"ChangeBackground"), requests(u"ChangeImage")); };
    ASSERT_TRUE(m_x.WaitFor([&] { return main().has_value() && m_x.ActiveWindow() == main()->id; })) << Shot("editor");
    const auto canvasNow = [&] { return EditorCanvas(main()->client); };
    QRect canvas, last;
    ASSERT_TRUE(m_x.WaitFor([&] {
        last = canvas;
        canvas = canvasNow();
        return canvas.width() > 200 && canvas == last;
    })) << Shot("canvas");
    const auto at = [&](double fx, double fy) {
        return QPoint(canvas.left() + int(canvas.width() * fx), canvas.top() + int(canvas.height() * fy));
    };
    const auto drawRectangle = [&](double x1, double y1, double x2, double y2) {
        m_x.Key("F5");
        const QPoint a = at(x1, y1), b = at(x2, y2);
        m_x.Drag(a.x(), a.y(), b.x(), b.y());
        return m_x.WaitFor([&] { return m_x.Grab().pixel((a + b) / 2) == 0xFFFFFFFF; });
    };
    ASSERT_TRUE(drawRectangle(0.10, 0.15, 0.35, 0.40)) << Shot("rectangle");
    m_x.Key("Escape");

    m_x.Key("F10");
    ASSERT_TRUE(m_x.WaitFor([&] { return monitor().has_value(); })) << Shot("monitor");
    ASSERT_TRUE(m_x.Settle(monitor()->id));
    ASSERT_TRUE(m_x.WaitFor([&] { return counts().first >= 1 && counts().second >= 1; })) << Shot("first frame");
    // Everything sent so far has arrived once the editor and the monitor
    // have both handled all they were given.
    const auto settled = [&] {
        for (int i = 0; i < 2; ++i) {
            m_x.Settle(main()->id);
            m_x.Settle(monitor()->id);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return counts();
    };
    auto before = settled();
    const QPoint onRectangle = at(0.2, 0.25), offRectangle = at(0.6, 0.8);
    const QPoint onMonitor = monitor()->client.topLeft() + QPoint(40, 40);
    const QPoint onTab(canvas.center().x(), canvas.top() - 10);
    const auto clickAndCount = [&](const char* pszWhat, QPoint pt) {
        SCOPED_TRACE(pszWhat);
        m_x.Click(pt.x(), pt.y());
        const auto now = settled();
        EXPECT_EQ(now, before) << "backgrounds and frames sent " << Shot(pszWhat);
        before = now;
    };
    clickAndCount("selects the rectangle", onRectangle);
    clickAndCount("deselects", offRectangle);
    clickAndCount("on the monitor", onMonitor);
    clickAndCount("back on the editor's canvas", onRectangle);
    clickAndCount("on the caption's tab", onTab);
    // The effect preview stands the caption by: the monitor takes the
    // editor's picture off, and is given it once to keep behind the
    // caption; clicks then send nothing more.
    m_x.Key("F9");
    ASSERT_TRUE(m_x.WaitFor([&] { return requests(u"ChangeCapto") == 1; })) << Shot("effect preview");
    const auto previewed = settled();
    EXPECT_EQ(previewed.first, before.first);
    EXPECT_EQ(previewed.second, before.second + 1);
    before = previewed;
    clickAndCount("after the preview, deselects", offRectangle);
    clickAndCount("after the preview, on the monitor", onMonitor);
    clickAndCount("after the preview, back on the canvas", onRectangle);

    // A change: one frame, no background.
    ASSERT_TRUE(drawRectangle(0.55, 0.50, 0.85, 0.80)) << Shot("second rectangle");
    const auto after = settled();
    EXPECT_EQ(after.first, before.first) << Shot("changed");
    EXPECT_EQ(after.second, before.second + 1) << Shot("changed");

    m_x.CloseWindow(monitor()->id);
    EXPECT_TRUE(m_x.WaitFor([&] { return !monitor().has_value(); })) << Shot("closing");
    editor.TerminateProcess(9);
    editor.WaitForSingleObject(10000);
}

} // namespace

namespace {

// Under a locale without Japanese (LANG=C.UTF-8) the monitor's picture
// file dialog (背景 → 静止画) speaks the editor's Japanese, and its panel's
// check boxes are whole (the screen at "picture file dialog" is looked at).
TEST_F(CptMonitorOnDisplay, ItsFileDialogSpeaksJapaneseUnderAnyLocale)
{
    SaveEnv("LANG", "C.UTF-8");
    SaveEnv("LC_ALL", "C.UTF-8");
    m_strJournal = m_strRoot + "/journal.txt";
    SaveEnv("KW_MONITOR_OUTPUT_JOURNAL", m_strJournal);
    ASSERT_TRUE(m_monitor.CreateProcess(CString(KW_CPTMONITOR_PATH), {CString(u"CptMonitor")}));
    ASSERT_TRUE(m_x.WaitFor([&] { return AtFirstPlace(Monitor()); })) << Shot("start");
    m_window = *Monitor();
    // 静止画, the background list's last row, chosen by the mouse.
    const CPlaces places = Places(m_window.client);
    m_x.Click(Centre(places.rcBgCombo).x(), Centre(places.rcBgCombo).y());
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.PopupShown(); })) << Shot("combo");
    const QRect list = m_x.Popup();
    m_x.Click(list.left() + list.width() / 2, list.top() + list.height() * 11 / 12);
    const auto dialog = [&]() -> std::optional<CXWindow> {
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == static_cast<int>(m_monitor.GetProcessId()) && w.id != m_window.id) return w;
        return std::nullopt;
    };
    // Drawn: its light face over most of its client.
    ASSERT_TRUE(m_x.WaitFor([&] {
        const std::optional<CXWindow> w = dialog();
        if (!w || w->client.width() < 300) return false;
        const QImage screen = m_x.Grab();
        int nFace = 0, nAll = 0;
        for (int y = w->client.top() + 2; y < w->client.bottom(); y += 8)
            for (int x = w->client.left() + 2; x < w->client.right(); x += 8, ++nAll)
                nFace += qGray(screen.pixel(x, y)) > 100;
        return nFace * 2 > nAll;
    })) << Shot("dialog");
    m_x.SettleWindowManager();
    Shot("picture file dialog");
    EXPECT_EQ(dialog()->title, "開く") << Shot("dialog title");
    m_x.Key("Escape");
    ASSERT_TRUE(m_x.WaitFor([&] { return !dialog().has_value(); })) << Shot("dialog cancelled");
    m_x.CloseWindow(m_window.id);
    EXPECT_EQ(m_monitor.WaitForSingleObject(20000), WAIT_OBJECT_0);
}

// The editor's プレビュー開始 starts the monitor and プレビュー停止 lets it go,
// which ends it: stopped and started three times, the monitor's client
// rectangle stays where the first start put it.
TEST_F(CptMonitorOnDisplay, ThreeStopsAndStartsOfTheEditorsPreviewLeaveTheMonitorWhereItWas)
{
    std::ofstream(m_strRoot + "/program/CptDrawKey.Env", std::ios::binary)
        << "ID_PV_START,F10,,,,接続\r\nID_PV_STOP,F11,,,,切断\r\n";
    std::filesystem::create_symlink(KW_CPTMONITOR_PATH, m_strRoot + "/program/CptMonitor");
    std::filesystem::create_directories(m_strRoot + "/docs");
    KW_STARTUPINFO startup;
    startup.strCurrentDirectory = CString((m_strRoot + "/docs").c_str());
    CKwProcess editor;
    ASSERT_TRUE(editor.CreateProcess(CString(KW_CPTBOARD_PATH), {CString(u"CptBoard")}, &startup));
    struct CEndEditor {
        CKwProcess& process;
        ~CEndEditor()
        {
            process.TerminateProcess(9);
            process.WaitForSingleObject(10000);
        }
    } endEditor{editor};
    const auto main = [&] { return FindMainWindow(m_x, static_cast<int>(editor.GetProcessId()), "CAPTO BOARD 5"); };
    const auto monitor = [&]() -> std::optional<CXWindow> {
        for (const CXWindow& w : m_x.Clients())
            if (w.title.find("プレビューモニター") == 0) return w;
        return std::nullopt;
    };
    const auto describe = [](const std::optional<CXWindow>& w) {
        if (!w) return std::string("no window");
        return "client at " + std::to_string(w->client.x()) + ", " + std::to_string(w->client.y()) + " " +
               std::to_string(w->client.width()) + " x " + std::to_string(w->client.height());
    };
    ASSERT_TRUE(m_x.WaitFor([&] { return main().has_value() && m_x.ActiveWindow() == main()->id; })) << Shot("editor");
    std::optional<CXWindow> first;
    for (int nStart = 0; nStart < 4; ++nStart) {
        SCOPED_TRACE("start " + std::to_string(nStart));
        // A key pressed while the window manager still moves the focus is
        // lost: the editor is given it, and the key pressed again.
        const auto pressOnTheEditor = [&](const char* pszKey, const std::function<bool()>& fnDone) {
            return m_x.WaitFor([&] {
                if (m_x.ActiveWindow() != main()->id)
                    m_x.Click(main()->frame.center().x(), main()->frame.top() + (main()->client.top() - main()->frame.top()) / 2);
                m_x.Key(pszKey);
                return m_x.WaitFor(fnDone, 3000);
            }, 20000);
        };
        if (nStart == 0) {
            ASSERT_TRUE(pressOnTheEditor("F10", [&] { return AtFirstPlace(monitor()); })) << Shot("first start");
            ASSERT_TRUE(m_x.Settle(monitor()->id));
            first = monitor();
        } else {
            ASSERT_TRUE(pressOnTheEditor("F10", [&] { return monitor().has_value(); })) << Shot("start");
            // Framed a moment after it maps: where it rests within the wait.
            EXPECT_TRUE(m_x.WaitFor([&] { return monitor().has_value() && monitor()->client == first->client; }, 10000))
                << Shot("restart") << " " << describe(monitor()) << ", first " << describe(first);
        }
        ASSERT_TRUE(pressOnTheEditor("F11", [&] { return !monitor().has_value(); })) << Shot("stop");
    }
}

} // namespace

namespace {

// A 3D caption stood by on a fresh monitor moves its output to the render
// library, which takes seconds on llvmpipe. Meanwhile the window serves its
// buttons: CLEAR clicked while the move runs is handled at once (TAKE lights
// as the monitor stands idle) and nothing of the caption shows after it.
// Let be, the caption stands ready after the move over the background (the
// stand-by took the editor's frame of the same picture off), and its 2 s
// wipe is seen on its way: the red covering more of the picture from one
// look to the next. Each row a fresh monitor.
TEST_F(CptMonitorOnDisplay, AThreeDCaptionsMoveLeavesClearAtHandAndItsWipeIsSeenAfterIt)
{
    const std::string strCaptions = m_strRoot + "/captions/";
    std::filesystem::create_directories(strCaptions);
    const std::string strScene = strCaptions + "B001.lm3d";
    // One red picture over the middle 640 x 360 of the frame.
    ASSERT_TRUE(SaveFlatPictureScene(strScene, 0xFFFF0000u, -320.0f, -180.0f, 320.0f, 180.0f));
    // Its flat picture, transparent: what shows is the scene's.
    {
        constexpr int w = 1920, h = 1080;
        std::vector<uint8_t> tga(18 + size_t(w) * h * 4, 0);
        tga[2] = 2, tga[12] = w & 0xFF, tga[13] = w >> 8, tga[14] = h & 0xFF, tga[15] = h >> 8, tga[16] = 32, tga[17] = 8;
        std::ofstream(strCaptions + "B001-HD.tga", std::ios::binary)
            .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
    }
    CKwProcess firstMonitor;
    struct CEndFirst {
        CKwProcess& process;
        ~CEndFirst()
        {
            if (process.WaitForSingleObject(0) != WAIT_TIMEOUT) return;
            process.TerminateProcess(9);
            process.WaitForSingleObject(10000);
        }
    } endFirst{firstMonitor};
    for (const bool bClearDuringTheMove : {true, false}) {
        SCOPED_TRACE(bClearDuringTheMove ? "CLEAR during the move" : "TAKE after the move");
        CKwProcess& process = bClearDuringTheMove ? firstMonitor : m_monitor;
        ASSERT_TRUE(process.CreateProcess(CString(KW_CPTMONITOR_PATH), {CString(u"CptMonitor")}));
        const auto monitor = [&]() -> std::optional<CXWindow> {
            for (const CXWindow& w : m_x.Clients())
                if (w.pid == static_cast<int>(process.GetProcessId()) && w.title.find("プレビューモニター") == 0) return w;
            return std::nullopt;
        };
        // Where the first start puts it, and the second where the first left it.
        ASSERT_TRUE(m_x.WaitFor([&] {
            return bClearDuringTheMove ? AtFirstPlace(monitor()) : monitor().has_value() && monitor()->client == m_window.client;
        })) << Shot("start");
        m_window = *monitor();
        const CPlaces places = Places(m_window.client);
        const QRect rcPicture = places.rcPicture.translated(m_window.client.topLeft());
        ASSERT_TRUE(m_x.WaitFor([&] { return ShowsCheckerboard(m_x.Grab(rcPicture)); })) << Shot("background");
        // TAKE enabled: its words light up.
        const auto takeLit = [&] { return LitOnScreen(m_x, places.rcTake.translated(m_window.client.topLeft())); };
        // The share of the caption's middle (the picture's middle third)
        // that shows red.
        const auto redShare = [&] {
            const QImage picture = m_x.Grab(rcPicture);
            int nRed = 0, nAll = 0;
            for (int y = picture.height() * 2 / 5; y < picture.height() * 3 / 5; y += 3)
                for (int x = picture.width() * 2 / 5; x < picture.width() * 3 / 5; x += 2, ++nAll)
                    nRed += Near(picture.pixel(x, y), 0xFFFF0000, 8);
            return nAll > 0 ? double(nRed) / nAll : 0.0;
        };

        const HWND hMonitor = FindMonitorHandle();
        ASSERT_NE(hMonitor, nullptr);
        if (m_hEditor == nullptr)
            m_hEditor = KwCreateMessageTarget(u"Editor", u"Editor",
                                              [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }, KWMT_TOPLEVEL);
        // Before the caption that is let be, the editor's frame: the
        // caption's own picture as the editor draws it (red over the
        // middle, nothing around).
        const auto frameShown = [&] {
            const QImage picture = m_x.Grab(rcPicture);
            return Near(picture.pixel(picture.width() / 2, picture.height() / 2), 0xFFFF0000, 8);
        };
        if (!bClearDuringTheMove) {
            CKwSharedMemory memory;
            ASSERT_TRUE(memory.OpenFileMapping(MONITOR_MEMORY_NAME));
            auto* pView = static_cast<uint32_t*>(memory.MapViewOfFile(FILE_MAP_WRITE, 0, 1920u * 1080 * 4));
            ASSERT_NE(pView, nullptr);
            for (int y = 0; y < 1080; ++y)
                for (int x = 0; x < 1920; ++x)
                    pView[size_t(y) * 1920 + x] = x >= 640 && x < 1280 && y >= 360 && y < 720 ? 0xFFFF0000u : 0u;
            memory.UnmapViewOfFile(pView);
            const MONITOR_FRAME_RECORD frame{1920, 1080};
            COPYDATASTRUCT cdsFrame{COPYDATA_MONITOR_FRAME, sizeof frame, const_cast<MONITOR_FRAME_RECORD*>(&frame)};
            DWORD_PTR dwFrame = 0;
            ASSERT_NE(SendMessageTimeout(hMonitor, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hEditor),
                                         reinterpret_cast<LPARAM>(&cdsFrame), SMTO_NORMAL, 5000, &dwFrame),
                      0);
            ASSERT_TRUE(m_x.WaitFor(frameShown, 10000)) << Shot("editor frame");
        }

        // Stood by as the editor's playout stands it by, with a wipe from
        // the left of two seconds; the monitor answers at once.
        MONITOR_DRAW_PREVIEW_RECORD record{};
        VYR_EVENT_INFO event{};
        std::memcpy(event.FileName, "B001.lm3d", 9);
        event.SizeCode = 2;
        event.InEffect.Type = 5;
        event.InEffect.Pattern = 1;
        event.InEffect.Speed = 120;
        std::memcpy(record.EventInfo, &event, sizeof event);
        KwCopyMonitorText(record.szPath, CString(strScene.c_str()).GetString());
        KwCopyMonitorText(record.szTitle, u"Scene");
        COPYDATASTRUCT cds{COPYDATA_MONITOR_CAPTO, sizeof record, &record};
        DWORD_PTR dwResult = 0;
        const auto tSend = std::chrono::steady_clock::now();
        ASSERT_NE(SendMessageTimeout(hMonitor, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hEditor),
                                     reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 20000, &dwResult),
                  0);
        const auto nSendMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tSend).count();
        std::printf("stand-by answered in %lld ms\n", static_cast<long long>(nSendMs));
        EXPECT_LT(nSendMs, 1000) << "the move ran inside the request";
        // Loading while the move runs: TAKE dark.
        ASSERT_TRUE(m_x.WaitFor([&] { return !takeLit(); }, 5000)) << Shot("loading");
        if (bClearDuringTheMove) {
            // CLEAR clicked: the monitor stands idle, TAKE lit.
            m_x.Click(Centre(places.rcClear).x(), Centre(places.rcClear).y());
            const auto tClick = std::chrono::steady_clock::now();
            ASSERT_TRUE(m_x.WaitFor(takeLit, 10000)) << Shot("cleared");
            const auto nClearMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tClick).count();
            std::printf("CLEAR during the move seen handled in %lld ms\n", static_cast<long long>(nClearMs));
            // The screen is read every few milliseconds on a busy machine:
            // well under the seconds the move takes.
            EXPECT_LT(nClearMs, 250) << Shot("clear slow");
            Shot("cleared during the move");
            // The move ends meanwhile; nothing of the caption ever shows.
            double dWorst = 0;
            m_x.WaitFor([&] {
                dWorst = std::max(dWorst, redShare());
                return false;
            }, 5000);
            EXPECT_EQ(dWorst, 0.0) << Shot("caption after clear");
            EXPECT_TRUE(ShowsCheckerboard(m_x.Grab(rcPicture))) << Shot("background after the move");
        } else {
            // Ready after the move, over the background: the stand-by took
            // the editor's frame off.
            ASSERT_TRUE(m_x.WaitFor(takeLit, 30000)) << Shot("ready");
            EXPECT_TRUE(m_x.WaitFor([&] { return ShowsCheckerboard(m_x.Grab(rcPicture)); }, 3000))
                << Shot("ready over the background");
            m_x.Click(Centre(places.rcTake).x(), Centre(places.rcTake).y());
            // The shares seen between nothing and the whole caption.
            std::vector<double> between;
            ASSERT_TRUE(m_x.WaitFor([&] {
                const double d = redShare();
                if (d > 0.02 && d < 0.95 && (between.empty() || d > between.back() + 0.01)) between.push_back(d);
                return d >= 0.95;
            }, 30000)) << Shot("wipe");
            std::printf("the wipe seen at %zu shares between\n", between.size());
            EXPECT_GE(between.size(), 2u) << Shot("wipe ended");
            Shot("wipe ended");
        }
        m_x.CloseWindow(m_window.id);
        EXPECT_EQ(process.WaitForSingleObject(20000), WAIT_OBJECT_0);
    }
    DestroyWindow(m_hEditor);
    m_hEditor = nullptr;
}

} // namespace

namespace {

// The captions of the editor's effect preview, saved as the editor saves
// them over the one before, under its one temp.dat in the folder: a 3D
// caption (a scene of one red picture over the middle 640 x 360 of the
// frame, its flat picture transparent) and a flat one, green all over.
void WriteFlatTempPicture(const std::string& strFolder, uint32_t argb)
{
    constexpr int w = 1920, h = 1080;
    std::vector<uint8_t> tga(18 + size_t(w) * h * 4);
    tga[2] = 2, tga[12] = w & 0xFF, tga[13] = w >> 8, tga[14] = h & 0xFF, tga[15] = h >> 8, tga[16] = 32, tga[17] = 8;
    for (size_t i = 18; i < tga.size(); i += 4) std::memcpy(&tga[i], &argb, 4);
    std::ofstream(strFolder + "temp-HD.tga", std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
}
bool WriteTempScene(const std::string& strFolder)
{
    std::filesystem::create_directories(strFolder);
    if (!SaveFlatPictureScene(strFolder + "temp.lm3d", 0xFFFF0000u, -320.0f, -180.0f, 320.0f, 180.0f)) return false;
    WriteFlatTempPicture(strFolder, 0);
    return true;
}

// The lines of the monitor's log (UTF-16) in the folder that hold the text.
int LogLines(const std::string& strFolder, const std::u16string& strText)
{
    int nCount = 0;
    for (const auto& e : std::filesystem::directory_iterator(strFolder)) {
        if (e.path().filename().string().rfind("CptMonitor", 0) != 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::u16string text(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
        for (size_t at = text.find(strText); at != std::u16string::npos; at = text.find(strText, at + 1)) ++nCount;
    }
    return nCount;
}

class CptMonitorRoadOnDisplay : public CptMonitorOnDisplay {
protected:
    void SetUp() override
    {
        CptMonitorOnDisplay::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::filesystem::create_directories(m_strRoot + "/program/logs");
        std::ofstream(m_strRoot + "/program/CptSystem.Env", std::ios::binary)
            << "SETQVSLOGFOLDER=" << m_strRoot << "/program/logs\r\nSETQVSLOGTYPE=1\r\n";
        m_strCaptions = m_strRoot + "/OutputTemp/";
        std::filesystem::create_directories(m_strCaptions);
    }
    // A fresh monitor, shown and at rest on its background; false when it
    // did not come.
    bool StartMonitor(CKwProcess& process)
    {
        if (!process.CreateProcess(CString(KW_CPTMONITOR_PATH), {CString(u"CptMonitor")})) return false;
        const auto monitor = [&]() -> std::optional<CXWindow> {
            for (const CXWindow& w : m_x.Clients())
                if (w.pid == static_cast<int>(process.GetProcessId()) && w.title.find("プレビューモニター") == 0) return w;
            return std::nullopt;
        };
        // Framed and placed (the window manager moves it a moment after it
        // maps), its picture where it now stays.
        return m_x.WaitFor([&] {
            const std::optional<CXWindow> w = monitor();
            if (!w || !m_x.Settle(w->id, 5000)) return false;
            m_window = *w;
            m_places = Places(m_window.client);
            m_rcPicture = m_places.rcPicture.translated(m_window.client.topLeft());
            if (!ShowsCheckerboard(m_x.Grab(m_rcPicture))) return false;
            const std::optional<CXWindow> now = monitor();
            return now && now->client == m_window.client;
        });
    }
    void CloseMonitor(CKwProcess& process)
    {
        m_x.CloseWindow(m_window.id);
        EXPECT_EQ(process.WaitForSingleObject(20000), WAIT_OBJECT_0);
    }
    // The caption under temp.dat sent as the editor's effect preview sends
    // it; with a 2 s wipe from the left when asked.
    bool Preview(const char* pszFile, bool bWipe)
    {
        if (m_hEditor == nullptr)
            m_hEditor = KwCreateMessageTarget(u"Editor", u"Editor", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; },
                                              KWMT_TOPLEVEL);
        const HWND hMonitor = FindMonitorHandle();
        if (hMonitor == nullptr) return false;
        VYR_EVENT_INFO event{};
        std::memcpy(event.FileName, pszFile, std::strlen(pszFile));
        event.SizeCode = 2;
        if (bWipe) event.InEffect.Type = 5, event.InEffect.Pattern = 1, event.InEffect.Speed = 120;
        MONITOR_DRAW_PREVIEW_RECORD record{};
        std::memcpy(record.EventInfo, &event, sizeof event);
        KwCopyMonitorText(record.szPath, CString((m_strCaptions + "temp.dat").c_str()).GetString());
        KwCopyMonitorText(record.szTitle, u"作画プレビュー");
        COPYDATASTRUCT cds{COPYDATA_DRAW_PREVIEW, sizeof record, &record};
        DWORD_PTR dwResult = 0;
        return SendMessageTimeout(hMonitor, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hEditor), reinterpret_cast<LPARAM>(&cds),
                                  SMTO_NORMAL, 5000, &dwResult) != 0;
    }
    bool Lit(const QRect& rc) { return LitOnScreen(m_x, rc.translated(m_window.client.topLeft())); }
    // TAKE, lit while idle, goes dark while a caption sent loads (and the
    // output moves): lit again, it is the stand-by's. fnLook sees the
    // picture meanwhile.
    bool WaitUntilReady(const std::function<void()>& fnLook = [] {})
    {
        m_x.WaitFor([&] {
            fnLook();
            return !Lit(m_places.rcTake);
        }, 5000);
        return m_x.WaitFor([&] {
            fnLook();
            return Lit(m_places.rcTake);
        });
    }
    // One click on a button once it is lit; false when it never lit.
    bool ClickWhenLit(const QRect& rc)
    {
        if (!m_x.WaitFor([&] { return Lit(rc); })) return false;
        m_x.Click(Centre(rc).x(), Centre(rc).y());
        return true;
    }
    // The 3D caption as the library draws it: red in the middle, the
    // checkerboard at the top.
    bool Shows3D(const QImage& picture)
    {
        return Near(picture.pixel(picture.width() / 2, picture.height() / 2), 0xFFFF0000, 8) &&
               Checker(picture.pixel(picture.width() / 2, 4));
    }
    // The share of the middle row's columns that show the flat caption.
    double GreenShare()
    {
        const QImage row = m_x.Grab(QRect(m_rcPicture.left(), m_rcPicture.center().y(), m_rcPicture.width(), 1));
        int nGreen = 0;
        for (int x = 0; x < row.width(); ++x) nGreen += Near(row.pixel(x, 0), 0xFF00FF00, 8);
        return row.width() > 0 ? double(nGreen) / row.width() : 0.0;
    }
    // A monitor of a row ended, however the row ends.
    struct CEndProcess {
        CKwProcess& p;
        ~CEndProcess()
        {
            if (p.WaitForSingleObject(0) != WAIT_TIMEOUT) return;
            p.TerminateProcess(9);
            p.WaitForSingleObject(10000);
        }
    };
    std::string m_strCaptions;
    CPlaces m_places;
    QRect m_rcPicture;
};

// A 3D caption of the editor's effect preview taken and cleared, then a
// flat caption with a 2 s wipe under the same temp.dat: the move back to
// the software road is logged, the wipe takes 2 s at about 60 pictures a
// second, and the held caption costs the monitor next to nothing. And, on a fresh monitor, the flat caption stood by
// while the 3D caption is still on air: the picture stays the 3D caption's
// until TAKE, and the flat caption's first picture shows within 100 ms of
// the click, its wipe in the same time. 遅延時にスキップ is checked, as an
// operator checks it on a busy machine: the wipe keeps its time whatever
// else runs, and its pictures a second and the held cost tell the road.
TEST_F(CptMonitorRoadOnDisplay, AFlatCaptionAfterA3DOneUnderTheEditorsTempDatWipesOnTheSoftwareRoad)
{
    CKwAppProfile(u"Software\\OVRIN\\CptMonitor").WriteProfileInt(u"Preview", u"skip", 1);
    using Clock = std::chrono::steady_clock;
    double dClearedFirstMs = 0;
    for (const bool bOnAir : {false, true}) {
        SCOPED_TRACE(bOnAir ? "the 3D caption on air" : "the 3D caption cleared");
        CKwProcess process;
        const CEndProcess end{process};
        ASSERT_TRUE(StartMonitor(process)) << Shot("start");
        const int nBackBefore = LogLines(m_strRoot + "/program/logs", u"moves back to it");
        ASSERT_TRUE(WriteTempScene(m_strCaptions));
        ASSERT_TRUE(Preview("temp.lm3d", false));
        // Ready after the move to the library; TAKE shows it.
        ASSERT_TRUE(WaitUntilReady()) << Shot("3d ready");
        ASSERT_TRUE(ClickWhenLit(m_places.rcTake)) << Shot("3d ready");
        ASSERT_TRUE(m_x.WaitFor([&] { return Shows3D(m_x.Grab(m_rcPicture)); })) << Shot("3d taken");
        Shot(bOnAir ? "3d on air" : "3d taken");
        if (!bOnAir) {
            ASSERT_TRUE(ClickWhenLit(m_places.rcClear)) << Shot("3d clear");
            ASSERT_TRUE(m_x.WaitFor([&] { return ShowsCheckerboard(m_x.Grab(m_rcPicture)); })) << Shot("3d cleared");
        }

        WriteFlatTempPicture(m_strCaptions, 0xFF00FF00u);
        ASSERT_TRUE(Preview("temp-HD.tga", true));
        // Until TAKE lights for the flat caption, every look at the picture
        // shows what was on it.
        int nLooks = 0, nChanged = 0;
        ASSERT_TRUE(WaitUntilReady([&] {
            const QImage picture = m_x.Grab(m_rcPicture);
            ++nLooks;
            nChanged += bOnAir ? !Shows3D(picture) : !ShowsCheckerboard(picture);
        })) << Shot("flat ready");
        EXPECT_EQ(nChanged, 0) << nLooks << " looks " << Shot("picture before the take");
        // TAKE, and the wipe traced: the looks between its first picture
        // and the whole caption.
        const Clock::time_point tClick = Clock::now();
        m_x.Click(Centre(m_places.rcTake).x(), Centre(m_places.rcTake).y());
        Clock::time_point tFirst {};
        // The looks on the wipe's way: when, and how far in; the wipe's
        // pictures among them (a look that found the one before counts
        // once).
        std::vector<std::pair<double, double>> course;
        int nPictures = 0;
        ASSERT_TRUE(m_x.WaitFor([&] {
            const double d = GreenShare();
            const Clock::time_point t = Clock::now();
            if (d > 0 && tFirst == Clock::time_point {}) tFirst = t;
            if (d > 0 && d < 0.99) {
                nPictures += course.empty() || d != course.back().second;
                course.emplace_back(std::chrono::duration<double>(t - tClick).count(), d);
            }
            return d >= 0.99;
        }, 20000)) << Shot("wipe");
        ASSERT_GE(course.size(), 10u) << "the wipe was not seen on its way";
        // A wipe from the left covers the row at an even pace: its time is
        // the median of the paces between any two looks, whatever a few
        // pictures took to reach the screen on a busy machine.
        std::vector<double> paces;
        for (size_t i = 0; i < course.size(); ++i)
            for (size_t j = i + 1; j < course.size(); ++j)
                if (course[j].second - course[i].second > 0.05)
                    paces.push_back((course[j].first - course[i].first) / (course[j].second - course[i].second));
        ASSERT_FALSE(paces.empty());
        std::nth_element(paces.begin(), paces.begin() + paces.size() / 2, paces.end());
        const double dWipe = paces[paces.size() / 2];
        const double dFirstMs = std::chrono::duration<double, std::milli>(tFirst - tClick).count();
        std::printf("%s: first picture %.0f ms after the click, the wipe %.3f s, %d of its pictures in %zu looks\n",
                    bOnAir ? "over the 3D caption on air" : "after the 3D caption cleared", dFirstMs, dWipe, nPictures,
                    course.size());
        RecordProperty(bOnAir ? "over_3d_first_picture_ms" : "after_3d_first_picture_ms", std::to_string(dFirstMs));
        RecordProperty(bOnAir ? "over_3d_wipe_s" : "after_3d_wipe_s", std::to_string(dWipe));
        // The times and the cost are those of the plain build: under the
        // sanitizers the software rasteriser draws on one thread and every
        // picture costs several times as much, so only the road is checked.
        const bool bTimed = !kw::kAddressSanitizer;
        // Within 100 ms of the click, or, where the machine is so busy that
        // a fresh road's first picture takes longer, as soon as the
        // cleared row's did.
        if (!bOnAir) dClearedFirstMs = dFirstMs;
        else if (bTimed) EXPECT_LT(dFirstMs, std::max(100.0, dClearedFirstMs + 50)) << Shot("first picture late");
        // 120 fields: give or take one at the output (the bench's figure),
        // three as the screen is looked at on a machine at a load of 40.
        if (bTimed) EXPECT_NEAR(dWipe, 120 * 1001.0 / 60000.0, 3 * 1001.0 / 60000.0) << Shot("wipe time");
        // About 60 pictures a second: nearly every look found a new one
        // (the looks come fewer than 60 a second), or 100 of the wipe's 120
        // were seen.
        if (bTimed) EXPECT_GE(nPictures, std::min(0.75 * double(course.size()), 100.0)) << "pictures of the wipe seen";
        EXPECT_TRUE(m_x.WaitFor([&] { return LogLines(m_strRoot + "/program/logs", u"moves back to it") == nBackBefore + 1; }))
            << "the move back is not logged";
        Shot("flat caption held");
        // Held, the caption costs next to nothing once what the wipe left
        // has settled: some 0.015 of a processor on the software road
        // (0.067 on the library), a little more where the machine is busy.
        m_x.WaitFor([] { return false; }, 1000);
        const double dShare = ProcessorShare(static_cast<int>(process.GetProcessId()),
                                             bOnAir ? "over_3d_held_processor_share" : "after_3d_held_processor_share");
        std::printf("the held flat caption: %.4f of a processor\n", dShare);
        EXPECT_GE(dShare, 0.0);
        if (bTimed) EXPECT_LT(dShare, 0.03);
        CloseMonitor(process);
    }
    DestroyWindow(m_hEditor);
    m_hEditor = nullptr;
}

// Ten moves to the library, each on a fresh monitor that a 3D caption of
// the editor's effect preview moves: the picture, looked at all the while
// from the stand-by until the caption stands ready and a while after,
// never shows black.
TEST_F(CptMonitorRoadOnDisplay, TenMovesOnFreshMonitorsNeverBlankThePicture)
{
    ASSERT_TRUE(WriteTempScene(m_strCaptions));
    int nLooks = 0;
    for (int nMove = 0; nMove < 10; ++nMove) {
        SCOPED_TRACE("move " + std::to_string(nMove + 1));
        CKwProcess process;
        const CEndProcess end{process};
        ASSERT_TRUE(StartMonitor(process)) << Shot("start");
        int nBlack = 0;
        // The picture's middle row, looked at as often as the screen gives
        // it: a blank picture blacks it out (the checkerboard, the caption
        // and the editor's frame never do).
        const auto look = [&] {
            const QImage row = m_x.Grab(QRect(m_rcPicture.left(), m_rcPicture.center().y(), m_rcPicture.width(), 1));
            int nDark = 0;
            for (int x = 0; x < row.width(); ++x) nDark += (row.pixel(x, 0) & 0xFFFFFF) == 0;
            ++nLooks;
            if (row.width() > 0 && nDark * 1000 >= row.width() * 997 && nBlack++ == 0) Shot("black " + std::to_string(nMove + 1));
        };
        ASSERT_TRUE(Preview("temp.lm3d", false));
        ASSERT_TRUE(WaitUntilReady(look)) << Shot("ready");
        // And a while after, as the library's pictures come.
        m_x.WaitFor([&] {
            look();
            return false;
        }, 500);
        EXPECT_EQ(nBlack, 0) << Shot("after the move");
        CloseMonitor(process);
    }
    std::printf("%d looks at the picture in ten moves\n", nLooks);
    DestroyWindow(m_hEditor);
    m_hEditor = nullptr;
}

// The operator's road through the real editor: a rectangle on a 3D layer,
// the preview started and its エフェクトプレビュー sent; the real monitor
// moves to the library, TAKE shows the rectangle, CLEAR takes it off. The
// layer switched to 2D and its エフェクトプレビュー sent again (under the
// same temp.dat): the monitor logs its move back to the software road, and
// the caption, cut in, plays there by itself.
TEST_F(CptMonitorRoadOnDisplay, TheEditorsEffectPreviewOfA2DCaptionAfterA3DOneTakesTheMonitorBack)
{
    std::ofstream(m_strRoot + "/program/CptDrawKey.Env", std::ios::binary)
        << "ID_CURSOR_RECT,F5,,,,四角形\r\nID_PV_START,F10,,,,接続\r\nID_PV_EFFECT_PREVIEW,F9,,,,エフェクトプレビュー\r\n"
           "ID_LAYER_SWITCH_2D3D,F7,shift,,,２Ｄ／３Ｄレイヤーへ切り替え\r\n";
    std::ofstream(m_strRoot + "/program/CptDraw2.ini", std::ios::binary)
        << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(u"[Initial]\r\nSupportEnable3D=1\r\n");
    std::filesystem::create_symlink(KW_CPTMONITOR_PATH, m_strRoot + "/program/CptMonitor");
    // The editor saves a 3D layer's caption through the render library.
    std::filesystem::create_symlink(KW_RENDER_LIBRARY, m_strRoot + "/program/libLumora3DRender.so");
    std::filesystem::create_directories(m_strRoot + "/docs");
    KW_STARTUPINFO startup;
    startup.strCurrentDirectory = CString((m_strRoot + "/docs").c_str());
    CKwProcess editor;
    ASSERT_TRUE(editor.CreateProcess(CString(KW_CPTBOARD_PATH), {CString(u"CptBoard")}, &startup));
    const CEndProcess endEditor{editor};
    const auto main = [&] { return FindMainWindow(m_x, static_cast<int>(editor.GetProcessId()), "CAPTO BOARD 5"); };
    const auto monitor = [&]() -> std::optional<CXWindow> {
        for (const CXWindow& w : m_x.Clients())
            if (w.title.find("プレビューモニター") == 0) return w;
        return std::nullopt;
    };
    const std::string strLogs = m_strRoot + "/program/logs";
    ASSERT_TRUE(m_x.WaitFor([&] { return main().has_value() && m_x.ActiveWindow() == main()->id; })) << Shot("editor");
    QRect canvas, last;
    ASSERT_TRUE(m_x.WaitFor([&] {
        last = canvas;
        canvas = EditorCanvas(main()->client);
        return canvas.width() > 200 && canvas == last;
    })) << Shot("canvas");
    // The editor given the keyboard back by its title bar, which does
    // nothing else.
    const auto toTheEditor = [&] {
        m_x.Click(main()->frame.center().x(), main()->frame.top() + (main()->client.top() - main()->frame.top()) / 2);
        return m_x.WaitFor([&] { return m_x.ActiveWindow() == main()->id; }, 10000) && m_x.Settle(main()->id);
    };
    // A white rectangle over the middle of the canvas, on a 3D layer.
    m_x.Key("F7", {"Shift_L"});
    m_x.Key("F5");
    const QPoint a(canvas.left() + canvas.width() * 3 / 10, canvas.top() + canvas.height() * 3 / 10);
    const QPoint b(canvas.left() + canvas.width() * 7 / 10, canvas.top() + canvas.height() * 7 / 10);
    m_x.Drag(a.x(), a.y(), b.x(), b.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab().pixel((a + b) / 2) == 0xFFFFFFFF; })) << Shot("rectangle");
    m_x.Key("Escape");
    m_x.Key("F10");
    ASSERT_TRUE(m_x.WaitFor([&] { return monitor().has_value() && m_x.Settle(monitor()->id, 5000); })) << Shot("monitor");
    const auto placeMonitor = [&] {
        m_window = *monitor();
        m_places = Places(m_window.client);
        m_rcPicture = m_places.rcPicture.translated(m_window.client.topLeft());
    };
    placeMonitor();
    const auto whiteInTheMiddle = [&] {
        const QImage picture = m_x.Grab(m_rcPicture);
        return Near(picture.pixel(picture.width() / 2, picture.height() / 2), 0xFFFFFFFF, 8);
    };
    // The editor's frame first, then its effect preview.
    ASSERT_TRUE(m_x.WaitFor([&] {
        placeMonitor();
        return whiteInTheMiddle();
    })) << Shot("editor frame");
    ASSERT_TRUE(toTheEditor()) << Shot("editor again");
    m_x.Key("F9");
    ASSERT_TRUE(m_x.WaitFor([&] { return LogLines(strLogs, u"a caption needs the render library") == 1; }))
        << Shot("3d preview");
    ASSERT_TRUE(WaitUntilReady()) << Shot("3d ready");
    ASSERT_TRUE(ClickWhenLit(m_places.rcTake)) << Shot("3d take");
    ASSERT_TRUE(m_x.WaitFor(whiteInTheMiddle)) << Shot("3d taken");
    Shot("3d caption taken");
    ASSERT_TRUE(ClickWhenLit(m_places.rcClear)) << Shot("3d clear");
    EXPECT_EQ(LogLines(strLogs, u"moves back to it"), 0);

    // The layer made 2D again, and its effect preview.
    ASSERT_TRUE(toTheEditor()) << Shot("editor for 2d");
    m_x.Key("F7", {"Shift_L"});
    m_x.Key("F9");
    ASSERT_TRUE(m_x.WaitFor([&] { return LogLines(strLogs, u"ChangeCapto") == 2; })) << Shot("2d preview");
    EXPECT_TRUE(m_x.WaitFor([&] { return LogLines(strLogs, u"moves back to it") == 1; })) << Shot("moved back");
    // A still caption cut in plays by itself once ready.
    EXPECT_TRUE(m_x.WaitFor([&] { return whiteInTheMiddle() && Lit(m_places.rcPause); })) << Shot("2d played");
    Shot("2d caption played");
    EXPECT_EQ(LogLines(strLogs, u"a caption needs the render library"), 1);
    m_x.CloseWindow(m_window.id);
    EXPECT_TRUE(m_x.WaitFor([&] { return !monitor().has_value(); })) << Shot("closing");
}

} // namespace
