// The download wait against a fake item downloader of this test: its
// mutex held and a top-level message target carrying its property, which
// answers the state queries from a list.

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "CroppingTestSupport.h"
#include "platform/NamedSegment.h"
#include "platform/NamedSync.h"
#include "windows3d/CptDrawCtrl/CptDrawCtrlExports.h"
#include "windows3d/CptDrawCtrl/ItemdlWaitDialog.h"
#include "system/base/VyrFiles.h"

namespace fs = std::filesystem;

namespace {

class CFakeDownloader {
public:
    CFakeDownloader()
    {
        mutex.CreateMutex(TRUE, u"Ovrin.CptItemDownloader");
        // The handler captures this and writes into the members below, so the object must stay at
        // one address while the window lives.
        hWnd = KwCreateMessageTarget(u"FakeDownloader", u"", [this](HWND, UINT nMsg, WPARAM w, LPARAM l) -> LRESULT {
            if (nMsg != WM_COPYDATA) return 0;
            const auto* pData = reinterpret_cast<const COPYDATASTRUCT*>(l);
            codes.push_back(static_cast<int>(pData->dwData));
            sizes.push_back(pData->cbData);
            // The path is read up to its terminator, so a block sent without one would be read
            // past its end.
            paths.emplace_back(static_cast<const char16_t*>(pData->lpData));
            senders.push_back(reinterpret_cast<HWND>(w));
            // Query code 2 takes a reply from the queue. Other codes get 1 and leave the queue
            // alone, and so does a query once the queue is empty, which the caller reads as
            // finished.
            if (pData->dwData != 2 || replies.empty()) return 1;
            const int n = replies.front();
            replies.pop_front();
            return n;
        }, KWMT_TOPLEVEL);
        SetProp(hWnd, u"Ovrin.CptItemDownloader", 1);
    }
    ~CFakeDownloader()
    {
        // The window goes first, while the vectors its handler writes to still exist.
        DestroyWindow(hWnd);
        mutex.Close();
    }
    CKwNamedMutex mutex;
    HWND hWnd = nullptr;
    std::deque<int> replies;
    std::vector<int> codes;
    std::vector<DWORD> sizes;
    std::vector<std::u16string> paths;
    std::vector<HWND> senders;
};

// The downloader's mutex name is the system's own: ctest runs these tests
// in processes beside one another, and one test's fake downloader would
// answer another's queries, so each process names its objects apart.
void OwnObjectNamespace()
{
    // A static local is set up once, so the variable is written at the first call and later calls
    // in the process change nothing.
    static const bool s_bSet = [] {
        ::setenv(kw::kObjectNamespaceVariable, ("cropping-wait-" + std::to_string(::getpid())).c_str(), 1);
        return true;
    }();
    (void)s_bSet;
}

// The wait dialog the export shows, once it is the modal window.
CItemdlWaitDialog* ShownWait()
{
    // The modal window is a host and the dialog is its direct child, recognised by object name
    // before the cast. The result is null until the dialog is up, so callers have to ask
    // repeatedly.
    QWidget* pHost = QApplication::activeModalWidget();
    if (pHost == nullptr) return nullptr;
    for (QWidget* pChild : pHost->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (pChild->objectName() == QStringLiteral("CItemdlWaitDialog")) return static_cast<CItemdlWaitDialog*>(pChild);
    return nullptr;
}

}   // namespace

TEST(CroppingWait, TheRepliesAreReadAsTheDownloaderMeansThem)
{
    OwnObjectNamespace();
    EnsureCroppingApplication();
    EXPECT_EQ(FindItemDownloaderWindow(), nullptr);
    // With no downloader the answer is 0, the same value that reply 1 gives further down.
    EXPECT_EQ(SendItemDownloader(nullptr, 2, u"/x/CAP.DAT"), 0);
    CFakeDownloader downloader;
    EXPECT_EQ(FindItemDownloaderWindow(), downloader.hWnd);
    // Replies 1 to 4 are read as one less, 0 to 3. Replies outside that range become -1, as 5, 0
    // and -7 show.
    const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, -1}, {0, -1}, {-7, -1}};
    for (const auto& [nReply, nWant] : cases) {
        downloader.replies = {nReply};
        EXPECT_EQ(SendItemDownloader(nullptr, 2, u"/x/CAP.DAT"), nWant) << nReply;
    }
    // The path has 10 characters, yet 522 bytes are sent: the block is not sized by the path.
    EXPECT_EQ(downloader.sizes.back(), 522u);
    EXPECT_EQ(downloader.paths.back(), u"/x/CAP.DAT");
    // A path longer than 259 units is cut and still ends.
    SendItemDownloader(nullptr, 3, CString(std::u16string(400, u'a').c_str()));
    EXPECT_EQ(downloader.paths.back().size(), 259u);
}

