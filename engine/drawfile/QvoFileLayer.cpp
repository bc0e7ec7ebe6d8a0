// The layer record: the LAYER line, the layer's setting lines (ROLL, ZOOM,
// CUT_OBJECT, CUT_TAKE, IN-EFFECT, OUT-EFFECT) and its pieces, and the
// placing of read objects at an insert position.
//
// Readers take any line. The layer's size is at least the canvas whatever
// the file says; cut lines append one entry each, so the lists grow only
// with the lines present; an insert position is read four digits at a
// time and resolved against the objects that exist, so a stale one places
// the object after the last member of the deepest group it reaches. Lines
// of pieces and settings that have no reader yet are passed over.

#include "engine/drawfile/QvoFile.h"

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/scenestore/Csv.h"
#include "platform/File.h"
#include "platform/Format.h"

namespace {

// Each call takes the next word off the cursor, so the order of the calls is the order of the
// fields. Two calls in one argument list would have no fixed order; callers that need several
// values store them first. 0 is the fallback handed to CnvInt.
int32_t Int(CCsv& csv) { return CQvoFile::CnvInt(csv.GetWord(), 0); }

CString TagOf(const CString& strLine)
{
    CString strTag;
    return CQvoFile::CSV_Read_Top(strLine, strTag);
}

// Effects whose speed the file halves in a document of layer steps.
bool IsHalvedEffect(int32_t nType) { return nType >= 2 && nType <= 6; }

// One group of an insert position, zero-padded: 3 becomes "0003" and 5003 stays "5003".
// InsertObject and InsertObject_Group cut positions at every fourth character, so n has to lie
// between 0 and 9999 for the groups to stay aligned.
CString Group4(int32_t n) { return CString(KwFormat(u"%04d", n)); }

// The value of the first four characters of a position.
int32_t HeadValue(const CString& strPos) { return CQvoFile::CnvInt(strPos.Left(4), 0); }

} // namespace

// ---- Writing ----

