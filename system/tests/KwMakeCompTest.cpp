/*
 * Tests CKwMakeComp, which joins a back part and a front part into a 3D scene or a 1920 x 1080
 * picture. The fixture lays out files on disk: an environment file listing the stores, an info
 * file naming the two parts, and a .DAT record per part with its picture or scene file.
 * MakeComp3DScene runs against a recording scene object, so its work is compared as a list of call
 * lines. The tests call LoadSystemEnv first, directly or through Maker(), because stores are
 * looked up in what it read. MakePartPath is also tested by itself through a probe.
 */
#include "system/pictures/KwMakeComp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "platform/tests/FilesTestSupport.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrFiles.h"
#include "system/output/KwOutputInterface.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/StoreTreeSupport.h"

// Reaches the maker's path steps.
struct CKwMakeCompProbe {
    // The struct stands outside the unnamed namespace on purpose: inside, it would be a type of
    // this file alone, and a friend declaration of the global name would not match it.
    static CString PartPath(const CKwMakeComp& maker, const char16_t* pszPath, int nStore, int nCode)
    {
        return maker.MakePartPath(pszPath, nStore, nCode);
    }
};

namespace {

template <class... A>
std::u16string CallText(const char16_t* pszFormat, A... args)
{
    CString str;
    str.Format(pszFormat, args...);
    return str.GetString();
}

// The scene object under the output: its calls as lines, the 256 group
// resets counted apart.
class CCompScene : public CLumora3DRecorder {
public:
    explicit CCompScene(std::vector<std::u16string>& calls) : m_calls(calls) {}
    int MakeNewScene() override { return Add(u"New"); }
    int SwapCurrentScene(int n) override { return Add(CallText(u"Swap(%d)", n)); }
    int Remove3DScene() override { return Add(u"Remove"); }
    int AttachScene_CurrentFromTemp(int nScene, int nLayer, int b1, int b2, int /*nFlags*/) override
    {
        return Add(CallText(u"Attach(%d,%d,%d,%d)", nScene, nLayer, b1, b2));
    }
    int SetLayerGroupNo(int nLayer, int nGroup) override
    {
        // Counts only while the layers arrive as 0, 1, 2 and so on with group 0. A count of 256
        // therefore means layers 0 to 255, once each and in order; a call out of turn becomes a
        // line in m_calls and fails the comparison there.
        if (nLayer == m_nGroupResets && nGroup == 0) ++m_nGroupResets;
        else Add(CallText(u"Group(%d,%d)", nLayer, nGroup));
        return 1;
    }
    // The placements as one line each: a plain picture when its texture
    // is set, a 2D effect when its speed is (the length it came from).
    int Set2DEffectInfo(int nId, VYR3D_2DEffect_Type t, VYR3D_2DEffect_Direction d, VYR3D_2DEffect_Take k) override
    {
        // SetTexture and Set2DEffectSpeed are not given the type or direction, so both are
        // remembered here. The info has to be set before the texture, or a plain picture leaves no
        // line.
        m_info[nId] = {int(t), int(d)};
        return CLumora3DRecorder::Set2DEffectInfo(nId, t, d, k);
    }
    int SetTexture(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        m_size[nId] = CallText(u"%dx%d", h->nWidth, h->nHeight);
        if (m_info.count(nId) && m_info[nId].first == 30) Add(CallText(u"Plain(%s,%d)", m_size[nId].c_str(), int(m)));
        return CLumora3DRecorder::SetTexture(nId, h, p, m);
    }
    int Set2DEffectSpeed(int nId, float f, VYR3D_2DEffect_Take k) override
    {
        // Turns the speed back into the length, from speed = 1920 / (2 * length): a length of 30
        // arrives as 32 and is logged as 30.0.
        Add(CallText(u"Effect(%s,%d,%d,%.1f)", m_size[nId].c_str(), m_info[nId].first, m_info[nId].second,
                     1920.0 / (2.0 * double(f))));
        return CLumora3DRecorder::Set2DEffectSpeed(nId, f, k);
    }
    int Load3DSceneFromMemFile(CMemFile* pFile) override
    {
        std::string bytes(size_t(pFile->GetLength()), '\0');
        pFile->SeekToBegin();
        pFile->Read(bytes.data(), UINT(bytes.size()));
        Add(u"Preload(" + kw::Utf8ToUtf16(bytes) + u")");
        return 1;
    }
    int m_nGroupResets = 0;

private:
    // The 1 becomes the return value of the scene calls that end in Add, so the maker takes those
    // steps as successful.
    int Add(const std::u16string& s)
    {
        m_calls.push_back(s);
        return 1;
    }
    std::vector<std::u16string>& m_calls;
    std::map<int, std::pair<int, int>> m_info;
    std::map<int, std::u16string> m_size;
};

// A base class listed ahead of CTestOutput, so the two ints are constructed before that
// constructor receives them. As members of CRecordingOutput they would be initialised too late.
struct CLogRefs {
    int nLevel = 0, nFlush = 0;
};

// An output over the recording scene.
class CRecordingOutput : private CLogRefs, public outputtest::CTestOutput {
public:
    CRecordingOutput() : outputtest::CTestOutput(nLevel, nFlush), m_scene(m_calls) { UseScene(&m_scene); }

