#pragma once
// The part writers of the MXF writer: each builds one section of the file
// (MxfLayout.h) in its own buffer and appends it, or overwrites one field
// of a partition pack afterwards. While attached to its CMxfWriter a part
// writer goes through the writer's one output file; otherwise it opens its
// own file at its path for each step (3 attempts, 300 ms apart) and closes
// it again.
//
// Every step answers 1 or 0; after a 0 the part writer's error text says
// why (the file error's text, at most 1,024 characters). Nothing is undone
// after a failure: bytes already written stay in the file. Seeks and size
// queries are guarded like the writes, so no file exception leaves a step.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinTypes.h"

class CMxfAudioInput;
class CMxfWriter;

// The head every part writer begins with. The part writers share no base
// class: each holds a head and forwards to it.
class CMxfPartWriter {
public:
    // How a step reaches the file and where it starts writing.
    enum class EStep {
        Create,        // creates (truncates) the file, then appends
        Append,        // appends to an existing file
        PatchOwnEnd,   // patches a field; an own file is opened read-write and moved to its end
        PatchField,    // patches a field; an own file is opened write-only and not moved
    };

    void SetFilePath(const char16_t* pszPath) { m_strPath = pszPath; }
    void SetOwner(CMxfWriter* pOwner)
    {
        m_pOwner = pOwner;
        m_nAttached = 1;
    }
    const CString& GetErrorText() const { return m_strError; }
    void SetKind(int nKind) { m_nKind = nKind; }
    int GetKind() const { return m_nKind; }
    bool IsAttached() const { return m_nAttached != 0 && m_pOwner != nullptr; }
    // Path and error text emptied, kind 1, not attached.
    void Reset();
    void SetError(const char16_t* pszText) { m_strError = pszText; }

    // Runs one step: the open phase for the step's kind, then body on the
    // file in use, then the close phase. body answers false after setting
    // the error text for a failure of its own; a file exception anywhere
    // ends the step with its text. Without bUseOwner the own file is used
    // even while attached.
    int Run(EStep step, const std::function<bool(CFile&)>& body, bool bUseOwner = true);

private:
    bool OpenOwn(CFile& file, UINT nFlags);
    void SetErrorFrom(const CFileException& e);

    CMxfWriter* m_pOwner = nullptr;
    CFile m_file;
    CString m_strPath;
    CString m_strError;
    int m_nKind = 1;
    int m_nAttached = 0;
};

class CMxfHeaderPartitionWriter {
public:
    void SetFilePath(const char16_t* pszPath) { m_head.SetFilePath(pszPath); }
    void SetOwner(CMxfWriter* pOwner) { m_head.SetOwner(pOwner); }
    void SetKind(int nKind) { m_head.SetKind(nKind); }
    const CString& GetErrorText() const { return m_head.GetErrorText(); }

    int Write();
    int PatchFooterPartition(uint64_t nFooter);
    void Reset() { m_head.Reset(); }

private:
    CMxfPartWriter m_head;
};

class CMxfHeaderMetadataWriter {
public:
    CMxfHeaderMetadataWriter();
    ~CMxfHeaderMetadataWriter();
    CMxfHeaderMetadataWriter(const CMxfHeaderMetadataWriter&) = delete;
    CMxfHeaderMetadataWriter& operator=(const CMxfHeaderMetadataWriter&) = delete;

    void SetFilePath(const char16_t* pszPath) { m_head.SetFilePath(pszPath); }
    void SetOwner(CMxfWriter* pOwner) { m_head.SetOwner(pOwner); }
    void SetKind(int nKind) { m_head.SetKind(nKind); }
    const CString& GetErrorText() const { return m_head.GetErrorText(); }
    // Sample size of sound input nIndex (0 to 3); only input 0's is used.
    void SetSampleBits(int nIndex, int nBits);
    // The names written in the Identification set (and as the material
    // package's name): a setting kept across resets. Longer texts than 32
    // characters are cut so that the sets before the source package always
    // fit in front of it.
    void SetIdentificationNames(const char16_t* pszCompany, const char16_t* pszProduct);
    // Off by default: the material picture and sound clips then name the
    // file package as its receivers expect it, which standard readers
    // cannot follow. On, they name the file package's own PackageUID.
    // A setting kept across resets.
    void SetStandardPackageRef(bool bOn) { m_bStandardPackageRef = bOn; }

    int Write();
    // Writes file size - 512 at offset 52, through the owner's file when
    // bUseOwner, else through an own read-write open.
    int PatchHeaderByteCount(bool bUseOwner);
    int GetMetadataSize() const { return m_nCopySize; }
    // Clears GetMetadataSize() + 1 bytes at pBuffer and copies the kept
    // header metadata into them.
    void CopyMetadata(uint8_t* pBuffer) const;
    void GetMaterialNumber(uint8_t* pNumber) const;
    void Reset();

    // The identifiers that later sets refer to: each 16 characters and a
    // terminating zero.
    struct CIdentifierStore {
        char szIdentification[17];
        char szContentStorage[17];
        char szMaterialPackage[17];
        char szSourcePackage[17];
        char szEssenceContainerData[17];
        char szMaterialNumber[17];
        char szMaterialTracks[11][17]; // timecode, picture, data, sound 0 to 7
        char szSequence[17];           // of the track being written
        char szComponent[17];          // of the sequence being written
        uint8_t filePackageUmid[32];   // 16 zero bytes and the file material number
        char szFileTracks[12][17];     // timecode, picture, data, sound 0 to 7, a twelfth
        char szMultipleDescriptor[17];
        char szCdci[2][17];
        char szAes3[8][17];
        char szAnc[17];
    };

private:
    class CBuilder;
    friend class CBuilder;

