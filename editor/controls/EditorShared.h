#pragma once
// Functions many windows of the editor share: the label lookup, the
// editor's formatted log line and the copying of the editor-wide display
// settings into a newly shown view; the palettes' question before a delete.

#include "platform/CString.h"

#include <cstdint>
#include <vector>

// The application state these functions read; the application fills it.
struct CEditorDisplaySettings {
    int nSnapGrid = 0;
    int nObjectFrames = 0;
    int nTextFrames = 0;
    int nCheck1017 = 1;
    int nCheck1018 = 0;
    int nMove[3] = {1, 10, 40};
    // Grid defaults by format: SD (types 0, 1), HD (2, 3), 4K (4), 8K (5).
    int nGridX[4] = {20, 40, 40, 80};
    int nGridY[4] = {20, 40, 40, 80};
    int nWorkArea = 0;
    // Align settings: [0] for video type 0, [1] for every other type.
    int nAlign[2][2] = {{0, 0}, {0, 0}};
    int nProgAlign[2] = {0, 0};
    double dProgSafeArea[6] = {0, 0, 0, 0, 0, 0};
    // The canvas display defaults the registry profile keeps: a new
    // document copies them, display commands write them back.
    int nShowForeground = 1;
    int nShowForegroundPicture = 1;
    int nShowCenterMark = 1;
    int nShowSafetyFrame = 1;
    int nShowSafetyVLine = 1;
    int nShowSafetyHLine = 1;
    int nShowWylSafety = 1;
    int nShowWorkArea = 1;
    CString strForegroundPicture;
    int nBackground = 5;
    CString strBackgroundPicture;
    uint32_t clrBackground = 0xFF00FF00;
    uint32_t clrLattice1 = 0xFF8C8C8C;
    uint32_t clrLattice2 = 0xFF5A5A5A;
    // The base zoom per video type 0-5.
    double s_dBaseZoom[6] = {1.0, 1.0, 0.5, 0.5, 0.25, 0.125};
};

struct CEditorAppState {
    std::vector<CString> labelKeys;
    std::vector<CString> labelTexts;
    CEditorDisplaySettings display;
    CString strPersonalProfile;
    CString strProgrammeProfile;
    int nPaletteViewMode = 0;
};
// The editor's one state object; the application's start-up and profile
// reading fill it.
CEditorAppState& EditorAppState();

// The canvas view and its document, as the settings copy needs them.
class ICptDrawViewTarget {
public:
    virtual ~ICptDrawViewTarget() = default;
    virtual void SetCheck1017(int n) = 0;
    virtual void SetCheck1018(int n) = 0;
    virtual void SetSnapGrid(int n) = 0;
    virtual void SetObjectFrames(int n) = 0;
    virtual void SetTextFrames(int n) = 0;
    virtual void SetMoveAmounts(int nSmall, int nMedium, int nLarge) = 0;
    // The document's side.
    virtual int GetVideoType() = 0;
    virtual void SetAlign(int n0, int n1) = 0;
    virtual double GetSafeArea(int i) = 0;
    virtual void SetSafeArea(int i, double d) = 0;
    virtual void SetModifiedFlag() = 0;
    virtual void SetGridSizeX(int n) = 0;
    virtual void SetGridSizeY(int n) = 0;
    virtual void SetWorkAreaMode(int n) = 0;
};

// Index of a video type's grid defaults: 0 SD, 1 HD, 2 4K, 3 8K.
int GridFormatIndex(int nVideoType);

CString LookupStringTable(const CString& strKey);
// The fourth argument is not read; every line is flushed at once.
void AddLogFormat(int nLevel, int nType, const char16_t* pszSource, int nFlag, const char16_t* pszFormat, ...);
void ApplyDisplaySettingsToView(ICptDrawViewTarget& view);

// The question the palettes ask before they delete a page or an entry.
inline constexpr const char16_t* kDeleteQuestion = u"削除してもよろしいですか？";