    // The declaration order follows the references: m_scene refers to m_calls, and m_nGroupResets
    // to a field of m_scene.
    std::vector<std::u16string> m_calls;
    CCompScene m_scene;
    int& m_nGroupResets = m_scene.m_nGroupResets;

private:
    int Add(const std::u16string& s)
    {
        m_calls.push_back(s);
        return 1;
    }
};

using Calls = std::vector<std::u16string>;
// The current scene and the temporary scenes 12 and 13 are emptied in turn before anything is
// built. That makes five lines, so the first building step is m_calls[5].
const Calls kEmptied = {u"Remove", u"Swap(12)", u"Remove", u"Swap(13)", u"Remove"};

Calls Join(Calls a, const Calls& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct PartSpec {
    std::u16string fileName = u"A005.TGA";
    int nSizeCode = 2;
    int nInType = 1, nDir = 0, nSpeed = 0, nVariant = 0;
};

class CKwMakeCompTest : public CStoreTreeTest {
protected:
    // The info file: order flag, back store and code, front store and code.
    static void WriteComp(const std::u16string& path, int32_t nOrder, int32_t nStore1, int32_t nAddr1,
                          int32_t nStore2, int32_t nAddr2, size_t cb = 48)
    {
        VYR_COMP_INFO info{};
        info.MustLoad = nOrder, info.Store1 = nStore1, info.Addr1 = nAddr1, info.Store2 = nStore2, info.Addr2 = nAddr2;
        std::string bytes(reinterpret_cast<const char*>(&info), sizeof(info));
        // Cuts the record or pads it with zeros to cb bytes, which lets a test offer a file one
        // byte too short or too long.
        bytes.resize(cb, '\0');
        WriteFile(Local(path), bytes);
    }
    static void WritePart(const std::u16string& datPath, const PartSpec& spec)
    {
        VYR_EVENT_INFO_W event{};
        // Only the characters are copied; the zeroed record supplies the terminator, so a name has
        // to be shorter than FileName.
        std::copy(spec.fileName.begin(), spec.fileName.end(), event.FileName);
        event.Use = 1;
        event.SizeCode = spec.nSizeCode;
        event.InEffect.Type = spec.nInType;
        event.InEffect.Dir = spec.nDir;
        event.InEffect.Speed = spec.nSpeed;
        event.InEffect.Pattern = spec.nVariant;
        std::filesystem::create_directories(std::filesystem::path(Local(datPath)).parent_path());
        ASSERT_EQ(CVyrFiles::SaveEventInfo(datPath.c_str(), &event), 1);
    }
    static void WritePicture(const std::u16string& path, int nWidth, int nHeight, DWORD dwColour)
    {
        CKWFrameBuffer fb(nWidth, nHeight, 1);
        std::fill_n(fb.GetBufferDWord(), static_cast<size_t>(nWidth) * nHeight, dwColour);
        std::filesystem::create_directories(std::filesystem::path(Local(path)).parent_path());
        ASSERT_EQ(CKWTargaImage().SaveImage(path.c_str(), &fb, 0), 0);
    }
    // A maker that has read the program folder's environment with one
    // store, number 3, at D:\Store\.
    CKwMakeComp& Maker()
    {
        // The first text of the entry is the folder of the parts, the third the folder of the info
        // files and the fourth the store number. The file has to be written before LoadSystemEnv
        // reads it.
        WriteEnv(m_strProgram, u"SETQVSFOLDER=D:\\Store\\,,D:\\Sc\\,3\r\n");
        m_maker.LoadSystemEnv();
        return m_maker;
    }

    CKwMakeComp m_maker;
};

const std::u16string kComp = u"D:\\Sc\\Comp\\X.COMP";
// Code 5 in store 3 leads to this base path and code 6 to the next one; the tests append .DAT,
// -HD.tga and the like.
const std::u16string kBack = u"D:\\Store\\A\\005\\A005";
const std::u16string kFront = u"D:\\Store\\A\\006\\A006";

TEST_F(CKwMakeCompTest, InfoFileOf47BytesIsNotRead)
{
    CKwMakeComp& maker = Maker();
    WritePart(kFront + u".DAT", PartSpec{});
    // One byte short of 48, the file is refused before the scene or the picture is touched; an
    // extra byte at the end is ignored.
    const struct { size_t cb; int result; } cases[] = {{47, 0}, {48, 1}, {49, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cb);
        WriteComp(kComp, 1, 3, 5, 3, 6, c.cb);
        CRecordingOutput out;
        EXPECT_EQ(maker.MakeComp3DScene(kComp.c_str(), &out), c.result);
        EXPECT_EQ(out.m_calls.empty(), c.result == 0);
        CKWFrameBuffer fb(2, 2, 1);
        fb.GetBufferDWord()[0] = 0x12345678;
        EXPECT_EQ(maker.MakeCompImage(kComp.c_str(), &fb), c.result);
        EXPECT_EQ(fb.GetWidth(), c.result ? 1920u : 2u);
        if (c.result == 0) {
            EXPECT_EQ(fb.GetBufferDWord()[0], 0x12345678u);
        }
    }
}

TEST_F(CKwMakeCompTest, OutputWithoutSceneObjectBuildsNothing)
{
    WritePart(kFront + u".DAT", PartSpec{});
    WriteComp(kComp, 1, 3, 5, 3, 6, 48);
    CRecordingOutput out;
    // The same files give 1 with a scene object, so its absence alone accounts for the 0.
    out.UseScene(nullptr);
    EXPECT_EQ(Maker().MakeComp3DScene(kComp.c_str(), &out), 0);
    EXPECT_TRUE(out.m_calls.empty());
}

TEST_F(CKwMakeCompTest, PartLoadedFirstDecides)
{
    CKwMakeComp& maker = Maker();
    WritePart(kFront + u".DAT", PartSpec{});
    // The record names A005.TGA, yet the picture used is A006-HD.tga: the base name comes from the
    // path of the record, and -HD from its size code 2.
    WritePicture(kFront + u"-HD.tga", 4, 2, 0xFF00FF00);
    // The back part's record is missing.
    const Calls kFrontScene = {u"New", u"Plain(4x2,0)"};
    // Each part is built in the current scene and then swapped away, the back one into 12 and the
    // front one into 13. The join is a new scene to which 13 is attached first, then 12.
    const Calls kJoin = {u"New", u"Attach(13,-1,0,0)", u"Attach(12,-1,1,0)"};
    // Back first: the missing record ends the work after the swap with 12, giving 0 and no group
    // resets. Front first: that part has already succeeded, so the missing back part only leaves
    // scene 12 empty and the join still takes place.
    const struct { const char* what; int order; int result; Calls calls; } cases[] = {
        {"back first, back missing", 0, 0, Join(kEmptied, {u"Swap(12)"})},
        {"front first", 1, 1, Join(Join(Join(kEmptied, kFrontScene), {u"Swap(13)", u"Swap(12)"}), kJoin)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteComp(kComp, c.order, 3, 5, 3, 6);
        CRecordingOutput out;
        EXPECT_EQ(maker.MakeComp3DScene(kComp.c_str(), &out), c.result);
        EXPECT_EQ(out.m_calls, c.calls);
        EXPECT_EQ(out.m_nGroupResets, c.result ? 256 : 0);
    }
}

TEST_F(CKwMakeCompTest, TwoPartSceneCallSequence)
{
    CKwMakeComp& maker = Maker();
    WritePart(kBack + u".DAT", PartSpec{u"A005.lm3d"});
    // Size code 4 selects -4K.tga. In-effect type 2 with variant 1 becomes effect 3, direction 2
    // becomes 3, and the speed 30 shows up as the length 30.0.
    WritePart(kFront + u".DAT", PartSpec{u"A006.TGA", 4, 2, 2, 30, 1});
    WritePicture(kFront + u"-4K.tga", 8, 4, 0x80FF0000);
    WriteFile(Local(kBack + u".lm3d"), "scene");
    WriteComp(kComp, 0, 3, 5, 3, 6);
    CRecordingOutput out;
    EXPECT_EQ(maker.MakeComp3DScene(kComp.c_str(), &out), 1);
    const Calls expected = Join(kEmptied, {
        u"New", u"Preload(scene)", u"Swap(12)",
        u"New", u"Effect(8x4,3,3,30.0)", u"Swap(13)",
        u"New", u"Attach(13,-1,0,0)", u"Attach(12,-1,1,0)"});
    EXPECT_EQ(out.m_calls, expected);
    EXPECT_EQ(out.m_nGroupResets, 256);
}

TEST_F(CKwMakeCompTest, PartKindsAndInEffects)
{
    CKwMakeComp& maker = Maker();
    WriteComp(kComp, 0, 3, 5, 3, 6);
    // Directions 1 to 4 become 5 minus the value, so 1 gives 4 and 4 gives 1, while 0 and 5 fall
    // back to 4. Type 4 gets direction 0 although 3 is stored. Type 3 gives effect 5, type 4 gives
    // 7, type 5 gives 3, and type 2 takes 3 or 5 by its variant. Types 1 and 9 place a plain
    // picture. No picture file exists here, and size code 2 still yields 1920 x 1080.
    const struct { const char* what; PartSpec spec; int result; std::u16string placed; } cases[] = {
        {"layer file", {u"CptEvLay.lay"}, 0, u""},
        {"composite", {u"A005.COMP"}, 0, u""},
        {"roll", {u"A005.SCD", 2, 1}, 1, u"Plain(1920x1080,0)"},
        {"recorder material as a still", {u"A005.RCD", 2, 1}, 1, u"Plain(1920x1080,0)"},
        {"type 2 variant 1, direction 1", {u"A005.TGA", 2, 2, 1, 12, 1}, 1, u"Effect(1920x1080,3,4,12.0)"},
        {"type 2 variant 0, direction 2", {u"A005.TGA", 2, 2, 2, 12, 0}, 1, u"Effect(1920x1080,5,3,12.0)"},
        {"type 3, direction 3", {u"A005.TGA", 2, 3, 3, 7}, 1, u"Effect(1920x1080,5,2,7.0)"},
        {"type 4, no direction", {u"A005.TGA", 2, 4, 3, 7}, 1, u"Effect(1920x1080,7,0,7.0)"},
        {"type 5, direction 4", {u"A005.TGA", 2, 5, 4, 7}, 1, u"Effect(1920x1080,3,1,7.0)"},
        {"direction 0", {u"A005.TGA", 2, 5, 0, 7}, 1, u"Effect(1920x1080,3,4,7.0)"},
        {"direction 5", {u"A005.TGA", 2, 5, 5, 7}, 1, u"Effect(1920x1080,3,4,7.0)"},
        {"type 9", {u"A005.TGA", 2, 9, 1, 7}, 1, u"Plain(1920x1080,0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WritePart(kBack + u".DAT", c.spec);
        CRecordingOutput out;
        EXPECT_EQ(maker.MakeComp3DScene(kComp.c_str(), &out), c.result);
        ASSERT_GE(out.m_calls.size(), 6u);
        if (c.result) {
            EXPECT_EQ(out.m_calls[5], u"New");
            EXPECT_EQ(out.m_calls[6], c.placed);
        } else {
            // A refused part adds a single line to the five of the emptying, and nothing is placed
            // or joined.
            EXPECT_EQ(out.m_calls.size(), 6u);
        }
    }
}

TEST_F(CKwMakeCompTest, LocalAreaPartsBesideTheInfoFile)
{
    const CKwMakeComp& maker = Maker();
    // With store 0, code 32005 means address 005 in the info file's own area. The base name has to
    // be one letter and three digits, and the last two folders have to repeat both, so a\002\a001
    // is refused. The folder needs at least 8 characters, as D:\a\001 has. The result is in lower
    // case except for .DAT.
    const struct { const char* what; std::u16string info; std::u16string part; } cases[] = {
        {"area letter and address", u"D:\\Work\\a\\001\\a001.COMP", u"d:\\work\\a\\005\\a005.DAT"},
        {"upper-case stored path", u"D:\\WORK\\A\\001\\A001.COMP", u"d:\\work\\a\\005\\a005.DAT"},
        {"base name of three characters", u"D:\\Work\\a\\001\\a01.COMP", u""},
        {"base name without an area letter", u"D:\\Work\\a\\001\\1001.COMP", u""},
        {"address not three digits", u"D:\\Work\\a\\001\\a0x1.COMP", u""},
        {"folder of another address", u"D:\\Work\\a\\002\\a001.COMP", u""},
        {"folder of another area", u"D:\\Work\\b\\001\\a001.COMP", u""},
        {"root of the drive", u"D:\\a\\001\\a001.COMP", u"d:\\a\\005\\a005.DAT"},
        {"folder of 7 characters", u"D:a\\001\\a001.COMP", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CKwMakeCompProbe::PartPath(maker, c.info.c_str(), 0, 32005), CString(c.part.c_str()));
    }
    // Codes that name no area or address give no path.
    EXPECT_EQ(CKwMakeCompProbe::PartPath(maker, cases[0].info.c_str(), 3, -5), u"");
    // Store 3 is in the environment, so it is the code that gets turned down, not the store.
    EXPECT_EQ(CKwMakeCompProbe::PartPath(maker, cases[0].info.c_str(), 3, 30005), u"");
}

TEST_F(CKwMakeCompTest, LowerCasedLocalPartIsFoundOnDisk)
{
    CKwMakeComp& maker = Maker();
    WriteComp(u"D:\\Work\\a\\001\\a001.COMP", 0, 0, 32005, 0, 32006);
    // The store's folder is written in mixed case; the picture's name too.
    WritePart(u"D:\\Work\\a\\005\\a005.DAT", PartSpec{u"a005.TGA", 9});
    // Size code 9 adds no -SD, -HD or -4K, so the file name is the base name with its extension.
    // The maker asks for d:\work\a\005\a005, and both folder and file have to be found in spite of
    // their case on disk.
    WritePicture(u"D:\\Work\\a\\005\\A005.TGA", 2, 2, 0xFF0000FF);
    CKWFrameBuffer fb;
    ASSERT_EQ(maker.MakeCompImage(u"D:\\Work\\a\\001\\a001.COMP", &fb), 1);
    EXPECT_EQ(fb.GetBufferDWord()[0], 0xFF0000FFu);
    // Pixel 2 lies just to the right of the 2 x 2 picture, where the frame stays clear.
    EXPECT_EQ(fb.GetBufferDWord()[2], 0u);
}

TEST_F(CKwMakeCompTest, StoreByNumberOrByPath)
{
    // The order of entries matters. The one with an empty third text stands last because it
    // matches any path and would hide those after it; the two entries numbered 3 show that the
    // first one wins.
    WriteEnv(m_strProgram, u"SETQVSFOLDER=D:\\S1\\,,D:\\Sc1\\,1\r\n"
                           u"SETQVSFOLDER=D:\\S3\\,,D:\\Sc3\\,3\r\n"
                           u"SETQVSFOLDER=D:\\S3b\\,,D:\\Sc3b\\,3\r\n"
                           u"SETQVSFOLDER=D:\\Any\\,,,4\r\n");
    CKwMakeComp maker;
    maker.LoadSystemEnv();
    // A store number that no entry has gives an empty path. The search does not go on by path, or
    // store 2 would end up in D:\Any.
    const struct { const char* what; std::u16string info; int store; std::u16string part; } cases[] = {
        {"store 3: its first entry", u"X:\\Y\\Z.COMP", 3, u"D:\\S3\\A\\005\\A005.DAT"},
        {"store 2: none", u"X:\\Y\\Z.COMP", 2, u""},
        {"by path, without regard to case", u"d:\\sc3\\Comp\\Z.COMP", 0, u"D:\\S3\\A\\005\\A005.DAT"},
        {"by path, first match", u"D:\\Sc1\\Z.COMP", 0, u"D:\\S1\\A\\005\\A005.DAT"},
        {"an empty column matches any path", u"X:\\Y\\Z.COMP", 0, u"D:\\Any\\A\\005\\A005.DAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CKwMakeCompProbe::PartPath(maker, c.info.c_str(), c.store, 5), CString(c.part.c_str()));
    }
}

TEST_F(CKwMakeCompTest, CompositePictureOfTheTwoParts)
{
    CKwMakeComp& maker = Maker();
    WriteComp(kComp, 1, 3, 5, 3, 6);
    // Nothing to load: a cleared frame, and still a result.
    CKWFrameBuffer fb;
    // Neither part has a record here. MakeComp3DScene would return 0 for that, but the picture
    // starts as a cleared frame and counts as made whatever is missing.
    ASSERT_EQ(maker.MakeCompImage(kComp.c_str(), &fb), 1);
    ASSERT_EQ(fb.GetWidth(), 1920u);
    ASSERT_EQ(fb.GetHeight(), 1080u);
    EXPECT_TRUE(std::all_of(fb.GetBufferDWord(), fb.GetBufferDWord() + 1920 * 1080, [](DWORD p) { return p == 0; }));

    // A 4K back picture keeps its top-left 1920 x 1080; the front part is
    // laid over it whatever the order flag says.
    WritePart(kBack + u".DAT", PartSpec{u"A005.TGA", 4});
    // Everything beyond the top-left 1920 x 1080 is white, so scaling the picture down or shifting
    // it would bring white into the frame.
    CKWFrameBuffer back(3840, 2160, 1);
    for (int y = 0; y < 2160; ++y)
        for (int x = 0; x < 3840; ++x) back.GetBufferDWord()[y * 3840 + x] = (x < 1920 && y < 1080) ? 0xFF204060 : 0xFFFFFFFF;
    ASSERT_EQ(CKWTargaImage().SaveImage((kBack + u"-4K.tga").c_str(), &back, 1), 0);
    WritePart(kFront + u".DAT", PartSpec{u"A006.TGA", 1});
    WritePicture(kFront + u"-SD.tga", 10, 10, 0x80FF0000);
    ASSERT_EQ(maker.MakeCompImage(kComp.c_str(), &fb), 1);
    const DWORD* p = fb.GetBufferDWord();
    // Column 5 lies under the 10 x 10 front picture and holds its half-transparent red over the
    // back colour; column 10 is the first one beside it.
    EXPECT_EQ(p[5 * 1920 + 5], CKWFrameBuffer::CopyKeyPixcel(0x80FF0000, 0xFF204060));
    EXPECT_EQ(p[5 * 1920 + 10], 0xFF204060u);
    EXPECT_TRUE(std::all_of(p + 1079 * 1920, p + 1080 * 1920, [](DWORD v) { return v == 0xFF204060; }));
}

TEST_F(CKwMakeCompTest, EnvironmentComesFromTheProgramFolder)
{
    // The working folder holds another environment; it is neither read
    // nor left.
    const std::string strWork = m_strRoot + "/work";
    // Both environments list a store 3, so the folder in the final path tells which file was read.
    WriteEnv(strWork, u"SETQVSFOLDER=D:\\Wrong\\,,,3\r\n");
    WriteEnv(m_strProgram, u"SETQVSFOLDER=D:\\Right\\,,,3\r\n");
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(strWork);
    CKwMakeComp maker;
    maker.LoadSystemEnv();
    // Taken before the old folder is put back, since afterwards it could no longer show whether
    // LoadSystemEnv had changed it. The working folder belongs to the whole process, so it has to
    // be restored for later tests.
    const std::filesystem::path after = std::filesystem::current_path();
    std::filesystem::current_path(old);
    EXPECT_EQ(after, std::filesystem::path(strWork));
    EXPECT_EQ(CKwMakeCompProbe::PartPath(maker, u"X:\\Z.COMP", 3, 5), u"D:\\Right\\A\\005\\A005.DAT");
}

} // namespace