void CQvoFile::SaveLayer(CFile* pFile, CLayer* pLayer, CLayerCtrl* pDocument)
{
    auto& objects = pLayer->GetObjectsArray();
    const int32_t nIn = static_cast<int32_t>(pLayer->GetSlideInArray().size());
    const int32_t nAnime = static_cast<int32_t>(pLayer->GetAnimeArray().size());
    const int32_t nObjects = static_cast<int32_t>(objects.size());
    const int32_t nOut = static_cast<int32_t>(pLayer->GetSlideOutArray().size());
    // The layer's own width is written for roll type 1 and its own height for roll type 2. The
    // other dimension, or both for the remaining roll types, is the base size.
    const int32_t nRollType = pLayer->GetRollType();
    const double dWidth = nRollType == 1 ? pLayer->GetWidth() : pLayer->GetBaseWidth();
    const double dHeight = nRollType == 2 ? pLayer->GetHeight() : pLayer->GetBaseHeight();

    CCsv csv(u"LAYER");
    // The order here is the contract with LoadLayer, which skips the tag, the total, the four
    // counts and two zeros, eight words in all, before it takes the roll type. Width and height
    // are truncated, so 799.6 goes out as 799. A field added or removed here must be matched
    // there.
    for (int32_t n : {nIn + nAnime + nObjects + nOut, nIn, nAnime, nObjects, nOut, 0, 0, nRollType,
                      static_cast<int32_t>(dWidth), static_cast<int32_t>(dHeight), 0, 0, 0, 0, 0, 0,
                      static_cast<int32_t>(pLayer->GetShow()), static_cast<int32_t>(pLayer->GetLayerMode())})
        csv.SetWordNum(n);
    csv.SetWordStr(pLayer->GetTitle());
    csv.SetWordNum(static_cast<int32_t>(pLayer->GetOpen()));
    csv.SetWordCsv(CString());
    WriteLine(static_cast<CString&>(csv), pFile);
    WriteLine(CString(), pFile);

    // The roll type is not repeated in this line because the LAYER line carries it. The five
    // closing zeros stand where LoadRollLine sets the limit and its area to 0 without reading
    // them.
    if (nRollType != 0) {
        CCsv roll(u"\tROLL");
        for (int32_t n : {pLayer->GetRollStep(), pLayer->GetRollDir(), pLayer->GetRollStartMode(),
                          pLayer->GetRollTiming(), pLayer->GetRollWait(), pLayer->GetRollQuality(),
                          pLayer->GetRollSpec(), 0, 0, 0, 0, 0})
            roll.SetWordNum(static_cast<int32_t>(n));
        roll.SetWordCsv(CString());
        WriteLine(static_cast<CString&>(roll), pFile);
    }
    // The line has no type field: its presence is what makes LoadZoomLine set zoom type 1. The
    // stop rectangle comes before the start rectangle, and the reader relies on that order.
    if (pLayer->GetZoomType() != 0) {
        CCsv zoom(u"\tZOOM");
        for (int32_t n : {pLayer->GetZoomSpeed(), pLayer->GetZoomDelay(), pLayer->GetZoomStopX(),
                          pLayer->GetZoomStopY(), pLayer->GetZoomStopW(), pLayer->GetZoomStopH(),
                          pLayer->GetZoomStartX(), pLayer->GetZoomStartY(), pLayer->GetZoomStartW(),
                          pLayer->GetZoomStartH(), 0, 0})
            zoom.SetWordNum(static_cast<int32_t>(n));
        zoom.SetWordCsv(CString());
        WriteLine(static_cast<CString&>(zoom), pFile);
    }
    // One line per entry, with the object cuts ahead of the take cuts. As with ZOOM there is no
    // type field; LoadCutLine sets cut type 1 for each line it meets.
    if (pLayer->GetCutType() != 0) {
        for (int i = 0; i < pLayer->GetCutObjectCount(); ++i)
            WriteLine(CString(KwFormat(u"\t%s,%d,%d,%d,%d,", u"CUT_OBJECT", int32_t(pLayer->GetCutObjectIndex(i)),
                                       int32_t(pLayer->GetCutObjectStart(i)), int32_t(pLayer->GetCutObjectEnd(i)),
                                       int32_t(pLayer->GetCutObjectTake(i)))),
                      pFile);
        for (int i = 0; i < pLayer->GetCutTakeCount(); ++i)
            WriteLine(CString(KwFormat(u"\t%s,%d,%d,", u"CUT_TAKE", int32_t(pLayer->GetCutTakeType(i)),
                                       int32_t(pLayer->GetCutTakeTime(i)))),
                      pFile);
    }
    if (pLayer->GetLayerMode() == 2) SaveLayer3D(pFile, pLayer);
    // Both effect lines are written for every layer, even when no effect is set, so a reloaded
    // layer takes its values from them and not from the document defaults that LoadLayer fills in
    // first.
    SaveInEffect(pFile, pLayer, pDocument);
    // The last argument tells the two slide lists apart, 0 for in and 1 for out, the same values
    // LoadAddObject passes to LoadSlide. The blank line after a list is written when the list had
    // entries; LoadAddObject has no branch for blank lines and simply reads on.
    for (CCptDrawObject* pSlide : pLayer->GetSlideInArray()) SaveSlide(pFile, pSlide, 0);
    if (nIn > 0) WriteLine(CString(), pFile);
    for (CCptDrawObject* pAnime : pLayer->GetAnimeArray()) SaveAnime(pFile, pAnime, u"", 0);
    if (nAnime > 0) WriteLine(CString(), pFile);
    for (CCptDrawObject* pObject : objects) SaveItem(pFile, pObject, 0, pLayer->GetShow(), u"", pDocument);
    SaveOutEffect(pFile, pLayer, pDocument);
    for (CCptDrawObject* pSlide : pLayer->GetSlideOutArray()) SaveSlide(pFile, pSlide, 1);
    if (nOut > 0) WriteLine(CString(), pFile);
}

