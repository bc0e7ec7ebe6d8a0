/*
 * Loads and saves the editor's settings through tables that pair a registry section and name with
 * the address of the variable holding the value. Both directions build the same two tables, so
 * apart from the write-only kind a row is read and written alike. LoadProfile first compares the
 * stored version numbers to raise reset flags, then fills the variables, and passes the engine's
 * share on through CEngineValues. The custom values are handled between the first table and the
 * tail. SaveProfile keeps that order, with a Fetch before the first table where loading has a
 * Store after it.
 */
#include "editor/app/CptDrawApp.h"

#include "editor/controls/EditorShared.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/primitives/KWRound.h"
#include "system/base/VyrLog.h"

#include <vector>

namespace {

// How a value is kept in the registry: a 32-bit number, a text, a real
// stored as an integer times a scale, or a number that is written only.
enum EKind { KIND_INT, KIND_TEXT, KIND_SCALED, KIND_WRITE_ONLY };

// One row of a table. pValue is untyped and kind alone decides the cast, so a row whose kind does
// not fit its variable would read or overwrite memory as the wrong type. The row owns nothing: it
// is valid only while the app, the state and the CEngineValues it points into are alive.
struct CEntry {
    const char16_t* pszSection;
    const char16_t* pszName;
    EKind kind;
    void* pValue;      // int / DWORD, CString or double
    // Used by KIND_INT and KIND_SCALED when loading; text rows fall back to an empty string
    // instead, and write-only rows are not loaded.
    int nDefault;      // the stored default (already scaled)
    // Divides on load and multiplies on save, for KIND_SCALED only; the other kinds carry 1 and
    // ignore it.
    double dScale;
};

// The engine's process-wide settings the profile keeps, mirrored through
// locals so that one table serves both directions.
struct CEngineValues {
    // These initial values do not reach the engine or the registry: loading fills each one from
    // its table row before Store, and saving calls Fetch first. A new member needs a table row as
    // well as a line in both methods.
    int nFormat = 2, nDraft = 0, nNewStyle = 0;
    int nDragSelect = 0, nLayerSelect = 0, nDragResize = 0, nSelectGroup = 0, nAlignTarget = 0;

