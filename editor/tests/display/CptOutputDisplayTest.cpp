// The numbered-image output program as an operator meets it: the real
// CptOutput started without a line fills its input dialog by mouse and
// keys, and the output it starts runs to its end with the bar painted;
// started for a preview, its picture buttons act on the preview. The
// controls are found from the dialogs' layouts in dialog units, scaled by
// the client size the window shows.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "editor/tests/EditorCaptions.h"
#include "editor/tests/display/HostOnDisplay.h"
#include "editor/tests/display/RenderLibraryMapped.h"
#include "platform/Registry.h"
#include "platform/WinPath.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"

namespace {

constexpr const char* s_pszInputTitle = "Lumora 連番出力";
constexpr const char* s_pszPreviewTitle = "プレビュー";
constexpr QRgb s_rgbCaption = 0xC02040;

// A caption of two planes under C:\lay: a half-transparent band fades in
// on plane 1, then an opaque title on plane 2, which lies under plane 1;
// both stay. Each is a plain rectangle of the 1920 x 1080 picture, so a
// point inside reads one colour at any scale.
constexpr QRect s_rcBand(240, 540, 1440, 460), s_rcTitle(600, 640, 720, 260);
constexpr DWORD s_dwBand = 0x80204080u, s_dwTitle = 0xFFF0E020u;

bool WriteTwoPlaneCaption()
{
    const CString strFolder(u"C:\\lay\\");
    std::filesystem::create_directories(kw::MapPath(strFolder));
    const auto plane = [&](const char16_t* pszName, const QRect& rc, DWORD dwColour) {
        CKWFrameBuffer fb(1920, 1080, 1);
        DWORD* p = fb.GetBufferDWord();
        for (int y = rc.top(); y <= rc.bottom(); ++y)
            for (int x = rc.left(); x <= rc.right(); ++x) p[y * 1920 + x] = dwColour;
        return CKWTargaImage().SaveImage((strFolder + pszName).GetString(), &fb, 0) == 0;
    };
    if (!plane(u"Lay00-HD.TGA", s_rcBand, s_dwBand) || !plane(u"Lay01-HD.TGA", s_rcTitle, s_dwTitle) ||
        !plane(u"X001-HD.TGA", s_rcBand, s_dwBand))
        return false;
    const auto step = [](int nWaitType, int nWait, int nLayer1, int nEnd1, int nLayer2, int nEnd2) {
        VYR_LAYER_STEP_INFO st {};
        st.TakeType = int16_t(nWaitType);
        st.TakeWait = int16_t(nWait);
        st.Plane1LayerNo = int16_t(nLayer1);
        st.Plane2LayerNo = int16_t(nLayer2);
        st.Plane1EndState = int16_t(nEnd1);
        st.Plane2EndState = int16_t(nEnd2);
        return st;
    };
    VYR_LAYER_INFO list;
    std::memset(&list, 0, sizeof list);
    std::memcpy(list.Tag, "Lumora Lay", 10);
    list.LayerCount = 2;
    list.LayerWaitType = 1;   // waits in frames
    list.LayerStepSize = 2;
    list.Step[0] = step(0, 0, 1, 1, 0, 0);
    list.Step[1] = step(2, 10, 1, 5, 2, 1);
    {
        std::ofstream out(kw::MapPath(strFolder + u"CptEvLay.lay"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(&list), sizeof list);
        if (!out) return false;
    }
    const auto event = [](const std::u16string& strName, int nInType) {
        VYR_EVENT_INFO_W e;
        std::memset(&e, 0, sizeof e);
        std::copy(strName.begin(), strName.end(), e.FileName);
        e.Use = 1;
        e.SizeCode = 2;
        e.InEffect.Type = int16_t(nInType);
        e.InEffect.Pattern = 70;   // fade
        e.InEffect.Speed = 8;
        return e;
    };
    const VYR_EVENT_INFO_W band = event(u"Lay00.TGA", 8), title = event(u"Lay01.TGA", 8);
    const VYR_EVENT_INFO_W caption = event(u"CptEvLay.lay", 12);   // played by its steps
    return CVyrFiles::SaveEventInfo((strFolder + u"Lay00.DAT").GetString(), &band) == 1 &&
           CVyrFiles::SaveEventInfo((strFolder + u"Lay01.DAT").GetString(), &title) == 1 &&
           CVyrFiles::SaveEventInfo((strFolder + u"X001.dat").GetString(), &caption) == 1;
}

// A caption colour over what lies under it, as straight alpha mixes it.
QRgb Over(DWORD dwColour, QRgb rgbBack)
{
    const int a = int(dwColour >> 24);
    const auto mix = [a](int c, int b) { return (c * a + b * (255 - a) + 127) / 255; };
    return qRgb(mix(int(dwColour >> 16 & 0xFF), qRed(rgbBack)), mix(int(dwColour >> 8 & 0xFF), qGreen(rgbBack)),
                mix(int(dwColour & 0xFF), qBlue(rgbBack)));
}

bool Within(QRgb a, QRgb b, int nTolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= nTolerance && std::abs(qGreen(a) - qGreen(b)) <= nTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= nTolerance;
}

void SetRendererSetting(const char16_t* pszValue)
{
    HKEY h = nullptr;
    DWORD dwDisp = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\Output", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &h, &dwDisp),
              ERROR_SUCCESS);
    const std::u16string s(pszValue);
    RegSetValueEx(h, u"Renderer", 0, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                  DWORD((s.size() + 1) * sizeof(char16_t)));
    RegCloseKey(h);
}

class CptOutputOnDisplay : public CHostOnDisplayTest {
protected:
    void SetUp() override
    {
        CHostOnDisplayTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        std::filesystem::create_directories(File("program/logs"));
        std::ofstream(File("program/CptSystem.Env"), std::ios::binary)
            << "SETQVSLOGFOLDER=" << File("program/logs") << "\r\nSETQVSLOGTYPE=1\r\n";
        SaveEnv("KW_PROGRAM_DIR", File("program"));
        // The caption: its left half clear, the right half coloured.
        std::filesystem::create_directories(kw::MapPath(CString(u"C:\\cap")));
        CKWFrameBuffer fb(1920, 1080, 1);
        DWORD* p = fb.GetBufferDWord();
        for (int y = 0; y < 1080; ++y)
            for (int x = 960; x < 1920; ++x) p[y * 1920 + x] = 0xFF000000u | s_rgbCaption;
        ASSERT_EQ(CKWTargaImage().SaveImage(u"C:\\cap\\X001-HD.TGA", &fb, 0), 0);
        VYR_EVENT_INFO_W event;
        std::memset(&event, 0, sizeof event);
        const std::u16string name = u"A001.TGA";
        std::copy(name.begin(), name.end(), event.FileName);
        event.Use = 1;
        event.SizeCode = 2;
        ASSERT_EQ(CVyrFiles::SaveEventInfo(u"C:\\cap\\X001.dat", &event), 1);
    }
    bool Start(const std::vector<CString>& args)
    {
        std::vector<CString> argv{u"CptOutput"};
        argv.insert(argv.end(), args.begin(), args.end());
        return m_show.CreateProcess(CString(KW_CPTOUTPUT_PATH), argv) != FALSE;
    }
    std::optional<CXWindow> Window(const char* pszTitle)
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.title == pszTitle && w.pid == static_cast<int>(m_show.GetProcessId())) return w;
        return std::nullopt;
    }
    // A point given in the dialog's units, on the screen.
    static QPoint At(const CXWindow& w, QSize sizeDlu, int x, int y)
    {
        return QPoint(w.client.left() + x * w.client.width() / sizeDlu.width(),
                      w.client.top() + y * w.client.height() / sizeDlu.height());
    }
    // A rectangle given in the dialog's units, on the screen.
    static QRect Rect(const CXWindow& w, QSize sizeDlu, int x, int y, int cx, int cy)
    {
        return QRect(At(w, sizeDlu, x, y), At(w, sizeDlu, x + cx, y + cy) - QPoint(1, 1));
    }
    // Typed into the edit once it has the focus (it turns light then);
    // each step waits for the screen, since keys and the pointer reach the
    // program by separate roads and a click could pass keys still queued.
    bool TypeInto(const QRect& rcEdit, const std::string& strText, bool bClear = false)
    {
        if (!ClickIntoLightEdit(m_x, rcEdit)) return false;
        if (bClear) {
            m_x.Key("End");
            for (int i = 0; i < 8; ++i) m_x.Key("BackSpace");
        }
        const QImage before = m_x.Grab().copy(rcEdit);
        m_x.Type(strText);
        return m_x.WaitFor([&] { return m_x.Grab().copy(rcEdit) != before; }, 5000);
    }
    // The window once the window manager has placed it for good and the
    // program has painted it in its background colour.
    std::optional<CXWindow> Settled(const char* pszTitle, QRgb rgbBack)
    {
        std::optional<CXWindow> last;
        const bool bSettled = m_x.WaitFor([&] {
            const std::optional<CXWindow> now = Window(pszTitle);
            const bool bSame = now && last && now->client == last->client;
            last = now;
            // Compared again once the program has handled what moved it.
            if (!bSame) {
                if (now) m_x.Settle(now->id, 5000);
                return false;
            }
            return Count(m_x.Grab(), rgbBack, now->client) > 1000;
        });
        return bSettled ? last : std::nullopt;
    }
    static int Count(const QImage& image, QRgb rgb, const QRect& rc)
    {
        int n = 0;
        for (int y = rc.top(); y <= rc.bottom(); ++y)
            for (int x = rc.left(); x <= rc.right(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == rgb) ++n;
        return n;
    }
    DWORD WaitExit()
    {
        EXPECT_EQ(m_show.WaitForSingleObject(60000), WAIT_OBJECT_0);
        DWORD dwExit = 0;
        m_show.GetExitCodeProcess(&dwExit);
        return dwExit;
    }
};

} // namespace

