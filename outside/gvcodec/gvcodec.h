#pragma once
// The HQ codec library's interface: twelve entry points with C linkage and
// the records they exchange. The engine binds the module by path at run
// time (dlopen/dlsym of the twelve names); a library that links it
// directly includes this header. Every record is little-endian, begins
// with its own size in bytes, and is refused when that size is not the
// one given here; fields called reserved are written as 0 and not read.
//
// What this module is, and what it cannot match:
// - Decoding: "CUVC"/"cuvc" (HQ) frames go through FFmpeg's HQ/HQA
//   decoder, "CHQX"/"chqx" (HQX) frames through its HQX decoder, and
//   "ULRA" frames (what this module writes) through its Ut Video decoder.
//   Every picture comes out as 32-bit pixels, bytes B, G, R, A, the key
//   in A (255 where the stream has no alpha plane). The vendor codec's
//   own colour conversion and rounding are not reproduced: decoded HQ and
//   HQX pictures match the vendor's by PSNR, never bit for bit.
// - Encoding: no HQX encoder exists here, so every "CHQX" request is
//   written as lossless Ut Video in its RGBA form ("ULRA"), the key kept
//   as the alpha plane. `GVC_VideoEncoder_Query` answers that code in
//   GVC_StreamInfo::dwCodec so that the file's headers name it; files
//   written here cannot be read by the vendor's codec on another machine.
//   The two quality values are accepted and ignored (the coding is
//   lossless), as are the aspect pair, rate, scale and field order (Ut
//   Video frames carry none of them; they belong in the file's headers).
// - HQ frames are only decoded; no HQ or HQX sample can be made here.
// - A picture whose area is not a multiple of 4 and whose planes barely
//   compress (noise) can exceed what FFmpeg's Ut Video encoder holds; its
//   frame is checked and refused (GVC_ERR_UNCODABLE) rather than written
//   cut short. Every canvas size of the system has an area divisible by 4.
//
// Colour: YUV streams are converted with BT.709 for pictures 1280 pixels
// wide or more and BT.601 below, limited range; RGBA streams need none
// (their planes are rearranged exactly in both directions).
//
// Input from other machines' files is checked before use: lengths against
// capacities, every record size, the picture size against the stream
// information and GVC_MAX_PIXELS (before FFmpeg allocates a picture); FFmpeg's errors become a non-zero result, and a malformed
// frame never writes outside the picture.
//
// Handles are opaque and independent: two threads may use two handles at
// once; one handle is used by one thread at a time.

#include <stddef.h>
#include <stdint.h>

#if defined(GVC_BUILDING_MODULE)
#define GVC_API __attribute__((visibility("default")))
#else
#define GVC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Codec codes: the 32-bit value whose bytes, lowest first, spell the code.
#define GVC_FOURCC(a, b, c, d) \
    ((uint32_t)(uint8_t)(a) | ((uint32_t)(uint8_t)(b) << 8) | ((uint32_t)(uint8_t)(c) << 16) | ((uint32_t)(uint8_t)(d) << 24))
#define GVC_CODEC_HQ GVC_FOURCC('C', 'U', 'V', 'C')
#define GVC_CODEC_HQ_LOWER GVC_FOURCC('c', 'u', 'v', 'c')
#define GVC_CODEC_HQX GVC_FOURCC('C', 'H', 'Q', 'X')
#define GVC_CODEC_HQX_LOWER GVC_FOURCC('c', 'h', 'q', 'x')
#define GVC_CODEC_ULRA GVC_FOURCC('U', 'L', 'R', 'A')

#define GVC_VERSION 0x10000u
// 32-bit pixels, bytes B, G, R, A.
#define GVC_PIXEL_FORMAT_BGRA 0x10006u
#define GVC_ENCODER_SETTINGS_ID 0x10003u

// The largest picture accepted in either direction: a side, and an area
// (that of the largest canvas, 7680 × 4320).
#define GVC_MAX_SIDE 16384
#define GVC_MAX_PIXELS (7680 * 4320)

