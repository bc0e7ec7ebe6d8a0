// The motion editor's exports around a scripted dialog run: what a run is
// handed, what stays of its edits after OK and cancel for a scene
// interface, a memory image and a scene file, and the runs that cannot
// have a dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DMotionEditorR/Lumora3DMotionEditorR.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

// Both TwoBoxes and EditAndAnswer pass this type name, so the added, kept and deleted boxes are of
// one type and differ by name.
const char16_t* const kRect = u"Object_Plain_Mesh_Figure_Rect";

// The buffer holds 1 << 20 = 1048576 units, zero-filled, and the text ends at its first null. A
// failed call gives an empty string.
std::u16string SceneText(CLumora3DCommon& scene)
{
    std::vector<char16_t> buffer(1 << 20);
    if (!scene.GetSceneText(buffer.data(), buffer.size())) return std::u16string();
    return std::u16string(buffer.data());
}

// Reads the whole file from its start and then puts the position back, so that comparing bytes
// does not disturb a position the test goes on to rely on.
std::string Bytes(CMemFile& file)
{
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    const ULONGLONG nPosition = file.GetPosition();
    file.Seek(0, CFile::begin);
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Seek(static_cast<LONGLONG>(nPosition), CFile::begin);
    return bytes;
}

// The dialog run of a test: a function of the scene it is handed.
struct ScriptedRun {
    std::function<int(const MEditorRunInfo&)> fn;
    int nRuns = 0;
    // Static, since the hook takes a plain function pointer and a context. The context must be a
    // ScriptedRun; the count goes up before fn is called, so it includes runs whose checks fail.
    static int Run(void* pContext, const MEditorRunInfo* pInfo)
    {
        auto* pSelf = static_cast<ScriptedRun*>(pContext);
        ++pSelf->nRuns;
        return pSelf->fn(*pInfo);
    }
};

class MotionEditorR : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures the fixture, so it must be replaced before the fixture goes away;
        // TearDown does that last.
        KwSetDebugOutputSink([this](const std::string& s) { m_lines.push_back(s); });
    }
    // Puts back the settings that outlive a test. The dialog hook points at m_run, a member of
    // this fixture, and must not stay set once the fixture is gone.
    void TearDown() override
    {
        SetMEditorDialogRunForTest(nullptr, nullptr);
        SetMEditorModuleFolderForTest(nullptr);
        SetSoundEnabled(1);
        KwSetDebugOutputSink({});
    }
    // Swaps the function but keeps m_run, so nRuns goes on counting over several scripts in one
    // test. Scripts that capture locals by reference must be used while those locals are alive.
    void Script(std::function<int(const MEditorRunInfo&)> fn)
    {
        m_run.fn = std::move(fn);
        SetMEditorDialogRunForTest(&ScriptedRun::Run, &m_run);
    }
    // Counts lines, not occurrences: a line that holds the part twice adds 1. The count covers all
    // lines since the start of the test or the last m_lines.clear().
    int LinesWith(const std::string& strPart) const
    {
        int n = 0;
        for (const auto& s : m_lines) n += s.find(strPart) != std::string::npos;
        return n;
    }

    ScriptedRun m_run;
    std::vector<std::string> m_lines;
};

// A scene of two named boxes on layer 0, the first at time 40.
struct TwoBoxes {
    CLumora3DScene scene {1};
    int nLayer = 0, nKept = 0, nDeleted = 0;
    TwoBoxes()
    {
        scene.MakeNewScene();
        nLayer = scene.GetLayer(0);
        nKept = scene.AddObject(nLayer, kRect, u"残る");
        nDeleted = scene.AddObject(nLayer, kRect, u"消す");
        // A time other than 0 is needed here: the scripts expect time 0 at the root, and only a
        // changed time can show that the export reset it before the run.
        scene.GetRoot()->SetTime(40.0f, 1);
    }
};

// The edit every scripted run makes: one box added, one deleted.
int EditAndAnswer(const MEditorRunInfo& info, int nAnswer)
{
    auto* pScene = static_cast<CLumora3DScene*>(info.pScene);
    pScene->AddObject(pScene->GetLayer(0), kRect, u"足す");
    // In a scene without this box the lookup gives 0 and the delete is skipped. That is how the
    // same edit also serves the runs that start from an empty scene.
    const int nVictim = pScene->GetObjectByName(u"消す", 0);
    if (CVyr3DObject* pVictim = nVictim ? pScene->FindObject(nVictim) : nullptr) {
        // Detached from its parent before the delete, so that the tree does not keep a child that
        // no longer exists.
        pVictim->GetParentObject()->DetachChild(pVictim);
        delete pVictim;
    }
    return nAnswer;
}

} // namespace

