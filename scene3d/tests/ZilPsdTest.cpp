// PSD and PSB documents made by the generator: the merged composite by
// colour mode, the run-length rows, the result codes, resources, layers,
// descriptors, the allocation table and the bounds every count is held to.
#include "scene3d/zil30_64/psd/PsdDocument.h"

#include "scene3d/tests/PsdGenerator.h"
#include "scene3d/tests/ZilTestSupport.h"

#include "scene3d/zil30_64/psd/PsdAlloc.h"

#include <cstdlib>
#include <map>

using namespace ziltest;
using namespace zil::psd;
using psdgen::CBe;
using psdgen::CDocSpec;
using psdgen::operator+;

namespace {

// Counts every allocation through the table and remembers the largest.
struct CCountingTable {
    // Number of blocks handed out and not yet released. It is static, like the rest, because the
    // table holds plain function pointers that carry no object.
    static inline long s_nLive = 0;
    static inline size_t s_cbLargest = 0;
    static void* Alloc(size_t cb)
    {
        ++s_nLive;
        s_cbLargest = std::max(s_cbLargest, cb);
        return std::malloc(cb);
    }
    static void* Zeroed(size_t n, size_t cb)
    {
        ++s_nLive;
        s_cbLargest = std::max(s_cbLargest, n * cb);
        return std::calloc(n, cb);
    }
    // One block takes the place of another, so the live count stays as it is.
    static void* Re(void* p, size_t cb) { return std::realloc(p, cb); }
    static void Release(void* p)
    {
        --s_nLive;
        std::free(p);
    }
    CCountingTable()
    {
        // The counters are shared by all instances, so each new one starts them from zero. The
        // table itself is static because SetAllocTable receives its address, and it has to stay
        // valid while it is installed.
        s_nLive = 0, s_cbLargest = 0;
        static const CAllocTable table = {Alloc, Zeroed, Re, Release};
        SetAllocTable(&table);
    }
    // Puts the default functions back. Documents made under this table have to be freed before
    // this runs, so that their release is still counted; tests get that by declaring the CParsed
    // after the counting object.
    ~CCountingTable() { SetAllocTable(nullptr); }
};

// The document keeps pointing into the file's bytes, so it holds them.
struct CParsed {
    Bytes file;
    CDocument* pDoc = DocumentCreate();
    // Both stay at -1 until their step has run, which lets a test tell "not attempted" from a
    // result code.
    int nParse = -1, nComposite = -1;
    explicit CParsed(Bytes bytes, bool bComposite = true) : file(std::move(bytes))
    {
        // The stream starts at position 0 with version 1, for PSB files as well. It points at the
        // member and not at the constructor's argument, whose bytes have been moved away.
        const CStream s {file.data(), file.size(), 0, 1};
        nParse = DocumentParse(pDoc, &s);
        // The composite is tried only on a document that parsed, so after a parse error nComposite
        // remains -1.
        if (nParse == kOk && bComposite) nComposite = DocumentComposite(pDoc);
    }
    ~CParsed() { DocumentFree(pDoc); }
};

// The composite's first entry as R, G, B, A.
Bytes First(const CParsed& p)
{
    uint64_t n = 0;
    const uint32_t* e = DocComposite(p.pDoc, &n);
    if (!e || !n) return {};
    // The 32-bit entry is viewed as bytes, so the order compared in the tests is the order in
    // memory.
    const auto* b = reinterpret_cast<const uint8_t*>(e);
    return Bytes(b, b + 4);
}

// The length comes from the block and not from a closing zero, so text holding zero bytes, such as
// UTF-16, is kept whole.
std::string Text(const CBlock& b) { return std::string(reinterpret_cast<const char*>(b.p), b.cb); }

} // namespace

