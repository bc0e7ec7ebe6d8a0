#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "platform/Clipboard.h"

namespace {

// A document of the given canvas format with one layer, and the in-memory
// clipboard of its own.
struct CClipFixture : testing::Test {
    CClipFixture() { KwSetClipboard(&m_clip); }
    ~CClipFixture() override { KwSetClipboard(nullptr); }
    static void Prepare(CQvoFile& qvo, CLayerCtrl& doc, int nFormat)
    {
        qvo.SetVideoMode(nFormat);
        qvo.SetUTF8Flag(1);
        qvo.CreateLayerCtrl(&doc, 1);
        doc.SetActiveLayer(0);
    }
    CKwMemoryClipboard m_clip;
};

CCptDrawRect* NewRect(double x, double y)
{
    auto* p = new CCptDrawRect();
    p->SetLeft(x);
    p->SetTop(y);
    p->SetRight(x + 10);
    p->SetBottom(y + 10);
    return p;
}

CCptDrawSlide* NewSlide(int nOut, double x)
{
    auto* p = new CCptDrawSlide();
    p->SetSlideFlag(nOut);
    p->SetSrcX(x);
    p->SetSrcWidth(40);
    return p;
}

} // namespace

TEST_F(CClipFixture, PiecesCopiedInOrderAndPastedIntoTheirListsAtThePastePoint)
{
    CQvoFile qvo;
    CLayerCtrl doc;
    Prepare(qvo, doc, 2);
    CLayer* pLayer = doc.GetLayer(0);
    pLayer->AddOutSlide(NewSlide(1, 300), 1);
    pLayer->AddObject2(NewRect(100, 100));
    pLayer->AddInSlide(NewSlide(0, 200), 1);
    for (UINT id : {7000u, 5000u, 1000u}) doc.SelectObject(id, 1);
    ASSERT_EQ(1, qvo.ClipbordCopy(&doc, 100, 100, 1));

    std::vector<KwClipboardItem> items;
    ASSERT_TRUE(m_clip.GetItems(items));
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(CQvoFile::m_cfKwTextObject, items[0].nFormat);
    const std::string& clip = items[0].bytes;
    EXPECT_EQ(0u, clip.find("CLIP_HEADER,100,100,2,0,\r\n"));
    const size_t nIn = clip.find("IN-SLIDE"), nItem = clip.find("ITEM_BASE"), nOut = clip.find("OUT-SLIDE");
    ASSERT_NE(std::string::npos, nOut);
    EXPECT_LT(nIn, nItem);
    EXPECT_LT(nItem, nOut);

    CQvoFile other;
    CLayerCtrl target;
    Prepare(other, target, 2);
    EXPECT_EQ(2, other.ClipbordPaste(&target, 150, 120, 0, 0));
    CLayer* pTarget = target.GetLayer(0);
    ASSERT_EQ(1u, pTarget->GetSlideInArray().size());
    ASSERT_EQ(1u, pTarget->GetObjectsArray().size());
    ASSERT_EQ(1u, pTarget->GetSlideOutArray().size());
    auto* pRect = static_cast<CCptDrawRect*>(pTarget->GetObjectsArray()[0]);
    EXPECT_EQ(150.0, pRect->GetLeft());
    EXPECT_EQ(120.0, pRect->GetTop());
    EXPECT_EQ(3u, target.GetActiveObjectArray().size()) << "the pasted pieces are selected";

    // The same clip offered by another writer under its own name.
    ASSERT_TRUE(m_clip.SetItems({{KwRegisterClipboardFormat(u"CF_KW_OBJECT"), clip}}));
    EXPECT_EQ(2, other.ClipbordPaste(&target, 100, 100, 0, 0));
    EXPECT_EQ(2u, pTarget->GetObjectsArray().size());
}

TEST_F(CClipFixture, RefusalsAndPlainText)
{
    CQvoFile qvo;
    CLayerCtrl doc;
    Prepare(qvo, doc, 2);
    CLayer* pLayer = doc.GetLayer(0);
    pLayer->AddObject2(NewRect(0, 0));

    EXPECT_EQ(0, qvo.ClipbordCopy(&doc, 0, 0, 1)) << "nothing selected";

    // A clip without its header pastes nothing and clears the selection.
    doc.SelectObject(5000u, 0);
    ASSERT_TRUE(m_clip.SetItems({{CQvoFile::m_cfKwTextObject, "ITEM_BASE,4,\r\n"}}));
    EXPECT_EQ(0, qvo.ClipbordPaste(&doc, 0, 0, 0, 0));
    EXPECT_TRUE(doc.GetActiveObjectArray().empty());

    // Plain text outside editing: a new text at the paste point; ANSI alone
    // is taken the same way.
    for (const KwClipboardItem& item : {KwMakeUnicodeTextItem(u"字幕"), KwMakeAnsiTextItem(u"字幕")}) {
        ASSERT_TRUE(m_clip.SetItems({item}));
        const size_t nBefore = pLayer->GetObjectsArray().size();
        EXPECT_EQ(2, qvo.ClipbordPaste(&doc, 30, 40, 0, 0));
        ASSERT_EQ(nBefore + 1, pLayer->GetObjectsArray().size());
        auto* pText = dynamic_cast<CCptDrawText*>(pLayer->GetObjectsArray().back());
        ASSERT_NE(nullptr, pText);
        EXPECT_EQ(CString(u"字幕"), pText->GetText());
    }

    // A movie layer takes no paste.
    pLayer->SetLayerMode(1);
    EXPECT_EQ(0, qvo.ClipbordPaste(&doc, 0, 0, 0, 0));
}

TEST_F(CClipFixture, CopyObjectOfAnOutSlide)
{
    CQvoFile qvo;
    qvo.SetVideoMode(2);
    std::unique_ptr<CCptDrawSlide> slide(NewSlide(1, 12.75));
    slide->SetSpeedDelay(9);
    std::unique_ptr<CCptDrawObject> copy(qvo.CopyObject(slide.get()));
    auto* p = dynamic_cast<CCptDrawSlide*>(copy.get());
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, p->GetSlideFlag());
    EXPECT_EQ(12.0, p->GetSrcX());
    EXPECT_EQ(9, p->GetSpeedDelay());
}
