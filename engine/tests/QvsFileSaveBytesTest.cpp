// The files a save writes, byte for byte, for each kind of caption and
// each picture option the store knows: the playout side, the catalogue and
// older readers take these files as they are, so a faster save must write
// exactly what the first one did. The figures are the files' FNV-1a hashes
// as the save wrote them before its buffers were kept and its pictures
// scaled once; a change here is a change of the stored format.

#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/QvsTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr LONG kBlockType = 13;

// A block whose pixels vary in colour, key and noise, so that every
// scaling step, filter and coder of the save has something to change.
class CPatternBlock : public CTestBlock {
public:
    CPatternBlock(LONG x, LONG y, LONG w, LONG h, uint32_t nSeed) : CTestBlock(kBlockType, x, y, w, h), m_nSeed(nSeed) {}
    int Create() override
    {
        CTestBlock::Create();
        if (m_FrameBuffer.IsBuffer()) return 1;
        uint32_t state = m_nSeed;
        DWORD* p = m_FrameBuffer.GetBufferDWord();
        const LONG w = LONG(m_FrameBuffer.GetWidth()), h = LONG(m_FrameBuffer.GetHeight());
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x) {
                state = state * 214013u + 2531011u;
                const DWORD noise = (state >> 16) & 0x1F;
                const DWORD a = x < w / 8 ? DWORD(x * 255 / std::max<LONG>(1, w / 8)) : 0xFF;
                const DWORD r = DWORD(x * 255 / w) ^ noise, g = DWORD(y * 255 / h), b = DWORD((x + y) & 0xFF);
                p[size_t(y) * size_t(w) + size_t(x)] = a << 24 | (r & 0xFF) << 16 | g << 8 | b;
            }
        return 1;
    }

private:
    uint32_t m_nSeed;
};

CPatternBlock* Pattern(LONG x, LONG y, LONG w, LONG h, uint32_t nSeed)
{
    auto* p = new CPatternBlock(x, y, w, h, nSeed);
    p->Create();
    return p;
}

uint64_t Fnv1a(const std::string& s)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

using HASHES = std::map<std::string, uint64_t>;

// Every file under the folder with its hash; the save lock's file is no
// part of the set.
HASHES HashesOf(const std::string& strFolder)
{
    HASHES set;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(strFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() == ".iolock") continue;
        // Read whole: a character at a time through the stream's iterator
        // took most of this test's time on the 4K pictures.
        std::ifstream in(it->path(), std::ios::binary);
        std::error_code ecSize;
        std::string bytes(size_t(it->file_size(ecSize)), '\0');
        in.read(bytes.data(), std::streamsize(bytes.size()));
        bytes.resize(size_t(in.gcount()));
        set[fs::relative(it->path(), strFolder).string()] = Fnv1a(bytes);
    }
    return set;
}

std::string Listing(const HASHES& set)
{
    std::ostringstream out;
    for (const auto& [name, hash] : set) out << "        {\"" << name << "\", 0x" << std::hex << hash << "ull},\n";
    return out.str();
}

struct SAVE_KIND {
    const char* what;
    void (*make)(CLayerCtrl&);
    void (*options)(CQvsFile&);
    bool bExport;   // the draw file with its pictures (SaveQvo), not an address
    HASHES expected;
};

void Still(CLayerCtrl& doc, double w, double h)
{
    doc.Create(w, h, nullptr, 1);
    doc.SetTitle(u"still");
    doc.GetLayer(0)->AddObject(Pattern(LONG(w / 10), LONG(h / 9), LONG(w * 0.6), LONG(h * 0.5), 7));
    doc.GetLayer(0)->AddObject(Block(kBlockType, LONG(w / 2), LONG(h / 2), LONG(w / 3), LONG(h / 4), 0x80FF2040));
}

void Roll(CLayerCtrl& doc)
{
    Still(doc, 1920, 1080);
    CLayer* pLayer = doc.GetLayer(0);
    pLayer->SetRollType(1);
    pLayer->SetWidth(4200);
    pLayer->AddObject(Pattern(2600, 300, 1400, 500, 11));
}

