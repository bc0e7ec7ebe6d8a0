/*
 * Builds small documents in memory, has the scene class write its object list, and compares the
 * resulting text with the expected lines. Each test puts objects straight into a layer's array,
 * then calls a helper that saves to a private folder and reads the file back as UTF-16 units.
 * Together the cases fix the column widths, the numbering of objects that produce no line, the
 * shortening of paths under the base folder, and the expansion of image sequences into single
 * frames.
 */
#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/QvsTestSupport.h"
#include "platform/CodePage.h"

namespace {

class QvsObjectList : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        CptDrawTextFixture::SetUp();
        m_doc.Create(1920, 1080, nullptr, 1);
    }

    CLayer& Layer(int i = 0) { return *m_doc.GetLayer(i); }
    // Sets position and size rather than edges, while the list prints left, top, right and bottom:
    // a picture at 1, 2 sized 3 by 4 appears as 1, 2, 4, 6.
    template <class T>
    T* Add(T* p, LONG x = 0, LONG y = 0, LONG w = 0, LONG h = 0, int nLayer = 0)
    {
        p->SetX(x), p->SetY(y), p->SetWidth(w), p->SetHeight(h);
        Layer(nLayer).GetObjectsArray().push_back(p);
        return p;
    }
    CCptDrawPicture* Picture(const CString& strPath, int nLayer = 0)
    {
        auto* p = new CCptDrawPicture;
        p->SetFilePathOnly(strPath);
        return Add(p, 1, 2, 3, 4, nLayer);
    }

    // The file's lines, read back from UTF-16LE.
    std::u16string Written(const CString& strExtra = CString())
    {
        CQvsFile qvs;
        // Paths below this folder are written relative to it, starting with ".\", and others stay
        // in full, so the expected lines depend on this exact value.
        qvs.m_strBaseFolder = u"D:\\Scene\\A\\001";
        EXPECT_EQ(qvs.SaveObjectText(CString(m_folder.Local("Object.txt")), &m_doc, strExtra), 1);
        return kw::Utf16LeBytesToUnits(m_folder.Read("Object.txt"));
    }

    CQvsFolder m_folder;
    CLayerCtrl m_doc;
};

TEST_F(QvsObjectList, ATextObjectLineByLineAsExactBytes)
{
    auto* pText = new CCptDrawText;
    TypeText(*pText, u"AB\nC");
    Add(pText, 100, 50, 200, 80);
    // The right and bottom edges are 100 + 200 = 300 and 50 + 80 = 130. Both lines of the text
    // carry object number 0 and the whole object's rectangle; the last number before the text
    // counts the lines from 0.
    const std::string strLines = "   0, 1,0,  100,   50,  300,  130,0,0,\"AB\"\r\n"
                                 "   0, 1,0,  100,   50,  300,  130,0,1,\"C\"\r\n";
    std::string strBytes;
    // Every character here is ASCII, so adding a zero high byte gives its UTF-16LE form.
    for (char c : strLines) strBytes += {c, '\0'};   // UTF-16LE, no byte-order mark
    Written();
    EXPECT_EQ(m_folder.Read("Object.txt"), strBytes);
}

TEST_F(QvsObjectList, NumbersPathsAndQuotes)
{
    // Hidden, so it gets no line, yet it uses up number 0 and the next picture starts at 1.
    Picture(u"D:\\Scene\\A\\001\\hidden.png")->SetVisible(0);
    Picture(u"D:\\Scene\\A\\001\\pict\\a.png");
    Picture(u"E:\\Other\\say \"hi\".png");
    // The group takes number 3 without a line of its own, and its member follows as 4. The 1 in
    // the member's third column comes from the group's lock, as the member itself was never
    // locked.
    auto* pGroup = Add(new CCptDrawGroup, 0, 0, 10, 10);
    pGroup->SetLock(1);
    auto* pMember = new CCptDrawMovie;
    pMember->SetMoviePath(u"D:\\Scene\\A\\001\\m.avi");
    pGroup->GetGroupArray().push_back(pMember);
    // The extra text becomes a last line with the next free number, 5, and type 0. Quotes inside a
    // path are doubled, since the path itself stands in quotes.
    EXPECT_EQ(Written(u"extra"),
              u"   1, 9,0,    1,    2,    4,    6,2,0,\".\\pict\\a.png\"\r\n"
              u"   2, 9,0,    1,    2,    4,    6,2,0,\"E:\\Other\\say \"\"hi\"\".png\"\r\n"
              u"   4,15,1,    0,    0,    0,    0,4,0,\".\\m.avi\"\r\n"
              u"   5, 0,0,    0,    0,    0,    0,4,0,\"extra\"\r\n");
}

