#pragma once
// The front's operations for its tests: one row per operation and form,
// expanded from the same tables as the front, and the operations by family
// as the front's callers know them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "board/front/KwVac.h"

// The fail values that are not the plain one of the result type.
inline bool FailsWithMinusOne(const std::string& name)
{
    static const char* const s_names[] = {
        "ScrollGetPlayMode", "AddScrollData", "DeleteScroll2", "DeleteAllScroll2", "ScrollGetPlayMode2",
        "AddScrollData2", "ScrollStopAll2", "ScrollStartAll2", "ScrollGetScrollMode2", "Get3DActQglNo",
        "Get3DActTrigCount", "Get3DActTexCount", "AudioDirect_SetBufferMax", "AudioDirect_GetBufferMax",
        "AudioDirect_SetPlayMode", "AudioDirect_GetPlayMode", "AudioDirect_SetParam", "AudioDirect_GetParam",
        "AudioDirect_GetSampleCount_NextFrame", "AudioDirect_SetAudioBuffer",
    };
    return std::find(std::begin(s_names), std::end(s_names), name) != std::end(s_names);
}
inline bool FailsWithEFail(const std::string& name)
{
    return name == "Sound_AudioSet" || name == "Sound_AudioClearAll" || name == "Sound_AudioClear";
}

// Calls an operation with every argument value-initialised (channel 0,
// null pointers) and tells whether it answered the fail value that its
// name and result type give.
template <class R, class... A>
bool AnswersFail(CKwVac& vac, R (CKwVac::*pfn)(A...), const char* pszName)
{
    if constexpr (std::is_void_v<R>) {
        (vac.*pfn)(std::remove_cvref_t<A> {}...);
        return true;
    } else {
        const R result = (vac.*pfn)(std::remove_cvref_t<A> {}...);
        if constexpr (std::is_integral_v<R> && !std::is_same_v<R, bool>) {
            if (FailsWithMinusOne(pszName)) return result == static_cast<R>(-1);
            if (FailsWithEFail(pszName)) return result == static_cast<R>(static_cast<int32_t>(0x80004005u));
        }
        return result == R {};
    }
}

struct CFrontRow {
    const char* pszName;
    bool (*fnAnswersFail)(CKwVac&);
};