// In a document whose layer mode is 1, effect types 2 to 6 go out at half speed and LoadLayer
// doubles them again: 8 is written as 4 and comes back as 8. The division is integral, so 9 is
// written as 4. Only the local copy changes; the layer keeps its speed. Without a document the
// speed is written as it stands.
void CQvoFile::SaveInEffect(CFile* pFile, CLayer* pLayer, CLayerCtrl* pDocument)
{
    int32_t nSpeed = pLayer->GetInEffectSpeed();
    if (pDocument && pDocument->GetLayerMode() == 1 && IsHalvedEffect(pLayer->GetInEffectType())) nSpeed /= 2;
    const CEffectFields effect = {pLayer->GetInEffectType(), pLayer->GetInEffectPattern(), nSpeed,
                                  pLayer->GetInEffectDir(),  pLayer->GetInEffect2dv(),     pLayer->GetInEffect3dv(),
                                  pLayer->GetAudioNo(),      pLayer->GetOverlayMode()};
    SaveEffectLine(pFile, u"\tIN-EFFECT", effect, true);
}

// Same speed rule as SaveInEffect, judged by the out effect's own type. The audio field of the
// record holds the audio delay here, where the IN-EFFECT line holds the audio number. The overlay
// value is a filler, as SaveEffectLine is told to leave that field out.
void CQvoFile::SaveOutEffect(CFile* pFile, CLayer* pLayer, CLayerCtrl* pDocument)
{
    int32_t nSpeed = pLayer->GetOutEffectSpeed();
    if (pDocument && pDocument->GetLayerMode() == 1 && IsHalvedEffect(pLayer->GetOutEffectType())) nSpeed /= 2;
    const CEffectFields effect = {pLayer->GetOutEffectType(), pLayer->GetOutEffectPattern(), nSpeed,
                                  pLayer->GetOutEffectDir(),  pLayer->GetOutEffect2dv(),     pLayer->GetOutEffect3dv(),
                                  pLayer->GetAudioDelay(),    0};
    SaveEffectLine(pFile, u"\tOUT-EFFECT", effect, false);
}

// Shared by both effect lines, which differ in the tag and in the overlay field at the end. The
// two file names are made relative on the way out, and ReadEffectLine turns them back into
// absolute paths.
void CQvoFile::SaveEffectLine(CFile* pFile, const char16_t* pszTag, const CEffectFields& effect, bool bOverlay)
{
    CCsv csv(pszTag);
    for (int32_t n : {effect.nType, effect.nPattern, effect.nSpeed, effect.nDir}) csv.SetWordNum(n);
    csv.SetWordStr(AbsoluteToRelativePath(effect.str2dv));
    csv.SetWordStr(AbsoluteToRelativePath(effect.str3dv));
    csv.SetWordNum(effect.nAudio);
    if (bOverlay) csv.SetWordNum(effect.nOverlay);
    csv.SetWordCsv(CString());
    WriteLine(static_cast<CString&>(csv), pFile);
}

// Reads the fields in the order SaveEffectLine writes them, one statement per word so that the
// order is fixed. The overlay word is read for either tag; LoadOutEffect ignores it, since its
// line is written without one. The speed is returned as stored, still halved where the writer
// halved it.
CQvoFile::CEffectFields CQvoFile::ReadEffectLine(const CString& strLine) const
{
    CCsv csv(strLine);
    csv.GetWord();
    CEffectFields effect;
    effect.nType = Int(csv);
    effect.nPattern = Int(csv);
    effect.nSpeed = Int(csv);
    effect.nDir = Int(csv);
    effect.str2dv = RelativeToAbsolutePath(csv.GetWord());
    effect.str3dv = RelativeToAbsolutePath(csv.GetWord());
    effect.nAudio = Int(csv);
    effect.nOverlay = Int(csv);
    return effect;
}

// ---- Reading ----

