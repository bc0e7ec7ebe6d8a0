// The clipboard, new-object, picture, logo and conversion commands on
// documents built here: a private $KW_ROOT with the image cache in it, the
// in-memory clipboard, a fixed clock and movie previews served by a fake.
#include "engine/command/CptDrawCommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/CptDrawVideo.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/scenestore/MovieFrames.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/LogLines.h"
#include "engine/tests/MediaTestFiles.h"
#include "platform/Clipboard.h"
#include "platform/File.h"
#include "system/base/VyrFiles.h"

namespace {

// 2024-03-05 09:07:05 local time; sleeping costs nothing.
class CFixedClock final : public IKwClock {
public:
    // Installs itself as the program-wide clock for as long as it lives, so only one should exist
    // at a time.
    CFixedClock() { KwSetClock(this); }
    ~CFixedClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override
    {
        *p = SYSTEMTIME{};
        p->wYear = 2024, p->wMonth = 3, p->wDay = 5, p->wHour = 9, p->wMinute = 7, p->wSecond = 5;
    }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    // The counter stands still, so measured times are 0; the frequency is kept above 0 because it
    // serves as a divisor.
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD) override {}
};

// A movie preview of a fixed size for any existing file.
class CFakeMovies final : public CMovieFrameSource {
public:
    // Registers itself as the program-wide frame source. The destructor takes it out again, so no
    // pointer to a dead object stays behind.
    CFakeMovies() { SetMovieFrameSource(this); }
    ~CFakeMovies() override { SetMovieFrameSource(nullptr); }
    int ReadFrame(const CString&, CKWFrameBuffer* pFb, int) override
    {
        pFb->DeleteFrameBuffer();
        return pFb->CreateFrameBuffer(640, 360, 1);
    }
    // Ignores the path and reports 30 frames with success as 0. The count is written
    // unconditionally, so a caller has to pass a valid pointer.
    int LoadPreview(const CString&, CKWFrameBuffer* pFb, uint32_t* pCount) override
    {
        pFb->DeleteFrameBuffer();
        pFb->CreateFrameBuffer(640, 360, 0);
        *pCount = 30;
        return 0;
    }
};

// A 32-bit bottom-up DIB of w x h pixels.
std::string Dib32(int w, int h)
{
    // A 40-byte header followed by 4 bytes a pixel, so 8 x 4 pixels take 40 + 128 = 168 bytes.
    // Rows of 32-bit pixels are already aligned to 4 bytes and need no padding. The pixel bytes
    // are all 0x40.
    std::string dib(40 + size_t(w) * size_t(h) * 4, '\x40');
    std::memset(dib.data(), 0, 40);
    // The header size, width and height come first in a BITMAPINFOHEADER. A positive height is
    // what marks the rows as bottom-up.
    const int32_t header[] = {40, w, h};
    std::memcpy(dib.data(), header, sizeof header);
    // Byte 12 is the low byte of the plane count and byte 14 that of the bits per pixel; their
    // high bytes were zeroed above.
    dib[12] = 1;
    dib[14] = 32;
    return dib;
}

// The text statics back at their start-up values around every test.
struct CTextStatics : CptDrawTextFixture {
    using CptDrawTextFixture::Reset;
};

// Gives each test a command object with an empty one-layer document, and isolates the state that
// outlives a test: the command statics, the text statics, the clipboard, the clock and the image
// cache.
class CommandEdit : public CMediaFilesTest {
protected:
    void SetUp() override
    {
        CMediaFilesTest::SetUp();
        CTextStatics::Reset();
        // The commands read these statics and several tests change them, so their values are kept
        // here for TearDown.
        m_nNewStyleMode = CCptDrawCommand::s_NewStyleMode;
        m_nPixLoadAspect = CCptDrawCommand::s_PixLoadAspect;
        m_nTextHJustified = CCptDrawCommand::s_TextHJustified;
        m_nSlideInitMode = CCptDrawCommand::s_SlideInitMode;
        m_nDefaultFormat = CCptDrawCommand::s_DefaultFormat;
        KwSetClipboard(&m_clip);
        // Has to follow the base SetUp, which prepares the file root that the cache folder is
        // created in.
        ASSERT_EQ(CDrawInfo::GetCashCollection()->SetCashFolder(u"C:\\cache"), 1);
        MakeDocument(doc, 1);
    }
    void TearDown() override
    {
        // The cache is shared by the whole process, so its entries are dropped before the base
        // class takes the files away.
        CDrawInfo::GetCashCollection()->ClearCash();
        // The clipboard is a member of this fixture, so the global pointer must be gone before the
        // fixture is destroyed.
        KwSetClipboard(nullptr);
        CCptDrawCommand::s_NewStyleMode = m_nNewStyleMode;
        CCptDrawCommand::s_PixLoadAspect = m_nPixLoadAspect;
        CCptDrawCommand::s_TextHJustified = m_nTextHJustified;
        CCptDrawCommand::s_SlideInitMode = m_nSlideInitMode;
        CCptDrawCommand::s_DefaultFormat = m_nDefaultFormat;
        CTextStatics::Reset();
        CMediaFilesTest::TearDown();
    }
    // The one selected object, as its kind.
    template <typename T>
    T* Selected()
    {
        // The cast is unchecked: the caller has to know the kind, and a null answer only means
        // that not exactly one object is selected.
        return doc.GetActiveObjectCnt() == 1 ? static_cast<T*>(doc.GetOneActiveObject()) : nullptr;
    }
    // Adds the object to the active layer and selects it alone.
    template <typename T>
    T* Add(T* p)
    {
        // AddObject answers the number under which the object can be selected. The tests do not
        // delete the object afterwards.
        const int n = doc.AddObject(p);
        doc.UnSelectAllObject();
        doc.SelectObject(UINT(n), 0);
        return p;
    }
    // A picture of a file shown at (x, y) in w x h.
    CCptDrawPicture* AddPicture(const CString& strPath, double x, double y, double w, double h)
    {
        // Kind 9 is the picture. The placement is set after Load so that the requested size stands
        // whatever the file's own size is, and Create comes last to render with it.
        auto* p = static_cast<CCptDrawPicture*>(doc.NewObject(9));
        p->Load(strPath, 0);
        p->SetPicX(x), p->SetPicY(y), p->SetPicWidth(w), p->SetPicHeight(h);
        p->Create();
        return Add(p);
    }
    static std::vector<std::u16string> Journal(const CLogLines& log) { return CommandJournal(log); }
    int Objects() { return doc.GetLayer(0)->GetObjectMax(); }

