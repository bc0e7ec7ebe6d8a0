// The library's facade as a host drives it: settings, the selection window
// (a fake of the windows layer that notes what its engine was given), the
// notices and the operations on the job engine.

#include "programme/data/QvsScSelectMain.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "programme/data/QvsSelectWindow.h"
#include "programme/tests/QvsProgrammeStore.h"

namespace {

namespace fs = std::filesystem;

// What the engine reported at the moment one window was shown. hWnd is filled with nullptr by the
// fake's DoModal, so the tests compare only the other two.
struct COpening {
    int nMode;
    CString strDefaultLine;
    HWND hWnd;
};

// Stands in for the real selection window without showing anything. The engine pointer is kept so
// that DoModal can read the settings when it runs; the setters do nothing, so a value handed to
// them leaves no trace here.
class CNotingWindow : public IQvsSelectWindow {
public:
    CNotingWindow(std::vector<COpening>& openings, CQvsScSelectInit* pEngine) : m_openings(openings), m_pEngine(pEngine) {}
    void AddLocation(const CString&, const CString&, const CString&, UINT) override {}
    void SetDefaultPath(int) override {}
    void SetSelectMode(int) override {}
    int DoModal() override
    {
        // Mode and default line are read here and not in the constructor, so the note holds what
        // the engine had when the window was opened.
        m_openings.push_back({m_pEngine->GetMode(), m_pEngine->GetDefaultLine(), nullptr});
        return s_nAnswer;
    }
    // Path and line stay the same whatever DoModal answers. An empty result after a cancelled
    // window therefore comes from the facade and not from this fake.
    CString GetSelectPath() override { return u"D:\\SC1\\P\\B\\"; }
    CString GetSelectSystem() override { return u".T2A"; }
    void ClearSelectSystem() override {}

