// Writes the seed corpora of the fuzz targets with the system's own
// writers: fuzz_make_seeds FUZZ_FOLDER writes FUZZ_FOLDER/corpus/<target>/.
// Seeds are kept small (a few kB) so that the fuzzer mutates structure,
// not bulk. Targets that take a selector byte get it in front of the file.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "datareaders/WindTrackIo.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawTimer.h"
#include "engine/scenestore/Autotext.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/DrawChar.h"
#include "engine/scenestore/Csv.h"
#include "engine/primitives/DrawGraph2.h"
#include "engine/primitives/DrawText2.h"
#include "engine/primitives/KWDecorate.h"
#include "engine/primitives/KWDrawFilter.h"
#include "engine/primitives/KWFillMap.h"
#include "engine/scenestore/CashCollection.h"
#include "datareaders/tests/XlsxTestWorkbook.h"
#include "scene3d/tests/PsdGenerator.h"
#include "scene3d/tests/Lm3dModelFixtures.h"
#include "scene3d/Lumora3DRender/TrackingReceiver.h"
#include "fuzz/FuzzSupport.h"
#include "tools/CptGraphCreate/CptGraphCreateDoc.h"
#include "tools/CptGraphCreate/tests/ChartTemplateObjects.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "system/net/KwkSockBlock.h"
#include "raster/DrawGraph.h"
#include "raster/DrawText.h"
#include "raster/ImgFile.h"
#include "raster/ImgFileLT.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrRecordFiles.h"
#include "outside/gvcodec/GVHQCore.h"
#include "outside/gvcodec/gvcodec.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/import/Vyr3DImport.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/CollectObject.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLinePlus.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EdgePrimitive.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/Effect.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#ifdef KW_SEEDS_PROGRAMME
#include "programme/data/ItemCoopeRation.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/data/QvsScData.h"
#include "programme/data/QvsScSelectInit.h"
#endif

namespace {

std::string g_strCorpus;

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes, int nSelector = -1)
{
    const std::string folder = g_strCorpus + "/" + target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "/" + name, std::ios::binary);
    if (nSelector >= 0) out.put(static_cast<char>(nSelector));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutText(const std::string& target, const std::string& name, const std::string& text, int nSelector = -1)
{
    Put(target, name, std::vector<uint8_t>(text.begin(), text.end()), nSelector);
}

std::string Temp(const std::string& name) { return kwfuzz::Folder() + "/" + name; }

