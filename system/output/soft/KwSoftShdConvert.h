#pragma once
// The SHD output's conversion of the software renderer's frames into the
// pixel format of the board line it feeds, as the render library's
// conversion program does it on a graphics card.
//
// The renderer's frames hold straight colour, which is what the program
// makes of its premultiplied pictures before it converts them: that step
// is already done here, except that a pixel of key 0 has no colour (a
// premultiplied picture holds none there).
//
// Format 1 (the 4:2:2:4 board mode) is one 32-bit word a pixel: Y in bits
// 0-9, Cb (even pixels) or Cr (odd pixels, the chroma of the even pixel to
// their left) in bits 10-19, the key in bits 20-29. Y = 0.2627 r + 0.6780 g
// + 0.0593 b (BT.2020 weights), Cb = (b - Y) / 1.8814, Cr = (r - Y) / 1.4746,
// in 10-bit limited range (876 Y + 64, 896 C + 512, truncated) and the key
// full range (1023 x key, truncated). With HLG each of r, g, b is first
// scaled by the gain and passed through the HLG transfer.
//
// Format 2 is v210, a fill plane and then a key plane (the key as luma,
// chroma 512), chroma of pixels 0, 2 and 4 of each six; format 3 is PA16,
// 16-bit samples (the 10-bit scales times 64, the key x 65535) in a Y
// plane, a Cb/Cr plane (the even pixels' chroma) and a key plane, each in
// pixel order, rows top down. Format 0 is handed over as drawn.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The HLG transfer (ITU-R BT.2100 with the output's constants) and its
// inverse, which turns a signal level into the linear scaling gain.
float KwShdHlg(float x);
float KwShdHlgInverse(float fLevel);

// What one channel byte becomes, for the settings given; the vector rows
// look these up, the reference computes them per pixel.
struct CKwShdTables {
    float colour[256];
    bool bHlg = false;
    float fGain = 0;
    void Build(bool bHlg, float fGain);
};

class CKwShdConverter {
public:
    using CRows = std::vector<std::pair<int, int>>;

    // nFormat as the output was made with; bHlg and fGain its HLG flag and
    // scaling gain.
    void Configure(int nFormat, bool bHlg, float fGain);
    // Whether frames of this format are converted (else handed as drawn).
    static bool Converts(int nFormat) { return nFormat >= 1 && nFormat <= 3; }
    // The frame type the board link takes a format's frames as: a plane
    // pair goes to the board's second output.
    static int HandOverType(int nFormat) { return nFormat == 2 || nFormat == 3 ? 3 : 0; }

    // The buffers to hand over for a frame of nWidth x nHeight pixels:
    // {pSrc, null} when the format is not converted, else the converter's
    // words (kept for the next frames and overwritten by the next
    // conversion): {frame, null} for format 1, {fill, key} for v210,
    // {frame, key plane} for PA16 (the frame's Y plane, then its Cb/Cr
    // plane, then the key plane). Null when the frame cannot be had (no
    // memory, no pixels, an odd width for PA16, a frame over 2 GiB).
    // pCovered gives each row's span [first, last) outside which the frame
    // holds no pixels (null: whole rows). With bChanged false and the same
    // settings and size, the last conversion is handed again.
    void* const* Convert(const uint32_t* pSrc, int nWidth, int nHeight, const CRows* pCovered, bool bChanged = true);

    // A conversion in two steps, for a reader that takes the words into a
    // copy of its own: Prepare gives the buffers as Convert does, but
    // converts nothing yet (pSrc must stay as it is until the next call);
    // then WriteInto converts the frame into the reader's format 1 frame
    // pDst, whose row k holds the clear word outside held[k], and sets
    // held[k] to what it holds now (the words written; 0 for another
    // format), and WriteOwn converts it into the buffers given (once).
    void* const* Prepare(const uint32_t* pSrc, int nWidth, int nHeight, const CRows* pCovered);
    uint64_t WriteInto(uint32_t* pDst, CRows& held);
    void WriteOwn();
    // The prepared frame's rows: per row the span of words the conversion
    // writes, outside which it holds kClearWord (format 1).
    const CRows* PreparedRows() const { return m_pPending && m_nFormat == 1 ? &m_spans : nullptr; }

    // Format 1's rows as the last conversion left them: per row the span
    // of words outside which it holds kClearWord. Null for the other
    // formats, or before a conversion.
    const CRows* WrittenRows() const { return m_bValid && m_nFormat == 1 && m_nWordsFormat == 1 ? &m_written : nullptr; }

    // The word of a pixel of key 0 in format 1.
    static constexpr uint32_t kClearWord = 512u << 10 | 64u;
    // Words of one v210 row (blocks of 48 pixels in 32 words).
    static size_t V210RowWords(int nWidth);
    // Words a frame of the format takes; 0 when it cannot be made.
    static size_t WordsFor(int nFormat, int nWidth, int nHeight);

    // The reference conversions of a row, pixel by pixel: n pixels of
    // format 1; a v210 fill and key row; a PA16 row's Y, Cb/Cr and key
    // words (nWidth even).
    static void ReferenceRow(const uint32_t* pSrc, uint32_t* pDst, size_t n, bool bHlg, float fGain);
    static void ReferenceV210Row(const uint32_t* pSrc, int nWidth, uint32_t* pFill, uint32_t* pKey, bool bHlg,
                                 float fGain);
    static void ReferencePa16Row(const uint32_t* pSrc, int nWidth, uint32_t* pY, uint32_t* pC, uint32_t* pA, bool bHlg,
                                 float fGain);

private:
    void ClearRow(int y, uint32_t* pWords);
    void ConvertRow(const uint32_t* pSrc, uint32_t* pWords, int y, int a, int b, bool bAbove);
    // The own words made for the size; false without memory.
    bool Size(int nWidth, int nHeight, size_t nWords);
    // Each row's span of the conversion (m_spans) from the covered spans.
    void Plan(const CRows* pCovered);
    // The prepared conversion into pWords, whose rows hold the clear word
    // outside written's spans, which it updates; the words written. With
    // bStream (format 1) the words go around the caches.
    uint64_t Write(const uint32_t* pSrc, uint32_t* pWords, CRows& written, bool bStream = false);

    int m_nFormat = 0;
    bool m_bHlg = false;
    float m_fGain = 0;
    bool m_bValid = false;           // m_words holds the last conversion
    int m_nWidth = 0, m_nHeight = 0, m_nWordsFormat = 0;
    CKwShdTables m_tables;
    uint32_t m_keyLuma[256] = {};    // v210's key samples by key
    std::vector<uint32_t> m_words;
    CRows m_written;                 // per row where m_words differs from the clear words
    CRows m_spans;                   // per row what this conversion writes
    void* m_hand[2] = {nullptr, nullptr};
    const uint32_t* m_pPending = nullptr;   // the frame Prepare was last given
};

// The conversion of n pixels of a row on the best vector unit of the
// processor, equal bit for bit to the reference with the tables' settings.
// pSrcAbove and pDstAbove, when given, are the same span of the row above
// and its conversion, whose words are taken where the pixels repeat.
void KwShdYuv10Row(const uint32_t* pSrc, uint32_t* pDst, size_t n, const CKwShdTables& t,
                   const uint32_t* pSrcAbove = nullptr, const uint32_t* pDstAbove = nullptr);
const char* KwShdConvertTarget();
