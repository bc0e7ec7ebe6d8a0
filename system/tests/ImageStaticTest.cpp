/*
 * Draws CImageStatic controls into memory and checks the pixels, the compose and repaint counts
 * and the log. LoadImg starts a loader thread, WaitLoad waits for its end, and the result reaches
 * the control only when the event loop handles the loader's notice, so the tests call Deliver
 * before they look. Drawing composes a picture and keeps it, and lets the decoded file go unless
 * the control is told to hold it. The threading tests stop a loader at a chosen step through the
 * load hook, which is static and so shared by all controls, and order the threads with CSignal.
 */
#include "system/playout/ui/ImageStatic.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/CodePage.h"
#include "raster/ImgFile.h"
#include "system/base/VyrSystemW64.h"
#include "system/tests/NetTestSupport.h"

namespace {

using namespace std::chrono_literals;

// COLORREF has red in its low byte and QRgb has blue there. Magenta reads the same in both orders,
// so the two constants differ only in the opaque alpha that QRgb carries.
constexpr COLORREF s_crMagenta = 0x00FF00FF;
constexpr QRgb s_rgbMagenta = 0xFFFF00FF;

CString FromQ(const QString& s) { return CString(reinterpret_cast<const char16_t*>(s.utf16())); }

// A flag other threads wait on for a bounded time.
class CSignal {
public:
    // The flag changes under the mutex, so a waiter can't test it and then miss the notification.
    // It is never cleared: a Wait that comes after Set returns at once.
    void Set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_bSet = true;
        }
        m_cv.notify_all();
    }
    // False means the time ran out, so a thread that never arrives fails the test instead of
    // hanging it.
    bool Wait(std::chrono::milliseconds timeout = 5000ms)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] { return m_bSet; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bSet = false;
};

class ImageStaticTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // The hook outlives the test that set it unless it is removed, and it holds references to that
    // test's locals, so a loader of the next test would call into variables that are gone.
    void TearDown() override { CImageStatic::SetLoadHook(nullptr); }

    CString Path(const char* pszName) const { return FromQ(m_dir.filePath(QString::fromUtf8(pszName))); }
    // EXPECT and not ASSERT, because a gtest ASSERT can't be used in a function that returns a
    // value. The path comes back even when the save failed, and the caller's own checks then fail
    // as well.
    CString WritePicture(const char* pszName, int w, int h, DWORD dwColour) const
    {
        CKWFrameBuffer fb(w, h, 1);
        fb.ClearCol(dwColour);
        CImgFile img;
        EXPECT_EQ(img.SaveImage(&fb, Path(pszName).GetString()), 0);
        return Path(pszName);
    }
    // The loader ended and its notice handled.
    static void Deliver(CImageStatic& c)
    {
        // The order matters: the notice is sure to be queued only once the loader has ended, so
        // handling events first could find nothing to do.
        c.WaitLoad();
        QApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    // grab() paints the widget at once without its being shown, which makes the control compose if
    // it has to. RGB32 gives each pixel alpha 0xFF, so a pixel can be compared with an opaque QRgb
    // directly.
    static QImage Shot(CImageStatic& c) { return c.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Where pixels of the colour lie.
    static QRect Where(const QImage& shot, QRgb rgb)
    {
        // Starts as a null rectangle, which united with a pixel gives that pixel. The result is
        // the box around the matches, not proof that the box is filled, and it stays empty when
        // nothing matches.
        QRect rc;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if ((shot.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) rc |= QRect(x, y, 1, 1);
        return rc;
    }

    QTemporaryDir m_dir;
    nettest::CLogCapture m_log;
};

TEST_F(ImageStaticTest, FitsTheImageCentredByTheDisplayMode)
{
    const CString strWide = WritePicture("wide.bmp", 1920, 1080, 0xFF2080C0);
    CKWFrameBuffer tall(100, 400, 1);
    tall.ClearCol(0xFF2080C0);
    CKWFrameBuffer empty;
    // The picture takes the largest size that keeps its aspect and is centred, with fractions
    // dropped. In 240 x 135, mode 2 gives 135 * 4 / 3 = 180 wide and (240 - 180) / 2 = 30 from the
    // left; the tall buffer gives 135 * 100 / 400 = 33 wide and (240 - 33) / 2 = 103.
    const struct {
        const char* what;
        CKWFrameBuffer* pFb;   // null: the file
        int nMode;
        QRect drawn;
    } cases[] = {
        {"16:9 file, mode 16:9, fills", nullptr, 1, QRect(0, 0, 240, 135)},
        {"16:9 file, mode 4:3, bands", nullptr, 2, QRect(30, 0, 180, 135)},
        {"100 x 400 buffer at its own aspect", &tall, 0, QRect(103, 0, 33, 135)},
        {"empty buffer: background only", &empty, 0, QRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImageStatic control;
        control.resize(240, 135);
        control.SetBackground(s_crMagenta);
        if (c.pFb == nullptr) {
            control.LoadImg(strWide, c.nMode);
            Deliver(control);
        } else {
            control.SetFrameBuffer(c.pFb, c.nMode);
        }
        const QImage shot = Shot(control);
        EXPECT_EQ(Where(shot, 0x2080C0), c.drawn);
        // Background must show in each row but the one whose picture covers the whole control.
        EXPECT_EQ(Where(shot, s_rgbMagenta).isEmpty(), c.drawn == QRect(0, 0, 240, 135));
        EXPECT_EQ(control.HasImage(), !c.drawn.isEmpty());
    }
}

TEST_F(ImageStaticTest, MissingFileLogsWithoutRepaintAndIsTriedAgainByTheNextCompose)
{
    CImageStatic control;
    control.resize(240, 135);
    const CString strMissing = Path("missing.tga");
    control.LoadImg(strMissing, 1);
    // Taken after LoadImg, so that a repaint asked for by the call itself doesn't count; what is
    // checked is that the failed load adds none.
    const int nInvalidates = control.GetInvalidateCount();
    Deliver(control);
    EXPECT_EQ(control.GetInvalidateCount(), nInvalidates);
    EXPECT_FALSE(control.HasImage());
    ASSERT_EQ(m_log.Lines().size(), 1u);
    const nettest::CLine line = m_log.Lines()[0];
    EXPECT_EQ(line.message, CString(u"Image Not Found ! ") + strMissing);
    EXPECT_EQ(line.level, 1);
    EXPECT_EQ(line.type, 0);
    EXPECT_EQ(line.source, CString(u"CImageStatic"));

    Shot(control);   // composes: the file is asked for again
    Deliver(control);
    EXPECT_EQ(m_log.Count((CString(u"Image Not Found ! ") + strMissing).GetString()), 2);

    // A file that is no picture.
    QFile junk(m_dir.filePath(QStringLiteral("junk.bmp")));
    // This file exists but can't be decoded, which is logged with a different text. Nothing is
    // drawn between the load and the count, so there is no second attempt and the count stays 1.
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    control.LoadImg(Path("junk.bmp"), 1);
    Deliver(control);
    EXPECT_EQ(m_log.Count((CString(u"ImageLoad Error ! ") + Path("junk.bmp")).GetString()), 1);
}

TEST_F(ImageStaticTest, NarrowPathIsCodePage932)
{
    const CString strWide = WritePicture("画像.bmp", 8, 6, 0xFF2080C0);
    CImageStatic control;
    // The narrow name goes in as code page 932 bytes and must come back from GetLoadPath as the
    // UTF-16 path the file was written under. The width of 8 then shows that this very file was
    // found.
    control.LoadImg(kw::Utf16ToCp932(strWide.GetString()).c_str(), 1);
    Deliver(control);
    EXPECT_EQ(control.GetLoadPath(), strWide);
    EXPECT_EQ(control.GetImage().GetWidth(), 8u);
}

TEST_F(ImageStaticTest, OnlyAChangedKeyRecomposesAndRepaints)
{
    CKWFrameBuffer fb(16, 9, 1);
    fb.ClearCol(0x802080C0);
    CImageStatic control;
    control.resize(160, 90);
    control.SetFrameBuffer(&fb, 0);
    // The rows build on each other: key mode 3 and the green key colour stay set for the rows
    // after them and for the blend checked at the end.
    const struct {
        const char* what;
        void (*fn)(CImageStatic&);
        int nInvalidates;
        int nComposes;
    } cases[] = {
        {"same key mode", [](CImageStatic& c) { c.SetKeyMode(c.GetKeyMode()); }, 0, 0},
        {"same key colour", [](CImageStatic& c) { c.SetKeyColor(c.GetKeyColor()); }, 0, 0},
        {"key mode 3", [](CImageStatic& c) { c.SetKeyMode(3); }, 1, 1},
        {"key colour green", [](CImageStatic& c) { c.SetKeyColor(0xFF00FF00); }, 1, 1},
        {"hold option: the cached picture again", [](CImageStatic& c) { c.SetHoldOption(1, 0); }, 1, 0},
    };
    // Composes once before counting, so that the first row starts from a cached picture. Each row
    // is drawn whether or not it asked for a repaint, so an unchanged compose count means the
    // cache was used.
    Shot(control);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int nInvalidates = control.GetInvalidateCount();
        const int nComposes = control.GetComposeCount();
        c.fn(control);
        Shot(control);
        EXPECT_EQ(control.GetInvalidateCount(), nInvalidates + c.nInvalidates);
        EXPECT_EQ(control.GetComposeCount(), nComposes + c.nComposes);
    }
    // Half-keyed blue over the green key colour in mode 3.
    const QRgb shown = Shot(control).pixel(80, 45);
    // The buffer has alpha 0x80 and green 0x80, the key colour green 0xFF: (128 * 128 + 255 * 127)
    // / 255 is 191. The margin of 2 allows for rounding.
    EXPECT_NEAR(qGreen(shown), (0x80 * 0x80 + 0xFF * 0x7F) / 0xFF, 2);
}

TEST_F(ImageStaticTest, BackgroundOfTheButtonColourOrAsGiven)
{
    const struct {
        const char* what;
        COLORREF cr;
        QRgb rgb;
    } cases[] = {
        {"button face", 0xFFFFFFFF, 0},
        {"black", 0, 0xFF000000},
        {"dark grey", 0x282828, 0xFF282828},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImageStatic control;
        control.resize(40, 30);
        control.SetBackground(c.cr);
        // 0xFFFFFFFF is no colour here but asks for the palette's button colour. The other two
        // have equal channels, so the differing byte orders of COLORREF and QRgb play no part.
        const QRgb want = c.cr == 0xFFFFFFFF ? control.palette().color(QPalette::Button).rgb() : c.rgb;
        EXPECT_EQ(Shot(control).pixel(20, 15), want | 0xFF000000);
    }
}

TEST_F(ImageStaticTest, ResizeRecomposesAndAReleasedFileComesBackWhenReloaded)
{
    const CString strFile = WritePicture("pic.bmp", 320, 180, 0xFF2080C0);
    QPixmap marker(4, 4);
    marker.fill(QColor(255, 0, 0));
    {
        QImage img = marker.toImage();
        img.setPixel(0, 0, qRgb(0, 255, 0));   // the mask colour: shows through
        marker = QPixmap::fromImage(img);
    }
    QPixmap iconPixmap(6, 6);
    iconPixmap.fill(QColor(255, 255, 0));
    const QIcon icon(iconPixmap);

    CImageStatic control;
    control.resize(160, 90);
    control.SetBackground(s_crMagenta);
    // The last argument is the mask colour: green as a COLORREF, matching the one marker pixel
    // made green above. At (0, 0) the file's colour must therefore show, and at (2, 2) the
    // marker's red.
    control.AddImage(&marker, 0, 0, 0x0000FF00);
    control.AddImage(&icon, 150, 80);
    control.LoadImg(strFile, 1);
    Deliver(control);
    QImage shot = Shot(control);
    EXPECT_EQ(shot.pixel(80, 45) & 0xFFFFFF, 0x2080C0u);
    EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFF, 0x2080C0u);
    EXPECT_EQ(shot.pixel(152, 82) & 0xFFFFFF, 0xFFFF00u);
    // Drawn with hold-image 0: the decoded file is let go, the picture kept.
    EXPECT_TRUE(control.GetImage().IsBuffer());
    EXPECT_TRUE(control.HasImage());
    EXPECT_EQ(Shot(control).pixel(80, 45) & 0xFFFFFF, 0x2080C0u);

    control.resize(320, 180);
    // Read after the resize and before drawing, so the one compose expected is the one the new
    // size causes.
    const int nComposes = control.GetComposeCount();
    shot = Shot(control);
    EXPECT_EQ(control.GetComposeCount(), nComposes + 1);
    // The cached picture has the old size and the decoded file is gone, so this compose has only
    // the background and the appended pictures to draw. It asks for the file again, and the
    // picture returns once Deliver has handled the notice.
    EXPECT_EQ(shot.pixel(160, 90), s_rgbMagenta);
    EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    Deliver(control);
    EXPECT_EQ(Shot(control).pixel(160, 90) & 0xFFFFFF, 0x2080C0u);

    // Held images stay after drawing; the appended pictures can go.
    control.SetHoldOption(1, 1);
    control.ClearAppendImage();
    control.LoadImg(strFile, 1);
    Deliver(control);
    shot = Shot(control);
    // IsBuffer is true for an image that holds nothing, as after the release above. False here
    // means the decoded file is still there although it has been drawn.
    EXPECT_FALSE(control.GetImage().IsBuffer());
    EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFF, 0x2080C0u);
}

