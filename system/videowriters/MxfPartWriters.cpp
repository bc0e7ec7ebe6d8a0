#include "system/videowriters/MxfPartWriters.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/Clock.h"
#include "system/videowriters/MxfAudioInput.h"
#include "system/videowriters/MxfLayout.h"
#include "system/videowriters/MxfWriter.h"

namespace {

constexpr int kOpenAttempts = 3;
constexpr DWORD kOpenPauseMs = 300;
constexpr UINT kMaxErrorText = 1024;
constexpr int kElementBufferSize = 10000;
constexpr int kBlockBufferSize = 4096;
constexpr int kFooterBufferSize = 16384;

void PutBe64(uint8_t* p, uint64_t v)
{
    for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

// Writes an 8-byte big-endian value at nAt.
bool PatchBe64(CFile& file, uint64_t nAt, uint64_t nValue)
{
    uint8_t b[8];
    PutBe64(b, nValue);
    file.Seek(static_cast<LONGLONG>(nAt), CFile::begin);
    file.Write(b, 8);
    return true;
}

// The encoder's JP2 files put the codestream box header at bytes 77 to 84
// and the codestream, which starts with its SOC marker, behind it. Only a
// file laid out so can lose its first 85 bytes and keep a codestream.
bool IsStorablePicture(const BYTE* p, int n)
{
    return p != nullptr && n > 87 && std::memcmp(p + 81, "jp2c", 4) == 0 && p[85] == 0xFF && p[86] == 0x4F;
}

}  // namespace

// ---- CMxfPartWriter ----

void CMxfPartWriter::Reset()
{
    m_strPath.Empty();
    m_strError.Empty();
    m_nKind = 1;
    m_nAttached = 0;
}

void CMxfPartWriter::SetErrorFrom(const CFileException& e)
{
    char16_t szText[kMaxErrorText] = {};
    e.GetErrorMessage(szText, kMaxErrorText);
    m_strError = szText;
}

bool CMxfPartWriter::OpenOwn(CFile& file, UINT nFlags)
{
    for (int nAttempt = 0; nAttempt < kOpenAttempts; ++nAttempt) {
        CFileException e;
        if (file.Open(m_strPath.GetString(), nFlags, &e)) {
            m_strError.Empty();
            return true;
        }
        SetErrorFrom(e);
        Sleep(kOpenPauseMs);
    }
    return false;
}

int CMxfPartWriter::Run(EStep step, const std::function<bool(CFile&)>& body, bool bUseOwner)
{
    const bool bAttached = bUseOwner && IsAttached();
    CFile& file = bAttached ? m_pOwner->m_file : m_file;
    constexpr UINT kShare = CFile::shareExclusive | CFile::typeBinary;
    const bool bPatch = step == EStep::PatchOwnEnd || step == EStep::PatchField;
    if (!bPatch) m_strError.Empty();

    // Open phase. Only the creating step opens the owner's file; the other
    // steps find it open.
    if (step == EStep::Create) {
        const UINT nAccess = bAttached ? CFile::modeReadWrite : CFile::modeWrite;
        if (!OpenOwn(file, CFile::modeCreate | nAccess | kShare)) return 0;
    } else if (!bAttached) {
        const UINT nAccess = step == EStep::PatchOwnEnd ? CFile::modeReadWrite : CFile::modeWrite;
        if (!OpenOwn(file, nAccess | kShare)) return 0;
    }

    bool bDone = false;
    try {
        if (step != EStep::PatchField && !(bAttached && step == EStep::PatchOwnEnd)) file.SeekToEnd();
        bDone = body(file);
        // Close phase.
        if (bDone && !bAttached) file.Close();
    } catch (CFileException* e) {
        SetErrorFrom(*e);
        e->Delete();
        bDone = false;
    }
    // A failed step leaves no own file open: it would hold the file's
    // exclusive share against the other part writers.
    if (!bDone && !bAttached) file.Abort();
    return bDone ? 1 : 0;
}

// ---- CMxfHeaderPartitionWriter ----

int CMxfHeaderPartitionWriter::Write()
{
    return m_head.Run(CMxfPartWriter::EStep::Create, [&](CFile& file) {
        uint8_t block[kBlockBufferSize] = {};
        mxf::BuildPartitionBlock(block, mxf::EPartition::Header, m_head.GetKind(), {});
        file.Write(block, mxf::kBlock);
        return true;
    });
}

int CMxfHeaderPartitionWriter::PatchFooterPartition(uint64_t nFooter)
{
    return m_head.Run(CMxfPartWriter::EStep::PatchField,
                      [&](CFile& file) { return PatchBe64(file, 44, nFooter); });
}

// ---- CMxfHeaderMetadataWriter ----
// Write, PatchHeaderByteCount and the set builder are in MxfHeaderMetadata.cpp.

CMxfHeaderMetadataWriter::CMxfHeaderMetadataWriter()
    : m_pBuffer(new uint8_t[16384]()), m_strCompany(u"Caption"), m_strProduct(u"CGWrite")
{
}

CMxfHeaderMetadataWriter::~CMxfHeaderMetadataWriter() = default;

void CMxfHeaderMetadataWriter::SetSampleBits(int nIndex, int nBits)
{
    if (nIndex >= 0 && nIndex < 4) m_nSampleBits[nIndex] = nBits;
}

void CMxfHeaderMetadataWriter::SetIdentificationNames(const char16_t* pszCompany, const char16_t* pszProduct)
{
    m_strCompany = CString(pszCompany ? pszCompany : u"").Left(32);
    m_strProduct = CString(pszProduct ? pszProduct : u"").Left(32);
}

void CMxfHeaderMetadataWriter::CopyMetadata(uint8_t* pBuffer) const
{
    if (!pBuffer) return;
    std::memset(pBuffer, 0, size_t(m_nCopySize) + 1);
    if (m_pCopy) std::memcpy(pBuffer, m_pCopy.get(), size_t(m_nCopySize));
}

void CMxfHeaderMetadataWriter::GetMaterialNumber(uint8_t* pNumber) const
{
    if (pNumber) std::memcpy(pNumber, m_ids.szMaterialNumber, 16);
}

void CMxfHeaderMetadataWriter::Reset()
{
    m_head.Reset();
    std::fill(std::begin(m_nSampleBits), std::end(m_nSampleBits), 0);
    std::memset(m_pBuffer.get(), 0, 16384);
    m_pCopy.reset();
    m_nCopySize = 0;
    m_ids = CIdentifierStore{};
}

int CMxfHeaderMetadataWriter::PatchHeaderByteCount(bool bUseOwner)
{
    return m_head.Run(
        CMxfPartWriter::EStep::PatchOwnEnd,
        [&](CFile& file) {
            const uint64_t nSize = file.GetLength();
            return PatchBe64(file, 52, nSize - mxf::kBlock);
        },
        bUseOwner);
}

// ---- CMxfBodyPartitionWriter ----

CMxfBodyPartitionWriter::CMxfBodyPartitionWriter() : m_pBlock(new uint8_t[kBlockBufferSize]()) {}

int CMxfBodyPartitionWriter::Write()
{
    return m_head.Run(CMxfPartWriter::EStep::Append, [&](CFile& file) {
        m_nPrevious = m_nCurrent;
        m_nCurrent = file.GetLength();
        mxf::CMxfPartitionFields fields;
        fields.nThisPartition = m_nCurrent;
        fields.nPreviousPartition = m_nPrevious;
        fields.nBodyOffset = m_nPrevious;
        fields.nIndexSID = static_cast<uint32_t>(m_nCount++);
        fields.nBodySID = 2;
        std::memset(m_pBlock.get(), 0, kBlockBufferSize);
        mxf::BuildPartitionBlock(m_pBlock.get(), mxf::EPartition::Body, m_head.GetKind(), fields);
        file.Write(m_pBlock.get(), mxf::kBlock);
        return true;
    });
}

int CMxfBodyPartitionWriter::PatchFooterPartition(uint64_t nFooter)
{
    return m_head.Run(CMxfPartWriter::EStep::PatchField,
                      [&](CFile& file) { return PatchBe64(file, m_nCurrent + 44, nFooter); });
}

void CMxfBodyPartitionWriter::Reset()
{
    m_head.Reset();
    m_nPrevious = m_nCurrent = 0;
    m_nCount = 0;
}

// ---- CMxfEssenceWriter ----

CMxfEssenceWriter::CMxfEssenceWriter() : m_pElement(new uint8_t[kElementBufferSize]()) {}

void CMxfEssenceWriter::SetMaterialNumber(const uint8_t* pNumber)
{
    std::memset(m_material, 0, sizeof(m_material));
    if (pNumber) std::memcpy(m_material, pNumber, 16);
}

void CMxfEssenceWriter::ClearSoundInputs()
{
    std::fill(std::begin(m_pInputs), std::end(m_pInputs), nullptr);
}

void CMxfEssenceWriter::SetSoundInput(int nIndex, CMxfAudioInput* pInput)
{
    if (nIndex >= 0 && nIndex < 4) m_pInputs[nIndex] = pInput;
}

void CMxfEssenceWriter::ReadSoundBlocks(int nBlock)
{
    for (CMxfAudioInput* pInput : m_pInputs)
        if (pInput && pInput->IsSet()) pInput->ReadBlock(nBlock);
}

int CMxfEssenceWriter::WriteContentPackage(int nFrameIndex, const BYTE* pColor1, int nColor1, const BYTE* pColor2,
                                           int nColor2, const BYTE* pKey1, int nKey1, const BYTE* pKey2, int nKey2)
{
    const BYTE* pictures[4] = {pColor1, pColor2, pKey1, pKey2};
    const int lengths[4] = {nColor1, nColor2, nKey1, nKey2};
    const int nPictures = mxf::PicturesPerFrame(m_head.GetKind());
    for (int i = 0; i < nPictures; ++i) {
        if (!IsStorablePicture(pictures[i], lengths[i])) {
            m_head.SetError(u"JPEG2000データが不正です");
            return 0;
        }
    }
    return m_head.Run(CMxfPartWriter::EStep::Append, [&](CFile& file) {
        uint8_t item[mxf::kBlock];
        mxf::BuildSystemItem(item, m_nPackageCount, nFrameIndex == 0,
                             reinterpret_cast<const uint8_t (&)[16]>(m_material));
        file.Write(item, mxf::kBlock);

        uint8_t* pBuf = m_pElement.get();
        for (int i = 0; i < nPictures; ++i) {
            m_nElement = i + 1;
            const BYTE* pCode = pictures[i] + mxf::kJp2HeadSize;
            const uint32_t n = static_cast<uint32_t>(lengths[i]) - mxf::kJp2HeadSize;
            mxf::CMxfBytes head(pBuf, 20);
            uint8_t key[16];
            mxf::PictureKey(key, m_nElement);
            head.Key(key);
            head.Length(n);
            file.Write(pBuf, 20);
            file.Write(pCode, n);
            const uint32_t nFill = mxf::PictureFillLength(n);
            std::memset(pBuf, 0, 20 + nFill);
            mxf::CMxfBytes fill(pBuf, 20 + nFill);
            fill.Fill(nFill);
            file.Write(pBuf, 20 + nFill);
        }
        mxf::BuildDataElement(pBuf);
        file.Write(pBuf, mxf::kBlock);
        ++m_nPackageCount;
        return true;
    });
}

int CMxfEssenceWriter::WriteSound(int nFrames)
{
    return m_head.Run(CMxfPartWriter::EStep::Append, [&](CFile& file) {
        // Elements of an input without a file take the left length last
        // handed over in this run.
        int nLastLeft = 0;
        for (int f = 0; f < nFrames; ++f) {
            const bool bSounding = m_nSoundFrames >= m_nSoundDelay;
            for (int k = 0; k < 4; ++k) {
                CMxfAudioInput* pInput = m_pInputs[k];
                int nLen[2] = {0, 0};
                uint8_t* pBuf[2] = {nullptr, nullptr};
                if (pInput && pInput->IsSet()) {
                    if (bSounding) pInput->GetFrameSamples(m_nBlockFrame, nLen[0], pBuf[0], nLen[1], pBuf[1]);
                    else pInput->GetSilence(m_nBlockFrame, nLen[0], pBuf[0], nLen[1], pBuf[1]);
                } else {
                    nLen[0] = nLen[1] = nLastLeft;
                }
                std::unique_ptr<uint8_t[]> owned[2] = {std::unique_ptr<uint8_t[]>(pBuf[0]),
                                                       std::unique_ptr<uint8_t[]>(pBuf[1])};
                nLastLeft = nLen[0];
                for (int c = 0; c < 2; ++c) {
                    // The inputs hand over at most 1602 samples of 3 bytes.
                    const uint32_t n = static_cast<uint32_t>(std::clamp(nLen[c], 0, 5080));
                    std::memset(m_pElement.get(), 0, mxf::kSoundElementSize);
                    mxf::CMxfBytes out(m_pElement.get(), mxf::kSoundElementSize);
                    uint8_t key[16];
                    mxf::SoundKey(key, 2 * k + c);
                    out.Key(key);
                    out.Length(n);
                    if (pBuf[c]) out.Bytes(pBuf[c], n);
                    else out.Zeros(n);
                    out.Fill(5080 - n);
                    file.Write(m_pElement.get(), mxf::kSoundElementSize);
                }
            }
            ++m_nSoundFrames;
            if (bSounding && ++m_nBlockFrame == 30) {
                m_nBlockFrame = 0;
                ReadSoundBlocks(++m_nSoundBlocks);
            }
        }
        return true;
    });
}

void CMxfEssenceWriter::Reset()
{
    m_head.Reset();
    std::memset(m_pElement.get(), 0, kElementBufferSize);
    m_nElement = 1;
    m_nPackageCount = 0;
    std::memset(m_material, 0, sizeof(m_material));
    ClearSoundInputs();
    m_nSoundDelay = 0;
    m_nSoundFrames = 0;
    m_nBlockFrame = 0;
    m_nSoundBlocks = 0;
}

// ---- CMxfFooterPartitionWriter ----

CMxfFooterPartitionWriter::CMxfFooterPartitionWriter() : m_pBlock(new uint8_t[kBlockBufferSize]()) {}

int CMxfFooterPartitionWriter::Write()
{
    return m_head.Run(CMxfPartWriter::EStep::Append, [&](CFile& file) {
        m_nFooter = file.GetLength();
        mxf::CMxfPartitionFields fields;
        fields.nThisPartition = m_nFooter;
        fields.nFooterPartition = m_nFooter;
        fields.nPreviousPartition = m_nLastBody;
        fields.nIndexSID = 1;
        std::memset(m_pBlock.get(), 0, kBlockBufferSize);
        mxf::BuildPartitionBlock(m_pBlock.get(), mxf::EPartition::Footer, m_head.GetKind(), fields);
        file.Write(m_pBlock.get(), mxf::kBlock);
        return true;
    });
}

void CMxfFooterPartitionWriter::Reset()
{
    m_head.Reset();
    m_nFooter = m_nLastBody = 0;
}

// ---- CMxfFooterWriter ----

CMxfFooterWriter::CMxfFooterWriter() : m_pBlock(new uint8_t[kFooterBufferSize]()) {}

void CMxfFooterWriter::SetOffset(uint64_t nOffset, int nIndex)
{
    if (nIndex >= 0 && nIndex < kOffsetEntries) m_offsets[nIndex] = nOffset;
}

void CMxfFooterWriter::SetMetadataCopy(int nSize, const uint8_t* pBytes)
{
    m_nMetadataSize = pBytes ? std::max(nSize, 0) : 0;
    m_pMetadata = pBytes;
}

int CMxfFooterWriter::Write()
{
    std::string strId;
    if (!mxf::MakeUuidText(strId)) {
        m_head.SetError(mxf::kNoIdentifierText);
        return 0;
    }
    return m_head.Run(CMxfPartWriter::EStep::Append, [&](CFile& file) {
        if (m_nMetadataSize > 0) file.Write(m_pMetadata, static_cast<UINT>(m_nMetadataSize));
        std::memset(m_pBlock.get(), 0, kFooterBufferSize);
        mxf::BuildFooterTail(m_pBlock.get(), strId.c_str(), m_offsets[0], m_nFooter);
        file.Write(m_pBlock.get(), mxf::kFooterTailSize);
        return true;
    });
}

void CMxfFooterWriter::Reset()
{
    m_head.Reset();
    std::fill(std::begin(m_offsets), std::end(m_offsets), 0);
    m_nFooter = 0;
    std::memset(m_pBlock.get(), 0, kFooterBufferSize);
    m_pMetadata = nullptr;
    m_nMetadataSize = 0;
}