TEST(CroppingWait, TheWaitStaysOpenWhileTheDownloaderWorksAndEndsWhenItIsDone)
{
    OwnObjectNamespace();
    EnsureCroppingApplication();
    CFakeDownloader downloader;
    // 5 ends the wait as 1 does.
    for (int nLast : {1, 5}) {
        // Reply 3 means still working, so the first two polls keep the dialog open and the last
        // one closes it.
        downloader.replies = {3, 3, nLast};
        downloader.codes.clear();
        downloader.senders.clear();
        CItemdlWaitDialog wait;
        wait.m_strEventPath = u"/x/CAP.DAT";
        std::vector<bool> open;
        HWND hWait = nullptr;
        // The zero timer fires once DoModal runs its event loop. The three polls then run inside
        // one callback, so no other event can take a reply between them.
        QTimer::singleShot(0, [&] {
            hWait = wait.GetSafeHwnd();
            for (int i = 0; i < 3; ++i) {
                wait.OnPoll();
                open.push_back(wait.isVisible());
            }
        });
        EXPECT_EQ(wait.DoModal(), IDOK);
        EXPECT_EQ(open, (std::vector<bool>{true, true, false})) << nLast;
        EXPECT_TRUE(downloader.replies.empty());
        // One begin message and three queries are the least that must arrive.
        ASSERT_GE(downloader.codes.size(), 4u);
        EXPECT_EQ(downloader.codes[0], 3);   // the wait begins
        EXPECT_EQ(downloader.codes[1], 2);
        EXPECT_EQ(downloader.senders[0], hWait);
        EXPECT_EQ(downloader.senders[1], hWait);
    }
}

TEST(CroppingWait, CancellingTheWaitEndsTheExportWith2AndLeavesTheFiles)
{
    OwnObjectNamespace();
    EnsureCroppingApplication();
    const fs::path dir = fs::temp_directory_path() / ("kw-wait-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    VYR_EVENT_INFO event {};
    std::strncpy(event.FileName, "CAP.lm3d", sizeof(event.FileName));
    ASSERT_EQ(CVyrFiles::SaveEventInfo((dir / "CAP.DAT").string().c_str(), &event), 1);
    std::vector<char> record(192256, 0);
    std::ofstream(dir / "CAP.ex3D", std::ios::binary).write(record.data(), std::streamsize(record.size()));
    std::ofstream(dir / "CAP.lm3d") << "scene";
    // The time of the last write is kept to show later that the cancelled export did not rewrite
    // the settings file.
    const auto stamp = fs::last_write_time(dir / "CAP.ex3D");

    CFakeDownloader downloader;
    // A thousand working replies keep the wait from ending by itself before the timer cancels it,
    // since an emptied queue would answer 1.
    downloader.replies = std::deque<int>(1000, 3);
    bool bSawWait = false;
    QTimer timer;
    // The timer fires on each turn of the event loop until the dialog is there, and stops before
    // cancelling so that the cancel is sent once.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (CItemdlWaitDialog* pWait = ShownWait()) {
            timer.stop();
            bSawWait = true;
            pWait->OnCommand(IDCANCEL);
        }
    });
    timer.start(0);
    EXPECT_EQ(DoCroppingSettingDialog(CString((dir / "CAP.DAT").string())), 2);
    // Without this check a result of 2 that came from an earlier failure would pass as a cancel.
    EXPECT_TRUE(bSawWait);
    EXPECT_EQ(fs::last_write_time(dir / "CAP.ex3D"), stamp);
    EXPECT_FALSE(fs::exists(dir / "CAP.iolock"));
    fs::remove_all(dir);
}
