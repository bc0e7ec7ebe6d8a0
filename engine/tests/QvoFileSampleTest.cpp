// The caption shipped in data/captions: loaded as the engine prepares a
// load, composed, and saved back to the very bytes it was read from.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/FontSetup.h"
#include "platform/MemFile.h"
#include "platform/Sanitizers.h"
#include "raster/KWFrameBuffer.h"

namespace {

const std::string kFolder = qvotest::ShippedCaptions();

struct CInk {
    LONG l, t, r, b;
    bool Holds(LONG x, LONG y) const { return x >= l && x < r && y >= t && y < b; }
};

// Ink (alpha above zero) inside the box, and the first pixel of the colour.
int InkIn(const CKWFrameBuffer& fb, const CInk& box, DWORD dwColor, bool* pFound)
{
    int n = 0;
    for (LONG y = box.t; y < box.b; ++y) {
        for (LONG x = box.l; x < box.r; ++x) {
            const DWORD p = fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + size_t(x)];
            n += (p >> 24) != 0;
            if (p == dwColor) *pFound = true;
        }
    }
    return n;
}

class QvoFileSample : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
    void SetUp() override { CQvoFile::SetConvFontSizeSelToHeight(1); }
    void TearDown() override { CQvoFile::SetConvFontSizeSelToHeight(0); }
};

} // namespace

TEST_F(QvoFileSample, LoadsRendersAndSavesBackToTheSameBytes)
{
    std::ifstream in(kFolder + "/sample.qvo", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.rfind("QVO4,", 0), 0u) << "no byte-order mark, the current header";

    CQvoFile qvo;
    qvotest::PrepareForShippedCaption(qvo);
    CLayerCtrl doc;
    doc.Create(1920, 1080, nullptr, 0);
    ASSERT_EQ(qvo.Load(CString((kFolder + "/sample.qvo").c_str()), &doc, 1), 1);
    ASSERT_EQ(doc.GetLayerCount(), 2);
    ASSERT_EQ(doc.GetLayer(0)->GetObjectMax(), 1);
    EXPECT_EQ(doc.GetLayer(0)->GetObjectsArray()[0]->GetType(), 10);
    ASSERT_EQ(doc.GetLayer(1)->GetObjectMax(), 2);
    EXPECT_EQ(doc.GetLayer(1)->GetObjectsArray()[0]->GetType(), 2);
    EXPECT_EQ(doc.GetLayer(1)->GetObjectsArray()[1]->GetType(), 9);

    CKWFrameBuffer frame;
    ASSERT_EQ(doc.MakeCompositeSaveFBuffer2(&frame, 1, 0, 0), 1);
    ASSERT_EQ(frame.GetWidth(), 1920u);
    ASSERT_EQ(frame.GetHeight(), 1080u);
    // Front: the plate with the text and its ruby above it. Back: the arrow
    // line and the picture read through the caption's own folder.
    const struct { const char* what; CInk box; DWORD dwColor; int nMinInk; } parts[] = {
        {"text on the plate", {190, 720, 1730, 1010}, 0xFFFFFFFFu, 200000},
        {"arrow line", {100, 100, 720, 330}, 0xFFFFD020u, 3000},
        {"picture", {1600, 80, 1696, 128}, 0xFF1E50C8u, 96 * 48},
    };
    int nInside = 0;
    for (const auto& p : parts) {
        SCOPED_TRACE(p.what);
        bool bFound = false;
        const int n = InkIn(frame, p.box, p.dwColor, &bFound);
        EXPECT_GE(n, p.nMinInk);
        EXPECT_TRUE(bFound);
        nInside += n;
    }
    bool bUnused = false;
    EXPECT_EQ(InkIn(frame, {0, 0, 1920, 1080}, 0, &bUnused), nInside) << "no ink outside the parts";

    CMemFile saved;
    ASSERT_EQ(qvo.Save(&saved, &doc), 1);
    saved.SeekToBegin();
    std::string again(size_t(saved.GetLength()), '\0');
    saved.Read(again.data(), UINT(again.size()));
    EXPECT_EQ(again, bytes);

    // Loaded and composed again, with the glyphs and the scratch frame the
    // first picture left behind: the very same pixels.
    CQvoFile qvo2;
    qvotest::PrepareForShippedCaption(qvo2);
    CLayerCtrl doc2;
    doc2.Create(1920, 1080, nullptr, 0);
    ASSERT_EQ(qvo2.Load(CString((kFolder + "/sample.qvo").c_str()), &doc2, 1), 1);
    CKWFrameBuffer frame2;
    ASSERT_EQ(doc2.MakeCompositeSaveFBuffer2(&frame2, 1, 0, 0), 1);
    ASSERT_EQ(frame2.GetSize(), frame.GetSize());
    EXPECT_EQ(std::memcmp(frame2.GetBufferByte(), frame.GetBufferByte(), frame.GetSize()), 0);
}

TEST_F(QvoFileSample, RendersAfterTheFirstMapNoFreshPages)
{
    if (kw::kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's allocator holds freed blocks back";
    // As an output program draws captions: each loaded into a new document
    // and composed into the frame the program keeps. Once the first has
    // been drawn, the buffers a caption frees serve the next one, so later
    // renders touch no page the process has not had before.
    CKWFrameBuffer frame;
    auto render = [&frame] {
        CQvoFile qvo;
        qvotest::PrepareForShippedCaption(qvo);
        CLayerCtrl doc;
        doc.Create(1920, 1080, nullptr, 0);
        ASSERT_EQ(qvo.Load(CString((kFolder + "/sample.qvo").c_str()), &doc, 1), 1);
        ASSERT_EQ(doc.MakeCompositeSaveFBuffer2(&frame, 1, 0, 0), 1);
    };
    auto faults = [] {
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        return ru.ru_minflt;
    };
    render();
    render();
    const long nBefore = faults();
    for (int i = 0; i < 4; ++i) render();
    // A frame is 2025 pages; what is left is the odd small block.
    EXPECT_LT(faults() - nBefore, 4 * 100);
}