void LayerSteps(CLayerCtrl& doc)
{
    doc.Create(1920, 1080, nullptr, 1);
    doc.AddLayer(CString());
    doc.GetLayer(0)->AddObject(Pattern(100, 100, 900, 500, 3));
    doc.GetLayer(1)->AddObject(Pattern(700, 400, 1000, 600, 5));
    CLayerStep first;
    first.SetPlane1(1, 1, 5);
    first.SetPlane1LayerID(doc.GetLayerID(0).GetString());
    doc.AddLayerStep(first);
    CLayerStep second;
    second.SetPlane1(2, 1, 5);
    second.SetPlane1LayerID(doc.GetLayerID(1).GetString());
    doc.AddLayerStep(second);
    doc.SetLayerMode(1);
}

void NoOptions(CQvsFile&) {}

class QvsFileSaveBytes : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pCash = CDrawInfo::GetCashCollection();
        m_strOldCash = m_pCash->GetCashFolder();
        ASSERT_EQ(m_pCash->SetCashFolder(m_folder.Store("cash")), 1);
    }
    void TearDown() override
    {
        if (!m_strOldCash.IsEmpty()) m_pCash->SetCashFolder(m_strOldCash);
    }
    CQvsFixedClock m_clock{5, 4};
    CQvsFolder m_folder;
    CQvsLogLines m_log;
    CCashCollection* m_pCash = nullptr;
    CString m_strOldCash;
};

