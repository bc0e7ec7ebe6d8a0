#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QvoFileTestSupport.h"

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "platform/Clipboard.h"
#include "platform/MemFile.h"

namespace {

CCptDrawRect* NewRect(double x, double y)
{
    auto* p = new CCptDrawRect();
    p->SetLeft(x);
    p->SetTop(y);
    p->SetRight(x + 10);
    p->SetBottom(y + 10);
    return p;
}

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
    // Copies a 10 x 10 rectangle at (x, y) of a document of that canvas
    // format, copy point (0, 0).
    static long CopyRect(double x, double y, int nFormat)
    {
        CQvoFile writer;
        CLayerCtrl src;
        Prepare(writer, src, nFormat);
        src.GetLayer(0)->AddObject2(NewRect(x, y));
        src.SelectObject(5000u, 1);
        return writer.ClipbordCopy(&src, 0, 0, 1);
    }
    CKwMemoryClipboard m_clip;
};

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

TEST_F(CClipFixture, GroupsNestedBeyondTheLimitAreNotPasted)
{
    // A clip of a rectangle inside a hundred nested groups and a plain
    // rectangle: only the plain one is pasted, and the reader says why.
    CQvoFile writer;
    writer.SetUTF8Flag(1);
    std::unique_ptr<CCptDrawRect> pPlain(NewRect(5, 5));
    CMemFile record;
    writer.SaveItem(&record, pPlain.get(), 0, 1, u"", nullptr);
    const std::string clip = "CLIP_HEADER,0,0,2,0,\r\n" + qvotest::NestedGroups(100) + qvotest::MemBytes(record);
    ASSERT_TRUE(m_clip.SetItems({{CQvoFile::m_cfKwTextObject, clip}}));

    CQvoFile qvo;
    CLayerCtrl doc;
    Prepare(qvo, doc, 2);
    EXPECT_EQ(2, qvo.ClipbordPaste(&doc, 0, 0, 0, 0));
    const auto& objects = doc.GetLayer(0)->GetObjectsArray();
    ASSERT_EQ(1u, objects.size());
    EXPECT_EQ(4, objects[0]->GetType());
    EXPECT_NE(-1, qvo.GetErrMsg().Find(u"入れ子"));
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

namespace {

// A text being edited in its own document, holding the text with the bold
// setting given, the caret at nCaret or the characters [nFirst, nEnd)
// selected.
struct CEditedText {
    CEditedText(const char16_t* psz, int nBold, LONG nFirst, LONG nEnd)
    {
        CClipFixture::Prepare(m_qvo, m_doc, 2);
        m_pText = new CCptDrawText();
        m_pText->SetCaretFontBold(nBold);
        m_pText->AddText(psz);
        m_doc.GetLayer(0)->AddObject2(m_pText);
        m_doc.SelectObject(5000u, 1);
        m_pText->SetEdit(1);
        m_pText->SetSel(nFirst, nEnd);
    }
    CQvoFile m_qvo;
    CLayerCtrl m_doc;
    CCptDrawText* m_pText = nullptr;
};

} // namespace

TEST_F(CClipFixture, EditedTextCopiedAndPastedAtTheCaret)
{
    const struct { const char* what; int nAttribute; size_t nItems; int nPastedBold; } cases[] = {
        {"with attributes: the clip and the text", 1, 2, 1},
        {"without: the text alone", 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CEditedText source(u"ABCDE", 1, 1, 3);
        ASSERT_EQ(1, source.m_qvo.ClipbordCopy(&source.m_doc, 0, 0, c.nAttribute));
        std::vector<KwClipboardItem> items;
        ASSERT_TRUE(m_clip.GetItems(items));
        ASSERT_EQ(c.nItems, items.size());
        EXPECT_EQ(CF_UNICODETEXT, items.back().nFormat);
        EXPECT_EQ(CString(u"BC"), KwReadUnicodeText(items.back().bytes));
        if (c.nAttribute) {
            EXPECT_EQ(CQvoFile::m_cfKwTextObject, items[0].nFormat);
            EXPECT_EQ(std::string::npos, items[0].bytes.find("ABC")) << "only the selected characters";
        }

        CEditedText target(u"xy", 0, 1, 1);
        EXPECT_EQ(1, target.m_qvo.ClipbordPaste(&target.m_doc, 0, 0, 0, 0));
        EXPECT_EQ(CString(u"xBCy"), target.m_pText->GetText());
        ASSERT_NE(nullptr, target.m_pText->GetTextDrawChar(1));
        EXPECT_EQ(c.nPastedBold, target.m_pText->GetTextDrawChar(1)->GetBold());
        EXPECT_EQ(0, target.m_pText->GetTextDrawChar(3)->GetBold());
    }

    // Nothing selected in the edited text: nothing copied, the clipboard kept.
    CEditedText empty(u"ABC", 0, 2, 2);
    EXPECT_EQ(0, empty.m_qvo.ClipbordCopy(&empty.m_doc, 0, 0, 1));
    std::vector<KwClipboardItem> items;
    ASSERT_TRUE(m_clip.GetItems(items));
    EXPECT_FALSE(items.empty());
}

TEST_F(CClipFixture, ClipFromAnotherCanvasFormatIsRescaled)
{
    ASSERT_EQ(1, CopyRect(100, 50, 0));

    // The same clip pasted into its own format and into format 2, with the
    // conversion the engine's paste command asks for.
    const auto pasted = [this](int nFormat) {
        CQvoFile other;
        CLayerCtrl target;
        Prepare(other, target, nFormat);
        other.SetChangeMode(2);
        EXPECT_EQ(2, other.ClipbordPaste(&target, 0, 0, 0, 0));
        auto* p = static_cast<CCptDrawRect*>(target.GetLayer(0)->GetObjectsArray().at(0));
        return std::pair(p->GetLeft(), p->GetRight() - p->GetLeft());
    };
    const auto same = pasted(0);
    EXPECT_EQ(100.0, same.first);
    EXPECT_EQ(10.0, same.second);

    // What a reader converting from format 0 makes of the same record.
    CQvoFile converting = qvotest::Changing(2, 0, 2);
    std::unique_ptr<CCptDrawRect> rect(NewRect(100, 50));
    CMemFile mem;
    converting.SaveItem(&mem, rect.get(), 0, 1, u"", nullptr);
    mem.SeekToBegin();
    CString strLine;
    ASSERT_TRUE(converting.ReadLine(strLine, &mem));
    CCptDrawObject* pRead = nullptr;
    converting.LoadItem(strLine, &mem, &pRead);
    std::unique_ptr<CCptDrawObject> read(pRead);
    auto* pExpect = dynamic_cast<CCptDrawRect*>(pRead);
    ASSERT_NE(nullptr, pExpect);
    ASSERT_NE(100.0, pExpect->GetLeft()) << "the formats differ in scale";
    EXPECT_EQ(std::pair(pExpect->GetLeft(), pExpect->GetRight() - pExpect->GetLeft()), pasted(2));
}

TEST_F(CClipFixture, PastedObjectsFollowTheSelectionOrTheEnd)
{
    const struct { const char* what; int nAtSelection; std::vector<double> lefts; } cases[] = {
        {"after the selection", 1, {0, 1, 2, 500, 3}},
        {"appended", 0, {0, 1, 2, 3, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        CLayerCtrl doc;
        Prepare(qvo, doc, 2);
        CLayer* pLayer = doc.GetLayer(0);
        for (int i = 0; i < 4; ++i) pLayer->AddObject2(NewRect(i, 0));
        doc.SelectObject(5002u, 1);
        ASSERT_EQ(1, CopyRect(500, 0, 2));
        ASSERT_EQ(2, qvo.ClipbordPaste(&doc, 0, 0, 0, c.nAtSelection));
        std::vector<double> lefts;
        for (CCptDrawObject* p : pLayer->GetObjectsArray()) lefts.push_back(static_cast<CCptDrawRect*>(p)->GetLeft());
        EXPECT_EQ(c.lefts, lefts);
    }
}

TEST_F(CClipFixture, OpenGroupTakesThePasteAfterItsSelectedMember)
{
    CQvoFile qvo;
    CLayerCtrl doc;
    Prepare(qvo, doc, 2);
    auto* pGroup = new CCptDrawGroup();
    for (int i = 0; i < 3; ++i) pGroup->AddGroup(NewRect(i, 0));
    doc.GetLayer(0)->AddObject2(pGroup);
    doc.SelectObject(5000u, 1);
    pGroup->SetOpen(1);
    pGroup->SelectObject(1, 0);
    EXPECT_EQ(CString(u"50000001"), qvo.FindInsertIndex(&doc, doc.GetLayer(0), 1));

    ASSERT_EQ(1, CopyRect(500, 0, 2));
    ASSERT_EQ(2, qvo.ClipbordPaste(&doc, 0, 0, 0, 1));
    ASSERT_EQ(4, pGroup->GetObjectCnt());
    EXPECT_EQ(500.0, static_cast<CCptDrawRect*>(pGroup->GetObjectW(2))->GetLeft());
    EXPECT_EQ(1u, doc.GetLayer(0)->GetObjectsArray().size());
}
