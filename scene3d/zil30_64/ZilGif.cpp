// GIF files, parsed as a stream over the file's bytes with all state in
// one context per call. Every read is bounded by the bytes present: a
// short screen descriptor or table ends that step, an end of file before
// the wanted frame fails, and a frame whose data ends early keeps the
// pixels decoded so far. A frame's size is trusted only when the bytes
// after its descriptor could code that many pixels (see MostPixels). The
// LZW decoder refuses a code above the next free one, a chain longer than
// the table and a full stack; each ends the frame as data ending early. An index past the
// 256-entry tables (only from such data) is written as 0, 0, 0, 0.
#include "scene3d/zil30_64/ZilReaders.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace zil {

namespace {

constexpr int kTableSize = 4096;
constexpr int kStackSize = 8192;

// The most pixels cb bytes of LZW codes can give: each code at least one
// bit, a code's string at most one longer than any before it, and never
// longer than the table.
uint64_t MostPixels(uint64_t cb)
{
    const uint64_t n = cb * 8;
    if (n <= kTableSize) return n * (n + 1) / 2;
    return uint64_t{kTableSize} * (kTableSize + 1) / 2 + (n - kTableSize) * kTableSize;
}

class CGifContext {
public:
    CGifContext(const uint8_t* pData, size_t cb) : m_p(pData), m_cb(cb) {}

    int Parse(ZilImage* pImage, int format, int nFrame, int* pnFrames);

private:
    int Byte() { return m_nPos < m_cb ? m_p[m_nPos++] : -1; }
    // Takes up to cb bytes; true when all were there.
    bool Read(uint8_t* pOut, size_t cb)
    {
        const size_t n = std::min(cb, m_cb - m_nPos);
        if (n) std::memcpy(pOut, m_p + m_nPos, n);
        m_nPos += n;
        return n == cb;
    }
    // A size byte and its bytes; the size, or -1 when the data ended.
    int DataBlock(uint8_t* pOut)
    {
        const int s = Byte();
        if (s < 0) return -1;
        m_bZeroBlock = s == 0;
        return Read(pOut, static_cast<size_t>(s)) ? s : -1;
    }
    void SkipBlocks()
    {
        uint8_t scratch[256];
        while (DataBlock(scratch) > 0) {}
    }
    bool ReadTable(uint8_t (*pTable)[4], int nEntries)
    {
        std::memset(pTable, 0, sizeof(uint8_t[256][4]));
        for (int i = 0; i < nEntries; ++i) {
            uint8_t rgb[3];
            if (!Read(rgb, 3)) return false;
            pTable[i][0] = rgb[2], pTable[i][1] = rgb[1], pTable[i][2] = rgb[0], pTable[i][3] = 255;
        }
        return true;
    }
    void Extension(ZilImage* pImage);
    int DecodeFrame(ZilImage* pImage, int format, int32_t w, int32_t h, bool bInterlace);

    void ResetCodes() { m_nCurBit = 0, m_nLastBit = 0, m_bDone = false; }
    int GetCode(int nBits);
    void InitLzw(int nSize);
    void ResetTables();
    int NextIndex();
    bool Push(int v)
    {
        if (m_nStack >= kStackSize) return false;
        m_stack[m_nStack++] = static_cast<uint16_t>(v);
        return true;
    }

    const uint8_t* m_p;
    size_t m_cb;
    size_t m_nPos = 0;
    uint8_t m_global[256][4] = {};
    uint8_t m_active[256][4] = {};
    int m_nTransparent = -1;

    uint8_t m_buf[2 + 255] = {};
    int m_nCurBit = 0, m_nLastBit = 0;
    int m_nLastCount = 2;
    bool m_bDone = false, m_bZeroBlock = false;

