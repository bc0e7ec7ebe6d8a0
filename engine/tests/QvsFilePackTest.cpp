#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/QvsTestSupport.h"
#include "raster/KWFrameBuffer.h"

namespace {

_KWK_BRUSH Texture(const CString& strId)
{
    _KWK_BRUSH b{};
    b.nKind = 1;
    std::copy_n(strId.GetString(), std::min<int>(strId.GetLength(), 34), b.szCashName);
    return b;
}

// Cached ids to refer to, in a cache folder of the test's own; the output
// list is read back by probing it with AddOutputArray, which answers the
// index of an id already listed.
class QvsFilePack : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pCash = CDrawInfo::GetCashCollection();
        m_strOldFolder = m_pCash->GetCashFolder();
        ASSERT_EQ(m_pCash->SetCashFolder(m_folder.Store("cash")), 1);
        CKWFrameBuffer fb(2, 2, 1);
        for (int i = 0; i < 6; ++i) {
            CString strName;
            strName.Format(u"p%d", i);
            m_ids.push_back(m_pCash->AppendImage(&fb, strName));
            ASSERT_FALSE(m_ids.back().IsEmpty());
        }
        m_pCash->ClearOutputArray();
    }
    void TearDown() override
    {
        m_pCash->ClearOutputArray();
        if (!m_strOldFolder.IsEmpty()) m_pCash->SetCashFolder(m_strOldFolder);
    }
    // Which of the ids the output list holds, as a string of 0s and 1s.
    std::string Listed()
    {
        m_pCash->Lock();
        const int64_t nCount = m_pCash->AddOutputArray(m_ids.back().GetString());
        std::string s;
        for (size_t i = 0; i + 1 < m_ids.size(); ++i) s += m_pCash->AddOutputArray(m_ids[i].GetString()) < nCount ? '1' : '0';
        m_pCash->ClearOutputArray();
        m_pCash->Unlock();
        return s;
    }
    CCptDrawPicture* Picture(int i)
    {
        auto* p = new CCptDrawPicture;
        p->SetType(9);
        p->SetFilePathID(m_ids[size_t(i)]);
        return p;
    }
    CQvsFolder m_folder;
    CQvsLogLines m_log;
    CCashCollection* m_pCash = nullptr;
    CString m_strOldFolder;
    std::vector<CString> m_ids;   // the last one is the probe, never referred to
};

TEST_F(QvsFilePack, PicturesInNestedGroupsArePacked)
{
    auto* pInner = new CCptDrawGroup;
    pInner->SetType(10);
    pInner->GetGroupArray().push_back(Picture(2));
    auto* pOuter = new CCptDrawGroup;
    pOuter->SetType(10);
    pOuter->GetGroupArray().push_back(pInner);
    CQvsFile qvs;   // no bound controller needed
    EXPECT_EQ(qvs.SaveQvd_Obj(pOuter), 1);
    EXPECT_EQ(qvs.SaveQvd_Obj(nullptr), 1);
    EXPECT_EQ(Listed(), "00100");
    delete pOuter;
}

TEST_F(QvsFilePack, TexturesCountOnlyWhereTheyAreInUse)
{
    CTestBlock block(3, 0, 0, 10, 10);
    const _KWK_BRUSH face = Texture(m_ids[0]);
    block.SetFace(&face);
    _KWK_BRUSH layered = Texture(m_ids[1]);
    block.SetLayerdFace(&layered);
    _KWK_DECORATE unused{};
    unused.nKind = 0;
    unused.brush = Texture(m_ids[2]);
    block.SetDecorate(&unused, 0);
    _KWK_DECORATE used{};
    used.nKind = 1;
    used.brush = Texture(m_ids[3]);
    block.SetDecorate(&used, 11);
    CQvsFile qvs;
    qvs.SaveQvd_Obj(&block);
    EXPECT_EQ(Listed(), "10010");
    block.SetEnableLayered(1);
    qvs.SaveQvd_Obj(&block);
    EXPECT_EQ(Listed(), "11010");
    // A gradient face refers to nothing even with a name left in it.
    _KWK_BRUSH gradient = Texture(m_ids[0]);
    gradient.nKind = 0;
    block.SetFace(&gradient);
    qvs.SaveQvd_Obj(&block);
    EXPECT_EQ(Listed(), "01010");
}

