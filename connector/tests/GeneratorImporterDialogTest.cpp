/*
 * Drives the generator importer's setup dialog against a fake render library, a test host, held
 * timers and a counting clock, so that no case waits for real time. A case opens the dialog, ticks
 * a timer by hand and lets the event loop run the click which that tick posted. What happened is
 * then read from the notifier's lists, the fake's log lines and editor calls, and the total time
 * slept. The fixture installs the fake, clock and timers before a dialog exists. It destroys the
 * setup and flushes deferred deletes before it releases the host objects.
 */
#include "connector/GeneratorImporterDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "connector/GeneratorImporter.h"
#include "connector/QvoFile.h"
#include "connector/tests/TestHost.h"
#include "platform/Clock.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"

using namespace kwtest;
using namespace OVRINCaptoConnector;

namespace {

namespace fs = std::filesystem;

// The tests' timers: held, never firing by themselves; the test ticks them.
class CHeldTimers : public IGeneratorImporterTimers {
public:
    // Starting a running timer again overwrites its entry in running, while started keeps each
    // start, so a case can count restarts. The dialog pointer is ignored, which is enough while
    // one dialog is open at a time.
    void SetTimer(CGeneratorImporterDialog*, UINT nID, UINT nElapse) override
    {
        running[nID] = nElapse;
        started.emplace_back(nID, nElapse);
    }
    void KillTimer(CGeneratorImporterDialog*, UINT nID) override { running.erase(nID); }
    std::map<UINT, UINT> running;
    std::vector<std::pair<UINT, UINT>> started;
};

// A clock whose Sleep only counts: OK's wait costs the tests nothing.
class CCountingClock : public IKwClock {
public:
    // SYSTEMTIME puts the day of the week third, before the day of the month.
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME{2026, 12, 3, 30, 9, 0, 0, 0}; }
    DWORD GetTickCount() override { return m_dwNow; }
    // Counter and tick count share one value, and the frequency of 1000 makes both milliseconds.
    int64_t QueryPerformanceCounter() override { return m_dwNow; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD dw) override
    {
        // The clock moves on by the time slept, so code that compares times before and after a
        // wait sees it pass.
        m_dwNow += dw;
        m_dwSlept += dw;
    }
    // The sum runs over the whole case and is not reset: three waits of 1500 read as 4500.
    DWORD m_dwNow = 1000, m_dwSlept = 0;
};

// A notifier that runs a step of the test's inside close setup, as a host
// that destroys the setup there does.
class CHookedNotifier : public CTestNotifierSuite {
public:
    // The close is recorded before the hook runs, so closes holds it even if the hook destroys the
    // setup. An empty hook is skipped.
    edius::HRESULT CloseSetup(edius::IKwUnknown* p, int32_t nOk) override
    {
        CTestNotifierSuite::CloseSetup(p, nOk);
        if (fnOnClose) fnOnClose();
        return 0;
    }
    std::function<void()> fnOnClose;
};

// Qt allows one application object per process and keeps references to argc and argv, hence the
// statics. The object is left alive to the end of the process, since each case needs it.
QApplication& App()
{
    static int argc = 1;
    static char arg0[] = "connector_tests";
    static char* argv[] = {arg0, nullptr};
    // The platform is read when QApplication is constructed, so it is set first. A value already
    // in the environment wins.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static auto* pApp = new QApplication(argc, argv);
    return *pApp;
}