    CFixedClock m_clock;
    CKwMemoryClipboard m_clip;
    CCptDrawCommand cmd;
    // Refers into cmd, and members are initialised in the order of their declaration, so it has to
    // stay below cmd.
    CLayerCtrl& doc = *cmd.GetLayerCtrl();
    int m_nNewStyleMode = 0, m_nPixLoadAspect = 0, m_nTextHJustified = 0, m_nSlideInitMode = 0;
    int m_nDefaultFormat = 0;
};

} // namespace

TEST_F(CommandEdit, TwoPointBoxesDoNotDependOnTheDragDirection)
{
    // The corners are rounded and then sorted: x 300.6 and 100.4 become 301 and 100, and the
    // smaller one ends up as the left edge. The last argument picks the rounded variant, with a
    // radius of 20.
    ASSERT_EQ(cmd.AddNewRect({300.6, 50}, {100.4, 200}, 1), 1);
    auto* r = Selected<CCptDrawRect>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetType(), 4);
    EXPECT_EQ(std::vector<double>({r->GetLeft(), r->GetTop(), r->GetRight(), r->GetBottom()}),
              std::vector<double>({100, 50, 301, 200}));
    EXPECT_EQ(r->GetVertexType(), 1);
    EXPECT_EQ(r->GetRadiusX(), 20);

    // A half is rounded away from zero, so -10.5 becomes -11. The last argument makes the ellipse
    // a sector.
    ASSERT_EQ(cmd.AddNewEllipse({10, 90}, {-10.5, 20}, 1), 1);
    auto* e = Selected<CCptDrawEllipse>();
    EXPECT_EQ(std::vector<double>({e->GetLeft(), e->GetTop(), e->GetRight(), e->GetBottom()}),
              std::vector<double>({-11, 20, 10, 90}));
    EXPECT_EQ(e->GetSector(), 1);
    EXPECT_EQ(e->GetDegStart(), 45.0);

    // The same switch picks between two presets: with 1 a star of 10 vertices, with 0 a plain
    // triangle.
    ASSERT_EQ(cmd.AddNewRegPolygon({0, 0}, {50, 50}, 1), 1);
    auto* g = Selected<CCptDrawRegPolygon>();
    EXPECT_EQ(g->GetVertex(), 10);
    EXPECT_EQ(g->GetSerrate(), 1);
    EXPECT_EQ(g->GetEvenPer(), 50.0);
    ASSERT_EQ(cmd.AddNewRegPolygon({0, 0}, {50, 50}, 0), 1);
    EXPECT_EQ(Selected<CCptDrawRegPolygon>()->GetVertex(), 3);
    EXPECT_EQ(Objects(), 4);
}

TEST_F(CommandEdit, TextBoxesAreWidenedAndTakeTheCanvasAspect)
{
    // The drag is only 10 wide, so the box is widened to 100 around its middle at 105, giving 55
    // to 155. The height of 200 stays as dragged.
    ASSERT_EQ(cmd.AddNewText({100, 100}, {110, 300}, 1), 1);
    auto* t = Selected<CCptDrawText>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetTextBoxType(), 5);
    EXPECT_EQ(std::vector<double>({t->GetTextBoxLeft(), t->GetTextBoxTop(), t->GetTextBoxRight(),
                                   t->GetTextBoxBottom()}),
              std::vector<double>({55, 100, 155, 300}));
    EXPECT_EQ(t->GetEdit(), 1);

    const struct { const char* what; double w; int nDefault, nJustify, nAspect, nHJustified; } cases[] = {
        {"standard definition", 720, 0, 0, 0, 0},
        {"unknown width takes the default format", 1000, 2, 0, 2, 0},
        {"high definition, justified", 1920, 0, 2, 1, 3},
    };
    // Width 720 gives aspect mode 0 and 1920 gives 1; for a width that is neither, s_DefaultFormat
    // decides. The justify setting is not copied as it is: 2 turns up as 3 on the object.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1, c.w, 486);
        CCptDrawCommand::s_DefaultFormat = c.nDefault;
        CCptDrawCommand::s_TextHJustified = c.nJustify;
        // Both points are equal, as in a click without a drag, and that gives box type 0 at the
        // rounded point.
        ASSERT_EQ(cmd.AddNewText({10.5, -10.5}, {10.5, -10.5}, 0), 1);
        auto* p = Selected<CCptDrawText>();
        EXPECT_EQ(p->GetTextBoxType(), 0);
        EXPECT_EQ(p->GetAspectMode(), c.nAspect);
        EXPECT_EQ(p->GetHJustified(), c.nHJustified);
        EXPECT_EQ(p->GetBasePosX(), 11);
        EXPECT_EQ(p->GetBasePosY(), -11);
    }
}

