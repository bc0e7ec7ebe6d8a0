#pragma once
// Result codes, numbering and records of the video-board engine interface,
// as the board library calls it. Records keep the byte layout the library
// fills and reads; sizes and the offsets it relies on are checked below.

#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

// Results.
constexpr HRESULT MV_NOERROR = S_OK;
constexpr HRESULT MV_E_FAIL = static_cast<HRESULT>(0x89998FFFu);
constexpr HRESULT MV_E_NOT_FOUND = static_cast<HRESULT>(0x89998005u);
constexpr HRESULT MV_E_NOT_SUPPORTED = static_cast<HRESULT>(0x89998002u);
constexpr HRESULT MV_E_INVALID_PARAMETER = static_cast<HRESULT>(0x89998044u);
constexpr HRESULT MV_E_OUT_OF_MEMORY = static_cast<HRESULT>(0x89998043u);
constexpr HRESULT MV_E_INVALID_SAMPLE_RATE = static_cast<HRESULT>(0x8999803Au);
constexpr HRESULT MV_E_TIME_OUT = static_cast<HRESULT>(0x80000102u);
// A node's content came after the mixer had used the node's time, or
// was never used: it is dropped and the topology's error callbacks told.
constexpr HRESULT MV_E_NODE_CONTENT_DROPPED = static_cast<HRESULT>(0xEFAC9011u);

// The symbol of a result for the "[%s]" of log lines; "0x%08X" for a code
// without one. The text lives as long as the process.
const char* GetErrorName(HRESULT hr);

// Surface formats, polarities and memory locations.
enum EMvSurfaceFormat : uint32_t {
    keMvSurfaceFormatInvalid = 0,
    keMvSurfaceFormatARGBGraphic = 1,
    keMvSurfaceFormatYUYV422 = 5,
    keMvSurfaceFormatYUAYVA4224 = 6,
    // Node formats of the card side; their memory is laid out as 5 and 6.
    keMvSurfaceFormatNodeYUYV422 = 62,
    keMvSurfaceFormatNodeYUAYVA4224 = 63,
};

enum EMvPolarity : uint32_t {
    keMvPolarityInvalid = 0,
    keMvPolarityFirstField = 1,
    keMvPolaritySecondField = 2,
    keMvPolarityInterlacedFrame = 3,   // both fields woven, first field on even rows
    keMvPolarityProgressiveFrame = 4,
};

enum EMvMemoryLocation : uint32_t { keMvMemoryLocationInvalid = 0, keMvMemoryLocationHost = 1 };

enum EMvColorimetry : uint32_t {
    keMvColorimetryInvalid = 0,
    keMvColorimetryITUR_BT_601 = 1,
    keMvColorimetryITUR_BT_709 = 2,
    keMvColorimetryITUR_BT_2020 = 5,
};

// Names for diagnostics; "???" for a value without one.
const char* MvSurfaceFormatName(uint32_t nFormat);
const char* MvPolarityName(uint32_t nPolarity);
const char* MvMemoryLocationName(uint32_t nLocation);
const char* MvAudioDataTypeName(uint32_t nDataType);

// Describes a surface to create (pools) or to size.
struct SMvCreateSurfaceDescription {
    uint32_t size;                 // 72
    uint32_t ulWidth;
    uint32_t ulHeight;
    uint32_t ulDepth;              // 1
    uint32_t ulComponentBitCount;  // 8 or 10
    uint32_t ulReserved1;          // 1
    uint32_t eFormat;              // EMvSurfaceFormat
    uint32_t ulReserved2;          // 1
    uint32_t ulReserved3;          // 1
    uint32_t ePolarity;            // EMvPolarity
    uint32_t eMemoryLocation;      // 1
    uint32_t eColorimetry;         // EMvColorimetry
    float fReserved[2];
    uint8_t bAlpha;
    uint8_t bShaped;
    uint8_t reserved1[2];
    uint8_t llReserved[8];         // 64-bit, unaligned at byte 60
    uint8_t reserved2[4];
};
static_assert(sizeof(SMvCreateSurfaceDescription) == 72);
static_assert(offsetof(SMvCreateSurfaceDescription, eFormat) == 24);
static_assert(offsetof(SMvCreateSurfaceDescription, ePolarity) == 36);
static_assert(offsetof(SMvCreateSurfaceDescription, eColorimetry) == 44);
static_assert(offsetof(SMvCreateSurfaceDescription, bAlpha) == 56);