int32_t CQvoFile::LoadLayer(CString& strLine, CFile* pFile, CLayer** ppLayer, CLayerCtrl* pDocument, int32_t)
{
    CCsv csv(strLine);
    // The counts are not used: LoadAddObject reads pieces until the next LAYER line or the end of
    // input, so a wrong count in the file does no harm to the reading.
    for (int i = 0; i < 8; ++i) csv.GetWord();   // the tag and the piece counts
    const int32_t nRollType = Int(csv);
    const int32_t w = Int(csv);
    const int32_t h = Int(csv);
    for (int i = 0; i < 6; ++i) csv.GetWord();
    const int32_t nShow = Int(csv);
    int32_t nLayerMode = Int(csv);
    const CString strTitle = csv.GetWord();
    const int32_t nOpen = Int(csv);

    const int32_t nCanvasW = kw::CanvasWidth(m_nVideoMode);
    const int32_t nCanvasH = kw::CanvasHeight(m_nVideoMode);
    // The scaled size and the doubled margin are rounded separately and then added. A scaled width
    // of 720.4 with a margin of 1.2 gives 720 + 2 = 722, whereas rounding the sum 722.8 once would
    // give 723.
    int32_t nWidth = RoundHalfAway(ChangeSizeX(double(w))) + RoundHalfAway(2 * AddPointX());
    int32_t nHeight = RoundHalfAway(ChangeSizeY(double(h))) + RoundHalfAway(2 * AddPointY());
    if (nWidth < nCanvasW) nWidth = nCanvasW;
    if (nHeight < nCanvasH) nHeight = nCanvasH;

    // The layer is handed out before its pieces are read, so the caller receives it even when
    // reading stops early. Nothing here deletes it; it is the caller's from this point on.
    auto* pLayer = new CLayer(nWidth, nHeight, m_hWnd, strTitle, nCanvasW, nCanvasH);
    *ppLayer = pLayer;
    // These defaults must be set before LoadAddObject runs. The IN-EFFECT, OUT-EFFECT and ROLL
    // lines then overwrite them, and a layer lacking one of those lines keeps the document's
    // values.
    if (pDocument) {
        pLayer->SetDefEffectSpeed(pDocument->GetDefaultEffectSpeed());
        pLayer->SetInEffectType(pDocument->GetInitInEffectType());
        pLayer->SetInEffectSpeed(pDocument->GetInitInEffectSpeed());
        pLayer->SetOutEffectType(pDocument->GetInitOutEffectType());
        pLayer->SetOutEffectSpeed(pDocument->GetInitOutEffectSpeed());
        pLayer->SetRollQuality(pDocument->GetInitRollQuality());
        pLayer->SetRollTiming(pDocument->GetInitRollStartTiming());
    }
    pLayer->SetRollType(nRollType);
    pLayer->SetShow(nShow);
    pLayer->SetLayerMode(nLayerMode);
    pLayer->SetOpen(nOpen);

    // An empty position appends each object, and the null document means that titles are not
    // checked and nothing is selected while a whole layer is read. When another layer follows,
    // strLine comes back holding its LAYER line.
    const int32_t nResult = LoadAddObject(strLine, pFile, pLayer, CString(), nullptr, 1);

    // Undoes the halving done by SaveInEffect and SaveOutEffect, so a stored 4 becomes 8. It has
    // to wait until the pieces are read, because the effect lines set both the type tested here
    // and the speed.
    if (pDocument && pDocument->GetLayerMode() == 1) {
        if (IsHalvedEffect(pLayer->GetInEffectType())) pLayer->SetInEffectSpeed(pLayer->GetInEffectSpeed() * 2);
        if (IsHalvedEffect(pLayer->GetOutEffectType())) pLayer->SetOutEffectSpeed(pLayer->GetOutEffectSpeed() * 2);
    }
    // The mode is taken from the layer again, so the test applies to what it holds after all its
    // lines were read. Mode 1 needs movie support and mode 2 needs 3D support; without it the
    // layer falls back to mode 0.
    nLayerMode = pLayer->GetLayerMode();
    if ((nLayerMode == 1 && m_nIsEnableMovieSupport == 0) || (nLayerMode == 2 && m_nIsEnable3DSupport == 0))
        pLayer->SetLayerMode(0);
    return nResult;
}