class GeneratorImporterDialogTest : public CConnectorTest {
protected:
    void SetUp() override
    {
        App();
        CConnectorTest::SetUp();
        // The fake has to be in place before Initialize. This build of it answers "changed" at its
        // start, and Initialize is expected to return 1 with it.
        InstallFake(g_pszFakeChanged);
        ASSERT_EQ(CQvoFile::Initialize(), 1);
        m_pFake = Fake();
        ASSERT_NE(m_pFake, nullptr);
        // Drops what the start logged, so that a case reads only lines of its own.
        TakeFakeLines();
        // The Windows form of the path that Background() gives for the test's C: drive; the two
        // must name the same file.
        m_pFake->strBackgroundPath = u"C:\\Editor\\background.png";
        fs::create_directories(DriveC() + "/Editor");
        KwSetClock(&m_clock);
        SetGeneratorImporterTimers(&m_timers);
        // The fixture holds one reference to each host object and gives it back in TearDown.
        m_pFactory = new CTestFactory;
        m_pSequence = new CTestSequenceSuite;
        m_pPlayback = new CTestPlaybackSuite;
        m_pNotifier = new CHookedNotifier;
        m_pFactory->pSequence = m_pSequence;
        m_pFactory->pPlayback = m_pPlayback;
        m_pFactory->pNotifier = m_pNotifier;
        m_pImporter = new CTestImporterObject;
    }
    void TearDown() override
    {
        // Cases that delete the setup themselves set the pointer to null, which makes this a
        // no-op. The setup goes first, while the host objects it was given still exist, and the
        // dialog must be gone after the flush.
        delete m_pSetup;
        FlushDeletes();
        EXPECT_EQ(Dialog(), nullptr);
        m_pImporter->Release();
        m_pNotifier->Release();
        m_pPlayback->Release();
        m_pSequence->Release();
        m_pFactory->Release();
        // Timers and clock are members of the fixture, so the global pointers to them must not
        // outlive it.
        SetGeneratorImporterTimers(nullptr);
        KwSetClock(nullptr);
        CQvoFile::Finalize();
        CConnectorTest::TearDown();
    }
    // processEvents does not carry out deleteLater when no event loop is running, so the deferred
    // deletes are sent explicitly.
    static void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static CGeneratorImporterDialog* Dialog()
    {
        // The setup interface does not hand out its window, so it is looked up among the top-level
        // widgets, which include hidden ones. With two dialogs open the result would be ambiguous,
        // so cases remove one before opening the next.
        for (QWidget* p : QApplication::topLevelWidgets())
            if (auto* pDialog = dynamic_cast<CGeneratorImporterDialog*>(p)) return pDialog;
        return nullptr;
    }
    // The sequence's picture at nPos: Y and C of each pixel from x and y.
    void AddPicture(int64_t nPos, int w, int h)
    {
        CVideoFormat f;
        f.nWidth = w;
        f.nHeight = h;
        auto* pInfo = new CTestVideoInfo(f);
        auto* pPix = new CTestPix(pInfo, false);
        pInfo->Release();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Two bytes per pixel, rows m_nPitch apart. Columns differ in the first byte and
                // rows in the second: pixel (5, 3) holds 51 and 197, so a flipped or shifted
                // picture does not match.
                pPix->m_colour[static_cast<size_t>(y) * pPix->m_nPitch + x * 2] = static_cast<uint8_t>(16 + x * 7);
                pPix->m_colour[static_cast<size_t>(y) * pPix->m_nPitch + x * 2 + 1] = static_cast<uint8_t>(200 - y);
            }
        m_pSequence->pictures.emplace_back(nPos, pPix);
    }
    // The importer's setup, made and created as the importer does.
    CGeneratorImporterDialog* Open()
    {
        // The 7 comes back in the notifier's changed list. The pointer is kept even when Create
        // fails, so TearDown still deletes the setup.
        m_pSetup = CreateGeneratorImporterSetup(7, m_pImporter, m_pFactory);
        if (m_pSetup == nullptr || !m_pSetup->Create(nullptr)) return nullptr;
        return Dialog();
    }
    // A tick, then the click it posted.
    void TickAndRun(UINT nID)
    {
        // Tick only posts the click; the handler runs inside processEvents. A dialog must be open,
        // as the pointer is not checked.
        Dialog()->Tick(nID);
        QCoreApplication::processEvents();
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        // Taking the lines empties the fake's list, so each call sees only what came since the
        // last. WithoutPosition reduces a prefix such as "[ERROR:GeneratorImporterDialog:" to
        // "[ERROR]", which keeps expectations free of source positions.
        for (const auto& s : TakeFakeLines())
            if (s.rfind("[ERROR", 0) == 0) out.push_back(WithoutPosition(s));
        return out;
    }
    std::string Background() const { return DriveC() + "/Editor/background.png"; }

public:  // for the cases' set-up steps
    CFakeVyrState* m_pFake = nullptr;
    CCountingClock m_clock;
    CHeldTimers m_timers;
    CTestFactory* m_pFactory = nullptr;
    CTestSequenceSuite* m_pSequence = nullptr;
    CTestPlaybackSuite* m_pPlayback = nullptr;
    CHookedNotifier* m_pNotifier = nullptr;
    CTestImporterObject* m_pImporter = nullptr;
    IGeneratorImporterSetup* m_pSetup = nullptr;
};