// Decodes counted per file, and a loader held at one step until released.
struct CLoadWatch {
    // The hook counts on loader threads while the test reads, so both sides take this mutex. A
    // path that was never decoded reads as 0.
    std::mutex mutex;
    std::map<std::u16string, int> decodes;
    int Decodes(const CString& str)
    {
        std::lock_guard lock(mutex);
        return decodes[str.str()];
    }
    void Count(CImageStatic::LOAD_PARAM& p)
    {
        std::lock_guard lock(mutex);
        ++decodes[p.strPath.str()];
    }
};

TEST_F(ImageStaticTest, LoadImgWhileALoaderRunsShowsOnlyTheNewFile)
{
    const CString strA = WritePicture("a.bmp", 32, 18, 0xFFC02020);
    const CString strB = WritePicture("b.bmp", 32, 18, 0xFF20C020);
    // The loader of the first file is caught at two points: before its decode, where the stop
    // request must keep it from decoding, and within it, where the decode runs to its end but its
    // picture must not appear.
    for (const CImageStatic::ELoadStep nHeldAt : {CImageStatic::loadStarted, CImageStatic::loadDecode}) {
        SCOPED_TRACE(nHeldAt == CImageStatic::loadStarted ? "before its decode" : "in its decode");
        CLoadWatch watch;
        CSignal held, release;
        CImageStatic::SetLoadHook([&](CImageStatic::ELoadStep nStep, CImageStatic::LOAD_PARAM& p) {
            // Counted before the hold below, so a decode that is held is already in the count. The
            // second file is never held.
            if (nStep == CImageStatic::loadDecode) watch.Count(p);
            if (nStep != nHeldAt || p.strPath != strA) return;
            held.Set();
            if (nStep == CImageStatic::loadStarted)
                p.nStop.wait(0);   // until LoadImg asks it to stop
            else
                release.Wait();
        });
        CImageStatic control;
        control.resize(160, 90);
        control.LoadImg(strA, 1);
        // Without this wait the second LoadImg could come before the first loader had reached the
        // step under test.
        ASSERT_TRUE(held.Wait());
        // LoadImg waits for a decode in progress; the decode ends a moment
        // after it has started waiting, or before.
        std::thread releaser([&] { release.Set(); });
        control.LoadImg(strB, 1);
        releaser.join();
        Deliver(control);
        QApplication::processEvents(QEventLoop::AllEvents, 100);
        // Held before its decode, the first file is decoded 0 times; held in it, once. The second
        // is decoded once either way, and its green is what the control shows.
        EXPECT_EQ(watch.Decodes(strA), nHeldAt == CImageStatic::loadStarted ? 0 : 1);
        EXPECT_EQ(watch.Decodes(strB), 1);
        EXPECT_EQ(Shot(control).pixel(80, 45) & 0xFFFFFF, 0x20C020u);
        // The hook refers to this pass's watch and signals, so it is taken away before they go out
        // of scope.
        CImageStatic::SetLoadHook(nullptr);
    }
}