// The speed is stored unchanged; LoadLayer does the doubling. Like the other loaders that return a
// result, it finishes by reading the next line into strLine, which the loop in LoadAddObject
// depends on.
int32_t CQvoFile::LoadInEffect(CString& strLine, CFile* pFile, CLayer* pLayer)
{
    const CEffectFields effect = ReadEffectLine(strLine);
    pLayer->SetInEffectType(effect.nType);
    pLayer->SetInEffectPattern(effect.nPattern);
    pLayer->SetInEffectSpeed(effect.nSpeed);
    pLayer->SetInEffectDir(effect.nDir);
    pLayer->SetInEffect2dv(effect.str2dv);
    pLayer->SetInEffect3dv(effect.str3dv);
    pLayer->SetAudioNo(effect.nAudio);
    pLayer->SetOverlayMode(effect.nOverlay);
    return ReadLine(strLine, pFile);
}

// The record's audio field goes to the audio delay, mirroring SaveOutEffect, and the overlay field
// is dropped. The overlay mode set by LoadInEffect therefore survives an OUT-EFFECT line that
// comes later.
int32_t CQvoFile::LoadOutEffect(CString& strLine, CFile* pFile, CLayer* pLayer)
{
    const CEffectFields effect = ReadEffectLine(strLine);
    pLayer->SetOutEffectType(effect.nType);
    pLayer->SetOutEffectPattern(effect.nPattern);
    pLayer->SetOutEffectSpeed(effect.nSpeed);
    pLayer->SetOutEffectDir(effect.nDir);
    pLayer->SetOutEffect2dv(effect.str2dv);
    pLayer->SetOutEffect3dv(effect.str3dv);
    pLayer->SetAudioDelay(effect.nAudio);
    return ReadLine(strLine, pFile);
}

// Leaves the roll type alone, as that came from the LAYER line. It does not read on to the next
// line; LoadAddObject does so for all the setting lines handled by helpers without a result.
void CQvoFile::LoadRollLine(const CString& strLine, CLayer* pLayer)
{
    CCsv csv(strLine);
    csv.GetWord();
    pLayer->SetRollStep(Int(csv));
    pLayer->SetRollDir(Int(csv));
    pLayer->SetRollStartMode(Int(csv));
    pLayer->SetRollTiming(Int(csv));
    pLayer->SetRollWait(Int(csv));
    pLayer->SetRollQuality(Int(csv));
    pLayer->SetRollSpec(Int(csv));
    pLayer->SetRollLimit(0);
    pLayer->SetRollLimitAreaX(0);
    pLayer->SetRollLimitAreaY(0);
    pLayer->SetRollLimitAreaW(0);
    pLayer->SetRollLimitAreaH(0);
}

// Positions pass through the ChangePoint functions and extents through the ChangeSize functions,
// while speed and delay are taken as they are. The stop rectangle is read first, as SaveLayer
// writes it.
void CQvoFile::LoadZoomLine(const CString& strLine, CLayer* pLayer)
{
    CCsv csv(strLine);
    csv.GetWord();
    pLayer->SetZoomType(1);
    pLayer->SetZoomSpeed(Int(csv));
    pLayer->SetZoomDelay(Int(csv));
    pLayer->SetZoomStopX(ChangePointX(Int(csv)));
    pLayer->SetZoomStopY(ChangePointY(Int(csv)));
    pLayer->SetZoomStopW(ChangeSizeX(Int(csv)));
    pLayer->SetZoomStopH(ChangeSizeY(Int(csv)));
    pLayer->SetZoomStartX(ChangePointX(Int(csv)));
    pLayer->SetZoomStartY(ChangePointY(Int(csv)));
    pLayer->SetZoomStartW(ChangeSizeX(Int(csv)));
    pLayer->SetZoomStartH(ChangeSizeY(Int(csv)));
}