// Results: 0 is success, anything else a failure.
enum {
    GVC_OK = 0,
    GVC_ERR_VERSION = 1,        // GVC_Startup with another version
    GVC_ERR_NOT_STARTED = 2,    // no GVC_Startup in force
    GVC_ERR_ARGUMENT = 3,       // a null record, handle or data pointer
    GVC_ERR_RECORD_SIZE = 4,    // a record whose size field is not its size
    GVC_ERR_CODEC = 5,          // a codec code not accepted for this use
    GVC_ERR_PIXEL_FORMAT = 6,   // a pixel format other than 0x10006
    GVC_ERR_PICTURE_SIZE = 7,   // a width, height or stride out of range
    GVC_ERR_CAPACITY = 8,       // a length beyond the data block's capacity
    GVC_ERR_DATA = 9,           // a frame the decoder refused
    GVC_ERR_SIZE_MISMATCH = 10, // a frame of another size than the stream's
    GVC_ERR_MEMORY = 11,
    GVC_ERR_INTERNAL = 12,      // FFmpeg refused an encoder or a conversion
    GVC_ERR_UNCODABLE = 13,     // a picture the encoder cannot hold (below)
};

// Field order of the stream; passed by the writer (2 for its movies),
// not used by the coding here.
typedef int32_t GVC_FieldOrder;

typedef struct GVC_CompressedFrame {
    uint32_t dwSize;     // 24
    uint32_t dwReserved;
    uint8_t* pData;
    // Decoding: the bytes of the frame. Encoding: set by the encoder.
    uint32_t dwLength;
    // Bytes of the block at pData; a decoder reads no further and an
    // encoder writes no further.
    uint32_t dwCapacity;
} GVC_CompressedFrame;

typedef struct GVC_VideoFormat {
    uint32_t dwSize;        // 48
    uint32_t dwReserved;
    uint32_t dwPixelFormat; // GVC_PIXEL_FORMAT_BGRA
    uint32_t dwReserved12;  // 2 from the writer; not read
    uint32_t dwReserved16;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nAspectX;
    int32_t nAspectY;
    int32_t nRate;
    int32_t nScale;
    GVC_FieldOrder nFieldOrder;
} GVC_VideoFormat;


typedef struct GVC_EncoderSettings {
    uint32_t dwSize; // 16
    uint32_t dwReserved;
    uint32_t dwId;   // GVC_ENCODER_SETTINGS_ID
    // Accepted and ignored: the coding is lossless.
    int16_t nQuality1;
    int16_t nQuality2;
} GVC_EncoderSettings;

#pragma pack(push, 1)
// Decoding: only the size is set, 14 bytes for HQ and 12 for HQX ("ULRA"
// takes either); the bytes after it are not read.
typedef struct GVC_DecoderSettings {
    uint32_t dwSize;
    uint8_t reserved[10];
} GVC_DecoderSettings;
#define GVC_DECODER_SETTINGS_HQ 14u
#define GVC_DECODER_SETTINGS_HQX 12u

typedef struct GVC_StreamInfo {
    uint32_t dwSize;  // 26
    // The code of the stream really written: set by GVC_VideoEncoder_Query
    // ("ULRA"); not read.
    uint32_t dwCodec;
    GVC_VideoFormat* pFormat;
    uint16_t wReserved;
    // A GVC_DecoderSettings (decoding) or GVC_EncoderSettings (encoding).
    void* pSettings;
} GVC_StreamInfo;
#pragma pack(pop)

// Packed BGRA rows: the first plane and its stride are used; the others
// are reserved.
typedef struct GVC_Picture {
    uint32_t dwSize; // 56
    uint32_t dwReserved;
    uint8_t* pPlane[4];
    int32_t nStride[4];
} GVC_Picture;

typedef struct GVC_DecodeResult {
    uint32_t dwSize; // 24
    uint8_t reserved[20];
} GVC_DecodeResult;

typedef struct GVC_VideoDecoder GVC_VideoDecoder;
typedef struct GVC_VideoEncoder GVC_VideoEncoder;

// The Ut Video stream header that belongs to every "ULRA" stream written
// here (version, original format, frame-information size 4, one slice,
// Huffman coding): a writer puts these 16 bytes after the 40-byte bitmap
// header of the AVI stream format so that outside readers can decode.
#define GVC_ULRA_STREAM_HEADER_SIZE 16
#define GVC_ULRA_STREAM_HEADER \
    { 0xF0, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x18, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00 }

// dwVersion must be GVC_VERSION. Calls are counted: each successful
// GVC_Startup is matched by one GVC_Cleanup; the module works while the
// count is above 0.
GVC_API int32_t GVC_Startup(uint32_t dwVersion);
GVC_API int32_t GVC_Cleanup(void);