TEST_F(MotionEditorR, SceneInterfaceRunKeepsEditsOnOkAndRestoresACopyOnCancel)
{
    const struct { const char* what; int nAnswer; bool bKept; } cases[] = {
        {"ok", 1, true},
        {"cancel", 2, false},
        {"no dialog", -1, true},   // a run that could not start changed nothing itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TwoBoxes s;
        // The scene as its own image reads back: what a restore gives.
        CLumora3DScene reference(1);
        {
            // The reference goes through save and load because a cancelled run is put back from an
            // image; text compared with the unsaved scene could differ by whatever the round trip
            // changes.
            std::unique_ptr<CMemFile> pImage(s.scene.SaveToMemFile());
            ASSERT_EQ(reference.Load3DSceneFromMemFile(pImage.get()), 1);
        }
        const std::u16string before = SceneText(reference);
        // Kept to tell the outcomes apart: after OK, or with no dialog, the scene must still have
        // this very root object. After cancel the test asks just for some root, since a restore
        // may build a new one.
        CVyr3DScene* pOldRoot = s.scene.GetRoot();
        Script([&](const MEditorRunInfo& info) {
            EXPECT_EQ(info.pScene, &s.scene);
            EXPECT_EQ(info.pRoot, s.scene.GetRoot());
            EXPECT_EQ(info.pRoot->GetTime(), 0);
            EXPECT_EQ(std::u16string(info.pszFolder), u"D:\\Motion");
            // The -1 case returns without editing, so its later checks see what the export alone
            // did to the scene.
            return c.nAnswer == -1 ? -1 : EditAndAnswer(info, c.nAnswer);
        });
        EXPECT_EQ(DoModalMEditorCommonR(&s.scene, u"D:\\Motion"), c.nAnswer);
        if (c.bKept) {
            EXPECT_EQ(s.scene.GetRoot(), pOldRoot);
            // One pair of checks serves two cases. With answer 1 the added box is found and the
            // deleted one is gone, true == true; with -1 no edit was made and both sides are
            // false.
            EXPECT_EQ(s.scene.GetObjectByName(u"足す", 0) != 0, c.nAnswer == 1);
            EXPECT_EQ(s.scene.GetObjectByName(u"消す", 0) == 0, c.nAnswer == 1);
        } else {
            EXPECT_NE(s.scene.GetRoot(), nullptr);
            EXPECT_TRUE(SceneText(s.scene) == before);
            EXPECT_EQ(s.scene.GetObjectByName(u"足す", 0), 0);
            EXPECT_NE(s.scene.GetObjectByName(u"消す", 0), 0);
        }
    }
}

TEST_F(MotionEditorR, SceneInterfaceWithoutASceneGetsANewOneAndSoundSettingReachesLaterRuns)
{
    // MakeNewScene is not called, so the scene and root that the run finds come from the export. A
    // null folder and an empty one are both accepted.
    CLumora3DScene scene(1);
    std::vector<int> sound;
    Script([&](const MEditorRunInfo& info) {
        EXPECT_NE(info.pScene->GetScene(), 0);
        EXPECT_NE(info.pRoot, nullptr);
        sound.push_back(GetSoundEnabled());
        return 1;
    });
    SetSoundEnabled(0);
    EXPECT_EQ(DoModalMEditorCommonR(&scene, nullptr), 1);
    EXPECT_EQ(DoModalMEditorCommonR(&scene, u""), 1);
    SetSoundEnabled(1);
    EXPECT_EQ(DoModalMEditorCommonR(&scene, u""), 1);
    // The setting is made once before the first two runs, and the second still reads 0, so a run
    // does not reset it. The third reads the 1 set in between.
    EXPECT_EQ(sound, (std::vector<int> {0, 0, 1}));
}