TEST_F(ImageStaticTest, StopDoesNotDeadlockWithALoaderWaitingForTheControl)
{
    const CString strA = WritePicture("a.bmp", 8, 8, 0xFFC02020);
    CLoadWatch watch;
    CSignal arrived;
    // Held after its stop check until the stop is asked for; it then goes
    // for the control's lock, which the stopper must not be holding.
    CImageStatic::SetLoadHook([&](CImageStatic::ELoadStep nStep, CImageStatic::LOAD_PARAM& p) {
        if (nStep == CImageStatic::loadDecode) watch.Count(p);
        if (nStep != CImageStatic::loadBeforeLock) return;
        arrived.Set();
        // Blocks while the stop flag is 0. The loader thus goes on to the lock only when
        // ClearImage has already asked it to stop and is waiting for it.
        p.nStop.wait(0);
    });
    CSignal stopped;
    // Two threads that wait for each other can't be joined, so after ten seconds the process is
    // ended with code 1, without running destructors that would hang as well.
    std::thread watchdog([&] {
        if (stopped.Wait(10000ms)) return;
        std::fprintf(stderr, "the stop and the loader wait for each other\n");
        std::_Exit(1);
    });
    {
        CImageStatic control;
        control.LoadImg(strA, 1);
        ASSERT_TRUE(arrived.Wait());
        EXPECT_EQ(control.ClearImage(), 1);
        stopped.Set();
        EXPECT_FALSE(control.HasImage());
    }
    watchdog.join();
    // The loader passed its earlier stop check before it was held, so it must look again once it
    // has the lock; a decode counted here means it did not.
    EXPECT_EQ(watch.Decodes(strA), 0);
}

