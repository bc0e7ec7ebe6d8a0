/*
 * Checks how CQvoFile rewrites the timing values of layers that came from other modes or earlier
 * files. Two tests build layers in memory and call a conversion directly: ChangeStartWaitMode2
 * goes from the file's mode to the system mode set beforehand, and ChangeShv3DBug2 corrects 3D
 * speeds and fades by format number. Both change the layer in place and reach the members of
 * groups. The last test goes through Save and Load, altering the revision in the saved bytes
 * between them, to show when loading applies the correction.
 */
#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "platform/MemFile.h"

namespace {

// A layer with one slide, one anime, a group holding a text, an empty
// object entry and zoom timings, every timing set to v.
struct CTimedLayer {
    // The object pointers are kept so that a test can read the values after the conversion has
    // gone through the layer.
    explicit CTimedLayer(int v)
    {
        auto* pSlide = new CCptDrawSlide();
        pSlide->SetStartDelay(v);
        pSlide->SetSpeedDelay(v);
        m_layer.AddInSlide(pSlide, 1);
        pAnime = new CCptDrawAnime();
        pAnime->SetStartWait(v);
        pAnime->SetAnimeWait(v);
        pAnime->Set3DTrangition_In_Speed(v);
        m_layer.AddAnime(pAnime);
        pGroup = new CCptDrawGroup();
        pMember = new CCptDrawText();
        pMember->Set3DFilter_LoopDelay(v);
        pGroup->AddGroup(pMember);
        pGroup->Set3DTrangition_Out_Delay(v);
        m_layer.AddObject2(pGroup);
        // Object arrays may hold null entries, and a conversion has to step over them.
        m_layer.GetObjectsArray().push_back(nullptr);
        m_layer.SetZoomSpeed(v);
        m_layer.SetZoomDelay(v);
        pSlideObj = pSlide;
    }
    // Takes the null entry off before m_layer is destroyed. This relies on it still being the last
    // one, so nothing may be added behind it.
    ~CTimedLayer() { m_layer.GetObjectsArray().pop_back(); }
    CLayer m_layer;
    CCptDrawSlide* pSlideObj;
    CCptDrawAnime* pAnime;
    CCptDrawGroup* pGroup;
    CCptDrawText* pMember;
};

} // namespace

TEST(QvoFileTiming, LayerConvertsFromTheFileModeToTheSystemMode)
{
    // The results are a and b for the slide's start and speed delay, c and d for the anime's start
    // wait and wait, e for the 3D timings of anime, group and member, f for the zoom. From mode 2
    // to 3 a 5 gives 10, but 11 for d. From 3 to 1 a -7 gives -3 in b, e and f, where a right
    // shift would give -4.
    struct Case {
        int nFile, nSystem, nBord, nAnimeSetting, v;
        int a, b, c, d, e, f;
    } cases[] = {
        // A, C, E, F doubled, D 2w + 1.
        {2, 3, 0, 0, 5, 10, 10, 10, 11, 10, 10},
        {2, 2, 0, 0, 5, 5, 5, 5, 5, 5, 5},
        // B, E, F halved toward zero.
        {3, 1, 0, 0, 7, 7, 3, 7, 7, 3, 3},
        {3, 1, 0, 0, -7, -7, -3, -7, -7, -3, -3},
        // Mode 0 takes the running system's settings on both sides.
        {0, 0, 1, 1, 7, 7, 7, 7, 7, 7, 7},
        {0, 0, 0, 0, 7, 7, 7, 7, 7, 7, 7},
        // A slide's speed delay doubles toward the short unit.
        {1, 3, 0, 0, 4, 4, 8, 4, 4, 8, 8},
        // Unknown modes convert nothing.
        {7, 3, 0, 0, 5, 5, 5, 5, 5, 5, 5},
        {2, -1, 0, 0, 5, 5, 5, 5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nFile << " -> " << c.nSystem << " v " << c.v);
        CQvoFile qvo;
        // The conversion is passed the file's mode only. The system mode and the settings that
        // stand in for mode 0 come from the CQvoFile, so they are set first.
        qvo.SetStartWaitMode(c.nAnimeSetting, c.nSystem);
        qvo.SetBordType(c.nBord);
        CTimedLayer t(c.v);
        qvo.ChangeStartWaitMode2(&t.m_layer, c.nFile);
        EXPECT_EQ(c.a, t.pSlideObj->GetStartDelay());
        EXPECT_EQ(c.b, t.pSlideObj->GetSpeedDelay());
        EXPECT_EQ(c.c, t.pAnime->GetStartWait());
        EXPECT_EQ(c.d, t.pAnime->GetAnimeWait());
        EXPECT_EQ(c.e, t.pAnime->Get3DTrangition_In_Speed());
        EXPECT_EQ(c.e, t.pGroup->Get3DTrangition_Out_Delay());
        EXPECT_EQ(c.e, t.pMember->Get3DFilter_LoopDelay()) << "members convert with their group";
        EXPECT_EQ(c.f, t.m_layer.GetZoomSpeed());
        EXPECT_EQ(c.f, t.m_layer.GetZoomDelay());
    }
}