// A surface's description as read back.
struct SMvSurfaceDescription {
    uint32_t size;                 // 92
    uint32_t ulWidth;
    uint32_t ulHeight;
    uint32_t ulDepth;
    uint32_t ulComponentBitCount;
    uint32_t ulBufferSize;         // bytes of memory
    uint32_t ulRowPitchInBytes;
    uint32_t ulReserved[5];
    uint32_t eFormat;              // byte 48
    uint32_t eMemoryLocation;
    uint32_t eColorimetry;
    uint32_t ePolarity;            // byte 60
    uint8_t bAlpha;
    uint8_t bShaped;
    uint8_t reserved1[2];
    uint32_t ulReserved2[6];
};
static_assert(sizeof(SMvSurfaceDescription) == 92);
static_assert(offsetof(SMvSurfaceDescription, eFormat) == 48);
static_assert(offsetof(SMvSurfaceDescription, ePolarity) == 60);

// What a lock gives: the rows, their pitch and the memory.
struct SMvLockSurfaceDescription {
    uint32_t size;                 // 32
    uint32_t ulRowCount;
    uint32_t ulRowPitchInBytes;
    uint32_t ulReserved;
    void* pBuffer;
    uint32_t ulBufferSize;
    uint32_t ulReserved2;
};
static_assert(sizeof(SMvLockSurfaceDescription) == 32);

// A surface over a caller's memory.
struct SMvUserBufferSurfaceDescription {
    uint32_t size;                 // 88
    uint32_t ulWidth;
    uint32_t ulHeight;
    uint32_t ulReserved;           // 0
    uint32_t ulRowPitchInBytes;    // byte 16
    uint32_t ulBufferSize;
    uint32_t ulComponentBitCount;  // byte 24
    uint32_t ulUsedBufferSize;
    void* pBuffer;                 // byte 32
    uint32_t ulDepth;              // byte 40: 1
    uint32_t eFormat;
    uint32_t ePolarity;            // byte 48
    uint32_t eMemoryLocation;
    uint32_t eColorimetry;         // byte 56
    float fReserved[2];
    uint8_t bAlpha;                // byte 68
    uint8_t reserved[19];
};
static_assert(sizeof(SMvUserBufferSurfaceDescription) == 88);
static_assert(offsetof(SMvUserBufferSurfaceDescription, ulRowPitchInBytes) == 16);
static_assert(offsetof(SMvUserBufferSurfaceDescription, pBuffer) == 32);
static_assert(offsetof(SMvUserBufferSurfaceDescription, ePolarity) == 48);
static_assert(offsetof(SMvUserBufferSurfaceDescription, bAlpha) == 68);

// Audio.
enum EMvChannelType : uint32_t { keMvChannelTypeMono = 1, keMvChannelTypeStereo = 2 };
enum EMvAudioDataType : uint32_t { keMvAudioDataTypeInvalid = 0, keMvAudioDataTypePCM = 1 };

struct SMvWaveFormatInfo {
    uint32_t size;                 // 24
    uint32_t eChannelType;         // also the channel count
    uint32_t eDataType;
    uint32_t ulSamplesPerSec;
    uint32_t ulBitsPerSample;
    uint32_t ulValidBitsPerSample;
};
static_assert(sizeof(SMvWaveFormatInfo) == 24);

struct SMvCreateAudioSamplesDescription {
    uint32_t size;                 // 44
    uint32_t ulMaxBufferLength;    // bytes
    uint32_t ePolarity;
    uint32_t eMemoryLocation;
    uint8_t bFadeIn;
    uint8_t bFadeOut;
    uint8_t reserved[2];
    SMvWaveFormatInfo sWaveFormat;
};
static_assert(sizeof(SMvCreateAudioSamplesDescription) == 44);

struct SMvAudioSamplesDescription {
    uint32_t size;                 // 40
    uint32_t ePolarity;
    uint32_t eMemoryLocation;
    uint8_t bFadeIn;
    uint8_t bFadeOut;
    uint8_t reserved[2];
    SMvWaveFormatInfo sWaveFormat; // byte 16
};
static_assert(sizeof(SMvAudioSamplesDescription) == 40);

