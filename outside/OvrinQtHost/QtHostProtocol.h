#pragma once
// The movie host's messages, shared by every build of the bridge and by
// the host itself. Every number is 32-bit little-endian and every message
// starts with the magic word and the client id; requests are 12 to 558
// bytes long, replies 16, or 32 for a successful open for reading.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qthost {

constexpr uint32_t kMagic = 0x00FF0012;
constexpr size_t kPathUnits = 261; // at most 260 characters and a NUL
// The largest picture the host serves and the bridge maps: a side, and an
// area, that of the largest canvas (7680 x 4320), which no movie frame the
// system shows can exceed.
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t(7680) * 4320;

// A picture size the host may serve.
inline bool IsServedSize(int64_t nWidth, int64_t nHeight)
{
    return nWidth >= 1 && nHeight >= 1 && nWidth <= kMaxSide && nHeight <= kMaxSide && nWidth * nHeight <= kMaxPixels;
}

enum : uint32_t { kOpenRead = 1, kOpenWrite = 2, kClose = 3, kGetFrame = 4, kFrameWritten = 5, kStartTimeCode = 6 };

constexpr size_t kOpenReadBytes = 12 + kPathUnits * 2;
constexpr size_t kOpenWriteBytes = kOpenReadBytes + 6 * 4;
constexpr size_t kCloseBytes = 12;
constexpr size_t kGetFrameBytes = 16;
// The start time code of the client's next open for writing: hours,
// minutes, seconds and frames after the head. Sent before the open; a host
// without it answers a failure and writes the movie without one.
constexpr size_t kStartTimeCodeBytes = 28;
constexpr size_t kReplyBytes = 16;
constexpr size_t kOpenReplyBytes = 32;

inline uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

// The head every message begins with. The fourth word is a request's
// argument (the frame of a frame request) or a reply's error flag
// (non-zero: failure); a close request ends before it, and an open
// request's path starts in its place. On the pipe each word is
// little-endian whatever the machine, so a head is read and written word
// by word at these offsets, never copied whole.
struct QtHostMessage {
    uint32_t dwMagic;
    uint32_t dwMovieId;
    uint32_t dwKind;
    uint32_t dwArgument;
};
static_assert(sizeof(QtHostMessage) == 16);
constexpr size_t kMovieIdAt = offsetof(QtHostMessage, dwMovieId);
constexpr size_t kKindAt = offsetof(QtHostMessage, dwKind);
constexpr size_t kArgumentAt = offsetof(QtHostMessage, dwArgument);
constexpr size_t kPathAt = kArgumentAt;
static_assert(kMovieIdAt == 4 && kKindAt == 8 && kArgumentAt == 12);

// The head of a message of cb bytes (at least 12): the argument only when
// the message holds it.
inline QtHostMessage GetHead(const uint8_t* p, size_t cb)
{
    return {Get32(p), Get32(p + kMovieIdAt), Get32(p + kKindAt), cb >= sizeof(QtHostMessage) ? Get32(p + kArgumentAt) : 0};
}
// Writes the first cbHead bytes (12 or 16) of a head.
inline void PutHead(uint8_t* p, const QtHostMessage& head, size_t cbHead)
{
    Put32(p, head.dwMagic), Put32(p + kMovieIdAt, head.dwMovieId), Put32(p + kKindAt, head.dwKind);
    if (cbHead >= sizeof(QtHostMessage)) Put32(p + kArgumentAt, head.dwArgument);
}

// How many held bytes come before the first place a message can start: a
// whole magic word, or its beginning cut off by the end of what is held.
// Those bytes can never become part of a message.
inline size_t BytesBeforeMagic(const uint8_t* p, size_t cb)
{
    uint8_t magic[4];
    Put32(magic, kMagic);
    for (size_t i = 0; i < cb; ++i) {
        const size_t n = cb - i < 4 ? cb - i : 4;
        if (std::memcmp(p + i, magic, n) == 0) return i;
    }
    return cb;
}

// Bytes of messages as they arrive in pieces; the first cbHead bytes of
// a message tell its whole length (Length). Bytes that cannot start a
// message are dropped as they come; everything else is kept until its
// message is whole.
template <size_t cbHead, size_t (*Length)(const uint8_t*)>
class CMessageBuffer {
public:
    // Bytes to read before the front message is whole (at least 1).
    size_t Wanted() const
    {
        if (m_held.size() < cbHead) return cbHead - m_held.size();
        const size_t cb = Length(m_held.data());
        return cb > m_held.size() ? cb - m_held.size() : 1;
    }
    void Append(const uint8_t* p, size_t cb)
    {
        m_held.insert(m_held.end(), p, p + cb);
        const size_t n = BytesBeforeMagic(m_held.data(), m_held.size());
        m_held.erase(m_held.begin(), m_held.begin() + std::ptrdiff_t(n));
    }
    // The whole message at the front and its length, else null.
    const uint8_t* Front(size_t* pcb) const
    {
        if (m_held.size() < cbHead) return nullptr;
        *pcb = Length(m_held.data());
        return m_held.size() < *pcb ? nullptr : m_held.data();
    }
    void Pop(size_t cb) { Append(nullptr, 0), m_held.erase(m_held.begin(), m_held.begin() + std::ptrdiff_t(cb)), Append(nullptr, 0); }

private:
    std::vector<uint8_t> m_held;
};

// The name of a client's frame memory.
constexpr const char16_t* kMapNameFormat = u"OvrinQtMapFile_%08X_%08X";

} // namespace qthost