TEST_F(CommandEdit, PointListsNeedEnoughPoints)
{
    std::vector<CDblPoint> pts = {{0.5, 1.4}, {10, -2.5}, {20, 30}, {30.25, 0}, {40, 40}, {50, 50}};
    // A Bezier curve takes 4 points for the first piece and 3 for each further one, so of these 6
    // points the last two are dropped.
    ASSERT_EQ(cmd.AddNewBezierCurve(&pts), 1);
    auto* b = Selected<CCptDrawPoly>();
    ASSERT_EQ(b->GetSize(), 4);
    EXPECT_EQ(b->GetAt(3).x, 30.25);  // a curve keeps its fractions
    ASSERT_EQ(cmd.AddNewPolygon(&pts), 1);
    auto* p = Selected<CCptDrawPoly>();
    EXPECT_EQ(p->GetType(), 7);
    ASSERT_EQ(p->GetSize(), 6);
    // Unlike the curve, a polygon gets whole coordinates: 0.5 becomes 1, -2.5 becomes -3 and 30.25
    // becomes 30.
    EXPECT_EQ(p->GetAt(0).x, 1);
    EXPECT_EQ(p->GetAt(1).y, -3);
    EXPECT_EQ(p->GetAt(3).x, 30);

    // One point short for each kind: a Bezier curve needs four points, a polyline or spline at
    // least two. A refused list adds no object.
    std::vector<CDblPoint> three(pts.begin(), pts.begin() + 3), one(pts.begin(), pts.begin() + 1);
    EXPECT_EQ(cmd.AddNewBezierCurve(&three), 0);
    EXPECT_EQ(cmd.AddNewPolyline(&one), 0);
    EXPECT_EQ(cmd.AddNewSplineCurve(&one), 0);
    EXPECT_EQ(Objects(), 2);

    // Line ends are rounded like polygon points and keep their order; they are not sorted the way
    // box corners are.
    ASSERT_EQ(cmd.AddNewLine({0.5, 0.4}, {-0.5, 9.5}), 1);
    auto* l = Selected<CCptDrawLine>();
    EXPECT_EQ(l->GetPoint1().x, 1);
    EXPECT_EQ(l->GetPoint1().y, 0);
    EXPECT_EQ(l->GetPoint2().x, -1);
    EXPECT_EQ(l->GetPoint2().y, 10);
}

TEST_F(CommandEdit, NewPicturesAreKeptInsideTheLayer)
{
    WriteImage(u"C:\\p\\a.tga", 400, 300);
    WriteImage(u"C:\\p\\big.tga", 2000, 1200);
    // A picture is centred on the point and then pulled inside the 1920 x 1080 layer. At (50, 40)
    // the left edge would be 50 - 200, so it becomes 0; at (1900, 1070) the limits are 1920 - 400
    // = 1520 and 1080 - 300 = 780. In the middle 960.5 - 200 = 760.5 is rounded to 761. A picture
    // too large to fit starts at (0, 0).
    const struct { const char* what; const char16_t* path; CDblPoint pt; double x, y; } cases[] = {
        {"near the top left", u"C:\\p\\a.tga", {50, 40}, 0, 0},
        {"near the bottom right", u"C:\\p\\a.tga", {1900, 1070}, 1520, 780},
        {"in the middle", u"C:\\p\\a.tga", {960.5, 540}, 761, 390},
        {"larger than the layer", u"C:\\p\\big.tga", {960, 540}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(cmd.AddNewPix(c.pt, c.path, 0, 0), 1);
        auto* p = Selected<CCptDrawPicture>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetPicX(), c.x);
        EXPECT_EQ(p->GetPicY(), c.y);
    }
    // Standard definition with the load-aspect switch: pixels are not square.
    MakeDocument(doc, 1, 720, 486);
    CCptDrawCommand::s_PixLoadAspect = 1;
    ASSERT_EQ(cmd.AddNewPix({0, 0}, u"C:\\p\\a.tga", 0, 0), 1);
    EXPECT_EQ(Selected<CCptDrawPicture>()->GetAspectMode(), 0);
}

TEST_F(CommandEdit, EmbeddedPictureComesFromTheCache)
{
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(30, 20, 1), 0);
    // The image goes into the cache and the object refers to it by id, while the path holds just a
    // bare name with .tga added. The point becomes the top left corner, neither centred nor
    // rounded.
    ASSERT_EQ(cmd.AddNewPixEmb({5.5, 6.5}, &fb, u"snap", 7), 1);
    auto* p = Selected<CCptDrawPicture>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetFilePath(), CString(u"snap.tga"));
    EXPECT_FALSE(p->GetFilePathID().IsEmpty());
    EXPECT_EQ(p->GetPicX(), 5.5);
    EXPECT_EQ(p->GetPicWidth(), 30);
    EXPECT_EQ(p->GetRawWidth(), 30);
    CKWFrameBuffer empty;
    // A buffer without an image is refused before an object is added.
    EXPECT_EQ(cmd.AddNewPixEmb({0, 0}, &empty, u"none", 0), 0);
    EXPECT_EQ(Objects(), 1);
}

