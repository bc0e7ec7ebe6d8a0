// The shared rendering controller's binding, scene table and wrappers,
// against a recording controller; one run with the real controller on
// Mesa draws a controller scene into a 3D scene's controller layer.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/MessageTarget.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/qglRender.h"
#include "scene3d/Lumora3DCommon/qglWrappers.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualScene.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/tests/Lm3dTestSupport.h"

namespace {

// A scene of the recording controller: items are addresses inside it.
struct FakeScene {
    std::string name;
    std::vector<QGL_IMAGE_ENTRY> images;
    // Each entry's pCharacter is the address of the entry itself, so this vector must not grow
    // once AddScene has filled it: the entries would move and the handles would point at the old
    // storage.
    std::vector<QGL_CHARACTER_ENTRY> chars;
    std::vector<char> objects;                  // one address per object
    std::vector<std::string> triggers;
    // A character without an element here drives no object; a negative index stands for an object
    // that belongs to no scene.
    std::map<int, int> charObject;              // character index -> object index
};

// Records the calls the binding makes, by name, and answers from its
// fake scenes. Only the operations the binding uses are answered.
class CRecordingRender : public CqglRendCtrl {
public:
    // One text per call, in call order, made of a short verb and its argument. Tests compare whole
    // sequences, so a changed wording or an extra entry breaks them.
    std::vector<std::string> calls;
    // What Start answers. It has to be set before the binding calls Start, so a test that wants an
    // error sets it inside the factory.
    int nStartResult = 0;
    // While this is null, MakeCurrent is logged but touches no GL context, which lets most tests
    // run without one.
    HGLRC hContext = nullptr;
    KwGLSurface* pSurface = nullptr;
    // Held by pointer because a scene's handle is its address, which must stay the same while this
    // vector grows. Scenes stay here until the controller goes, even after DeleteScene.
    std::vector<std::unique_ptr<FakeScene>> scenes;

    // Fake and Handle convert between a fake scene and the handle type by cast alone. The handle
    // is an address to pass around and compare; there is no CqglScene behind it to call into.
    FakeScene* Fake(CqglScene* p) { return reinterpret_cast<FakeScene*>(p); }
    static CqglScene* Handle(FakeScene* p) { return reinterpret_cast<CqglScene*>(p); }
    std::string NameOf(CqglScene* p) { return p ? Fake(p)->name : "null"; }

    // Names the images img0, img1 and so on and the characters chr0, chr1 and so on. Each
    // character gets its own entry's address as its handle, which makes the handles non-null and
    // distinct, as GetCharacterNode needs for its search.
    FakeScene* AddScene(const std::string& name, int nImages, int nChars, int nObjects)
    {
        auto p = std::make_unique<FakeScene>();
        p->name = name;
        p->images.resize(nImages);
        for (int i = 0; i < nImages; ++i) std::snprintf(p->images[i].szName, 256, "img%d", i);
        p->chars.resize(nChars);
        for (int i = 0; i < nChars; ++i) {
            std::snprintf(p->chars[i].szName, 256, "chr%d", i);
            p->chars[i].pCharacter = reinterpret_cast<CqglVirtualCharacter*>(&p->chars[i]);
        }
        p->objects.resize(nObjects);
        scenes.push_back(std::move(p));
        return scenes.back().get();
    }

