#pragma once
// The engine's file side: what a movie or sound file holds (the file
// information), the play lists that name the files a reader plays, and the
// reader's set-up. The reads themselves are in MvReader.h.

#include <cstddef>
#include <cstdint>

#include "outside/vboard/MvInterfaces.h"
#include "outside/vboard/MvReader.h"

struct SMvGuid {
    uint8_t b[16];
};

// The file information record (1000 bytes), the fields the board reads.
struct SMvFileInformation {
    uint32_t size;                       // 0: 1000
    uint32_t ulFallback;                 // 4: 1 when described by the fallback
    uint8_t reserved1[16];
    uint32_t eVideoFormat;               // 0x18: 5 4:2:2, 6 4:2:2:4 (with key); 0 without video
    SMvResolutionInfo sResolution;       // 0x1C
    uint32_t reserved2;
    SMvWaveFormatInfo sWaveFormat;       // 0x3C; sample rate at 0x48
    uint32_t reserved3;
    uint64_t ui64VideoLength;            // 0x58: frames
    uint64_t ui64AudioSampleCount;       // 0x60
    uint8_t reserved4[32];
    uint64_t ui64AudioElementSampleCount; // 0x88
    uint8_t reserved5[856];
};
static_assert(sizeof(SMvFileInformation) == 1000);
static_assert(offsetof(SMvFileInformation, eVideoFormat) == 0x18);
static_assert(offsetof(SMvFileInformation, sResolution) == 0x1C);
static_assert(offsetof(SMvFileInformation, sWaveFormat) == 0x3C);
static_assert(offsetof(SMvFileInformation, sWaveFormat.ulSamplesPerSec) == 0x48);
static_assert(offsetof(SMvFileInformation, ui64VideoLength) == 0x58);
static_assert(offsetof(SMvFileInformation, ui64AudioSampleCount) == 0x60);
static_assert(offsetof(SMvFileInformation, ui64AudioElementSampleCount) == 0x88);

// A reader's settings (296 bytes): the picture it delivers and its timing.
struct SMvReaderSettings {
    uint32_t size;                       // 296
    uint32_t ulWidth;
    uint32_t ulHeight;
    uint32_t ulComponentBitCount;
    uint8_t flags[4];
    uint32_t ulUnused;
    uint32_t eFrameRate;
    uint32_t eScanMode;
    uint8_t reserved[264];
};
static_assert(sizeof(SMvReaderSettings) == 296);

// A play-list element: a file's stretch from an in to an out point.
struct SMvVideoElementInfo {
    uint32_t size;                       // 80
    uint32_t pad;
    uint64_t ui64Values[4];              // 0, length, 0, length (frames)
    uint8_t bFlag;
    uint8_t reserved[23];
    uint32_t ulKind;                     // 64: 2
    float fValues[2];
    uint32_t pad2;
};
static_assert(sizeof(SMvVideoElementInfo) == 80 && offsetof(SMvVideoElementInfo, ulKind) == 64);

struct SMvAudioElementInfo {
    uint32_t size;                       // 72
    uint32_t pad;
    uint64_t ui64Values[4];              // 0, length, 0, length (output frames)
    uint8_t bFlag;
    uint8_t reserved[3];
    SMvGuid sIdentifier;                 // 44
    uint8_t reserved2[4];
    uint16_t usValue;                    // 64
    uint8_t pad2[6];
};
static_assert(sizeof(SMvAudioElementInfo) == 72 && offsetof(SMvAudioElementInfo, sIdentifier) == 44 &&
              offsetof(SMvAudioElementInfo, usValue) == 64);

class IMvFlexFileInformation3 : public virtual IMvUnknown {
public:
    // pRecord's size field is set by the caller; paths are the caller's
    // (stored) wide form.
    virtual HRESULT GetFileInformation(const char16_t* pszPath, const SMvGuid& identifier,
                                       SMvFileInformation* pRecord) = 0;
};

// The older description of a file, into the record from its eighth byte.
class IMvFileInfo : public virtual IMvUnknown {
public:
    virtual HRESULT DescribeFile(const char16_t* pszPath, uint8_t* pRecord, uint32_t cbRecord) = 0;
};

class IMvPlayListElement : public virtual IMvUnknown {};

class IMvPlayList : public virtual IMvUnknown {
public:
    virtual HRESULT SetUp(bool bFlag) = 0;
    virtual HRESULT AppendElement(IMvPlayListElement* pElement) = 0;
    virtual HRESULT Empty() = 0;
    // Frames (video) or output frames (audio) of all its elements.
    virtual HRESULT GetLength(uint64_t* pLength) = 0;
};

class IMvVideoPlayList : public virtual IMvPlayList {
public:
    virtual HRESULT CreateElement(const char16_t* pszPath, const SMvVideoElementInfo& info,
                                  IMvPlayListElement** ppElement) = 0;
};

class IMvAudioPlayList : public virtual IMvPlayList {
public:
    virtual HRESULT CreateElementWithIndex(const char16_t* pszPath, uint32_t nIndex, const SMvAudioElementInfo& info,
                                           IMvPlayListElement** ppElement) = 0;
};

class IMvPlayListCreator : public virtual IMvUnknown {
public:
    virtual HRESULT CreateVideoPlayList(IMvPlayList** ppList) = 0;
    virtual HRESULT CreateAudioPlayList(IMvPlayList** ppList) = 0;
};

// The reader's set-up, beside its reads.
class IMvFlexReaderControl : public virtual IMvFlexReader {
public:
    // Frames the reader decodes ahead of its position (at least 1).
    virtual HRESULT SetPipelineSize(uint32_t nSize) = 0;
    // An empty list parks the reader: it reads nothing until the next.
    virtual HRESULT SetPlayList(IMvPlayList* pList, const SMvReaderSettings& settings) = 0;
    // Position in frames of the list (video) or output frames (audio).
    virtual HRESULT Play(uint64_t nPosition, bool bPause) = 0;
    virtual HRESULT SetSpeed(double dSpeed) = 0;
};

// The file side of an engine (queried from IMvFlexEngine).
class IMvFlexFileEngine : public virtual IMvUnknown {
public:
    virtual HRESULT CreateFlexReader(IMvFlexReaderControl** ppReader) = 0;
    virtual HRESULT CreatePlayListCreator(IMvPlayListCreator** ppCreator) = 0;
};

// The objects made by class id.
HRESULT MvCreateFileInformation(IMvFlexFileInformation3** ppInformation);
HRESULT MvCreateFileInfo(IMvFileInfo** ppInfo);