TEST_F(CptOutputOnDisplay, TheOperatorFillsTheInputAndTheOutputRunsToItsEnd)
{
    ASSERT_TRUE(Start({}));
    const std::optional<CXWindow> input = Settled(s_pszInputTitle, 0x555555);
    ASSERT_TRUE(input.has_value()) << Shot("no input dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive(s_pszInputTitle); }, 5000)) << Shot("input inactive");
    const QSize dlu(316, 318);
    ASSERT_TRUE(TypeInto(Rect(*input, dlu, 10, 32, 274, 12), "C:\\cap\\X001.dat")) << Shot("source");
    ASSERT_TRUE(TypeInto(Rect(*input, dlu, 76, 58, 206, 12), "D:\\out")) << Shot("folder");
    ASSERT_TRUE(TypeInto(Rect(*input, dlu, 76, 74, 120, 12), "cap")) << Shot("name");
    // Small stills in pixels, many of them, so that the run is seen.
    const QRect rcPixel = Rect(*input, dlu, 236, 246, 66, 12);
    ASSERT_TRUE(ClickChanges(QRect(rcPixel.topLeft(), QSize(12, rcPixel.height())), rcPixel)) << Shot("pixel");
    ASSERT_TRUE(TypeInto(Rect(*input, dlu, 188, 276, 32, 12), "64", true)) << Shot("width");
    // Still frames after the caption: the Out stage writes them while the
    // worker counts, so the bar moves.
    ASSERT_TRUE(TypeInto(Rect(*input, dlu, 76, 274, 50, 12), "3000", true)) << Shot("tail");
    Shot("input filled");
    const QPoint ok = At(*input, dlu, 36, 307);
    m_x.Click(ok.x(), ok.y());

    // The progress dialog: smaller than the input dialog, with the bar's
    // lit segments once it writes.
    std::optional<CXWindow> progress;
    ASSERT_TRUE(m_x.WaitFor([&] {
        progress = Window(s_pszInputTitle);
        return progress && progress->client.height() < input->client.height() / 2;
    })) << Shot("no progress dialog");
    QImage lit;
    const bool bLit = m_x.WaitFor([&] {
        lit = m_x.Grab();
        return Count(lit, 0x00FF00, progress->client) > 0;
    }, 30000);
    Shot("progress");
    EXPECT_TRUE(bLit) << "the bar's segments lit while writing";
    // The close box asks first; Enter takes the default, Cancel, and the
    // run goes on.
    m_x.CloseWindow(progress->id);
    EXPECT_TRUE(m_x.WaitFor([&] { return Window("CptOutput").has_value(); }, 10000)) << Shot("no question");
    Shot("question");
    m_x.Key("Return");
    EXPECT_EQ(WaitExit(), 99u);
    const std::string strOut = kw::MapPath(CString(u"D:\\out"));
    EXPECT_TRUE(std::filesystem::exists(strOut + "/cap00000.tga"));
    EXPECT_TRUE(std::filesystem::exists(strOut + "/cap03000.tga"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(strOut), std::filesystem::directory_iterator()),
              3000 + 1) << "the caption's frame and the tail";
}

// MXF as the operator chooses it: the frame formats the kind cannot write
// grey at once, the top-field-first interlace alone staying; OK with the
// greyed field-unit format still chosen is refused with a box naming the
// rule, the dialog stays and nothing is written; the interlace still takes
// a click.
TEST_F(CptOutputOnDisplay, MxfGreysTheFormatsItCannotWriteAndOkRefusesOne)
{
    ASSERT_TRUE(Start({}));
    const std::optional<CXWindow> input = Settled(s_pszInputTitle, 0x555555);
    ASSERT_TRUE(input.has_value()) << Shot("no input dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive(s_pszInputTitle); }, 5000)) << Shot("input inactive");
    const QSize dlu(316, 318);
    // A format radio's caption, clear of its mark; its light pixels are the
    // text of an enabled radio.
    const auto caption = [&](int nFormat) { return Rect(*input, dlu, 156, 164 + 13 * nFormat, 120, 12); };
    const auto light = [&](int nFormat) {
        const QImage screen = m_x.Grab();
        const QRect rc = caption(nFormat);
        int n = 0;
        for (int y = rc.top(); y <= rc.bottom(); ++y)
            for (int x = rc.left(); x <= rc.right(); ++x) n += qGray(screen.pixel(x, y)) > 0xD0;
        return n;
    };
    const auto formats = [&] {
        std::string str;
        for (int f = 0; f < 4; ++f) str += light(f) >= 20 ? '1' : '0';
        return str;
    };
    ASSERT_TRUE(m_x.WaitFor([&] { return formats() == "1111"; }, 5000)) << formats() << Shot("formats of TGA");
    ASSERT_TRUE(TypeInto(Rect(*input, dlu, 10, 32, 274, 12), "C:\\cap\\X001.dat")) << Shot("source");
    ASSERT_TRUE(TypeInto(Rect(*input, dlu, 76, 58, 206, 12), "D:\\out")) << Shot("folder");
    ASSERT_TRUE(TypeInto(Rect(*input, dlu, 76, 74, 120, 12), "cap")) << Shot("name");
    // The extension's list, opened by a click; its last entry is .MXF.
    const QRect rcExt = Rect(*input, dlu, 76, 106, 50, 12);
    m_x.Click(rcExt.center().x(), rcExt.center().y());
    // The open list's white rows under the combo, seven of them.
    int nTop = -1, nBottom = -1;
    ASSERT_TRUE(m_x.WaitFor([&] {
        const QImage screen = m_x.Grab();
        nTop = nBottom = -1;
        for (int y = rcExt.bottom(); y < screen.height(); ++y) {
            const bool bWhite = (screen.pixel(rcExt.center().x(), y) & 0xFFFFFF) == 0xFFFFFF;
            if (bWhite && nTop < 0) nTop = y;
            if (!bWhite && nTop >= 0) break;
            if (bWhite) nBottom = y;
        }
        return nTop >= 0 && nBottom - nTop > 7 * 8;
    }, 5000)) << Shot("extension list");
    m_x.Click(rcExt.center().x(), nBottom - (nBottom - nTop) / 14);
    EXPECT_TRUE(m_x.WaitFor([&] { return formats() == "0010"; }, 5000)) << formats() << Shot("formats of MXF");
    Shot("mxf chosen");

    const QPoint ok = At(*input, dlu, 36, 307);
    m_x.Click(ok.x(), ok.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Window("CptOutput").has_value(); }, 10000)) << Shot("no refusal");
    Shot("refused");
    m_x.Key("Return");
    EXPECT_TRUE(m_x.WaitFor([&] { return !Window("CptOutput").has_value(); }, 10000)) << Shot("box stays");
    EXPECT_TRUE(Window(s_pszInputTitle).has_value()) << Shot("input closed");
    EXPECT_FALSE(std::filesystem::exists(kw::MapPath(CString(u"D:\\out")))) << "nothing written";

    // The interlace the kind writes still takes a click.
    ASSERT_TRUE(Reactivate(s_pszInputTitle)) << Shot("input inactive again");
    const QRect rcMark2 = Rect(*input, dlu, 142, 190, 12, 12);
    EXPECT_TRUE(ClickChanges(rcMark2, rcMark2)) << Shot("interlace clicked");
    Shot("interlace checked");
    m_x.CloseWindow(input->id);
}