// The seeds come out byte for byte the same on every run and machine, so
// that a corpus change in a commit is a change of a writer: what a writer
// stamps with the clock is set to one fixed time below, and files whose own
// path goes into a seed are made in this one folder. A lock beside it keeps
// two runs from sharing it; a folder that a run which died left behind is
// made again (a link or another user's entry there is refused).
class CFixedFolder {
public:
    static constexpr const char* kPath = "/tmp/kw_make_seeds";
    CFixedFolder()
    {
        m_hLock = ::open("/tmp/kw_make_seeds.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_hLock < 0 || ::flock(m_hLock, LOCK_EX) != 0) return;
        struct stat st {};
        if (::lstat(kPath, &st) == 0) {
            if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
            std::error_code ec;
            std::filesystem::remove_all(kPath, ec);
        }
        m_bReady = ::mkdir(kPath, 0700) == 0;
    }
    ~CFixedFolder()
    {
        if (m_bReady) {
            std::error_code ec;
            std::filesystem::remove_all(kPath, ec);
        }
        if (m_hLock >= 0) ::close(m_hLock);
    }
    CFixedFolder(const CFixedFolder&) = delete;
    CFixedFolder& operator=(const CFixedFolder&) = delete;
    bool Ready() const { return m_bReady; }

private:
    int m_hLock = -1;
    bool m_bReady = false;
};

// The writers' clock stamps, set to one time: 1 January 1980, 00:00.
void FixZipTimes(std::vector<uint8_t>& zip)
{
    const auto u16 = [&](size_t at) { return size_t(zip[at]) | size_t(zip[at + 1]) << 8; };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    const auto stamp = [&](size_t at) {
        if (at + 4 > zip.size()) return;
        zip[at] = zip[at + 1] = 0;       // 00:00:00
        zip[at + 2] = 0x21;              // day 1, month 1, 1980
        zip[at + 3] = 0;
    };
    if (zip.size() < 22) return;
    size_t end = zip.size() - 22;
    while (end > 0 && u32(end) != 0x06054b50) --end;
    if (u32(end) != 0x06054b50) return;
    size_t at = u32(end + 16);
    for (size_t n = u16(end + 10); n > 0 && at + 46 <= zip.size() && u32(at) == 0x02014b50; --n) {
        stamp(at + 12);
        const size_t local = u32(at + 42);
        if (local + 30 <= zip.size() && u32(local) == 0x04034b50) stamp(local + 10);
        at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
    }
}

void FixFbxStamp(std::string& text)
{
    const size_t begin = text.find("CreationTimeStamp:");
    const size_t end = begin == std::string::npos ? begin : text.find('}', begin);
    if (end == std::string::npos) return;
    std::string block = text.substr(begin, end - begin);
    for (const char* pszField : {"Year", "Month", "Day", "Hour", "Minute", "Second", "Millisecond"}) {
        const std::string key = std::string("\t") + pszField + ": ";
        const size_t at = block.find(key);
        if (at == std::string::npos) continue;
        const size_t value = at + key.size(), stop = block.find('\n', value);
        const char* pszFixed = std::strcmp(pszField, "Year") == 0 ? "1980"
                               : (std::strcmp(pszField, "Month") == 0 || std::strcmp(pszField, "Day") == 0) ? "1" : "0";
        block.replace(value, (stop == std::string::npos ? block.size() : stop) - value, pszFixed);
    }
    text.replace(begin, end - begin, block);
}

// Assimp's binary dump opens with "ASSIMP.binary-dump." and the time of the
// dump in the C library's 24-character form.
void FixAssbinStamp(std::vector<uint8_t>& dump)
{
    static const char s_szPrefix[] = "ASSIMP.binary-dump.";
    static const char s_szTime[] = "Tue Jan  1 00:00:00 1980";
    const size_t nPrefix = sizeof s_szPrefix - 1, nTime = sizeof s_szTime - 1;
    if (dump.size() < nPrefix + nTime || std::memcmp(dump.data(), s_szPrefix, nPrefix) != 0) return;
    std::memcpy(dump.data() + nPrefix, s_szTime, nTime);
}

// One piece of an input made of pieces: its 16-bit length and its bytes.
void AppendPiece(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    out.push_back(uint8_t(bytes.size() & 0xFF));
    out.push_back(uint8_t(bytes.size() >> 8));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void Picture(CKWFrameBuffer& fb, LONG w, LONG h)
{
    fb.CreateFrameBuffer(w, h, 1);
    for (LONG i = 0; i < w * h; ++i) fb.GetBufferDWord()[i] = (i % 3 ? 0xFF2080C0u : 0x80FF0000u) + static_cast<DWORD>(i);
}

void ImageSeeds()
{
    CKWFrameBuffer fb;
    Picture(fb, 7, 5);
    // Selector bytes of the image_file and kit targets, by extension.
    const struct { const char* ext; int nImageFile; int nKit; } formats[] = {
        {"tga", 0, -1}, {"pct", 1, -1}, {"bmp", 2, -1}, {"png", 4, 0}, {"jpg", 5, 1},
        {"tif", 6, 2},  {"webp", 9, 3}, {"jp2", 10, 4}, {"gif", 7, 6},
    };
    CImgFileLT::LoadLibraries();
    for (const auto& f : formats) {
        const std::string path = Temp(std::string("seed.") + f.ext);
        int nResult;
        if (f.nKit < 0) {
            CImgFile img;
            nResult = img.SaveImage(&fb, CString(path));
        } else {
            CImgFileLT kit;
            nResult = static_cast<int>(kit.SaveImage(&fb, CString(path), 0));
        }
        if (nResult != 0) {
            std::fprintf(stderr, "cannot write a %s seed\n", f.ext);
            continue;
        }
        const std::vector<uint8_t> bytes = ReadAll(path);
        Put("image_file", std::string("seed.") + f.ext, bytes, f.nImageFile);
        if (f.nKit >= 0) Put("kit", std::string("seed.") + f.ext, bytes, f.nKit);
        if (std::strcmp(f.ext, "tga") == 0) Put("targa", "seed.tga", bytes);
        if (std::strcmp(f.ext, "pct") == 0) Put("pict", "seed.pct", bytes);
        if (std::strcmp(f.ext, "bmp") == 0) Put("dib", "seed.bmp", bytes);
        if (std::strcmp(f.ext, "gif") == 0) Put("gif", "seed.gif", bytes);
    }
    // A 3 x 2 RGB PSD with raw planes and no layer section; the kit writes
    // no PSD of its own.
    std::vector<uint8_t> psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 3, 0, 8, 0, 3,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 18; ++i) psd.push_back(static_cast<uint8_t>(i * 14));
    Put("psd", "plain.psd", psd);
    Put("kit", "plain.psd", psd, 7);
    Put("image_file", "plain.psd", psd, 8);
}

template <class T>
std::vector<uint8_t> Record(T& object)
{
    const std::string path = Temp("seed.rec");
    {
        CFile file;
        if (!file.Open(CString(path), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return {};
        object.Write(&file);
    }
    return ReadAll(path);
}

void RecordSeeds()
{
    CImgFile img(u"D:\\Caption\\pic\\logo.tga", 10, 20, 1);
    Put("records_2d", "ifo0", Record(img), 0);
    CDrawText text;
    text.SetDefault();
    text.SetString(u"テロップ ABC");
    Put("records_2d", "dto0", Record(text), 1);
    CDrawGraph graph;
    graph.SetDefault();
    const RECT rc = {2, 3, 40, 30};
    graph.SetEllipse(&rc);
    Put("records_2d", "dgo0", Record(graph), 2);

    const std::string arc = Temp("seed.arc");
    {
        CFile file;
        file.Open(CString(arc), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CArchive ar(&file, CArchive::store);
        ar << BYTE(0);
        ar.WriteCount(3);
        ar << BYTE(1) << CString(u"名前") << BYTE(2) << DWORD(0x12345678) << BYTE(1) << CString(u"");
        ar.Close();
    }
    Put("archive", "strings", ReadAll(arc));
}

void DataSeeds()
{
    PutText("csv", "plain.csv", "a,b,c\r\n1,\"two, quoted\",3\r\n\"多\"\"言\",,\r\n");
    Put("csv", "utf16.csv", {0xFF, 0xFE, 'a', 0, ',', 0, 'b', 0, '\r', 0, '\n', 0, '1', 0, ',', 0, 0x1A, 0xFF});
    dsrtest::XlsxTestWorkbook book;
    book.sharedStrings = "<si><t>名前</t></si>";
    book.styles = "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"[h]:mm;@\"/></numFmts>"
                  "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";
    book.sheets = {"<dimension ref=\"A1:B2\"/><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                   "<c r=\"B1\" s=\"1\"><v>1.25</v></c></row><row r=\"2\"><c r=\"B2\"><v>3</v></c></row></sheetData>"};
    const std::string xlsx = Temp("seed.xlsx");
    if (book.write(xlsx)) {
        std::vector<uint8_t> bytes = ReadAll(xlsx);
        FixZipTimes(bytes);
        Put("xlsx", "small.xlsx", bytes);
    }

    auto info = std::make_unique<TyphoonInfoRecord>();
    std::vector<TyphoonTrackPoint> points(3);
    const std::string typhoon = Temp("seed.txt");
    if (WriteTyphoonInfo(typhoon.c_str(), info.get(), 3, points.data()) >= 0) {
        Put("typhoon", "info", ReadAll(typhoon), 0);
        Put("typhoon", "track", ReadAll(typhoon), 2);
    }
    if (WriteTyphoonInfo5(typhoon.c_str(), info.get(), 3, points.data()) >= 0) Put("typhoon", "info5", ReadAll(typhoon), 1);
    auto common = std::make_unique<CommonTyphoonRecord>();
    if (WriteCommonTyphoonInfo(typhoon.c_str(), common.get()) >= 0) Put("typhoon", "common", ReadAll(typhoon), 4);
}

void SystemSeeds()
{
    const CString path(Temp("seed.dat"));
    auto event = std::make_unique<VYR_EVENT_INFO_W>();
    if (CVyrRecordFiles::SaveEventInfo(path, event.get())) Put("programme_records", "event", ReadAll(Temp("seed.dat")), 1);
    std::vector<VYR_EVENT_INFO_W> slots(4);
    if (CVyrRecordFiles::SaveEventQvs(path, slots.data(), 0, 4)) Put("programme_records", "schedule", ReadAll(Temp("seed.dat")), 2);
    std::vector<VYR_PROGRAM_INFO_W> programmes(2);
    if (CVyrRecordFiles::SaveProgramInfo(path, programmes.data(), 2)) Put("programme_records", "programme", ReadAll(Temp("seed.dat")), 3);
    auto scroll = std::make_unique<VYR_SCROLL_INFO_W>();
    if (CVyrRecordFiles::SaveScrollInfo(path, scroll.get())) Put("programme_records", "scroll", ReadAll(Temp("seed.dat")), 4);
    if (CVyrRecordFiles::SaveMovieInfo(path, u"D:\\movie\\clip.avi", 2, 1)) Put("programme_records", "movie", ReadAll(Temp("seed.dat")), 8);
    auto comp = std::make_unique<VYR_COMP_INFO>();
    if (CVyrRecordFiles::SaveCompInfo(path, comp.get())) Put("programme_records", "comp", ReadAll(Temp("seed.dat")), 9);
    if (CVyrRecordFiles::SaveCommentTxt(path, u"コメント\r\n二行目")) Put("programme_records", "comment", ReadAll(Temp("seed.dat")), 15);

    PutText("text_files", "utf8", "\xEF\xBB\xBF" "a,b,\"c\"\r\n名前,1\r\n", 3);
    PutText("text_files", "plain", "line one\r\nline two,2\r\n", 0);
    PutText("text_files", "env", "[ENV]\r\nSETHARDINFORMATION,1,2,3\r\nLOGPATH,D:\\log\r\n", 1);
    PutText("text_files", "sysenv",
            "SETHARDINFORMATION,PC1,192.168.0.1,192.168.1.1\r\nQVSLIST,D:\\Caption,A,1,X\r\nLOGMODE,1\r\n", 2);

    // Two frames in one stream, cut into pieces of 5 bytes.
    Put("sock_frame", "two", {4, 3, 0, 0, 0, 'a', 'b', 'c', 1, 0, 0, 0, 'z'});
    // A block as the socket helper sends it: whole (selector 0, one piece),
    // in three pieces of up to 202 bytes, and cut short.
    {
        KWKSOCK_BLOCK block;
        KwkSockBlockSet(block, "caption block", 13);
        const auto* p = reinterpret_cast<const uint8_t*>(&block);
        const std::vector<uint8_t> bytes(p, p + sizeof(block));
        Put("kwksock_block", "whole", bytes, 171);
        Put("kwksock_block", "pieces", bytes, 67);
        Put("kwksock_block", "short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 300), 171);
    }
    PutText("online_reply", "status", "9001\x1b" "L3");
    PutText("online_reply", "reply", "101 0 L5 X1F F2.5 \x1b" "name \x1c" "0A0B");
}

// One Ut Video frame of an 8 x 6 picture as the codec library writes it;
// the selector and the two size bytes lead, as the target reads them.
void CodecSeeds()
{
    if (GVC_Startup(0x10000) != GVC_OK) return;
    GVC_VideoFormat format {};
    format.dwSize = sizeof format;
    format.dwPixelFormat = GVC_PIXEL_FORMAT_BGRA;
    format.nWidth = 8;
    format.nHeight = 6;
    GVC_EncoderSettings settings {};
    settings.dwSize = sizeof settings;
    settings.dwId = GVC_ENCODER_SETTINGS_ID;
    GVC_StreamInfo info {};
    info.dwSize = sizeof info;
    info.pFormat = &format;
    info.pSettings = &settings;
    uint32_t dwMax = 0;
    GVC_VideoEncoder* pEncoder = nullptr;
    if (GVC_VideoEncoder_Query(GVC_CODEC_HQX, &info) != GVC_OK ||
        GVC_VideoEncoder_GetMaxFrameSize(GVC_CODEC_HQX, &info, &dwMax) != GVC_OK ||
        GVC_VideoEncoder_Init(GVC_CODEC_HQX, &info, &pEncoder) != GVC_OK)
        return;
    std::vector<uint8_t> pixels(8 * 6 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
    GVC_Picture picture {};
    picture.dwSize = sizeof picture;
    picture.pPlane[0] = pixels.data();
    picture.nStride[0] = 8 * 4;
    std::vector<uint8_t> block(dwMax);
    GVC_CompressedFrame frame {};
    frame.dwSize = sizeof frame;
    frame.pData = block.data();
    frame.dwCapacity = dwMax;
    if (GVC_VideoEncoder_EncodeFrame(pEncoder, &picture, nullptr, &frame) == GVC_OK) {
        block.resize(frame.dwLength);
        block.insert(block.begin(), {2, 8 - 1, 6 - 1});
        Put("gvcodec_decode", "ulra-8x6", block);
        // The same bytes announced as HQ and HQX frames.
        block[0] = 0;
        Put("gvcodec_decode", "as-hq", block);
        block[0] = 1;
        Put("gvcodec_decode", "as-hqx", block);
    }
    GVC_VideoEncoder_Close(pEncoder);
    GVC_Cleanup();
}

// Small movies of the HQ movie writer: one form, and one form per frame.
void MovieSeeds()
{
    CKWFrameBuffer fb;
    Picture(fb, 8, 6);
    const struct { const char* name; DWORD dwFrames; DWORD dwMaxForm; } movies[] = {
        {"one-form", 2, 1000000000},
        {"two-forms", 2, 1},
    };
    for (const auto& m : movies) {
        CGVHQCore hq(CGVHQCodec::Linked());
        const std::string path = Temp("seed.avi");
        if (!hq.OpenWriteVideoFile(CString(path), CSize(8, 6), m.dwFrames, GVC_CODEC_HQX, -1, -1, 30000, 1001, 2,
                                   m.dwMaxForm))
            continue;
        for (DWORD i = 0; i < m.dwFrames; ++i) {
            fb.GetBufferDWord()[0] = i;
            hq.AddWriteVideoFile(&fb);
        }
        if (hq.CloseWriteVideoFile()) Put("hq_avi", m.name, ReadAll(path));
    }
}

// The engine's records as they store themselves, default-made; the
// selector byte is the target's.
template <class T>
void EngineSeed(const char* pszName, int nSelector)
{
    const std::string path = Temp("seed.eng");
    {
        CFile file;
        if (!file.Open(CString(path), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return;
        CArchive ar(&file, CArchive::store);
        T record;
        record.Serialize(ar);
        ar.Close();
    }
    Put("engine_records", pszName, ReadAll(path), nSelector);
}

void EngineSeeds()
{
    EngineSeed<CDrawGraph2>("figure", 0);
    EngineSeed<CDrawChar>("char", 1);
    EngineSeed<CDrawText2>("text", 2);
    EngineSeed<CKWFillMap>("fillmap", 3);
    EngineSeed<CKWDrawFilter>("filter", 4);
    EngineSeed<CKWEdge>("edge", 5);
    EngineSeed<CKWShadow>("shadow", 6);
    EngineSeed<CKWBoard>("board", 7);
}

// An object's style lines as the draw-file writer writes them: every fill
// kind, each decoration and a filter, then the same text with CR and LF
// line ends. The selector byte is the target's (UTF-8, 3D and movie
// support on; the second seed also with a canvas change).
void DrawFileSeeds()
{
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    CMemFile file;
    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    qvo.SaveFill(&file, &brush, u"");
    brush.nKind = 2;
    brush.nColorCnt = 2;
    brush.nKeyCnt = 2;
    qvo.SaveFill(&file, &brush, u"");
    brush.nKind = 1;
    std::memcpy(brush.szTextureFile, u"D:\\Base\\tex.mov", sizeof u"D:\\Base\\tex.mov");
    brush.nTextureType = 3;
    qvo.SaveFill(&file, &brush, u"");
    CDrawInfo info;
    qvo.SaveLayerdFace(&file, &info, u"");
    _KWK_DECORATE deco;
    CDrawInfo::InitDecorate(&deco);
    for (int32_t nKind : {1, 2, 3}) {
        deco.nKind = nKind;
        deco.nSizeX = 4;
        deco.nSizeY = 2;
        deco.nSizeOption = -90;
        qvo.SaveDecorate(&file, &deco, u"\t");
    }
    qvo.WriteLine(u"ITEM_SHDW,2,2,2,4,2,0,0", &file);
    _KWK_FILTER filter;
    CDrawInfo::InitFilter(&filter);
    filter.data[0] = {3, {4, 4, 0, 0, 0}, {0.5, 0, 0, 0, 0}, {0xFF, 0, 0x80, 0x40}, {0, 0, 0, 0}};
    filter.data[1] = filter.data[0];
    qvo.SaveFilterAll(&file, &filter, u"");
    std::string text(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(text.data(), static_cast<UINT>(text.size()));
    PutText("qvo_lines", "style_lines", text, 0x07);
    std::string cr, lf;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            cr += '\r';
            lf += '\n';
            ++i;
        } else {
            cr += text[i];
            lf += text[i];
        }
    }
    PutText("qvo_lines", "style_lines_cr", cr, 0xCF);
    PutText("qvo_lines", "style_lines_lf", lf, 0x01);

    CCsv csv;
    csv.SetWordStr(u"a\"b,c");
    csv.SetWordNum(-7);
    csv.SetWordNum(1.5);
    csv.SetWordCol(0xFF8000u);
    csv.SetWordCsv(CString(u"xy\"z\"w,18446744073709551615,"));
    PutText("csv_fields", "fields", static_cast<CString&>(csv).ToUtf8(), 0);
    PutText("csv_fields", "cp932", "\x8a\xbf\x8e\x9a,\"\x82\xa0\"\"\",X00FF0000", 1);
}

// Packs of both forms and the index as the cache writes them, and a
// small 8-bit DIB.
void CacheSeeds()
{
    // The cache records each picture's path and a digest of it.
    const CFixedFolder fixed;
    if (!fixed.Ready()) {
        std::fprintf(stderr, "fuzz_make_seeds: %s is not free; the image cache seeds are left as they are\n",
                     CFixedFolder::kPath);
        return;
    }
    const std::string folder = std::string(CFixedFolder::kPath) + "/seedcache";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/src");
    // Each source's time goes into the list, and each entry gets a new
    // random ID: the sources get one fixed time, and the IDs the cache
    // hands out are replaced by numbered ones in every seed.
    const timespec fixedTimes[2] = {{315532800, 0}, {315532800, 0}};   // 1980-01-01 00:00 UTC
    for (const char* pszName : {"a.png", "b"}) {
        const std::string path = folder + "/src/" + pszName;
        std::ofstream(path, std::ios::binary) << (std::strcmp(pszName, "b") == 0 ? "no extension" : "picture bytes");
        ::utimensat(AT_FDCWD, path.c_str(), fixedTimes, 0);
    }
    CCashCollection cash;
    if (!cash.SetCashFolder(CString(folder + "/cache"))) return;
    cash.Lock();
    std::vector<std::string> ids;
    for (const char* pszName : {"a.png", "b"}) {
        const CString strId = cash.AppendFileNL(CString(folder + "/src/" + pszName));
        ids.push_back(strId.ToUtf8());
        cash.AddOutputArray(strId.GetString());
    }
    cash.SaveOutputArray(CString(folder + "/embedded.qvd").GetString(), 1);
    cash.SaveOutputArray(CString(folder + "/side.qvd").GetString(), 0);
    cash.Unlock();
    const auto numbered = [&](std::vector<uint8_t> bytes) {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i].empty()) continue;
            char szNumber[40];
            std::snprintf(szNumber, sizeof szNumber, "%0*zu", int(ids[i].size()), i + 1);
            for (const bool bWide : {false, true}) {
                std::vector<uint8_t> from, to;
                for (size_t k = 0; k < ids[i].size(); ++k) {
                    from.push_back(uint8_t(ids[i][k]));
                    to.push_back(uint8_t(szNumber[k]));
                    if (bWide) from.push_back(0), to.push_back(0);
                }
                for (auto it = std::search(bytes.begin(), bytes.end(), from.begin(), from.end()); it != bytes.end();
                     it = std::search(it + std::ptrdiff_t(to.size()), bytes.end(), from.begin(), from.end()))
                    std::copy(to.begin(), to.end(), it);
            }
        }
        return bytes;
    };
    Put("image_cache", "pack_embedded", numbered(ReadAll(folder + "/embedded.qvd")), 0);
    Put("image_cache", "pack_side_copy", numbered(ReadAll(folder + "/side.qvd")), 0);
    Put("image_cache", "list", numbered(ReadAll(folder + "/cache/list.dat")), 1);
    std::vector<uint8_t> dib(40 + 2 * 4 + 4, 0);
    dib[0] = 40;
    dib[4] = dib[8] = 1;
    dib[12] = 1;
    dib[14] = 8;
    dib[32] = 2;
    Put("image_cache", "dib_8bit", dib, 2);
    std::filesystem::remove_all(folder);
}

void PlatformSeeds()
{
    PutText("ini", "sections", "[First]\r\nkey=value\r\nother = \"quoted\" \r\n[Second]\r\nn=0x1F\r\n", 7);
    Put("ini", "utf16", {0xFF, 0xFE, '[', 0, 'a', 0, ']', 0, '\n', 0, 'k', 0, '=', 0, '1', 0}, 3);
    PutText("registry", "values", "1 Name%20One 48006900\n4 Count 2A000000\n3 Blob 00FF\n");
}

// A document of two layers with the document's own lines, objects with
// decorations and a selection, loaded alone and merged in each mode.
void DocumentSeeds()
{
    CQvoFile qvo;
    qvo.SetVideoMode(2);
    CLayerCtrl doc;
    qvo.CreateLayerCtrl(&doc, 0);
    for (const char16_t* pszTitle : {u"一", u"二"}) {
        CLayer* pLayer = doc.GetLayer(doc.AddLayer(pszTitle));
        auto* pObject = new CCptDrawObject();
        pObject->SetTagName(u"obj");
        _KWK_DECORATE deco;
        CDrawInfo::InitDecorate(&deco);
        deco.nKind = 2;
        deco.nSizeX = 4;
        pObject->SetDecorate(&deco, 0);
        pLayer->AddObject2(pObject);
    }
    doc.GetLayer(1)->SetRollType(1);
    doc.GetLayer(1)->AddCutTake(1, 30);
    doc.SetScreenTagName(2, u"tag");
    doc.SetLayerMode(1);
    CLayerStep step;
    step.SetPlane1LayerNo(1);
    step.SetPlane1LayerID(doc.GetLayerID(0));
    doc.AddLayerStep(step);
    AUTOTEXT_TARGET_DATA target;
    target.strObjectName = u"obj";
    target.chGroupSeparator = u',';
    doc.GetAutoText()->AddTarget(target);
    doc.GetAutoText()->AddExdata(AUTOTEXT_EXTDATA_DATA());
    doc.GetActiveObjectArray() = {10000 + 5000};
    CMemFile file;
    qvo.Save(&file, &doc);
    std::string text(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(text.data(), static_cast<UINT>(text.size()));
    PutText("qvo_document", "document", text, 0x38);
    PutText("qvo_document", "merge_objects", text, 0x39);
    PutText("qvo_document", "merge_steps", text, 0x3D);
    PutText("qvo_document", "qvo3_rescaled", "QVO3" + text.substr(4), 0xC0);
}


// A document with a 3D layer: scene, light, sounds and key frames, an
// object with its 3D lines and motion data, a 3D model with textures and
// both timers; for the object records also a 3D filter line.
void Draw3DSeeds()
{
    CQvoFile qvo;
    qvo.SetVideoMode(2);
    qvo.SetUTF8Flag(1);
    CLayerCtrl doc;
    qvo.CreateLayerCtrl(&doc, 0);
    CLayer* pLayer = doc.GetLayer(doc.AddLayer(u"3D"));
    pLayer->SetLayerMode(2);
    pLayer->Set3DScenePersCenterX(960);
    pLayer->Set3DSceneCapFrame(5);
    pLayer->Set3DSoundPath(1, u"D:\\Base\\a,b.wav");
    pLayer->Set3DSoundPath(99, u"D:\\Base\\end.wav");
    CLayer::EX3D_FRAME frame;
    frame.tag = u"key";
    frame.pos = 30;
    frame.rotate = 1.5f;
    pLayer->GetEx3D_Frame() = {frame, frame};

    auto* pRect = new CCptDrawRect();
    pRect->SetRight(100);
    pRect->SetBottom(50);
    pRect->Set3DID(3);
    pRect->Set3DThick(10);
    pRect->Set3DMotion(new BYTE[3]{0x01, 0xAB, 0xFF}, 3);
    pRect->Set3DTrangition_In_Type(1011);
    pRect->Set3DTrangition_In_Dir(2);
    pLayer->AddObject2(pRect);
    auto* pModel = new CCptDraw3D();
    pModel->SetModelPath(u"D:\\Base\\model.fbx");
    pModel->SetBaseWidth(1920);
    pModel->SetBaseHeight(1080);
    pModel->SetScale(0.5);
    pModel->SetTextureRead(1);
    pModel->GetTextureNames() = {u"a.png", u"b.png"};
    pModel->GetTextureWidths() = {64, 32};
    pModel->GetTextureHeights() = {64, 32};
    pModel->GetTextureAssigns() = {100, 104};
    pLayer->AddObject2(pModel);
    auto* pText = new CCptDrawTextTimer();
    pText->SetFontName(u"IPAGothic");
    pText->SetFontSize(40);
    pText->SetDispPeriodEnd(5000000000ULL);
    pLayer->AddObject2(pText);
    auto* pPix = new CCptDrawPixTimer();
    for (int i = 0; i < 10; ++i) pPix->SetNumber(i, u"D:\\Base\\n.png");
    pLayer->AddObject2(pPix);

    CMemFile file;
    qvo.Save(&file, &doc);
    std::string text(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(text.data(), static_cast<UINT>(text.size()));
    PutText("qvo_document", "layer_3d", text, 0x28);
    PutText("qvo_document", "layer_3d_plain_rescaled", text, 0x40);

    CMemFile filter;
    CCptDrawRect plain;
    qvo.SaveItemBase(&filter, &plain, 0, 1, u"\t");
    qvo.WriteLine(u"\t\tITEM_EX,0,0,0,0,0,0,0,0,", &filter);
    qvo.Save3DFilter(&filter, &plain, u"\t");
    std::string extra(static_cast<size_t>(filter.GetLength()), '\0');
    filter.SeekToBegin();
    filter.Read(extra.data(), static_cast<UINT>(extra.size()));
    PutText("qvo_items", "timers_3d", text + extra, 0x01);
    PutText("qvo_items", "timers_3d_old_rescaled", text + extra, 0x2D);
}

} // namespace

// A document whose layer holds an in-slide, an image sequence with its 3D
// lines and an out-slide.
void SlideSeeds()
{
    CQvoFile qvo;
    qvo.SetVideoMode(2);
    CLayerCtrl doc;
    qvo.CreateLayerCtrl(&doc, 0);
    CLayer* pLayer = doc.GetLayer(doc.AddLayer(u"slides"));
    auto* pIn = new CCptDrawSlide();
    pIn->SetSrcX(12.5);
    pIn->SetSrcWidth(400);
    pLayer->AddInSlide(pIn, 1);
    auto* pAnime = new CCptDrawAnime();
    pAnime->Set3DID(1);
    pLayer->AddAnime(pAnime);
    auto* pOut = new CCptDrawSlide();
    pOut->SetSlideFlag(1);
    pLayer->AddOutSlide(pOut, 1);
    CMemFile file;
    qvo.Save(&file, &doc);
    std::string text(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(text.data(), static_cast<UINT>(text.size()));
    PutText("qvo_document", "slides_anime", text, 0x38);
}

// The next_load target's inputs: a kind byte, a flags byte, then the
// record file, the picture, a layer's event record, record and picture,
// each behind its 16-bit length.
void NextLoadSeeds()
{
    CKWFrameBuffer fb;
    Picture(fb, 6, 4);
    const std::string tga = Temp("next.tga");
    CKWTargaImage().SaveImage(CString(tga).GetString(), &fb, 0);
    const std::vector<uint8_t> picture = ReadAll(tga);
    const CString rec(Temp("next.rec"));
    auto scroll = std::make_unique<VYR_SCROLL_INFO_W>();
    scroll->RollWidth = 6, scroll->RollHeight = 4;
    CVyrRecordFiles::SaveScrollInfo(rec.GetString(), scroll.get());
    const std::vector<uint8_t> whole = ReadAll(Temp("next.rec"));
    scroll->RollWidth = 12, scroll->RollSplitCount = 2;
    CVyrRecordFiles::SaveScrollInfo(rec.GetString(), scroll.get());
    const std::vector<uint8_t> pieces = ReadAll(Temp("next.rec"));
    auto event = std::make_unique<VYR_EVENT_INFO>();
    std::memcpy(event->FileName, "Lay00.TGA", 9);
    event->SizeCode = 2;
    CVyrRecordFiles::SaveEventInfo(rec.GetString(), event.get());
    const std::vector<uint8_t> layerEvent = ReadAll(Temp("next.rec"));
    auto lay = std::make_unique<VYR_LAYER_INFO>();
    lay->LayerCount = 1;
    const auto* pLay = reinterpret_cast<const uint8_t*>(lay.get());
    const std::vector<uint8_t> layers(pLay, pLay + sizeof(VYR_LAYER_INFO));

    const struct {
        const char* name;
        int kind, flags;
        std::vector<uint8_t> record;
        bool layer;
    } seeds[] = {
        {"still", 0, 2, {}, false},
        {"roll", 1, 2, whole, false},
        {"roll-pieces-joined", 1, 2 | 8, pieces, false},
        {"roll-pieces-converted", 1, 0 | 0x10 | 0x08, pieces, false},
        {"layered", 4, 2, layers, true},
    };
    for (const auto& s : seeds) {
        std::vector<uint8_t> bytes{uint8_t(s.kind), uint8_t(s.flags)};
        AppendPiece(bytes, s.record);
        AppendPiece(bytes, picture);
        if (s.layer) {
            AppendPiece(bytes, layerEvent);
            AppendPiece(bytes, {});
            AppendPiece(bytes, picture);
        }
        Put("next_load", s.name, bytes);
    }
}

// The capto_load target's inputs: a kind byte, a flags byte, then the
// picture, the in-slides and the out-slides behind their 16-bit lengths.
void CaptoLoadSeeds()
{
    CKWFrameBuffer fb;
    Picture(fb, 6, 4);
    const std::string tga = Temp("capto.tga");
    CKWTargaImage().SaveImage(CString(tga).GetString(), &fb, 0);
    const std::vector<uint8_t> picture = ReadAll(tga);
    VYR_SLIDE_INFO slides[2]{};
    slides[0].SrcWidth = slides[1].SrcWidth = 6;
    slides[0].SrcHeight = slides[1].SrcHeight = 4;
    const auto* pSlides = reinterpret_cast<const uint8_t*>(slides);
    const std::vector<uint8_t> slide(pSlides, pSlides + sizeof(slides));
    const struct { const char* name; int kind, flags; } seeds[] = {
        {"still-hd", 0, 2},
        {"still-sd-on-hd-slides", 0, 1 | 0x10 | 0x20},
        {"scene-as-still", 2, 2 | 0x40},
    };
    for (const auto& s : seeds) {
        std::vector<uint8_t> bytes{uint8_t(s.kind), uint8_t(s.flags)};
        AppendPiece(bytes, picture);
        AppendPiece(bytes, slide);
        AppendPiece(bytes, slide);
        Put("capto_load", s.name, bytes);
    }
}

// Chart templates of three kinds as the engine writes them (the selector
// byte is the chart kind), and the graph maker's cell texts: a data file
// as the document saves it, a CSV file in code page 932 and pasted text.
void CptGraphSeeds()
{
    for (int nKind : {1, 9, 10}) {
        const std::string path = Temp("chart.qvo");
        if (!charttest::WriteDrawFile(CString(path), charttest::ChartObjects(nKind, 2, 2))) continue;
        Put("cptgraph_template", "kind" + std::to_string(nKind) + ".qvo", ReadAll(path), nKind);
    }
    CCptGraphCreateDoc doc;
    CCptGraphPaths paths;
    paths.m_strDataPath = CString(Temp("chart-Data.txt"));
    doc.SetPaths(paths);
    doc.m_nTemplateSeries = 2;
    doc.m_strTitle = u"売上";
    doc.SetDecimals(1);
    doc.StoreCells({CString(u"\tA\tB"), CString(u"一月\t1.5\t-2"), CString(u"二月\t\t3")}, 0, 0);
    if (doc.SaveDataFile()) Put("cptgraph_data", "data.txt", ReadAll(Temp("chart-Data.txt")));
    PutText("cptgraph_data", "cp932.csv", kw::Utf16ToCp932(u"\t東京,\"大,阪\"\r\n一月\t\"1,500\"\t12abc\r\n"));
    PutText("cptgraph_data", "pasted.txt", std::string("\x02\x01") + "7\t8\n9\t.5\t-\n");
}

std::vector<uint8_t> SavedRecord(CEditorObject& node)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    node.SaveRecord(&stream);
    std::vector<uint8_t> bytes(stream.Seek(0, CChunkCtrl::end));
    stream.Seek(0, CChunkCtrl::begin);
    stream.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The selector byte is the kind (0 posture ... 9 effect, 10 take list)
// plus 11 times the version less 1.
void MotionRecordSeeds()
{
    const auto key = [](int32_t t, float v, float h) {
        LM3D_KEY_RECORD k {};
        k.time = t;
        k.value = v;
        k.prevSpline[0] = k.nextSpline[0] = h;
        return k;
    };
    CPostureMotion posture;
    posture.GetChannel(0)->InsertKey(key(0, 0.0f, 0.3f), 0, 0);
    posture.GetChannel(0)->InsertKey(key(30, 100.0f, 0.3f), 0, 0);
    posture.GetChannel(2)->InsertKey(key(12, -4.0f, 0.0f), 0, 0);
    posture.m_fExtendTime = 1.5f;
    posture.m_nWaitFirst = 3;
    const std::vector<uint8_t> bytes = SavedRecord(posture);
    Put("lm3d_motion_records", "posture_v8", bytes, 0 + 11 * 7);
    Put("lm3d_motion_records", "posture_as_v3", bytes, 0 + 11 * 2);
    CDiffuseMotion diffuse;
    diffuse.GetChannel(3)->InsertKey(key(5, 0.5f, 0.0f), 0, 0);
    Put("lm3d_motion_records", "diffuse_v4", SavedRecord(diffuse), 4 + 11 * 3);
    CFrameGroupArray takes;
    LM3D_TAKE_RECORD take {};
    take.outTime = 60;
    take.actionType = 1;
    take.actionCount = 2;
    takes.AddTake(take, 0);
    take.inTime = 60;
    take.outTime = -1;
    take.actionType = 0;
    takes.AddTake(take, 0);
    takes.SetLive(10, 90);
    Put("lm3d_motion_records", "takes_v8", SavedRecord(takes), 10 + 11 * 7);
}

// A plain object holding keys, takes and user data, alone and as the
// child of another; the selector byte is the version less 1.
// Whole scene files as the scene object writes them: one mesh in a
// layer; objects in layer 5 with a record of an unknown kind under the
// first; and a version-3 file (own data without length words) laid
// out by hand, as no writer of that version is left.
std::vector<uint8_t> SceneImage(CLumora3DScene& scene)
{
    CMemFile* pFile = scene.SaveToMemFile();
    std::vector<uint8_t> bytes(pFile ? pFile->GetLength() : 0);
    if (pFile) pFile->Read(bytes.data(), static_cast<UINT>(bytes.size()));
    scene.DeleteMemFile(pFile);
    return bytes;
}

void SceneFileSeeds()
{
    const char16_t* const kRect = u"Object_Plain_Mesh_Figure_Rect";
    {
        CLumora3DScene scene(1);
        scene.MakeNewScene();
        const int nMesh = scene.AddObject(scene.GetLayer(0), kRect, u"箱");
        scene.UpdateObject(nMesh);
        Put("lm3d_scene", "one_mesh_v8", SceneImage(scene));
    }
    {
        // An imported model with two replacement textures: three images
        // in one entry, a numbered file series in the other.
        CLumora3DScene scene(1);
        scene.MakeNewScene();
        const int nImport = scene.AddObject(scene.GetLayer(0), u"Object_Plain_Import", u"model");
        scene.SetFilePath_ImportObject(nImport, u"D:\\Models\\car.fbx");
        scene.SetSizeAdjust_ImportObject(nImport, static_cast<VYR3D_ImportSizeAdjust>(3));
        scene.SetManualAdjust_ImportObject(nImport, 1, 2, 3, 960, 0, 0);
        VYR3D_TEXTURE_HEADER images {};
        images.nBits = 32;
        images.nCount = 3;
        images.nWidth = images.nHeight = 2;
        images.nDataKind = 3;
        const std::vector<uint8_t> a(16, 0x40), b(16, 0x80), c(16, 0xC0);
        const void* list[3] = {a.data(), b.data(), c.data()};
        scene.SetTexture_ImportObject(nImport, 0, &images, list, MemReleaseMode_Copy);
        VYR3D_TEXTURE_HEADER series {};
        series.nBits = 32;
        series.nCount = 2;
        series.nDataKind = 2;
        char16_t szPattern[] = u"D:\\Tex\\f%03d.tga";
        scene.SetTexture_ImportObject(nImport, 1, &series, szPattern, MemReleaseMode_Copy);
        Put("lm3d_scene", "import_v8", SceneImage(scene));
    }
    {
        CLumora3DScene scene(1);
        scene.MakeNewScene();
        const int nLayer = scene.GetLayer(5);
        // Groups keep the seed small; a mesh has a seed of its own.
        const int nFirst = scene.AddObject(nLayer, u"Object_Plain_Group", u"a");
        scene.AddObject(nLayer, u"Object_Plain_Group", u"b");
        scene.AddObject(nFirst, u"Object_Plain_Group", u"a1");
        CCollectObject unknown;
        unknown.SetTypeName(u"zzz");
        scene.FindObject(nFirst)->AddNode(&unknown);
        Put("lm3d_scene", "unknown_children_v8", SceneImage(scene));
        scene.FindObject(nFirst)->RemoveNode(&unknown);
    }
    std::vector<uint8_t> v3;
    const auto i32 = [&v3](int32_t v) {
        for (int i = 0; i < 4; ++i) v3.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    const auto i64 = [&](int64_t v) {
        i32(static_cast<int32_t>(v & 0xFFFFFFFF));
        i32(static_cast<int32_t>(v >> 32));
    };
    const auto name = [&v3](const std::u16string& s) {
        for (size_t i = 0; i < 64; ++i) {
            const char16_t c = i < s.size() ? s[i] : 0;
            v3.push_back(static_cast<uint8_t>(c & 0xFF));
            v3.push_back(static_cast<uint8_t>(c >> 8));
        }
    };
    // The record head: lengths, id, stamp, name, child table; then own data.
    const auto record = [&](const std::u16string& type, int32_t nID, const std::u16string& strName,
                            const std::vector<int64_t>& offsets, const std::vector<int32_t>& own) {
        name(type);
        i64(284 + 8 * static_cast<int64_t>(offsets.size()) + 4 * static_cast<int64_t>(own.size()));
        i64(4 * static_cast<int64_t>(own.size()));
        i32(nID);
        i32(5);
        name(strName);
        i32(static_cast<int32_t>(offsets.size()));
        for (int64_t o : offsets) i64(o);
        for (int32_t v : own) i32(v);
    };
    for (const char16_t c : std::u16string(u"-LUMORA3DFILE-")) {
        v3.push_back(static_cast<uint8_t>(c & 0xFF));
        v3.push_back(static_cast<uint8_t>(c >> 8));
    }
    v3.resize(32);
    i32(3);
    i32(77);
    // Object level: pose size 0, no user data. The root adds its layer ids,
    // the stored layer and an empty light; the layer its group, centre and
    // camera distance (50.0f).
    const std::vector<int32_t> rootOwn {0, 0, 1, 901, 0, 0};
    const std::vector<int32_t> layerOwn {0, 0, 2, 0, 0, 0x42480000};
    record(u"Object_Plain_Scene", 900, u"シーン", {284 + 8 + 4 * 6}, rootOwn);
    record(u"Object_Plain_Group_Layer", 901, u"レイヤー", {284 + 8 + 4 * 7}, layerOwn);
    record(u"Object_Plain_Group", 902, u"古い箱", {}, {0, 0});
    Put("lm3d_scene", "layer_group_v3", v3);
}

void ObjectRecordSeeds()
{
    CVyr3DObject root;
    CVyr3DObject* pChild = root.CreateChild(u"Object_Plain", 0);
    LM3D_KEY_RECORD k {};
    k.time = 12;
    k.value = 3.0f;
    pChild->GetPostureMotion().GetChannel(1)->InsertKey(k, 0, 0);
    LM3D_TAKE_RECORD take {};
    take.outTime = 30;
    take.actionType = 1;
    pChild->GetTakeList().AddTake(take, 0);
    pChild->SetUserData("seed", 4);
    pChild->SetEnable(0, 0);
    Put("lm3d_object_records", "tree_v8", SavedRecord(root), 7);
    const std::vector<uint8_t> bytes = SavedRecord(*pChild);
    Put("lm3d_object_records", "object_v8", bytes, 7);
    Put("lm3d_object_records", "object_as_v3", bytes, 2);

    // A plain mesh with one part, build data, a still of its own, an
    // effect and a stencil mode.
    CVyr3DMesh mesh;
    mesh.AddMeshPart();
    VYR3D_OBJECT_BUILDINFO build {};
    const uint8_t buildData[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    build.nDataSize = sizeof buildData;
    build.fBevelWidth = 2.0f;
    mesh.SetTypeName(u"Object_Plain_Mesh_Figure");
    mesh.SetBuild3DInfo(&build, buildData, 0);
    mesh.SetTypeName(u"Object_Plain_Mesh");
    TextureSourceInfo still {};
    still.nBits = 32;
    still.nCount = 1;
    still.nWidth = still.nHeight = 2;
    still.nLoopCount = 1;
    uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    mesh.SetTexture(&still, pixels, MemReleaseMode_Copy);
    mesh.SetEffectKindOne(2);
    mesh.SetStencil(-1);
    const std::vector<uint8_t> meshBytes = SavedRecord(mesh);
    Put("lm3d_object_records", "mesh_v8", meshBytes, 7);
    Put("lm3d_object_records", "mesh_as_v4", meshBytes, 3);

    // A 2D effect with two DVE matrices in, a plug-in wipe out at take 1,
    // a light filter and a still of its own.
    CVyr2DEffect effect;
    effect.SetEffectType(9, 0);
    float dve[32] = {};
    for (int i = 0; i < 32; i += 5) dve[i] = 1.0f;
    effect.SetDveMatrices(dve, 2, 0);
    effect.SetEffectType(11, 1);
    effect.SetGoTakeNo(1, 1);
    effect.SetPlugin(u"wipe", u"R_OUT", 1);
    effect.SetFilterType(1, 2);
    effect.SetFilterParameter(10, 2, 3, 1);
    effect.SetTexture(&still, pixels, MemReleaseMode_Copy);
    const std::vector<uint8_t> effectBytes = SavedRecord(effect);
    Put("lm3d_object_records", "effect2d_v8", effectBytes, 7);

    // An imported model with a copied picture and a file-name texture.
    CVyr3D_Import model(9);
    model.mFilePath = u"D:\\Models\\car.fbx";
    model.mSecondPath = u"car.fbx";
    model.mSizeAdjust = 5;
    model.mExtraValue = 3;
    TextureSourceInfo picture {};
    picture.nBits = 24;
    picture.nCount = 1;
    picture.nWidth = picture.nHeight = 2;
    const std::vector<uint8_t> modelPixels(12, 0x55);
    model.SetTextureEntry(0, &picture, modelPixels.data(), 0);
    TextureSourceInfo file {};
    file.nCount = 1;
    file.nDataKind = 1;
    model.SetTextureEntry(2, &file, u"D:\\Tex\\wood.png", 0);
    const std::vector<uint8_t> modelBytes = SavedRecord(model);
    Put("lm3d_object_records", "import_v8", modelBytes, 7);
    Put("lm3d_object_records", "import_as_v3", modelBytes, 2);
    Put("lm3d_object_records", "effect2d_as_v6", effectBytes, 5);

    // A colour group with a colour key, and a text line with surface parts
    // of two plain meshes (delay, random order, an edge colour, an effect
    // kind and an environment-map file), each read as new and old records.
    CVyr3DGroupWithColor colourGroup;
    for (int i = 0; i < 4; ++i) {
        LM3D_KEY_RECORD c {};
        c.time = 4;
        c.value = i == 0 ? 0.5f : -0.25f;
        colourGroup.GetColourMotion().GetChannel(i)->InsertKey(c, 0, 0);
    }
    const std::vector<uint8_t> groupBytes = SavedRecord(colourGroup);
    Put("lm3d_object_records", "colour_group_v8", groupBytes, 7);
    Put("lm3d_object_records", "colour_group_as_v5", groupBytes, 4);
    CVyr3DMojiLinePlus line;
    for (int i = 0; i < 2; ++i) {
        CVyr3DObject* pMoji = CreateObjectByType(u"Object_Plain_Mesh", 0);
        if (pMoji) line.AttachChild(pMoji, 0);
    }
    line.GetChildObject(0)->GetPostureMotion().GetChannel(0)->InsertKey(k, 0, 0);
    line.SetMotionDelay(0, 0, 3, 2);
    line.SetRandomMotion(1);
    line.GetEdgePart()->SetEdgeColor(1.0f, 0.0f, 0.0f, 1.0f);
    line.GetLineEffect()->SetKind(2);
    TextureSourceInfo envFile {};
    envFile.nDataKind = 1;
    envFile.nCount = 1;
    const char16_t envName[] = u"D:\\Caption\\env.png";
    line.GetEnvMapPart()->SetSource(&envFile, const_cast<char16_t*>(envName), MemReleaseMode_Copy);
    const std::vector<uint8_t> lineBytes = SavedRecord(line);
    Put("lm3d_object_records", "moji_line_plus_v8", lineBytes, 7);
    Put("lm3d_object_records", "moji_line_plus_as_v5", lineBytes, 4);
    Put("lm3d_object_records", "moji_line_plus_as_v3", lineBytes, 2);

    // A scene root with two layers (one of the rendering controller), a
    // group in one of them, cues, speed, delay and a light of its own; and
    // a layer with its camera and afterimage settings.
    CVyr3DScene scene(0, 1, nullptr);
    scene.GetLayer(2, 1, 1)->CreateChild(u"Object_Plain_Group", 0);
    scene.GetQglLayer(5, 0, 0);
    scene.GetLayer(2, 0, 0)->SetGroupNo(3);
    for (int32_t f : {12, 4}) scene.AddCue(f);
    scene.SetSpeed(2.0f);
    scene.SetStartDelay(6);
    VYR3D_LIGHT_INFO light = Lm3dDefaultSceneLight();
    light.LightType = 1;
    scene.SetBaseLight(&light, 1);
    const std::vector<uint8_t> sceneBytes = SavedRecord(scene);
    Put("lm3d_object_records", "scene_v8", sceneBytes, 7);
    Put("lm3d_object_records", "scene_as_v3", sceneBytes, 2);
    Put("lm3d_object_records", "scene_as_v1", sceneBytes, 0);
    CVyr3DLayer layer;
    layer.SetPersCenter(10.0f, -4.0f);
    layer.SetOrthographic(1);
    layer.SetRenderMode(0);
    layer.SetBlur(1, 0.1f, 5);
    const std::vector<uint8_t> layerBytes = SavedRecord(layer);
    Put("lm3d_object_records", "layer_v8", layerBytes, 7);
    Put("lm3d_object_records", "layer_as_v3", layerBytes, 2);

    // The same tree's motion text, with the kind names.
    root.SetTypeName(u"Object_Plain_Group");
    pChild->SetTypeName(u"Object_Plain_Mesh");
    const std::filesystem::path text = std::filesystem::temp_directory_path() / "lm3d-seed-motion.txt";
    root.PutMotionText(kw::Utf8ToUtf16(text.string()).c_str(), 1, 1);
    std::ifstream in(text, std::ios::binary);
    const std::vector<uint8_t> motion((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(text);
    Put("motion_text", "group_with_mesh", motion);
}

// What a texture channel or a part built on one writes into a memory
// stream, as the scene file holds it.
template <class TPart> std::vector<uint8_t> SavedChannel(const TPart& part)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    part.Save(&stream);
    const uint64_t n = stream.Seek(0, CChunkCtrl::end);
    std::vector<uint8_t> bytes(n);
    stream.Seek(0, CChunkCtrl::begin);
    stream.Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
}

// Texture source records of each kind of data a record carries.
void TextureSourceSeeds()
{
    VYR3D_TEXTURE_HEADER h {};
    h.nBits = 32;
    h.nCount = 2;
    h.nWidth = h.nHeight = 2;
    h.nLoopCount = 2;
    h.nStep = 3;
    h.nEndFrame = 2;
    CTextureChannel channel;
    std::vector<uint8_t> pixels(32, 0x40);
    h.nDataKind = 0;
    channel.SetSource(&h, pixels.data(), 0);
    Put("lm3d_texture_source", "frames", SavedChannel(channel), 0);
    void* frames[2] = {pixels.data(), pixels.data() + 16};
    h.nDataKind = 3;
    channel.SetSource(&h, frames, 0);
    Put("lm3d_texture_source", "frame_pointers", SavedChannel(channel), 0);
    h.nDataKind = 5;
    channel.SetSource(&h, frames, 0);
    Put("lm3d_texture_source", "callers_frames", SavedChannel(channel), 0);
    h.nDataKind = 1;
    channel.SetSource(&h, const_cast<char16_t*>(u"C:\\clip.avi"), 0);
    Put("lm3d_texture_source", "movie", SavedChannel(channel), 0);
    h.nDataKind = 2;
    channel.SetSource(&h, const_cast<char16_t*>(u"C:\\seq\\img%04d.png"), 0);
    Put("lm3d_texture_source", "pattern_cut", SavedChannel(channel), 3);
    std::vector<char16_t> list(2 * 260, 0);
    list[0] = u'a';
    list[260] = u'b';
    h.nDataKind = 4;
    channel.SetSource(&h, list.data(), 0);
    Put("lm3d_texture_source", "file_list", SavedChannel(channel), 0);
}

// An effect of kind 2 and an edge, each over a 2 x 2 still; the effect
// also with its record cut before the colour.
void SurfaceRecordSeeds()
{
    VYR3D_TEXTURE_HEADER h {};
    h.nBits = 32;
    h.nCount = 1;
    h.nWidth = h.nHeight = 2;
    h.nLoopCount = 1;
    std::vector<uint8_t> pixels(16, 0x40);
    Effect effect;
    effect.SetKind(2);
    effect.SetEdgeColor(0.5f, 0.5f, 1.0f, 1.0f);
    effect.SetSource(&h, pixels.data(), 0);
    Put("lm3d_surface_records", "effect", SavedChannel(effect), 0);
    Put("lm3d_surface_records", "effect_no_colour", SavedChannel(effect), 2 * 10);
    EdgePrimitive edge;
    edge.SetEdgeColor(1.0f, 0.0f, 0.0f, 1.0f);
    edge.SetSource(&h, pixels.data(), 0);
    Put("lm3d_surface_records", "edge", SavedChannel(edge), 1);
}

// PSD documents of each colour mode and compression, one with resources,
// layers and descriptors of every kind the parser keeps, and cuts of it.
void PsdSeeds()
{
    using namespace psdgen;
    CBe desc;
    desc.Unicode("d").Key("null").U32(7);
    desc.Key("Wdth").Str("UntF").Str("#Pxl").F64(12.5);
    desc.Key("Nm  ").Str("TEXT").Unicode("name");
    desc.Key("Lst ").Str("VlLs").U32(2).Str("long").U32(3).Str("enum").Key("Ornt").Key("Hrzn");
    desc.Key("Fls ").Str("UnFl").Str("#Ang").U32(1).F64(1.0);
    desc.Key("Cls ").Str("Clss").Unicode("c").Key("Clss");
    desc.Key("Raw ").Str("tdta").U32(2).U16(0x4142);
    desc.Key("Cmp ").Str("comp").U64(7);
    CBe slice;
    slice.U32(6).U32(0).U32(0).U32(2).U32(2).Unicode("g").U32(1);
    slice.U32(1).U32(0).U32(1).U32(5).Unicode("s").U32(0).U32(0).U32(0).U32(2).U32(2);
    for (int i = 0; i < 4; ++i) slice.Unicode("");
    slice.U8(0).Unicode("").U32(0).U32(0).U8(255).U8(1).U8(2).U8(3);
    CDocSpec d;
    d.width = 4, d.height = 3;
    d.planes.assign(4, Bytes(12, 0));
    for (size_t c = 0; c < 4; ++c)
        for (size_t i = 0; i < 12; ++i) d.planes[c][i] = uint8_t(c * 60 + i * 7);
    d.resources = Resource(1032, "g", CBe().U32(1).U64(0).U32(2).U32(64).U8(0).U32(96).U8(1).b) +
                  Resource(1036, "", CBe().U32(1).U32(1).U32(1).U32(4).U32(4).U32(2).U16(24).U16(1).U16(0xFFD8).b) +
                  Resource(1073, "", CBe().U32(3).U32(1).U32(0).U32(1).U32(2).U16(0).b) + Resource(1050, "", slice.b) +
                  Resource(1065, "", CBe().U32(16).Raw(desc.b).b) + Resource(1005, "ab", {1, 2, 3});
    CLayerSpec a;
    a.right = 2, a.bottom = 2;
    a.channels = {{0, ChannelData({1, 2, 3, 4}, 2, true)}, {1, ChannelData({5, 6, 7, 8}, 2, false)},
                  {2, ChannelData({9, 9, 9, 9}, 2, true)}, {-1, ChannelData({255, 0, 255, 0}, 2, false)}};
    a.mask = CBe().U32(0).U32(0).U32(2).U32(2).U8(255).U8(0).U16(0).b;
    a.infos = Info("luni", CBe().Unicode("Layer").b) + Info("lyid", CBe().U32(5).b) +
              Info("lspf", CBe().U32(0x80000000u).b) + Info("lfx2", CBe().U32(0).U32(16).Raw(desc.b).b) +
              Info("vmsk", CBe().U32(3).U32(0).U16(6).U16(0).Raw(Bytes(22, 0)).U16(1).Raw(Bytes(24, 1)).b) +
              Info("shmd", CBe().U32(1).Str("8BIM").Str("cmls").U32(0).U32(4 + uint32_t(desc.b.size())).U32(16).Raw(desc.b).b) +
              Info("TySh", CBe().U16(1).F64(1).F64(0).F64(0).F64(1).F64(0).F64(0).U16(50).U32(16).Raw(desc.b).b) +
              Info("fxrp", CBe().F64(1).F64(2).b) + Info("iOpa", {200, 0, 0, 0});
    CLayerSpec open, close;
    open.name = "<Layer group>";
    open.infos = Info("lsct", CBe().U32(1).Str("8BIM").Str("norm").b);
    close.name = "</Layer group>";
    d.layerSection = LayerSection({close, a, open}, -3, Info("Patt", Bytes(20, 0)) + Info("Lr16", LayerInfoBody({a}, 1)));
    const Bytes full = Build(d);
    Put("zil_psd", "rgb-layers.psd", full);
    for (size_t n : {size_t(26), size_t(60), full.size() / 2, full.size() - 3})
        Put("zil_psd", "cut-" + std::to_string(n) + ".psd", Bytes(full.begin(), full.begin() + n));
    d.compression = 1;
    Put("zil_psd", "rgb-rle.psd", Build(d));
    CDocSpec grey;
    grey.mode = 1, grey.width = 5, grey.height = 2, grey.compression = 1;
    grey.planes = {Bytes(10, 40), Bytes(10, 200)};
    Put("zil_psd", "grey.psd", Build(grey));
    CDocSpec cmyk = grey;
    cmyk.mode = 4;
    cmyk.planes = {Bytes(10, 255), Bytes(10, 0), Bytes(10, 128), Bytes(10, 30), Bytes(10, 255)};
    Put("zil_psd", "cmyk.psd", Build(cmyk));
    CDocSpec psb;
    psb.version = 2, psb.depth = 16, psb.width = 3, psb.height = 2, psb.compression = 1;
    psb.planes = {Bytes(12, 1), Bytes(12, 2), Bytes(12, 3)};
    psb.layerSection = LayerSection({a}, 1, {}, 2);
    Put("zil_psd", "deep.psb", Build(psb));
}

#ifdef KW_SEEDS_PROGRAMME
// A programme master with every line (the settings-dependent ones taken as
// a loaded file's) and an extension file of three pages.
void ProgrammeSeeds()
{
    // The files' folders are stored paths, "D:" here a private one.
    ::setenv("KW_ROOT", Temp("programme").c_str(), 1);
    const std::string strFolder = Temp("programme") + "/D/prog";
    std::filesystem::create_directories(strFolder);
    CQvsScSelectInit engine;
    CQVSProgramDataEnv env;
    env.SetEngine(&engine);
    env.SetPaths(u"", u"D:\\prog\\");
    for (const char16_t* pszLine : {u"ProgSystemFlag=1,0,0,1,0,0,0,0", u"SetPageMaxFlag=1", u"SetPageMax=40",
                                    u"SetTemplate=\"D:\\PRG\\t.qvo\"", u"SetProgramVisible=1",
                                    u"SetBackImagePath=\"b.png\"", u"SetForWardImagePath=\"\"", u"NextTitleFlag=1,a"})
        env.ParseLine(pszLine);
    env.m_strProgramTitle = u"朝の\"ニュース\"";
    env.m_nAreaShortcut[5] = 12;
    env.m_effects[5][0].strFile = u"slide.sld";
    env.m_effects[0][1].nSpeed = 30;
    env.m_sounds[0].strTitle = u"音";
    CQvsScDataEx ex;
    ex.SetFolder(u"D:\\prog\\");
    ex.m_nPageMaxFlag = 0;
    ex.m_nPageMax = 3;
    ex.m_strTitle[1] = u"B\"C";
    ex.m_nUxlID[2] = 5;
    ex.m_arrAddress = {u"A001", u"B002"};
    ex.m_strParentTitle[0] = u"親";
    ex.m_strNextTitleFlag = u"x=y";
    if (!env.Save() || !ex.Save()) return;
    std::vector<uint8_t> bytes;
    AppendPiece(bytes, ReadAll(strFolder + "/QVS.MST"));
    AppendPiece(bytes, ReadAll(strFolder + "/EventEx.Dat"));
    Put("programme_master", "typical", bytes);
    bytes.clear();
    AppendPiece(bytes, {});
    AppendPiece(bytes, ReadAll(strFolder + "/EventEx.Dat"));
    Put("programme_master", "no_master", bytes);
    // The broadcast writer's: a NEXT title flag text and that extension
    // file in a line folder; a short text stops its pairs early.
    for (const auto& seed : {std::pair<const char*, std::string>{"typical", "1,0,1,0,0,0,0,1"}, {"short_text", "1,1"}}) {
        bytes.clear();
        AppendPiece(bytes, std::vector<uint8_t>(seed.second.begin(), seed.second.end()));
        AppendPiece(bytes, ReadAll(strFolder + "/EventEx.Dat"));
        Put("programme_broadcast", seed.first, bytes);
    }

    // The item-link file as the library writes it; the schedule-link and
    // order-status files come from outside, so their seeds are made here.
    CItemCoopeRation link;
    link.SetEngine(&engine);
    link.m_strItemLinkFolder = u"D:\\prog\\";
    link.AddEntry(u"番組", u"123", u"7", 3, u"1", u"", u"0", u"1", u"", u"", u"", u"", u"D:\\S\\");
    link.AddEntry(u"Two", u"1234567", u"1", 0, u"", u"", u"", u"", u"", u"", u"", u"", u"");
    if (!link.Save()) return;
    const std::string strSchedule = "3,PROG\\BC1,,x,,,,\r\n1,\"A\\B\",C\\D\r\n";
    std::string strOrder(2048, ' ');
    strOrder.replace(0, 9, "LOC\\P\\B1");
    strOrder.replace(823, 14, "20240101123456");
    strOrder.replace(837, 1, "1");
    strOrder.replace(852, 2, "7 ");
    strOrder.replace(1024, 9, "LOC\\P\\B2");
    bytes.clear();
    AppendPiece(bytes, ReadAll(strFolder + "/ITEMLINK.DAT"));
    AppendPiece(bytes, std::vector<uint8_t>(strSchedule.begin(), strSchedule.end()));
    AppendPiece(bytes, std::vector<uint8_t>(strOrder.begin(), strOrder.end()));
    Put("programme_links", "typical", bytes);
}
#endif

// Models as their writers lay them out: COLLADA text (textured, animated
// Z up in metres, and one face naming a vertex the mesh lacks), Assimp's
// ASCII FBX and the binary dump the model cache holds. The selector byte
// picks the kind: 0 COLLADA, 1 FBX, 2 the dump.
void ModelSeeds()
{
    using namespace lm3dtest;
    PutText("lm3d_model", "collada_textured", ColladaText({.strTexture = "C:/other/machine/tex/wood.tga"}), 0);
    const std::string animated = ColladaText({.strUpAxis = "Z_UP", .strMeter = "1", .bAnimated = true});
    PutText("lm3d_model", "collada_animated_z_up", animated, 0);
    PutText("lm3d_model", "collada_face_beyond_vertices", ColladaText({.strIndices = "0 1 2 9"}), 0);
    std::string fbx = FbxText({}, 2, 1, -1, 100);
    FixFbxStamp(fbx);
    PutText("lm3d_model", "fbx_ascii_z_up_metres", fbx, 1);
    CLm3dModelScene scene;
    std::vector<uint8_t> dump;
    if (scene.ImportMemory(animated.data(), animated.size(), CLm3dModelScene::kFormatCollada)
        && scene.ConvertToYUpCentimetres() && scene.ExportBinary(dump)) {
        FixAssbinStamp(dump);
        Put("lm3d_model", "model_cache_dump", dump, 2);
    }
}

// Tracking datagrams for tracking_stream: each a sender byte, a length byte
// and its bytes.
std::vector<uint8_t> TrackingBytes(uint32_t nLength, float v)
{
    TrackingRecord r;
    std::memset(&r, 0, sizeof(r));
    r.abSignature[0] = 'A';
    r.abSignature[1] = 'R';
    r.nLength = nLength;
    for (float& f : r.afHeader) f = v;
    r.nHeaderNumber = 3;
    for (int n = 0; n < kTrackingEntries; ++n) {
        r.aEntries[n].nMarkerID = n;
        for (float& f : r.aEntries[n].afMatrix) f = v + float(n);
        r.aEntries[n].afMatrix[15] = n % 3 ? 1.0f : 0.0f;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    return std::vector<uint8_t>(p, p + sizeof(r));
}

std::vector<uint8_t> TrackingDatagrams(const std::vector<uint8_t>& stream, size_t nPiece, uint8_t nSender = 0)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < stream.size(); i += nPiece) {
        const size_t n = std::min(nPiece, stream.size() - i);
        out.push_back(nSender);
        out.push_back(uint8_t(n));
        out.insert(out.end(), stream.begin() + long(i), stream.begin() + long(i + n));
    }
    return out;
}

void TrackingSeeds()
{
    const std::vector<uint8_t> clean = TrackingBytes(sizeof(TrackingRecord), 1.5f);
    std::vector<uint8_t> garbage = {'x', 'A', 'y'};
    garbage.insert(garbage.end(), clean.begin(), clean.end());
    std::vector<uint8_t> two = clean;
    const std::vector<uint8_t> second = TrackingBytes(sizeof(TrackingRecord), 2.5f);
    two.insert(two.end(), second.begin(), second.end());
    Put("tracking_stream", "clean-record", TrackingDatagrams(clean, 255));
    Put("tracking_stream", "garbage-before", TrackingDatagrams(garbage, 255));
    Put("tracking_stream", "split-two-records", TrackingDatagrams(two, 200));
    std::vector<uint8_t> zero = TrackingBytes(0, 1.0f);
    zero.insert(zero.end(), clean.begin(), clean.end());
    Put("tracking_stream", "length-0", TrackingDatagrams(zero, 255));
    std::vector<uint8_t> short1523 = TrackingBytes(1523, 1.0f);
    short1523.insert(short1523.end(), clean.begin(), clean.end());
    Put("tracking_stream", "length-1523", TrackingDatagrams(short1523, 255));
    // Senders taking turns, datagram by datagram: two, and then more than
    // the table holds places for.
    const auto Interleaved = [&](int nSenders) {
        std::vector<std::vector<uint8_t>> each;
        for (int k = 0; k < nSenders; ++k) each.push_back(TrackingDatagrams(clean, 200, uint8_t(k)));
        std::vector<uint8_t> out;
        for (size_t at = 0; at < each[0].size(); at += 202)
            for (const std::vector<uint8_t>& d : each)
                out.insert(out.end(), d.begin() + long(at), d.begin() + long(std::min(at + 202, d.size())));
        return out;
    };
    Put("tracking_stream", "two-senders-split", Interleaved(2));
    Put("tracking_stream", "more-senders-than-places", Interleaved(int(TrackingReceiver::kPendingSenders) + 2));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds FUZZ_FOLDER\n");
        return 2;
    }
    g_strCorpus = std::string(argv[1]) + "/corpus";
    // Writers that put times in local time write the same bytes everywhere.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ImageSeeds();
    RecordSeeds();
    DataSeeds();
    SystemSeeds();
    PlatformSeeds();
    CodecSeeds();
    EngineSeeds();
    CacheSeeds();
    MovieSeeds();
    DrawFileSeeds();
    DocumentSeeds();
    Draw3DSeeds();
    SlideSeeds();
    NextLoadSeeds();
    CaptoLoadSeeds();
    CptGraphSeeds();
    MotionRecordSeeds();
    ObjectRecordSeeds();
    SceneFileSeeds();
    TextureSourceSeeds();
    SurfaceRecordSeeds();
    PsdSeeds();
    ModelSeeds();
    TrackingSeeds();
#ifdef KW_SEEDS_PROGRAMME
    ProgrammeSeeds();
#endif
    return 0;
}