TEST_F(MotionEditorR, MemoryImageIsRewrittenFromItsStartOnOkAndLeftByteForByteOtherwise)
{
    TwoBoxes s;
    for (int nAnswer : {1, 2}) {
        SCOPED_TRACE(nAnswer);
        // Each pass takes a new image from the same scene. The edits go into a scene read from the
        // image, so s still has both boxes for the cancel pass.
        std::unique_ptr<CMemFile> pFile(s.scene.SaveToMemFile());
        ASSERT_NE(pFile, nullptr);
        // Trailing bytes the caller left after the image.
        pFile->SeekToEnd();
        pFile->Write("tail", 4);
        pFile->Seek(0, CFile::begin);
        const std::string before = Bytes(*pFile);
        Script([&](const MEditorRunInfo& info) {
            EXPECT_EQ(info.pRoot->GetTime(), 0);
            return EditAndAnswer(info, nAnswer);
        });
        EXPECT_EQ(DoModalMEditorMemR(pFile.get(), u""), nAnswer);
        if (nAnswer == 2) {
            // The comparison includes the four tail bytes, so a cancelled run may neither rewrite
            // nor shorten the file.
            EXPECT_EQ(Bytes(*pFile), before);
            continue;
        }
        EXPECT_EQ(pFile->GetPosition(), 0u);
        CLumora3DScene reread(1);
        ASSERT_EQ(reread.Load3DSceneFromMemFile(pFile.get()), 1);
        EXPECT_NE(reread.GetObjectByName(u"足す", 0), 0);
        EXPECT_EQ(reread.GetObjectByName(u"消す", 0), 0);
        // Nothing of the old image is left behind the new one.
        std::unique_ptr<CMemFile> pExact(reread.SaveToMemFile());
        // The new image is measured against a fresh save of what was read back. If the file had
        // only been overwritten in place, old bytes such as the tail could make it longer.
        EXPECT_EQ(pFile->GetLength(), pExact->GetLength());
    }

    // An image that cannot be read: no run, IDCANCEL, the bytes untouched.
    CMemFile junk(reinterpret_cast<const BYTE*>("not a scene"), 11);
    // The last script also answered 2, so the result alone would not show that no dialog ran; the
    // unchanged run count does.
    const int nRunsBefore = m_run.nRuns;
    EXPECT_EQ(DoModalMEditorMemR(&junk, u""), 2);
    EXPECT_EQ(DoModalMEditorMemR(nullptr, u""), 2);
    EXPECT_EQ(m_run.nRuns, nRunsBefore);
    EXPECT_EQ(Bytes(junk), "not a scene");
}

TEST_F(MotionEditorR, SceneFileIsSavedOnOkOnlyWhenItWasReadOrDidNotExist)
{
    CTempFolder folder("meditor-file");
    TwoBoxes s;
    const auto saved = folder.Path() / "saved.lm3d";
    ASSERT_EQ(s.scene.Save3DScene(kw::Utf8ToUtf16(saved.string()).c_str()), 1);
    const auto unreadable = folder.Path() / "newer.lm3d";
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // when ReadBytes fetches them on the next line.
    std::ofstream(unreadable, std::ios::binary) << "-LUMORA3DFILE- of a version to come";
    const std::string unreadableBytes = ReadBytes(unreadable);
    const std::string savedBytes = ReadBytes(saved);

    // Null path: an empty scene, and no file anywhere.
    Script([&](const MEditorRunInfo& info) {
        EXPECT_NE(info.pScene->GetScene(), 0);
        EXPECT_EQ(info.pScene->GetObjectByName(u"残る", 0), 0);
        return EditAndAnswer(info, 1);
    });
    // OK is still the result when there is no path to save to.
    EXPECT_EQ(DoModalDUvidevE(nullptr, u""), 1);

    // A readable file: cancel leaves it, OK saves the edits into it.
    Script([&](const MEditorRunInfo& info) {
        EXPECT_NE(info.pScene->GetObjectByName(u"残る", 0), 0);
        EXPECT_EQ(info.pRoot->GetTime(), 0);
        return EditAndAnswer(info, 2);
    });
    EXPECT_EQ(DoModalDUvidevE(kw::Utf8ToUtf16(saved.string()).c_str(), u""), 2);
    EXPECT_EQ(ReadBytes(saved), savedBytes);
    Script([&](const MEditorRunInfo& info) { return EditAndAnswer(info, 1); });
    EXPECT_EQ(DoModalDUvidevE(kw::Utf8ToUtf16(saved.string()).c_str(), u""), 1);
    CLumora3DScene reread(1);
    ASSERT_EQ(reread.Load3DScene(kw::Utf8ToUtf16(saved.string()).c_str()), 1);
    EXPECT_NE(reread.GetObjectByName(u"足す", 0), 0);
    EXPECT_EQ(reread.GetObjectByName(u"消す", 0), 0);

    // A missing file: the new scene is written there on OK.
    const auto fresh = folder.Path() / "fresh.lm3d";
    // Still uses the OK script from above. The new scene has no box to delete, so the saved file
    // gains just the added one.
    EXPECT_EQ(DoModalDUvidevE(kw::Utf8ToUtf16(fresh.string()).c_str(), u""), 1);
    ASSERT_EQ(reread.Load3DScene(kw::Utf8ToUtf16(fresh.string()).c_str()), 1);
    EXPECT_NE(reread.GetObjectByName(u"足す", 0), 0);

    // A file that exists but cannot be read opens empty and stays as it
    // was after OK, with one line saying so.
    Script([&](const MEditorRunInfo& info) {
        EXPECT_EQ(info.pScene->GetObjectByName(u"残る", 0), 0);
        return EditAndAnswer(info, 1);
    });
    EXPECT_EQ(DoModalDUvidevE(kw::Utf8ToUtf16(unreadable.string()).c_str(), u""), 1);
    EXPECT_EQ(ReadBytes(unreadable), unreadableBytes);
    // Counts over the whole test, so this also shows that the null path, the cancel and the two
    // saved files gave no such line.
    EXPECT_EQ(LinesWith("not saved"), 1);

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    // The exact list also rules out leftover temporary files.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> {"fresh.lm3d", "newer.lm3d", "saved.lm3d"}));
}