TEST_F(CommandEdit, SlidePiecesTakeTheInitialSettings)
{
    CCptDrawCommand::s_SlideInitMode = 3;
    // The corners are rounded before they are subtracted: y 50.5 becomes 51, so the height is 100
    // - 51 = 49, and the width is 200 - 10 = 190. The last argument stores the initial mode with a
    // minus sign, as -3.
    ASSERT_EQ(cmd.AddNewSlide({200.4, 100}, {10, 50.5}, 1), 1);
    // Slides have numbers of their own, 7000 with the last argument 1 and 1000 with 0, apart from
    // the ordinary objects that count from 5000.
    ASSERT_EQ(doc.GetActiveObjectArray(), std::vector<UINT>({7000}));
    auto* s = static_cast<CCptDrawSlide*>(doc.GetActiveObject(0));
    EXPECT_EQ(s->GetSlideMode(), -3);
    EXPECT_EQ(s->GetDstX(), 10);
    EXPECT_EQ(s->GetSrcY(), 51);
    EXPECT_EQ(s->GetSrcWidth(), 190);
    EXPECT_EQ(s->GetSrcHeight(), 49);
    ASSERT_EQ(cmd.AddNewSlide({0, 0}, {10, 10}, 0), 1);
    EXPECT_EQ(doc.GetActiveObjectArray(), std::vector<UINT>({1000}));
    EXPECT_EQ(static_cast<CCptDrawSlide*>(doc.GetActiveObject(0))->GetSlideMode(), 3);
}

TEST_F(CommandEdit, MoviesTurnA2DLayerInto3DAndStayOffMovieLayers)
{
    CFakeMovies movies;
    // The content does not matter, since the fake source serves the preview. The file only has to
    // exist.
    WriteImage(u"C:\\m\\clip.mov", 1, 1);
    // The 640 x 360 preview is centred on the point and pulled inside: x would be 100 - 320 = -220
    // and becomes 0, while y would be 1000 - 180 = 820 and is limited to 1080 - 360 = 720.
    ASSERT_EQ(cmd.AddNewMovie({100, 1000}, u"C:\\m\\clip.mov"), 1);
    EXPECT_EQ(doc.GetLayer(0)->GetLayerMode(), 2);
    auto* m = Selected<CCptDrawMovie2>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetMovieX(), 0);      // pulled back from the left edge
    EXPECT_EQ(m->GetMovieY(), 720);    // and from the bottom
    EXPECT_EQ(m->GetMovieWidth(), 640);

    // The fake would deliver a preview for this path too, so the refusal comes from the missing
    // file itself.
    EXPECT_EQ(cmd.AddNewMovie({100, 100}, u"C:\\m\\missing.mov"), 0);
    // Layer mode 1 is the movie layer, which takes no movie objects. The mode is set by hand here
    // because the first movie had turned the layer to 2.
    doc.GetLayer(0)->SetLayerMode(1);
    EXPECT_EQ(cmd.AddNewMovie({100, 100}, u"C:\\m\\clip.mov"), 0);
    EXPECT_EQ(Objects(), 1);
}

TEST_F(CommandEdit, PasteMakesAPictureOfAClipboardImageElseDrawObjects)
{
    ASSERT_TRUE(m_clip.SetItems({{CF_DIB, Dib32(8, 4)}}));
    // The image is placed with its top left corner on the given point, and the picture has no file
    // path because nothing was read from a file.
    EXPECT_EQ(cmd.ClipbordPaste(300, 200, 0, 0), 2u);
    auto* p = Selected<CCptDrawPicture>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetPicX(), 300);
    EXPECT_EQ(p->GetPicY(), 200);
    EXPECT_EQ(p->GetRawWidth(), 8);
    EXPECT_TRUE(p->GetFilePath().IsEmpty());

    // Draw objects copied by the command come back through the draw file.
    ASSERT_EQ(cmd.AddNewRect({10, 10}, {50, 30}, 0), 1);
    // Copying replaces the image on the clipboard; otherwise the next paste would make a second
    // picture.
    ASSERT_EQ(cmd.ClipbordCopy(10, 10, 0), 1);
    // The copy was taken relative to (10, 10), the rectangle's own corner, so pasting at (100,
    // 100) puts its left edge at 100.
    EXPECT_EQ(cmd.ClipbordPaste(100, 100, 0, 0), 2u);
    EXPECT_EQ(Objects(), 3);
    auto* r = Selected<CCptDrawRect>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetType(), 4);
    EXPECT_EQ(r->GetLeft(), 100);

    // Cut copies and removes the selection.
    EXPECT_EQ(cmd.ClipbordCut(0, 0, 0), 1);
    EXPECT_EQ(Objects(), 2);
}

TEST_F(CommandEdit, LogoWithoutAnAreaTakesTheReferenceSize)
{
    // Equal points enclose no area, so the logo gets 1050 x 220 around the point: 960 - 525 = 435
    // and 540 - 110 = 430.
    ASSERT_EQ(cmd.AddNewLogo({960, 540}, {960, 540}), 1);
    auto* l = Selected<CCptDrawLogo>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetLogoX(), 435);
    EXPECT_EQ(l->GetLogoY(), 430);
    EXPECT_EQ(l->GetLogoW(), 1050);
    EXPECT_EQ(l->GetLogoH(), 220);
    EXPECT_EQ(cmd.ChangeLogoEdgeSize(-1), 0);

    cmd.ChangeActiveLogoID2(u"L7", u"C:\\logo\\l7.png", true, 4, 0xFFFF0000);
    EXPECT_EQ(l->GetLogoID(), CString(u"L7"));
    EXPECT_EQ(l->GetLogoPath(), CString(u"C:\\logo\\l7.png"));
    EXPECT_TRUE(l->GetIsMono());
    // From here on the change is refused, and the logo has to keep the id set before.
    l->SetLock(2);
    EXPECT_EQ(cmd.ChangeActiveLogoID(u"L8", u"", false), 0);
    EXPECT_EQ(l->GetLogoID(), CString(u"L7"));
}