// Shows how the number of channels and the mode lead to one RGBA entry. A channel beyond the
// mode's colours becomes alpha, without it alpha is 255, and further channels are ignored. CMYK
// samples are stored inverted: 255 means no ink, so four times 255 is white, and a black sample of
// 0 gives black whatever the other inks hold.
TEST(ZilPsd, CompositeByColourMode)
{
    const struct { const char* what; uint16_t mode; std::vector<Bytes> planes; Bytes first; } cases[] = {
        {"RGB, three channels", 3, {{10}, {20}, {30}}, {10, 20, 30, 255}},
        {"RGB, fourth is alpha", 3, {{10}, {20}, {30}, {40}}, {10, 20, 30, 40}},
        {"RGB, alpha and a spot channel", 3, {{10}, {20}, {30}, {40}, {99}}, {10, 20, 30, 40}},
        {"grey, second is alpha", 1, {{70}, {80}}, {70, 70, 70, 80}},
        {"grey alone", 1, {{70}}, {70, 70, 70, 255}},
        {"CMYK without ink is white", 4, {{255}, {255}, {255}, {255}}, {255, 255, 255, 255}},
        {"CMYK full black whatever the inks", 4, {{255}, {0}, {100}, {0}}, {0, 0, 0, 255}},
        {"CMYK fifth channel is alpha", 4, {{255}, {255}, {255}, {255}, {7}}, {255, 255, 255, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDocSpec d;
        d.width = d.height = 1;
        d.mode = c.mode;
        d.planes = c.planes;
        CParsed p(psdgen::Build(d));
        ASSERT_EQ(p.nParse, kOk);
        ASSERT_EQ(p.nComposite, kOk);
        EXPECT_EQ(First(p), c.first);
    }
}

TEST(ZilPsd, ResultCodesOfHeaderAndModes)
{
    // Builds a valid 1 x 1 RGB document and lets the caller change one thing, so each result code
    // can be traced to that single change.
    auto doc = [](auto change) {
        CDocSpec d;
        d.width = d.height = 1;
        d.planes = {{1}, {2}, {3}};
        change(d);
        return psdgen::Build(d);
    };
    Bytes badSig = doc([](CDocSpec&) {});
    // Turns the signature "8BPS" into "8BPX".
    badSig[3] = 'X';
    const Bytes whole = doc([](CDocSpec&) {});
    // A composite of -1 marks files refused while parsing. The later rows split the work
    // differently: an unsupported compression or colour mode still parses, so header, resources
    // and layers remain usable, and only the composite reports it. In the last row two of the
    // three raw samples are left.
    const struct { const char* what; Bytes file; int parse; int composite; } cases[] = {
        {"signature", badSig, kBadSignature, -1},
        {"version 3", doc([](CDocSpec& d) { d.version = 3; }), kBadVersion, -1},
        {"57 channels", doc([](CDocSpec& d) { d.planes.assign(57, {1}); }), kBadChannelCount, -1},
        {"depth 7", doc([](CDocSpec& d) { d.depth = 7; }), kBadDepth, -1},
        {"mode 16", doc([](CDocSpec& d) { d.mode = 16; }), kBadColourMode, -1},
        {"width 30001 in a PSD", doc([](CDocSpec& d) { d.width = 30001; }), kBadSize, -1},
        {"height 0", doc([](CDocSpec& d) { d.height = 0; }), kBadSize, -1},
        {"width 300001 in a PSB", doc([](CDocSpec& d) { d.version = 2, d.width = 300001; }), kBadSize, -1},
        {"ZIP", doc([](CDocSpec& d) { d.compression = 2; }), kOk, kUnsupportedCompression},
        {"code 4", doc([](CDocSpec& d) { d.compression = 4; }), kOk, kUnsupportedCompression},
        {"bitmap", doc([](CDocSpec& d) { d.mode = 0; }), kOk, kUnsupportedColourMode},
        {"indexed", doc([](CDocSpec& d) { d.mode = 2; }), kOk, kUnsupportedColourMode},
        {"multichannel", doc([](CDocSpec& d) { d.mode = 7; }), kOk, kUnsupportedColourMode},
        {"duotone", doc([](CDocSpec& d) { d.mode = 8; }), kOk, kUnsupportedColourMode},
        {"Lab", doc([](CDocSpec& d) { d.mode = 9; }), kOk, kUnsupportedColourMode},
        {"raw data cut short", Bytes(whole.begin(), whole.end() - 1), kOk, kPastData},
    };
    CZilFolder dir("psd-codes");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CParsed p(c.file);
        EXPECT_EQ(p.nParse, c.parse);
        if (c.composite != -1) {
            EXPECT_EQ(p.nComposite, c.composite);
        }
        // zilCreateFromPSD does not pass the code on: the failure of either step reaches its
        // caller as a null image. The smart pointer releases the image should one come back after
        // all.
        EXPECT_EQ(CImagePtr(zilCreateFromPSD(dir.Write("c.psd", c.file).c_str(), ZIL_FORMAT_RGBA)), nullptr);
    }
    EXPECT_EQ(DocumentParse(nullptr, nullptr), kNoStream);
}

TEST(ZilPsd, WideDocumentAsPsbAndSixteenBitSamples)
{
    CZilFolder dir("psd-wide");
    CDocSpec d;
    d.version = 2;
    d.width = 30001;
    d.height = 1;
    d.compression = 1;
    d.planes = {Bytes(30001, 9), Bytes(30001, 8), Bytes(30001, 7)};
    // The last column gets a value of its own, so the check at x = 30000 fails if the row is
    // decoded short or shifted. Width 30001 is one more than version 1 accepts, which is why the
    // document is a PSB.
    d.planes[0][30000] = 200;
    CImagePtr p(zilCreateFromPSD(dir.Write("w.psb", psdgen::Build(d)).c_str(), ZIL_FORMAT_BGRA));
    ASSERT_TRUE(p);
    EXPECT_EQ(zilGetWidth(p.get()), 30001);
    EXPECT_EQ(Pixel(p.get(), 30000, 0), Bytes({200, 8, 7, 255}));

    // 16-bit samples: each pixel takes its samples' high bytes.
    CDocSpec s;
    s.width = 3;
    s.height = 1;
    s.depth = 16;
    // Samples are big-endian pairs. The red ones have large low bytes on purpose: 0x01FF must
    // become 1, where rounding to the nearest 8-bit value would give 2.
    s.planes = {{1, 0xFF, 2, 0xFE, 3, 0xFD}, {10, 0, 20, 0, 30, 0}, {100, 1, 110, 1, 120, 1}};
    CImagePtr q(zilCreateFromPSD(dir.Write("s.psd", psdgen::Build(s)).c_str(), ZIL_FORMAT_RGBA));
    ASSERT_TRUE(q);
    EXPECT_EQ(Rgba(q.get()), Bytes({1, 10, 100, 255, 2, 20, 110, 255, 3, 30, 120, 255}));
}

TEST(ZilPsd, RunLengthRows)
{
    // One 4 x 1 grey channel: header 128 is skipped, a run of three, a
    // literal.
    auto file = [](const Bytes& rows, uint16_t cbRow) {
        CDocSpec d;
        d.width = 4, d.height = 1, d.mode = 1;
        d.planes = {{}};
        Bytes out = psdgen::Build(d);
        // Build ends the file with the 2-byte compression code, as the only plane is empty.
        // Removing it makes room for a hand-made tail: code 1, a table with one row length, then
        // the packed row.
        out.pop_back(), out.pop_back();
        CBe r;
        r.U16(1).U16(cbRow).Raw(rows);
        out.insert(out.end(), r.b.begin(), r.b.end());
        return out;
    };
    // Channel count 1 with no raw bytes: the generator wrote no plane.
    CParsed ok(file({128, 0xFE, 5, 0x00, 6}, 5));
    ASSERT_EQ(ok.nParse, kOk);
    EXPECT_EQ(ok.nComposite, kOk);
    uint64_t n = 0;
    const auto* e = reinterpret_cast<const uint8_t*>(DocComposite(ok.pDoc, &n));
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(Bytes({e[0], e[4], e[8], e[12]}), Bytes({5, 5, 5, 6}));

    // Each row breaks one bound. 0xFD would repeat 4 times and fit, but its table entry claims 40
    // bytes where 2 exist. 0xFC repeats 5 times into a width of 4. 0x03 announces 4 literal bytes
    // and only 2 follow in the row. The unpacker must stop with kPastData instead of reading or
    // writing on.
    const struct { const char* what; Bytes rows; uint16_t cbRow; } failures[] = {
        {"row table entry past the data", {0xFD, 5}, 40},
        {"packet past the output", {0xFC, 5}, 2},
        {"literal past its row", {0x03, 1, 2}, 3},
    };
    CZilFolder dir("psd-rle");
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        const Bytes bytes = file(f.rows, f.cbRow);
        CParsed p(bytes);
        EXPECT_EQ(p.nComposite, kPastData);
        EXPECT_EQ(CImagePtr(zilCreateFromPSD(dir.Write("r.psd", bytes).c_str(), ZIL_FORMAT_RGBA)), nullptr);
    }
}

