#pragma once
// The drawing environment file "CptDraw.Env" beside the program: default
// folders of the file dialogs, the safety area, the NTSC-legal colour
// limits, input and effect defaults and display options. The file is
// outside input read through CCptEnvFile; unknown names are ignored and a
// value that is not a number reads as 0.

#include "platform/CString.h"

// Kind, key (the getter is "Get" + key, the member m_ + key), value after
// construction. T texts, I ints, D doubles.
#define CPT_DRAW_ENV_KEYS(T, I, D)                                                                \
    T(SetCptDrawFolderQvsBackup) T(SetCptDrawFolderForm) T(SetCptDrawFolderFile)                   \
    T(SetCptDrawFolderPictSave) T(SetCptDrawFolderPictLoad) T(SetCptDrawFolderCapture)             \
    T(SetCptDrawFolderTexture) T(SetCptDrawFolderAnime) T(SetCptDrawFolderMovie)                   \
    T(SetCptDrawFolder2ddve) T(SetCptDrawFolder3ddve) T(SetCptDrawFolder3DObject)                  \
    I(SetCptDrawSafetyEriaFlag, 0) D(SetCptDrawSafetyEriaXsiz) D(SetCptDrawSafetyEriaYsiz)         \
    D(SetCptDrawSafetyEriaWsiz) D(SetCptDrawSafetyEriaHsiz) I(SetCptDrawSafetySelectHDX, 0)        \
    I(SetCptDrawSafetySelectHDY, 0) I(SetCptDrawSafetySelectSDX, 0) I(SetCptDrawSafetySelectSDY, 0) \
    I(SetCptDrawNtscFlag, 0) I(SetCptDrawNtscCgFlag, 0) I(SetCptDrawNtscRgb100, 255)               \
    I(SetCptDrawNtscRgb0, 0) I(SetCptDrawNtscUplevel, 130) I(SetCptDrawNtscLolevel, -40)           \
    I(SetCptDrawInputFep, 0) I(SetCptDrawInputEventAuto, 0) I(SetCptDrawInputEffIn, 0)             \
    I(SetCptDrawInputEffOut, 0) I(SetCptDrawInputEffInSpd, 0) I(SetCptDrawInputEffOutSpd, 0)       \
    I(SetCptDrawEffectSpeed, 0) I(SetCptDrawOpenSelect, 0) I(SetCptDrawOpenDefault, 0)             \
    I(SetCptDrawDispSuper, 0) I(SetCptDrawDispOut, 0) I(SetCptDrawMaskLock, 0)                     \
    I(SetCptDrawGrafMode, 0) T(SetCptDrawGrafFile)

class CCptDrawEnv {
public:
    CCptDrawEnv() = default;
    CCptDrawEnv(const CCptDrawEnv&) = default;
    CCptDrawEnv& operator=(const CCptDrawEnv&) = default;
    virtual ~CCptDrawEnv() = default;

    // 1 when "CptDraw.Env" was read; 0 when it cannot be opened, every
    // value unchanged. A key given twice keeps its last value.
    int Initial();

    // The running program's folder with a closing separator.
    static CString GetProgramDirectory();

#define CPT_ENV_TEXT(key) const char16_t* Get##key() const { return m_##key.GetString(); }
#define CPT_ENV_INT(key, def) int Get##key() const { return m_##key; }
#define CPT_ENV_DOUBLE(key) double Get##key() const { return m_##key; }
    CPT_DRAW_ENV_KEYS(CPT_ENV_TEXT, CPT_ENV_INT, CPT_ENV_DOUBLE)
#undef CPT_ENV_TEXT
#undef CPT_ENV_INT
#undef CPT_ENV_DOUBLE

private:
#define CPT_ENV_TEXT(key) CString m_##key;
#define CPT_ENV_INT(key, def) int m_##key = def;
#define CPT_ENV_DOUBLE(key) double m_##key = 0.0;
    CPT_DRAW_ENV_KEYS(CPT_ENV_TEXT, CPT_ENV_INT, CPT_ENV_DOUBLE)
#undef CPT_ENV_TEXT
#undef CPT_ENV_INT
#undef CPT_ENV_DOUBLE
};