TEST_F(GeneratorImporterDialogTest, APositionInsideTheSequenceSavesTheFrameUprightStartsTheEditorAndClosesWithOk)
{
    AddPicture(120, 6, 4);
    m_pPlayback->nPosition = 120;
    CGeneratorImporterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);

    ASSERT_EQ(m_pFactory->conversions.size(), 1u);
    const CConversion& conv = m_pFactory->conversions[0];
    EXPECT_EQ(conv.nSourceKind, 2);
    EXPECT_EQ(conv.nTargetKind, 3);
    EXPECT_EQ(conv.nSourceCompression, 0x33524742u);  // the target's 'BGR3'
    EXPECT_EQ(conv.nSourceDepth, 24);
    EXPECT_EQ(m_pFactory->pixFlags, std::vector<int32_t>{1});
    // Read back, row 0 of the host's picture is the image's top row.
    CKWFrameBuffer image;
    ASSERT_EQ(CImgFile::LoadImg(CString(Background().c_str()).GetString(), &image, nullptr), 0);
    ASSERT_EQ(image.GetWidth(), 6u);
    ASSERT_EQ(image.GetHeight(), 4u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint8_t* px = image.GetBufferByte() + y * image.GetLineByte() + x * 4;
            // The converted picture is packed at three bytes per pixel, so pixel (2, 1) starts at
            // byte (1 * 6 + 2) * 3 = 24. The loaded image has four bytes per pixel and its own row
            // length; its fourth byte is not compared.
            const uint8_t* want = conv.bgr.data() + (y * 6 + x) * 3;
            ASSERT_EQ(std::vector<int>(px, px + 3), std::vector<int>(want, want + 3)) << x << "," << y;
        }
    // The editor is given the clip, not the picture just saved.
    EXPECT_EQ(m_pFake->editorCalls, std::vector<std::u16string>{u"C:\\Captions\\clip.qvo"});
    EXPECT_TRUE(pDialog->size().isEmpty());
    EXPECT_EQ(pDialog->pos(), QPoint(0, 0));
    // Timer 1 is absent because the window has not been shown yet.
    EXPECT_EQ(m_timers.running, (std::map<UINT, UINT>{{2, 1}, {3, 1}}));
    EXPECT_EQ(Lines(), std::vector<std::string>{});

    TickAndRun(3);
    EXPECT_EQ(m_pNotifier->changed, std::vector<uint64_t>{7});
    EXPECT_EQ(m_pNotifier->closes, std::vector<int32_t>{1});
    // The wait belongs to OK: the click from timer 3 slept 1500 ms on the counting clock.
    EXPECT_EQ(m_clock.m_dwSlept, 1500u);
}

