/*
 * Lays out as plain structs the brushes, decorations, filters and property selections that pass
 * between the parts of the program. The value records nest: a decoration embeds a whole brush, and
 * a filter is a row of five equal stages. The update records consist of nothing but int32_t
 * fields, and one of them mirrors the decoration field by field. The static_asserts at the end tie
 * sizes and chosen offsets to numbers, so a member that is added, removed or resized stops the
 * build instead of shifting the data.
 */
#pragma once
// The records that cross between the editor, the command interface and the
// engine. Their layout is fixed byte for byte and callers compare them with
// memcmp, so every record is built from a zeroed block (padding included)
// and copied whole.

#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

// Five single bytes with no alignment need, so the 16 stops in a brush fill exactly 80 bytes and
// the next field lands at 8 + 80 = 88.
struct _KWK_COLOR_STOP {
    BYTE a, r, g, b;
    BYTE nPos;
};

struct _KWK_KEY_STOP {
    BYTE nKey;
    BYTE nPos;
};

// The offsets contain two gaps of two bytes, one after nGradYper (94 and 95) and one after
// nKeyYper (142 and 143). A memcmp sees those bytes too, so filling the record member by member
// over old memory can make equal brushes differ.
struct _KWK_BRUSH {
    int32_t nKind;                 // 0 gradient, 1 texture, 2 gradient with key gradient, 3 solid
    // At most 16 stops fit in color; the count travels beside the array, which always takes its
    // full space.
    int32_t nColorCnt;
    _KWK_COLOR_STOP color[16];
    int32_t nGradMode;
    uint8_t nGradXper, nGradYper;
    int32_t nGradPattern;
    int32_t nKeyCnt;
    _KWK_KEY_STOP key[16];
    int32_t nKeyMode;
    uint8_t nKeyXper, nKeyYper;
    int32_t nKeyPattern;           // -1: the key gradient follows the colour gradient's shape
    // Room for 260 UTF-16 units and a terminator: 522 bytes, which puts szCashName at 148 + 522 =
    // 670.
    char16_t szTextureFile[261];
    char16_t szCashName[35];
    int32_t nTextureType;
    int32_t nTextureHsbH, nTextureHsbS, nTextureHsbB;
    int32_t nTextureKey;
    BYTE solid[4];                 // a, r, g, b
};

// The kind and the 764-byte brush come first, so nType starts at 768; nine int32_t fields from
// there give 804 bytes.
struct _KWK_DECORATE {
    int32_t nKind;                 // 0 empty, 1 edge, 2 shadow, 3 board
    _KWK_BRUSH brush;
    int32_t nType;
    int32_t nSizeX, nSizeY;
    int32_t nSizeOption;
    int32_t nRound;
    int32_t nSort;
    int32_t nSrc;
    int32_t nOffsetX, nOffsetY;
};

// Six 4-byte values stand before the doubles, so dParam starts at 24, a multiple of 8, with no
// gap. An odd number of them would bring in padding.
struct _KWK_FILTER_DATA {
    uint32_t nKind;                // 0 none, 1 bevel, 3 blur, 4 noise
    int32_t nParam[5];
    double dParam[5];
    BYTE color1[4];                // a, r, g, b
    BYTE color2[4];
};

struct _KWK_FILTER {
    _KWK_FILTER_DATA data[5];
};

struct _KWK_UPDATE_PROPERTY {
    int32_t nVisible, nLock, nCopyMode, nColorMix, nAntiScale, nAspectMode, nGradDrawMode, n3DBugFix, n3DTexBugFix;
};

struct _KWK_UPDATE_FIGURE_PROPERTY {
    int32_t nFillMode, nPenStyle, nPenSize, nPenDashSize, nPenSpaceSize, nPenType, nPenJoint, nRotationAngle;
    int32_t nArrowBeginType, nArrowBeginSize, nArrowBeginSize2, nArrowBeginSize3;
    int32_t nArrowEndType, nArrowEndSize, nArrowEndSize2, nArrowEndSize3;
    int32_t nArrowJointType, nArrowJointSize;
};

// Follows _KWK_DECORATE in field order, with the whole brush reduced to the single entry nBrush. A
// field added to one needs its counterpart in the other.
struct _KWK_UPDATE_DECORATE {
    int32_t nKind, nBrush, nType, nSizeX, nSizeY, nSizeOption, nRound, nSort, nSrc, nOffsetX, nOffsetY;
};

// Counted in int32_t: 4 single fields, 12 decorations of 11 and 12 decoration filters make 148, or
// 592 bytes.
struct _KWK_UPDATE_STYLE {
    int32_t nFilterAll;
    int32_t nFace;                 // face, enable layered and layered face together
    int32_t nFaceSort;
    int32_t nFilterFace;
    _KWK_UPDATE_DECORATE decorate[12];
    int32_t nFilterDecorate[12];
};

struct _KWK_UPDATE_3D {
    int32_t nMaterialType, nThick, nBebel, nBebelEdge, nTexture, nChildDelay, nPosZ, nRotateX, nRotateY;
    int32_t nTextLine, nTextRandom, nMask, nNearest, nExtraTime, nExtraDelay;
    int32_t nTexMovieStartCut, nTexMovieStartWait, nTexMovieLoop, nTexMovieLoopUnit;
    int32_t nBlurKind, nBlurBlend, nBlurFrame;
    int32_t nInType, nInDir, nInSpeed, nInDelay, nInTake, nInFade;
    int32_t nOutType, nOutDir, nOutSpeed, nOutDelay, nOutTake, nOutFade;
    int32_t nFilterType, nFilterDir, nFilterSpeed, nFilterFirstDelay, nFilterLoopDelay, nFilterLoopCount;
    int32_t nFilterOpt1, nFilterOpt2, nFilterOpt3, nFilterOpt4, nFilterOpt5;
    int32_t nFilterColor1, nFilterColor2;
};

