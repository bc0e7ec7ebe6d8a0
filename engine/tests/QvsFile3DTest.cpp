#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawVideo.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/FakeLumora3DCommon.h"
#include "engine/tests/QvsTestSupport.h"

namespace {

using ::testing::_;

class QvsFile3D : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        CptDrawTextFixture::SetUp();
        const char* pszOld = std::getenv("KW_ROOT");
        m_bHadRoot = pszOld != nullptr;
        if (pszOld) m_strOldRoot = pszOld;
        ::setenv("KW_ROOT", m_root.m_strRoot.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_bHadRoot) ::setenv("KW_ROOT", m_strOldRoot.c_str(), 1);
        else ::unsetenv("KW_ROOT");
        CptDrawTextFixture::TearDown();
    }
    CQvsFolder m_root;
    bool m_bHadRoot = false;
    std::string m_strOldRoot;
    CQvsFile m_qvs;
};

TEST_F(QvsFile3D, MoviePathsBesideTheSceneOrUnderThePreviewFolder)
{
    EXPECT_EQ(m_qvs.Make3DScneMoviePath(u"D:\\Scene\\A\\001\\", u"A001"), CString(u"D:\\Scene\\A\\001\\A001_pv.avi"));

    m_qvs.m_strPreviewFolder = u"E:\\pv";
    m_root.Write("E/pv/D/Scene/A/001/A001.avi");
    m_root.Write("E/pv/D/Scene/A/001/A001.avi.wrk");
    m_root.Write("E/pv/D/Scene/A/001/A001.avi.wrk2");
    EXPECT_EQ(m_qvs.Make3DScneMoviePath(u"D:\\Scene\\A\\001\\", u"A001"), CString(u"E:\\pv\\D\\Scene\\A\\001\\A001.avi"));
    EXPECT_FALSE(m_root.Exists("E/pv/D/Scene/A/001/A001.avi.wrk") || m_root.Exists("E/pv/D/Scene/A/001/A001.avi.wrk2"));
    EXPECT_TRUE(m_root.Exists("E/pv/D/Scene/A/001/A001.avi"));

    // A new scene's folder is made under the preview folder.
    EXPECT_EQ(m_qvs.Make3DScneMoviePath(u"\\\\srv\\share\\B\\", u"B1"), CString(u"E:\\pv\\srv\\share\\B\\B1.avi"));
    EXPECT_TRUE(std::filesystem::is_directory(m_root.Local("E/pv/srv/share/B")));
}

TEST_F(QvsFile3D, TheMovieSceneTextureRecord)
{
    for (int bLoop : {0, 1}) {
        SCOPED_TRACE(bLoop);
        ::testing::NiceMock<CFakeLumora3DCommon> scene;
        m_qvs.m_p3DCommon = &scene;
        m_qvs.m_bPreRenderLoop = bLoop;
        unsigned char bytes[188] = {};
        std::u16string strData;
        EXPECT_CALL(scene, SetTexture(_, _, _, MemReleaseMode_Copy))
            .WillOnce([&](int, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode) {
                std::memcpy(bytes, pHeader, sizeof bytes);
                strData = static_cast<const char16_t*>(pData);
                return 1;
            });
        EXPECT_CALL(scene, Set2DEffectInfo(_, VYR3D_2DEffect_Type(512), VYR3D_2DEffect_Direction(0), _));
        EXPECT_EQ(m_qvs.Make3DScneMovieScene(u"D:\\pv\\A001.avi"), 1);
        unsigned char want[188] = {};
        const float rect[4] = {0, 0, 1, 1};
        std::memcpy(want + 16, rect, sizeof rect);
        want[44] = bLoop ? 0 : 1;
        want[60] = 1;
        EXPECT_EQ(std::memcmp(bytes, want, sizeof want), 0);
        EXPECT_EQ(strData, u"D:\\pv\\A001.avi");
        const std::string strObject = bLoop ? "PreRen_Loop" : "PreRen";
        EXPECT_THAT(scene.Calls(), ::testing::Contains(::testing::HasSubstr("Object_Plain_2DEffect," + strObject + ")")));
        m_qvs.m_p3DCommon = nullptr;
    }
}

CCptDrawObject* Video(int bVisible)
{
    auto* p = new CCptDrawVideo;
    p->SetType(19);
    p->SetVisible(bVisible);
    return p;
}

CCptDrawObject* Group(CCptDrawObject* pMember, int bVisible, int b3D)
{
    auto* g = new CCptDrawGroup;
    g->SetType(10);
    g->SetVisible(bVisible);
    g->Set3DTexture(b3D);
    g->GetGroupArray().push_back(pMember);
    return g;
}

TEST_F(QvsFile3D, VideoShownThroughVisibleGroupsOnly)
{
    const struct { const char* what; CCptDrawObject* (*make)(); short result; } cases[] = {
        {"a visible video", [] { return Video(1); }, 1},
        {"a hidden video", [] { return Video(0); }, 0},
        {"inside a group", [] { return Group(Video(1), 1, 0); }, 1},
        {"inside a hidden group", [] { return Group(Video(1), 0, 0); }, 0},
        {"inside a 3D-textured group", [] { return Group(Video(1), 1, 1); }, 0},
        {"two groups deep", [] { return Group(Group(Video(1), 1, 0), 1, 0); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl doc;
        doc.Create(1920, 1080, nullptr, 1);
        doc.AddLayer(u"");
        doc.SetLayerMode(1);
        doc.GetLayer(doc.GetLayerCount() - 1)->GetObjectsArray().push_back(c.make());
        EXPECT_EQ(m_qvs.CheckSubCaptoMode(&doc), c.result);
        // A layer-step caption looks at its first layer only; other modes never.
        doc.SetLayerMode(3);
        EXPECT_EQ(m_qvs.CheckSubCaptoMode(&doc), 0);
        doc.SetLayerMode(0);
        EXPECT_EQ(m_qvs.CheckSubCaptoMode(&doc), 0);
        doc.SetLayerMode(1);
    }
}

} // namespace
