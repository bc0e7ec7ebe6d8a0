// A plain C host of the built library (render_sequence_peer) showing a 3D
// caption and then 2D ones, round after round, as a playout host shows
// captions one after another: the 3D caption is drawn by the render
// library over GL, whose preview thread keeps composing while the host's
// thread switches and removes the scenes under it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tests/Layer3DCaptionFile.h"
#include "platform/CodePage.h"
#include "platform/tests/BuiltBeside.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/RunProgramSupport.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/tests/RedScene.h"
#include "system/base/VyrFiles.h"

namespace {

std::u16string U(const std::string& s) { return kw::Utf8ToUtf16(s); }

class VyrRenderSequenceHostTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        m_strFolder = Root() + "/Caption/A/001/";
        std::filesystem::create_directories(m_strFolder);
    }

    // A scene-store item naming strFile; a picture beside it of colour
    // dwColour (transparent for a 3D item, whose scene shows).
    void WriteItem(const std::string& strBase, const std::string& strFile, int nInType, int nInSpeed, DWORD dwColour)
    {
        VYR_EVENT_INFO_W info{};
        const std::u16string strName = U(strFile);
        std::copy(strName.begin(), strName.end(), info.FileName);
        info.SizeCode = 2;
        info.AnimeStartWaitMode = 2;
        info.InEffect.Type = nInType;
        info.InEffect.Speed = nInSpeed;
        ASSERT_EQ(CVyrFiles::SaveEventInfo(U(m_strFolder + strBase + ".dat").c_str(), &info), 1);
        CKWFrameBuffer fb(1920, 1080, 1);
        fb.ClearCol(dwColour);
        CImgFile img;
        ASSERT_EQ(img.SaveImage(&fb, U(m_strFolder + strBase + "-HD.tga").c_str()), 0);
        std::ofstream(m_strFolder + strBase + ".qvo", std::ios::binary);
    }
    // A ".lm3d" scene of one red picture over the middle of the frame.
    void WriteScene(const std::string& strBase)
    {
        ASSERT_TRUE(KwSaveRedScene(U(m_strFolder + strBase + ".lm3d")));
        WriteItem(strBase, strBase + ".lm3d", 0, 0, 0x00000000);
    }

    // A draw file whose one layer is a 3D layer holding the object.
    void WriteDrawFile3D(const std::string& strName, CLayer3DCaptionObject object = CLayer3DCaptionObject::kBox)
    {
        ASSERT_TRUE(WriteLayer3DCaption(m_strFolder + strName, object));
    }

    // The peer's hashes of each caption shown, in order, of one run.
    std::vector<std::pair<std::string, std::string>> Hashes(const std::string& strName, const std::vector<std::string>& shows)
    {
        std::vector<std::string> args{"render_sequence_peer", "hashes", kwtest::BuiltBeside("libVyrRender64.so"), "1"};
        for (const std::string& s : shows) {
            args.push_back(m_strFolder + s);
            // The 3D captions three frames, the 2D ones forty.
            args.push_back(s.rfind("D", 0) == 0 || s.rfind("layer3d", 0) == 0 ? "3" : "40");
        }
        const kwtest::CRunResult r =
            kwtest::RunProgram(kwtest::BuiltBeside("render_sequence_peer"), args, m_strRoot + "/" + strName + ".txt");
        EXPECT_TRUE(r.bEnded && r.dwExit == 0) << strName << ": " << r.dwExit << " " << r.out;
        std::vector<std::pair<std::string, std::string>> hashes;
        std::istringstream in(r.out);
        std::string strCaption, strHash;
        while (in >> strCaption >> strHash)
            if (strCaption.rfind("rounds=", 0) != 0) hashes.emplace_back(strCaption.substr(m_strFolder.size()), strHash);
        return hashes;
    }

    std::string m_strFolder;
};

// Twenty rounds of three 3D captions (a scene-store item's scene, a draw
// file's 3D layer with a box and one with a text under the light filter,
// three frames each) then two 2D captions (a wipe's first frames and a
// still) in one process, and the library finalised: the host ends
// normally. With the scene switched and its meshes released while the
// preview thread still composed, hosts died with SIGSEGV; with the
// filter's program deleted in the worker's context after the render
// thread's had drawn with it, in FinalizeVyrRender.
TEST_F(VyrRenderSequenceHostTest, ThreeDThenTwoDCaptionsRoundAfterRoundNeverCrashTheHost)
{
    WriteScene("D001");
    WriteItem("W001", "W001-HD.tga", 2, 601, 0xFF2040C0);
    WriteItem("S001", "S001-HD.tga", 0, 0, 0xFF40C020);
    WriteDrawFile3D("layer3d.qvo");
    WriteDrawFile3D("light3d.qvo", CLayer3DCaptionObject::kLightFilterText);
    const kwtest::CRunResult r = kwtest::RunProgram(
        kwtest::BuiltBeside("render_sequence_peer"),
        {"render_sequence_peer", "sequence", kwtest::BuiltBeside("libVyrRender64.so"), "20", m_strFolder + "D001.qvo",
         "3", m_strFolder + "layer3d.qvo", "3", m_strFolder + "light3d.qvo", "3",
         m_strFolder + "W001.qvo", "12", m_strFolder + "S001.qvo", "2"},
        m_strRoot + "/peer.txt");
    ASSERT_TRUE(r.bEnded) << "the host did not end within its time";
    EXPECT_EQ(r.dwExit, 0u) << r.out;
    EXPECT_EQ(r.out, "rounds=20 frames=460\n");
}

// A host that shows a 3D caption and then 2D ones: the 2D captions give
// the pictures of a host that never showed the 3D caption, and the 3D
// caption shown again gives its first pictures, the library's (only the
// library opens a 3D scene: the software renderer refuses it).
TEST_F(VyrRenderSequenceHostTest, TwoDCaptionsAfterAThreeDOneKeepTheirPicturesAndTheThreeDOneItsOwn)
{
    WriteScene("D001");
    WriteItem("W001", "W001-HD.tga", 2, 601, 0xFF2040C0);
    WriteItem("S001", "S001-HD.tga", 2, 31, 0xFF40C020);
    WriteDrawFile3D("layer3d.qvo");
    const auto never = Hashes("never", {"W001.qvo", "S001.qvo"});
    // The draw file's 3D layer first: it goes to the library as it loads.
    const auto after =
        Hashes("after", {"layer3d.qvo", "W001.qvo", "D001.qvo", "S001.qvo", "D001.qvo", "W001.qvo", "layer3d.qvo"});
    ASSERT_EQ(never.size(), 2u);
    ASSERT_EQ(after.size(), 7u);
    EXPECT_EQ(after[1], never[0]);
    EXPECT_EQ(after[3], never[1]);
    EXPECT_EQ(after[5], never[0]);
    EXPECT_EQ(after[4], after[2]);
    EXPECT_EQ(after[6], after[0]);
}

} // namespace