    // Static because the factory creates the window on demand and a test has no pointer to it. The
    // value outlives a test, which is why SetUp puts it back to 1.
    static inline int s_nAnswer = 1;

private:
    std::vector<COpening>& m_openings;
    CQvsScSelectInit* m_pEngine;
};

class QvsScSelectMain : public qvstest::CProgrammeStore {
protected:
    void SetUp() override
    {
        CProgrammeStore::SetUp();
        CNotingWindow::s_nAnswer = 1;
        // The lambda captures the fixture and the window it makes refers to m_openings, so neither
        // may be used once the fixture is gone.
        QvsSetSelectWindowFactory([this](int, CQvsScSelectInit* pEngine) -> IQvsSelectWindow* {
            return new CNotingWindow(m_openings, pEngine);
        });
    }
    void TearDown() override
    {
        // The installed lambda holds this fixture's address; it is taken out before the base class
        // clears its own state.
        QvsSetSelectWindowFactory(nullptr);
        CProgrammeStore::TearDown();
    }
    // Polls every 2 ms until the status is 0. After 60 seconds it returns false instead of
    // hanging; callers wrap it in ASSERT_TRUE so that no later step runs on an unfinished
    // operation.
    static bool WaitFor(CQvsScSelectMain& main)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (main.GetStatus() != 0) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::vector<COpening> m_openings;
};

TEST_F(QvsScSelectMain, FreshFacadeAnswersEmpty)
{
    CQvsScSelectMain main;
    EXPECT_EQ(main.GetStatus(), 0);
    EXPECT_EQ(main.GetRetCode(), 0);
    EXPECT_EQ(main.GetErrMsg(), u"");
    EXPECT_EQ(main.GetLogErrMsg(), u"");
    EXPECT_EQ(main.GetQvsMstUpdatePath(), u"");
    EXPECT_EQ(main.ScSelectOpenSystem(), u"");
    // Seeded with one entry so that an empty array afterwards proves the call cleared it, even
    // though it returns 0.
    CStringArray paths{u"x"};
    EXPECT_EQ(main.GetEventExDatUpdatePath(paths), 0);
    EXPECT_TRUE(paths.empty());
    paths = {u"y"};
    EXPECT_EQ(main.GetNewProgBroadCastPath(paths), 0);
    EXPECT_TRUE(paths.empty());
    main.ScSelectOpenSystemClear();
    EXPECT_TRUE(m_openings.empty());
}

TEST_F(QvsScSelectMain, LaterSettingsReachOnlyTheDefaultLine)
{
    CQvsScSelectMain main;
    main.SetLogString(u"Host");
    main.InitSystem(u".T2A");
    EXPECT_EQ(main.ScSelectOpen(), u"D:\\SC1\\P\\B\\");
    main.SetMode(1);
    main.InitSystem(u".T4B");
    EXPECT_EQ(main.GetInitSystem(), u".T4B");
    // From here the window answers 0, and ScSelectOpen must return an empty text.
    CNotingWindow::s_nAnswer = 0;
    EXPECT_EQ(main.ScSelectOpen(), u"");
    ASSERT_EQ(m_openings.size(), 2u);
    EXPECT_EQ(m_openings[0].nMode, 0);
    EXPECT_EQ(m_openings[0].strDefaultLine, u".T2A");
    // Still 0 although SetMode(1) ran between the two openings, while the default line did change
    // from .T2A to .T4B.
    EXPECT_EQ(m_openings[1].nMode, 0);
    EXPECT_EQ(m_openings[1].strDefaultLine, u".T4B");
    EXPECT_TRUE(Logged(u"CQvsScSelectMain::ScSelectOpen パス[D:\\SC1\\P\\B\\]", 0));
    EXPECT_TRUE(Logged(u"CQvsScSelectMain::ScSelectOpen パス[]", 0));
    CStringArray paths{u"x"};
    // Returns 1 now that a window has been opened, against 0 on a fresh facade; the array is
    // emptied in both cases.
    EXPECT_EQ(main.GetEventExDatUpdatePath(paths), 1);
    EXPECT_TRUE(paths.empty());
}

TEST_F(QvsScSelectMain, OperationsAndListsGoToTheJobEngine)
{
    CQvsScSelectMain main;
    // The stale 9, x and y must vanish: the lists are replaced, not appended to, giving exactly
    // three entries each.
    std::vector<UINT> numbers{9};
    CStringArray folders{u"x"}, names{u"y"};
    main.GetQvsFolderList(numbers, folders, names);
    EXPECT_EQ(numbers, (std::vector<UINT>{0, 1, 2}));
    ASSERT_EQ(folders.size(), 3u);
    for (const CString& f : folders) EXPECT_EQ(f.Right(1), u"\\");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2], u"Third");
    EXPECT_EQ(main.GetStatus(), 0);

    // The operations build on each other: programme 12 is made, gets a broadcast, is copied to 13
    // and then deleted. Each needs the previous result on disk, hence the wait after every call.
    main.MakeProgram(0, u"D:\\DATA", 20240101, 12, u"N");
    ASSERT_TRUE(WaitFor(main));
    EXPECT_EQ(main.GetRetCode(), 0) << main.GetLogErrMsg().ToUtf8();
    main.MakeAutoBroadCast(0, u"D:\\DATA", u"20240101\\0012", u"20240102", u".T1A");
    ASSERT_TRUE(WaitFor(main));
    EXPECT_EQ(main.GetRetCode(), 0) << main.GetLogErrMsg().ToUtf8();
    main.CopyProgram(0, u"D:\\DATA", 20240101, 12, u"D:\\DATA", 20240101, 13, u"C");
    ASSERT_TRUE(WaitFor(main));
    EXPECT_EQ(main.GetRetCode(), 0);
    main.DeleteProgram(u"D:\\DATA", 20240101, 12);
    ASSERT_TRUE(WaitFor(main));
    EXPECT_EQ(main.GetRetCode(), 0);
    EXPECT_FALSE(fs::exists(LocalD("DATA/20240101/0012")));
    // The broadcast was made in 12 before the copy, so finding its folder under 0013 shows that
    // the copy took the contents along and that deleting 12 left them alone.
    EXPECT_TRUE(fs::exists(LocalD("DATA/20240101/0013/20240102.T1A/Event.QVS")));
    // The null argument is refused at once: the status is 0 without waiting, and the refusal shows
    // in the return code and message.
    main.ReNameProgram(u"D:\\DATA", 20240101, 13, nullptr);
    EXPECT_EQ(main.GetStatus(), 0);
    EXPECT_EQ(main.GetRetCode(), 1);
    EXPECT_EQ(main.GetErrMsg(), u"パラメータエラー");
    // The job engine has no window; the window engine was never made.
    EXPECT_TRUE(m_openings.empty());
    EXPECT_EQ(main.GetQvsMstUpdatePath(), u"");
    // The facade goes while an operation runs: it waits for it.
    main.DeleteAllDateStatic(u"D:\\DATA", 20240101);
}

} // namespace