// Text settings copied from a source text by SetTextProperty: one flag per
// setting, non-zero to copy it.
struct _KWK_UPDATE_TEXT_PROPERTY {
    // Only int32_t fields, so a field's offset is its index times 4. The first 21 entries concern
    // the text as a whole.
    int32_t nTextDrawMode, nLastSpaceMode, nBasePosX, nBasePosY, nDir, nLineFeed, nRotationAngle, nJustified;
    int32_t nHJustified, nCompositeType, nCompositeCompare, nDecorateOn, nDecorateRubyOff, nFillOn, nBoardClip;
    int32_t nMirror, nReflect, nDistortX, nDistortY, nTabWidth, nLineSpace;
    // The caret font group starts at index 21 and holds 14 entries.
    int32_t nCaretFontName, nCaretFontProp, nCaretFontSize, nCaretFontWidthPer, nCaretFontHeightPer;
    int32_t nCaretFontBold, nCaretFontItalic, nCaretFontSpace, nCaretFontSpCodePer, nCaretFontBaseAddX;
    int32_t nCaretFontBaseAddY, nCaretFontSuperPos, nCaretFontOrientation, nCaretFontVisible;
    // The fitting and limit group starts at index 35, right after the caret font group; inserting
    // a field above moves it and breaks the asserts.
    int32_t nFittingMode, nFittingLineMode, nFittingWidth, nFittingHeight, nFittingMaxCharWidth;
    int32_t nFittingMinCharWidth, nFittingMaxSpace, nFittingMinSpace, nFittingMaxCharSize, nFittingMinCharSize;
    int32_t nFittingMaxLineSpace, nFittingMinLineSpace, nTextLimit, nLineLimit;
    int32_t nTextBoxType, nTextBoxLeft, nTextBoxTop, nTextBoxRight, nTextBoxBottom, nTextBoxWidth, nTextBoxHeight;
};

// These checks catch a change of size or a moved offset, but not two neighbouring int32_t fields
// that trade places: that still compiles and silently changes what each position means.
static_assert(sizeof(_KWK_BRUSH) == 764);
static_assert(offsetof(_KWK_BRUSH, color) == 8);
static_assert(offsetof(_KWK_BRUSH, nGradMode) == 88);
static_assert(offsetof(_KWK_BRUSH, nGradXper) == 92 && offsetof(_KWK_BRUSH, nGradYper) == 93);
static_assert(offsetof(_KWK_BRUSH, nGradPattern) == 96);
static_assert(offsetof(_KWK_BRUSH, nKeyCnt) == 100);
static_assert(offsetof(_KWK_BRUSH, key) == 104);
static_assert(offsetof(_KWK_BRUSH, nKeyMode) == 136);
static_assert(offsetof(_KWK_BRUSH, nKeyXper) == 140 && offsetof(_KWK_BRUSH, nKeyYper) == 141);
static_assert(offsetof(_KWK_BRUSH, nKeyPattern) == 144);
static_assert(offsetof(_KWK_BRUSH, szTextureFile) == 148);
static_assert(offsetof(_KWK_BRUSH, szCashName) == 670);
static_assert(offsetof(_KWK_BRUSH, nTextureType) == 740);
static_assert(offsetof(_KWK_BRUSH, nTextureHsbH) == 744);
static_assert(offsetof(_KWK_BRUSH, nTextureHsbS) == 748);
static_assert(offsetof(_KWK_BRUSH, nTextureHsbB) == 752);
static_assert(offsetof(_KWK_BRUSH, nTextureKey) == 756);
static_assert(offsetof(_KWK_BRUSH, solid) == 760);
static_assert(sizeof(_KWK_DECORATE) == 804);
static_assert(offsetof(_KWK_DECORATE, brush) == 4 && offsetof(_KWK_DECORATE, nType) == 768);
static_assert(sizeof(_KWK_FILTER_DATA) == 72);
static_assert(offsetof(_KWK_FILTER_DATA, dParam) == 24 && offsetof(_KWK_FILTER_DATA, color1) == 64);
static_assert(sizeof(_KWK_FILTER) == 360);
static_assert(sizeof(_KWK_UPDATE_PROPERTY) == 36);
static_assert(sizeof(_KWK_UPDATE_FIGURE_PROPERTY) == 72);
static_assert(sizeof(_KWK_UPDATE_STYLE) == 592);
static_assert(offsetof(_KWK_UPDATE_STYLE, nFilterDecorate) == 136 * 4);
static_assert(sizeof(_KWK_UPDATE_3D) == 188);
static_assert(sizeof(_KWK_UPDATE_TEXT_PROPERTY) == 224);
static_assert(offsetof(_KWK_UPDATE_TEXT_PROPERTY, nCaretFontName) == 21 * 4);
static_assert(offsetof(_KWK_UPDATE_TEXT_PROPERTY, nFittingMode) == 35 * 4);
static_assert(offsetof(_KWK_UPDATE_TEXT_PROPERTY, nTextBoxType) == 49 * 4);