void CQvoFile::LoadCutLine(const CString& strLine, CLayer* pLayer, bool bTake)
{
    CCsv csv(strLine);
    csv.GetWord();
    pLayer->SetCutType(1);
    if (bTake) {
        // The values are held in locals because C++ does not fix the order in which arguments are
        // evaluated. The last Int may stand inside the call, since the earlier words are already
        // consumed. A negative number wraps when cast to unsigned.
        const UINT nType = static_cast<UINT>(Int(csv));
        pLayer->AddCutTake(nType, static_cast<UINT>(Int(csv)));
        return;
    }
    const UINT nIndex = static_cast<UINT>(Int(csv));
    const UINT nStart = static_cast<UINT>(Int(csv));
    const UINT nEnd = static_cast<UINT>(Int(csv));
    pLayer->AddCutObject(nIndex, nStart, nEnd, static_cast<UINT>(Int(csv)));
}

// On entry strLine holds a line already dealt with, so the first step is to read on. Every branch
// must leave the next unhandled line in strLine and its read result in nResult; otherwise the loop
// would see the same line again. Returns 0 when reading ended, or nonzero when it stopped at the
// next LAYER line.
int32_t CQvoFile::LoadAddObject(CString& strLine, CFile* pFile, CLayer* pLayer, CString strInsertPos,
                                CLayerCtrl* pDocument, int32_t nWholeLayer)
{
    int32_t nResult = ReadLine(strLine, pFile);
    while (nResult) {
        const CString strTag = TagOf(strLine);
        if (strTag == u"ITEM_BASE") {
            // A fresh pointer each time: a record that makes nothing leaves
            // it untouched.
            CCptDrawObject* pObject = nullptr;
            nResult = LoadItem(strLine, pFile, &pObject);
            if (!pObject) continue;
            pObject->Create();
            if (pDocument) pDocument->CheckObjectTitle(pObject);
            // The position returned by one insertion is the start for the next, so several objects
            // keep their file order. With five objects and "5002", the first new one lands at
            // index 3 and returns "5003", and the second lands at index 4.
            if (!strInsertPos.IsEmpty()) {
                strInsertPos = InsertObject(pLayer, pObject, strInsertPos, pDocument);
            } else {
                const int nNumber = pLayer->AddObject2(pObject);
                if (pDocument) pDocument->SelectObject(UINT(nNumber), 1);
            }
        } else if (strTag == u"ROLL" || strTag == u"ZOOM" || strTag == u"CUT_OBJECT" || strTag == u"CUT_TAKE") {
            if (strTag == u"ROLL") LoadRollLine(strLine, pLayer);
            else if (strTag == u"ZOOM") LoadZoomLine(strLine, pLayer);
            else LoadCutLine(strLine, pLayer, strTag == u"CUT_TAKE");
            nResult = ReadLine(strLine, pFile);
        } else if (strTag == u"LAYER_3D") {
            nResult = LoadLayer3DScene(strLine, pFile, pLayer);
        } else if (strTag == u"LAYER_LIGHT") {
            nResult = LoadLayer3DLight(strLine, pFile, pLayer);
        } else if (strTag == u"LAYER_SOUND") {
            nResult = LoadLayer3DSound(strLine, pFile, pLayer);
        } else if (strTag == u"LAYER_3DEX") {
            nResult = LoadLayer3DEx(strLine, pFile, pLayer);
        } else if (strTag == u"LAYER_3DEX_DATA") {
            nResult = LoadLayer3DExData(strLine, pFile, pLayer);
        } else if (strTag == u"IN-EFFECT") {
            nResult = LoadInEffect(strLine, pFile, pLayer);
        } else if (strTag == u"OUT-EFFECT") {
            nResult = LoadOutEffect(strLine, pFile, pLayer);
        } else if (strTag == u"IN-SLIDE" || strTag == u"OUT-SLIDE") {
            const int32_t nOut = strTag == u"OUT-SLIDE" ? 1 : 0;
            CCptDrawObject* pSlide = nullptr;
            nResult = LoadSlide(strLine, pFile, &pSlide, nOut);
            if (!pSlide) continue;
            if (pDocument) pDocument->CheckObjectTitle(pSlide);
            // Read into a whole layer, the layer's own effect lines decide.
            const int nNumber =
                nOut ? pLayer->AddOutSlide(pSlide, nWholeLayer) : pLayer->AddInSlide(pSlide, nWholeLayer);
            if (pDocument) pDocument->SelectObject(UINT(nNumber), 1);
        } else if (strTag == u"ANIME") {
            CCptDrawObject* pAnime = nullptr;
            nResult = LoadAnime(strLine, pFile, &pAnime);
            if (!pAnime) continue;
            if (pDocument) pDocument->CheckObjectTitle(pAnime);
            const int nNumber = pLayer->AddAnime(pAnime);
            if (pDocument) pDocument->SelectObject(UINT(nNumber), 1);
        } else if (strTag == u"LAYER") {
            // The line stays in strLine unconsumed and nResult is still nonzero, so the caller can
            // start the next layer from it.
            break;
        } else {
            nResult = ReadLine(strLine, pFile);
        }
    }
    return nResult;
}