TEST_F(QvsObjectList, AHiddenLayerTakesNumbersAndKeepsItsSoundLines)
{
    m_doc.AddLayer(u"");
    m_doc.SetLayerMode(0);
    // The hidden picture still uses number 0. The sound lines show the next number, 1, without
    // using it up, so the picture on the visible layer is 1 as well.
    Layer(0).SetShow(0);
    Picture(u"E:\\a.png", 0);
    Layer(0).Set3DSoundPath(0, u"E:\\s0.wav");
    Layer(0).Set3DSoundPath(7, u"E:\\s7.wav");
    Picture(u"E:\\b.png", 1);
    EXPECT_EQ(Written(),
              u"   1, 0,0,    0,    0,    0,    0,8,0,\"E:\\s0.wav\"\r\n"
              u"   1, 0,0,    0,    0,    0,    0,8,0,\"E:\\s7.wav\"\r\n"
              u"   1, 9,0,    1,    2,    4,    6,2,0,\"E:\\b.png\"\r\n");
}

TEST_F(QvsObjectList, AfterEffectsClipsAndTheirFrames)
{
    // A movie clip gives one line whatever its frame count, while a numbered image gives one line
    // per frame, counting up from its own number: 0001 with 30 frames ends at 0030. The "%s" in
    // the last folder must come through as plain text, not be taken as a format.
    const struct { const char16_t* pszPath; int nFrames; int nLines; int nKind; const char16_t* pszLast; } cases[] = {
        {u"E:\\ae\\clip.avi", 30, 1, 4, u"\"E:\\ae\\clip.avi\""},
        {u"E:\\ae\\f0001.tga", 30, 30, 7, u"\"E:\\ae\\f0030.tga\""},
        {u"E:\\50%s\\f0001.tga", 3, 3, 7, u"\"E:\\50%s\\f0003.tga\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(CString(c.pszPath).ToUtf8()));
        Layer().GetObjectsArray().clear();
        auto* pAe = Add(new CCptDrawAfterEffects, 0, 0, 8, 8);
        pAe->SetAeImagePath(c.pszPath);
        pAe->SetAeFrame(c.nFrames);
        const std::u16string strText = Written();
        // Taken out of the layer before it is deleted, so the document never holds a dangling
        // pointer.
        Layer().GetObjectsArray().clear();
        delete pAe;
        int nLines = 0;
        std::u16string strLast;
        // Steps over the two units of each line end; text after the last line end would not be
        // counted.
        for (size_t n = 0, e; (e = strText.find(u"\r\n", n)) != std::u16string::npos; n = e + 2, ++nLines) {
            const std::u16string strLine = strText.substr(n, e - n);
            // The columns before the path are 38 units wide here: 10 for number, type and lock, 24
            // for the four edges and 4 for the rest. The object number stays 0 on every frame's
            // line.
            EXPECT_EQ(strLine.substr(0, 38), u"   0,22,0,    0,    0,    8,    8," + std::u16string(1, char16_t(u'0' + c.nKind)) + u",0,");
            strLast = strLine.substr(38);
        }
        EXPECT_EQ(nLines, c.nLines);
        EXPECT_EQ(strLast, c.pszLast);
    }
}

} // namespace