TEST(ZilPsd, SmallFilesCannotAskForGigabytes)
{
    CCountingTable counting;
    // A PSB of 300000 x 300000 with four channels, run-length coded, in a
    // few hundred bytes; and a raw one.
    for (uint16_t nCompression : {0, 1}) {
        SCOPED_TRACE(nCompression);
        CDocSpec d;
        d.version = 2;
        // At 4 bytes per pixel this composite would take 360 GB. The sizes are legal for a PSB, so
        // the header passes and the request has to be refused by comparing it with the bytes
        // present.
        d.width = d.height = 300000;
        d.compression = 0;
        d.planes = {{}, {}, {}, {}};
        Bytes file = psdgen::Build(d);
        // With empty planes the file ends in the big-endian compression code, so its last byte
        // selects 0 or 1. The 400 zero bytes added next are too few for either the row table or
        // the raw planes.
        file[file.size() - 1] = uint8_t(nCompression);
        file.resize(file.size() + 400, 0);
        {
            // The inner block destroys the document before the live count is read. The size limit
            // of 4096 shows that the data was measured before memory was asked for, not after.
            CParsed p(file);
            EXPECT_EQ(p.nParse, kOk);
            EXPECT_EQ(p.nComposite, kPastData);
        }
        EXPECT_LT(CCountingTable::s_cbLargest, 4096u);
        EXPECT_EQ(CCountingTable::s_nLive, 0) << "every path frees everything";
    }
    // A layer count and a descriptor item count far beyond the bytes.
    CBe desc;
    // Announces 0x7FFFFFFF items and then ends, so a reader that reserves space by the count would
    // ask for gigabytes.
    desc.Unicode("").Key("null").U32(0x7FFFFFFF);
    CDocSpec d;
    d.width = d.height = 1;
    d.planes = {{1}, {2}, {3}};
    d.resources = psdgen::Resource(1065, "", CBe().U32(16).Raw(desc.b).b);
    // The layer info is 2 bytes long and the count 0x7FFF uses them up, leaving no room for a
    // single layer record. The parse still succeeds, with no layers.
    d.layerSection = CBe().U32(2).U16(0x7FFF).U32(0).b;
    {
        CParsed p(psdgen::Build(d));
        EXPECT_EQ(p.nParse, kOk);
        EXPECT_EQ(LayerCount(p.pDoc), 0u);
        ASSERT_TRUE(ResourceById(p.pDoc, 1065));
        EXPECT_EQ(ResourceById(p.pDoc, 1065)->descriptor->items->count, 0u);
    }
    EXPECT_LT(CCountingTable::s_cbLargest, 4096u);
    EXPECT_EQ(CCountingTable::s_nLive, 0);
}