    // Has to run before the table is saved, since the rows point at these members and not at the
    // engine.
    void Fetch()
    {
        nFormat = CCptDrawCommand::GetDefaultFormat();
        nDraft = CCptDrawCommand::GetDefaultDraftMode();
        nNewStyle = CCptDrawCommand::GetNewStyleMode();
        nDragSelect = CLayerCtrl::GetDragSelectMode();
        nLayerSelect = CLayerCtrl::GetLayerSelectMode();
        nDragResize = CLayerCtrl::GetDragResizeMode();
        nSelectGroup = CLayerCtrl::GetSelectGroupMode();
        nAlignTarget = CLayerCtrl::GetAlignTargetMode();
    }
    // Has to run after LoadEntries; until then the loaded numbers exist only in this object.
    void Store() const
    {
        CCptDrawCommand::SetDefaultFormat(nFormat);
        CCptDrawCommand::SetDefaultDraftMode(nDraft);
        CCptDrawCommand::SetNewStyleMode(nNewStyle);
        CLayerCtrl::SetDragSelectMode(nDragSelect);
        CLayerCtrl::SetLayerSelectMode(nLayerSelect);
        CLayerCtrl::SetDragResizeMode(nDragResize);
        CLayerCtrl::SetSelectGroupMode(nSelectGroup);
        CLayerCtrl::SetAlignTargetMode(nAlignTarget);
    }
};

// Keeps six decimals, so a zoom of 0.125 is stored as 125000. A signed 32-bit number then holds
// zooms up to about 2147.
constexpr double SCALE_ZOOM = 1000000.0;
// Keeps four decimals, so 0.05 is stored as 500.
constexpr double SCALE_SAFETY = 10000.0;

// The values after "Ver" and "VerWin", in the order they are read and
// written, up to the colour dialog's values (which need more than a table
// row).
std::vector<CEntry> ProfileTable(CCptDrawApp& app, CEngineValues& eng, CEditorAppState& st)
{
    CEditorDisplaySettings& d = st.display;
    const CCptDrawEnv& env = app.m_CptDrawEnv;
    // The defaults for the safety rows, already in stored form. An environment value of 5 becomes
    // 500 here, and loading divides that by 10000 to give 0.05, so the member ends up with a
    // hundredth of the environment's number.
    const int nSafeX = RoundHalfAway(env.GetSetCptDrawSafetyEriaXsiz() * 100);
    const int nSafeY = RoundHalfAway(env.GetSetCptDrawSafetyEriaYsiz() * 100);
    const int nSafeW = RoundHalfAway(env.GetSetCptDrawSafetyEriaWsiz() * 100);
    const int nSafeH = RoundHalfAway(env.GetSetCptDrawSafetyEriaHsiz() * 100);
    // Also serves the colour rows. Their defaults, such as 0xFF00FF00, do not fit a positive int,
    // so they are cast and travel as the same 32 bits.
    auto I = [](const char16_t* s, const char16_t* n, void* p, int def) { return CEntry{s, n, KIND_INT, p, def, 1}; };
    auto T = [](const char16_t* s, const char16_t* n, CString* p) { return CEntry{s, n, KIND_TEXT, p, 0, 1}; };
    // Takes its default as a plain zoom and scales it here, whereas S below expects a default that
    // is already scaled. Passing 0.5 gives a stored default of 500000.
    auto Z = [](const char16_t* n, double* p, double def) {
        return CEntry{u"View", n, KIND_SCALED, p, RoundHalfAway(def * SCALE_ZOOM), SCALE_ZOOM};
    };
    auto S = [](const char16_t* n, double* p, int def) { return CEntry{u"Safety", n, KIND_SCALED, p, def, SCALE_SAFETY}; };
    const char16_t* V = u"View";
    return {
        I(u"", u"InitWndowPos", &app.m_nInitWndowPos, 0),
        I(V, u"Format", &eng.nFormat, 2),
        Z(u"ScaleSD", &d.s_dBaseZoom[0], 1.0), Z(u"ScaleSDWide", &d.s_dBaseZoom[1], 1.0),
        Z(u"ScaleHD1080", &d.s_dBaseZoom[2], 0.5), Z(u"ScaleHD720", &d.s_dBaseZoom[3], 0.5),
        Z(u"Scale4K", &d.s_dBaseZoom[4], 0.25), Z(u"Scale8K", &d.s_dBaseZoom[5], 0.125),
        I(V, u"DispForeground", &d.nShowForeground, 1),
        I(V, u"DefaultDispForegroundImage", &d.nShowForegroundPicture, 1),
        I(V, u"DispForegroundSafetyCenter", &d.nShowCenterMark, 1),
        I(V, u"DispForegroundSafetyFrame", &d.nShowSafetyFrame, 1),
        I(V, u"DispForegroundSafetyWyl", &d.nShowWylSafety, 1),
        I(V, u"DispForegroundOuterFrame", &d.nShowWorkArea, 1),
        I(V, u"DispForegroundSafetyVLine", &d.nShowSafetyVLine, 0),
        I(V, u"DispForegroundSafetyHLine", &d.nShowSafetyHLine, 0),
        T(V, u"ForegroundImage", &d.strForegroundPicture),
        S(u"1X1.0", &app.m_dSafety[0], nSafeX), S(u"1X2.0", &app.m_dSafety[2], nSafeX),
        S(u"1Y1.0", &app.m_dSafety[1], nSafeY), S(u"1Y2.0", &app.m_dSafety[3], nSafeY),
        // Kept as they have always been paired: "3W.0" from the H value,
        // "4H.0" from the W value.
        S(u"3W.0", &app.m_dSafety[4], nSafeH), S(u"4H.0", &app.m_dSafety[5], nSafeW),
        CEntry{V, u"ForegroundoreSafetyColor", KIND_WRITE_ONLY, &app.m_crSafetyColor, 0, 1},
        I(V, u"BackgroundType", &d.nBackground, 5),
        T(V, u"BackgroundImage", &d.strBackgroundPicture),
        I(V, u"BackgroundColor", &d.clrBackground, static_cast<int>(0xFF00FF00)),
        I(V, u"BackgroundColor1", &d.clrLattice1, static_cast<int>(0xFF8C8C8C)),
        I(V, u"BackgroundColor2", &d.clrLattice2, static_cast<int>(0xFF5A5A5A)),
        I(V, u"GridFlag", &d.nSnapGrid, 0),
        I(V, u"GridXSD", &d.nGridX[0], 20), I(V, u"GridYSD", &d.nGridY[0], 20),
        I(V, u"GridXHD", &d.nGridX[1], 40), I(V, u"GridYHD", &d.nGridY[1], 40),
        I(V, u"GridX4K", &d.nGridX[2], 80), I(V, u"GridY4K", &d.nGridY[2], 80),
        I(V, u"GridX8K", &d.nGridX[3], 160), I(V, u"GridY8K", &d.nGridY[3], 160),
        I(V, u"DispObjectFrame", &d.nObjectFrames, 0), I(V, u"DispTextFrame", &d.nTextFrames, 0),
        I(V, u"UHDDraft", &eng.nDraft, 0),
        I(V, u"SizeJoint", &d.nCheck1017, 1), I(V, u"SizePer", &d.nCheck1018, 0),
        I(V, u"MoveCount", &d.nMove[0], 1), I(V, u"MoveCountCtrl", &d.nMove[1], 10),
        I(V, u"MoveCountAlt", &d.nMove[2], 40),
        // Pair 0 serves video type 0 (4:3), pair 1 every other type.
        // The first pair serves video type 0 and is kept as "…169".
        I(V, u"AlignLayerPosX169", &d.nAlign[0][0], 0), I(V, u"AlignLayerPosY169", &d.nAlign[0][1], 0),
        I(V, u"AlignLayerPosX43", &d.nAlign[1][0], 0), I(V, u"AlignLayerPosY43", &d.nAlign[1][1], 0),
        I(V, u"PasteMoveCountX", &app.m_nPasteMoveCountX, 0), I(V, u"PasteMoveCountY", &app.m_nPasteMoveCountY, 0),
        I(V, u"CopyTextAttr", &app.m_nCopyTextAttr, 0), I(V, u"PasteNext", &app.m_nPasteNext, 0),
        I(V, u"UseWorkArea", &d.nWorkArea, -1),
        I(V, u"NewStyle", &eng.nNewStyle, 0),
        I(V, u"ClickMode", &app.m_nClickMode, 2),
        I(V, u"DragSelect", &eng.nDragSelect, 0), I(V, u"LayerSelect", &eng.nLayerSelect, 0),
        I(V, u"DragResize", &eng.nDragResize, 0), I(V, u"SelectGroup", &eng.nSelectGroup, 0),
        I(V, u"AlignTarget", &eng.nAlignTarget, 0),
        I(u"Print", u"BackgroundType", &app.m_nPrintBackgroundType, 0),
        I(u"Print", u"BackgroundColor", &app.m_crPrintBackgroundColor, static_cast<int>(0xFF000000)),
        T(u"Print", u"BackgroundPath", &app.m_strPrintBackgroundPath),
        I(u"Print", u"MarginLeft", &app.m_nPrintMarginLeft, 20), I(u"Print", u"MarginTop", &app.m_nPrintMarginTop, 20),
        I(u"Print", u"MarginRight", &app.m_nPrintMarginRight, 20),
        I(u"Print", u"MarginBottom", &app.m_nPrintMarginBottom, 20),
        I(u"Print", u"Scroll", &app.m_nPrintScroll, 0),
        I(u"Preview", u"Background", &app.m_nPreviewBackground, -1),
        I(u"Save", u"Proof", &app.m_nSaveProof, 0), I(u"Save", u"AfterClose", &app.m_nSaveAfterClose, 1),
        I(u"Backup", u"Enable", &app.m_bBackupEnable, 1), I(u"Backup", u"Interval", &app.m_nBackupInterval, 60),
        I(u"Color", u"type", &app.m_nColorType, 3),
    };
}

// The values after the colour dialog's.
std::vector<CEntry> ProfileTableTail(CCptDrawApp& app, CEditorAppState& st)
{
    // Every number in the export section falls back to 0.
    auto I = [](const char16_t* n, int* p) { return CEntry{u"Export", n, KIND_INT, p, 0, 1}; };
    return {
        CEntry{u"Export", u"folder", KIND_TEXT, &app.m_strExportFolder, 0, 1},
        I(u"ext", &app.m_nExportExt), I(u"format", &app.m_nExportFormat), I(u"top", &app.m_nExportTop),
        I(u"end", &app.m_nExportEnd), I(u"wait", &app.m_nExportWait), I(u"type", &app.m_nExportType),
        I(u"width", &app.m_nExportWidth), I(u"height", &app.m_nExportHeight), I(u"tc_hour", &app.m_nExportTcHour),
        I(u"tc_minute", &app.m_nExportTcMinute), I(u"tc_second", &app.m_nExportTcSecond),
        I(u"tc_frame", &app.m_nExportTcFrame),
        CEntry{u"Profile", u"Personal", KIND_TEXT, &st.strPersonalProfile, 0, 1},
        CEntry{u"Profile", u"Program", KIND_TEXT, &st.strProgrammeProfile, 0, 1},
    };
}

void LoadEntries(const CCptDrawApp& app, const std::vector<CEntry>& table)
{
    // Rows are handled in table order, and each assignment goes straight to the variable, so
    // nothing is held back for a later commit.
    for (const CEntry& e : table) {
        switch (e.kind) {
        case KIND_INT:
            *static_cast<int*>(e.pValue) = static_cast<int>(app.GetProfileInt(e.pszSection, e.pszName, e.nDefault));
            break;
        case KIND_TEXT:
            *static_cast<CString*>(e.pValue) = app.GetProfileString(e.pszSection, e.pszName, u"");
            break;
        // The cast to int comes before the division so that a stored negative keeps its sign:
        // 0xFFFFFE0C is read as -500 and, with a scale of 10000, gives -0.05. The scale is a
        // double, so the fraction survives.
        case KIND_SCALED:
            *static_cast<double*>(e.pValue) =
                static_cast<int>(app.GetProfileInt(e.pszSection, e.pszName, e.nDefault)) / e.dScale;
            break;
        // The variable keeps whatever value it had before loading.
        case KIND_WRITE_ONLY:
            break;
        }
    }
}

void SaveEntries(CCptDrawApp& app, const std::vector<CEntry>& table)
{
    for (const CEntry& e : table) {
        switch (e.kind) {
        case KIND_INT:
        // Write-only rows differ from plain numbers on loading alone; here both are written as 32
        // bits.
        case KIND_WRITE_ONLY:
            app.WriteProfileInt(e.pszSection, e.pszName, *static_cast<const int*>(e.pValue));
            break;
        case KIND_TEXT:
            app.WriteProfileString(e.pszSection, e.pszName, *static_cast<const CString*>(e.pValue));
            break;
        // Rounds instead of truncating, because a binary product can land just below the whole
        // number, and cutting it off would lower the stored value by one.
        case KIND_SCALED:
            app.WriteProfileInt(e.pszSection, e.pszName, RoundHalfAway(*static_cast<const double*>(e.pValue) * e.dScale));
            break;
        }
    }
}

// Reset flags by the window-layout version: the first version row whose
// bound lies above b names the flags (1-based) it sets.
constexpr struct {
    // Exclusive upper bound. The rows must stay in ascending order, because the search stops at
    // the first bound above the version.
    int nBelow;
    uint16_t nFlags;   // bit k: flag k + 1
} s_verWinRows[] = {
    {99, 0x7FC},       // flags 3-11
    {100, 0x7F8},      // 4-11
    {199, 0x798},      // 4, 5, 8-11
    {299, 0x718},      // 4, 5, 9-11
    {400, 0x710},      // 5, 9-11
    {500, 0x700},      // 9-11
    {600, 0x600},      // 10, 11
    {700, 0x400},      // 11
};

} // namespace

