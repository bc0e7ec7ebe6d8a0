// The motion editor's run over a caption's 3D layer with the real scene and
// the real take-back: the editor's dialog is scripted, everything around it
// (the scene build, the editor's snapshot, the take-back) is the system's.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/CString.h"
#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/Lumora3DMotionEditorR.h"

#include <unistd.h>

namespace {

// The editor's dialog: runs the edit given and answers IDOK.
struct CScriptedEdit {
    std::function<void(CLumora3DCommon*)> edit;
    int nRuns = 0;
    static int Run(void* p, const MEditorRunInfo* pInfo)
    {
        auto* self = static_cast<CScriptedEdit*>(p);
        ++self->nRuns;
        if (self->edit) self->edit(pInfo->pScene);
        return 1;
    }
};

class Layer3DMotionTakeBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_qvo.SetVideoMode(2);
        m_qvo.SetAppName(u"CptBoard");
        m_qvo.CreateLayerCtrl(&m_doc, 0);
        m_pLayer = m_doc.GetLayer(m_doc.AddLayer(u"3D"));
        m_pLayer->SetLayerMode(2);
        m_pScene = CreateLumora3DCommon(1);
        SetMEditorDialogRunForTest(&CScriptedEdit::Run, &m_edit);
    }
    void TearDown() override
    {
        SetMEditorDialogRunForTest(nullptr, nullptr);
        SetSoundEnabled(1);
        ReleaseLumora3DCommon(m_pScene);
    }

    CCptDrawRect* AddFlatBox(int nLeft)
    {
        auto* p = new CCptDrawRect;
        p->SetLeft(nLeft);
        p->SetTop(100);
        p->SetRight(nLeft + 200);
        p->SetBottom(300);
        p->Set3DTexture(1);
        m_pLayer->AddObject(p);
        return p;
    }

    // The caption as saved, but for the objects' scene ids: handles that
    // every build of the scene gives anew, whoever builds it.
    std::string SavedBytes()
    {
        std::vector<uint32_t> ids;
        for (CCptDrawObject* p : m_pLayer->GetObjectsArray()) {
            ids.push_back(p->Get3DID());
            p->Set3DID(0);
        }
        CMemFile file;
        EXPECT_EQ(m_qvo.Save(&file, &m_doc), 1);
        size_t i = 0;
        for (CCptDrawObject* p : m_pLayer->GetObjectsArray()) p->Set3DID(ids[i++]);
        file.SeekToBegin();
        std::string s(static_cast<size_t>(file.GetLength()), '\0');
        file.Read(s.data(), static_cast<UINT>(s.size()));
        return s;
    }

    qvotest::CTokyoTime m_tokyo;
    CQvoFile m_qvo;
    CLayerCtrl m_doc;
    CLayer* m_pLayer = nullptr;
    CLumora3DCommon* m_pScene = nullptr;
    CScriptedEdit m_edit;
};

std::string MotionOf(const CCptDrawObject* p)
{
    return p->Get3DMotion() ? std::string(reinterpret_cast<const char*>(p->Get3DMotion()), size_t(p->Get3DMotionLen()))
                            : std::string();
}

// The motion text the scene holds for an object.
std::string SceneMotion(CLumora3DCommon* pScene, int nId)
{
    std::string szPath = ::testing::TempDir() + "kw-takeback-XXXXXX";
    const int fd = mkstemp(szPath.data());
    if (fd < 0) return {};
    close(fd);
    std::string s;
    if (pScene->PutMotionText(nId, 0, 0, CString(szPath).GetString())) {
        if (FILE* f = std::fopen(szPath.c_str(), "rb")) {
            char buf[4096];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
            std::fclose(f);
        }
    }
    unlink(szPath.c_str());
    return s;
}

} // namespace