TEST(ZilPsd, AllocationTableDefaultsAndRestores)
{
    {
        CCountingTable counting;
        CDocSpec d;
        d.width = d.height = 1;
        d.planes = {{1}, {2}, {3}};
        // Declared after the counting object and so destroyed before it: the document's blocks go
        // back through the same table that handed them out, and the count returns to 0.
        CParsed p(psdgen::Build(d));
        EXPECT_GT(CCountingTable::s_nLive, 0);
    }
    EXPECT_EQ(CCountingTable::s_nLive, 0);
    EXPECT_EQ(GetAllocTable().pfnAlloc, &std::malloc) << "null restores the C run time's";
}

TEST(ZilPsd, StreamReadsAndBlocks)
{
    const uint8_t data[] = {0, 0, 0, 3, 'a', 'b', 'c', 0x12};
    CStream s {data, sizeof data, 0, 1};
    bool ok = true;
    // Reads the 4-byte length 3 and accepts it because 4 bytes remain. The block then takes "abc"
    // and leaves the position at 7, with one byte to go.
    EXPECT_EQ(s.CheckedLength(ok), 3u);
    CBlock b = s.Block(3, ok);
    EXPECT_EQ(Text(b), "abc");
    EXPECT_EQ(b.p[3], 0) << "one byte longer, holding 0";
    FreeBlock(b);
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.U16(ok), 0u);
    EXPECT_FALSE(ok) << "a failed read clears ok";
    EXPECT_EQ(s.pos, 7u) << "and leaves the position";
    // Reads clear ok but do not set it again, so one flag can cover a run of reads and be tested
    // once at the end. The test resets it by hand to look at the next failure alone.
    ok = true;
    b = s.Block(2, ok);
    EXPECT_FALSE(ok);
    // Even a failed block has a readable zero byte at p and is passed to FreeBlock like a good
    // one, so callers need no separate path for it.
    EXPECT_EQ(b.cb, 0u);
    EXPECT_EQ(b.p[0], 0);
    FreeBlock(b);
    const uint8_t lengths[] = {0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 1, 'x'};
    CStream v2 {lengths, sizeof lengths, 0, 2};
    ok = true;
    // Version 2 makes section lengths 8 bytes wide. After the first one 9 bytes remain, so 10 is
    // answered with 0, but ok stays true and the position has moved on. That is why the next call
    // reads the length 1, which fits the single byte left.
    EXPECT_EQ(v2.SectionLength(ok), 0u) << "10 bytes do not remain";
    EXPECT_EQ(v2.SectionLength(ok), 1u);
    EXPECT_TRUE(ok);
}