void CCptDrawApp::LoadProfile()
{
    // A missing version counts as 0. A profile without either number therefore takes the oldest
    // branch for both: CleanState runs, and flags 1 to 11 are all set.
    const int a = static_cast<int>(GetProfileInt(u"", u"Ver", 0));
    const int b = static_cast<int>(GetProfileInt(u"", u"VerWin", 0));
    // CleanState comes before any table is read, so the loaded values are assigned after it and
    // not before.
    if (a < 97) {
        CleanState();
        m_bResetFlag[0] = m_bResetFlag[1] = 1;
    } else if (a < 98) {
        m_bResetFlag[1] = 1;
    }
    // Only the matching row counts; rows do not add up. For version 250 the bounds 99, 100 and 199
    // are passed over and 299 matches, so 0x718 sets indexes 3, 4, 8, 9 and 10. From 700 on
    // nothing is set. No row uses bits 0 and 1, which belong to the Ver check above.
    for (const auto& row : s_verWinRows) {
        if (b >= row.nBelow) continue;
        for (int k = 0; k < 11; ++k)
            if (row.nFlags & (1u << k)) m_bResetFlag[k] = 1;
        break;
    }

    CEditorAppState& st = EditorAppState();
    // Must outlive the table built on the next line, whose rows point into it.
    CEngineValues eng;
    LoadEntries(*this, ProfileTable(*this, eng, st));
    eng.Store();
    // -1 is the row's default and means that no choice is stored, so the ini decides. The resolved
    // value is what the table later saves. This has to follow LoadEntries, which would otherwise
    // overwrite it.
    if (st.display.nWorkArea == -1) st.display.nWorkArea = m_CptDrawIni.GetUseWorkArea();

    LoadProfileCustom();
    LoadEntries(*this, ProfileTableTail(*this, st));
}

void CCptDrawApp::SaveProfile()
{
    WriteProfileInt(u"", u"Ver", PROFILE_VERSION);
    // LoadProfile keeps the stored VerWin in a local only, so the number written here is whatever
    // m_nVerWin holds.
    WriteProfileInt(u"", u"VerWin", m_nVerWin);

    CEditorAppState& st = EditorAppState();
    CEngineValues eng;
    eng.Fetch();
    // The colour type is a row of the first table, so the member has to be refreshed before that
    // table is written.
    m_nColorType = ColorDialogType();
    SaveEntries(*this, ProfileTable(*this, eng, st));

    SaveProfileCustom();
    SaveEntries(*this, ProfileTableTail(*this, st));
}