// The builder sends stand-ins for what a record leaves open (an Out side of
// type 0 is not sent, an In type 0 goes as 30 or 1, a filter of type 0 is
// not sent); reading them back used to rewrite every object's transitions.
TEST_F(Layer3DMotionTakeBack, UntouchedOkLeavesTheCaptionByteForByte)
{
    CCptDrawRect* pNone = AddFlatBox(100);   // Out なし with take 1 and speed 10
    pNone->Set3DTrangition_Out_Take(1);
    pNone->Set3DTrangition_Out_Speed(10);
    pNone->Set3DFilter_Dir(3);
    pNone->Set3DFilter_Speed(5);
    CCptDrawRect* pFade = AddFlatBox(500);   // In なし, Out フェード
    pFade->Set3DTrangition_Out_Type(1003);
    pFade->Set3DTrangition_Out_Speed(20);
    CCptDrawRect* pLight = AddFlatBox(900);   // a light filter
    pLight->Set3DFilter_Type(1);
    pLight->Set3DFilter_Dir(2);
    pLight->Set3DFilter_Speed(7);
    pLight->Set3DFilter_Opt1(0.25f);
    pLight->Set3DFilter_Color1(0xFF804020);
    AddFlatBox(1300)->Set3DMotion(nullptr, 0);   // no motion stored at all

    // A caption on screen has been built before (its 3D image), which lays
    // its objects out; the file keeps that.
    m_pLayer->Create3DScene(1, 0, m_pScene, nullptr);
    m_pScene->Remove3DScene();
    const std::string before = SavedBytes();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(m_pLayer->DoMotionEditer(m_pScene, nullptr, u"caption"), 1);
    EXPECT_EQ(m_edit.nRuns, 1);
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_FALSE(CLayer::LastMotionEditChanged());
    EXPECT_EQ(pNone->Get3DTrangition_Out_Take(), 1);
    EXPECT_EQ(pNone->Get3DTrangition_Out_Speed(), 10);
    EXPECT_EQ(pFade->Get3DTrangition_In_Type(), 0);
}

// What the operator changes lands in the record, field by field; what was
// left stays as it was, and the edit is there at the next opening.
TEST_F(Layer3DMotionTakeBack, EditedFieldsAndMotionsAreTakenBackAndSurviveReopening)
{
    CCptDrawRect* pBox = AddFlatBox(100);
    pBox->Set3DTrangition_Out_Take(1);
    pBox->Set3DTrangition_Out_Speed(10);
    CCptDrawRect* pOther = AddFlatBox(500);
    pOther->Set3DTrangition_Out_Take(2);
    const std::string strOtherMotion = MotionOf(pOther);

    m_edit.edit = [&](CLumora3DCommon* pScene) {
        const int nId = static_cast<int>(pBox->Get3DID());
        pScene->SetGoTakeNoMode(nId, 3, VYR3D_2DEffect_Take(0));
        // A key as the editor's value cells write one.
        auto* pReal = dynamic_cast<CLumora3DScene*>(pScene);
        CVyr3DObject* pObject = pReal ? pReal->FindObject(nId) : nullptr;
        ASSERT_NE(pObject, nullptr);
        LM3D_KEY_RECORD key {};
        key.time = 20;
        key.value = 150.0f;
        pObject->GetPostureMotion().GetChannel(0)->InsertKey(key, 0, 0);
    };
    ASSERT_EQ(m_pLayer->DoMotionEditer(m_pScene, nullptr, u"caption"), 1);
    EXPECT_EQ(pBox->Get3DTrangition_In_Take(), 3);
    EXPECT_EQ(pBox->Get3DTrangition_Out_Take(), 1);
    EXPECT_EQ(pBox->Get3DTrangition_Out_Speed(), 10);
    EXPECT_EQ(pBox->Get3DTrangition_In_Type(), 0);
    const std::string strEdited = MotionOf(pBox);
    EXPECT_FALSE(strEdited.empty());
    EXPECT_EQ(MotionOf(pOther), strOtherMotion);
    EXPECT_EQ(pOther->Get3DTrangition_Out_Take(), 2);

    // The next opening builds the scene from the records: the rotation is
    // there, and an untouched ＯＫ keeps it.
    const std::string saved = SavedBytes();
    std::string strReopened;
    m_edit.edit = [&](CLumora3DCommon* pScene) { strReopened = SceneMotion(pScene, static_cast<int>(pBox->Get3DID())); };
    ASSERT_EQ(m_pLayer->DoMotionEditer(m_pScene, nullptr, u"caption"), 1);
    EXPECT_EQ(strReopened, strEdited);
    EXPECT_EQ(MotionOf(pBox), strEdited);
    EXPECT_EQ(SavedBytes(), saved);
}

