// The motion editor's run over a caption's 3D layer with the real scene and
// the real take-back: the editor's dialog is scripted, everything around it
// (the scene build, the editor's snapshot, the take-back) is the system's.

#include <gtest/gtest.h>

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
    char szPath[] = "/tmp/kw-takeback-XXXXXX";
    const int fd = mkstemp(szPath);
    if (fd < 0) return {};
    close(fd);
    std::string s;
    if (pScene->PutMotionText(nId, 0, 0, CString(szPath).GetString())) {
        if (FILE* f = std::fopen(szPath, "rb")) {
            char buf[4096];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
            std::fclose(f);
        }
    }
    unlink(szPath);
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