// Audio over a caller's memory.
struct SMvUserBufferAudioSamplesDescription {
    uint32_t size;                 // 56
    uint32_t ulReserved;
    void* pBuffer;                 // byte 8
    uint32_t ulBufferSize;         // bytes
    uint32_t ulLength;             // bytes of valid samples
    uint32_t ulFieldNumber;
    uint8_t reserved[4];
    SMvWaveFormatInfo sWaveFormat; // byte 32
};
static_assert(sizeof(SMvUserBufferAudioSamplesDescription) == 56);
static_assert(offsetof(SMvUserBufferAudioSamplesDescription, sWaveFormat) == 32);

// Gain at the start and the end of a buffer, linear, per output channel.
struct SMvVolumeInfo {
    uint32_t size;                 // 12
    float fStartVolume;
    float fEndVolume;
};
static_assert(sizeof(SMvVolumeInfo) == 12);

// A video mode: frame size, bit depth, aspect, frame rate and scan.
struct SMvResolutionInfo {
    uint32_t size;                 // 28
    uint32_t ulWidth;
    uint32_t ulHeight;
    uint32_t ulComponentBitCount;
    uint32_t eAspectRatio;         // 1 4:3, 2 16:9
    uint32_t eFrameRate;           // 1 24 ... 10 60000/1001
    uint32_t eScanMode;            // 1, 2 interlaced, 3 progressive, 4, 5 whole frames
};
static_assert(sizeof(SMvResolutionInfo) == 28);

// What an engine was made for: the card's configuration (bytes 4 to 527
// of its card description) and the video mode.
struct SMvFlexEngineConfiguration {
    uint32_t size;                 // 556
    uint8_t cardConfiguration[524];
    SMvResolutionInfo sResolution; // byte 528
};
static_assert(sizeof(SMvFlexEngineConfiguration) == 556);
static_assert(offsetof(SMvFlexEngineConfiguration, sResolution) == 528);

// A rectangle of a surface copy.
struct SMvRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Card information, filled by the card configuration.
struct SMvCardInfo {
    uint32_t size;                 // 224
    uint32_t ulCardIndex;
    uint32_t ulSdiInputCount;
    uint32_t ulSdiOutputCount;
    uint32_t ulAesEbuOutputPairCount;
    uint32_t ulEmbeddedPairsPerConnector;
    uint32_t ulReserved[3];
    char szSerialNumber[32];       // byte 36
    char szName[72];               // byte 68
    struct {
        uint32_t size;             // 16
        uint32_t ulMajor, ulMinor, ulBuild;
    } sFirmware;                   // byte 140
    uint32_t ulReserved2;
    struct {
        uint32_t size;             // 52
        uint32_t ulReserved[12];
    } sBus;                        // byte 160
    uint32_t ulCardType;           // byte 212
    uint32_t ulReserved3[2];
};
static_assert(sizeof(SMvCardInfo) == 224);
static_assert(offsetof(SMvCardInfo, szSerialNumber) == 36);
static_assert(offsetof(SMvCardInfo, szName) == 68);
static_assert(offsetof(SMvCardInfo, sFirmware) == 140);
static_assert(offsetof(SMvCardInfo, sBus) == 160);
static_assert(offsetof(SMvCardInfo, ulCardType) == 212);

// A card as the engine creator enumerates it.
struct SMvFlexCardDescription {
    uint32_t size;                 // 544
    uint32_t ulCardIndex;
    uint32_t ulCardType;           // byte 8
    uint32_t ulSdiInputCount;
    uint32_t ulSdiOutputCount;
    char szSerialNumber[32];
    char szName[72];
    uint8_t reserved[420];
};
static_assert(sizeof(SMvFlexCardDescription) == 544);
static_assert(offsetof(SMvFlexCardDescription, ulCardType) == 8);

// ---- Topology records --------------------------------------------------

// A card node: its name, what it carries (1 video, 2 audio, 3 both) and
// the delay from a content's time stamp to the time it is shown.
struct SMvNodeDescription {
    uint32_t size;                 // 56
    char szName[32];               // cut at 31
    uint32_t eContentKind;         // byte 36
    uint64_t ui64OutputDelay;      // byte 40, 100-ns ticks
    uint32_t ulValue8;             // byte 48: 8
    uint32_t ulReserved;
};
static_assert(sizeof(SMvNodeDescription) == 56);
static_assert(offsetof(SMvNodeDescription, eContentKind) == 36);
static_assert(offsetof(SMvNodeDescription, ui64OutputDelay) == 40);
static_assert(offsetof(SMvNodeDescription, ulValue8) == 48);