// A transition side or the filter is set by the operator as a whole against
// what the editor shows, and for a side the caption does not send that is
// the scene's defaults, not the record's leftovers: a side with a field
// changed comes back whole as the scene plays it, one with none changed
// keeps the record's fields, sent or not.
TEST_F(Layer3DMotionTakeBack, EachSideIsTakenBackWholeOrKeptWhole)
{
    using Fields = std::array<LONGLONG, 6>;   // type, direction, speed, delay, take, fade
    struct Filter {
        LONGLONG nType, nDir, nSpeed, nFirst, nLoop;
        uint32_t nColor;
    };
    const Fields kLeftOut = {0, 0, 10, 0, 1, 0};   // what a new object stores for Out なし
    const Fields kWipe = {3, 1, 20, 4, 2, 0};
    const Filter kOff = {0, 3, 5, 6, 7, 0xFF102030};
    const Filter kLight = {1, 2, 7, 0, 0, 0xFF804020};
    // What the editor shows for a side the scene was not sent, read back.
    const Fields kOutShown = {0, 0, 120, 0, 0, 0};
    const Filter kFilterShown = {0, 0, 0, 0, 0, 0};
    auto OutOf = [](const CCptDrawObject* p) {
        return Fields {p->Get3DTrangition_Out_Type(),  p->Get3DTrangition_Out_Dir(),  p->Get3DTrangition_Out_Speed(),
                       p->Get3DTrangition_Out_Delay(), p->Get3DTrangition_Out_Take(), p->Get3DTrangition_Out_Fade()};
    };
    auto FilterOf = [](const CCptDrawObject* p) {
        return std::array<LONGLONG, 6> {p->Get3DFilter_Type(),       p->Get3DFilter_Dir(),
                                        p->Get3DFilter_Speed(),      p->Get3DFilter_FirstDelay(),
                                        p->Get3DFilter_LoopDelay(),  LONGLONG(p->Get3DFilter_Color1())};
    };
    auto FilterFields = [](const Filter& f) {
        return std::array<LONGLONG, 6> {f.nType, f.nDir, f.nSpeed, f.nFirst, f.nLoop, LONGLONG(f.nColor)};
    };
    const auto kOut = VYR3D_2DEffect_Take(1);
    const struct Case {
        const char* what;
        Fields out;
        Filter filter;
        std::function<void(CLumora3DCommon*, int)> edit;
        Fields outAfter;
        Filter filterAfter;
        LONGLONG nInTakeAfter;
    } cases[] = {
        {"Out not sent, untouched", kLeftOut, kOff, nullptr, kLeftOut, kOff, 0},
        {"Out not sent, turned on with the take and speed shown", kLeftOut, kOff,
         [&](CLumora3DCommon* s, int n) { s->Set2DEffectInfo(n, VYR3D_2DEffect_Type(3), VYR3D_2DEffect_Direction(2), kOut); },
         {3, 2, kOutShown[2], 0, kOutShown[4], 0}, kOff, 0},
        {"Out sent, speed changed", kWipe, kOff,
         [&](CLumora3DCommon* s, int n) { s->Set2DEffectSpeed(n, 1920.0f / 80, kOut); }, {3, 1, 40, 4, 2, 0}, kOff, 0},
        {"Out sent, untouched", kWipe, kLight, nullptr, kWipe, kLight, 0},
        {"filter not sent, turned on with the values shown", kLeftOut, kOff,
         [&](CLumora3DCommon* s, int n) { s->SetFilter_Type(n, VYR3D_2DEffect_FilterType(1), 0); }, kLeftOut,
         {1, kFilterShown.nDir, kFilterShown.nSpeed, kFilterShown.nFirst, kFilterShown.nLoop, kFilterShown.nColor}, 0},
        {"filter sent, colour changed", kLeftOut, kLight,
         [&](CLumora3DCommon* s, int n) {
             s->SetFilter_LightingParameter(n, 0.25f, 0.0f, VYR3D_COLOR4F {0, 0, 1, 1}, 0.0f, 0.0f, 1.0f);
         },
         kLeftOut, {1, 2, 7, 0, 0, 0xFF0000FF}, 0},
        {"In changed, the sides not sent untouched", kLeftOut, kOff,
         [&](CLumora3DCommon* s, int n) { s->SetGoTakeNoMode(n, 3, VYR3D_2DEffect_Take(0)); }, kLeftOut, kOff, 3},
    };
    std::vector<CCptDrawRect*> boxes;
    for (const Case& c : cases) {
        CCptDrawRect* p = AddFlatBox(100 + 300 * int(boxes.size()));
        p->Set3DTrangition_Out_Type(c.out[0]);
        p->Set3DTrangition_Out_Dir(c.out[1]);
        p->Set3DTrangition_Out_Speed(c.out[2]);
        p->Set3DTrangition_Out_Delay(c.out[3]);
        p->Set3DTrangition_Out_Take(c.out[4]);
        p->Set3DFilter_Type(c.filter.nType);
        p->Set3DFilter_Dir(c.filter.nDir);
        p->Set3DFilter_Speed(c.filter.nSpeed);
        p->Set3DFilter_FirstDelay(c.filter.nFirst);
        p->Set3DFilter_LoopDelay(c.filter.nLoop);
        p->Set3DFilter_Opt1(0.25f);
        p->Set3DFilter_Color1(c.filter.nColor);
        boxes.push_back(p);
    }
    m_edit.edit = [&](CLumora3DCommon* pScene) {
        for (size_t i = 0; i < boxes.size(); ++i)
            if (cases[i].edit) cases[i].edit(pScene, int(boxes[i]->Get3DID()));
    };
    ASSERT_EQ(m_pLayer->DoMotionEditer(m_pScene, nullptr, u"caption"), 1);
    EXPECT_TRUE(CLayer::LastMotionEditChanged());
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(OutOf(boxes[i]), cases[i].outAfter);
        EXPECT_EQ(FilterOf(boxes[i]), FilterFields(cases[i].filterAfter));
        EXPECT_EQ(boxes[i]->Get3DTrangition_In_Take(), cases[i].nInTakeAfter);
    }

    // What was taken is what the next opening shows and plays: an
    // untouched ＯＫ then changes nothing.
    const std::string saved = SavedBytes();
    m_edit.edit = nullptr;
    ASSERT_EQ(m_pLayer->DoMotionEditer(m_pScene, nullptr, u"caption"), 1);
    EXPECT_FALSE(CLayer::LastMotionEditChanged());
    EXPECT_EQ(SavedBytes(), saved);
}

