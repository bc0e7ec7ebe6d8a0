// The MXF writer from Open to Close: the layout by frames read back with a
// KLV walk of its own, refusals and failures that leave the target as it
// was, and the progress it reports.

#include "system/videowriters/MxfWriter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace std::string_literals;

#include "platform/CodePage.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/MxfTestSupport.h"

namespace {

using namespace mxftest;

std::u16string Text(const CString& str) { return str.GetString(); }
std::string Utf8(const CString& str) { return kw::Utf16ToUtf8(str.GetString()); }

// The file's shape: H header, B body partition, P<n> a content package of
// n pictures, S the sound of one frame (eight elements), F footer, R the
// random index pack; repeats as "*count".
std::string Shape(const Bytes& b)
{
    std::vector<std::string> tokens;
    int nPictures = 0;
    auto endPackage = [&] {
        if (nPictures) tokens.push_back("P" + std::to_string(nPictures));
        nPictures = 0;
    };
    int nChannels = 0;
    for (const CBerKlv& k : WalkFile(b)) {
        if (IsPicture(k)) {
            if (k.key[15] == 1) endPackage();
            ++nPictures;
            continue;
        }
        if (IsSound(k)) {
            endPackage();
            EXPECT_EQ(k.key[15], nChannels % 8) << "at " << k.pos;
            if (nChannels++ % 8 == 0) tokens.push_back("S");
            continue;
        }
        if (StartsWith(k.key, kPartitionPrefix)) {
            endPackage();
            const char* names[] = {"", "", "H", "B", "F"};
            if (k.key[13] >= 2 && k.key[13] <= 4) tokens.push_back(names[k.key[13]]);
            if (k.key[13] == 0x11) tokens.push_back("R");
        }
    }
    endPackage();
    std::string s;
    for (size_t i = 0; i < tokens.size();) {
        size_t j = i;
        while (j < tokens.size() && tokens[j] == tokens[i]) ++j;
        s += (s.empty() ? "" : " ") + tokens[i] + (j - i > 1 ? "*" + std::to_string(j - i) : "");
        i = j;
    }
    return s;
}

// The names in a folder.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Pictures shaped as the coder writes them; frame f's element e is filled
// with a byte of its own.
struct CFramePictures {
    CFramePictures(int nFrame, uint32_t nLength = 300)
    {
        for (int e = 0; e < 4; ++e) pictures[e] = Jp2(nLength + uint32_t(e), uint8_t(nFrame * 4 + e + 1));
    }
    BOOL WriteTo(CMxfWriter& writer) const
    {
        return writer.WriteFrame(pictures[0].data(), int(pictures[0].size()), pictures[1].data(),
                                 int(pictures[1].size()), pictures[2].data(), int(pictures[2].size()),
                                 pictures[3].data(), int(pictures[3].size()));
    }
    Bytes pictures[4];
};

struct CSave {
    int nKind = 1;
    int nWritten = 1;
    int nAnnounced = 1;
    int nDelay = 0;
    std::vector<std::string> waves;
};

// Open, the frames, Close; every step must succeed.
void Save(CMxfWriter& writer, const std::string& path, const CSave& s)
{
    std::vector<CString> waves;
    for (const std::string& w : s.waves) waves.emplace_back(w.c_str());
    const char16_t* pszWaves[4] = {};
    for (size_t i = 0; i < waves.size() && i < 4; ++i) pszWaves[i] = waves[i].GetString();
    ASSERT_TRUE(writer.Open(CString(path.c_str()).GetString(), s.nKind, s.nDelay, s.nAnnounced, pszWaves[0],
                            pszWaves[1], pszWaves[2], pszWaves[3], 0))
        << Utf8(writer.GetMessage());
    for (int f = 0; f < s.nWritten; ++f) ASSERT_TRUE(CFramePictures(f).WriteTo(writer)) << f;
    ASSERT_TRUE(writer.Close()) << Utf8(writer.GetMessage());
}

TEST(MxfWriter, LayoutFollowsTheFramesAndTheKind)
{
    avitest::CTempFolder temp;
    const std::string wave = WriteWave(temp, "in.wav", 4 * 48048);
    const struct {
        const char* what;
        CSave save;
        const char* shape;
    } cases[] = {
        {"kind 0, 45 frames", {0, 45, 45, 0, {wave}}, "H B P4*30 S*30 B P4*15 S*15 F R"},
        {"kind 0, 60 frames", {0, 60, 60, 0, {wave}}, "H B P4*30 S*30 B P4*30 S*30 F R"},
        {"kind 1, 31 frames", {1, 31, 31, 0, {}}, "H B P4*30 B P4 F R"},
        {"kind 4 still", {4, 1, 1, 0, {}}, "H B P4 F R"},
        {"kind 3 still", {3, 1, 1, 0, {}}, "H B P2 F R"},
        // The last group's sound still follows its last frame.
        {"kind 0, one frame short", {0, 44, 45, 0, {wave}}, "H B P4*30 S*30 B P4*14 S*14 F R"},
        {"kind 0, one frame of 45", {0, 1, 45, 0, {wave}}, "H B P4 S F R"},
        // A file without a frame is complete all the same.
        {"kind 0, no frame", {0, 0, 45, 0, {wave}}, "H F R"},
        {"kind 1, no frame", {1, 0, 1, 0, {}}, "H F R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp / "out.mxf";
        CMxfWriter writer;
        Save(writer, path, c.save);
        const Bytes file = avitest::ReadAll(path);
        EXPECT_EQ(Shape(file), c.shape);

        // Every partition pack's FooterPartition names the footer; the
        // random index pack names the last body partition only.
        const std::vector<CBerKlv> items = WalkFile(file);
        std::vector<size_t> bodies;
        size_t nFooter = 0;
        for (const CBerKlv& k : items) {
            if (IsPartition(k, 3)) bodies.push_back(k.pos);
            if (IsPartition(k, 4)) nFooter = k.pos;
        }
        ASSERT_NE(nFooter, 0u);
        EXPECT_EQ(Be(file, 44, 8), nFooter);
        if (!bodies.empty()) { EXPECT_EQ(Be(file, bodies.back() + 44, 8), nFooter); }
        const CBerKlv& rip = items.back();
        const Bytes ripValue = Slice(file, rip.value, rip.len);
        auto names = [&](uint64_t nPos) {
            for (size_t p = 4; p + 8 <= ripValue.size(); p += 12)
                if (Be(ripValue, p, 8) == nPos) return true;
            return false;
        };
        if (!bodies.empty()) { EXPECT_TRUE(names(bodies.back())); }
        if (bodies.size() > 1) { EXPECT_FALSE(names(bodies.front())); }
        EXPECT_TRUE(names(nFooter));

        // Pictures hold the codestreams in frame order.
        int nPicture = 0;
        for (const CBerKlv& k : items) {
            if (!IsPicture(k)) continue;
            const int nPerFrame = c.save.nKind == 3 ? 2 : 4;
            const int f = nPicture / nPerFrame, e = nPicture % nPerFrame;
            const Bytes expected = CFramePictures(f).pictures[e];
            EXPECT_EQ(Slice(file, k.value, k.len), Slice(expected, 85, expected.size())) << nPicture;
            ++nPicture;
        }
        EXPECT_EQ(Names(temp / "."), (std::vector<std::string>{"in.wav", "out.mxf"}));
    }
}

// The sound elements of the file, frame by frame, channel 0's bytes.
std::vector<Bytes> FirstChannel(const Bytes& file)
{
    std::vector<Bytes> frames;
    for (const CBerKlv& k : WalkFile(file))
        if (IsSound(k) && k.key[15] == 0) frames.push_back(Slice(file, k.value, k.len));
    return frames;
}

TEST(MxfWriter, SoundDelayKeepsTheFirstFramesSilent)
{
    avitest::CTempFolder temp;
    const std::string wave = WriteWave(temp, "in.wav", 2 * 48048, 1000);
    const std::string path = temp / "out.mxf";
    CMxfWriter writer;
    Save(writer, path, {0, 15, 15, 10, {wave}});
    const std::vector<Bytes> frames = FirstChannel(avitest::ReadAll(path));
    ASSERT_EQ(frames.size(), 15u);
    for (int f = 0; f < 10; ++f) EXPECT_EQ(frames[size_t(f)], Bytes(3204, 0)) << f;
    EXPECT_EQ(frames[10].size(), 3204u);
    EXPECT_EQ(frames[10][0] | frames[10][1] << 8, 1000);
}

std::string Old() { return std::string("an older file"); }

TEST(MxfWriter, RefusedOpensLeaveTheTargetAsItWas)
{
    avitest::CTempFolder temp;
    const std::string path = temp / "out.mxf";
    const std::string noData = temp / "nodata.wav";
    {
        std::string b = "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0"s;
        b += std::string("\x01\0\x02\0\x80\xBB\0\0\0\xEE\x02\0\x04\0\x10\0", 16);
        b += "LIST"s + std::string("\0\0\0\0", 4);
        avitest::WriteAll(noData, b);
    }
    const CString strPath(path.c_str()), strNoData(noData.c_str());
    const struct {
        const char* what;
        const char16_t* pszPath;
        int nKind;
        const char16_t* pszWave;
        bool bHeld;
        std::u16string text; // empty: the sharing-violation text
    } cases[] = {
        {"no path", nullptr, 1, nullptr, false, u"MXFファイルパスが指定されていません"},
        {"kind 2", strPath.GetString(), 2, nullptr, false, u"MXFファイルの種別が違います"},
        {"WAV without data", strPath.GetString(), 0, strNoData.GetString(), false, u"データチャンクのmmioDescendエラー"},
        {"target held by another opener", strPath.GetString(), 1, nullptr, true, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        avitest::WriteAll(path, Old());
        CFile held;
        if (c.bHeld) { ASSERT_TRUE(held.Open(strPath.GetString(), CFile::modeRead | CFile::shareDenyWrite)); }
        CMxfWriter writer;
        EXPECT_FALSE(writer.Open(c.pszPath, c.nKind, 0, 1, c.pszWave, nullptr, nullptr, nullptr, 0));
        if (c.text.empty()) {
            char16_t sz[1024] = {};
            CFileException(CFileException::sharingViolation, -1, strPath.GetString()).GetErrorMessage(sz, 1024);
            EXPECT_EQ(Text(writer.GetMessage()), std::u16string(sz));
        } else {
            EXPECT_EQ(Text(writer.GetMessage()), c.text);
        }
        held.Close();
        const Bytes after = avitest::ReadAll(path);
        EXPECT_EQ(std::string(after.begin(), after.end()), Old());
        EXPECT_EQ(Names(temp / "."), (std::vector<std::string>{"nodata.wav", "out.mxf"}));
    }
}

TEST(MxfWriter, OlderFileIsReplacedOnlyByAWholeFile)
{
    avitest::CTempFolder temp;
    const std::string path = temp / "out.mxf";
    const CString strPath(path.c_str());
    auto oldIsThere = [&] {
        const Bytes b = avitest::ReadAll(path);
        return std::string(b.begin(), b.end()) == Old();
    };
    for (const bool bClose : {false, true}) {
        SCOPED_TRACE(bClose ? "closed" : "destroyed without Close");
        avitest::WriteAll(path, Old());
        {
            CMxfWriter writer;
            ASSERT_TRUE(writer.Open(strPath.GetString(), 1, 0, 3, nullptr, nullptr, nullptr, nullptr, 0));
            for (int f = 0; f < 3; ++f) ASSERT_TRUE(CFramePictures(f).WriteTo(writer));
            EXPECT_TRUE(oldIsThere());
            EXPECT_EQ(Names(temp / ".").size(), 2u); // the target and the file being written
            if (bClose) { ASSERT_TRUE(writer.Close()) << Utf8(writer.GetMessage()); }
        }
        EXPECT_EQ(Names(temp / "."), std::vector<std::string>{"out.mxf"});
        EXPECT_EQ(oldIsThere(), !bClose);
        if (bClose) { EXPECT_EQ(Shape(avitest::ReadAll(path)), "H B P4*3 F R"); }
    }
}

// The save runs in a child process whose files may not grow past the size
// of the first 16 frames: frame 17 fails to be written.
TEST(MxfWriter, WriteFailingInAFrameLeavesNoHalfFile)
{
    avitest::CTempFolder temp;
    const std::string path = temp / "out.mxf";
    avitest::WriteAll(path, Old());
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        int nResult = 1;
        {
            CMxfWriter writer;
            if (writer.Open(CString(path.c_str()).GetString(), 1, 0, 30, nullptr, nullptr, nullptr, nullptr, 0)) {
                int f = 0;
                while (f < 16 && CFramePictures(f).WriteTo(writer)) ++f;
                off_t nSize = 0;
                for (const std::string& name : Names(temp / "."))
                    if (name != "out.mxf") {
                        struct stat st {};
                        if (::stat((temp / name.c_str()).c_str(), &st) == 0) nSize = st.st_size;
                    }
                const rlimit limit{rlim_t(nSize + 1000), rlim_t(nSize + 1000)};
                if (f == 16 && nSize > 0 && ::setrlimit(RLIMIT_FSIZE, &limit) == 0 &&
                    !CFramePictures(16).WriteTo(writer) && !writer.GetMessage().IsEmpty())
                    nResult = 0;
            }
        }
        ::_exit(nResult);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
    const Bytes after = avitest::ReadAll(path);
    EXPECT_EQ(std::string(after.begin(), after.end()), Old());
    EXPECT_EQ(Names(temp / "."), std::vector<std::string>{"out.mxf"});
}

TEST(MxfWriter, ProgressFollowsEveryFrameAndTheEnd)
{
    avitest::CTempFolder temp;
    const std::string wave = WriteWave(temp, "in.wav", 2 * 48048);
    for (const bool bThrows : {false, true}) {
        SCOPED_TRACE(bThrows ? "a callback that throws" : "a quiet callback");
        std::vector<std::pair<int, int>> calls;
        CMxfWriter writer;
        writer.SetProgress([&](int nWritten, int nAnnounced) {
            calls.emplace_back(nWritten, nAnnounced);
            if (bThrows) throw std::runtime_error("display gone");
        });
        Save(writer, temp / "out.mxf", {0, 45, 45, 0, {wave}});
        std::vector<std::pair<int, int>> expected;
        for (int f = 1; f <= 45; ++f) expected.emplace_back(f, 45);
        expected.emplace_back(45, 45);
        EXPECT_EQ(calls, expected);
    }
}

}  // namespace