    // std::to_string writes the float with six decimals, so a factor of 1 is logged as "1.000000".
    int Start(HWND, int w, int h, float f, int n) override
    {
        calls.push_back("Start " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(f) + " " +
                        std::to_string(n));
        return nStartResult;
    }
    KwGLSurface* GetDC() override { return pSurface; }
    HGLRC GetGLRC() override { return hContext; }
    int MakeCurrent() override
    {
        calls.push_back("MakeCurrent");
        if (hContext) KwGLMakeCurrent(pSurface, hContext);
        return 1;
    }
    // The name "missing" plays a file that cannot be loaded and gives null. Any other name gives a
    // new, empty scene called after it.
    CqglScene* CreateSceneFromFile(const char* psz) override
    {
        calls.push_back(std::string("Load ") + psz);
        return std::strcmp(psz, "missing") == 0 ? nullptr : Handle(AddScene(psz, 0, 0, 0));
    }
    CqglScene* CreateScene(const char* psz) override
    {
        calls.push_back(std::string("Create ") + psz);
        return Handle(AddScene(psz, 0, 0, 0));
    }
    // Only logs: the fake scene lives on, so its name can still be read.
    void DeleteScene(CqglScene* p) override
    {
        calls.push_back("Delete " + NameOf(p));
        NoteLock();
    }
    void SetCurrentScene(CqglScene* p) override { calls.push_back("Current " + NameOf(p)); }
    int SetSecondStateSet(int n) override
    {
        calls.push_back("Bag " + std::to_string(n));
        return n ? 1 : 0;
    }
    void RenderCurrentSceneAtFrame(int n) override
    {
        calls.push_back("Render " + std::to_string(n));
        NoteLock();
    }
    // Whether the table lock was held by the calling thread at each
    // controller operation that must run under it.
    std::vector<bool> tableHeld;
    // Adds one flag per noted call, so the length of tableHeld also tells how many such calls were
    // made. Without a wrapper there is no lock to ask and the flag is false.
    void NoteLock()
    {
        qglRenderWrapperR* w = qglGetRenderWrapper();
        tableHeld.push_back(w && w->GetLock()->HeldByMe());
    }
    void AdvanceCurrentScene(int n) override { calls.push_back("Advance " + std::to_string(n)); }
    int PlayAnimationGroupInCurrent(int n, intptr_t, intptr_t) override
    {
        calls.push_back("Play " + std::to_string(n));
        return 0;
    }
    int PlayAnimationGroupByNameInCurrent(const char* psz) override
    {
        calls.push_back(std::string("PlayName ") + psz);
        NoteLock();
        return 0;
    }
    void ShowFPS(int b) override
    {
        calls.push_back("ShowFPS " + std::to_string(b));
        NoteLock();
    }
    int AttachCharacterSubScene(CqglVirtualCharacter*, CqglVirtualCharacter*) override
    {
        calls.push_back("Replace");
        NoteLock();
        return 0;
    }
    // Hands out the address of one member whatever the name, so ReleaseImage can tell its own
    // image from a wrong pointer, which it logs as "Release?".
    QGL_IMAGE_ENTRY* CreateImageFromFile(const char* psz) override
    {
        calls.push_back(std::string("Image ") + psz);
        NoteLock();
        return &m_fileImage;
    }
    void ReleaseImage(QGL_IMAGE_ENTRY* p) override { calls.push_back(p == &m_fileImage ? "Release" : "Release?"); }
    // Answers the length with the terminator, capped at the buffer size: "scene" gives 6 for a
    // buffer of 8 and 4 for a buffer of 4, where the text is cut to three characters.
    int GetSceneCaption(CqglScene* p, char* pBuffer, int nSize) override
    {
        std::snprintf(pBuffer, nSize, "%s", Fake(p)->name.c_str());
        int n = static_cast<int>(Fake(p)->name.size()) + 1;
        return n <= nSize ? n : nSize;
    }
    int GetImageCount(CqglScene* p) override { return p ? static_cast<int>(Fake(p)->images.size()) : 0; }
    QGL_IMAGE_ENTRY* GetImageEntry(CqglScene* p, int i) override { return GetImageEntryAt(p, i); }
    // The count is 0 for a null scene, and an index outside the images gives null rather than an
    // address past the array.
    QGL_IMAGE_ENTRY* GetImageEntryAt(CqglScene* p, int i) override
    {
        return p && i >= 0 && i < GetImageCount(p) ? &Fake(p)->images[i] : nullptr;
    }
    QGL_IMAGE_ENTRY* FindImageEntry(CqglScene* p, const char* psz) override
    {
        for (auto& e : Fake(p)->images)
            if (std::strcmp(e.szName, psz) == 0) return &e;
        return nullptr;
    }
    int GetCharacterCount(CqglScene* p) override { return p ? static_cast<int>(Fake(p)->chars.size()) : 0; }
    QGL_CHARACTER_ENTRY* GetCharacterEntry(CqglScene* p, int i) override
    {
        return i >= 0 && i < GetCharacterCount(p) ? &Fake(p)->chars[i] : nullptr;
    }
    CqglVirtualCharacter* GetCharacter(CqglScene* p, int i) override
    {
        return i >= 0 && i < GetCharacterCount(p) ? Fake(p)->chars[i].pCharacter : nullptr;
    }
    CqglVirtualCharacter* FindCharacter(CqglScene* p, const char* psz) override
    {
        for (auto& e : Fake(p)->chars)
            if (std::strcmp(e.szName, psz) == 0) return e.pCharacter;
        return nullptr;
    }
    // Searches the characters of all scenes by handle, since the call names no scene. The result
    // is null for a character without an object, the foreign object's address for a negative
    // index, and otherwise the address of the object's element.
    CqglVirtualObject* GetCharacterNode(CqglVirtualCharacter* pChar) override
    {
        for (auto& s : scenes)
            for (size_t i = 0; i < s->chars.size(); ++i)
                if (s->chars[i].pCharacter == pChar) {
                    auto it = s->charObject.find(static_cast<int>(i));
                    if (it == s->charObject.end()) return nullptr;
                    if (it->second < 0) return reinterpret_cast<CqglVirtualObject*>(&m_foreignObject);
                    return reinterpret_cast<CqglVirtualObject*>(&s->objects[it->second]);
                }
        return nullptr;
    }
    // The fake's objects carry no name entries.
    QGL_NODE_ENTRY* GetObjectEntry(CqglScene*, int) override { return nullptr; }
    int GetObjectCount(CqglScene* p) override { return p ? static_cast<int>(Fake(p)->objects.size()) : 0; }
    CqglVirtualObject* GetObject(CqglScene* p, int i) override
    {
        return i >= 0 && i < GetObjectCount(p) ? reinterpret_cast<CqglVirtualObject*>(&Fake(p)->objects[i])
                                               : nullptr;
    }
    // Reads the index from the digits after "obj", so "obj1" is object 1. GetObject refuses an
    // index past the end: "obj4" in a scene of three objects gives null.
    CqglVirtualObject* FindObject(CqglScene* p, const char* psz) override
    {
        if (std::strncmp(psz, "obj", 3) != 0) return nullptr;
        int i = std::atoi(psz + 3);
        return GetObject(p, i);
    }
    int GetAnimationGroupCount(CqglScene* p) override
    {
        return p ? static_cast<int>(Fake(p)->triggers.size()) : 0;
    }
    const char* GetAnimationGroupCaption(CqglScene* p, int i) override
    {
        return i >= 0 && i < GetAnimationGroupCount(p) ? Fake(p)->triggers[i].c_str() : nullptr;
    }

private:
    QGL_IMAGE_ENTRY m_fileImage {};
    // Only its address matters: it lies in no scene's object array, so no object wrapper can match
    // it.
    char m_foreignObject = 0;
};

// The controllers made and deleted through the binding.
int s_nMade = 0;
int s_nDeleted = 0;
// Makes the factory answer null, as if no controller could be created; such an attempt does not
// count in s_nMade.
bool s_bFailCreate = false;
// The controller made last, borrowed from the binding, which decides when it is deleted. It is
// null again after DeleteRecording.
CRecordingRender* s_pLast = nullptr;

CqglVirtualRender* MakeRecording()
{
    if (s_bFailCreate) return nullptr;
    ++s_nMade;
    s_pLast = new CRecordingRender();
    return s_pLast;
}

// The cast back to the concrete class has to match what MakeRecording allocated. A null pointer is
// ignored and not counted as a deletion.
void DeleteRecording(CqglVirtualRender* p)
{
    if (!p) return;
    ++s_nDeleted;
    delete static_cast<CRecordingRender*>(p);
    s_pLast = nullptr;
}

// Each test starts and ends without a controller.
class QglBinding : public ::testing::Test {
protected:
    // The recording factory must be in place before the first qglCreateRender. A count other than
    // 0 here means that an earlier test kept a reference, and this test stops before it runs on
    // that controller.
    void SetUp() override
    {
        s_nMade = s_nDeleted = 0;
        s_bFailCreate = false;
        QglSetRenderFactoryForTest(&MakeRecording, &DeleteRecording);
        ASSERT_EQ(QglRenderReferenceCount(), 0);
    }
    void TearDown() override
    {
        while (QglRenderReferenceCount() > 0) qglReleaseRender();
        // The factory goes back after the releases above, so the recording controller is let go
        // while its own deleter is still installed.
        QglSetRenderFactoryForTest(nullptr, nullptr);
        qglSetPluginFolder(nullptr);
    }
    // The first create makes the controller; with a reference already held, a further one adds to
    // the count and the same s_pLast comes back.
    CRecordingRender* Started()
    {
        EXPECT_EQ(qglCreateRender(nullptr), 1);
        return s_pLast;
    }
};

// Scene wrappers over fake scenes, kept by the test.
struct Scenes {
    // The fake scenes belong to the controller and the wrappers to this object. As a local of the
    // test body it goes before TearDown releases the controller, so the wrappers do not outlive
    // the scenes they point to.
    explicit Scenes(CRecordingRender* r, int n)
    {
        for (int i = 0; i < n; ++i) {
            FakeScene* f = r->AddScene("S" + std::to_string(i), 0, 0, 0);
            items.push_back(std::make_unique<qglSceneWrapperR>(CRecordingRender::Handle(f)));
        }
    }
    qglSceneWrapperR* operator[](int i) const { return items[i].get(); }
    std::vector<std::unique_ptr<qglSceneWrapperR>> items;
};

// Makes distinct addresses that are compared and not read through. The offset keeps Key(0) from
// being null, which would look like an entry without a key.
const void* Key(int n) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(0x1000 + n)); }