TEST_F(CommandEdit, GroupOfTheRubberBand)
{
    Add(Block(4, 10, 10, 20, 20));
    Add(Block(4, 50, 50, 20, 20));
    Add(Block(4, 500, 500, 20, 20));
    // No object lies inside this band, so no group is made and 0 is answered.
    EXPECT_EQ(cmd.AddNewGroup({900, 900}, {800, 800}), 0);
    // The band is dragged from bottom right to top left, which makes no difference. It holds the
    // first two blocks; they move into one group, so with the block at 500 two objects remain on
    // the layer.
    ASSERT_EQ(cmd.AddNewGroup({100, 100}, {0, 0}), 1);
    EXPECT_EQ(Objects(), 2);
    EXPECT_EQ(Selected<CCptDrawObject>()->GetType(), 10);
}

TEST_F(CommandEdit, CheckPixEmbeddedClassifiesTheReference)
{
    WriteImage(u"C:\\p\\here.tga", 4, 4);
    CString strHere = u"C:\\p\\here.tga";
    CString strId;
    // Mode 2 puts the file into the cache and hands its id back through the second argument. The
    // answer is 0 because the reference carried no id when it was classified.
    ASSERT_EQ(cmd.CheckPixEmbedded(strHere, strId, 2), 0);
    ASSERT_FALSE(strId.IsEmpty());
    const CString strCached = strId;

    // The answers come in groups: 0 and 1 without an id, 2 to 4 for an id the cache knows, 5 to 7
    // for one it does not. Within a group the path decides. A bare name does not count as an
    // existing file, even though here.tga exists in another folder.
    const struct { const char* what; const char16_t* path; CString id; int nMode, nAnswer; bool bIdKept; } cases[] = {
        {"no id, file missing", u"C:\\p\\gone.tga", u"", 0, 1, true},
        {"no id, bare name", u"here.tga", u"", 0, 1, true},
        {"no id, file there", u"C:\\p\\here.tga", u"", 0, 0, true},
        {"cached, file there", u"C:\\p\\here.tga", strCached, 0, 2, true},
        {"cached, file there, mode 1 clears", u"C:\\p\\here.tga", strCached, 1, 2, false},
        {"cached, file missing", u"C:\\p\\gone.tga", strCached, 1, 3, true},
        {"cached, bare name", u"here.tga", strCached, 0, 4, true},
        {"unknown id, file there", u"C:\\p\\here.tga", u"nosuchid", 0, 5, true},
        {"unknown id, file missing", u"C:\\p\\gone.tga", u"nosuchid", 0, 6, true},
        {"unknown id, empty path", u"", u"nosuchid", 0, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The check takes both strings by reference and may change them, so each row works on
        // copies.
        CString strPath = c.path, id = c.id;
        EXPECT_EQ(cmd.CheckPixEmbedded(strPath, id, c.nMode), c.nAnswer);
        EXPECT_EQ(id, c.bIdKept ? c.id : CString());
    }
}

TEST_F(CommandEdit, EmbeddingAndLinkingAPicture)
{
    WriteImage(u"C:\\p\\a.tga", 10, 10);
    auto* p = AddPicture(u"C:\\p\\a.tga", 0, 0, 10, 10);
    // Clears the id so that the picture starts out as a plain link to its file.
    p->SetFilePathID(CString());
    ASSERT_EQ(cmd.SetActivePictureEmbedded(1), 1);
    EXPECT_FALSE(p->GetFilePathID().IsEmpty());
    ASSERT_EQ(cmd.SetActivePictureEmbedded(0), 1);
    EXPECT_TRUE(p->GetFilePathID().IsEmpty());

    ASSERT_EQ(cmd.SetActivePictureEmbedded(1), 1);
    // With the file gone, dropping the id would leave the picture without any source, so switching
    // back to a link is refused and the id stays.
    std::filesystem::remove(kw::MapPath(u"C:\\p\\a.tga"));
    EXPECT_EQ(cmd.SetActivePictureEmbedded(0), 0);  // the check answers 3
    EXPECT_FALSE(p->GetFilePathID().IsEmpty());
    p->SetLock(2);
    EXPECT_EQ(cmd.SetActivePictureEmbedded(0), 0);
}

TEST_F(CommandEdit, TrimmingScalesWithTheShownSize)
{
    WriteImage(u"C:\\p\\a.tga", 100, 50);
    auto* p = AddPicture(u"C:\\p\\a.tga", 40, 30, 200, 100);
    // The arguments are left, top, right and bottom in source pixels. The 100 x 50 image is shown
    // at 200 x 100, so each pixel counts double: x moves by 20 to 60, and the width falls by 40 to
    // 160.
    ASSERT_EQ(cmd.TrimActivePictureOrg(10, 0, 10, 0), 1);
    EXPECT_EQ(p->GetPicX(), 60);
    EXPECT_EQ(p->GetPicWidth(), 160);
    EXPECT_EQ(p->GetTrimLeft(), 10);
    // A new trim starts from the whole picture again.
    ASSERT_EQ(cmd.TrimActivePictureOrg(0, 5, 0, 0), 1);
    EXPECT_EQ(p->GetPicX(), 40);
    EXPECT_EQ(p->GetPicWidth(), 200);
    EXPECT_EQ(p->GetPicY(), 40);
    EXPECT_EQ(p->GetPicHeight(), 90);
    // Together the two sides remove more than the 100 pixels there are. The width ends at 0 and
    // does not turn negative.
    ASSERT_EQ(cmd.TrimActivePictureOrg(60, 0, 60, 0), 1);
    EXPECT_EQ(p->GetPicWidth(), 0);

    // A picture whose image is missing has no size to trim against.
    auto* q = AddPicture(u"C:\\p\\missing.tga", 1, 2, 30, 40);
    // Without the image size there is no scale from source pixels to shown units, so the position,
    // the size and the trim all stay as they were.
    EXPECT_EQ(cmd.TrimActivePictureOrg(10, 10, 10, 10), 0);
    EXPECT_EQ(q->GetPicX(), 1);
    EXPECT_EQ(q->GetPicWidth(), 30);
    EXPECT_EQ(q->GetTrimLeft(), 0);
}

TEST_F(CommandEdit, UpdatedPictureKeepsTheScale)
{
    WriteImage(u"D:\\art\\logo.tga", 100, 50);
    auto* p = AddPicture(u"D:\\art\\logo.tga", 10, 10, 200, 100);
    // Trimming 10 pixels at either side leaves 80 of 100 shown in a width of 200, so the
    // horizontal scale is 2.5 while the vertical one stays at 2.
    p->SetTrimLeft(10), p->SetTrimRight(10);
    p->Create();
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(40, 30, 1), 0);
    ASSERT_EQ(cmd.UpdateActivePicture(&fb, 5, 5), 1);
    // The new name is the old base name plus the local time, which the fixed clock makes
    // predictable. The picture now comes from the cache.
    EXPECT_EQ(p->GetFilePath(), CString(u"logo_20240305090705.tga"));
    EXPECT_FALSE(p->GetFilePathID().IsEmpty());
    EXPECT_EQ(p->GetTrimLeft(), 0);
    // Untrimmed first: 250 wide at x -15 for 100 source pixels, so 2.5 a pixel.
    EXPECT_DOUBLE_EQ(p->GetPicX(), -15 + 12.5);
    // Vertically nothing was trimmed: 10 + 5 * 2 = 20, and 30 lines at scale 2 give the height of
    // 60.
    EXPECT_DOUBLE_EQ(p->GetPicY(), 20);
    EXPECT_DOUBLE_EQ(p->GetPicWidth(), 100);
    EXPECT_DOUBLE_EQ(p->GetPicHeight(), 60);
    EXPECT_EQ(p->GetRawWidth(), 40);

    // Without a loaded image the new one shows at its own size.
    auto* q = AddPicture(u"D:\\art\\missing.tga", 0, 0, 30, 30);
    // With no old image there is no scale, so the offsets are used directly as the position.
    ASSERT_EQ(cmd.UpdateActivePicture(&fb, 2, 3), 1);
    EXPECT_EQ(q->GetPicX(), 2);
    EXPECT_EQ(q->GetPicY(), 3);
    EXPECT_EQ(q->GetPicWidth(), 40);
    EXPECT_EQ(q->GetPicHeight(), 30);
}