TEST_F(CptOutputOnDisplay, ThePreviewsButtonsActOnThePreview)
{
    // A grey background: its colour reads the same with red and blue either
    // way round.
    ASSERT_TRUE(Start({u",1,1,C:\\cap\\X001.dat,,0,0x00808080,1,1,0,0,0,0,0,0,"}));
    const std::optional<CXWindow> preview = Settled(s_pszPreviewTitle, 0x686868);
    ASSERT_TRUE(preview.has_value()) << Shot("no preview dialog");
    // The left, clear half of the picture and the button row under it.
    const QRect rcClear(preview->client.left() + 20, preview->client.top() + 20, 280, 300);
    const QRect rcCaption(preview->client.left() + 340, preview->client.top() + 20, 280, 300);
    const int y = preview->client.top() + 360 + 5 + 14;
    const auto button = [&](int nLeft) { return QRect(preview->client.left() + nLeft, y - 14, 56, 28); };
    // The caption plays by itself, over the colour background.
    EXPECT_TRUE(m_x.WaitFor([&] {
        const QImage screen = m_x.Grab();
        return Count(screen, s_rgbCaption, rcCaption) > 1000 && Count(screen, 0x808080, rcClear) > 1000;
    }, 10000)) << Shot("on air");
    // Enter and Escape leave it open: it still shows once the program has
    // handled them (a dialog it closes it hides before it answers).
    m_x.Key("Escape");
    m_x.Key("Return");
    EXPECT_TRUE(SettleShow() && m_x.Viewable(preview->id)) << Shot("closed by a key");
    // RESET: the background goes black; CLEAR takes the caption off.
    ASSERT_TRUE(ClickChanges(button(315), rcClear)) << Shot("RESET");
    EXPECT_TRUE(m_x.WaitFor([&] { return Count(m_x.Grab(), 0x000000, rcClear) > 1000; }, 10000)) << Shot("after reset");
    ASSERT_TRUE(ClickChanges(button(127), rcCaption)) << Shot("CLEAR");
    EXPECT_TRUE(m_x.WaitFor([&] { return Count(m_x.Grab(), s_rgbCaption, rcCaption) == 0; }, 10000)) << Shot("cleared");
    Shot("preview");
    m_x.CloseWindow(preview->id);
    EXPECT_EQ(WaitExit(), 0u);
}