TEST_F(ImageStaticTest, StaleNoticeLeavesTheCurrentLoaderAlone)
{
    const CString strA = WritePicture("a.bmp", 8, 8, 0xFFC02020);
    const CString strB = WritePicture("b.bmp", 12, 8, 0xFF20C020);
    CImageStatic control;
    control.resize(160, 90);
    control.LoadImg(strA, 1);
    control.WaitLoad();   // A's notice is queued, not yet handled

    // The file-load lock held elsewhere keeps B from its decode while A's
    // notice is handled; a notice that stopped B would end it undecoded
    // once the lock is let go, at the latest after three seconds.
    CSignal held, release;
    std::thread holder([&] {
        std::lock_guard lock(VyrSystemObjects().m_csGlobalFileLoad);
        held.Set();
        release.Wait(3000ms);
    });
    ASSERT_TRUE(held.Wait());
    // The second loader can't get past the file-load lock, so it is still running when the next
    // line handles the first file's notice.
    control.LoadImg(strB, 1);
    QApplication::processEvents(QEventLoop::AllEvents, 100);
    release.Set();
    holder.join();
    Deliver(control);
    ASSERT_TRUE(control.HasImage());
    // Width 12 belongs to the second file, 8 to the first. It is read before drawing, since
    // drawing lets the decoded image go.
    EXPECT_EQ(control.GetImage().GetWidth(), 12u);
    EXPECT_EQ(Shot(control).pixel(80, 45) & 0xFFFFFF, 0x20C020u);
}

TEST_F(ImageStaticTest, ManyControlsDecodeOneFileAtATime)
{
    constexpr int s_nControls = 100;
    const CString strFile = WritePicture("small.bmp", 8, 8, 0xFF2080C0);
    std::mutex mutex;
    std::condition_variable cv;
    int nStarted = 0, nActive = 0, nMostActive = 0, nDecodes = 0;
    // Each decode waits until every loader has started, so loaders that
    // were not kept apart would all be decoding together.
    CImageStatic::SetLoadHook([&](CImageStatic::ELoadStep nStep, CImageStatic::LOAD_PARAM&) {
        // Held while the counters change. The wait in the decode step gives it up, so the other
        // loaders can still report that they have started; otherwise the count could not reach
        // 100.
        std::unique_lock lock(mutex);
        if (nStep == CImageStatic::loadStarted) {
            ++nStarted;
            cv.notify_all();
        } else if (nStep == CImageStatic::loadDecode) {
            ++nDecodes;
            // Raised on entry to a decode and lowered by the decoded step, so the highest value
            // seen is the number of decodes that overlapped.
            nMostActive = std::max(nMostActive, ++nActive);
            cv.wait_for(lock, 5s, [&] { return nStarted == s_nControls; });
        } else if (nStep == CImageStatic::loadDecoded) {
            --nActive;
        }
    });
    // Declared after the mutex and counters that the hook refers to, so the controls are destroyed
    // before them.
    std::vector<std::unique_ptr<CImageStatic>> controls;
    for (int i = 0; i < s_nControls; ++i) {
        controls.push_back(std::make_unique<CImageStatic>());
        controls.back()->LoadImg(strFile, 1);
    }
    for (auto& p : controls) p->WaitLoad();
    QApplication::processEvents(QEventLoop::AllEvents, 100);
    // Each control decodes the file for itself, 100 decodes for one path: the lock keeps them
    // apart in time but shares no result.
    EXPECT_EQ(nDecodes, s_nControls);
    EXPECT_EQ(nMostActive, 1);
    for (auto& p : controls) EXPECT_TRUE(p->HasImage());
}

} // namespace