TEST_F(GeneratorImporterDialogTest, HostFailuresAndPositionsOutsideTheSequence)
{
    const char* const pszUnit = "[ERROR]CGeneratorImporterDialog::OnInitDialog > ";
    const struct {
        const char* what;
        std::function<void(GeneratorImporterDialogTest&)> fnSet;
        std::string strLine;  // after the unit, or empty
        // bEditor says whether the editor is started, and with it timer 2. bBackgroundKept says
        // whether the old background file survives.
        bool bEditor, bBackgroundKept;
    } cases[] = {
        {"beyond the end", [](auto& t) { t.m_pPlayback->nPosition = 300; }, "", true, false},
        {"before the start", [](auto& t) { t.m_pPlayback->nPosition = -1; }, "", true, false},
        {"no length",
         [](auto& t) {
             // This is 2147483648, one more than a signed 32-bit number holds. The row expects
             // position 5 to be handled like one outside the sequence: old background removed,
             // editor started, no error.
             t.m_pSequence->nLength = int64_t{0x80000000};
             t.m_pPlayback->nPosition = 5;
         },
         "", true, false},
        {"no picture there", [](auto& t) { t.m_pPlayback->nPosition = 11; }, "", true, true},
        {"the conversion fails", [](auto& t) { t.m_pFactory->hrConvertToRgb = edius::E_FAIL; },
         "Convert_YCbCr_to_RGB_Frame() Error. Ret = -2147467259, End = 0", false, true},
        {"no video info", [](auto& t) { t.m_pFactory->hrCreateVideoInfo = edius::E_OUTOFMEMORY; },
         "CreateVideoInfo() Error. Ret = -2147024882, End = 0", false, true},
        {"no playback suite", [](auto& t) { t.m_pFactory->refused = {edius::IID_ICtsPlugInPlaybackControlSuite}; },
         "CreateSuite(ICtsPlugInPlaybackControlSuite) Error. Ret = -2147467259, End = 0", false, true},
        {"no converter", [](auto& t) { t.m_pFactory->refused = {edius::IID_ICtsCorePixColorSpaceConverter}; },
         "CreateSuite(ICtsCorePixColorSpaceConverter) Error. Ret = -2147467259, End = 0", false, true},
    };
    // The only picture is at 10. Position 11 is inside the length of 300 but has none, so the
    // editor starts and the old background stays. Position 300 is the first one beyond the end.
    AddPicture(10, 4, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share the host objects, so everything a row may change is set back first;
        // otherwise one row's refusal would also fail the next.
        m_pPlayback->nPosition = 10;
        m_pSequence->nLength = 300;
        m_pFactory->hrConvertToRgb = edius::S_OK;
        m_pFactory->hrCreateVideoInfo = edius::S_OK;
        m_pFactory->refused.clear();
        m_pFake->editorCalls.clear();
        m_pNotifier->closes.clear();
        m_timers.running.clear();
        // The temporary stream closes at the end of the statement, so the file is on disk before
        // the dialog opens. Its existence afterwards tells whether the dialog removed it.
        std::ofstream(Background()) << "old";
        c.fnSet(*this);

        ASSERT_NE(Open(), nullptr);
        // Results are logged as signed decimals: -2147467259 is 0x80004005 (E_FAIL) and
        // -2147024882 is 0x8007000E (E_OUTOFMEMORY).
        EXPECT_EQ(Lines(), c.strLine.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{pszUnit + c.strLine});
        EXPECT_EQ(m_pFake->editorCalls.size(), c.bEditor ? 1u : 0u);
        EXPECT_EQ(fs::exists(Background()), c.bBackgroundKept);
        EXPECT_EQ(m_timers.running.count(2), c.bEditor ? 1u : 0u);
        // Whatever failed, the first tick of timer 3 closes the setup.
        TickAndRun(3);
        EXPECT_EQ(m_pNotifier->closes, std::vector<int32_t>{1});
        // The old dialog must be really gone before the next row, or Dialog() could find it
        // instead of the new one.
        delete m_pSetup;
        m_pSetup = nullptr;
        FlushDeletes();
    }
}

TEST_F(GeneratorImporterDialogTest, WithoutANotifierEachOkAndCancelLogsTwiceAndTheSetupStays)
{
    m_pFactory->refused = {edius::SUITE_PlugInNotifier};
    CGeneratorImporterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    // Discards whatever opening logged, so that the raw lines below are those of the first OK
    // alone.
    TakeFakeLines();
    // The lines name the dialog's own source unit.
    pDialog->Tick(3);
    QCoreApplication::processEvents();
    // Read raw because Lines() would strip the unit name that is checked here.
    const std::vector<std::string> raw = TakeFakeLines();
    ASSERT_EQ(raw.size(), 2u);
    for (const std::string& s : raw) EXPECT_EQ(s.rfind("[ERROR:GeneratorImporterDialog:", 0), 0u) << s;
    // The texts are compared letter for letter, the method names' spelling included. The first
    // line comes from the parameter notice and the second from the close notice, so a failed first
    // step does not stop the second.
    const std::vector<std::string> twice = {
        "[ERROR]CGeneratorImporterDialog::NotifyeChangeParameter > !m_pIPlugInNotifier || !m_pIPlugInRenderer. "
        "End = -2147483638",
        "[ERROR]CGeneratorImporterDialog::NotifyeCloseSetup > !m_pIPlugInNotifier || !m_pIPlugInRenderer. "
        "End = -2147483638"};
    TickAndRun(3);
    EXPECT_EQ(Lines(), twice);
    TickAndRun(3);
    EXPECT_EQ(Lines(), twice);
    // Three OKs at 1500 ms each: the wait takes place even though neither notice can be sent.
    EXPECT_EQ(m_clock.m_dwSlept, 4500u);
    EXPECT_EQ(Dialog(), pDialog);
    // Escape takes the cancel path although the Cancel button is disabled.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(pDialog, &escape);
    EXPECT_EQ(Lines(), twice);
    // The total is unchanged, as cancelling does not wait.
    EXPECT_EQ(m_clock.m_dwSlept, 4500u);
}

