/*
 * Checks the scenes COutputCapto builds for stills, slides, effects, rolls, zooms, animations and
 * movies, without drawing them. A test writes its material into the store tree, makes a fresh rig,
 * and either loads a caption or calls one of the scene-making methods directly. The rig's recorder
 * keeps the objects, the textures and each setting as a line of text, and the test compares these
 * with the expected values. CSceneRig is enough for that; CMeshRig adds the fake scene and render
 * controls, so that a caption can also be played. Textures are checked for who owns the memory as
 * well as for content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "system/output/OutputCapto.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/tests/FakeLumora3DRender2.h"
#include "system/tests/StoreTreeSupport.h"

using namespace ovrin::plumo;

namespace {

// The recorder frees only the table of a sequence it took over; the
// pictures in it are the scene's as well.
class CSceneRecorder : public CLumora3DRecorder {
public:
    // This body runs before the base destructor, so the table of pictures can still be read. Only
    // textures handed over with MemReleaseMode_Free are emptied: a borrowed sequence can point to
    // the same table as a Free one, as shared animation series do, and freeing it through both
    // would release each picture twice.
    ~CSceneRecorder() override
    {
        for (auto& t : textures)
            if (t.nMode == MemReleaseMode_Free && t.header.nDataKind == 3)
                for (int i = 0; i < t.header.nCount; ++i) Lumora3DCommonFree(static_cast<void* const*>(t.pData)[i]);
    }
};

using Texture = CLumora3DRecorder::Texture;

// Returns the first texture recorded for the object, or null when the object got none. The pointer
// goes into the scene's own list, so read it before the scene is changed again.
const Texture* TextureOf(const CLumora3DRecorder& scene, int nId)
{
    for (const auto& t : scene.textures)
        if (t.nId == nId) return &t;
    return nullptr;
}
// The names of the objects in the order they were added.
std::vector<std::string> Names(const CLumora3DRecorder& scene)
{
    std::vector<std::string> out;
    for (const auto& [id, o] : scene.objects) out.push_back(o.strName);
    return out;
}
// Unlike IdNamed this gives the ids of all objects of that name, which the animation test needs
// because its four objects are all called ANIME.
std::vector<int> IdsNamed(const CLumora3DRecorder& scene, const std::string& strName)
{
    std::vector<int> out;
    for (const auto& [id, o] : scene.objects)
        if (o.strName == strName) out.push_back(id);
    return out;
}
// The piece or picture k of a sequence texture.
const DWORD* Page(const Texture& t, int k)
{
    // Works only for data kind 3, where pData is a table of picture pointers. For a still, pData
    // is the pixels themselves and this cast would read pixels as addresses. k is not checked and
    // has to stay below header.nCount.
    return static_cast<const DWORD* const*>(t.pData)[k];
}

// Reads a header field by its byte position. The copy through memcpy avoids reading the struct
// through a pointer of another type; nOffset has to leave four bytes within the header.
int32_t HeaderField(const VYR3D_TEXTURE_HEADER& h, size_t nOffset)
{
    int32_t n;
    std::memcpy(&n, reinterpret_cast<const unsigned char*>(&h) + nOffset, sizeof n);
    return n;
}
// Byte offsets of two neighbouring fields that tell how much of the last roll piece is picture,
// across and down. They are 0 where the pieces divide the roll evenly or the roll does not run
// that way: 1800 in pieces of 720 leaves 360, 2880 in pieces of 1440 leaves 0. A field added to
// the header ahead of them would move both offsets.
constexpr size_t kLw = 72, kLh = 76;

// A caption object with a recording scene object. The scene object goes
// first, while the pictures it borrows still exist.
struct CSceneRig {
    CSceneRig()
    {
        capto.m_pCommon = &common;
        capto.SetLog(0, false);
    }
    // Members are destroyed in reverse order of declaration: common, then scene, then capto.
    // Declared below scene, capto would take its picture buffers away while the recorder still
    // holds borrowed pointers to them.
    COutputCapto capto;
    CSceneRecorder scene;
    CPlumo3D_Common common{&scene};
};

// The same with the scene control the preparation for playing goes
// through, and its own scene object.
struct CMeshRig {
    CMeshRig()
    {
        capto.m_pSceneCtrl = &ctrl;
        // Taken from the scene control and not made separately, so that what the caption builds
        // and what the control does end up in the same scene object.
        capto.m_pCommon = ctrl.GetCommonClass();
    }
    COutputCapto capto;
    render2test::CFakeRender2 render;
    // Has to be declared before ctrl and scene, since both are initialised from it and
    // initialisation follows the order of declaration.
    render2test::CFakeSceneCtrl* pFake = static_cast<render2test::CFakeSceneCtrl*>(render.CreateSceneCtrl());
    CPlumo3D_SceneCtrl ctrl{pFake};
    CLumora3DRecorder& scene = pFake->scene;
    // For a play: the render control the scene goes on air through.
    CPlumo3D_RenderCtrl renderCtrl{render.CreateRenderCtrl()};
    void Play()
    {
        // Set only here, so the load that comes before runs without a render control, and the
        // still marks found after a play can be compared with those from before it.
        capto.m_pRenderCtrl = &renderCtrl;
        capto.Play(true, nullptr);
    }
};

class OutputCaptoScene : public CStoreTreeTest {
protected:
    void SetUp() override
    {
        CStoreTreeTest::SetUp();
        // Ends in a backslash because Path only puts the file name behind it.
        m_strFolder = u"C:\\store\\a\\001\\";
        std::filesystem::create_directories(Local(m_strFolder));
    }
    std::u16string Path(const std::u16string& name) const { return m_strFolder + name; }
    // Widens each byte to one UTF-16 unit without decoding, so it is right for plain ASCII names
    // only.
    static std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
    // A picture whose pixels tell where they came from: x in the low 16
    // bits, y above, alpha full.
    static void WriteCoordinates(const std::u16string& path, int w, int h)
    {
        // y starts at bit 12 and alpha at bit 24, so a pixel names its place without doubt as long
        // as x and y both stay below 4096. The largest picture written here is 1800 wide and the
        // tallest 1000 high.
        CKWFrameBuffer fb(w, h, 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) fb.GetBufferDWord()[y * w + x] = 0xFF000000u | DWORD(y) << 12 | DWORD(x);
        // The animation series lie in folders of their own outside m_strFolder, which SetUp does
        // not create.
        std::filesystem::create_directories(std::filesystem::path(Local(path)).parent_path());
        // SaveImage reports success as 0, while the CVyrFiles save methods used below report it as
        // 1. A failed ASSERT leaves only this helper; the calling test goes on and fails later on
        // the missing file.
        ASSERT_EQ(CKWTargaImage().SaveImage(path.c_str(), &fb, 0), 0);
    }
    // The value WriteCoordinates stores at x, y. Both have to use the same shifts, or each
    // comparison by coordinate breaks.
    static DWORD At(int x, int y) { return 0xFF000000u | DWORD(y) << 12 | DWORD(x); }
    // Slide and animation files as the scene store lays them out.
    static void WriteSlides(const std::u16string& path, const std::vector<VYR_SLIDE_INFO>& slides)
    {
        // The file is a 4-byte count followed directly by the records as they lie in memory, so it
        // follows any change to the layout of VYR_SLIDE_INFO.
        const int32_t n = int32_t(slides.size());
        std::string bytes(reinterpret_cast<const char*>(&n), 4);
        bytes.append(reinterpret_cast<const char*>(slides.data()), slides.size() * sizeof(VYR_SLIDE_INFO));
        WriteFile(Local(path), bytes);
    }
    static void WriteAnimes(const std::u16string& path, const std::vector<VYR_ANIME_INFO>& records)
    {
        // An animation file has a longer head than a slide file: the marker -1, 260 zero bytes and
        // only then the count. The first record therefore starts at byte 4 + 260 + 4 = 268.
        const int32_t marker = -1, n = int32_t(records.size());
        std::string bytes(reinterpret_cast<const char*>(&marker), 4);
        bytes.append(260, '\0');
        bytes.append(reinterpret_cast<const char*>(&n), 4);
        bytes.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(VYR_ANIME_INFO));
        WriteFile(Local(path), bytes);
    }
    // Loads a caption file from the test folder with the given entrance. The defaults give a cut;
    // nInMode goes into InEffect.Dir, which for an entrance of kind 6 decides whether the rest
    // picture is shown.
    int64_t Load(CSceneRig& rig, const std::string& file, int nFormat, int nInKind = 1, int nInMode = 0)
    {
        VYR_EVENT_INFO event = Event(file, nFormat);
        event.InEffect.Type = nInKind;
        event.InEffect.Dir = nInMode;
        return rig.capto.Load(&event, Path(U16(file)).c_str());
    }
    std::u16string m_strFolder;
};

// Builds a slide record from its timing, its place on the screen and its source area, in that
// order. Fields not named stay 0, among them ExternalCtrl, which a test sets itself when it needs
// a new take.
VYR_SLIDE_INFO Slide(int nMode, int nDuration, int nDelay, int x, int y, int w, int h, int sx, int sy)
{
    VYR_SLIDE_INFO s{};
    s.SlideMode = nMode, s.SpeedDelay = nDuration, s.StartDelay = nDelay;
    s.DstX = x, s.DstY = y, s.SrcWidth = w, s.SrcHeight = h, s.SrcX = sx, s.SrcY = sy;
    return s;
}

// Builds an animation record for 16 x 8 pictures, the size the tests write. The pattern holds the
// number format of the series: with "p%03d.tga", nFirst 1 and nCount 3 it stands for p001 to p003.
// The path goes into a field of fixed size in code page 932. The two fixed waits come back in the
// scene: AnimeWait 2 as a step of 3, StartWait 7 as the first delay.
VYR_ANIME_INFO Anime(const std::string& pattern, int nFirst, int nCount, int nLayer, int nLoop, int nEnd)
{
    VYR_ANIME_INFO a{};
    kw::Utf16ToCp932Field(kw::Utf8ToUtf16(pattern), a.FilePath, sizeof a.FilePath);
    a.StartNo = nFirst, a.SceneCnt = nCount, a.AnimeWidth = 16, a.AnimeHeight = 8;
    a.ReadMode = nLayer, a.LoopCnt = nLoop, a.EndMode = nEnd, a.AnimeWait = 2, a.StartWait = 7;
    a.AnimeX = 100, a.AnimeY = 50;
    return a;
}

// ---- Still captions ------------------------------------------------------

TEST_F(OutputCaptoScene, StillCaptionLoadsAsOneLentPictureOnTheCaptionLayer)
{
    WritePicture(Path(u"A001-HD.tga"), 1920, 1080, 0xFF0000FF, 0xFF0000FF);
    WritePicture(Path(u"A002.tga"), 720, 486, 0xFF00FF00, 0xFF00FF00);
    WritePicture(Path(u"A005-HD.tga"), 1920, 1080, 0xFF0000FF, 0xFF0000FF);
    // The file named in the event is not always the one read: at format 2 A001.tga is found as
    // A001-HD.tga, and the .RCD and .lm3d names lead to the .tga picture beside them. The column
    // left is the pixel expected near the left edge.
    const struct { const char* file; int format; bool b3D; int inKind; DWORD left; } cases[] = {
        {"A001.tga", 2, true, 1, 0xFF0000FF},
        {"A002.tga", 0, true, 1, 0},   // side panels either side
        {"A002.RCD", 0, true, 1, 0},   // recorder material: no kind of its own
        // Slides are no entrance of a 3D caption: a cut, even shown still.
        {"A005.lm3d", 2, false, 6, 0xFF0000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CMeshRig rig;
        rig.capto.m_b3DSupport = c.b3D;
        VYR_EVENT_INFO event = Event(c.file, c.format);
        event.InEffect.Type = c.inKind;
        ASSERT_EQ(rig.capto.Load(&event, Path(U16(c.file)).c_str()), SUCCESS);
        EXPECT_EQ(rig.capto.m_nCaptoType, CaptoType::Image);
        // The load writes the entrance it really uses back into its own event. In the last case
        // kind 6 went in and a cut, kind 1, has to come out.
        EXPECT_EQ(rig.capto.m_event.InEffect.Type, 1);
        ASSERT_EQ(Names(rig.scene), std::vector<std::string>{""});
        const int nId = rig.scene.IdNamed("");
        EXPECT_EQ(rig.scene.objects[nId].nParent, rig.scene.layers.at(1));
        EXPECT_EQ(rig.scene.objects[nId].strType, "Object_Plain_2DEffect");
        const auto* t = TextureOf(rig.scene, nId);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->nMode, MemReleaseMode_Borrow);
        // A borrowed texture has to point at the caption's own buffer; an equal copy elsewhere
        // would not do.
        EXPECT_EQ(t->pData, rig.capto.m_fbCapto.GetBufferByte());
        EXPECT_EQ(t->header.nWidth, 1920);
        EXPECT_EQ(t->header.nCount, 1);
        EXPECT_EQ(t->header.fOpacity, 0.0f);
        EXPECT_EQ(t->header.fTexRect[2], 1.0f);
        // Row 540, x 10. SD material is shown 1440 wide in the 1920 frame, so the panels are (1920
        // - 1440) / 2 = 240 wide and x 10 lies in the left one, which is empty. HD material fills
        // the frame and shows the picture's colour here.
        EXPECT_EQ(rig.capto.m_fbCapto.GetBufferDWord()[540 * 1920 + 10], c.left);
        EXPECT_EQ(rig.scene.With("SetSceneVersion(1)").size(), 1u);
        // A still loaded from a file makes the mesh scene once and gives it up again within the
        // same load. Captions made by LoadDirect keep theirs, as the next test shows.
        EXPECT_EQ(rig.render.Journal("scene0.MakeMesh3DScene").size(), 1u);
        EXPECT_EQ(rig.render.Journal("scene0.RemoveMesh3DScene").size(), 1u);
        EXPECT_TRUE(rig.capto.IsLoaded());
        EXPECT_FALSE(rig.capto.IsMotion());
    }
}

// LoadFrameBuffer and LoadDirect both take a ready picture, but differ in what follows: the first
// leaves a still that is marked as such even on air, the second loses the mark when it plays. The
// single marked pixel at index 7 shows that the picture's content reached the caption's own
// buffer.
TEST_F(OutputCaptoScene, PicturesFromTheCallerMakeStillCaptions)
{
    CKWFrameBuffer picture(1920, 1080, 1);
    picture.GetBufferDWord()[7] = 0xFF123456;
    {
        // From the editor: the next monitor keeps what it shows.
        CMeshRig rig;
        ASSERT_EQ(rig.capto.LoadFrameBuffer(&picture), SUCCESS);
        EXPECT_TRUE(rig.capto.IsNextDrawn());
        EXPECT_TRUE(rig.capto.IsLoaded());
        EXPECT_EQ(rig.capto.m_fbCapto.GetBufferDWord()[7], 0xFF123456u);
        ASSERT_EQ(Names(rig.scene), std::vector<std::string>{""});
        EXPECT_EQ(rig.scene.textures[0].nMode, MemReleaseMode_Borrow);
        EXPECT_EQ(rig.render.Journal("scene0.RemoveMesh3DScene").size(), 1u);
        // On air it stays as it is: the renderer is told it need not draw
        // it again.
        rig.Play();
        const std::vector<std::string> stills = rig.render.Journal("scene0.SetStillPicture");
        ASSERT_FALSE(stills.empty());
        EXPECT_EQ(stills.back(), "scene0.SetStillPicture(1)");
    }
    // The wipe makes the same single object as the cut and differs only in counting as motion,
    // because the render control plays it as a scene change. With a finished scene handed in, no
    // object is made and the given root is attached instead.
    const struct { const char* what; int kind; bool root; std::vector<std::string> names; bool motion; } cases[] = {
        {"cut", 1, false, {""}, false},
        {"wipe: a scene change", 5, false, {""}, true},
        {"finished scene", 1, true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMeshRig rig;
        rig.capto.DataClear();
        VYR_EVENT_INFO event = Event("A001.tga", 2);
        event.InEffect.Type = c.kind, event.InEffect.Speed = 10, event.InEffect.Pattern = 1;
        int root = 0;
        if (c.root) rig.scene.answers["GetScene"] = 1;  // what the attached root holds
        ASSERT_EQ(rig.capto.LoadDirect(&event, &picture, c.root ? &root : nullptr), SUCCESS);
        EXPECT_EQ(Names(rig.scene), c.names);
        EXPECT_EQ(rig.capto.IsMotion(), c.motion);
        EXPECT_TRUE(rig.capto.IsLoaded());
        EXPECT_FALSE(rig.capto.IsNextDrawn());
        // The mesh scene stays for a caption made directly.
        EXPECT_EQ(rig.render.Journal("scene0.MakeMesh3DScene").size(), 1u);
        // Made from an event, it may move or change on air: the still mark of
        // its standby ends when it plays.
        const std::vector<std::string> stood = rig.render.Journal("scene0.SetStillPicture");
        ASSERT_FALSE(stood.empty());
        EXPECT_EQ(stood.back(), "scene0.SetStillPicture(1)");
        rig.Play();
        const std::vector<std::string> played = rig.render.Journal("scene0.SetStillPicture");
        EXPECT_EQ(played.back(), "scene0.SetStillPicture(0)");
        EXPECT_TRUE(rig.render.Journal("scene0.RemoveMesh3DScene").empty());
        const auto attached = std::count_if(rig.scene.received.begin(), rig.scene.received.end(),
                                            [](const std::string& s) { return s.rfind("AttachCurrentScene(", 0) == 0; });
        EXPECT_EQ(attached, c.root ? 1 : 0);
    }
}

// ---- Slides --------------------------------------------------------------

TEST_F(OutputCaptoScene, SlideTimingByTypeAndDuration)
{
    CKWFrameBuffer picture(8, 4, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) picture.GetBufferDWord()[y * 8 + x] = At(x, y);
    // Speed is 1920 divided by the frames the effect runs: 10 frames give 192. A fade splits its
    // duration. For 9 frames the first part is 9 / 2 = 4, rounded down: coming in, the fade waits
    // these 4 on top of its delay of 2, so 6, and runs the other 5, 1920 / 5 = 384; going out it
    // runs only the 4, 1920 / 4 = 480. An out fade of 1 frame gets 1 / 2 = 0 frames and so no
    // object. An out cut waits delay plus duration, 1 + 8 = 9.
    const struct {
        const char* what; bool in; VYR_SLIDE_INFO slide; int64_t result; int type, dir; const char* speed; int delay;
    } cases[] = {
        {"in of no duration: a 1-frame cut", true, Slide(2, 0, 3, 100, 50, 3, 2, 2, 1), SUCCESS, 1, 4, "1920", 3},
        {"out of no duration: left out", false, Slide(2, 0, 3, 100, 50, 3, 2, 2, 1), SUCCESS, -1, 0, "", 0},
        {"in wipe", true, Slide(2, 10, 0, 100, 50, 3, 2, 2, 1), SUCCESS, 3, 4, "192", 0},
        {"in fade starts half way", true, Slide(12, 9, 2, 100, 50, 3, 2, 2, 1), SUCCESS, 7, 0, "384", 6},
        {"out fade in half the time", false, Slide(12, 9, 2, 100, 50, 3, 2, 2, 1), SUCCESS, 8, 0, "480", 2},
        {"out fade of one frame: left out", false, Slide(12, 1, 2, 100, 50, 3, 2, 2, 1), SUCCESS, -1, 0, "", 0},
        {"out cut waits its duration", false, Slide(13, 8, 1, 100, 50, 3, 2, 2, 1), SUCCESS, 2, 0, "240", 9},
        {"no width", true, Slide(2, 10, 0, 100, 50, 0, 2, 2, 1), ERROR_OUTCTRL_INVALID_VALUE, -1, 0, "", 0},
        {"wider than its picture", true, Slide(2, 10, 0, 100, 50, 9, 2, 0, 0), ERROR_OUTCTRL_INVALID_VALUE, -1, 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSceneRig rig;
        rig.capto.StartMakeScene();
        ASSERT_EQ(rig.capto.MakeSlideObject(rig.scene.GetLayer(1), &picture, &c.slide, 4, c.in), c.result);
        // Type -1 stands for no object. That covers two outcomes which only the result tells
        // apart: a slide left out with SUCCESS, and one refused because its size is 0 or exceeds
        // the picture.
        if (c.type < 0) {
            EXPECT_TRUE(rig.scene.objects.empty());
            continue;
        }
        const int nId = rig.scene.IdNamed("SLIDE");
        ASSERT_NE(nId, 0);
        const std::string id = std::to_string(nId);
        EXPECT_EQ(rig.scene.With("Set2DEffectInfo(" + id),
                  std::vector<std::string>{"Set2DEffectInfo(" + id + "," + std::to_string(c.type) + "," +
                                           std::to_string(c.dir) + ",0)"});
        EXPECT_EQ(rig.scene.With("Set2DEffectSpeed(" + id),
                  std::vector<std::string>{"Set2DEffectSpeed(" + id + "," + c.speed + ",0)"});
        EXPECT_EQ(rig.scene.With("Set2DEffectFirstDelay(" + id),
                  std::vector<std::string>{"Set2DEffectFirstDelay(" + id + "," + std::to_string(c.delay) + ",0)"});
        // Placed where it lands in the centred 1920 x 1080 space.
        EXPECT_EQ(rig.scene.With("Set2DEffectBoundingBox(" + id),
                  std::vector<std::string>{"Set2DEffectBoundingBox(" + id + ",-860,488,-857,490)"});
        EXPECT_EQ(rig.scene.With("SetGoTakeNoMode(" + id), std::vector<std::string>{"SetGoTakeNoMode(" + id + ",4,0)"});
        // Its own copy of the source area.
        const auto* t = TextureOf(rig.scene, nId);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->nMode, MemReleaseMode_Copy);
        std::vector<DWORD> pixels(6);
        // 3 x 2 pixels of 4 bytes are 24. The rows lie close together, without the 8-pixel rows of
        // the source picture, so the third pixel, At(4, 1), is followed directly by At(2, 2).
        ASSERT_EQ(t->bytes.size(), 24u);
        std::memcpy(pixels.data(), t->bytes.data(), 24);
        EXPECT_EQ(pixels, (std::vector<DWORD>{At(2, 1), At(3, 1), At(4, 1), At(2, 2), At(3, 2), At(4, 2)}));
    }
}

// Alpha is full in all pixels, so a value of 0 in the rest picture can only come from clearing,
// even at index 0.
TEST_F(OutputCaptoScene, SlidesCountTakesAndClearTheRestPicture)
{
    CKWFrameBuffer picture(8, 4, 1), rest(8, 4, 1);
    for (int i = 0; i < 32; ++i) picture.GetBufferDWord()[i] = rest.GetBufferDWord()[i] = 0xFF000000u | DWORD(i);
    std::vector<VYR_SLIDE_INFO> slides = {Slide(2, 4, 0, 0, 0, 2, 1, 0, 0), Slide(2, 0, 0, 2, 0, 2, 1, 2, 0),
                                          Slide(2, 4, 0, 4, 3, 2, 1, 4, 3)};
    slides[0].ExternalCtrl = 1;
    CSceneRig rig;
    rig.capto.StartMakeScene();
    // An out-slide of no duration is left out and the slides go on.
    EXPECT_EQ(rig.capto.MakeAllSlideObjects(rig.scene.GetLayer(1), &picture, &rest, slides.data(), 3, false), SUCCESS);
    // The id is cut off each call, which leaves the take number and the closing value. With
    // ExternalCtrl set on the first slide, that slide is expected in take 0 and the third in take
    // 1; the second made no object and so has no entry.
    std::vector<std::string> takes;
    for (const auto& s : rig.scene.With("SetGoTakeNoMode(")) takes.push_back(s.substr(s.find(',') + 1));
    EXPECT_EQ(takes, (std::vector<std::string>{"0,0)", "1,0)"}));
    // The areas are indexes 0 and 1, 2 and 3, and 3 * 8 + 4 = 28 and 29. Indexes 2 and 3 belong to
    // the slide that was left out: it makes no object, yet its area is still cleared, or its part
    // would stay on screen in the rest picture.
    for (const int i : {0, 1, 2, 3, 28, 29}) EXPECT_EQ(rest.GetBufferDWord()[i], 0u) << i;
    for (const int i : {4, 27, 30}) EXPECT_NE(rest.GetBufferDWord()[i], 0u) << i;
    // An empty slide list is an error and not an empty scene.
    EXPECT_EQ(rig.capto.MakeAllSlideObjects(rig.scene.GetLayer(1), &picture, &rest, slides.data(), 0, true),
              ERROR_OUTCTRL_INTERNAL_ERROR);
}

// The slide covers the left 360 of 720 columns. What it does not cover is shown only with mode 2,
// as a second object behind the slide in the list.
TEST_F(OutputCaptoScene, SlideCaptionShowsTheRestPictureOnlyInModeTwo)
{
    WritePicture(Path(u"A001.tga"), 720, 486, 0xFF0000FF, 0xFF00FF00);
    WriteSlides(Path(u"CptEvIn.SLD"), {Slide(2, 10, 0, 0, 0, 360, 486, 0, 0)});
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        CSceneRig rig;
        rig.capto.m_nOutputFormat = 0, rig.capto.m_nOutputWidth = 720, rig.capto.m_nOutputHeight = 486;
        ASSERT_EQ(Load(rig, "A001.tga", 0, 6, mode), SUCCESS);
        if (mode == 0) {
            EXPECT_EQ(Names(rig.scene), std::vector<std::string>{"SLIDE"});
            continue;
        }
        ASSERT_EQ(Names(rig.scene), (std::vector<std::string>{"SLIDE", ""}));
        const auto* t = TextureOf(rig.scene, rig.scene.IdNamed(""));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->nMode, MemReleaseMode_Copy);
        std::vector<DWORD> row(720);
        // Row 100 of the copied picture. Column 10 lies under the slide and column 700 in the half
        // no slide takes.
        std::memcpy(row.data(), t->bytes.data() + 100 * 720 * 4, 720 * 4);
        EXPECT_EQ(row[10], 0u);             // under the slide
        EXPECT_EQ(row[700], 0xFF00FF00u);   // nobody's
        EXPECT_EQ(rig.capto.m_fbCapto.GetBufferDWord()[100 * 720 + 10], 0xFF0000FFu);  // the caption's untouched
    }
}

// ---- Effects -------------------------------------------------------------

TEST_F(OutputCaptoScene, ImageSceneByEntranceKind)
{
    CKWFrameBuffer picture(720, 486, 1);
    const std::vector<VYR_SLIDE_INFO> slides = {Slide(2, 5, 0, 0, 0, 100, 100, 0, 0)};
    // The flag load changes the result for kind 5: with it the picture stands as a still and the
    // change is left to the render control, without it the object carries the wipe itself and is
    // called IN.
    const struct { int kind; bool load; std::vector<std::string> names; } cases[] = {
        {1, true, {""}},
        {5, true, {""}},        // the render control plays it as a scene change
        {5, false, {"IN"}},     // a frozen picture wipes in by itself
        {7, false, {"2DDVE"}},
        {6, true, {"SLIDE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " load " << c.load);
        CSceneRig rig;
        VYR_EVENT_INFO event = Event("A001.tga", 0);
        event.InEffect.Type = c.kind, event.InEffect.Pattern = 1, event.InEffect.Speed = 10;
        ASSERT_EQ(rig.capto.MakeImageScene(&event, c.load, &picture, slides.data(), 1), SUCCESS);
        EXPECT_EQ(Names(rig.scene), c.names);
    }
}

// Checks the order in which the two pictures are added, since it differs by effect: OUT before IN
// for the curl, IN before OUT for the wipe. A change of order shows in Names before any setting is
// compared.
TEST_F(OutputCaptoScene, EffectPicturesInOrderWithThePlugInForPageCurls)
{
    CKWFrameBuffer in(4, 4, 1), out(4, 4, 1);
    VYR_EVENT_EFFECT curl{};
    curl.Type = 8, curl.Pattern = 81, curl.Speed = 20, curl.Dir = 4;  // the old one curls away, then a cut
    VYR_EVENT_EFFECT wipe{};
    wipe.Type = 5, wipe.Pattern = 1, wipe.Speed = 10;
    {
        CSceneRig rig;
        rig.capto.StartMakeScene();
        ASSERT_EQ(rig.capto.MakeEffectFullImageObject(rig.scene.GetLayer(1), &curl, &in, &out, false, true), SUCCESS);
        ASSERT_EQ(Names(rig.scene), (std::vector<std::string>{"OUT", "IN"}));
        const std::string idOut = std::to_string(rig.scene.IdNamed("OUT")), idIn = std::to_string(rig.scene.IdNamed("IN"));
        EXPECT_EQ(rig.scene.With("Set2DEffectInfo(" + idOut)[0], "Set2DEffectInfo(" + idOut + ",11,0,0)");
        // Pattern 81 has to reach the plug-in as type 1002. The expected names come from the same
        // two conversion methods the code offers, so this checks the choice of type and direction
        // and the form of the call, not the names themselves.
        EXPECT_EQ(rig.scene.With("Set2DEffect_Plugin(" + idOut)[0],
                  "Set2DEffect_Plugin(" + idOut + "," + kw::Utf16ToUtf8(COutputCapto::ConvertTrangition_Plugin_Type(1002)) +
                      "," + kw::Utf16ToUtf8(COutputCapto::ConvertTrangition_Plugin_Dir(1002, 4)) + ",0)");
        EXPECT_EQ(rig.scene.With("Set2DEffectInfo(" + idIn)[0], "Set2DEffectInfo(" + idIn + ",1,0,0)");
        EXPECT_EQ(rig.scene.With("Set2DEffectSpeed(" + idIn)[0], "Set2DEffectSpeed(" + idIn + ",0,0)");
        // The ownership follows the call's last two arguments, false and true: the new picture is
        // borrowed from the caller, the old one is copied and can change afterwards.
        EXPECT_EQ(TextureOf(rig.scene, std::stoi(idIn))->nMode, MemReleaseMode_Borrow);
        EXPECT_EQ(TextureOf(rig.scene, std::stoi(idOut))->nMode, MemReleaseMode_Copy);
    }
    {
        CSceneRig rig;
        rig.capto.StartMakeScene();
        ASSERT_EQ(rig.capto.MakeEffectFullImageObject(rig.scene.GetLayer(1), &wipe, &in, &out, true, true), SUCCESS);
        EXPECT_EQ(Names(rig.scene), (std::vector<std::string>{"IN", "OUT"}));
        // With neither picture there is nothing to show, and the call fails.
        EXPECT_EQ(rig.capto.MakeEffectFullImageObject(rig.scene.GetLayer(1), &wipe, nullptr, nullptr, true, true),
                  ERROR_OUTCTRL_INTERNAL_ERROR);
    }
}

TEST_F(OutputCaptoScene, DveAndOutEffectScenes)
{
    CKWFrameBuffer picture(720, 486, 1);
    // Takes the number of matrices from the first matrix call: it stands between the last two
    // commas, so "...,12,0)" gives 12, as stoi stops at the comma. -1 means that no such call was
    // made.
    const auto matrixCount = [](const CSceneRecorder& scene) {
        for (const auto& s : scene.received)
            if (s.rfind("Set2DEffect_3DDVEMatriArray(", 0) == 0) {
                const size_t e = s.rfind(',');
                return std::stoi(s.substr(s.rfind(',', e - 1) + 1));
            }
        return -1;
    };
    {
        CSceneRig rig;
        VYR_EVENT_INFO event = Event("A001.tga", 0);
        event.InEffect.Type = 7, event.InEffect.Pattern = 1, event.InEffect.Speed = 12;
        ASSERT_EQ(rig.capto.MakeEffectImageScene(&event, &picture), SUCCESS);
        ASSERT_EQ(Names(rig.scene), std::vector<std::string>{"2DDVE"});
        const std::string id = std::to_string(rig.scene.IdNamed("2DDVE"));
        EXPECT_EQ(rig.scene.With("Set2DEffectInfo(" + id)[0], "Set2DEffectInfo(" + id + ",9,0,0)");
        // One matrix for each frame of the effect: Speed 12 gives 12.
        EXPECT_EQ(matrixCount(rig.scene), 12);
        EXPECT_EQ(rig.capto.MakeOutEffectImageScene(&event.InEffect, &picture, nullptr, 0, true), SUCCESS);
        const std::string idOut = std::to_string(rig.scene.IdNamed("2DDVE"));
        // The same effect is type 9 coming in and type 10 going out.
        EXPECT_EQ(rig.scene.With("Set2DEffectInfo(" + idOut)[0], "Set2DEffectInfo(" + idOut + ",10,0,0)");
    }
    {
        // Slides away over a fresh scene, what they leave standing as a still.
        CSceneRig rig;
        rig.capto.m_nOutputFormat = 0, rig.capto.m_nOutputWidth = 720, rig.capto.m_nOutputHeight = 486;
        VYR_EVENT_EFFECT effect{};
        effect.Type = 6;
        const std::vector<VYR_SLIDE_INFO> slides = {Slide(2, 5, 0, 0, 0, 100, 100, 0, 0)};
        ASSERT_EQ(rig.capto.MakeOutEffectImageScene(&effect, &picture, slides.data(), 1, false), SUCCESS);
        // The slide takes only 100 x 100 of the 720 x 486 picture, so the remainder has to stay as
        // an object of its own. It is a copy, as it differs from the caller's picture by the area
        // cleared out of it.
        EXPECT_EQ(Names(rig.scene), (std::vector<std::string>{"SLIDE", ""}));
        EXPECT_EQ(rig.scene.nMakeNewScene, 2);
        EXPECT_EQ(TextureOf(rig.scene, rig.scene.IdNamed(""))->nMode, MemReleaseMode_Copy);
    }
}

// ---- Rolls ---------------------------------------------------------------

TEST_F(OutputCaptoScene, RollPicturePathsByFormatAndDirection)
{
    const struct { int format; bool vertical; int index; const char16_t* one; const char16_t* div; } cases[] = {
        {0, false, 0, u"F\\A-HR.TGA", u"F\\A-HR00.TGA"},   {1, true, 7, u"F\\A-SDVR.TGA", u"F\\A-SDVR07.TGA"},
        {3, false, 12, u"F\\A-HDHR.TGA", u"F\\A-HDHR12.TGA"}, {4, true, 1, u"F\\A-4KVR.TGA", u"F\\A-4KVR01.TGA"},
        {5, false, 0, u"F\\A-8KHR.TGA", u"F\\A-8KHR00.TGA"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::u16string(COutputCapto::MakeScrollImagePath(u"F\\", u"A", c.format, c.vertical).GetString()), c.one);
        EXPECT_EQ(std::u16string(COutputCapto::MakeDivScrollImagePath(u"F\\", u"A", c.format, c.vertical, c.index).GetString()),
                  c.div);
    }
}

// The pictures carry their coordinates, so the cuts can be proved pixel by pixel. Across, an empty
// piece comes first and 1800 is cut into 720 + 720 + 360, which makes 4 pieces; down, 1000 is cut
// into 486 + 486 + 28, which makes 3.
TEST_F(OutputCaptoScene, RollCutIntoFrameSizedPieces)
{
    WriteCoordinates(Path(u"H-HR.TGA"), 1800, 486);
    WriteCoordinates(Path(u"V-VR.TGA"), 720, 1000);
    const struct {
        const char* file; int vertical, blank, step; int pieces, lw, lh, dir; const char* speed; int first;
    } cases[] = {
        // 1800 = 720 + 720 + 360, behind an empty piece.
        {"H.SCD", 0, 1, 20, 4, 360, 0, 3, "5.33333", 1},
        {"V.SCD", 1, 0, 30, 3, 0, 28, 1, "14.2222", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        VYR_SCROLL_INFO roll{};
        roll.RollStep = c.step, roll.RollDir = c.vertical, roll.RollStartMode = c.blank, roll.RollWait = 5;
        // The settings file names no picture: H.SCD finds H-HR.TGA beside it, and V.SCD finds
        // V-VR.TGA because RollDir is 1.
        ASSERT_EQ(CVyrFiles::SaveScrollInfo(Path(U16(c.file)).c_str(), &roll), 1);
        CSceneRig rig;
        rig.capto.m_nOutputFormat = 0, rig.capto.m_nOutputWidth = 720, rig.capto.m_nOutputHeight = 486;
        ASSERT_EQ(Load(rig, c.file, 0), SUCCESS);
        ASSERT_EQ(Names(rig.scene), std::vector<std::string>{"SCROLL"});
        const int nId = rig.scene.IdNamed("SCROLL");
        const auto& t = *TextureOf(rig.scene, nId);
        // The scene gets the table and the pieces to free. This is the case CSceneRecorder's
        // destructor is for.
        EXPECT_EQ(t.nMode, MemReleaseMode_Free);
        EXPECT_EQ(t.header.nDataKind, 3);
        EXPECT_EQ(t.header.nCount, c.pieces);
        EXPECT_EQ(t.header.nWidth, 720);
        EXPECT_EQ(t.header.nHeight, 486);
        EXPECT_EQ(t.header.fOpacity, 1.0f);
        EXPECT_EQ(t.header.nBlend, 1);
        EXPECT_EQ(t.header.nLoopCount, 1);
        EXPECT_EQ(HeaderField(t.header, kLw), c.lw);
        EXPECT_EQ(HeaderField(t.header, kLh), c.lh);
        if (c.blank) {
            // The last pixel of piece 0 shows that the whole leading piece is empty, down to its
            // end.
            EXPECT_EQ(Page(t, 0)[720 * 486 - 1], 0u);
        }
        // Piece j starts where the one before ended; the last is padded.
        const DWORD* first = Page(t, c.first);
        EXPECT_EQ(first[0], At(0, 0));
        const DWORD* second = Page(t, c.first + 1);
        EXPECT_EQ(second[0], c.vertical ? At(0, 486) : At(720, 0));
        const DWORD* last = Page(t, c.pieces - 1);
        // The last pixel or row of the picture, and just behind it the padding. Down, the last
        // piece starts at row 2 * 486 = 972, so its row 27 is row 999 and row 28 is empty. Across
        // it starts at 1440, so column 359 is 1799 and column 360 is empty.
        EXPECT_EQ(last[c.vertical ? 27 * 720 : 359], c.vertical ? At(0, 999) : At(1799, 0));
        EXPECT_EQ(last[c.vertical ? 28 * 720 : 360], 0u);
        const std::string id = std::to_string(nId);
        EXPECT_EQ(rig.scene.With("Set2DEffectInfo(" + id)[0], "Set2DEffectInfo(" + id + ",256," + std::to_string(c.dir) + ",0)");
        EXPECT_EQ(rig.scene.With("Set2DEffectSpeed(" + id)[0], "Set2DEffectSpeed(" + id + "," + c.speed + ",0)");
        EXPECT_EQ(rig.scene.With("Set2DEffectFirstDelay(" + id)[0], "Set2DEffectFirstDelay(" + id + ",5,0)");
        // The still before the roll starts is its first frame.
        EXPECT_EQ(rig.capto.m_fbCapto.GetBufferDWord()[485 * 720 + 719], At(719, 485));
        EXPECT_TRUE(rig.capto.IsMotion());
    }
}

// The rig keeps its full-size output here, so the SD roll is enlarged before it is cut. The 720
// columns of a frame become 1440, which turns the 1440-wide roll into 2880.
TEST_F(OutputCaptoScene, SdRollOnHdScaledByThePlacement)
{
    WriteCoordinates(Path(u"S-HR.TGA"), 1440, 486);
    VYR_SCROLL_INFO roll{};
    roll.RollStep = 20;
    ASSERT_EQ(CVyrFiles::SaveScrollInfo(Path(u"S.SCD").c_str(), &roll), 1);
    CSceneRig rig;
    ASSERT_EQ(Load(rig, "S.SCD", 0), SUCCESS);
    // Side panels: 1440 x 1080 at 240; the roll doubles to 2880 x 1080.
    const auto& t = *TextureOf(rig.scene, rig.scene.IdNamed("SCROLL"));
    EXPECT_EQ(t.header.nCount, 2);
    EXPECT_EQ(t.header.nWidth, 1440);
    EXPECT_EQ(t.header.nHeight, 1080);
    // 2880 is exactly two pieces of 1440, so no rest is left.
    EXPECT_EQ(HeaderField(t.header, kLw), 0);
    EXPECT_EQ(rig.capto.m_fbCapto.GetWidth(), 1920u);
    // Column 100 lies in the left side panel, which ends at column 239, and column 300 in the
    // roll's first frame.
    EXPECT_EQ(rig.capto.m_fbCapto.GetBufferDWord()[540 * 1920 + 100], 0u);
    EXPECT_NE(rig.capto.m_fbCapto.GetBufferDWord()[540 * 1920 + 300], 0u);
}

// The roll is stored as numbered files, and the settings file gives their count and the full
// width. Each round writes D.SCD anew with its own count.
TEST_F(OutputCaptoScene, DividedRollPiecesFittedOrMissing)
{
    WriteCoordinates(Path(u"D-HR00.TGA"), 720, 486);
    WriteCoordinates(Path(u"D-HR01.TGA"), 360, 243);  // fitted to the piece size
    for (const int count : {2, 3}) {
        SCOPED_TRACE(count);
        VYR_SCROLL_INFO roll{};
        roll.RollStep = 10, roll.RollSplitCount = int16_t(count), roll.RollWidth = 1500, roll.RollHeight = 486;
        ASSERT_EQ(CVyrFiles::SaveScrollInfo(Path(u"D.SCD").c_str(), &roll), 1);
        CSceneRig rig;
        rig.capto.m_nOutputFormat = 0, rig.capto.m_nOutputWidth = 720, rig.capto.m_nOutputHeight = 486;
        if (count == 3) {
            // The third piece is missing: nothing is allocated for any.
            EXPECT_EQ(Load(rig, "D.SCD", 0), ERROR_OUTCTRL_FILE_NOT_FOUND);
            EXPECT_TRUE(rig.scene.textures.empty());
            continue;
        }
        ASSERT_EQ(Load(rig, "D.SCD", 0), SUCCESS);
        const auto& t = *TextureOf(rig.scene, rig.scene.IdNamed("SCROLL"));
        EXPECT_EQ(t.header.nCount, 2);
        // The rest comes from RollWidth in the settings and not from the files: the two pieces are
        // 1440 wide together, but 1500 leaves 60.
        EXPECT_EQ(HeaderField(t.header, kLw), 1500 % 720);
        EXPECT_EQ(Page(t, 0)[486 * 720 - 1], At(719, 485));
        // The second file is only half the size of a piece. Full alpha in the last corner shows
        // that it was enlarged to the whole piece and not just put into the upper left.
        EXPECT_EQ(Page(t, 1)[486 * 720 - 1] >> 24, 0xFFu);
        EXPECT_EQ(rig.capto.m_fbCapto.GetBufferDWord()[0], At(0, 0));
        EXPECT_EQ(rig.capto.m_nScrollSpeed, 10);
    }
}

// ---- Zoom ----------------------------------------------------------------

TEST_F(OutputCaptoScene, ZoomCaptionMovesItsPictureByMatrices)
{
    WritePicture(Path(u"Z.tga"), 720, 486, 0xFF0000FF, 0xFF0000FF);
    VYR_ZOOM_INFO zoom{};
    // 10 frames, which with wait mode 3 are taken as they are, so 10 matrices are expected. The
    // end size is half the start size in both directions.
    zoom.ZoomSpeed = 10;
    zoom.ZoomStartW = 720, zoom.ZoomStartH = 486, zoom.ZoomStopW = 360, zoom.ZoomStopH = 243;
    ASSERT_EQ(CVyrFiles::SaveZoomInfo(Path(u"Z.ZOOM").c_str(), &zoom), 1);
    CSceneRig rig;
    rig.capto.m_nOutputFormat = 0, rig.capto.m_nOutputWidth = 720, rig.capto.m_nOutputHeight = 486;
    VYR_EVENT_INFO event = Event("Z.ZOOM", 0);
    event.AnimeStartWaitMode = 3;  // frame counts as stored
    ASSERT_EQ(rig.capto.Load(&event, Path(u"Z.ZOOM").c_str()), SUCCESS);
    ASSERT_EQ(Names(rig.scene), std::vector<std::string>{"ZOOM"});
    const std::string id = std::to_string(rig.scene.IdNamed("ZOOM"));
    EXPECT_EQ(rig.scene.With("Set2DEffectInfo(" + id)[0], "Set2DEffectInfo(" + id + ",9,0,0)");
    bool bMatrices = false;
    for (const auto& s : rig.scene.received)
        if (s.rfind("Set2DEffect_3DDVEMatriArray(" + id + ",", 0) == 0) bMatrices = s.size() > 6 && s.substr(s.size() - 6) == ",10,0)";
    EXPECT_TRUE(bMatrices);
    EXPECT_EQ(TextureOf(rig.scene, std::stoi(id))->nMode, MemReleaseMode_Borrow);
}

// ---- Animations ----------------------------------------------------------

TEST_F(OutputCaptoScene, AnimationSeriesLoadOnceAndAreShared)
{
    // Makes p001 to p003 and q01 to q03. All have the same content, so the pixels tell that a
    // picture was loaded but not which one.
    for (int k = 1; k <= 3; ++k) {
        WriteCoordinates(u"C:\\store\\anm\\p00" + U16(std::to_string(k)) + u".tga", 16, 8);
        WriteCoordinates(u"C:\\store\\50%s\\q0" + U16(std::to_string(k)) + u".tga", 16, 8);
    }
    CSceneRig rig;
    rig.capto.StartMakeScene();
    // The same series three times, named in another case once; a folder
    // with a "%s" in it is no format.
    const std::vector<VYR_ANIME_INFO> records = {
        Anime("C:\\store\\anm\\p%03d.tga", 1, 3, 0, 0, 0), Anime("C:\\STORE\\ANM\\P%03d.TGA", 1, 3, 2, 1, 0),
        Anime("C:\\store\\anm\\p%03d.tga", 1, 3, 0, 0, 1), Anime("C:\\store\\50%s\\q%02d.tga", 2, 2, 2, 0, 0)};
    std::vector<UINT> repeat;
    const unsigned int back = rig.scene.GetLayer(0), front = rig.scene.GetLayer(2);
    ASSERT_EQ(rig.capto.MakeAllAnimeObjects(back, front, records.data(), 4, repeat), SUCCESS);
    const std::vector<int> ids = IdsNamed(rig.scene, "ANIME");
    ASSERT_EQ(ids.size(), 4u);
    const Texture* t[4];
    for (int i = 0; i < 4; ++i) ASSERT_NE(t[i] = TextureOf(rig.scene, ids[size_t(i)]), nullptr);
    // The first user of a series owns the pictures and later ones borrow the same table. Two
    // owners would free it twice.
    EXPECT_EQ(t[0]->nMode, MemReleaseMode_Free);
    EXPECT_EQ(t[1]->nMode, MemReleaseMode_Borrow);
    EXPECT_EQ(t[2]->nMode, MemReleaseMode_Borrow);
    EXPECT_EQ(t[1]->pData, t[0]->pData);
    EXPECT_EQ(t[2]->pData, t[0]->pData);
    EXPECT_EQ(t[3]->nMode, MemReleaseMode_Free);
    EXPECT_EQ(Page(*t[3], 1)[0], At(0, 0));
    EXPECT_EQ(t[3]->header.nCount, 2);
    EXPECT_EQ(t[0]->header.nCount, 3);
    EXPECT_EQ(t[0]->header.nWidth, 16);
    // AnimeWait 2 means two frames of waiting after the one shown, so a step of 3.
    EXPECT_EQ(t[0]->header.nStep, 3);
    EXPECT_EQ(t[1]->header.nLoopCount, 1);
    EXPECT_EQ(t[0]->header.nDataKind, 3);
    EXPECT_EQ(rig.scene.objects[ids[0]].nParent, int(back));
    EXPECT_EQ(rig.scene.objects[ids[1]].nParent, int(front));
    // Only the records with loop count 0 and end mode 0 are listed for repeating: record 1 has a
    // loop count of 1 and record 2 an end mode of 1.
    EXPECT_EQ(repeat, (std::vector<UINT>{UINT(ids[0]), UINT(ids[3])}));
    const std::string id = std::to_string(ids[0]);
    EXPECT_EQ(rig.scene.With("Set2DEffectInfo(" + id)[0], "Set2DEffectInfo(" + id + ",512,0,0)");
    EXPECT_EQ(rig.scene.With("Set2DEffectFirstDelay(" + id)[0], "Set2DEffectFirstDelay(" + id + ",7,0)");
}

// Whatever the reason, a failed series must leave no texture behind, so nothing already loaded may
// be handed to the scene.
TEST_F(OutputCaptoScene, AnimationSeriesThatDoNotLoad)
{
    WriteCoordinates(u"C:\\store\\anm\\s1.tga", 16, 8);
    WriteCoordinates(u"C:\\store\\anm\\s2.tga", 16, 9);
    // The second case also runs over s2.tga, which has another size, yet has to report the missing
    // file. So the files are looked for before their sizes are compared, and a count of 100000
    // ends without loading pictures first.
    const struct { const char* what; VYR_ANIME_INFO record; int n; int64_t result; } cases[] = {
        {"another size", Anime("C:\\store\\anm\\s%01d.tga", 1, 2, 0, 0, 0), 1, ERROR_OUTCTRL_INVALID_FILE},
        {"missing picture", Anime("C:\\store\\anm\\s%01d.tga", 1, 100000, 0, 0, 0), 1, ERROR_OUTCTRL_FILE_NOT_FOUND},
        {"no records", Anime("C:\\store\\anm\\s%01d.tga", 1, 1, 0, 0, 0), 0, ERROR_OUTCTRL_INTERNAL_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSceneRig rig;
        rig.capto.StartMakeScene();
        std::vector<UINT> repeat;
        EXPECT_EQ(rig.capto.MakeAllAnimeObjects(rig.scene.GetLayer(0), rig.scene.GetLayer(2), &c.record, c.n, repeat),
                  c.result);
        EXPECT_TRUE(rig.scene.textures.empty());
    }
}

// Goes through Load with a real animation file, where the tests above pass records directly. The
// caption's own picture is the still beneath the animation, and N-Anime.tga is read as a second
// picture.
TEST_F(OutputCaptoScene, AnimationCaptionLoadsItsRecords)
{
    WritePicture(Path(u"N.tga"), 720, 486, 0xFF0000FF, 0xFF0000FF);
    WritePicture(Path(u"N-Anime.tga"), 720, 486, 0xFF00FF00, 0xFF00FF00);
    WriteCoordinates(u"C:\\store\\anm\\n1.tga", 16, 8);
    WriteAnimes(Path(u"N.AND"), {Anime("C:\\store\\anm\\n%01d.tga", 1, 1, 2, 0, 0)});
    CSceneRig rig;
    rig.capto.m_nOutputFormat = 0, rig.capto.m_nOutputWidth = 720, rig.capto.m_nOutputHeight = 486;
    ASSERT_EQ(Load(rig, "N.AND", 0), SUCCESS);
    EXPECT_EQ(Names(rig.scene), (std::vector<std::string>{"", "ANIME"}));
    // The next monitor takes its picture from m_fbAnime, the one read from N-Anime.tga, and not
    // from the caption's still.
    EXPECT_EQ(rig.capto.m_pNextImageBase, &rig.capto.m_fbAnime);
    // The load keeps the ids of repeating animations for later; this one has loop count 0 and end
    // mode 0.
    EXPECT_EQ(rig.capto.m_repeatObjects, std::vector<UINT>{UINT(rig.scene.IdNamed("ANIME"))});
}

// ---- Movies --------------------------------------------------------------

TEST_F(OutputCaptoScene, MovieCaptionPlaysItsFileWithItsSound)
{
    WritePicture(Path(u"M.tga"), 720, 486, 0xFF0000FF, 0xFF0000FF);
    WriteFile(Local(u"C:\\movies\\m.avi"), "movie");
    WriteFile(Local(u"C:\\movies\\m.wav"), "sound");
    WriteFile(Local(u"C:\\movies\\silent.avi"), "movie");
    // The sound is a .wav of the same name beside the movie, which silent.avi does not have.
    // Whether the object is kept for repeating goes by the end value here: 0 repeats, 1 does not.
    // Without movie support the load fails before it makes any object.
    const struct { const char16_t* movie; int loop, end; bool support; int64_t result; bool sound, repeats; } cases[] = {
        {u"C:\\movies\\m.avi", 2, 0, true, SUCCESS, true, true},
        {u"C:\\movies\\silent.avi", 0, 1, true, SUCCESS, false, false},
        {u"C:\\movies\\m.avi", 2, 0, false, ERROR_OUTCTRL_NOT_SUPPORTED, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.movie));
        ASSERT_EQ(CVyrFiles::SaveMovieInfo(Path(u"M.LIK").c_str(), c.movie, c.loop, c.end), 1);
        CSceneRig rig;
        rig.capto.m_nOutputFormat = 0, rig.capto.m_nOutputWidth = 720, rig.capto.m_nOutputHeight = 486;
        rig.capto.m_bMovieSupport = c.support;
        ASSERT_EQ(Load(rig, "M.LIK", 0), c.result);
        if (c.result != SUCCESS) {
            EXPECT_TRUE(rig.scene.objects.empty());
            continue;
        }
        ASSERT_EQ(Names(rig.scene), std::vector<std::string>{"MOVIE"});
        const int nId = rig.scene.IdNamed("MOVIE");
        const auto& t = *TextureOf(rig.scene, nId);
        EXPECT_EQ(t.nMode, MemReleaseMode_Copy);
        EXPECT_EQ(t.header.nDataKind, 1);
        EXPECT_EQ(t.header.nLoopCount, c.loop);
        EXPECT_EQ(t.header.nBits, 0);
        // For data kind 1 the copied bytes are the path of the movie in UTF-16 with its closing
        // zero, not pixels.
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(t.bytes.data())), c.movie);
        EXPECT_EQ(rig.scene.With("SetSoundPath(0,C:\\movies\\m.wav)").size(), c.sound ? 1u : 0u);
        EXPECT_EQ(rig.capto.m_repeatObjects.size(), c.repeats ? 1u : 0u);
    }
}

// A count or a size of 0 gives null and not an empty table, so a caller has one value to test.
// Freeing needs the count again because the table does not hold it, and a null table is accepted
// whatever the count.
TEST(OutputCaptoTextureBuff, AllocatesAllOrNothing)
{
    EXPECT_EQ(COutputCapto::AllocTextureBuff(0, 16), nullptr);
    EXPECT_EQ(COutputCapto::AllocTextureBuff(3, 0), nullptr);
    unsigned char** pp = COutputCapto::AllocTextureBuff(3, 16);
    ASSERT_NE(pp, nullptr);
    // Fills each block over its full 16 bytes with a value of its own, so that a block that is
    // missing or too short is touched.
    for (int i = 0; i < 3; ++i) std::memset(pp[i], i, 16);
    COutputCapto::FreeTextureBuff(pp, 3);
    COutputCapto::FreeTextureBuff(nullptr, 3);
}

} // namespace