// Behind an In side of type 1 on the same take the build sends the Out side
// a frame later; the take-back gives that frame back, so an Out side the
// operator edits run after run (its speed here) keeps the delay it had, in
// either start-wait mode, and the build still adds the frame.
TEST_F(Layer3DMotionTakeBack, AnOutSideEditedRunAfterRunKeepsItsDelay)
{
    const struct Case {
        const char* what;
        int nMode;
        LONGLONG nInType, nInTake, nOutTake;
        int nSceneDelay;   // what the build sends for the Out delay of 4
    } cases[] = {
        {"In type 1, the same take", 0, 1, 2, 2, 9},
        {"In type 1, both take 0", 0, 1, 0, 0, 9},
        {"In type 1, another take", 0, 1, 1, 2, 8},
        {"In type 3, the same take", 0, 3, 2, 2, 8},
        {"In type 0, sent as 1, the same take", 0, 0, 2, 2, 8},
        {"start-wait mode 3, In type 1, the same take", 3, 1, 2, 2, 5},
        {"start-wait mode 3, In type 1, another take", 3, 1, 1, 2, 4},
        {"start-wait mode 3, In type 0, sent as 1, the same take", 3, 0, 2, 2, 4},
    };
    // The mode is the process's: the next test finds it as it was.
    struct CModeBack {
        int nMode = CLayer::GetStartWaitMode2();
        ~CModeBack() { CLayer::SetStartWaitMode2(nMode); }
    } modeBack;
    const auto kOut = VYR3D_2DEffect_Take(1);
    int nLeft = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLayer::SetStartWaitMode2(c.nMode);
        const int nDouble = c.nMode == 3 ? 1 : 2;
        CCptDrawRect* p = AddFlatBox(nLeft += 300);
        p->Set3DTrangition_In_Type(c.nInType);
        p->Set3DTrangition_In_Take(c.nInTake);
        p->Set3DTrangition_Out_Type(3);
        p->Set3DTrangition_Out_Dir(1);
        p->Set3DTrangition_Out_Speed(20);
        p->Set3DTrangition_Out_Delay(4);
        p->Set3DTrangition_Out_Take(c.nOutTake);
        for (int nRun = 1; nRun <= 3; ++nRun) {
            const int nSpeed = 20 + 10 * nRun;
            int nSent = -1;
            m_edit.edit = [&](CLumora3DCommon* s) {
                const int nId = static_cast<int>(p->Get3DID());
                nSent = s->Get2DEffectFirstDelay(nId, kOut);
                s->Set2DEffectSpeed(nId, 1920.0f / float(nSpeed * nDouble), kOut);
            };
            ASSERT_EQ(m_pLayer->DoMotionEditer(m_pScene, nullptr, u"caption"), 1);
            EXPECT_TRUE(CLayer::LastMotionEditChanged()) << nRun;
            EXPECT_EQ(nSent, c.nSceneDelay) << nRun;
            EXPECT_EQ(p->Get3DTrangition_Out_Speed(), nSpeed) << nRun;
            EXPECT_EQ(p->Get3DTrangition_Out_Delay(), 4) << nRun;
            EXPECT_EQ(p->Get3DTrangition_Out_Take(), c.nOutTake) << nRun;
            EXPECT_EQ(p->Get3DTrangition_In_Type(), c.nInType) << nRun;
        }
    }
}
