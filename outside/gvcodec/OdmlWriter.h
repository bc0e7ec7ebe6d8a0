#pragma once
// The container side of the HQ movie writer: one video stream written as
// an OpenDML AVI file, split into RIFF forms of bounded frame bytes, with
// the super index, a standard index per form and the AVI 1.0 index of the
// first form. Frames arrive already coded; the file is written forward
// except for the sizes and the super index filled in behind.
//
// Positions are 64-bit throughout: the super index entries and the
// standard index bases are 64-bit fields, and the AVI 1.0 index covers the
// first form only, so a file past 4 GiB stays valid. A form is closed
// before its own 32-bit size could wrap, whatever maximum the caller gave.

#include <cstdint>
#include <vector>

#include "outside/gvcodec/RiffFile.h"

class CFile;

struct COdmlParams {
    uint32_t dwWidth = 0;
    uint32_t dwHeight = 0;
    uint32_t dwDeclaredFrames = 0; // what every header says
    int32_t nRate = 0;
    int32_t nScale = 0;
    uint32_t dwMaxFormBytes = 0; // frame bytes of one form
    uint32_t dwHandler = 0;      // stream handler and bitmap compression
    // Codec data that follows the 40-byte bitmap header in "strf".
    std::vector<uint8_t> formatExtra;
    // Every standard index padded past its 1024-byte boundary (a whole
    // 1024 bytes when already aligned) rather than up to it.
    bool bIndexPadAlways = false;
};

class COdmlWriter {
public:
    // The file stays the caller's and must be empty and open for writing.
    explicit COdmlWriter(CFile& file) : m_riff(file) {}

    // Each returns null on success, else the text of the failed step.
    const char16_t* Open(const COdmlParams& params);
    const char16_t* AddFrame(const void* pData, uint32_t cb);
    // Finishes the last form's indexes and the super index, and flushes.
    const char16_t* Close();

    uint32_t GetFramesWritten() const { return m_dwWritten; }
    int32_t GetFormCount() const { return m_nForms; }

private:
    const char16_t* FinishForm(bool bClosing);
    const char16_t* WriteJunk(const char16_t* pszDataFailure);
    const char16_t* StartMovi();
    bool FormWouldWrap(uint32_t cb);
    uint64_t IndexDataBytes(uint64_t n) const;

    CRiffFile m_riff;
    COdmlParams m_params;
    CRiffChunk m_ckForm, m_ckMovi;
    int32_t m_nForms = 0;
    uint32_t m_dwWritten = 0;
    uint32_t m_dwFormBytes = 0;
    uint32_t m_dwFormFirst = 0;
    int64_t m_nFormBase = -1;
    uint64_t m_nMoviData = 0;
    uint64_t m_nSuperHeader = 0;
    uint64_t m_nSuperEntries = 0;
    uint32_t m_dwSuperCapacity = 0; // 16-byte entries the reserved area holds
    std::vector<uint64_t> m_arrIndexPos;
    std::vector<uint32_t> m_arrFormFrames;
    std::vector<uint32_t> m_arrOffset;
    std::vector<uint32_t> m_arrLength;
};
