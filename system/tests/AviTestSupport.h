#pragma once
// Movie files for the HQ movie tests: a folder of their own, a reader of
// a file's chunk tree, and a builder of small AVI files chunk by chunk.

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/FilesTestSupport.h"

namespace avitest {

class CTempFolder {
public:
    // bInMemory: on the memory file system where it serves, for cases that
    // write movies or pictures a frame at a time and flush each of them.
    explicit CTempFolder(bool bInMemory = false)
    {
        std::string s = (bInMemory ? kwtest::TestFolderParent(true) : ::testing::TempDir()) + "hqmovie.XXXXXX";
        if (::mkdtemp(s.data())) m_path = s;
    }
    ~CTempFolder()
    {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    std::string operator/(const char* psz) const { return (m_path / psz).string(); }
    bool Made() const { return !m_path.empty(); }

private:
    std::filesystem::path m_path;
};

// One read of the whole file: the movies run to a hundred megabytes, over
// which a character iterator spends seconds in the unoptimised tests.
inline std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff n = in ? std::streamoff(in.tellg()) : -1;
    if (n <= 0) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), n);
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

inline void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

inline uint32_t Le32(const std::vector<uint8_t>& b, uint64_t at)
{
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                    uint32_t(b[at + 3]) << 24
                              : 0xDEADBEEF;
}
inline uint64_t Le64(const std::vector<uint8_t>& b, uint64_t at) { return Le32(b, at) | uint64_t(Le32(b, at + 4)) << 32; }
inline std::string Id(const std::vector<uint8_t>& b, uint64_t at)
{
    return at + 4 <= b.size() ? std::string(reinterpret_cast<const char*>(b.data() + at), 4) : "????";
}

// One chunk of the tree: its path ("RIFF:AVI /LIST:hdrl/avih"), the
// position of its header and the size its header gives.
struct CChunk {
    std::string path;
    uint64_t pos = 0;
    uint32_t size = 0;
    uint64_t Data() const { return pos + 8; }
};

inline void Walk(const std::vector<uint8_t>& b, uint64_t from, uint64_t to, const std::string& parent,
                 std::vector<CChunk>& out)
{
    while (from + 8 <= to) {
        CChunk c;
        c.pos = from;
        c.size = Le32(b, from + 4);
        const std::string id = Id(b, from);
        const bool bGroup = id == "RIFF" || id == "LIST";
        c.path = parent + (parent.empty() ? "" : "/") + id + (bGroup ? ":" + Id(b, from + 8) : "");
        out.push_back(c);
        if (bGroup) Walk(b, from + 12, std::min<uint64_t>(to, from + 8 + c.size), c.path, out);
        from += 8 + uint64_t(c.size) + (c.size & 1);
    }
}

inline std::vector<CChunk> Chunks(const std::vector<uint8_t>& b)
{
    std::vector<CChunk> out;
    Walk(b, 0, b.size(), "", out);
    return out;
}

// Chunks whose path ends in the given text, in file order.
inline std::vector<CChunk> Find(const std::vector<CChunk>& chunks, const std::string& suffix)
{
    std::vector<CChunk> out;
    for (const CChunk& c : chunks)
        if (c.path.size() >= suffix.size() && c.path.compare(c.path.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(c);
    return out;
}

// Builder.
inline std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
inline std::string Chunk(const char* id, const std::string& data)
{
    return std::string(id, 4) + U32(uint32_t(data.size())) + data + (data.size() & 1 ? std::string(1, '\0') : "");
}
inline std::string List(const char* kind, const char* type, const std::string& body)
{
    return std::string(kind, 4) + U32(uint32_t(body.size() + 4)) + std::string(type, 4) + body;
}
// The header list of a video stream.
inline std::string Headers(uint32_t w, uint32_t h, uint32_t nTotal, const char* handler, const char* compression)
{
    std::string avih(56, '\0'), strh(56, '\0'), strf(40, '\0');
    const uint32_t usPerFrame = 33367;
    std::memcpy(avih.data(), &usPerFrame, 4);
    std::memcpy(avih.data() + 16, &nTotal, 4);
    std::memcpy(avih.data() + 32, &w, 4);
    std::memcpy(avih.data() + 36, &h, 4);
    std::memcpy(strh.data(), "vids", 4);
    std::memcpy(strh.data() + 4, handler, 4);
    std::memcpy(strf.data() + 16, compression, 4);
    return List("LIST", "hdrl", Chunk("avih", avih) + List("LIST", "strl", Chunk("strh", strh) + Chunk("strf", strf)));
}

} // namespace avitest
