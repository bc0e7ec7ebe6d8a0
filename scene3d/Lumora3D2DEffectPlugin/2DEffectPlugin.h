#pragma once
// The base of the six transition effects. An effect keeps no state between
// frames (the light keeps only its textures): every Disp builds its
// geometry from the block. Each effect also offers BuildPolygons, the list
// Disp submits, so its geometry can be read without GL.

#include <cstddef>

#include "scene3d/Lumora3D2DEffectPlugin/EffectGeometry.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectDispParam.h"

// One effect's texts and counts.
struct FX_VOCABULARY {
    const char16_t* pszName;
    const char16_t* pszTitle;
    int nTypes;
    const char16_t* const* ppszTypeNames;
    const char16_t* const* ppszTypeTitles;
    int nPolyCount;
};

// Objects are destroyed through their own class (the owner table knows
// it): the page curl has no virtual destructor, so none is deleted
// through this base.
class C2DEffectPlugin {
public:
    virtual void MakeMesh() = 0;
    virtual void ReleaseMesh() = 0;
    virtual int GetEffectTitle(char16_t* pszOut, size_t nSize) = 0;
    virtual int GetEffectName(char16_t* pszOut, size_t nSize) = 0;
    virtual int GetEffectTypeNum() = 0;
    virtual int GetEffectTypeTitle(char16_t* pszOut, size_t nSize, int nType) = 0;
    virtual int GetEffectTypeName(char16_t* pszOut, size_t nSize, int nType) = 0;
    virtual int GetPolyCount() = 0;
    virtual int Disp(const EFFECT_DISP_PARAM* pParam) = 0;

protected:
    ~C2DEffectPlugin() = default;
};

// The bounded copy of every text getter: 0 when the text and its
// terminator fit; otherwise the buffer (when there is one) holds an empty
// string and the answer is an error code.
int CopyEffectText(char16_t* pszOut, size_t nSize, const char16_t* pszText);

// The getters an effect answers from its table; a type outside the table
// copies nothing and answers 0.
int VocabularyTypeText(const FX_VOCABULARY& vocabulary, char16_t* pszOut, size_t nSize, int nType, bool bTitle);

// Six effects, in index order.
inline constexpr int kEffectCount = 6;
extern const FX_VOCABULARY g_fxVocabulary[kEffectCount];

// The nine operations' common part for an effect whose texts and counts
// come from its row of the table.
#define FX_VOCABULARY_OPERATIONS(index)                                                                   \
    int GetEffectTitle(char16_t* pszOut, size_t nSize) override                                          \
    {                                                                                                     \
        return CopyEffectText(pszOut, nSize, g_fxVocabulary[index].pszTitle);                             \
    }                                                                                                     \
    int GetEffectName(char16_t* pszOut, size_t nSize) override                                           \
    {                                                                                                     \
        return CopyEffectText(pszOut, nSize, g_fxVocabulary[index].pszName);                              \
    }                                                                                                     \
    int GetEffectTypeNum() override { return g_fxVocabulary[index].nTypes; }                              \
    int GetEffectTypeTitle(char16_t* pszOut, size_t nSize, int nType) override                           \
    {                                                                                                     \
        return VocabularyTypeText(g_fxVocabulary[index], pszOut, nSize, nType, true);                     \
    }                                                                                                     \
    int GetEffectTypeName(char16_t* pszOut, size_t nSize, int nType) override                            \
    {                                                                                                     \
        return VocabularyTypeText(g_fxVocabulary[index], pszOut, nSize, nType, false);                    \
    }                                                                                                     \
    int GetPolyCount() override { return g_fxVocabulary[index].nPolyCount; }