#define KW_VAC_TEST_ROW(result, name, params)                                                                       \
    {#name, [](CKwVac& v) { return AnswersFail(v, static_cast<result(CKwVac::*) params>(&CKwVac::name), #name); }},
inline const std::vector<CFrontRow>& FrontRows()
{
    static const std::vector<CFrontRow> s_rows = {
#define KW_MIO_EXPORT(routing, result, name, params, args, fail)                                                    \
    KW_VAC_UNLESS_OMITTED(name)(KW_VAC_TEST_ROW(result, name, KW_VAC_PARAMS(routing, params)))
#include "board/core/KwMioExports.def"
#undef KW_MIO_EXPORT
#define KW_VAC_HAND(result, name, params, args) KW_VAC_TEST_ROW(result, name, params)
#define KW_VAC_OWN(result, name, params, call) KW_VAC_TEST_ROW(result, name, params)
#include "board/front/KwVacOwn.def"
#undef KW_VAC_OWN
#undef KW_VAC_HAND
    };
    return s_rows;
}
#undef KW_VAC_TEST_ROW

struct CFrontFamily {
    const char* pszName;
    size_t nCount;
    std::vector<std::string> names;    // a name once per form
};

inline const std::vector<CFrontFamily>& FrontFamilies()
{
    static const std::vector<CFrontFamily> s_families = {
        {"Board set-up, clocks and v-sync", 12, {"SetDviBufInpMode", "SetStreamingCount", "Setup",
          "SetVSyncPlayModeField", "GetTimeNano", "GetTimeMili", "GetTimeClockNano", "GetTimeClockMili",
          "GetVSyncHandle", "GetVSyncHandleField", "GetVSyncHandleWatch", "GetExtDviBufInpHandle"}},
        {"Output playback and counters", 12, {"Play", "PlayBuffer", "Stop", "StopClear", "Pause", "Scrub",
          "GetPlayMode", "GetPlayTime", "GetSystemFrameCounter", "GetSystemFrameCounter", "GetSystemFieldCounter",
          "GetSystemFieldCounter"}},
        {"Frame buffers, planes, screens and keying", 18, {"CopyGfbOut", "GetGfbOut", "PlaneDispOff", "PlaneDispOn",
          "GetPlaneDispStatus", "SetComposeLayer", "GetComposeLayer", "ScreenClear", "NextOaCopy", "ScreenCopy",
          "SetActionPlane", "ActionClearAll", "GetActionCount", "CaptureFrame", "SetInternalSuperMode",
          "SetInternalSuperModeKey", "GetInternalSuperMode", "SetBackgroundBlack"}},
        {"Animations", 25, {"AnimeSetFile", "AnimeSetBuffer", "AnimeSetLoadCancel", "AnimeGetProgressMax",
          "AnimeGetProgressCount", "AnimeChangeParam", "AnimeClearNo", "AnimeClearAll", "AnimeGetMaxFrameTime",
          "AnimeGetCount", "AnimeGetPlayMode", "AnimeGetPlayModeNo", "AnimeStop", "AnimeForceStop", "AnimeStopAll",
          "AnimeForceStopAll", "AnimePlay", "AnimePlayAll", "AnimeEnable", "AnimeEnableAll", "AnimeGetEnable",
          "AnimeChangeTarget", "AnimeChangeStartDeley", "AnimeNowPlay", "AnimePlayFrameCount"}},
        {"Slides", 18, {"SetSlidePlane", "SetSlideScreen", "SetSlideGfb", "SetSlideAll", "SlideClearAll",
          "SlideClearNo", "SlideGetPlayMode", "SlideGetPlayModeNo", "SlideEnable", "SlideEnableAll", "SlideGetEnable",
          "SlideChangeTarget", "SlideChangeStartDeley", "SlideNowPlay", "SlidePlayFrameCount", "SlideSetKeymask",
          "SlideGetKeymaskEnable", "SlideDelKeymask"}},
        {"Rolls", 26, {"GfbRollSetup", "GfbRollStart", "GfbRollStop", "GfbRollGetStepSize", "GfbRollGetFieldCount",
          "GfbRollGetPlayMode", "RollSet", "RollGetPlayMode", "RollClear", "GetFrameCount", "RollStop", "RollPlay",
          "RollNowPlay", "RollPlayFrameCount", "Roll3Set", "Roll3GetPlayMode", "Roll3Clear", "Roll3GetFrameCount",
          "Roll3Stop", "Roll3Play", "Roll3NowPlay", "Roll3PlayFrameCount", "Roll3SetRollSpeedPixel",
          "Roll3AddRollSpeedPixel", "Roll3SubRollSpeedPixel", "Roll3GetRollSpeedPixcel"}},
        {"Full-screen fades", 12, {"FullFadeSet", "FullFadeClearAll", "FullFadeSetStartPosition", "FullFadeGetPlayMode",
          "FullFadeClearNo", "FullFadeGetPlayModeNo", "FullFadeGetStartDeley", "FullFadeGetStartFrameTiem",
          "FullFadeChangeTarget", "FullFadeChangeStartDeley", "FullFadeNowPlay", "FullFadePlayFrameCount"}},
        {"DVE (picture transforms)", 22, {"DveGetFrameCount", "DveGetStartFrameTime", "DveGetPlayMode", "DveClear",
          "DveAllClear", "DveSetEnable", "DveGetEnable", "DveChangeStartDeley", "DveNowPlay", "DvePlayFrameCount",
          "DveSetMatrixStruct", "DveSetMatrix", "DveSetMatrixDefault", "DveSetMatrixTranslate", "DveSetMatrixRotate",
          "DveSetMatrixScale", "DveGetMatrix", "DveGetDefaultMatrix", "DveGetMatrixTranslate", "DveGetMatrixRotate",
          "DveGetMatrixScale", "DveSetMatrixTablePlay"}},
        {"Movies", 18, {"MovieSet", "MovieClear", "MovieEnable", "MovieGetEnable", "MovieGetFrameCount",
          "MovieGetStartFrameTime", "MovieGetPlayMode", "MovieGetFrameTime", "MovieGetImage", "MovieSetLoop",
          "MovieSetLoop", "MovieSet_Audio", "MovieSetLoop_Audio", "MoviePlay", "MovieNowPlay", "MoviePlayFrameCount",
          "MovieStop", "MovieChangeStartDeley"}},
        {"Audio outputs and volume", 16, {"AudioEnable", "AudioGetEnable", "SetEmbeddedAudioOutputMute",
          "GetEmbeddedAudioOutputMute", "SetEmbeddedAudioOutputInsertAll", "GetEmbeddedAudioOutputInsertAll",
          "SetEmbeddedAudioOutputBitsPerSample", "GetEmbeddedAudioOutputBitsPerSample", "SetAesEbuOutputMute",
          "GetAesEbuOutputMute", "SetAesEbuOutputPair", "GetAesEbuOutputPair", "SetAudioVolume", "GetAudioVolume",
          "SetAudioVolumeDefault", "SetAudioVolumeMute"}},
        {"Sound clips", 26, {"Sound_AudioEnable", "Sound_AudioGetEnable", "Sound_AudioPlay", "Sound_AudioNowPlay",
          "Sound_AudioPlayFrameCount", "Sound_AudioStop", "Sound_AudioChangeStartDeley", "Sound_AudioSet",
          "Sound_AudioClearAll", "Sound_AudioClear", "Sound_GetAudioPlayMode", "Sound_GetAudioDuration",
          "Sound_SetEmbeddedAudioOutputMute", "Sound_GetEmbeddedAudioOutputMute",
          "Sound_SetEmbeddedAudioOutputInsertAll", "Sound_GetEmbeddedAudioOutputInsertAll",
          "Sound_SetEmbeddedAudioOutputBitsPerSample", "Sound_GetEmbeddedAudioOutputBitsPerSample",
          "Sound_SetAesEbuOutputMute", "Sound_GetAesEbuOutputMute", "Sound_SetAesEbuOutputPair",
          "Sound_GetAesEbuOutputPair", "Sound_SetAudioVolume", "Sound_GetAudioVolume", "Sound_SetAudioVolumeDefault",
          "Sound_SetAudioVolumeMute"}},
        {"Genlock and resolution", 13, {"GetGenlockSource", "SetGenlockSource", "GetGenlockHdeleyMax",
          "GetGenlockHdeley", "SetGenlockHdeley", "GetGenlockVdeleyMax", "GetGenlockVdeley", "SetGenlockVdeley",
          "IsGenlockLocked", "GetGenlockResolution", "GetGenlockResolutionInfo", "SetGenlockResolutionInfo",
          "GetResolutionType"}},
        {"Scrolls, first set", 19, {"SetScroll", "ScrollGetPlayMode", "AddScrollData", "DelScrollData",
          "ClearScrollData", "StartScroll", "StopScroll", "ScrollStopAll", "ScrollStartAll", "ScrollGetStartFrameTime",
          "ScrollGetFrameCount", "ScrollGetScrollInfo", "ScrollGetScrollMode", "ScrollGetStartDispEvent",
          "ScrollGetEndDispEvent", "ScrollGetAddEnableEvent", "ScrollSetScrollMode", "ScrollSetDispInterval",
          "ScrollGetDebugPtr"}},
        {"Scrolls, second set", 36, {"SetScroll2", "SetScroll2", "DeleteScroll2", "DeleteAllScroll2",
          "ScrollGetPlayMode2", "AddScrollData2", "DelScrollData2", "ClearScrollData2", "StartScroll2", "StopScroll2",
          "ScrollStopAll2", "ScrollStartAll2", "ScrollGetStartFrameTime2", "ScrollGetFrameCount2",
          "ScrollGetScrollInfo2", "ScrollGetScrollInfoSerial2", "ScrollGetScrollMode2", "ScrollGetStartDispEvent2",
          "ScrollGetEndDispEvent2", "ScrollGetAddEnableEvent2", "ScrollSetScrollMode2", "ScrollSetDispInterval2",
          "ScrollGetDispInterval2", "ScrollGetDebugPtr2", "ScrollSetSubpixcelMode2", "ScrollGetSubpixcelMode2",
          "ScrollChangeSpeed2", "ScrollGetSpeed2", "ScrollGetScrollCount2", "ScrollChangeTarget2",
          "ScrollChangeStartDeley2", "ScrollNowPlay2", "ScrollPlayFrameCount2", "ScrollSetKeymask2",
          "ScrollGetKeymaskEnable2", "ScrollDelKeymask2"}},
        {"Pre-play", 2, {"SetPrePlay", "GetPrePlay"}},
        {"3D scenes, 3D actions and 3D preview", 33, {"SetQglLoadDir", "LoadQglScene", "ReleaseQglScene",
          "ReleaseQglSceneAll", "Set3DActTransPlane", "Set3DActTransScreen", "Set3DActTransGfb", "Set3DActTransAll",
          "Set3DActChara", "Set3DActAll", "Clear3DActAll", "Clear3DActNo", "Get3DActPlayMode", "Get3DActPlayModeNo",
          "Set3DActEnable", "Set3DActEnableAll", "Get3DActEnable", "Init3DPreview", "Open3DPreview", "Close3DPreview",
          "Get3DPreviewFrame", "Set3DActTex", "Set3DActTrig", "Release3DActTrig", "Release3DActTrigAll",
          "Get3DActQglNo", "Play3DPreview", "Stop3DPreview", "Get3DActTrigCount", "Get3DActTrigName",
          "Get3DActTexCount", "Get3DActTexName", "Reset3DActTrig"}},
        {"Output saving", 4, {"SetSaveOutputDir", "StartSaveOutput", "EndSaveOutput", "GetSaeOutputStatus"}},
        {"OpenGL input video and direct output", 11, {"SetOpenGlInputVideo", "GetOpenGlInputVideo",
          "GetOpenGlVideoBufferCount", "GetOpenGlVideoBuffer", "GetOpenGlBufferCriticalSection",
          "GetOpenGlBufferEnable", "SetOpenGlBufferDisable", "GetOpenGlVideoBufferNowIdx", "GetOpenGlFieldCounter",
          "SetOpenGlDirectOutput", "GetOpenGlDirectOutput"}},
        {"Delay and live input", 4, {"SetDelayCount", "GeGetDelayCount", "SetLiveInputChannel", "GetLiveInputChannel"}},
        {"Effect movies", 30, {"EfMovieSet", "EfMovieSetLoop", "EfMovieSet_Audio", "EfMovieSetLoop_Audio",
          "EfMovieClear", "EfMovieSetEnable", "EfMovieGetEnable", "EfMoviePlay", "EfMovieNowPlay",
          "EfMoviePlayFreamCount", "EfMovieStop", "EfMovieChangeStartDeley", "EfMovieReset", "EfMovieForceStop",
          "EfMovieGetFrameTime", "EfMovieGetFrameCount", "EfMovieGetStartFrameTime", "EfMovieGetPlayMode",
          "EfMovieEffectSet", "EfMovieEffectClear", "EfMovieEffectGetFrameCount", "EfMovieEffectGetStartFrameTime",
          "EfMovieEffectGetPlayMode", "EfMovieEffectGetMode", "EfMovieEffectGetDir", "EfMovieEffectPlay",
          "EfMovieEffectNowPlay", "EfMovieEffectPlayFrameCount", "EfMovieEffectStop", "EfMovieEffectChangeStartDeley"}},
        {"DVI rendering and buffer input", 7, {"Dvi_GetRenderCount", "Dvi_AddRenderCount", "Dvi_DecRenderCount",
          "DviBufInpThread_LoopStop", "DviBufInpThread_LoopStart", "DviBufInpThread_SetBufferSize",
          "DviBufInpThread_GetBufferSize"}},
        {"Layer and stop-mode control", 4, {"SetTchLayerControl", "GetTchLayerControl", "SetTchStopModeControl",
          "GetTchStopModeControl"}},
        {"3D output buffers and render mode", 11, {"Set3DPBufMode", "Set3DPBufFrameMode", "SetBufferMax",
          "GetBufferMax", "SetImageBuffer", "SetRenderMode", "GetRenderMode", "SetRenderSize", "Prepare3dBuffer",
          "Clear3dBuffer", "SetStereo3DMode"}},
        {"Direct audio", 11, {"AudioDirect_SetBufferMax", "AudioDirect_GetBufferMax", "AudioDirect_SetEnable",
          "AudioDirect_GetEnable", "AudioDirect_SetPlayMode", "AudioDirect_GetPlayMode", "AudioDirect_SetParam",
          "AudioDirect_GetParam", "AudioDirect_GetSampleCount_NextFrame", "AudioDirect_SetAudioBuffer",
          "AudioDirect_ClearAudioBuffer"}},
        {"Background capture", 11, {"BgCap_SetBgCap", "BgCap_SetInputVideoMode", "BgCap_GetInputVideoMode",
          "BgCap_SetBufferMax", "BgCap_GetBufferMax", "BgCap_SetDelay", "BgCap_GetDelay", "BgCap_ResetDelay",
          "BgCap_GetBuffer", "BgCap_CaptureStop", "BgCap_CaptureStart"}},
        {"Live DVE", 5, {"LiveDveEnable", "LiveDveDesable", "LiveDveStop", "LiveDveGetEnable", "LiveDveGetStop"}},
        {"Diagnostics and Next/on-air mirroring", 4, {"GetLogCounter", "SetOutputNextSameOa", "GetOutputNextSameOa",
          "GetTestCopySurfaceTime"}},
    };
    return s_families;
}