struct SMvVideoDescription {
    uint32_t size;                 // 40
    SMvResolutionInfo sResolution; // byte 4; its scan mode at byte 28
    uint32_t eFormat;              // byte 32
    uint32_t eColorimetry;         // byte 36
};
static_assert(sizeof(SMvVideoDescription) == 40);
static_assert(offsetof(SMvVideoDescription, sResolution) + offsetof(SMvResolutionInfo, eScanMode) == 28);
static_assert(offsetof(SMvVideoDescription, eFormat) == 32);

struct SMvAudioDescription {
    uint32_t size;                 // 20
    uint32_t eChannelType;         // 4 channels
    uint32_t eDataType;
    uint32_t ulBitsPerSample;
    uint32_t ulValidBitsPerSample;
};
static_assert(sizeof(SMvAudioDescription) == 20);

// The mixer's settings: the triple at 24 chooses what the inputs are laid
// over: (1, 1, 3) transparent, (2, 1, 3) opaque black, (2, 1, 2) the
// background node's picture.
struct SMvMixerSettings {
    uint32_t size;                 // 48
    uint32_t ulValue3;             // 3
    uint8_t bFlag8;                // byte 8
    uint8_t reserved1[3];
    uint32_t ulValue12;            // byte 12
    uint32_t ulReserved[2];
    uint32_t aulBackground[3];     // bytes 24, 28, 32
    uint32_t ulReserved2[3];
};
static_assert(sizeof(SMvMixerSettings) == 48);
static_assert(offsetof(SMvMixerSettings, bFlag8) == 8);
static_assert(offsetof(SMvMixerSettings, ulValue12) == 12);
static_assert(offsetof(SMvMixerSettings, aulBackground) == 24);

// One mixer input: its level and whether its key counts (alpha) and its
// fill is premultiplied by the key (shaped).
struct SMvMixerInputSettings {
    uint32_t size;                 // 48
    uint32_t ulReserved;
    double dLevel;                 // byte 8
    uint8_t reserved1[8];
    uint8_t bAlpha;                // byte 24
    uint8_t bShaped;               // byte 25
    uint8_t reserved2[22];
};
static_assert(sizeof(SMvMixerInputSettings) == 48);
static_assert(offsetof(SMvMixerInputSettings, dLevel) == 8);
static_assert(offsetof(SMvMixerInputSettings, bAlpha) == 24);
static_assert(offsetof(SMvMixerInputSettings, bShaped) == 25);

// An SDI output stream's settings; the board library writes single bytes
// of the tail (296, 297, 299, 308) and sends the rest unchanged.
struct SMvOutputStreamSettings {
    uint32_t size;                 // 368
    uint32_t ulReserved[3];
    double adValues[34];           // bytes 16 to 287
    uint8_t abTail[80];            // bytes 288 to 367
};
static_assert(sizeof(SMvOutputStreamSettings) == 368);
static_assert(offsetof(SMvOutputStreamSettings, abTail) == 288);

struct SMvInputStreamSettings {
    uint32_t size;                 // 96
    uint32_t ulReserved;
    uint8_t abFlags8[2];           // bytes 8, 9
    uint8_t reserved1[14];
    double adValues[4];            // bytes 24 to 55
    uint16_t usValue56;
    uint8_t reserved2[6];
    uint32_t ulValue64;
    uint8_t abValues68[8];         // bytes 68 to 75
    uint32_t aulValues76[4];       // bytes 76, 80, 84, 88
    uint32_t ulReserved2;
};
static_assert(sizeof(SMvInputStreamSettings) == 96);
static_assert(offsetof(SMvInputStreamSettings, adValues) == 24);
static_assert(offsetof(SMvInputStreamSettings, usValue56) == 56);
static_assert(offsetof(SMvInputStreamSettings, ulValue64) == 64);
static_assert(offsetof(SMvInputStreamSettings, aulValues76) == 76);