TEST_F(CommandEdit, ConvertibleKinds)
{
    const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 14};
    // The kinds each object may turn into. Targets 1, 2 and 5 are asked for as well but appear in
    // no row, and no kind converts to itself.
    const std::vector<std::pair<int, std::vector<int>>> table = {
        {0, {}},         {2, {3, 8, 14}}, {3, {7, 8, 14}}, {4, {3, 7, 8}}, {5, {4, 6, 8}},
        {6, {3, 7, 8}},  {7, {3, 8}},     {8, {3, 14}},    {14, {3, 8}},
    };
    for (const auto& [nFrom, to] : table) {
        SCOPED_TRACE(nFrom);
        // A new document for each row, so that the block is the only object and is selected alone.
        MakeDocument(doc, 1);
        Add(Block(nFrom, 0, 0, 10, 10));
        for (int nTo : kinds)
            EXPECT_EQ(cmd.IsConvertActiveObject(nTo), std::find(to.begin(), to.end(), nTo) != to.end() ? 1 : 0) << nTo;
    }
    MakeDocument(doc, 1);
    CCptDrawObject* a = Add(Block(2, 0, 0, 10, 10));
    a->SetLock(1);
    // The query and the conversion have to agree: a menu that offers what the command then refuses
    // would mislead.
    EXPECT_EQ(cmd.IsConvertActiveObject(8), 0);
    EXPECT_EQ(cmd.ConvertActiveObject(8), 0);
    a->SetLock(0);
    Add(Block(2, 0, 0, 10, 10));
    // The second argument adds to the selection, so two objects are now active. Conversion works
    // on a single one.
    doc.SelectObject(UINT(5000), 1);
    EXPECT_EQ(cmd.IsConvertActiveObject(8), 0);
}

TEST_F(CommandEdit, AfterEffectsPathsCompareWithoutCase)
{
    CLogLines log;
    // Without such an object in the document the command answers 0 and writes no journal line.
    EXPECT_EQ(cmd.ReplaceAfterEffectsMovie(u"a", u"b"), 0);
    EXPECT_TRUE(Journal(log).empty());

    auto* ae = new CCptDrawAfterEffects;
    ae->SetAeImagePath(u"C:\\AE\\Clip.avi");
    // The object is added but not selected; the replacement goes through the document, not the
    // selection.
    doc.AddObject(ae);
    // A path that matches nothing answers 0, but since there is a movie object to compare with,
    // the call is journalled all the same.
    EXPECT_EQ(cmd.ReplaceAfterEffectsMovie(u"c:\\ae\\other.avi", u"x"), 0);
    EXPECT_EQ(cmd.ReplaceAfterEffectsMovie(u"c:\\ae\\CLIP.AVI", u"D:\\new.avi"), 1);
    EXPECT_EQ(ae->GetAeImagePath(), CString(u"D:\\new.avi"));
    EXPECT_EQ(Journal(log), (std::vector<std::u16string>{u"ReplaceAfterEffectsMovie( c:\\ae\\other.avi, x )",
                                                         u"ReplaceAfterEffectsMovie( c:\\ae\\CLIP.AVI, D:\\new.avi )"}));
}