// The preview of a two-plane caption: background, band and title read at
// a named point each; then the dialog is enlarged by its corner and the
// caption fills the larger preview, the same points read again at its
// scale.
class CptOutputPreviewOnDisplay : public CptOutputOnDisplay {
protected:
    // pszRenderer: the value of the setting Output\Renderer, "" for none.
    void ShowTwoPlanesAndEnlarge(const char16_t* pszRenderer)
    {
        // The render library beside the program, as it is installed.
        std::filesystem::create_symlink(KW_RENDER_LIBRARY, File("program/libLumora3DRender.so"));
        ASSERT_TRUE(WriteTwoPlaneCaption());
        SetRendererSetting(pszRenderer);
        constexpr QRgb rgbBack = 0x808080;
        // Points of the 1920 x 1080 picture.
        const struct { const char* what; QPoint pt; QRgb rgb; } points[] = {
            {"background", {300, 180}, rgbBack},
            {"band", {360, 900}, Over(s_dwBand, rgbBack)},
            {"title under the band", {960, 771}, Over(s_dwBand, QRgb(s_dwTitle & 0xFFFFFF))},
        };
        ASSERT_TRUE(Start({u",1,1,C:\\lay\\X001.dat,,0,0x00808080,1,1,0,0,0,0,0,0,"}));
        const std::optional<CXWindow> preview = Settled(s_pszPreviewTitle, 0x686868);
        ASSERT_TRUE(preview.has_value()) << Shot("no preview dialog");
        if (pszRenderer[0] != 0) { EXPECT_TRUE(HasRenderLibrary(m_show.GetProcessId())); }
        const int nRowH = preview->client.height() - 360;
        // The caption waits for its take: TAKE, the second button, once the
        // dialog has enabled it (a click before then changes nothing).
        const QRect take(preview->client.left() + 66, preview->client.top() + 360 + 5, 56, 28);
        const QPoint band = preview->client.topLeft() + points[1].pt / 3;
        ASSERT_TRUE(ClickChanges(take, QRect(band, QSize(4, 4)))) << Shot("TAKE");
        // Every point within 8 of its colour, in a preview of nWidth at
        // the client's top left.
        std::string strWhy;
        const auto shows = [&](const QRect& client, int nWidth) {
            const QImage screen = m_x.Grab();
            strWhy.clear();
            bool bAll = true;
            for (const auto& pt : points) {
                const QPoint at = client.topLeft() + pt.pt * nWidth / 1920;
                const QRgb rgb = screen.pixel(at) & 0xFFFFFF;
                if (!Within(rgb, pt.rgb, 8)) {
                    bAll = false;
                    strWhy += std::string(pt.what) + " " + QString::number(rgb, 16).toStdString() + " ";
                }
            }
            return bAll;
        };
        EXPECT_TRUE(m_x.WaitFor([&] { return shows(preview->client, 640); }, 15000)) << strWhy << Shot("two planes");
        Shot("two planes");

        // The corner grip dragged down and to the right.
        QRect client;
        for (int nTry = 0; nTry < 3 && client.width() <= preview->client.width() + 100; ++nTry) {
            ASSERT_TRUE(Reactivate(s_pszPreviewTitle));
            const std::optional<CXWindow> now = Window(s_pszPreviewTitle);
            ASSERT_TRUE(now.has_value());
            const QPoint from(now->frame.right() - 5, now->frame.bottom() - 1);
            m_x.Press(from.x(), from.y());
            for (int i = 1; i <= 4; ++i) {
                const QRect before = Window(s_pszPreviewTitle)->client;
                m_x.MoveTo(from.x() + 80 * i, from.y() + 45 * i);
                // The window manager's first motion of a drag starts the
                // resize and resizes nothing.
                if (m_x.SettleWindowManager() && Window(s_pszPreviewTitle)->client == before) continue;
                m_x.WaitFor([&] { return Window(s_pszPreviewTitle)->client != before; }, 2000);
            }
            m_x.Release();
            m_x.WaitFor([&] { return Window(s_pszPreviewTitle)->client.width() > preview->client.width() + 100; },
                        3000);
            client = Window(s_pszPreviewTitle)->client;
        }
        ASSERT_GT(client.width(), preview->client.width() + 100) << Shot("not enlarged");
        ASSERT_TRUE(m_x.Settle(Window(s_pszPreviewTitle)->id));
        client = Window(s_pszPreviewTitle)->client;
        const int nWidth = std::max(640, std::min(client.width(), (client.height() - nRowH) * 16 / 9));
        EXPECT_GT(nWidth, 700);
        EXPECT_TRUE(m_x.WaitFor([&] { return shows(client, nWidth); }, 15000)) << strWhy << Shot("enlarged");
        Shot("enlarged");
        m_x.CloseWindow(preview->id);
        EXPECT_EQ(WaitExit(), 0u);
    }
    // Whether the program's logs name the renderer that served, as the
    // choice logs it.
    bool LogSays(const std::string& strText)
    {
        // The log may be written in UTF-16; the text is ASCII.
        std::string strWide;
        for (const char c : strText) strWide += {c, '\0'};
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(File("program/logs"), ec)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string strAll((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (strAll.find(strText) != std::string::npos || strAll.find(strWide) != std::string::npos) return true;
        }
        return false;
    }
};

// The default renderer on this machine's software rasteriser: the caption
// is 2D, so the software renderer serves it.
TEST_F(CptOutputPreviewOnDisplay, ATwoPlaneCaptionOnTheDefaultRendererFillsTheEnlargedDialog)
{
    ShowTwoPlanesAndEnlarge(u"");
    EXPECT_TRUE(LogSays("output renderer: the software renderer (auto: 2D work, GL is the software rasteriser"));
    EXPECT_FALSE(LogSays("moves to it"));
}

TEST_F(CptOutputPreviewOnDisplay, ATwoPlaneCaptionOnTheRenderLibraryAskedForFillsTheEnlargedDialog)
{
    ShowTwoPlanesAndEnlarge(u"libLumora3DRender.so");
    EXPECT_TRUE(LogSays("output renderer: the render library (Output\\Renderer names the render library)"));
}

// The captions the editor files for an output, played in the preview as
// the movie plays them: a caption of a 2D and a 3D layer shows the band
// fading in and then the box wiping in, row by row from its top (a row
// across its middle is dark or whole, never under way); a 3D caption's
// text timer, and one on the 3D layer of a two-layer caption, draws its
// digits and counts on.
class CptOutputEditorCaptionOnDisplay : public CptOutputPreviewOnDisplay {
protected:
    static constexpr QRgb s_rgbBack = 0x808080;
    // The preview of the caption saved in pszFolder, taken: TAKE is
    // clicked once the output stands the caption ready for it (its log
    // says so), and again until the caption plays (fnPlays says so of the
    // screen); a click before the dialog enabled it, or while the output
    // moves to the render library, changes nothing. Its client.
    std::optional<CXWindow> PreviewTaken(const char16_t* pszFolder, const std::function<bool(const QImage&)>& fnPlays)
    {
        std::filesystem::create_symlink(KW_RENDER_LIBRARY, File("program/libLumora3DRender.so"));
        CString strLine;
        strLine.Format(u",1,1,%stemp.dat,,0,0x00808080,1,1,0,0,0,0,0,0,", pszFolder);
        if (!Start({strLine})) return std::nullopt;
        std::optional<CXWindow> preview = Settled(s_pszPreviewTitle, 0x686868);
        if (!preview) return std::nullopt;
        m_preview = *preview;
        const QRect take(preview->client.left() + 66, preview->client.top() + 360 + 5, 56, 28);
        // Played in, the caption waits for its take, and TAKE shows enabled
        // again as it did before the stand-by greyed it: a click sooner is
        // lost and costs the wait for a picture that cannot come.
        const QImage enabled = m_x.Grab(take);
        m_x.WaitFor([&] { return LogSays("End statusOATake") && m_x.Grab(take) == enabled; }, 5000);
        for (int nTry = 0; nTry < 5; ++nTry) {
            m_x.Click(take.center().x(), take.center().y());
            if (m_x.WaitFor([&] { return fnPlays(m_x.Grab()); }, 3000)) return preview;
        }
        return std::nullopt;
    }
    // How much of the box is wiped in: its lit red pixels on a grid of
    // it, whichever way the wipe runs.
    int BoxLit(const QImage& screen, int* pCount) const
    {
        using namespace editorcaptions;
        int nLit = 0, n = 0;
        for (int y = kBoxTop + 30; y < kBoxBottom - 30; y += 30)
            for (int x = kBoxLeft + 30; x < kBoxRight - 30; x += 12, ++n) {
                const QRgb rgb = screen.pixel(At(m_preview, x, y));
                nLit += qRed(rgb) > 200 && qGreen(rgb) < 60 ? 1 : 0;
            }
        if (pCount) *pCount = n;
        return nLit;
    }
    // The 3D layer's box wipes in on the screen as it plays, frame by
    // frame (some of its grid lit, some not yet), and then stands whole.
    void ExpectBoxWipesIn()
    {
        int n = 0;
        std::string strLit;
        const auto lit = [&] {
            const int nLit = BoxLit(m_x.Grab(), &n);
            strLit += " " + std::to_string(nLit);
            return nLit;
        };
        EXPECT_TRUE(m_x.WaitFor([&] {
            const int nLit = lit();
            return nLit > n / 10 && nLit < n * 9 / 10;
        }, 30000)) << Shot("no wipe under way") << "box lit of " << n << ":" << strLit;
        EXPECT_TRUE(m_x.WaitFor([&] { return lit() == n; }, 30000)) << Shot("no box") << strLit;
    }
    // The preview of the caption saved in pszFolder, taken once its box
    // shows: the timer drawn in rc shows digits (nSettle ms after they
    // first show), and others a second on.
    void ExpectTheTimerCountsInThePreview(const char16_t* pszFolder, const RECT& rc, int nSettle = 0)
    {
        const std::optional<CXWindow> preview =
            PreviewTaken(pszFolder, [&](const QImage& screen) { return BoxLit(screen, nullptr) > 0; });
        ASSERT_TRUE(preview.has_value()) << Shot("no preview taken");
        const QRect timer(At(*preview, int(rc.left), int(rc.top)), At(*preview, int(rc.right), int(rc.bottom)));
        // Digits over the grey: some pixels light, some the grey between them.
        const auto digits = [&](const QImage& image) {
            int nLight = 0, nBack = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb rgb = image.pixel(x, y) & 0xFFFFFF;
                    nLight += qGreen(rgb) > 200 ? 1 : 0;
                    nBack += rgb == s_rgbBack ? 1 : 0;
                }
            return nLight > 10 && nBack > image.width() * image.height() / 4;
        };
        QImage first;
        ASSERT_TRUE(m_x.WaitFor([&] { return digits(first = m_x.Grab().copy(timer)); }, 15000))
            << Shot("no digits");
        const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(nSettle);
        ASSERT_TRUE(m_x.WaitFor([&] {
            first = m_x.Grab().copy(timer);
            return std::chrono::steady_clock::now() >= settled;
        }, 15000));
        EXPECT_TRUE(digits(first));
        const auto t0 = std::chrono::steady_clock::now();
        QImage later;
        ASSERT_TRUE(m_x.WaitFor([&] {
            later = m_x.Grab().copy(timer);
            return std::chrono::steady_clock::now() - t0 >= std::chrono::seconds(1);
        }, 15000));
        Shot("timer a second on");
        EXPECT_TRUE(digits(later));
        EXPECT_NE(first, later) << "the digits a second on are others";
        m_x.CloseWindow(preview->id);
        EXPECT_EQ(WaitExit(), 0u);
    }
    CXWindow m_preview;
    // A caption point of the 640 x 360 preview.
    static QPoint At(const CXWindow& w, int x, int y) { return w.client.topLeft() + QPoint(x / 3, y / 3); }
};