// Each kind is saved twice by one writer: the second save, made with what
// the first one kept, must write the same bytes as the first.
TEST_F(QvsFileSaveBytes, EveryKindWritesTheFilesItAlwaysWrote)
{
    const SAVE_KIND kinds[] = {
        {"SD still", [](CLayerCtrl& d) { Still(d, 720, 486); }, NoOptions, false, {
             {"A001.bmp", 0x64776e3fea98be32ull},
             {"A001.dat", 0xa0f1435438dfcd36ull},
             {"A001.jpg", 0x7665598e12cbaa8full},
             {"A001.png", 0x3051b2f9654d9705ull},
             {"A001.qvd", 0xd22f25ae35c23eb4ull},
             {"A001.qvo", 0x21057adf9da6c232ull},
             {"A001.tga", 0x4dcc215849895127ull},
             {"Object.txt", 0xcbf29ce484222325ull},
         }},
        {"SD still, flicker, key 0 and NTSC filters", [](CLayerCtrl& d) { Still(d, 720, 486); },
         [](CQvsFile& q) { q.m_nFlickerCount = 1, q.m_bKey0Filter = 1, q.m_bNtscFilter = 1; }, false, {
             {"A001.bmp", 0x52beead0ede817dcull},
             {"A001.dat", 0xa0f1435438dfcd36ull},
             {"A001.jpg", 0x4172cd057e49e44dull},
             {"A001.png", 0x4341662d60ad1ca4ull},
             {"A001.qvd", 0xd22f25ae35c23eb4ull},
             {"A001.qvo", 0x21057adf9da6c232ull},
             {"A001.tga", 0xa1c2f5965050a89eull},
             {"Object.txt", 0xcbf29ce484222325ull},
         }},
        {"HD still", [](CLayerCtrl& d) { Still(d, 1920, 1080); }, NoOptions, false, {
             {"A001-HD.tga", 0xe48fdfb14e435563ull},
             {"A001.bmp", 0x2f77cc6ea80aa1fcull},
             {"A001.dat", 0x6affe0548a432159ull},
             {"A001.jpg", 0xf2f78929d7c7772cull},
             {"A001.png", 0xabbd8571cd56bbd0ull},
             {"A001.qvd", 0xd22f25ae35c23eb4ull},
             {"A001.qvo", 0xabd83c762aeac1caull},
             {"A001.tga", 0x78eaaa09c98c0407ull},
             {"Object.txt", 0xcbf29ce484222325ull},
         }},
        {"HD still with TIFF", [](CLayerCtrl& d) { Still(d, 1920, 1080); }, [](CQvsFile& q) { q.m_bSaveTif = 1; },
         false, {
             {"A001-HD.tga", 0xe48fdfb14e435563ull},
             {"A001-HD.tif", 0xee39e13ccc1f7204ull},
             {"A001.bmp", 0x2f77cc6ea80aa1fcull},
             {"A001.dat", 0x6affe0548a432159ull},
             {"A001.jpg", 0xf2f78929d7c7772cull},
             {"A001.png", 0xabbd8571cd56bbd0ull},
             {"A001.qvd", 0xd22f25ae35c23eb4ull},
             {"A001.qvo", 0xabd83c762aeac1caull},
             {"A001.tga", 0x78eaaa09c98c0407ull},
             {"Object.txt", 0xcbf29ce484222325ull},
         }},
        {"4K still", [](CLayerCtrl& d) { Still(d, 3840, 2160); }, NoOptions, false, {
             {"A001-4K.tga", 0xa9e64309e009555cull},
             {"A001.bmp", 0xea95fbf1767e8232ull},
             {"A001.dat", 0x14e1d13e17f471b4ull},
             {"A001.jpg", 0x73bdfd34797a88ffull},
             {"A001.png", 0x4bea7f3b6126c469ull},
             {"A001.qvd", 0xd22f25ae35c23eb4ull},
             {"A001.qvo", 0xd38f157e053a835ull},
             {"A001.tga", 0x51893608661429b3ull},
             {"Object.txt", 0xcbf29ce484222325ull},
         }},
        {"HD roll", Roll, NoOptions, false, {
             {"A001-HD.tga", 0xe48fdfb14e435563ull},
             {"A001-HDHR.tga", 0x290e0acc2776617bull},
             {"A001.bmp", 0x2f77cc6ea80aa1fcull},
             {"A001.dat", 0xe19eb88bb04a1ab7ull},
             {"A001.jpg", 0xf2f78929d7c7772cull},
             {"A001.png", 0xabbd8571cd56bbd0ull},
             {"A001.qvd", 0xd22f25ae35c23eb4ull},
             {"A001.qvo", 0xd34e577062f23f34ull},
             {"A001.scd", 0x45027d590573fe50ull},
             {"A001.tga", 0x78eaaa09c98c0407ull},
             {"Object.txt", 0xcbf29ce484222325ull},
         }},
        {"HD roll in tiles", Roll, [](CQvsFile& q) { q.m_bRollDivide = 1; }, false, {
             {"A001-HD.tga", 0xe48fdfb14e435563ull},
             {"A001-HDHR00.tga", 0xe48fdfb14e435563ull},
             {"A001-HDHR01.tga", 0xc500fd472b89138full},
             {"A001-HDHR02.tga", 0x5d1aeff0c360d28eull},
             {"A001.bmp", 0x2f77cc6ea80aa1fcull},
             {"A001.dat", 0xe19eb88bb04a1ab7ull},
             {"A001.jpg", 0xf2f78929d7c7772cull},
             {"A001.png", 0xabbd8571cd56bbd0ull},
             {"A001.qvd", 0xd22f25ae35c23eb4ull},
             {"A001.qvo", 0xd34e577062f23f34ull},
             {"A001.scd", 0x450caf59057ca7cbull},
             {"A001.tga", 0x78eaaa09c98c0407ull},
             {"Object.txt", 0xcbf29ce484222325ull},
         }},
        {"layer steps", LayerSteps, NoOptions, false, {
             {"A001-HD.tga", 0x59d3701bc1faf220ull},
             {"A001.bmp", 0xe8671c8e5b28f945ull},
             {"A001.dat", 0x5d3d16612b2c17baull},
             {"A001.jpg", 0xa7f3c003b29857e7ull},
             {"A001.png", 0x5f52ca38febd23e6ull},
             {"A001.qvd", 0xd22f25ae35c23eb4ull},
             {"A001.qvo", 0x16cd2658b149a9a8ull},
             {"A001.tga", 0x1237e86920c18568ull},
             {"CptEvlay.lay", 0xa4fd268a033d16ull},
             {"Lay00-HD.tga", 0x51de581268d487d4ull},
             {"Lay00.dat", 0xe0079a92ca9dceb9ull},
             {"Lay01-HD.tga", 0xb8c03f8fb59eda35ull},
             {"Lay01.dat", 0xb5a4818263ffd568ull},
             {"Object.txt", 0xcbf29ce484222325ull},
         }},
        {"layer steps in tiles", LayerSteps, [](CQvsFile& q) { q.m_bRollDivide = 1; }, false, {
             {"A001-HD.tga", 0x59d3701bc1faf220ull},
             {"A001.bmp", 0xe8671c8e5b28f945ull},
             {"A001.dat", 0x5d3d16612b2c17baull},
             {"A001.jpg", 0xa7f3c003b29857e7ull},
             {"A001.png", 0x5f52ca38febd23e6ull},
             {"A001.qvd", 0xd22f25ae35c23eb4ull},
             {"A001.qvo", 0x16cd2658b149a9a8ull},
             {"A001.tga", 0x1237e86920c18568ull},
             {"CptEvlay.lay", 0xa4fd268a033d16ull},
             {"Lay00-HD.tga", 0x51de581268d487d4ull},
             {"Lay00.dat", 0xe0079a92ca9dceb9ull},
             {"Lay01-HD.tga", 0xb8c03f8fb59eda35ull},
             {"Lay01.dat", 0xb5a4818263ffd568ull},
             {"Object.txt", 0xcbf29ce484222325ull},
         }},
        {"HD draw file with pictures", [](CLayerCtrl& d) { Still(d, 1920, 1080); }, NoOptions, true, {
             {"A001-HD.tga", 0xe48fdfb14e435563ull},
             {"A001.bmp", 0x2f77cc6ea80aa1fcull},
             {"A001.jpg", 0xf2f78929d7c7772cull},
             {"A001.png", 0xabbd8571cd56bbd0ull},
             {"A001.qvd", 0xd22f25ae35c23eb4ull},
             {"A001.qvo", 0xabd83c762aeac1caull},
             {"A001.tga", 0x78eaaa09c98c0407ull},
         }},
    };
    // The captions are made here, one after another, as the command
    // server makes its channels' engines before it starts them; then each
    // kind is saved on a thread of its own, its two saves one after the
    // other on it, as the channels save at once: a writer keeps its buffers
    // per thread, so the second save still meets what the first one kept.
    constexpr size_t kKinds = std::size(kinds);
    CLayerCtrl docs[kKinds];
    CQvsFile writers[kKinds];
    for (size_t n = 0; n < kKinds; ++n) {
        kinds[n].make(docs[n]);
        writers[n].m_pLayerCtrl = &docs[n];
        kinds[n].options(writers[n]);
    }
    auto saveKind = [&](size_t nKind) {
        const SAVE_KIND& k = kinds[nKind];
        CQvsFile& qvs = writers[nKind];
        SCOPED_TRACE(k.what);
        for (int nRound = 0; nRound < 2; ++nRound) {
            SCOPED_TRACE(nRound == 0 ? "first save" : "second save");
            const std::string strRel = "k" + std::to_string(nKind) + "_" + std::to_string(nRound);
            int nResult = 0;
            std::string strFolder;
            if (k.bExport) {
                fs::create_directories(m_folder.Local(strRel));
                nResult = qvs.SaveQvo(m_folder.Store(strRel) + u"A001.qvo", 1);
                strFolder = m_folder.Local(strRel);
            } else {
                nResult = qvs.SaveDat(m_folder.Store(strRel), 0, 1, nullptr, nullptr);
                strFolder = m_folder.Local(strRel + "/A/001");
            }
            ASSERT_EQ(nResult, 1) << (qvs.m_arrErrorMsg.empty() ? "" : qvs.m_arrErrorMsg.front().ToUtf8());
            const HASHES written = HashesOf(strFolder);
            EXPECT_EQ(written, k.expected) << "written:\n" << Listing(written);
        }
    };
    std::vector<std::thread> savers;
    for (size_t n = 0; n < kKinds; ++n) savers.emplace_back(saveKind, n);
    for (std::thread& t : savers) t.join();
}

} // namespace

// A caption of one layer the size of the canvas is drawn once by a save,
// to an address and as a draw file with its pictures: its full picture is
// its view composite, which the files above show byte for byte.
TEST_F(QvsFileSaveBytes, ACanvasOfOneLayerIsDrawnOncePerSave)
{
    for (const bool bExport : {false, true}) {
        SCOPED_TRACE(bExport ? "draw file with pictures" : "address");
        CLayerCtrl doc;
        doc.Create(720, 486, nullptr, 1);
        CTestBlock* pBlock = Block(kBlockType, 40, 30, 300, 200, 0x80FF2040);
        doc.GetLayer(0)->AddObject(pBlock);
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        const std::string strRel = bExport ? "once_qvo" : "once_dat";
        fs::create_directories(m_folder.Local(strRel));
        const int nResult = bExport ? qvs.SaveQvo(m_folder.Store(strRel) + u"A001.qvo", 1)
                                    : qvs.SaveDat(m_folder.Store(strRel), 0, 1, nullptr, nullptr);
        ASSERT_EQ(nResult, 1);
        EXPECT_EQ(pBlock->m_nDraws, 1);
    }
}