// Left, top, right and bottom in pixels.
struct SMvRectangle {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A transform stream's settings: the source rectangle of its input picture
// is scaled into the destination rectangle of its output picture.
struct SMvTransformSettings {
    uint32_t size;                 // 96
    uint32_t ulReserved;
    uint32_t ulValue8;             // byte 8: 1
    SMvRectangle sSource;          // byte 12
    SMvRectangle sDestination;     // byte 28
    uint8_t reserved[36];
    uint32_t ulValue80;            // 18
    uint32_t ulReserved2;
    uint32_t ulValue88;            // 1
    uint32_t ulReserved3;
};
static_assert(sizeof(SMvTransformSettings) == 96);
static_assert(offsetof(SMvTransformSettings, sSource) == 12);
static_assert(offsetof(SMvTransformSettings, sDestination) == 28);
static_assert(offsetof(SMvTransformSettings, ulValue80) == 80);
static_assert(offsetof(SMvTransformSettings, ulValue88) == 88);

// What a topology tells its error callbacks.
enum EMvTopologyErrorSource : uint32_t { keMvTopologyErrorSourceNode = 0, keMvTopologyErrorSourceTransferStream = 1 };

// ---- Cards: connectors, clocks and genlock -------------------------------

// An SDI output connector's settings; the board library reads and writes
// the 64-bit values at 8 and 16 and sends the rest back unchanged.
struct SMvSdiVideoOutputConnectorSettings {
    uint32_t size;                 // 96
    uint32_t ulReserved;
    int64_t i64Value8;             // byte 8
    int64_t i64Value16;            // byte 16
    uint8_t reserved[72];
};
static_assert(sizeof(SMvSdiVideoOutputConnectorSettings) == 96);
static_assert(offsetof(SMvSdiVideoOutputConnectorSettings, i64Value8) == 8);
static_assert(offsetof(SMvSdiVideoOutputConnectorSettings, i64Value16) == 16);

class IMvOutputStream;

// Where an AES/EBU output pair takes its sound: a pair of an output
// stream's audio (1 its channels 1 and 2, 2 its channels 3 and 4).
struct SMvAesEbuAudioSource {
    uint32_t size;                 // 24
    uint8_t bFlag;
    uint8_t reserved[3];
    IMvOutputStream* pStream;      // byte 8
    uint64_t ui64Pair;             // byte 16
};
static_assert(sizeof(SMvAesEbuAudioSource) == 24);
static_assert(offsetof(SMvAesEbuAudioSource, pStream) == 8);
static_assert(offsetof(SMvAesEbuAudioSource, ui64Pair) == 16);

// Kinds of a card's system clocks.
enum EMvSystemClockType : uint32_t { keMvSystemClockTypeCard = 1, keMvSystemClockTypeInput = 2 };

// The card's genlock settings: the video mode of the reference at 40.
struct SMvGenlockSettings {
    uint32_t size;                 // 88
    uint32_t eSource;
    uint8_t reserved1[32];
    SMvResolutionInfo sResolution; // byte 40
    uint8_t reserved2[20];
};
static_assert(sizeof(SMvGenlockSettings) == 88);
static_assert(offsetof(SMvGenlockSettings, sResolution) == 40);

enum EMvGenlockState : uint32_t {
    keMvGenlockStateInvalid = 0,
    keMvGenlockStateLocked = 1,
    keMvGenlockStateUnlocked = 2,
    keMvGenlockStateFreeRunning = 3,
    keMvGenlockStateRecovering = 4,
    keMvGenlockStateRelocking = 5,
};
enum EMvTerminationSwitch : uint32_t {
    keMvTerminationSwitchNotAvailable = 0,
    keMvTerminationSwitchOn = 1,
    keMvTerminationSwitchOff = 2,
};

// The genlock status as read and as its notices carry it: the state in
// the second 32-bit field, the termination switch in the tenth.
struct SMvGenlockInfo {
    uint32_t size;                 // 48
    uint32_t eState;               // byte 4
    uint32_t eSource;
    uint32_t ulReserved[6];
    uint32_t eTerminationSwitch;   // byte 36
    uint32_t ulReserved2[2];
};
static_assert(sizeof(SMvGenlockInfo) == 48);
static_assert(offsetof(SMvGenlockInfo, eState) == 4);
static_assert(offsetof(SMvGenlockInfo, eTerminationSwitch) == 36);