TEST_F(QvsFilePack, TextCharactersBringTheirTextures)
{
    auto* pText = new CCptDrawText;
    pText->SetType(1);
    auto* pChar = new CDrawInfo;
    const _KWK_BRUSH face = Texture(m_ids[4]);
    pChar->SetFace(&face);
    pText->GetDrawInfoArray().push_back(pChar);
    CQvsFile qvs;
    qvs.SaveQvd_Obj(pText);
    EXPECT_EQ(Listed(), "00001");
    delete pText;
}

TEST_F(QvsFilePack, OnlyOrdinaryObjectsOfEveryLayerArePacked)
{
    CLayerCtrl doc;
    doc.Create(720, 486, nullptr, 1);
    doc.AddLayer(CString());
    doc.GetLayer(0)->AddObject(Picture(0));
    doc.GetLayer(1)->AddObject(Picture(1));
    doc.GetLayer(0)->AddAnime(Picture(2));
    doc.GetLayer(1)->AddInSlide(Picture(3), 1);
    CQvsFile qvs;
    qvs.m_pLayerCtrl = &doc;
    const CString strPath = m_folder.Store() + u"A.qvd";
    EXPECT_EQ(qvs.SaveQvd(strPath, &doc), 1);
    EXPECT_TRUE(m_folder.Exists("A.qvd"));
    // The list is left as the pack was written.
    EXPECT_EQ(Listed(), "11000");
}

TEST_F(QvsFilePack, ADrawFileFailureIsRecordedWithItsReason)
{
    CLayerCtrl doc;
    doc.Create(720, 486, nullptr, 1);
    CQvsFile qvs;
    qvs.m_pLayerCtrl = &doc;
    EXPECT_NE(qvs.SaveQvo(m_folder.Store() + u"A.qvo", &doc), 0);
    EXPECT_TRUE(m_folder.Exists("A.qvo"));
    EXPECT_TRUE(qvs.m_arrErrorMsg.empty());
    const CString strBad = m_folder.Store("missing/deeper") + u"B.qvo";
    EXPECT_EQ(qvs.SaveQvo(strBad, &doc), 0);
    // The file's line, then its cause on a line of its own for the operator.
    ASSERT_EQ(qvs.m_arrErrorMsg.size(), 2u);
    EXPECT_EQ(qvs.m_arrErrorMsg[0], CString(u"ＱＶＯファイル(B.qvo)の保存に失敗しました。"));
    EXPECT_FALSE(qvs.m_arrErrorMsg[1].IsEmpty());
    EXPECT_EQ(qvs.m_arrErrorPath[1], strBad);
    bool bJournal = false;
    for (const auto& line : m_log.m_lines)
        bJournal |= line.nLevel == 0 && line.strSource == u"FILE" &&
                    line.strMessage.find(u"ＱＶＯファイル(") == 0;
    EXPECT_TRUE(bJournal);
}

} // namespace

namespace {

// The pack is collected and written under the cache's lock: while another
// thread holds it, a save cannot start.
TEST_F(QvsFilePack, ThePackWaitsForTheCacheLock)
{
    CLayerCtrl doc;
    doc.Create(720, 486, nullptr, 1);
    doc.GetLayer(0)->AddObject(Picture(0));
    CQvsFile qvs;
    qvs.m_pLayerCtrl = &doc;
    const CString strPath = m_folder.Store() + u"A.qvd";
    std::promise<void> held, release;
    std::thread holder([&] {
        m_pCash->Lock();
        held.set_value();
        release.get_future().wait();
        m_pCash->Unlock();
    });
    held.get_future().wait();
    auto save = std::async(std::launch::async, [&] { return qvs.SaveQvd(strPath, &doc); });
    EXPECT_EQ(save.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(save.get(), 1);
    holder.join();
}

} // namespace