TEST_F(CommandEdit, NextLineTextStartsBelowTheLastLine)
{
    // There is no selected text to continue from, so nothing is added.
    EXPECT_EQ(cmd.AddNewNextLineText(), 0);
    ASSERT_EQ(cmd.AddNewText({100, 200}, {100, 200}, 0), 1);
    auto* t = Selected<CCptDrawText>();
    TypeText(*t, u"AB");
    // The new text is placed by the height of the old one, so the typed characters have to be laid
    // out first.
    t->Create();
    // Collecting begins after the first text was made, which keeps that command out of the journal
    // checked below.
    CLogLines log;
    ASSERT_EQ(cmd.AddNewNextLineText(), 1);
    auto* n = Selected<CCptDrawText>();
    ASSERT_NE(n, t);
    EXPECT_EQ(Objects(), 2);
    EXPECT_EQ(n->GetBasePosX(), 100);
    EXPECT_GT(n->GetBasePosY(), 200);
    const auto lines = Journal(log);
    // The command writes its own line first, and one more follows it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], u"AddNewNextLineText()");
}

TEST_F(CommandEdit, JournalLines)
{
    std::vector<CString> files;
    // The order of the calls is the order of the expected lines, and later calls act on whatever
    // the earlier ones left selected.
    CLogLines log;
    cmd.AddNewContImage({1, 2}, files);  // an empty list journals nothing
    cmd.AddNewPixTImer({1, 2}, u"C:\\t\\d0.tga");
    cmd.AddNewTxtTimer({1.5, 2});
    cmd.AddNew3D({3, 4}, u"C:\\m.fbx");
    cmd.AddNewVideo({0, 0}, {100, 50});
    cmd.ClipbordCut(1, 2, 1);
    cmd.ClipbordPaste(1, 2, 0, 1);
    // The document holds no logo, yet both logo calls are journalled: the line records the call,
    // not a success.
    cmd.ChangeActiveLogoID(u"L1", u"C:\\l.png", true);
    cmd.ChangeActiveLogoID2(u"L2", u"p", false, 3, 0xFF00FF00);
    cmd.ConvertActiveObject(8);
    cmd.MoveObject(1, 2, 3, 4, 5, 6, 7);
    cmd.TrimActivePictureOrg(1, 2, 3, 4);
    cmd.SetActivePictureEmbedded(1);
    cmd.ConvertHsbActiveObject(-10, 20, 30, 1);
    // The wording is compared exactly. Points are written with six decimals and colours as eight
    // hex digits, while flags appear as TRUE or true depending on the command, so a change of
    // format breaks this list.
    EXPECT_EQ(Journal(log), (std::vector<std::u16string>{
                                u"AddNewPixTimer( (1.000000,2.000000), C:\\t\\d0.tga )",
                                u"AddNewTxtTimer( (1.500000,2.000000) )",
                                u"AddNew3D( (3.000000,4.000000), C:\\m.fbx )",
                                u"AddNewVideo( (0.000000,0.000000), (100.000000,50.000000) )",
                                u"ClipbordCut( 1, 2, TRUE )",
                                u"ClipbordPaste( 1, 2, FALSE, TRUE )",
                                u"ChangeActiveLogoID(L1, C:\\l.png, true)",
                                u"ChangeActiveLogoID2(L2, p, false, 3, FF00FF00)",
                                u"ConvertActiveObject( 8 )",
                                u"MoveObject( 1, 2, 3, 4, 5, 6, 7 )",
                                u"TrimActivePictureOrg( 1, 2, 3, 4 )",
                                u"SetActivePictureEmbedded( TRUE )",
                                u"ConvertHsbActiveObject( -10, 20, 30, 1 )",
                            }));
    // The cut took the video; the 3D model is marked as placed by the
    // command.
    ASSERT_EQ(Objects(), 3);
    // Ordinary objects count from 5000, so 5002 is the third one added, after the picture timer
    // and the text timer.
    auto* p3D = dynamic_cast<CCptDraw3D*>(doc.GetLayer(0)->GetObjectW(5002));
    ASSERT_NE(p3D, nullptr);
    EXPECT_EQ(p3D->GetModelFlag(), 1);
}

TEST_F(CommandEdit, PastedImageGoesNextToTheSelection)
{
    ASSERT_EQ(cmd.AddNewRect({10, 10}, {50, 30}, 0), 1);
    ASSERT_EQ(cmd.AddNewRect({60, 10}, {90, 30}, 0), 1);
    doc.UnSelectAllObject();
    // Selects the lower of the two rectangles, so that inserting next to it differs from adding at
    // the end.
    doc.SelectObject(UINT(5000), 0);
    ASSERT_TRUE(m_clip.SetItems({{CF_DIB, Dib32(2, 2)}}));
    // With the last argument set, the picture goes directly above the selected object as 5001, and
    // the second rectangle moves up to 5002. The old selection is kept and the picture joins it.
    EXPECT_EQ(cmd.ClipbordPaste(7, 8, 0, 1), 2u);
    ASSERT_EQ(Objects(), 3);
    EXPECT_EQ(doc.GetLayer(0)->GetObjectW(5001)->GetType(), 9);
    EXPECT_EQ(doc.GetActiveObjectArray(), std::vector<UINT>({5000, 5001}));
}