TEST_F(MotionEditorR, WithoutTheEditorModuleOrAWidgetApplicationThereIsNoDialog)
{
    CTempFolder empty("meditor-nomodule");
    const struct { const char* what; bool bModule; const char* line; } cases[] = {
        {"no module in the folder", false, "no module"},
        {"the module without a widget application", true, "no Qt widget application"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case expects exactly one line of its kind, so lines of the case before must go
        // first.
        m_lines.clear();
        SetMEditorModuleFolderForTest(c.bModule ? nullptr : empty.Wide().c_str());
        TwoBoxes s;
        const std::u16string before = SceneText(s.scene);
        CVyr3DScene* pRoot = s.scene.GetRoot();
        // No script is set in this test, so the call takes the real route to the dialog. Both
        // causes give the same -1, and the logged line is what tells them apart.
        EXPECT_EQ(DoModalMEditorCommonR(&s.scene, u""), -1);
        EXPECT_EQ(s.scene.GetRoot(), pRoot);
        EXPECT_TRUE(SceneText(s.scene) == before);
        EXPECT_EQ(LinesWith("the dialog cannot be created"), 1);
        EXPECT_EQ(LinesWith(c.line), 1);
    }
}

TEST_F(MotionEditorR, ASceneWithoutASnapshotIsNotEditedAtAll)
{
    // Its edits could not be undone on cancel.
    CLumora3DRecorder recorder;
    // A nonzero scene number, so that the export finds a scene here.
    recorder.nScene = 1;
    // The script would answer 2, so the -1 expected below cannot have come from it.
    Script([](const MEditorRunInfo&) { return 2; });
    EXPECT_EQ(DoModalMEditorCommonR(&recorder, u""), -1);
    EXPECT_EQ(m_run.nRuns, 0);
    EXPECT_EQ(recorder.loadedImages.size(), 0u);
    EXPECT_EQ(LinesWith("no snapshot"), 1);
}

TEST_F(MotionEditorR, HandlerReplacesTheWholeExportAndLibraryStateHasItsValues)
{
    struct Answer {
        static int Run(void* p, CLumora3DCommon*, const char16_t*) { return *static_cast<int*>(p); }
    };
    int nAnswer = 7;
    Script([](const MEditorRunInfo&) { return 1; });
    SetMEditorCommonRHandler(&Answer::Run, &nAnswer);
    // A null scene is passed on to the handler and its 7 comes back as it is, with no run counted.
    EXPECT_EQ(DoModalMEditorCommonR(nullptr, u""), 7);
    EXPECT_EQ(m_run.nRuns, 0);
    // TearDown does not clear this handler, and its context is a local, so it has to be taken out
    // before the test ends.
    SetMEditorCommonRHandler(nullptr, nullptr);
    // The script is still set and would answer 1; the 2 shows that the export itself turns a null
    // scene away.
    EXPECT_EQ(DoModalMEditorCommonR(nullptr, u""), 2);
    EXPECT_NEAR(GetMEditorViewScale(), 0.0767062f, 1e-7f);
    EXPECT_EQ(GetMEditorErrorRecoder().GetLog(), nullptr);
    EXPECT_EQ(GetMEditorErrorRecoder().GetCount(), 0);
}
