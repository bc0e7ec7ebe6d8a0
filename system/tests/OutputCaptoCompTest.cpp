#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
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
#include "system/tests/VyrTestClock.h"

using namespace ovrin::plumo;

namespace {

class CCaptoUnderTest : public COutputCapto {
public:
    bool CancelRequested() const { return m_bCancel; }
};

// A scene object that keeps track of which scene is current and which lies
// in each stored slot: a scene loaded from a file is named by the file's
// bytes. A loaded scene uses the files and holds the objects the test puts
// in usedFiles and sceneObjects.
class CSlotScenes : public CLumora3DRecorder {
public:
    std::map<int, std::string> nameOf;
    std::map<int, int> slots;
    std::vector<int> joined;
    std::vector<std::u16string> usedFiles;
    std::vector<std::string> sceneObjects;

    std::string Current() const { return Name(nScene); }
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
    int SwapCurrentScene(int n) override
    {
        const int nResult = CLumora3DRecorder::SwapCurrentScene(n);
        std::swap(nScene, slots[n]);
        return nResult;
    }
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
        for (size_t i = 0; i < usedFiles.size(); ++i)
            std::copy_n(usedFiles[i].begin(), std::min<size_t>(usedFiles[i].size(), 260), pNames[i]);
        return int(usedFiles.size());
    }

    // The calls that build and join the scenes, in order.
    std::vector<std::string> SceneCalls() const
    {
        std::vector<std::string> out;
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
    CTypedLog() { CVyrLog::SetHookFuncInfo(&Hook, this); }
    ~CTypedLog() { CVyrLog::SetHookFuncInfo(nullptr, nullptr); }
    std::vector<Line> Starting(const std::string& strPrefix)
    {
        std::lock_guard lock(m_mutex);
        std::vector<Line> out;
        for (const auto& l : m_lines)
            if (l.message.rfind(strPrefix, 0) == 0) out.push_back(l);
        return out;
    }

private:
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

constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

class OutputCaptoComp : public CStoreTreeTest {
protected:
    void SetUp() override
    {
        CStoreTreeTest::SetUp();
        m_pFake = static_cast<render2test::CFakeSceneCtrl*>(m_render.CreateSceneCtrl());
        m_pSceneCtrl = std::make_unique<CPlumo3D_SceneCtrl>(m_pFake);
        m_pFake->scene.nScene = 1;  // the control forwards mesh calls only with a scene
        WriteEnv(m_strProgram, u"SETQVSFOLDER=D:\\Store\\,,D:\\Sc\\,3\r\n");
    }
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
        char szName[8];
        std::snprintf(szName, sizeof szName, "A%03d", nAddr);
        const std::u16string strBase = u"D:\\Store\\A\\" + kw::Utf8ToUtf16(std::string(szName + 1)) + u"\\" +
                                       kw::Utf8ToUtf16(szName);
        WriteEvent(strBase + u".DAT", std::string(szName) + strExt, 2);
        if (bPicture) WritePicture(strBase + u"-HD.tga", 1920, 1080, dwLeft, dwRight);
        WriteFile(Local(strBase + u".lm3d"), strScene);
    }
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
    const std::u16string strFull = u"C:\\" + std::u16string(257, u'x');  // fills its buffer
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
        CTypedLog log;
        m_scenes.usedFiles = c.used;
        m_scenes.loadedImages.clear();
        CCaptoUnderTest capto;
        capto.SetLog(1, false);
        Attach(capto);
        capto.m_b3DSupport = c.b3D;
        capto.m_bMovieSupport = c.bMovies;
        EXPECT_EQ(capto.Make3DScene(c.scene), c.result);
        EXPECT_EQ(m_scenes.loadedImages.size(), c.result == ERROR_OUTCTRL_FILE_LOAD_ERROR || !c.b3D ? 0u : 1u);
        std::vector<CTypedLog::Line> warnings = log.Starting("File Not Found");
        for (const auto& l : log.Starting("Movie Not Supported")) warnings.push_back(l);
        ASSERT_EQ(warnings.size(), c.warning ? 1u : 0u);
        if (c.warning == nullptr) continue;
        EXPECT_EQ(warnings[0].message.rfind(c.warning, 0), 0u) << warnings[0].message;
        EXPECT_EQ(warnings[0].level, 1);
        EXPECT_EQ(warnings[0].type, c.type);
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
    WriteFile(Local(u"C:\\temp\\..\\..\\evil.avi"), "x");
    const std::u16string strLocal = u"C:\\temp\\C\\mov\\pre.avi";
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
        const std::u16string strPath(reinterpret_cast<const char16_t*>(t.bytes.data()), t.bytes.size() / 2 - 1);
        EXPECT_EQ(strPath, strLocal);
    }

    // The next load finds its copy equal and leaves it.
    m_scenes.usedFiles = {u"C:\\mov\\pre.avi"};
    m_scenes.sceneObjects = {"PreRen"};
    CTypedLog log;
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
    ASSERT_TRUE(timers.SaveTMR(CString((strBase + u".good.TMR").c_str())));
    const struct { const char* what; const char* timers; int64_t result; } cases[] = {
        {"no timer file", nullptr, SUCCESS},
        {"timers", "good", SUCCESS},
        {"a short timer file", "short", ERROR_OUTCTRL_FILE_LOAD_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Local(strBase + u".TMR"));
        if (c.timers && std::string(c.timers) == "good")
            std::filesystem::copy_file(Local(strBase + u".good.TMR"), Local(strBase + u".TMR"));
        if (c.timers && std::string(c.timers) == "short") WriteFile(Local(strBase + u".TMR"), "0123456789");
        m_render.ClearJournal();
        m_scenes.loadedImages.clear();
        CCaptoUnderTest capto;
        Attach(capto);
        VYR_EVENT_INFO event = Event("A001.lm3d", 2);
        event.InEffect.Type = 6;  // a slide is no entrance of a 3D caption
        EXPECT_EQ(capto.Load(&event, (strBase + u".lm3d").c_str()), c.result);
        EXPECT_EQ(m_scenes.loadedImages.size(), 1u);
        EXPECT_EQ(capto.IsLoaded(), c.result == SUCCESS);
        EXPECT_EQ(m_render.Journal("scene0.MakeMesh3DScene(").size(), c.result == SUCCESS ? 1u : 0u);
        if (c.result != SUCCESS) continue;
        EXPECT_EQ(capto.m_nCaptoType, CaptoType::Scene3D);
        EXPECT_EQ(capto.m_event.InEffect.Type, 1);
        EXPECT_EQ(capto.m_fbCapto.GetBufferDWord()[540 * 1920 + 960], kRed);
    }
}

} // namespace
