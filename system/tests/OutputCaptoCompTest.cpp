/*
 * Tests how a caption output object loads 3D captions and composites of two stored parts, with
 * fakes in place of the scene, the renderer and the clock. The fixture writes events, pictures,
 * scene files and composite records into a local file tree, joins a COutputCapto to the fakes
 * through Attach, and the tests read back its result, picture, scene calls and log lines. The
 * clock and the log hook are process-wide and part loaders run on other threads, so those fakes
 * guard their state and must outlive the caption object. Cases of a table share the fixture, so
 * the loops clear the recorded state they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "system/base/VyrLog.h"
#include "system/output/OutputCapto.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/PlumoTimerCtrl.h"
#include "system/tests/FakeLumora3DRender2.h"
#include "system/tests/StoreTreeSupport.h"

using namespace ovrin::plumo;

namespace {

// Opens the inherited cancel flag to the tests, so that the cancel test can see it set before it
// lets the loader go on.
class CCaptoUnderTest : public COutputCapto {
public:
    bool CancelRequested() const { return m_bCancel; }
};

// A scene object that keeps track of which scene is current and which lies
// in each stored slot: a scene loaded from a file is named by the file's
// bytes, one built object by object "made". A loaded scene uses the files and holds the objects the test puts
// in usedFiles and sceneObjects.
class CSlotScenes : public CLumora3DRecorder {
public:
    // Names by scene number. Number 0 stands for no scene: it has no entry here and reads as an
    // empty name, which is how the tests recognise an empty slot.
    std::map<int, std::string> nameOf;
    std::map<int, int> slots;
    // The scene number that lay in the slot at each attach, noted before the base class handles
    // the call.
    std::vector<int> joined;
    std::vector<std::u16string> usedFiles;
    std::vector<std::string> sceneObjects;

    std::string Current() const { return Name(nScene); }
    // Looks the slot up with find, since slots[n] would add an entry. A slot that was never
    // swapped and one that holds scene 0 both give an empty name.
    std::string Slot(int n) const
    {
        const auto it = slots.find(n);
        return it == slots.end() ? std::string() : Name(it->second);
    }
    std::string Name(int nId) const
    {
        const auto it = nameOf.find(nId);
        return it == nameOf.end() ? std::string() : it->second;
    }

    // The base class records the bytes and decides the result; with a result other than 1 the
    // current scene and its objects stay. On success the scene takes the next number and is named
    // by the image just recorded, and the objects follow with the scene as their parent. With
    // nNextId at 10 and two names in sceneObjects, the scene is 10 and the objects are 11 and 12.
    int Load3DSceneFromMemFile(CMemFile* pFile) override
    {
        const int nResult = CLumora3DRecorder::Load3DSceneFromMemFile(pFile);
        if (nResult != 1) return nResult;
        objects.clear();
        nScene = nNextId++;
        nameOf[nScene] = std::string(loadedImages.back().begin(), loadedImages.back().end());
        for (const auto& name : sceneObjects) objects[nNextId++] = {nScene, "Object_Plain_2DEffect", name};
        return nResult;
    }
    int MakeNewScene() override
    {
        const int nResult = CLumora3DRecorder::MakeNewScene();
        nameOf[nScene] = "made";
        return nResult;
    }
    // Exchanges instead of copying: the current scene goes into slot n and what lay there becomes
    // current. An unused slot starts at 0, so the first swap leaves no current scene, and a second
    // swap with the same slot undoes the first.
    int SwapCurrentScene(int n) override
    {
        const int nResult = CLumora3DRecorder::SwapCurrentScene(n);
        std::swap(nScene, slots[n]);
        return nResult;
    }
    // The slot is not emptied here, so after a join Slot(3) still names the lower part.
    int AttachScene_CurrentFromTemp(int n, int nGroup, int n1, int n2, int nFlags) override
    {
        joined.push_back(slots[n]);
        return CLumora3DRecorder::AttachScene_CurrentFromTemp(n, nGroup, n1, n2, nFlags);
    }
    int GetUseFilePathNum() override
    {
        CLumora3DRecorder::GetUseFilePathNum();
        return int(usedFiles.size());
    }
    // A name of 260 characters or more fills its buffer without an end.
    int GetUseFilePath(char16_t (*pNames)[260]) override
    {
        CLumora3DRecorder::GetUseFilePath(pNames);
        // Copies at most 260 characters and writes no terminator, so a shorter name ends only
        // where the buffer already holds a zero. The rows are not limited either: the caller must
        // size pNames from GetUseFilePathNum.
        for (size_t i = 0; i < usedFiles.size(); ++i)
            std::copy_n(usedFiles[i].begin(), std::min<size_t>(usedFiles[i].size(), 260), pNames[i]);
        return int(usedFiles.size());
    }

    // The calls that build and join the scenes, in order.
    std::vector<std::string> SceneCalls() const
    {
        std::vector<std::string> out;
        // Each record reads "Name(arguments)", and the text before the bracket selects the calls.
        // A load is kept by its name alone; the others keep their arguments, because the slot
        // numbers are what the join test compares.
        for (const auto& s : received) {
            const std::string name = s.substr(0, s.find('('));
            if (name == "Load3DSceneFromMemFile") out.push_back(name);
            else if (name == "SwapCurrentScene" || name == "GetMaxID_MoviePlayer" || name == "ReassignID_MoviePlayer" ||
                     name == "AttachScene_CurrentFromTemp" || name == "Remove3DScene")
                out.push_back(s);
        }
        return out;
    }
};

// Every line with its log type.
class CTypedLog {
public:
    struct Line {
        int level, type;
        std::string message;
    };
    // There is one hook for the process, so one CTypedLog can listen at a time. The hook holds a
    // bare pointer to this object, which is why the destructor has to clear it.
    CTypedLog() { CVyrLog::SetHookFuncInfo(&Hook, this); }
    ~CTypedLog() { CVyrLog::SetHookFuncInfo(nullptr, nullptr); }
    // Hands out copies made under the lock, so a test can read them while other threads still log.
    // Searching backwards from position 0 can match only at the very start of the message.
    std::vector<Line> Starting(const std::string& strPrefix)
    {
        std::lock_guard lock(m_mutex);
        std::vector<Line> out;
        for (const auto& l : m_lines)
            if (l.message.rfind(strPrefix, 0) == 0) out.push_back(l);
        return out;
    }

private:
    // May be called on a part loader's thread, so the list is touched only under the lock. The
    // text is kept as UTF-8 to be compared with plain literals.
    static int64_t Hook(void* pValue, SYSTEMTIME, int level, int type, const char16_t*, const char16_t* pszMessage, int)
    {
        auto* p = static_cast<CTypedLog*>(pValue);
        std::lock_guard lock(p->m_mutex);
        p->m_lines.push_back({level, type, kw::Utf16ToUtf8(pszMessage)});
        return 1;
    }
    std::mutex m_mutex;
    std::vector<Line> m_lines;
};

// Pixels are 32 bits with alpha in the top byte: both colours are opaque, and a pixel of 0 is
// fully transparent.
constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

// Time moves only by sleeping, and a sleep passes at once: the loading
// thread polls its part loader while the part's thread reads the time.
class CPollClock final : public IKwClock {
public:
    CPollClock() { KwSetClock(this); }
    ~CPollClock() override { KwSetClock(nullptr); }
    // In SYSTEMTIME the third field is the day of the week and the fourth the day of the month.
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = SYSTEMTIME{2024, 1, 3, 31, 12, 0, 0, 0}; }
    DWORD GetTickCount() override { return m_dwNow.load(); }
    int64_t QueryPerformanceCounter() override { return m_dwNow.load(); }
    // At 1000 counts a second the performance counter runs in milliseconds and agrees with the
    // tick count.
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD dwMilliseconds) override
    {
        // The atomic add keeps time right when two threads sleep at once, and the yield gives the
        // polled thread a chance to run, since no real time passes here.
        m_dwNow += dwMilliseconds;
        std::this_thread::yield();
    }

private:
    std::atomic<DWORD> m_dwNow{0};
};

class OutputCaptoComp : public CStoreTreeTest {
protected:
    void SetUp() override
    {
        CStoreTreeTest::SetUp();
        // The fake is reached in two ways: through m_pFake, where a test sets its state, and
        // through m_pSceneCtrl, the control the caption is given.
        m_pFake = static_cast<render2test::CFakeSceneCtrl*>(m_render.CreateSceneCtrl());
        m_pSceneCtrl = std::make_unique<CPlumo3D_SceneCtrl>(m_pFake);
        m_pFake->scene.nScene = 1;  // the control forwards mesh calls only with a scene
        WriteEnv(m_strProgram, u"SETQVSFOLDER=D:\\Store\\,,D:\\Sc\\,3\r\n");
    }
    // Lends the fixture's fakes to the caption. It must be called before a load, and the fakes
    // must live longer than the caption.
    void Attach(COutputCapto& capto)
    {
        capto.m_pCommon = &m_common;
        capto.m_pSceneCtrl = m_pSceneCtrl.get();
    }
    // A caption of the store at the address (area A): its event record and,
    // unless left out, its picture and its scene file.
    void WritePart(int nAddr, const std::string& strExt, const std::string& strScene, DWORD dwLeft, DWORD dwRight,
                   bool bPicture = true)
    {
        // Address 1 gives "A001" and, past the first letter, "001", so the base path is
        // D:\Store\A\001\A001.
        char szName[8];
        std::snprintf(szName, sizeof szName, "A%03d", nAddr);
        const std::u16string strBase = u"D:\\Store\\A\\" + kw::Utf8ToUtf16(std::string(szName + 1)) + u"\\" +
                                       kw::Utf8ToUtf16(szName);
        // The extension in the event record says what kind of part this is. The .lm3d file is
        // written whatever strExt says, so a .COMP, .lay or .tga part differs from a 3D one by its
        // event record alone.
        WriteEvent(strBase + u".DAT", std::string(szName) + strExt, 2);
        if (bPicture) WritePicture(strBase + u"-HD.tga", 1920, 1080, dwLeft, dwRight);
        WriteFile(Local(strBase + u".lm3d"), strScene);
    }
    // With nMustLoad at 1 the upper part is the required one, with 0 the lower. The record holds
    // the lower part first, so Addr1 is the lower address. A failed ASSERT leaves only this
    // helper: the test is marked as failed, but its body goes on.
    void WriteCompRecord(int nMustLoad, int nLowerAddr, int nUpperAddr)
    {
        VYR_COMP_INFO info{};
        info.MustLoad = nMustLoad;
        info.Store1 = 3, info.Addr1 = nLowerAddr;
        info.Store2 = 3, info.Addr2 = nUpperAddr;
        std::filesystem::create_directories(Local(u"D:\\Sc\\Comp\\"));
        ASSERT_EQ(CVyrFiles::SaveCompInfo(m_strComp.c_str(), &info), 1);
    }
    int64_t LoadComp(COutputCapto& capto)
    {
        const VYR_EVENT_INFO event = Event("C001.COMP", 2);
        return capto.Load(&event, m_strComp.c_str());
    }

    // The order of these members matters, as they are destroyed in reverse: m_common points to
    // m_scenes and m_pSceneCtrl wraps a control made by m_render, so each stands after what it
    // uses. The clock comes first and goes last.
    CPollClock m_clock;
    CSlotScenes m_scenes;
    CPlumo3D_Common m_common{&m_scenes};
    render2test::CFakeRender2 m_render;
    render2test::CFakeSceneCtrl* m_pFake = nullptr;
    std::unique_ptr<CPlumo3D_SceneCtrl> m_pSceneCtrl;
    const std::u16string m_strComp = u"D:\\Sc\\Comp\\C001.COMP";
};

// ---- 3D captions ----------------------------------------------------------

TEST_F(OutputCaptoComp, SceneFilesCheckedBeforeTheSceneIsUsed)
{
    WriteFile(Local(u"C:\\s\\A001.lm3d"), "scene");
    WriteFile(Local(u"C:\\tex\\a.png"), "png");
    WriteFile(Local(u"C:\\mov\\m.AVI"), "avi");
    // Three characters and 257 more make 260, exactly the buffer, so no room is left for a
    // terminating zero.
    const std::u16string strFull = u"C:\\" + std::u16string(257, u'x');  // fills its buffer
    // Relative and empty names pass without a file behind them. Names are checked in order and the
    // first bad one ends the check, so none.png is reported and none2.png is not. The movie
    // setting is looked at before the file itself: the missing m.mov gives the movie warning. A
    // line break in a name is logged as a question mark, which keeps the warning on one line.
    const struct {
        const char* what; bool b3D, bMovies; const char16_t* scene; std::vector<std::u16string> used;
        int64_t result; const char* warning; int type;
    } cases[] = {
        {"present, relative and empty names", true, true, u"C:\\s\\A001.lm3d", {u"C:\\tex\\a.png", u"tex\\rel.png", u""},
         SUCCESS, nullptr, 0},
        {"the first missing file stops", true, true, u"C:\\s\\A001.lm3d",
         {u"C:\\tex\\a.png", u"C:\\tex\\none.png", u"D:\\none2.png"}, ERROR_OUTCTRL_FILE_NOT_FOUND,
         "File Not Found ( C:\\tex\\none.png )", 0},
        {"a movie while movies are off", true, false, u"C:\\s\\A001.lm3d", {u"C:\\tex\\a.png", u"C:\\mov\\m.AVI"},
         ERROR_OUTCTRL_FILE_NOT_FOUND, "Movie Not Supported ( C:\\mov\\m.AVI )", 0x10010},
        {"a movie while movies are on", true, true, u"C:\\s\\A001.lm3d", {u"C:\\mov\\m.AVI"}, SUCCESS, nullptr, 0},
        {"a missing movie while movies are off", true, false, u"C:\\s\\A001.lm3d", {u"\\\\srv\\m.mov"},
         ERROR_OUTCTRL_FILE_NOT_FOUND, "Movie Not Supported ( \\\\srv\\m.mov )", 0x10010},
        {"a name without its end", true, true, u"C:\\s\\A001.lm3d", {strFull}, ERROR_OUTCTRL_FILE_NOT_FOUND,
         "File Not Found ( C:\\xxx", 0},
        {"a name that would forge a line", true, true, u"C:\\s\\A001.lm3d", {u"C:\\a\nb.png"},
         ERROR_OUTCTRL_FILE_NOT_FOUND, "File Not Found ( C:\\a?b.png )", 0},
        {"no scene file", true, true, u"C:\\s\\none.lm3d", {}, ERROR_OUTCTRL_FILE_LOAD_ERROR, nullptr, 0},
        {"3D off", false, true, u"C:\\s\\A001.lm3d", {}, ERROR_OUTCTRL_NOT_SUPPORTED, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the caption, so the hook is still in place while the caption is
        // destroyed.
        CTypedLog log;
        m_scenes.usedFiles = c.used;
        m_scenes.loadedImages.clear();
        CCaptoUnderTest capto;
        capto.SetLog(1, false);
        Attach(capto);
        capto.m_b3DSupport = c.b3D;
        capto.m_bMovieSupport = c.bMovies;
        EXPECT_EQ(capto.Make3DScene(c.scene), c.result);
        // The list of used files comes from the loaded scene, so a missing used file still leaves
        // one load recorded. Only a missing scene file or 3D being off stops the load before that.
        EXPECT_EQ(m_scenes.loadedImages.size(), c.result == ERROR_OUTCTRL_FILE_LOAD_ERROR || !c.b3D ? 0u : 1u);
        std::vector<CTypedLog::Line> warnings = log.Starting("File Not Found");
        for (const auto& l : log.Starting("Movie Not Supported")) warnings.push_back(l);
        ASSERT_EQ(warnings.size(), c.warning ? 1u : 0u);
        // The cases that go past this line all list at least one name, which used.front() below
        // relies on.
        if (c.warning == nullptr) continue;
        EXPECT_EQ(warnings[0].message.rfind(c.warning, 0), 0u) << warnings[0].message;
        EXPECT_EQ(warnings[0].level, 1);
        EXPECT_EQ(warnings[0].type, c.type);
        // The whole message is compared here: all 260 characters must arrive, and nothing from
        // beyond the buffer may follow them.
        if (c.used.front() == strFull) {
            EXPECT_EQ(warnings[0].message, "File Not Found ( " + kw::Utf16ToUtf8(strFull) + " )");
        }
    }
}

TEST_F(OutputCaptoComp, PreRenderedMovieLoopsFromALocalCopy)
{
    WriteFile(Local(u"C:\\s\\A001.lm3d"), "scene");
    WriteFile(Local(u"C:\\mov\\pre.avi"), "pre-rendered");
    WriteFile(Local(u"C:\\tex\\a.png"), "png");
    // This file exists so that its case gets past the check for missing files and is refused for
    // the place its copy would take.
    WriteFile(Local(u"C:\\temp\\..\\..\\evil.avi"), "x");
    // The copy keeps the source's path below the temporary folder, with the drive letter as a
    // folder of its own: C:\mov\pre.avi becomes C:\temp\C\mov\pre.avi.
    const std::u16string strLocal = u"C:\\temp\\C\\mov\\pre.avi";
    // A second used file, an empty temporary folder or a scene without a PreRen or PreRen_Loop
    // object leaves the scene as loaded, still with SUCCESS. When both objects exist the texture
    // goes to PreRen, but the presence of PreRen_Loop still sets the loop count to 0, which means
    // looping; 1 plays once.
    const struct {
        const char* what; const char16_t* temp; std::vector<std::string> objects; std::vector<std::u16string> used;
        int64_t result; const char* target; int loop;
    } cases[] = {
        {"one shot", u"C:\\temp", {"Back", "PreRen"}, {u"C:\\mov\\pre.avi"}, SUCCESS, "PreRen", 1},
        {"looping", u"C:\\temp", {"PreRen_Loop"}, {u"C:\\mov\\pre.avi"}, SUCCESS, "PreRen_Loop", 0},
        {"both objects", u"C:\\temp", {"PreRen_Loop", "PreRen"}, {u"C:\\mov\\pre.avi"}, SUCCESS, "PreRen", 0},
        {"no pre-rendered object", u"C:\\temp", {"Back"}, {u"C:\\mov\\pre.avi"}, SUCCESS, nullptr, 0},
        {"two files", u"C:\\temp", {"PreRen"}, {u"C:\\mov\\pre.avi", u"C:\\tex\\a.png"}, SUCCESS, nullptr, 0},
        {"no temporary folder", u"", {"PreRen"}, {u"C:\\mov\\pre.avi"}, SUCCESS, nullptr, 0},
        {"a copy that would leave the folder", u"C:\\temp", {"PreRen"}, {u"C:\\temp\\..\\..\\evil.avi"},
         ERROR_OUTCTRL_INTERNAL_ERROR, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy left by the case before would satisfy the existence check below on its own.
        std::filesystem::remove_all(Local(u"C:\\temp\\C"));
        m_scenes.usedFiles = c.used;
        m_scenes.sceneObjects = c.objects;
        m_scenes.textures.clear();
        CCaptoUnderTest capto;
        Attach(capto);
        capto.m_strTempFolder = c.temp;
        EXPECT_EQ(capto.Make3DScene(u"C:\\s\\A001.lm3d"), c.result);
        EXPECT_EQ(std::filesystem::exists(Local(strLocal)), c.target != nullptr);
        ASSERT_EQ(m_scenes.textures.size(), c.target ? 1u : 0u);
        if (c.target == nullptr) continue;
        const auto& t = m_scenes.textures[0];
        EXPECT_EQ(t.nId, m_scenes.IdNamed(c.target));
        EXPECT_EQ(t.nMode, MemReleaseMode_Copy);
        EXPECT_EQ(t.header.nDataKind, 1);
        EXPECT_EQ(t.header.nBits, 0);
        EXPECT_EQ(t.header.nCount, 0);
        EXPECT_EQ(t.header.nLoopCount, c.loop);
        EXPECT_EQ(t.header.fTexRect[2], 1.0f);
        EXPECT_EQ(t.header.fTexRect[3], 1.0f);
        // The texture's bytes are the path in UTF-16 with its terminator. The 21 characters of
        // strLocal take 44 bytes, and 44 / 2 - 1 gives 21 again.
        const std::u16string strPath(reinterpret_cast<const char16_t*>(t.bytes.data()), t.bytes.size() / 2 - 1);
        EXPECT_EQ(strPath, strLocal);
    }

    // The next load finds its copy equal and leaves it.
    m_scenes.usedFiles = {u"C:\\mov\\pre.avi"};
    m_scenes.sceneObjects = {"PreRen"};
    CTypedLog log;
    // The last case above removed the copies and left none, so the first of these loads has to
    // copy the file. The second must not, which leaves a single copy line in the log.
    for (int n = 0; n < 2; ++n) {
        CCaptoUnderTest capto;
        capto.SetLog(3, false);
        Attach(capto);
        capto.m_strTempFolder = u"C:\\temp";
        EXPECT_EQ(capto.Make3DScene(u"C:\\s\\A001.lm3d"), SUCCESS);
    }
    EXPECT_EQ(log.Starting("File Copy ( ").size(), 1u);
}

TEST_F(OutputCaptoComp, SceneCaptionLoadsWithItsPictureAndTimers)
{
    const std::u16string strBase = u"C:\\store\\a\\001\\A001";
    WritePicture(strBase + u"-HD.tga", 1920, 1080, kRed, kRed);
    WriteFile(Local(strBase + u".lm3d"), "scene");
    ovrin::plumo::CTimerCtrl timers;
    // Saved under a name of its own, from which the "good" case copies it into place; the removal
    // at the start of each case does not touch it.
    ASSERT_TRUE(timers.SaveTMR(CString((strBase + u".good.TMR").c_str())));
    const struct { const char* what; bool b3D; const char* timers; int64_t result; } cases[] = {
        {"no timer file", true, nullptr, SUCCESS},
        {"timers", true, "good", SUCCESS},
        {"a short timer file", true, "short", ERROR_OUTCTRL_FILE_LOAD_ERROR},
        {"3D off: the still picture", false, nullptr, SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Local(strBase + u".TMR"));
        if (c.timers && std::string(c.timers) == "good")
            std::filesystem::copy_file(Local(strBase + u".good.TMR"), Local(strBase + u".TMR"));
        // Ten bytes are too few for a timer file, so this case ends in a load error although its
        // scene file is good.
        if (c.timers && std::string(c.timers) == "short") WriteFile(Local(strBase + u".TMR"), "0123456789");
        m_render.ClearJournal();
        m_scenes.loadedImages.clear();
        CCaptoUnderTest capto;
        Attach(capto);
        capto.m_b3DSupport = c.b3D;
        VYR_EVENT_INFO event = Event("A001.lm3d", 2);
        // No entrance of a 3D caption; a still would need its slide files.
        event.InEffect.Type = 6;
        EXPECT_EQ(capto.Load(&event, (strBase + u".lm3d").c_str()), c.result);
        EXPECT_EQ(m_scenes.loadedImages.size(), c.b3D ? 1u : 0u);
        EXPECT_EQ(capto.IsLoaded(), c.result == SUCCESS);
        // With the short timer file the scene has been loaded but no mesh was asked for: the
        // timers are read before the renderer builds anything, so the failure leaves nothing there
        // to undo.
        EXPECT_EQ(m_render.Journal("scene0.MakeMesh3DScene(").size(), c.result == SUCCESS ? 1u : 0u);
        if (c.result != SUCCESS) continue;
        EXPECT_EQ(capto.m_nCaptoType, c.b3D ? CaptoType::Scene3D : CaptoType::Image);
        EXPECT_EQ(capto.m_event.InEffect.Type, 1);  // as corrected for a 3D caption
        // Row 540, column 960 is the middle of the 1920 x 1080 picture.
        EXPECT_EQ(capto.m_fbCapto.GetBufferDWord()[540 * 1920 + 960], kRed);
        if (c.b3D) continue;
        // With 3D off the event is renamed to a still picture and carries on as an image caption,
        // with its picture on a scene object of its own.
        EXPECT_EQ(std::string(capto.m_event.FileName), "a000.tga");
        ASSERT_EQ(m_scenes.objects.size(), 1u);  // one still object on layer 1
        EXPECT_EQ(m_scenes.objects.begin()->second.strName, "");
        EXPECT_EQ(m_scenes.objects.begin()->second.nParent, m_scenes.layers.at(1));
        m_scenes.Remove3DScene();  // the still lends the caption's picture, which goes with the object
    }
}

// ---- Composite captions ---------------------------------------------------

TEST_F(OutputCaptoComp, PartsAreCheckedBeforeAPartLoaderStarts)
{
    WriteFile(Local(u"D:\\Store\\A\\002\\A002.DAT"), "short");
    WritePart(3, ".COMP", "comp", kRed, kRed);
    WritePart(4, ".lay", "layer", kRed, kRed);
    WritePart(5, ".LAY", "layer", kRed, kRed);
    // The event record settles the refusals: a composite or a layer caption cannot be a part, in
    // capitals or small letters, even with a picture and a scene file beside it.
    const struct { const char16_t* path; int64_t result; } cases[] = {
        {u"D:\\Store\\A\\001\\A001.DAT", ERROR_OUTCTRL_FILE_NOT_FOUND},
        {u"", ERROR_OUTCTRL_FILE_NOT_FOUND},  // an address that names no part
        {u"D:\\Store\\A\\002\\A002.DAT", ERROR_OUTCTRL_FILE_LOAD_ERROR},
        {u"D:\\Store\\A\\003\\A003.DAT", ERROR_OUTCTRL_INVALID_VALUE},
        {u"D:\\Store\\A\\004\\A004.DAT", ERROR_OUTCTRL_INVALID_VALUE},
        {u"D:\\Store\\A\\005\\A005.DAT", ERROR_OUTCTRL_INVALID_VALUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.path));
        m_scenes.received.clear();
        CCaptoUnderTest capto;
        Attach(capto);
        CKWFrameBuffer fb;
        EXPECT_EQ(capto.MakeCompSubScene(c.path, &fb, 2), c.result);
        // A refused part has touched neither the scene nor the caller's frame buffer, which still
        // has no memory.
        EXPECT_TRUE(m_scenes.received.empty());
        EXPECT_EQ(fb.GetBufferByte(), nullptr);
    }
}

TEST_F(OutputCaptoComp, CompositeJoinsItsPartsOrStandsOnTheRequiredOne)
{
    WritePart(1, ".lm3d", "upper", kRed, 0);    // transparent on the right
    WritePart(2, ".lm3d", "lower", kGreen, kGreen);
    WritePart(3, ".lm3d", "broken", 0, 0, false);
    WritePart(4, ".COMP", "comp", kRed, kRed);
    WritePart(5, ".lay", "layer", kRed, kRed);
    WritePart(6, ".tga", "", kRed, 0);
    // No part is written at address 9, so it stands for a missing one.
    const int kNone = 9;
    // In a join the upper picture lies over the lower: part 1 is red on the left and transparent
    // on the right, so column 10 is red and column 1900 shows the green of part 2. Without a join
    // the caption's own picture stays transparent at full size, hence 0 and 0. A failed optional
    // part leaves the other scene current; a failed required one ends the load with its own code.
    // A still part gets a scene from MakeNewScene, named "made".
    const struct {
        const char* what; int must, upper, lower; int64_t result; bool join; const char* current; DWORD left, right;
    } cases[] = {
        {"both parts", 1, 1, 2, SUCCESS, true, "upper", kRed, kGreen},
        {"a still part over a 3D one", 0, 6, 2, SUCCESS, true, "made", kRed, kGreen},
        {"optional lower part missing", 1, 1, kNone, SUCCESS, false, "upper", 0, 0},
        {"optional upper part missing", 0, kNone, 2, SUCCESS, false, "lower", 0, 0},
        {"optional part unreadable", 1, 1, 3, SUCCESS, false, "upper", 0, 0},
        {"required lower part missing", 0, 1, kNone, ERROR_OUTCTRL_FILE_NOT_FOUND, false, nullptr, 0, 0},
        {"required part unreadable", 0, 1, 3, ERROR_OUTCTRL_FILE_NOT_FOUND, false, nullptr, 0, 0},
        {"required part a composite", 1, 4, 2, ERROR_OUTCTRL_INVALID_VALUE, false, nullptr, 0, 0},
        {"required part a layer caption", 1, 5, 2, ERROR_OUTCTRL_INVALID_VALUE, false, nullptr, 0, 0},
        {"both missing: the upper part's code", 1, 4, kNone, ERROR_OUTCTRL_INVALID_VALUE, false, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteCompRecord(c.must, c.lower, c.upper);
        // The cases share m_scenes, and the scene a join leaves in slot 3 would otherwise be
        // swapped into the next case. Setting nScene to 0 starts with no current scene.
        m_scenes.slots.clear();
        m_scenes.joined.clear();
        m_scenes.nScene = 0;
        m_render.ClearJournal();
        CCaptoUnderTest capto;
        Attach(capto);
        EXPECT_EQ(LoadComp(capto), c.result);
        EXPECT_EQ(capto.IsLoaded(), c.result == SUCCESS);
        ASSERT_EQ(m_scenes.joined.size(), c.join ? 1u : 0u);
        if (c.join) {
            EXPECT_EQ(m_scenes.Name(m_scenes.joined[0]), "lower");
        }
        // Unless joined from, neither part is left stored for a later
        // caption to find.
        EXPECT_EQ(m_scenes.Slot(2), "");
        EXPECT_EQ(m_scenes.Slot(3), c.join ? "lower" : "");
        if (c.result != SUCCESS) continue;
        EXPECT_EQ(m_scenes.Current(), c.current);
        const CKWFrameBuffer& fb = capto.m_fbCapto;
        ASSERT_EQ(fb.GetWidth(), 1920u);
        EXPECT_EQ(fb.GetBufferDWord()[540 * 1920 + 10], c.left);
        EXPECT_EQ(fb.GetBufferDWord()[540 * 1920 + 1900], c.right);
        // The parts leave the scene control to the caption: no part
        // prepares its scene for playing, and a part's failure leaves the
        // caption's stored scenes alone.
        EXPECT_EQ(m_render.Journal("scene0.SwapCurrentScene(0)").size(), 1u);
        EXPECT_TRUE(m_render.Journal("scene0.Remove3DSceneOnly(").empty());
        EXPECT_TRUE(m_render.Journal("scene0.SwapCurrentScene(2)").empty());
    }
}

TEST_F(OutputCaptoComp, BothPartsJoinedWithTheirMoviePlayersRenumbered)
{
    WritePart(1, ".lm3d", "upper", kRed, kRed);
    WritePart(2, ".lm3d", "lower", kGreen, kGreen);
    WriteCompRecord(1, 2, 1);
    // An easily recognised highest number, which has to turn up again as the argument of the
    // renumbering.
    m_scenes.answers["GetMaxID_MoviePlayer"] = 7;
    CCaptoUnderTest capto;
    Attach(capto);
    ASSERT_EQ(LoadComp(capto), SUCCESS);
    // The upper part is required and loads first; it goes to slot 2, the lower one to slot 3. Slot
    // 3 is then swapped in to read its highest movie player number, 7, and swapped back. Slot 2
    // comes in next, the upper scene's players are renumbered from that 7, and the lower scene is
    // attached out of slot 3. Renumbering before the attach keeps the two sets of players apart.
    EXPECT_EQ(m_scenes.SceneCalls(), (std::vector<std::string>{
                                         "Load3DSceneFromMemFile",
                                         "SwapCurrentScene(2)",
                                         "Load3DSceneFromMemFile",
                                         "SwapCurrentScene(3)",
                                         "SwapCurrentScene(3)",
                                         "GetMaxID_MoviePlayer()",
                                         "SwapCurrentScene(3)",
                                         "SwapCurrentScene(2)",
                                         "ReassignID_MoviePlayer(7)",
                                         "AttachScene_CurrentFromTemp(3,-1,1,0,0)",
                                     }));
}

// Waits between picture retries block until the test opens the gate; the
// part loader's status polls pass at once.
class CRetryGateClock final : public IKwClock {
public:
    // The length of a sleep tells a picture retry from a status poll. It must equal the wait given
    // to SetRetry and differ from the poll's interval, or the poll would block at the gate.
    static constexpr DWORD kRetryWait = 77;
    CRetryGateClock() { KwSetClock(this); }
    ~CRetryGateClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = SYSTEMTIME{2024, 1, 3, 31, 12, 0, 0, 0}; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD dwMilliseconds) override
    {
        if (dwMilliseconds != kRetryWait) {
            ++m_nPolls;
            std::this_thread::yield();
            return;
        }
        // The count rises before the wait, which tells WaitForRetry that a loader has arrived.
        // Waiting releases the lock, so Open can get in; once the gate is open, later retries pass
        // straight through.
        std::unique_lock lock(m_mutex);
        ++m_nRetries;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_bOpen; });
    }
    // Gives up after ten real seconds, so a loader that never retries fails the test instead of
    // hanging it. A retry made before this call counts too, since m_nRetries is not reset.
    bool WaitForRetry()
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_nRetries > 0; });
    }
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_bOpen = true;
        m_cv.notify_all();
    }
    std::atomic<int> m_nPolls{0};

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bOpen = false;
    int m_nRetries = 0;
};

TEST_F(OutputCaptoComp, CancelReachesThePartLoader)
{
    // A part whose picture exists but does not read: its loader retries
    // far longer than the test lasts unless the cancel reaches it.
    WritePart(1, ".lm3d", "upper", kRed, kRed);
    WritePart(2, ".lm3d", "lower", kGreen, kGreen);
    WritePart(3, ".lm3d", "stuck", 0, 0, false);
    // Forty bytes that form no picture: the file is found, but each attempt to read it fails.
    WriteFile(Local(u"D:\\Store\\A\\003\\A003-HD.tga"), std::string(40, 'x'));
    CVyrFiles::SetRetry(100000, CRetryGateClock::kRetryWait);
    // A part reads its picture before its scene, so the stuck part adds no load: none when the
    // required upper part is stuck, one when the lower part sticks after the upper has loaded.
    const struct { const char* what; int upper, lower; size_t loaded; } cases[] = {
        {"in the required part, before the other", 3, 2, 0},
        {"in the optional part, after the required one", 1, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteCompRecord(1, c.lower, c.upper);
        m_scenes.loadedImages.clear();
        m_scenes.received.clear();
        // Takes over from the fixture's clock for this case. It stands before the caption so that
        // it still exists when the caption is destroyed.
        CRetryGateClock clock;
        CCaptoUnderTest capto;
        Attach(capto);
        // Asks for a blank scene on errors, so the missing MakeNewScene below shows that a cancel
        // does not count as such an error.
        capto.m_bBlankOnError = 1;
        const VYR_EVENT_INFO event = Event("C001.COMP", 2);
        std::atomic<StandbyStatus> status{StandbyStatus::Processing};
        // SUCCESS here says only that the load has started; its outcome comes from
        // GetAsyncReturnValue.
        ASSERT_EQ(capto.LoadAsync(&event, m_strComp.c_str(), &status), SUCCESS);
        ASSERT_TRUE(clock.WaitForRetry());

        // Cancel gets a thread of its own because the gate opens only further down: a Cancel that
        // waits for the loader would never return here. Opening the gate after the flag is seen
        // fixes the order, so the retry wakes up to a cancel that has already been requested.
        std::thread canceller([&] { capto.Cancel(); });
        while (!capto.CancelRequested()) std::this_thread::yield();
        clock.Open();
        canceller.join();
        // Given up, even where the part that stopped was optional: no part
        // after it, no blank scene.
        EXPECT_EQ(capto.GetAsyncReturnValue(), ERROR_OUTCTRL_CANCEL);
        EXPECT_EQ(status.load(), StandbyStatus::Error);
        EXPECT_EQ(m_scenes.loadedImages.size(), c.loaded);
        EXPECT_EQ(m_scenes.received.end(),
                  std::find(m_scenes.received.begin(), m_scenes.received.end(), std::string("MakeNewScene()")));
        EXPECT_FALSE(capto.IsLoaded());
    }
}

} // namespace