TEST(QvoFileTiming, EarlyLargeFormatSpeedsAndFades)
{
    struct Case {
        int nFormat;
        // Format 5 divides speeds by 4 and multiplies fades by 4: 9 becomes 2 and 3 becomes 12.
        // Format 4 does the same with 2, giving 4 and 6. The division drops the remainder toward
        // zero, so -9 becomes -2 and not -3.
        long long speed, fade;
    } cases[] = {{5, 2, 12}, {4, 4, 6}, {2, 9, 3}};
    for (const Case& c : cases) {
        CQvoFile qvo;
        CLayer layer;
        auto* pGroup = new CCptDrawGroup();
        auto* pMember = new CCptDrawText();
        for (CDrawInfo* p : {static_cast<CDrawInfo*>(pGroup), static_cast<CDrawInfo*>(pMember)}) {
            p->Set3DTrangition_In_Speed(9);
            p->Set3DTrangition_Out_Speed(-9);
            p->Set3DTrangition_In_Fade(3);
            p->Set3DTrangition_Out_Fade(3);
        }
        pGroup->AddGroup(pMember);
        layer.AddObject2(pGroup);
        qvo.ChangeShv3DBug2(&layer, c.nFormat);
        // Group and member have to be corrected once each. A member reached twice in format 5
        // would have a fade of 48 instead of 12.
        for (CDrawInfo* p : {static_cast<CDrawInfo*>(pGroup), static_cast<CDrawInfo*>(pMember)}) {
            EXPECT_EQ(c.speed, p->Get3DTrangition_In_Speed()) << c.nFormat;
            EXPECT_EQ(-c.speed, p->Get3DTrangition_Out_Speed());
            EXPECT_EQ(c.fade, p->Get3DTrangition_In_Fade());
            EXPECT_EQ(c.fade, p->Get3DTrangition_Out_Fade());
        }
    }
}

// Only files of the large formats written at revision 0 have their 3D
// speeds and fades corrected when they load.
TEST(QvoFileTiming, LoadCorrectsOnlyEarlyLargeFormatFiles)
{
    const struct { const char* what; int nFormat; bool bRevision0; long long speed, fade; } cases[] = {
        {"revision 0, format 5", 5, true, 2, 12},
        {"revision 9000, format 5", 5, false, 9, 3},
        {"revision 0, format 2", 2, true, 9, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        qvo.SetVideoMode(c.nFormat);
        CLayerCtrl doc;
        qvo.CreateLayerCtrl(&doc, 0);
        auto* pRect = new CCptDrawRect();
        pRect->SetRight(10);
        pRect->SetBottom(10);
        pRect->Set3DID(1);
        pRect->Set3DTrangition_In_Speed(9);
        pRect->Set3DTrangition_In_Fade(3);
        doc.GetLayer(doc.AddLayer(u"A"))->AddObject2(pRect);
        CMemFile file;
        ASSERT_EQ(1, qvo.Save(&file, &doc));
        std::string bytes(size_t(file.GetLength()), '\0');
        // Saving leaves the position behind the last byte written, so it goes back to the start
        // before reading.
        file.SeekToBegin();
        file.Read(bytes.data(), UINT(bytes.size()));
        if (c.bRevision0) {
            // Turns the first 9000 field into 0. If the writer's revision changes, the assertion
            // stops the test here, before replace is called with npos.
            const size_t nAt = bytes.find(",9000,");
            ASSERT_NE(std::string::npos, nAt);
            bytes.replace(nAt, 6, ",0,");
        }

        CQvoFile reader;
        reader.SetVideoMode(c.nFormat);
        CLayerCtrl back;
        CMemFile in(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
        ASSERT_EQ(1, reader.Load(&in, &back, 0, 0, 0, 0, 0));
        // Guards the index below, and shows that the rectangle was loaded once.
        ASSERT_EQ(1u, back.GetLayer(0)->GetObjectsArray().size());
        const CCptDrawObject* p = back.GetLayer(0)->GetObjectsArray()[0];
        EXPECT_EQ(c.speed, p->Get3DTrangition_In_Speed());
        EXPECT_EQ(c.fade, p->Get3DTrangition_In_Fade());
    }
}