// Accepts the stream when its format asks for GVC_PIXEL_FORMAT_BGRA and
// every record has its size.
GVC_API int32_t GVC_VideoDecoder_Query(uint32_t dwCodec, const GVC_StreamInfo* pInfo);
// Sets the format's width and height from the frame. Ut Video frames carry
// no picture size: for "ULRA" the width and height the caller put into the
// format (from the file's headers) are kept and must be in range.
GVC_API int32_t GVC_VideoDecoder_GetStreamInfo(uint32_t dwCodec, const GVC_CompressedFrame* pFrame,
                                               GVC_StreamInfo* pInfo);
GVC_API int32_t GVC_VideoDecoder_Init(uint32_t dwCodec, const GVC_StreamInfo* pInfo, GVC_VideoDecoder** ppDecoder);
// Writes the stream's height rows of width pixels at the picture's stride
// (at least width × 4). A frame of another size fails.
GVC_API int32_t GVC_VideoDecoder_DecodeFrame(GVC_VideoDecoder* pDecoder, const GVC_CompressedFrame* pFrame,
                                             GVC_Picture* pPicture, GVC_DecodeResult* pResult);
GVC_API int32_t GVC_VideoDecoder_Close(GVC_VideoDecoder* pDecoder);

// Accepts "CHQX"/"chqx" (written as "ULRA", answered in dwCodec).
GVC_API int32_t GVC_VideoEncoder_Query(uint32_t dwCodec, GVC_StreamInfo* pInfo);
// A bound that no compressed picture of the stream's size exceeds.
GVC_API int32_t GVC_VideoEncoder_GetMaxFrameSize(uint32_t dwCodec, const GVC_StreamInfo* pInfo, uint32_t* pdwMax);
GVC_API int32_t GVC_VideoEncoder_Init(uint32_t dwCodec, const GVC_StreamInfo* pInfo, GVC_VideoEncoder** ppEncoder);
// Reads the stream's height rows of width pixels at the picture's stride;
// pReserved must be null. Fails, writing nothing, when the frame would
// not fit the capacity of pFrame.
GVC_API int32_t GVC_VideoEncoder_EncodeFrame(GVC_VideoEncoder* pEncoder, const GVC_Picture* pPicture,
                                             const void* pReserved, GVC_CompressedFrame* pFrame);
GVC_API int32_t GVC_VideoEncoder_Close(GVC_VideoEncoder* pEncoder);

#ifdef __cplusplus
} // extern "C"

static_assert(sizeof(void*) == 8, "the records hold 64-bit addresses");
static_assert(sizeof(GVC_CompressedFrame) == 24 && offsetof(GVC_CompressedFrame, pData) == 8 &&
              offsetof(GVC_CompressedFrame, dwLength) == 16 && offsetof(GVC_CompressedFrame, dwCapacity) == 20);
static_assert(sizeof(GVC_StreamInfo) == 26 && offsetof(GVC_StreamInfo, pFormat) == 8 &&
              offsetof(GVC_StreamInfo, pSettings) == 18);
static_assert(sizeof(GVC_VideoFormat) == 48 && offsetof(GVC_VideoFormat, dwPixelFormat) == 8 &&
              offsetof(GVC_VideoFormat, dwReserved12) == 12 && offsetof(GVC_VideoFormat, nWidth) == 20 &&
              offsetof(GVC_VideoFormat, nHeight) == 24 && offsetof(GVC_VideoFormat, nAspectX) == 28 &&
              offsetof(GVC_VideoFormat, nAspectY) == 32 && offsetof(GVC_VideoFormat, nRate) == 36 &&
              offsetof(GVC_VideoFormat, nScale) == 40 && offsetof(GVC_VideoFormat, nFieldOrder) == 44);
static_assert(sizeof(GVC_DecoderSettings) == GVC_DECODER_SETTINGS_HQ);
static_assert(sizeof(GVC_EncoderSettings) == 16 && offsetof(GVC_EncoderSettings, dwId) == 8 &&
              offsetof(GVC_EncoderSettings, nQuality1) == 12 && offsetof(GVC_EncoderSettings, nQuality2) == 14);
static_assert(sizeof(GVC_Picture) == 56 && offsetof(GVC_Picture, pPlane) == 8 &&
              offsetof(GVC_Picture, nStride) == 40);
static_assert(sizeof(GVC_DecodeResult) == 24);
#endif