// The first four digits are 5000 plus an index in the layer, and each further four digits are a
// member index one group deeper. Returns the position where the object ended up. In an empty layer
// n becomes -1, the object goes in at index 0 and the result is "5000".
CString CQvoFile::InsertObject(CLayer* pLayer, CCptDrawObject* pObject, CString strInsertPos, CLayerCtrl* pDocument)
{
    auto& objects = pLayer->GetObjectsArray();
    const int32_t nCount = static_cast<int32_t>(objects.size());
    int32_t n = HeadValue(strInsertPos) - 5000;
    bool bGroupPart = strInsertPos.GetLength() > 4;
    if (n < 0 || n >= nCount) {
        n = nCount - 1;
        bGroupPart = false;
    }
    // A group part under an object that is not a group is stale: the
    // object goes after the last ordinary object.
    auto* pGroup = bGroupPart ? dynamic_cast<CCptDrawGroup*>(objects[n]) : nullptr;
    if (bGroupPart && !pGroup) {
        n = nCount - 1;
        bGroupPart = false;
    }
    if (!bGroupPart) {
        pLayer->InsertObject(n + 1, pObject);
        if (pDocument) pDocument->SelectObject(UINT(5001 + n), 1);
        return Group4(5001 + n);
    }
    // Selects the outer group here; InsertObject_Group then selects inside it. The head is kept
    // and the rest replaced: "50020001", where object 2 is a group with two members, inserts at
    // member index 2 and returns "50020002".
    if (pDocument) pDocument->SelectObject(UINT(5000 + n), 1);
    return strInsertPos.Left(4) + InsertObject_Group(pGroup, pObject, strInsertPos.Mid(4), pDocument);
}

// Each level consumes four characters, so the recursion ends with the string at the latest. The
// object is placed after member m of the last group reached. An index out of range means the last
// member, and in an empty group m is -1, so the object becomes member 0 and "0000" is returned.
CString CQvoFile::InsertObject_Group(CCptDrawGroup* pGroup, CCptDrawObject* pObject, CString strRest,
                                     CLayerCtrl* pDocument)
{
    const int32_t nCount = pGroup->GetObjectCnt();
    int32_t m = HeadValue(strRest);
    bool bDeeper = strRest.GetLength() > 4;
    CCptDrawGroup* pMember = nullptr;
    if (bDeeper) {
        // The range test comes first so that GetObjectW is not called with an index outside the
        // group. A member that exists but is not a group gives null as well, and the remaining
        // digits are then dropped.
        pMember = (m >= 0 && m < nCount) ? dynamic_cast<CCptDrawGroup*>(pGroup->GetObjectW(m)) : nullptr;
        // A position naming no member group ends in this group.
        if (!pMember) {
            m = nCount - 1;
            bDeeper = false;
        }
    } else if (m < 0 || m >= nCount) {
        m = nCount - 1;
    }
    if (!bDeeper) {
        pGroup->InsertGroup(m + 1, pObject);
        pGroup->SetCreated(1);
        if (pDocument) pGroup->SelectObject(m + 1, 1);
        return Group4(m + 1);
    }
    if (pDocument) pGroup->SelectObject(m, 1);
    return strRest.Left(4) + InsertObject_Group(pMember, pObject, strRest.Mid(4), pDocument);
}