TEST_F(QglBinding, ReferenceCountKeepsTheControllerUntilTheLastRelease)
{
    EXPECT_EQ(qglCreateRender(nullptr), 1);
    EXPECT_EQ(qglCreateRender(nullptr), 1);
    // Two creates share one controller and leave the count at 2, so the first release keeps it and
    // the second deletes it.
    EXPECT_EQ(s_nMade, 1);
    ASSERT_NE(qglGetRenderWrapper(), nullptr);
    EXPECT_EQ(qglReleaseRender(), 1);
    EXPECT_NE(qglGetQglRender(), nullptr);
    EXPECT_EQ(qglReleaseRender(), 1);
    EXPECT_EQ(qglGetQglRender(), nullptr);
    EXPECT_EQ(qglGetRenderWrapper(), nullptr);
    EXPECT_EQ(s_nDeleted, 1);
    // A release too many leaves the count at 0: the next create starts a
    // controller again.
    EXPECT_EQ(qglReleaseRender(), 1);
    EXPECT_EQ(QglRenderReferenceCount(), 0);
    EXPECT_EQ(qglCreateRender(nullptr), 1);
    EXPECT_EQ(s_nMade, 2);
    // The new controller has its own log, and its first entry shows that it was started with the
    // same fixed size, factor and flag before anything else was asked of it.
    EXPECT_EQ(s_pLast->calls.front(), "Start 1920x1080 1.000000 1");
}

TEST_F(QglBinding, CreateWithoutControllerTriesAgainNextTime)
{
    s_bFailCreate = true;
    EXPECT_EQ(qglCreateRender(nullptr), 0);
    // The failed create counts all the same, which keeps creates and releases paired for a caller
    // that releases without looking at the result.
    EXPECT_EQ(QglRenderReferenceCount(), 1);
    EXPECT_EQ(qglGetQglRender(), nullptr);
    EXPECT_EQ(qglGetRenderWrapper(), nullptr);
    // Without a controller every export answers null or 0 and does nothing.
    EXPECT_EQ(qglShareLists(nullptr), 0);
    EXPECT_EQ(qglCreateScene(u"x"), nullptr);
    EXPECT_EQ(qglCreateSceneFromQGL(u"x"), nullptr);
    EXPECT_EQ(qglCreateImageFromFile(u"x"), nullptr);
    EXPECT_EQ(qglGetDC(), nullptr);
    EXPECT_EQ(qglGetGLRC(), nullptr);
    qglShowFPS(1);
    s_bFailCreate = false;
    EXPECT_EQ(qglCreateRender(nullptr), 1);
    EXPECT_EQ(s_nMade, 1);
    // Each create still counts one release.
    EXPECT_EQ(QglRenderReferenceCount(), 2);
    qglReleaseRender();
    // The count went from 2 to 1 here, so the controller made by the second create must still be
    // there.
    EXPECT_NE(qglGetQglRender(), nullptr);
    qglReleaseRender();
    EXPECT_EQ(s_nDeleted, 1);
}