    int m_nInitSize = 0, m_nCodeSize = 0, m_nClear = 0, m_nEnd = 0, m_nNext = 0, m_nLimit = 0;
    int m_nFirst = 0, m_nOld = 0;
    bool m_bFresh = false;
    uint16_t m_prefix[kTableSize] = {};
    uint16_t m_suffix[kTableSize] = {};
    uint16_t m_stack[kStackSize] = {};
    int m_nStack = 0;
};

int CGifContext::GetCode(int nBits)
{
    if (m_nCurBit + nBits >= m_nLastBit) {
        if (m_bDone) return -1;
        m_buf[0] = m_buf[m_nLastCount - 2];
        m_buf[1] = m_buf[m_nLastCount - 1];
        int s = DataBlock(m_buf + 2);
        if (s <= 0) s = 0, m_bDone = true;
        m_nCurBit = m_nCurBit - m_nLastBit + 16;
        m_nLastCount = 2 + s;
        m_nLastBit = m_nLastCount * 8;
    }
    int nCode = 0;
    for (int i = 0; i < nBits; ++i) {
        const int nBit = m_nCurBit + i;
        if ((m_buf[nBit / 8] >> (nBit % 8)) & 1) nCode |= 1 << i;
    }
    m_nCurBit += nBits;
    return nCode;
}

void CGifContext::ResetTables()
{
    for (int i = 0; i < kTableSize; ++i) {
        m_prefix[i] = 0;
        m_suffix[i] = static_cast<uint16_t>(i < m_nClear ? i : 0);
    }
    m_nCodeSize = m_nInitSize + 1;
    m_nLimit = 2 * m_nClear;
    m_nNext = m_nClear + 2;
    m_nStack = 0;
}

void CGifContext::InitLzw(int nSize)
{
    m_nInitSize = nSize;
    m_nClear = 1 << nSize;
    m_nEnd = m_nClear + 1;
    ResetCodes();
    m_bFresh = true;
    ResetTables();
}

int CGifContext::NextIndex()
{
    if (m_bFresh) {
        m_bFresh = false;
        do {
            m_nFirst = m_nOld = GetCode(m_nCodeSize);
        } while (m_nFirst == m_nClear);
        return m_nFirst;
    }
    if (m_nStack > 0) return m_stack[--m_nStack];
    int nCode = GetCode(m_nCodeSize);
    if (nCode < 0) return -1;
    if (nCode == m_nClear) {
        ResetTables();
        m_nFirst = m_nOld = GetCode(m_nCodeSize);
        return m_nFirst;
    }
    if (nCode == m_nEnd) {
        if (!m_bZeroBlock) SkipBlocks();
        return -2;
    }
    if (nCode > m_nNext) return -1;
    const int nIn = nCode;
    if (nCode == m_nNext) {
        if (!Push(m_nFirst)) return -1;
        nCode = m_nOld;
    }
    for (int nChain = 0; nCode >= m_nClear; ++nChain) {
        if (nChain >= kTableSize || nCode >= kTableSize || !Push(m_suffix[nCode])) return -1;
        nCode = m_prefix[nCode];
    }
    m_nFirst = m_suffix[nCode];
    if (!Push(m_nFirst)) return -1;
    if (m_nNext < kTableSize) {
        m_prefix[m_nNext] = static_cast<uint16_t>(m_nOld);
        m_suffix[m_nNext] = static_cast<uint16_t>(m_nFirst);
        if (++m_nNext >= m_nLimit && m_nLimit < kTableSize) {
            m_nLimit *= 2;
            ++m_nCodeSize;
        }
    }
    m_nOld = nIn;
    return m_stack[--m_nStack];
}

void CGifContext::Extension(ZilImage* pImage)
{
    const int nLabel = Byte();
    uint8_t block[256];
    int s = 0;
    switch (nLabel) {
    case 0xF9: {
        s = DataBlock(block);
        if (s < 0) return;
        if (s == 0) return;
        const int nNext = Byte();
        if (s == 4 && nNext == 0) {
            m_nTransparent = (block[0] & 1) ? block[3] : -1;
            pImage->delayTime = block[1] + 256 * block[2];
            if (block[0] & 2) pImage->userInput = 1;
            pImage->disposalMethod = (block[0] >> 2) & 7;
        } else if (nNext > 0) {
            // Not a 4-byte block and its terminator: the further blocks
            // are passed over.
            Read(block, static_cast<size_t>(nNext));
            SkipBlocks();
        }
        return;
    }
    case 0x01:
        s = DataBlock(block);
        if (s <= 0) return;
        SkipBlocks();
        if (s == 12 && m_bZeroBlock) m_nTransparent = -1;
        return;
    case 0xFF:
    case 0xFE:
    default:
        if (nLabel >= 0) SkipBlocks();
        return;
    }
}

int CGifContext::DecodeFrame(ZilImage* pImage, int format, int32_t w, int32_t h, bool bInterlace)
{
    if (uint64_t(w) * uint64_t(h) > MostPixels(m_cb - m_nPos)) return -1;
    if (SizeImage(pImage, w, h, format) != 0) return -1;
    if (m_nTransparent != -1) {
        pImage->hasTransparent = 1;
        const uint8_t* e = m_active[m_nTransparent];
        pImage->transparentColor[0] = e[2], pImage->transparentColor[1] = e[1], pImage->transparentColor[2] = e[0];
        pImage->transparentColor[3] = 0;
    }
    const int nSize = Byte();
    if (nSize < 0 || nSize > 11) return -1;
    InitLzw(nSize);
    static constexpr int s_start[4] = {0, 4, 2, 1};
    static constexpr int s_step[4] = {8, 8, 4, 2};
    int x = 0, y = 0, nPass = 0;
    for (int nIndex; w > 0 && h > 0 && (nIndex = NextIndex()) >= 0;) {
        if (nIndex < 256) {
            const uint8_t* e = m_active[nIndex];
            zilSetPixel(pImage, x, y, e[2], e[1], e[0], nIndex == m_nTransparent ? 0 : 255);
        } else {
            zilSetPixel(pImage, x, y, 0, 0, 0, 0);
        }
        if (x + 1 != w) {
            ++x;
            continue;
        }
        x = 0;
        if (!bInterlace) {
            if (++y == h) break;
            continue;
        }
        y += s_step[nPass];
        if (y >= h) {
            do {
                ++nPass;
            } while (nPass < 4 && s_start[nPass] >= h);
            if (nPass == 4) break;
            y = s_start[nPass];
        }
    }
    NextIndex();
    return 0;
}

int CGifContext::Parse(ZilImage* pImage, int format, int nFrame, int* pnFrames)
{
    uint8_t sig[6];
    auto isDigit = [](uint8_t c) { return c >= '0' && c <= '9'; };
    auto isLetter = [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!Read(sig, 6) || std::memcmp(sig, "GIF", 3) != 0 || !isDigit(sig[3]) || !isDigit(sig[4]) || !isLetter(sig[5]))
        return -1;
    uint8_t screen[7];
    if (Read(screen, 7) && (screen[4] & 0x80)) {
        if (ReadTable(m_global, 1 << ((screen[4] & 7) + 1))) {
            const uint8_t* e = m_global[screen[5]];
            pImage->hasBackground = 1;
            pImage->backgroundColor[0] = e[2], pImage->backgroundColor[1] = e[1], pImage->backgroundColor[2] = e[0];
            pImage->backgroundColor[3] = 255;
            pImage->aspect = screen[6] ? static_cast<float>(screen[6] + 15) / 64.0f : 1.0f;
        }
    }
    for (int nImages = 0;;) {
        const int c = Byte();
        if (c == 0x21) {
            Extension(pImage);
        } else if (c == 0x2C) {
            uint8_t d[9];
            if (!Read(d, 9)) return -1;
            const int32_t w = d[4] | (d[5] << 8), h = d[6] | (d[7] << 8);
            const bool bInterlace = (d[8] & 0x40) != 0;
            if (d[8] & 0x80) ReadTable(m_active, 1 << ((d[8] & 7) + 1));
            else std::memcpy(m_active, m_global, sizeof m_active);
            if (bInterlace) pImage->interlaced = 1;
            if (nImages == nFrame) return DecodeFrame(pImage, format, w, h, bInterlace);
            Byte();
            SkipBlocks();
            m_nTransparent = -1;
            ++nImages;
        } else if (c == 0x3B) {
            if (!pnFrames) return -1;
            *pnFrames = nImages;
            return 0;
        } else {
            return -1;
        }
    }
}

} // namespace

int ReadGif(ZilImage* pImage, const uint8_t* pData, size_t cb, int format, int nFrame, int* pnFrames)
{
    // The context's tables are some 30 kB: too much for a small stack.
    auto pContext = std::make_unique<CGifContext>(pData, cb);
    ZilImage scratch {};
    return pContext->Parse(pImage ? pImage : &scratch, format, pImage ? nFrame : -1, pnFrames);
}

} // namespace zil
