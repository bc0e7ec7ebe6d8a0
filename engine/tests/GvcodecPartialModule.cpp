// A codec module with eleven of the twelve entry points: every one is
// present but the encoder's close, so a binder must refuse it whole.

#include <cstdint>

#define KW_EXPORT extern "C" __attribute__((visibility("default")))

KW_EXPORT int32_t GVC_Startup(uint32_t) { return 0; }
KW_EXPORT int32_t GVC_Cleanup() { return 0; }
KW_EXPORT int32_t GVC_VideoDecoder_Query(uint32_t, const void*) { return 0; }
KW_EXPORT int32_t GVC_VideoDecoder_GetStreamInfo(uint32_t, const void*, void*) { return 0; }
KW_EXPORT int32_t GVC_VideoDecoder_Init(uint32_t, const void*, void**) { return 0; }
KW_EXPORT int32_t GVC_VideoDecoder_DecodeFrame(void*, const void*, void*, void*) { return 0; }
KW_EXPORT int32_t GVC_VideoDecoder_Close(void*) { return 0; }
KW_EXPORT int32_t GVC_VideoEncoder_Query(uint32_t, void*) { return 0; }
KW_EXPORT int32_t GVC_VideoEncoder_GetMaxFrameSize(uint32_t, const void*, uint32_t*) { return 0; }
KW_EXPORT int32_t GVC_VideoEncoder_Init(uint32_t, const void*, void**) { return 0; }
KW_EXPORT int32_t GVC_VideoEncoder_EncodeFrame(void*, const void*, const void*, void*) { return 0; }