TEST_F(CptOutputEditorCaptionOnDisplay, TwoLayersPlayInThePreviewTheBandFadingIn)
{
    using namespace editorcaptions;
    {
        CDocument document;
        document.MakeBandAndBox(120, 120);
        ASSERT_EQ(document.Save(u"C:\\mix\\"), 1);
    }
    std::string strSeen;
    // Half faded: neither the grey behind nor the band's own blue.
    const auto fading = [&](const QImage& screen) {
        const QRgb band = screen.pixel(At(m_preview, 960, 900)) & 0xFFFFFF;
        strSeen += " " + QString::number(band, 16).toStdString();
        return qRed(band) > 16 && qRed(band) < 112 && qBlue(band) > 140 && qBlue(band) < 240;
    };
    const std::optional<CXWindow> preview = PreviewTaken(u"C:\\mix\\", fading);
    ASSERT_TRUE(preview.has_value()) << Shot("no preview taken") << strSeen;
    ExpectBoxWipesIn();
    EXPECT_EQ(m_x.Grab().pixel(At(*preview, 960, 900)) & 0xFFFFFF, 0x0000FFu);
    m_x.CloseWindow(preview->id);
    EXPECT_EQ(WaitExit(), 0u);
}

// The 3D layer beside an empty 2D layer, filed as layers all the same:
// the preview plays its wipe too.
TEST_F(CptOutputEditorCaptionOnDisplay, ABoxBesideAnEmptyLayerPlaysItsWipeInThePreview)
{
    using namespace editorcaptions;
    {
        CDocument document;
        document.MakeBandAndBox(120, 120);
        document.EmptyLayer(0);
        ASSERT_EQ(document.Save(u"C:\\box\\"), 1);
    }
    const std::optional<CXWindow> preview =
        PreviewTaken(u"C:\\box\\", [&](const QImage& screen) { return BoxLit(screen, nullptr) > 0; });
    ASSERT_TRUE(preview.has_value()) << Shot("no preview taken");
    ExpectBoxWipesIn();
    m_x.CloseWindow(preview->id);
    EXPECT_EQ(WaitExit(), 0u);
}