TEST_F(CommandEdit, PaletteObjectIsPlacedAtThePointOrInTheView)
{
    // A palette of one rectangle, written as a draw file's object record.
    MakeFolder(u"C:\\pal");
    {
        // A command with a document of its own, so the rectangle is not counted in the fixture's
        // document. The inner block also makes sure that the file is closed before it is read.
        CCptDrawCommand other;
        MakeDocument(*other.GetLayerCtrl(), 1);
        ASSERT_EQ(other.AddNewRect({10, 10}, {50, 30}, 0), 1);
        CQvoFile qvo;
        other.InitializeQvoFile(&qvo);
        CFile file;
        ASSERT_EQ(CVyrFiles::FileOpen(&file, u"C:\\pal\\one.qvo", CFile::modeCreate | CFile::modeWrite), 1);
        // Writes a single object record rather than a whole draw file, which is the form
        // CopyObjectPalette reads.
        qvo.SaveItem(&file, other.GetLayerCtrl()->GetOneActiveObject(), 0, 1, u"", other.GetLayerCtrl());
        file.Close();
    }
    // The second path does not exist, and that does not stop the command. The flag after the note
    // says that the point counts; the object's centre goes there.
    ASSERT_EQ(cmd.CopyObjectPalette(u"C:\\pal\\one.qvo", u"C:\\pal\\none.qvd", u"note", 1, 500, 400, 0), 1);
    auto* r = Selected<CCptDrawRect>();
    ASSERT_NE(r, nullptr);
    // The frame is in whole pixels, so the middle may be off by a fraction; hence the tolerance of
    // 1.
    EXPECT_NEAR(r->GetX() + r->GetWidth() / 2.0, 500, 1);
    EXPECT_NEAR(r->GetY() + r->GetHeight() / 2.0, 400, 1);

    // No view yet: the view is narrower than the canvas, so the object goes
    // to the last scroll position plus half the canvas.
    ASSERT_EQ(cmd.CopyObjectPalette(u"C:\\pal\\one.qvo", u"", u"", 0, 0, 0, 0), 1);
    r = Selected<CCptDrawRect>();
    ASSERT_NE(r, nullptr);
    // Here it is the frame's left and top that land on the position, not its centre: half of 1920
    // is 960 and half of 1080 is 540.
    EXPECT_EQ(r->GetX(), doc.GetLastWindowPosX() + 960);
    EXPECT_EQ(r->GetY(), doc.GetLastWindowPosY() + 540);
    EXPECT_EQ(Objects(), 2);

    EXPECT_EQ(cmd.CopyObjectPalette(u"C:\\pal\\missing.qvo", u"", u"", 1, 0, 0, 0), 0);
}

TEST_F(CommandEdit, BodyColourAndStyleReachTheSelection)
{
    ASSERT_EQ(cmd.AddNewRect({10, 10}, {50, 30}, 0), 1);
    auto* r = Selected<CCptDrawRect>();
    // The colour reaches the object as a complete one-colour brush of kind 3, so all entries of
    // solid are compared with those of GetMonoBrush, not just the first.
    ASSERT_EQ(cmd.SetActiveObjectBodySolidColor(0x80112233), 1);
    const _KWK_BRUSH face = r->GetFace(), mono = CDrawInfo::GetMonoBrush(0x80112233);
    EXPECT_EQ(face.nKind, 3);
    EXPECT_EQ(std::memcmp(face.solid, mono.solid, sizeof face.solid), 0);

    // A text style takes the canvas aspect while it is applied and 1 after.
    MakeDocument(doc, 1, 720, 486);
    CCptDrawText style;
    style.SetAspectMode(0);
    EXPECT_EQ(cmd.ApplyActiveObjectStyle(&style, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0), 0);  // nothing selected
    // The style passed in is itself modified, even when nothing was selected: it went in with
    // aspect mode 0 and comes back with 1.
    EXPECT_EQ(style.GetAspectMode(), 1);
    ASSERT_EQ(cmd.AddNewText({10, 10}, {10, 10}, 0), 1);
    EXPECT_EQ(cmd.ApplyActiveObjectStyle(&style, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0), 1);
}

TEST_F(CommandEdit, MediaObjectsAroundThePoint)
{
    WriteImage(u"C:\\s\\a0001.tga", 64, 32);
    WriteImage(u"C:\\s\\a0002.tga", 64, 32);
    CStringArray files = {u"C:\\s\\a0001.tga", u"C:\\s\\a0002.tga"};
    // The object is centred on the point: the image is 64 wide, so x is 100 - 32 = 68.
    ASSERT_EQ(cmd.AddNewContImage({100, 100}, files), 1);
    auto* c = Selected<CCptDrawContImage>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetImageX(), 68);
    EXPECT_EQ(c->GetImageW(), 64);
    // None of the listed files can be read, so there is no size to build an object from and the
    // call is refused.
    CStringArray missing = {u"C:\\s\\none.tga"};
    EXPECT_EQ(cmd.AddNewContImage({0, 0}, missing), 0);

    ASSERT_EQ(cmd.AddNewAnime({10, 10}, u"C:\\s\\a0001.tga", 1), 1);
    auto* a = static_cast<CCptDrawAnime*>(doc.GetActiveObject(0));
    // The animation gets number 3000, outside the range that starts at 5000.
    ASSERT_EQ(doc.GetActiveObjectArray(), std::vector<UINT>({3000}));
    EXPECT_EQ(a->GetAnimeX(), 0);  // kept inside the canvas

    // The video keeps the direction of the drag: 20 - 100 gives a width of -80, where the other
    // boxes would be sorted. Its further points start out on the canvas edges, at 1080 and 1920.
    ASSERT_EQ(cmd.AddNewVideo({100, 50}, {20, 10}), 1);
    auto* v = Selected<CCptDrawVideo>();
    EXPECT_EQ(v->GetVideoWidth(), -80);
    EXPECT_EQ(v->GetVideoPoint2Y(), 1080);
    EXPECT_EQ(v->GetVideoPoint3X(), 1920);
    // Three objects were made, but the animation is not among the layer's ordinary objects, so
    // only the image sequence and the video count.
    EXPECT_EQ(Objects(), 2);
}