TEST(ZilPsd, ListsBothWays)
{
    // The callback has to be a plain function, and a lambda can use a static without capturing it.
    // A static keeps its value between runs, so it is reset when the test is repeated in one
    // process.
    static int s_nDestroyed = 0;
    s_nDestroyed = 0;
    CList* l = ListCreate([](void*) { ++s_nDestroyed; });
    int a = 1, b = 2, c = 3;
    ASSERT_TRUE(ListPushBack(l, &b));
    ASSERT_TRUE(ListPushFront(l, &a));
    ASSERT_TRUE(ListPushBack(l, &c));
    EXPECT_EQ(l->count, 3u);
    EXPECT_EQ(ListAt(l, 0), &a);
    EXPECT_EQ(ListAt(l, 2), &c);
    EXPECT_EQ(ListAt(l, 3), nullptr);
    std::vector<int> forward, backward;
    for (CListNode* n = ListFirst(l); n; n = ListNext(n)) forward.push_back(*static_cast<int*>(n->item));
    for (CListNode* n = ListLast(l); n; n = ListPrev(n)) backward.push_back(*static_cast<int*>(n->item));
    EXPECT_EQ(forward, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(backward, std::vector<int>({3, 2, 1}));
    const int key = 2;
    auto compare = [](const void* i, const void* k) { return *static_cast<const int*>(i) - *static_cast<const int*>(k); };
    EXPECT_EQ(ListFind(l, &key, compare), &b);
    // Without a compare function the search goes by address: &c is found, while &key is not,
    // although the value 2 is in the list as b.
    EXPECT_EQ(ListFind(l, &c, nullptr), &c);
    EXPECT_EQ(ListFind(l, &key, nullptr), nullptr);
    EXPECT_EQ(ListPopBack(l), &c);
    EXPECT_EQ(ListPopFront(l), &a);
    EXPECT_EQ(l->count, 1u);
    ListFree(l);
    // Two items were popped, so ListFree calls the destroy function only for b. Popping hands the
    // item back without destroying it.
    EXPECT_EQ(s_nDestroyed, 1) << "popped items are the caller's";
}

TEST(ZilPsd, ResourceBlocks)
{
    const Bytes next = psdgen::Resource(1001, "", {3, 4});
    // The name is a length byte plus characters, padded to an even size: "a" takes 2 bytes and
    // needs no pad, "ab" takes 3 and needs one. The data is padded the same way. A pad missed or
    // counted twice would shift the block after it, which is why resource 1001 follows. The count
    // shows where a failure strikes: a bad block header adds nothing, while a block whose contents
    // have a bad version is already in the list.
    const struct { const char* what; Bytes section; int code; uint32_t count; } cases[] = {
        {"name of one character: no pad", psdgen::Resource(1000, "a", {1, 2}) + next, kOk, 2},
        {"name of two characters: its pad is consumed", psdgen::Resource(1000, "ab", {1, 2}) + next, kOk, 2},
        {"odd data size: its pad after the data", psdgen::Resource(1000, "", {1, 2, 3}) + next, kOk, 2},
        {"data size 0", CBe().Str("8BIM").U16(1000).U16(0).U32(0).b, kPastData, 0},
        {"wrong signature", CBe().Str("8BIX").U16(1000).U16(0).U32(2).U16(0).b, kBadResource, 0},
        {"slices of version 5", psdgen::Resource(1050, "", CBe().U32(5).b), kBadSlicesVersion, 1},
        {"descriptor of version 15", psdgen::Resource(1088, "", CBe().U32(15).U32(0).b), kBadDescriptorVersion, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDocSpec d;
        d.width = d.height = 1;
        d.planes = {{1}, {2}, {3}};
        d.resources = c.section;
        CParsed p(psdgen::Build(d), false);
        EXPECT_EQ(p.nParse, c.code);
        EXPECT_EQ(ResourceCount(p.pDoc), c.count);
        if (c.code == kOk) {
            ASSERT_TRUE(ResourceById(p.pDoc, 1001));
            const CResource* r = ResourceById(p.pDoc, 1001);
            // dataPos is an offset from the start of the file and not from the resource section,
            // so it is added to the stream's base pointer.
            EXPECT_EQ(Bytes(p.pDoc->image->stream.p + r->dataPos, p.pDoc->image->stream.p + r->dataPos + 2), Bytes({3, 4}));
        }
    }

    // Typed contents: guides, samplers, a descriptor.
    CBe desc;
    desc.U32(16).Unicode("").Key("null").U32(1).Key("Wdth").Str("long").U32(42);
    CDocSpec d;
    d.width = d.height = 1;
    d.planes = {{1}, {2}, {3}};
    // Guide positions are stored in 32nds of a pixel: 64 * 32 in the file is read back as 64. The
    // sampler written next to it carries 5, 6, 7 and 8 in its fields, and the depth is the last of
    // them.
    d.resources = psdgen::Resource(1032, "", CBe().U32(1).U32(0).U32(0).U32(1).U32(64 * 32).U8(1).b) +
                  psdgen::Resource(1073, "", CBe().U32(2).U32(1).U32(5).U32(6).U16(7).U16(8).b) +
                  psdgen::Resource(1065, "", desc.b);
    CParsed p(psdgen::Build(d), false);
    ASSERT_EQ(p.nParse, kOk);
    const CResource* guides = ResourceById(p.pDoc, 1032);
    ASSERT_TRUE(guides && guides->guideCount == 1);
    EXPECT_EQ(guides->guides[0].location, 64);
    EXPECT_EQ(guides->guides[0].direction, 1);
    const CResource* samplers = ResourceById(p.pDoc, 1073);
    ASSERT_TRUE(samplers && samplers->samplerCount == 1);
    EXPECT_EQ(samplers->samplers[0].depth, 8);
    int64_t nWidth = 0;
    EXPECT_TRUE(ValueAsLong(DescFind(ResourceById(p.pDoc, 1065)->descriptor, "Wdth"), &nWidth));
    EXPECT_EQ(nWidth, 42);
}

namespace {

// Builds the layer block that states a divider type: the groups test expects 3 to close a group,
// and the "lsdk" block with 1 to open one.
Bytes Divider(uint32_t nType) { return psdgen::Info("lsct", CBe().U32(nType).b); }

} // namespace

TEST(ZilPsd, LayersAndGroups)
{
    using psdgen::CLayerSpec;
    // Layers 0 and 2 have only their names to mark a group, and layer 1 only its divider. Layer 3
    // has all of them in conflict: its name and "lsct" say end, "lsdk" says start, and start must
    // win. Layers 4 and 5 belong to neither side and test protection, id, flags and the Unicode
    // name.
    std::vector<CLayerSpec> layers(6);
    layers[0].name = "</Layer group>";
    layers[1].name = "anything";
    layers[1].infos = Divider(3);
    layers[2].name = "<Layer group>";
    layers[3].name = "</Layer group>";
    layers[3].infos = psdgen::Info("lsdk", CBe().U32(1).b) + Divider(3);   // "lsdk" is looked at first
    layers[4].infos = psdgen::Info("lspf", CBe().U32(0x80000000).b) + psdgen::Info("lyid", CBe().U32(77).b);
    layers[4].flags = 2;
    layers[5].infos = psdgen::Info("lspf", CBe().U32(4).b) + psdgen::Info("luni", CBe().Unicode("Ab").b);
    CDocSpec d;
    d.width = d.height = 1;
    d.planes = {{1}, {2}, {3}};
    // The layer count is written as -6. Its size is the number of layers, and the minus sign says
    // that the merged image has transparency, so 6 layers and a flag of 1 are expected.
    d.layerSection = psdgen::LayerSection(layers, -6);
    CParsed p(psdgen::Build(d));
    ASSERT_EQ(p.nParse, kOk);
    ASSERT_EQ(LayerCount(p.pDoc), 6u);
    EXPECT_EQ(MergedTransparency(p.pDoc), 1);
    const struct { bool start, end; } groups[] = {{false, true}, {false, true},  {true, false},
                                                  {true, false}, {false, false}, {false, false}};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(LayerGroupStart(LayerAt(p.pDoc, i)), groups[i].start) << i;
        EXPECT_EQ(LayerGroupEnd(LayerAt(p.pDoc, i)), groups[i].end) << i;
    }
    bool t, c, pos;
    // The top bit of "lspf" protects transparency, colour and position together, while the value 4
    // on layer 5 protects position alone.
    LayerProtection(LayerAt(p.pDoc, 4), &t, &c, &pos);
    EXPECT_TRUE(t && c && pos);
    LayerProtection(LayerAt(p.pDoc, 5), &t, &c, &pos);
    EXPECT_TRUE(!t && !c && pos);
    EXPECT_EQ(LayerId(LayerAt(p.pDoc, 4)), 77);
    // Flag bit 2 hides a layer, so layer 4 is invisible and layer 5, without it, is shown.
    EXPECT_FALSE(LayerVisible(LayerAt(p.pDoc, 4)));
    EXPECT_TRUE(LayerVisible(LayerAt(p.pDoc, 5)));
    ASSERT_TRUE(LayerUnicodeName(LayerAt(p.pDoc, 5)));
    // The name is kept as big-endian UTF-16, as it stands in the file. The length of 4 is needed
    // because the text begins with a zero byte.
    EXPECT_EQ(Text(*LayerUnicodeName(LayerAt(p.pDoc, 5))), std::string("\0A\0b", 4));
    EXPECT_EQ(Text(LayerAt(p.pDoc, 2)->name), "<Layer group>");
}

TEST(ZilPsd, LayerPixelsAndChannelCounts)
{
    using psdgen::CLayerSpec;
    CLayerSpec rgb;
    // Bottom and right are exclusive: 3 - 1 gives 2 rows and 5 - 2 gives 3 columns, so each
    // channel holds 6 samples. Channels 0 to 2 are the colours and -1 is alpha. Channel -2 is all
    // zeros and must leave no trace in the pixels.
    rgb.top = 1, rgb.left = 2, rgb.bottom = 3, rgb.right = 5;   // 3 x 2
    rgb.channels = {{0, psdgen::ChannelData({1, 1, 1, 2, 2, 2}, 2, true)},
                    {1, psdgen::ChannelData({3, 3, 3, 4, 4, 4}, 2, false)},
                    {2, psdgen::ChannelData({5, 5, 5, 6, 6, 6}, 2, true)},
                    {-1, psdgen::ChannelData({9, 9, 9, 8, 8, 8}, 2, false)},
                    {-2, psdgen::ChannelData({0, 0, 0, 0, 0, 0}, 2, false)}};
    // Placed between two full layers, it shows that a layer without channels takes up no channel
    // data: were the reader to lose its place here, the pixels of the third layer would be wrong.
    CLayerSpec none;   // no channels
    none.bottom = none.right = 0;
    CLayerSpec after = rgb;
    CDocSpec d;
    d.width = d.height = 1;
    d.planes = {{1}, {2}, {3}};
    d.layerSection = psdgen::LayerSection({rgb, none, after}, 3);
    CParsed p(psdgen::Build(d));
    ASSERT_EQ(p.nParse, kOk);
    ASSERT_EQ(LayerCount(p.pDoc), 3u);
    EXPECT_EQ(LayerAt(p.pDoc, 1)->channelCount, 0);
    for (uint32_t i : {0u, 2u}) {
        SCOPED_TRACE(i);
        uint32_t* pEntries = nullptr;
        uint64_t n = 0;
        ASSERT_EQ(LayerPixels(p.pDoc, LayerAt(p.pDoc, i), &pEntries, &n), kOk);
        ASSERT_EQ(n, 6u);
        const auto* e = reinterpret_cast<const uint8_t*>(pEntries);
        EXPECT_EQ(Bytes(e, e + 4), Bytes({1, 3, 5, 9}));
        // Offset 20 is the sixth and last entry, taken from the second row, so both rows are
        // checked.
        EXPECT_EQ(Bytes(e + 20, e + 24), Bytes({2, 4, 6, 8}));
        // LayerPixels gives the array to its caller, who returns it with Free, the counterpart in
        // the allocation table.
        Free(pEntries);
    }
    uint32_t* pEntries = nullptr;
    uint64_t n = 0;
    EXPECT_EQ(LayerPixels(p.pDoc, LayerAt(p.pDoc, 1), &pEntries, &n), kNoLayer) << "an empty rectangle";
}

TEST(ZilPsd, DescriptorsStopAtUnknownKindsAndConvert)
{
    CBe desc;
    // Nine items are announced and nine are written, so the count is not what ends the reading: it
    // is the kind "XXXX" in the eighth. Its size is unknown, which leaves no way to find the
    // ninth.
    desc.Unicode("").Key("null").U32(9);
    desc.Key("Lng ").Str("long").U32(uint32_t(-5));
    desc.Key("Dbl ").Str("doub").F64(2.5);
    desc.Key("Unt ").Str("UntF").Str("#Pxl").F64(-1.25);
    desc.Key("Fls ").Str("UnFl").Str("#Pxl").U32(2).F64(3.0).F64(4.0);
    desc.Key("Cmp ").Str("comp").U64(1ull << 40);
    desc.Key("Tiny").Str("doub").F64(1e-17);
    desc.Key("Txt ").Str("TEXT").Unicode("12.5");
    desc.Key("Bad ").Str("XXXX").U32(1);
    desc.Key("Late").Str("long").U32(1);
    CDocSpec d;
    d.width = d.height = 1;
    d.planes = {{1}, {2}, {3}};
    // The unknown kind ends the descriptor; the next block is read from
    // its own position.
    d.resources = psdgen::Resource(1088, "", CBe().U32(16).Raw(desc.b).b) + psdgen::Resource(1001, "", {7, 7});
    CParsed p(psdgen::Build(d));
    ASSERT_EQ(p.nParse, kOk);
    ASSERT_EQ(ResourceCount(p.pDoc), 2u);
    const CDescriptor* pDesc = ResourceById(p.pDoc, 1088)->descriptor;
    ASSERT_TRUE(pDesc);
    // Stopping early is recorded in the descriptor and is not an error: the items read before the
    // unknown kind stay available, and the parse returns kOk.
    EXPECT_EQ(pDesc->stopped, 1);
    EXPECT_EQ(DescFind(pDesc, "Late"), nullptr);
    double v = 0;
    int64_t n = 0;
    bool b = true;
    // Conversion to an integer cuts towards zero: 2.5 gives 2 and -1.25 gives -1. A list of
    // numbers answers with its first, here 3, and text is read as a number, so "12.5" gives 12.
    // The value 1e-17 survives as a double but counts as false, so the test for true allows a
    // small margin around zero.
    const struct { const char* key; double dbl; int64_t lng; bool boolean; } cases[] = {
        {"Lng ", -5, -5, true},  {"Dbl ", 2.5, 2, true}, {"Unt ", -1.25, -1, true},       {"Fls ", 3, 3, true},
        {"Cmp ", 1099511627776.0, 1ll << 40, true},      {"Tiny", 1e-17, 0, false},       {"Txt ", 12.5, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const CDescValue* pValue = DescFind(pDesc, c.key);
        ASSERT_TRUE(pValue);
        EXPECT_TRUE(ValueAsDouble(pValue, &v));
        EXPECT_EQ(v, c.dbl);
        EXPECT_TRUE(ValueAsLong(pValue, &n));
        EXPECT_EQ(n, c.lng);
        EXPECT_TRUE(ValueAsBool(pValue, &b));
        EXPECT_EQ(b, c.boolean);
    }
    ASSERT_TRUE(ValueData(DescFind(pDesc, "Txt ")));
    // Only values that hold bytes of their own, such as text, have data to point at; a plain
    // number gives null.
    EXPECT_EQ(ValueData(DescFind(pDesc, "Lng ")), nullptr);
}

TEST(ZilPsd, SectionEndBlocksHoldSixteenBitLayers)
{
    using psdgen::CLayerSpec;
    CLayerSpec l;
    l.name = "deep";
    // The ordinary layer list is empty and the two layers sit in "Lr16" instead. "Patt" with its
    // odd length of 3 comes first, so "Lr16" is found only if the reader steps over that block
    // correctly.
    const Bytes ends = psdgen::Info("Patt", Bytes(3, 0)) + psdgen::Info("Lr16", psdgen::LayerInfoBody({l, l}, 2));
    CDocSpec d;
    d.width = d.height = 1;
    d.planes = {{1}, {2}, {3}};
    d.layerSection = psdgen::LayerSection({}, 0, ends);
    CParsed p(psdgen::Build(d));
    ASSERT_EQ(p.nParse, kOk);
    EXPECT_EQ(LayerCount(p.pDoc), 2u);
    EXPECT_EQ(Text(LayerAt(p.pDoc, 1)->name), "deep");
    EXPECT_TRUE(SectionInfo(p.pDoc, "Patt"));
    // A broken block at the end never fails the parse.
    CDocSpec broken = d;
    // Only the block's signature is wrong. The layers it might have held are lost, but the
    // document still parses.
    broken.layerSection = psdgen::LayerSection({}, 0, CBe().Str("8BIX").Str("Lr16").U32(0).b);
    EXPECT_EQ(CParsed(psdgen::Build(broken)).nParse, kOk);
    // Checked on the intact document: its merged pixel lies behind the blocks at the section's end
    // and must still be found there.
    EXPECT_EQ(First(p), Bytes({1, 2, 3, 255}));
}