    CMxfPartWriter m_head;
    int m_nSampleBits[4] = {};
    std::unique_ptr<uint8_t[]> m_pBuffer;
    std::unique_ptr<uint8_t[]> m_pCopy;
    int m_nCopySize = 0;
    CIdentifierStore m_ids{};
    CString m_strCompany;
    CString m_strProduct;
    bool m_bStandardPackageRef = false;
};

class CMxfBodyPartitionWriter {
public:
    CMxfBodyPartitionWriter();
    void SetFilePath(const char16_t* pszPath) { m_head.SetFilePath(pszPath); }
    void SetOwner(CMxfWriter* pOwner) { m_head.SetOwner(pOwner); }
    void SetKind(int nKind) { m_head.SetKind(nKind); }
    const CString& GetErrorText() const { return m_head.GetErrorText(); }

    int Write();
    // The offset of the newest body partition pack (0 before the first).
    uint64_t GetFilePos() const { return m_nCurrent; }
    int PatchFooterPartition(uint64_t nFooter);
    void Reset();

private:
    CMxfPartWriter m_head;
    uint64_t m_nPrevious = 0;
    uint64_t m_nCurrent = 0;
    int m_nCount = 0;
    std::unique_ptr<uint8_t[]> m_pBlock;
};

class CMxfEssenceWriter {
public:
    CMxfEssenceWriter();
    void SetFilePath(const char16_t* pszPath) { m_head.SetFilePath(pszPath); }
    void SetOwner(CMxfWriter* pOwner) { m_head.SetOwner(pOwner); }
    void SetKind(int nKind) { m_head.SetKind(nKind); }
    const CString& GetErrorText() const { return m_head.GetErrorText(); }

    void SetMaterialNumber(const uint8_t* pNumber);
    void SetSoundDelay(int nFrames) { m_nSoundDelay = nFrames; }
    void ClearSoundInputs();
    void SetSoundInput(int nIndex, CMxfAudioInput* pInput);
    void ReadSoundBlocks(int nBlock);

    // One content package: the system item, the pictures (the encoder's
    // JP2 files; their codestreams are stored) and the data element.
    // nFrameIndex 0 marks the first package after a body partition pack.
    int WriteContentPackage(int nFrameIndex, const BYTE* pColor1, int nColor1, const BYTE* pColor2, int nColor2,
                            const BYTE* pKey1, int nKey1, const BYTE* pKey2, int nKey2);
    // The sound of nFrames frames, eight channels each.
    int WriteSound(int nFrames);
    void Reset();

private:
    CMxfPartWriter m_head;
    std::unique_ptr<uint8_t[]> m_pElement; // 10,000 bytes
    int m_nElement = 1;
    int m_nPackageCount = 0;
    uint8_t m_material[17] = {};
    CMxfAudioInput* m_pInputs[4] = {};
    int m_nSoundDelay = 0;
    int m_nSoundFrames = 0;
    int m_nBlockFrame = 0;
    int m_nSoundBlocks = 0;
};

class CMxfFooterPartitionWriter {
public:
    CMxfFooterPartitionWriter();
    void SetFilePath(const char16_t* pszPath) { m_head.SetFilePath(pszPath); }
    void SetOwner(CMxfWriter* pOwner) { m_head.SetOwner(pOwner); }
    void SetKind(int nKind) { m_head.SetKind(nKind); }
    const CString& GetErrorText() const { return m_head.GetErrorText(); }

    void SetLastBodyPartition(uint64_t nOffset) { m_nLastBody = nOffset; }
    int Write();
    uint64_t GetFooterPos() const { return m_nFooter; }
    void Reset();

private:
    CMxfPartWriter m_head;
    uint64_t m_nFooter = 0;
    uint64_t m_nLastBody = 0;
    std::unique_ptr<uint8_t[]> m_pBlock;
};

class CMxfFooterWriter {
public:
    static constexpr int kOffsetEntries = 602;

    CMxfFooterWriter();
    void SetFilePath(const char16_t* pszPath) { m_head.SetFilePath(pszPath); }
    void SetOwner(CMxfWriter* pOwner) { m_head.SetOwner(pOwner); }
    void SetKind(int nKind) { m_head.SetKind(nKind); }
    const CString& GetErrorText() const { return m_head.GetErrorText(); }

    void SetFooterPos(uint64_t nOffset) { m_nFooter = nOffset; }
    // Entry nIndex of the body partition table; only entry 0 is written.
    // Indexes outside the table are ignored.
    void SetOffset(uint64_t nOffset, int nIndex);
    // The header metadata copy to repeat; it stays the caller's.
    void SetMetadataCopy(int nSize, const uint8_t* pBytes);
    int Write();
    void Reset();

private:
    CMxfPartWriter m_head;
    uint64_t m_offsets[kOffsetEntries] = {};
    uint64_t m_nFooter = 0;
    std::unique_ptr<uint8_t[]> m_pBlock;
    const uint8_t* m_pMetadata = nullptr;
    int m_nMetadataSize = 0;
};