TEST_F(CptOutputEditorCaptionOnDisplay, ATextTimerCountsOnInThePreview)
{
    using namespace editorcaptions;
    RECT rc {};
    {
        CDocument document;
        document.MakeBoxAndTimer(240, &rc);
        ASSERT_EQ(document.Save(u"C:\\tim\\"), 1);
    }
    ExpectTheTimerCountsInThePreview(u"C:\\tim\\", rc);
}

// The text timer on the 3D layer of a two-layer caption counts on while
// that layer plays its slow wipe, and after a quick wipe once the caption
// has come to rest and stands.
class CptOutputLayerTimerOnDisplay : public CptOutputEditorCaptionOnDisplay,
                                     public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CptOutputLayerTimerOnDisplay, ALayersTextTimerCountsOnInThePreview)
{
    using namespace editorcaptions;
    const auto [nWipe, nSettle] = GetParam();
    RECT rc {};
    {
        CDocument document;
        document.MakeBandAndBox(30, nWipe);
        CDocument::AddTimer(document.Doc().GetLayer(1), &rc);
        ASSERT_EQ(document.Save(u"C:\\ltim\\"), 1);
    }
    ExpectTheTimerCountsInThePreview(u"C:\\ltim\\", rc, nSettle);
}

INSTANTIATE_TEST_SUITE_P(WhileTheLayerPlaysAndAtRest, CptOutputLayerTimerOnDisplay,
                         ::testing::Values(std::pair {240, 0}, std::pair {10, 2000}));