TEST_F(QglBinding, StartLineNamesThePluginFolderInDebugOutputAndHourlyLog)
{
    lm3dtest::CTempFolder folder("qglbinding");
    // The module folder is lib, and the log is expected in its sibling folder log, under the
    // parent that both share.
    std::filesystem::create_directories(folder.Path() / "lib");
    std::filesystem::create_directories(folder.Path() / "log");
    std::u16string lib = kw::Utf8ToUtf16((folder.Path() / "lib").string());
    Lm3dSetModuleFolderForTest(lib.c_str());
    std::vector<std::string> debug;
    // The sink keeps a reference to the local vector, so it is taken out again right after the
    // create and cannot write to the vector once this body has ended.
    KwSetDebugOutputSink([&](const std::string& s) { debug.push_back(s); });
    s_bFailCreate = false;
    QglSetRenderFactoryForTest(
        [] {
            // The error code is put in before the controller is returned, because qglCreateRender
            // calls Start before the test could reach the object.
            CqglVirtualRender* p = MakeRecording();
            static_cast<CRecordingRender*>(p)->nStartResult = -3;
            return p;
        },
        &DeleteRecording);
    // A start error is reported in the log line but does not make the create fail: the answer is 1
    // although Start gave -3.
    EXPECT_EQ(qglCreateRender(nullptr), 1);
    KwSetDebugOutputSink({});
    Lm3dSetModuleFolderForTest(u"");

    std::string plugins = (folder.Path() / "lib").string() + "/QGLPlugins";
    std::string line = "\n\nQGL plugin path:" + plugins + ", init error:-3\n\n";
    EXPECT_NE(std::find(debug.begin(), debug.end(), line), debug.end());
    // The controller is told the folder; the current directory stays.
    EXPECT_EQ(QglPluginFolder(), plugins);
    EXPECT_NE(std::filesystem::current_path().string(), plugins);

    SYSTEMTIME st {};
    GetLocalTime(&st);
    char name[64];
    // Month, day and hour take two digits each, so hour 7 is written as 07 and the names sort by
    // time.
    std::snprintf(name, sizeof name, "log_%04d%02d%02d%02d.log", st.wYear, st.wMonth, st.wDay, st.wHour);
    std::ifstream in(folder.Path() / "log" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Compares the whole file, so the line must have been written once and must equal the debug
    // text byte for byte, including the blank lines around it.
    EXPECT_EQ(text.str(), line);
}

TEST_F(QglBinding, HourlyLogCutsTheLineAndSkipsAMissingFolder)
{
    lm3dtest::CTempFolder folder("qglhourly");
    std::filesystem::create_directories(folder.Path() / "lib");
    std::u16string lib = kw::Utf8ToUtf16((folder.Path() / "lib").string());
    Lm3dSetModuleFolderForTest(lib.c_str());
    WriteHourlyLog(u"nowhere");              // no log folder: nothing, no crash
    std::filesystem::create_directories(folder.Path() / "log");
    // Each of the 600 characters takes two bytes in CP932, 1200 in all, far over the limit. The
    // odd limit of 511 shows that the cut does not split a character.
    WriteHourlyLog(std::u16string(600, u'あ').c_str());
    Lm3dSetModuleFolderForTest(u"");
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(folder.Path() / "log")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    // 511 bytes at most: 255 whole two-byte characters.
    EXPECT_EQ(std::filesystem::file_size(files[0]), 510u);
}

TEST_F(QglBinding, InsertSceneShiftsTheTakenRunAndKeepsKeysWithTheirScenes)
{
    CRecordingRender* r = Started();
    qglRenderWrapperR* w = qglGetRenderWrapper();
    Scenes s(r, 20);
    struct Case {
        const char* what;
        // The k-th number is the entry that scene k is put in: {2, 3} puts scene 0 in entry 2 and
        // scene 1 in entry 3.
        std::vector<int> taken;         // entries holding scenes 0.. before
        int nIndex;
        std::vector<int> expected;      // scene number per entry 0..15 (-1 free, 99 the new one)
    };
    std::vector<int> free16(16, -1);
    const Case cases[] = {
        {"run of two then free", {2, 3}, 2, {-1, -1, 99, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"free entry only stores", {3}, 2, {-1, -1, 99, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"at 15 overwrites", {15}, 15, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 99}},
        {"2..15 taken: 15 leaves",
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         2,
         {-1, -1, 99, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing entry 0 sixteen times shifts scenes and keys out of the table together.
        // RemoveAllScene would not do here, because it leaves the keys in place for the next case.
        for (int i = 0; i < 16; ++i) {
            w->RemoveSceneAt(0);
        }
        for (size_t k = 0; k < c.taken.size(); ++k) {
            // The scene goes in before its keys, since AttachKey looks the scene up in the table
            // and refuses one it does not find. Scene k gets Key(k) and Key(100 + k), so a
            // misplaced key shows which scene it came from.
            w->SetScene(s[static_cast<int>(k)], c.taken[k]);
            w->AttachKey(s[static_cast<int>(k)], Key(static_cast<int>(k)), 0);
            w->AttachKey(s[static_cast<int>(k)], Key(100 + static_cast<int>(k)), 1);
        }
        // Inserting at a taken entry moves the run of taken entries up by one, as far as the first
        // free one. With 2 to 15 all taken there is no free entry, so scene 13, which was in entry
        // 15, drops out.
        w->InsertScene(s[19], c.nIndex);
        for (int i = 0; i < 16; ++i) {
            int e = c.expected[i];
            qglSceneWrapperR* want = e == -1 ? nullptr : e == 99 ? s[19] : s[e];
            EXPECT_EQ(w->GetScene(i), want) << "entry " << i;
            if (e >= 0 && e != 99) {
                EXPECT_EQ(w->GetKey(i, 0), Key(e)) << "entry " << i;
                EXPECT_EQ(w->GetKey(i, 1), Key(100 + e)) << "entry " << i;
            }
        }
        // The new scene keeps the keys its entry had: those of the scene
        // that moved up from it, or none.
        if (c.nIndex == 2) {
            EXPECT_EQ(w->GetKey(2, 0), c.taken.front() == 2 ? Key(0) : nullptr);
        }
        if (c.nIndex == 15) {
            // Nothing moves up from the last entry, so the new scene takes the place of scene 0
            // and finds that scene's key still there.
            EXPECT_EQ(w->GetKey(15, 0), Key(0));
        }
    }
    // Outside the table: refused, nothing changes.
    w->InsertScene(s[18], 16);
    w->InsertScene(s[18], -1);
    w->SetScene(s[18], 16);
    EXPECT_EQ(w->GetScene(16), nullptr);
    EXPECT_EQ(w->GetScene(-1), nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_NE(w->GetScene(i), s[18]);
}

TEST_F(QglBinding, RemoveSceneAtZeroShiftsSixteenScenesAndClearsTheLast)
{
    CRecordingRender* r = Started();
    qglRenderWrapperR* w = qglGetRenderWrapper();
    Scenes s(r, 16);
    for (int i = 0; i < 16; ++i) {
        w->SetScene(s[i], i);
        w->AttachKey(s[i], Key(i), 1);
    }
    w->RemoveSceneAt(0);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(w->GetScene(i), s[i + 1]);
        EXPECT_EQ(w->GetKey(i, 1), Key(i + 1));
    }
    EXPECT_EQ(w->GetScene(15), nullptr);
    EXPECT_EQ(w->GetKey(15, 1), nullptr);
    // Scene 5 moved to entry 4 with the first removal. Removing it by pointer closes the gap
    // again, which brings scene 6 to entry 4.
    w->RemoveScene(s[5]);
    EXPECT_EQ(w->GetScene(4), s[6]);
    w->RemoveAllScene();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(w->GetScene(i), nullptr);
    // The keys stay with their positions.
    EXPECT_EQ(w->GetKey(0, 1), Key(1));
}

TEST_F(QglBinding, AttachAndDetachKeys)
{
    CRecordingRender* r = Started();
    qglRenderWrapperR* w = qglGetRenderWrapper();
    Scenes s(r, 2);
    w->SetScene(s[0], 3);
    struct Case {
        int nWhich;
        int nKey;       // which key slot gets it, -1 none
        int nResult;
    };
    // 1 selects the second key slot, the other non-negative values tried (0, 2 and 7) select the
    // first, and -1 is refused with both slots left empty.
    const Case attach[] = {{0, 0, 1}, {1, 1, 1}, {2, 0, 1}, {7, 0, 1}, {-1, -1, 0}};
    for (const Case& c : attach) {
        SCOPED_TRACE(c.nWhich);
        // Detaching with null clears both key slots, so nothing carries over from the case before.
        // It also takes the scene out of the table, which is why the scene is set again next.
        w->DetachKey(s[0], nullptr);
        w->SetScene(s[0], 3);
        EXPECT_EQ(w->AttachKey(s[0], Key(9), c.nWhich), c.nResult);
        EXPECT_EQ(w->GetKey(3, 0), c.nKey == 0 ? Key(9) : nullptr);
        EXPECT_EQ(w->GetKey(3, 1), c.nKey == 1 ? Key(9) : nullptr);
    }
    EXPECT_EQ(w->AttachKey(s[1], Key(1), 0), 0);       // not in the table

    w->AttachKey(s[0], Key(1), 0);
    w->AttachKey(s[0], Key(2), 1);
    EXPECT_EQ(w->DetachKey(s[0], Key(5)), 0);          // a key it does not hold
    EXPECT_EQ(w->GetScene(3), s[0]);
    // One matching key is enough to take the scene out of its entry. That key is cleared, but the
    // other slot keeps Key(1) although the entry has no scene now.
    EXPECT_EQ(w->DetachKey(s[0], Key(2)), 1);
    EXPECT_EQ(w->GetScene(3), nullptr);
    EXPECT_EQ(w->GetKey(3, 0), Key(1));
    w->SetScene(s[0], 3);
    EXPECT_EQ(w->DetachKey(s[0], nullptr), 1);
    EXPECT_EQ(w->GetKey(3, 0), nullptr);
    EXPECT_EQ(w->GetKey(3, 1), nullptr);
    EXPECT_EQ(w->GetScene(3), nullptr);
    // The scene is in no entry any more, so there is nothing to detach and the answer is 0.
    EXPECT_EQ(w->DetachKey(s[0], nullptr), 0);
}

TEST_F(QglBinding, DrawSceneChoosesTheChannelBagPerEntryAndCountsFrames)
{
    CRecordingRender* r = Started();
    qglRenderWrapperR* w = qglGetRenderWrapper();
    Scenes s(r, 4);
    const void* root = Key(1);
    // The four entries cover the cases: no key at all, the drawn root in the first slot, the drawn
    // root in the second slot, and a different root.
    w->SetScene(s[0], 0);
    w->SetScene(s[1], 1);
    w->AttachKey(s[1], root, 0);
    w->SetScene(s[2], 2);
    w->AttachKey(s[2], root, 1);
    w->SetScene(s[3], 3);
    w->AttachKey(s[3], Key(2), 0);                     // another root's
    w->SetChannelBag(1);
    w->AdvanceScene();                                 // all four at 0 -> 1
    r->calls.clear();
    w->DrawScene(root);
    // Entries are walked from the highest down, so S2 comes before S1 and S0, and S3 is passed
    // over because its key is another root's. S2, keyed in the second slot, is drawn with bag 1
    // and the others with bag 0; the walk ends on bag 1, the value set above.
    std::vector<std::string> expected = {"Bag 1", "Current S2", "Render 1", "Bag 0", "Current S1", "Render 1",
                                         "Bag 0", "Current S0", "Render 1", "Bag 1"};
    EXPECT_EQ(r->calls, expected);
    // Drawing renders the frame a scene stands at, here 1, and then raises it to 2. S3 was not
    // drawn and stays at 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s[i]->GetFrame(), 2);
    EXPECT_EQ(s[3]->GetFrame(), 1);
    r->calls.clear();
    w->AdvanceScene();
    // Advancing asks for no root, so S3 takes part too. The number passed is the frame each scene
    // stands at before the step: 1 for S3, 2 for the three drawn ones.
    expected = {"Current S3", "Advance 1", "Current S2", "Advance 2", "Current S1", "Advance 2",
                "Current S0", "Advance 2"};
    EXPECT_EQ(r->calls, expected);
}

TEST_F(QglBinding, BracketsLeaveNoCurrentContextAndListsShare)
{
    CKwGLTestContext controller(16, 16);
    ASSERT_TRUE(controller.IsValid());
    CKwGLTestContext own(16, 16);
    ASSERT_TRUE(own.IsValid());
    CRecordingRender* r = Started();
    // With a real context and surface the recording controller's MakeCurrent does switch contexts,
    // so a call that failed to let go of it afterwards would be seen.
    r->hContext = controller.Context();
    r->pSurface = controller.Surface();
    qglRenderWrapperR* w = qglGetRenderWrapper();

    // Checks that the call just made left no context current, then makes the test's own one
    // current again. Without that second step a later call that never touched the context would
    // pass unnoticed.
    auto expectNone = [&](const char* what) {
        EXPECT_EQ(KwGLGetCurrentContext(), nullptr) << what;
        KwGLMakeCurrent(own.Surface(), own.Context());
    };
    KwGLMakeCurrent(own.Surface(), own.Context());
    EXPECT_EQ(qglShareLists(own.Context()), 1);
    expectNone("share");
    qglSceneWrapperR* a = qglCreateScene(u"シーン");
    ASSERT_NE(a, nullptr);
    expectNone("create");
    // The failing load takes a different way out of the function and has to let go of the context
    // there as well.
    EXPECT_EQ(qglCreateSceneFromQGL(u"missing"), nullptr);
    expectNone("load failing");
    w->SetScene(a, 0);
    EXPECT_EQ(w->StartTriggerNo(a, 3), 0);
    expectNone("trigger");
    EXPECT_EQ(w->StartTrigger(a, u"in"), 0);
    expectNone("trigger by name");
    qglShowFPS(1);
    expectNone("fps");
    qglGLImageWrapperR* img = qglCreateImageFromFile(u"a.png");
    ASSERT_NE(img, nullptr);
    expectNone("image");
    qglReleaseImage(img);
    expectNone("release image");
    // Puts one scene in two entries, so the deletion has to search the whole table and not stop at
    // the first match.
    w->SetScene(a, 5);                                // a second entry of the same scene
    r->calls.clear();
    qglDeleteScene(a);
    expectNone("delete");
    // No entry keeps the deleted scene.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(w->GetScene(i), nullptr) << i;
    // The controller scene goes after its wrapper, in CP932.
    ASSERT_FALSE(r->calls.empty());
    EXPECT_EQ(r->calls.back(), "Delete " + kw::Utf16ToCp932(u"シーン"));
    // Leaves neither context current when the two test contexts are destroyed at the end of this
    // body.
    KwGLMakeCurrent(nullptr, nullptr);
}

TEST_F(QglBinding, IndexOperationsRunInsideTheCallBracket)
{
    CRecordingRender* r = Started();
    qglRenderWrapperR* w = qglGetRenderWrapper();
    Scenes s(r, 2);
    w->SetScene(s[0], 4);
    r->calls.clear();
    EXPECT_EQ(w->StartTriggerAt(4, u"開始"), 0);
    // The scene is made current just for the trigger and null is set afterwards, so no later
    // controller call acts on it by accident. The name reaches the controller in CP932, although
    // the export takes UTF-16.
    std::vector<std::string> expected = {"MakeCurrent", "Current S0", "PlayName " + kw::Utf16ToCp932(u"開始"),
                                         "Current null"};
    EXPECT_EQ(r->calls, expected);
    // A scene in no entry, a free entry and an index outside the table do
    // nothing.
    r->calls.clear();
    EXPECT_EQ(w->StartTriggerNo(s[1], 1), 0);
    EXPECT_EQ(w->StartTriggerNoAt(5, 1), 0);
    EXPECT_EQ(w->StartTriggerNoAt(16, 1), 0);
    EXPECT_EQ(w->StartTriggerNoAt(-1, 1), 0);
    // Not even MakeCurrent was called: the entry is checked before the bracket opens.
    EXPECT_TRUE(r->calls.empty());
}

TEST_F(QglBinding, SceneWrapperItemsNamesAndLookups)
{
    CRecordingRender* r = Started();
    FakeScene* f = r->AddScene("scene", 2, 5, 3);
    f->triggers = {"a-long-trigger-name"};
    f->charObject[1] = 2;      // character 1 drives object 2
    f->charObject[2] = -1;     // character 2's object is not one of the scene's
    // Built after the fake scene is filled, because the wrapper makes its item arrays at
    // construction.
    qglSceneWrapperR scene(CRecordingRender::Handle(f));

    EXPECT_EQ(scene.GetObjectNum(), 3);
    EXPECT_EQ(scene.GetCharNum(), 5);
    EXPECT_EQ(scene.GetImageNum(), 2);
    EXPECT_EQ(scene.GetFrame(), 0);
    EXPECT_EQ(scene.FindObject(u"unknown"), nullptr);
    EXPECT_EQ(scene.FindObject(u"obj1"), scene.GetObject(1));
    EXPECT_EQ(scene.FindChar(u"chr4"), scene.GetChar(4));
    EXPECT_EQ(scene.FindImage(u"img1"), scene.GetImage(1));
    // Gives the very wrapper the scene keeps for object 2, not a second one for the same object,
    // so the pointers can be compared.
    EXPECT_EQ(scene.GetChar(1)->GetObject(), scene.GetObject(2));
    EXPECT_EQ(scene.GetChar(0)->GetObject(), nullptr);
    // The controller does answer an object here, but it matches none of the scene's wrappers, so
    // the result is null as for a character without one.
    EXPECT_EQ(scene.GetChar(2)->GetObject(), nullptr);

    struct Case {
        int nSize;
        int nResult;
        const char16_t* text;
    };
    // The name has 19 characters and needs 20 with its terminator. A size of 20 just fits; 19
    // answers 34 and leaves an empty text rather than a cut one.
    const Case cases[] = {{64, 0, u"a-long-trigger-name"}, {20, 0, u"a-long-trigger-name"}, {19, 34, u""}, {1, 34, u""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSize);
        char16_t buffer[64];
        // Filled with x beforehand, so that a text left without a terminator or a buffer left
        // untouched would show.
        std::fill(std::begin(buffer), std::end(buffer), u'x');
        EXPECT_EQ(scene.GetTriggerName(0, buffer, c.nSize), c.nResult);
        EXPECT_EQ(std::u16string(buffer), c.text);
    }
    char16_t buffer[8];
    EXPECT_EQ(scene.GetTriggerName(5, buffer, 8) != 0, true);   // no such trigger
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(scene.GetObject(0)->GetName(buffer, 8), 0);          // objects have no entries here
    EXPECT_EQ(scene.GetChar(3)->GetName(buffer, 8), 1);
    EXPECT_EQ(std::u16string(buffer), u"chr3");
    // "chr3" needs five places with its terminator. Four are too few, so the answer is 0 and the
    // buffer is emptied.
    EXPECT_EQ(scene.GetChar(3)->GetName(buffer, 4), 0);
    EXPECT_EQ(buffer[0], 0);
    // Counts the terminator: five letters and one more, as GetSceneCaption answers it.
    EXPECT_EQ(scene.GetName(buffer, 8), 6);
    EXPECT_EQ(std::u16string(buffer), u"scene");

    // Items added after construction: the wrapper walks its own arrays.
    f->objects.resize(6);
    // The count is asked from the controller each time and sees the new objects, while FindObject
    // and GetObject go by the three wrappers made at construction.
    EXPECT_EQ(scene.GetObjectNum(), 6);
    EXPECT_EQ(scene.FindObject(u"obj4"), nullptr);
    EXPECT_EQ(scene.GetObject(4), nullptr);
}

TEST_F(QglBinding, ControllerOperationsRunUnderTheTableLock)
{
    CRecordingRender* r = Started();
    qglRenderWrapperR* w = qglGetRenderWrapper();
    FakeScene* f = r->AddScene("chars", 0, 2, 0);
    qglSceneWrapperR* pScene = qglCreateScene(u"s");
    ASSERT_NE(pScene, nullptr);
    qglSceneWrapperR chars(CRecordingRender::Handle(f));
    w->SetScene(pScene, 0);
    w->StartTrigger(pScene, u"go");
    w->DrawScene(nullptr);
    qglShowFPS(0);
    qglReleaseImage(qglCreateImageFromFile(u"i.png"));
    chars.GetChar(0)->ReplaceChar(chars.GetChar(1));
    qglDeleteScene(pScene);
    // Six calls note the lock, in this order: the named trigger, the render, the frame display,
    // the image load, the character replacement and the scene deletion. The length matters as
    // well: if DrawScene had rendered nothing, there would be five flags.
    EXPECT_EQ(r->tableHeld, std::vector<bool>(6, true));
    // Nothing is left held once the calls are done.
    EXPECT_FALSE(w->GetLock()->HeldByMe());
}

TEST_F(QglBinding, ImageFromFileHasNoNameToAsk)
{
    Started();
    qglGLImageWrapperR* img = qglCreateImageFromFile(u"a.png");
    ASSERT_NE(img, nullptr);
    // Starts with old text, so the check on the first character proves that GetName emptied the
    // buffer and did not merely answer 0.
    char16_t buffer[16] = u"stale";
    EXPECT_EQ(img->GetName(buffer, 16), 0);
    EXPECT_EQ(buffer[0], 0);
    qglReleaseImage(img);
}

} // namespace

namespace {

// A white quad of 20 x 20 at z = -5 before the camera.
const char* const kQuadScript =
    "SceneAmbient {255, 255, 255}\n"
    "$DispAttr m\nPolygonMode {polygon}\nAmbient {255, 255, 255}\nDiffuse {255, 255, 255}\nDoubleSided {On}\n"
    "$Camera cam\n"
    "$Object box\nAttribute {m}\nPosition {0, 0, -5}\n"
    "Vertices {4}\n{-10,-10,0, 0,0,1}\n{10,-10,0, 0,0,1}\n{10,10,0, 0,0,1}\n"
    "{-10,10,0, 0,0,1}\nTextureUV {4}\n{0,0}\n{1,0}\n{1,1}\n{0,1}\n"
    "SurfaceType QUADS\nSurface {1}\n{0,1,2,3}\n"
    "$Hierarchy\nRoot box\n";

// Runs outside the fixture, so no recording factory is installed and the binding creates its real
// controller. The order matters: module folder, window and presenter first, then the controller,
// then the scene.
TEST(QglBindingOnMesa, ControllerSceneDrawsIntoTheSceneGraphsControllerLayer)
{
    lm3dtest::CTempFolder folder("qglmesa");
    std::filesystem::create_directories(folder.Path() / "lib" / "QGLPlugins");
    std::u16string lib = kw::Utf8ToUtf16((folder.Path() / "lib").string());
    Lm3dSetModuleFolderForTest(lib.c_str());
    HWND hWnd = KwCreateMessageTarget(lm3dtest::RunName(u"QglBinding").c_str(), u"",
                                      [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ASSERT_NE(hWnd, nullptr);
    KwGLSetPresenter(hWnd, 64, 64, nullptr);
    ASSERT_EQ(qglCreateRender(hWnd), 1);
    std::filesystem::path script = folder.Path() / "quad.qgl";
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before the controller opens it.
    std::ofstream(script, std::ios::binary) << kQuadScript;
    qglSceneWrapperR* pScene = qglCreateSceneFromQGL(kw::Utf8ToUtf16(script.string()).c_str());
    ASSERT_NE(pScene, nullptr);
    EXPECT_NE(pScene->FindObject(u"box"), nullptr);
    EXPECT_EQ(KwGLGetCurrentContext(), nullptr);

    CKwGLTestContext gl(32, 32);
    ASSERT_TRUE(gl.IsValid());
    EXPECT_EQ(qglShareLists(gl.Context()), 1);
    // Needed because the share call, like the other binding calls, leaves no context current, and
    // the layer draws into whichever one is.
    KwGLMakeCurrent(gl.Surface(), gl.Context());
    CVyr3DScene root(0, 0, nullptr);
    CVyr3DLayer* pLayer = root.GetQglLayer(0, 0, 0);
    ASSERT_NE(pLayer, nullptr);
    DrawContext context;
    // Clears, draws the layer once and adds up the blue, green and red bytes of the whole picture,
    // leaving out alpha. 0 means that nothing was drawn, and each run draws the scene in the layer
    // once more.
    auto centre = [&] {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        pLayer->DrawLayer(0, &context, nullptr);
        std::vector<uint8_t> bgra = gl.ReadBGRA();
        int nSum = 0;
        for (size_t i = 0; i < bgra.size(); i += 4) nSum += bgra[i] + bgra[i + 1] + bgra[i + 2];
        return nSum;
    };
    EXPECT_EQ(centre(), 0);                         // an empty table draws nothing
    qglGetRenderWrapper()->SetScene(pScene, 0);
    // The key is the address of the root scene, which the layer's draw has to match. The scene
    // must already be in the table for it to be attached.
    qglGetRenderWrapper()->AttachKey(pScene, &root, 0);
    int nLit = centre();
    if (nLit == 0) CKwGLTestContext::SavePng("/tmp/qgl-binding-layer.png", gl.ReadBGRA(), 32, 32);
    EXPECT_GT(nLit, 0);
    // The draw with the empty table did not count; the one draw since the scene was set moved it
    // from 0 to 1.
    EXPECT_EQ(pScene->GetFrame(), 1);
    // Another root's key keeps the scene out of this root's layer.
    qglGetRenderWrapper()->DetachKey(pScene, nullptr);
    // Detaching took the scene out of its entry as well as its keys, so it is set again before it
    // gets the other key.
    qglGetRenderWrapper()->SetScene(pScene, 0);
    // Only the address is used, as a key that differs from the root's.
    int nOther = 0;
    qglGetRenderWrapper()->AttachKey(pScene, &nOther, 0);
    EXPECT_EQ(centre(), 0);

    KwGLMakeCurrent(nullptr, nullptr);
    // The scene goes while the controller still exists, since its deletion is a controller call.
    // One create was made, so this one release brings the controller down.
    qglDeleteScene(pScene);
    qglReleaseRender();
    EXPECT_EQ(qglGetQglRender(), nullptr);
    KwGLSetPresenter(hWnd, 64, 64, nullptr);
    DestroyWindow(hWnd);
    Lm3dSetModuleFolderForTest(u"");
    qglSetPluginFolder(nullptr);
}

} // namespace