TEST_F(GeneratorImporterDialogTest, LeavingTheVBoxClampsItsNumber)
{
    CGeneratorImporterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    auto* pV = static_cast<QLineEdit*>(pDialog->GetDlgItem(IDC_EDIT_V));
    auto* pU = static_cast<QLineEdit*>(pDialog->GetDlgItem(IDC_EDIT_U));
    ASSERT_NE(pV, nullptr);
    // The text is rewritten only when its number is out of range: "042" keeps its zero, while
    // empty text and "x" stay as they are. Eleven digits, too many for 32 bits, still give 255.
    const struct { const char* pszTyped; const char* pszLeft; } cases[] = {
        {"300", "255"}, {"", ""}, {"255", "255"}, {"042", "042"}, {"99999999999", "255"}, {"-7", "0"}, {"x", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTyped);
        // setText is not held back by the box's input check, so "-7" and "x" can be put in
        // although typing could not produce them.
        pV->setText(QString::fromUtf8(c.pszTyped));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // Sent straight to the box, so its handler runs without the window ever having the real
        // focus.
        QCoreApplication::sendEvent(pV, &out);
        EXPECT_EQ(pV->text().toStdString(), c.pszLeft);
    }
    // Only V is checked.
    pU->setText(QStringLiteral("300"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(pU, &out);
    EXPECT_EQ(pU->text().toStdString(), "300");
    // The boxes take digits only.
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
    pV->clear();
    // A key press does pass the input check. The box was cleared first, so text left in it could
    // only be the minus.
    QCoreApplication::sendEvent(pV, &minus);
    EXPECT_EQ(pV->text().toStdString(), "");
}

TEST_F(GeneratorImporterDialogTest, CancelRestoresTheParameterTheImporterHad)
{
    CGeneratorImporterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    // Changed after the dialog opened, so the restored value must be one the dialog took while
    // opening.
    m_pImporter->parameter.m_nValue = 0x2222;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(pDialog, &escape);
    // Cancel reports a parameter change too, since it writes the old value back; the 0 in closes
    // marks the end without OK.
    EXPECT_EQ(m_pNotifier->changed, std::vector<uint64_t>{7});
    EXPECT_EQ(m_pNotifier->closes, std::vector<int32_t>{0});
    EXPECT_EQ(m_clock.m_dwSlept, 0u);
    EXPECT_EQ(m_pSetup->Apply(), edius::E_NOTIMPL);
    // Read after Apply, so it also shows that the unimplemented Apply leaves the parameter alone.
    EXPECT_EQ(m_pImporter->parameter.m_nValue, 0x10005u);
}

TEST_F(GeneratorImporterDialogTest, TheImportersOperationsReachTheWindow)
{
    CGeneratorImporterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    // A created setup stays hidden until Show is called.
    EXPECT_EQ(m_pSetup->Hidden(), 1);
    EXPECT_EQ(m_pSetup->Show(), edius::S_OK);
    EXPECT_EQ(m_pSetup->Hidden(), 0);
    // The close box is the disabled Cancel: nothing happens.
    EXPECT_FALSE(pDialog->close());
    EXPECT_EQ(m_pSetup->Hidden(), 0);
    EXPECT_EQ(m_pNotifier->closes, std::vector<int32_t>{});
    EXPECT_EQ(m_pSetup->Hide(), edius::S_OK);
    EXPECT_EQ(m_pSetup->Hidden(), 1);
    // A click posted before the window went is dropped with it.
    pDialog->Tick(3);
    // Destroy comes between the post and the event loop, so the click is still queued when the
    // window goes. It must neither close the setup nor leave a timer running.
    EXPECT_EQ(m_pSetup->Destroy(), edius::S_OK);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pNotifier->closes, std::vector<int32_t>{});
    EXPECT_EQ(m_timers.running, (std::map<UINT, UINT>{}));
    EXPECT_EQ(Dialog(), pDialog);  // the object goes with the setup
}

TEST_F(GeneratorImporterDialogTest, TheResourcesItemsAndButtons)
{
    CGeneratorImporterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->windowTitle(), QString());
    EXPECT_EQ(pDialog->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(pDialog->font().pointSize(), 8);
    const struct { UINT nID; const char* pszText; } texts[] = {
        {IDC_STATIC_Y, "&Y:"}, {IDC_STATIC_U, "&U:"}, {IDC_STATIC_V, "&V:"},
        {IDC_BUTTON_SETTING, "&Setting"}, {IDOK_BUTTON, "OK"}, {IDCANCEL_BUTTON, "Cancel"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.nID);
        QWidget* p = pDialog->GetDlgItem(t.nID);
        ASSERT_NE(p, nullptr);
        // Labels and buttons both have a "text" property, so one loop reads them without casts.
        // The ampersand marks the shortcut letter and is part of the text.
        const QString strText = p->property("text").toString();
        EXPECT_EQ(strText.toStdString(), t.pszText);
    }
    auto* pSetting = static_cast<QPushButton*>(pDialog->GetDlgItem(IDC_BUTTON_SETTING));
    // Setting is the default button, not OK.
    EXPECT_TRUE(pSetting->isDefault());
    EXPECT_FALSE(pDialog->GetDlgItem(IDCANCEL_BUTTON)->isEnabled());
    // Items keep their order across and down in dialog units.
    const QRect y = pDialog->GetDlgItem(IDC_EDIT_Y)->geometry(), v = pDialog->GetDlgItem(IDC_EDIT_V)->geometry();
    const QRect ok = pDialog->GetDlgItem(IDOK_BUTTON)->geometry();
    // Dialog units scale with the font, so relations between the items are checked instead of
    // pixel numbers.
    EXPECT_EQ(y.width(), v.width());
    EXPECT_LT(y.bottom(), v.top());
    EXPECT_EQ(ok.left(), v.left());
    EXPECT_GT(ok.top(), v.bottom());
}

TEST_F(GeneratorImporterDialogTest, TimerTwoClicksOnlyWhenTheHostIsInactiveAndFiveSecondsPassed)
{
    // Either condition alone must not click; only the last row has both.
    const struct { const char* what; bool bInactive, bFive, bClicked; } cases[] = {
        {"neither", false, false, false},
        {"inactive only", true, false, false},
        {"five seconds only", false, true, false},
        {"both", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_timers.started.clear();
        m_pNotifier->closes.clear();
        CGeneratorImporterDialog* pDialog = Open();
        ASSERT_NE(pDialog, nullptr);
        // Hiding and showing again must not start the five seconds anew.
        m_pSetup->Show();
        m_pSetup->Hide();
        m_pSetup->Show();
        // Timer 1 starts once, on the first show.
        EXPECT_EQ(std::count(m_timers.started.begin(), m_timers.started.end(), std::pair<UINT, UINT>{1, 5000}), 1);
        // The signal is emitted by hand, as no real switch between applications happens here.
        emit qApp->applicationStateChanged(c.bInactive ? Qt::ApplicationInactive : Qt::ApplicationActive);
        EXPECT_EQ(pDialog->IsHostInactive(), c.bInactive);
        if (c.bFive) pDialog->Tick(1);
        EXPECT_EQ(pDialog->HasFiveSecondsPassed(), c.bFive);
        // Timer 1 stops itself at its first tick; without that tick it is still running.
        EXPECT_EQ(m_timers.running.count(1), c.bFive ? 0u : 1u);
        TickAndRun(2);
        EXPECT_EQ(m_pNotifier->closes.size(), c.bClicked ? 1u : 0u);
        // Timer 2 stops once it has clicked. Until then it keeps running and tests both conditions
        // again at each tick.
        EXPECT_EQ(m_timers.running.count(2), c.bClicked ? 0u : 1u);
        // The host active again clears the flag.
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_FALSE(pDialog->IsHostInactive());
        delete m_pSetup;
        m_pSetup = nullptr;
        FlushDeletes();
    }
}

// The host destroys the setup from inside close setup: the dialog is still
// there when the notification returns and goes after its handler.
TEST_F(GeneratorImporterDialogTest, TheHostDestroyingTheSetupInsideCloseSetupDeletesTheDialogLater)
{
    // QPointer turns null when the dialog is destroyed, so its life can be checked without
    // touching freed memory.
    QPointer<CGeneratorImporterDialog> pDialog = Open();
    ASSERT_FALSE(pDialog.isNull());
    bool bAliveAfterDestroy = false;
    m_pNotifier->fnOnClose = [&] {
        // This runs inside the dialog's own click handler. Deleting the dialog at once would leave
        // that handler to return into a destroyed object, so it must outlast the setup.
        m_pSetup->Destroy();
        delete m_pSetup;
        m_pSetup = nullptr;
        bAliveAfterDestroy = !pDialog.isNull();
    };
    TickAndRun(3);
    EXPECT_TRUE(bAliveAfterDestroy);
    EXPECT_EQ(m_pNotifier->closes, std::vector<int32_t>{1});
    EXPECT_EQ(m_clock.m_dwSlept, 1500u);
    FlushDeletes();
    EXPECT_TRUE(pDialog.isNull());
    // The hook refers to locals of this case, so it is removed before they go.
    m_pNotifier->fnOnClose = nullptr;
}

}  // namespace

namespace {

// The importer's own create setup makes the dialog once it is registered,
// and the host's destroy setup from inside close setup is safe.
TEST_F(GeneratorImporterDialogTest, TheImportersSetupIsTheDialogWhileTheHostRunsWidgets)
{
    // Registration sets a process-wide creator, which the end of this case clears again for later
    // ones.
    RegisterGeneratorImporterDialog();
    ASSERT_EQ(GetGeneratorImporterSetupCreator(), &CreateGeneratorImporterSetup);
    edius::IKwUnknown* pObject = nullptr;
    ASSERT_EQ(CGeneratorImporter::CreateInfoObject(m_pFactory, &pObject), edius::S_OK);
    edius::ICtsPlugInImporterInfo* pInfo = nullptr;
    ASSERT_EQ(pObject->QueryInterface(edius::IID_ImporterInfo, reinterpret_cast<void**>(&pInfo)), edius::S_OK);
    edius::IKwUnknown* pRender = nullptr;
    // The 9 plays the part that 7 has in Open(): it must come back in the changed list.
    ASSERT_EQ(pInfo->CreateInstance(nullptr, 9, &pRender), edius::S_OK);
    edius::ICtsPlugInImporter* r = nullptr;
    ASSERT_EQ(pRender->QueryInterface(edius::IID_ICtsPlugInImporter, reinterpret_cast<void**>(&r)), edius::S_OK);

    // The host calls back into the importer while its close notice is still running, and this
    // nested call must succeed.
    m_pNotifier->fnOnClose = [&] { EXPECT_EQ(r->DestroySetup(), edius::S_OK); };
    EXPECT_EQ(r->CreateSetup(nullptr), edius::S_OK);
    QPointer<CGeneratorImporterDialog> pDialog = Dialog();
    ASSERT_FALSE(pDialog.isNull());
    EXPECT_EQ(r->ShowSetup(1), edius::S_OK);
    EXPECT_EQ(r->IsSetupHidden(), 0);
    EXPECT_EQ(r->ApplySetup(), edius::E_NOTIMPL);
    TickAndRun(3);
    EXPECT_EQ(m_pNotifier->changed, std::vector<uint64_t>{9});
    EXPECT_EQ(m_pNotifier->closes, std::vector<int32_t>{1});
    FlushDeletes();
    EXPECT_TRUE(pDialog.isNull());
    // Without a setup the importer answers "hidden", and a second destroy is refused as an invalid
    // argument.
    EXPECT_EQ(r->IsSetupHidden(), 1);
    EXPECT_EQ(r->DestroySetup(), edius::E_INVALIDARG);

    m_pNotifier->fnOnClose = nullptr;
    // Each interface obtained above holds its own reference, given back here in reverse order; the
    // unload notice follows after that.
    r->Release();
    pRender->Release();
    pInfo->Release();
    pObject->Release();
    m_pNotifier->Notify(edius::CtsPiCallbackTypeUnLoadedPiDLL, nullptr);
    SetGeneratorImporterSetupCreator(nullptr);
}

}  // namespace
