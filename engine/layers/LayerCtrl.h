#pragma once
// CLayerCtrl: one caption document. It owns the layers (index 0 the
// front-most), the layer steps, the selection, the defaults and title
// counters for new objects, the autotext data and the cached pictures of
// the view, and holds the 3D scene interface that 3D layers build on.
//
// Selection ids are (layer index + 1) x 10000 + object number; an id below
// 10000 names an object of the active layer. Operations that need an active
// layer answer 0 or null without one (the roll operations -1) and change
// nothing; an object that was not added stays the caller's. Without a scene
// interface the document works in 2D: 3D layers compose nothing.
//
// Everything runs on the caller's thread.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/layers/ClickMode.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/Autotext.h"
#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/MessageTarget.h"
#include "raster/KWFrameBuffer.h"

class CCptDrawAnime;
class CCptDrawGroup;
class CCptDrawLogo;
class CCptDrawObject;
class CCptDrawPoly;
class CCptDrawSlide;
class CLayer;
class CLumora3DCommon;
struct _KWK_SLIDE_UPDATE;

class CLayerCtrl {
public:
    // The title groups of new objects, in the order the counters and the
    // item names are kept.
    enum {
        TitleText = 0, TitlePicture, TitleRect, TitleEllipse, TitleRegPolygon, TitleLine, TitlePolygon,
        TitlePolyline, TitleBezierCurve, TitleSplineCurve, TitleGroup, TitleSlideIn, TitleSlideOut, TitleAnime,
        Title3DObj, TitleContImage, TitleVideo, TitleTimer, TitleLogo,
        TitleGroupMax
    };
    enum { ScreenTagMax = 10 };

    CLayerCtrl();
    CLayerCtrl(const CLayerCtrl&) = delete;
    CLayerCtrl& operator=(const CLayerCtrl&) = delete;
    virtual ~CLayerCtrl();

    // ---- life cycle ---------------------------------------------------------
    int Create(double dWidth, double dHeight, HWND hWnd, int bAddLayer);
    void Destroy();
    // The interface is held, not owned; a non-null one is prepared.
    void Set3DCommon(CLumora3DCommon* p3DCommon);
    // Creates and owns an interface (none while the 3D library is absent).
    void Create3DCommon();
    CLumora3DCommon* Get3DCommon() { return m_p3DCommon; }
    void Set3DVideoDummy(CKWFrameBuffer* pFb) { m_p3DVideoDummy = pFb; }
    CKWFrameBuffer* Get3DVideoDummy() { return m_p3DVideoDummy; }

    // ---- layers -------------------------------------------------------------
    // An empty title gives "レイヤー<n>"; answers the new index.
    int AddLayer(const CString& strTitle);
    // The controller takes ownership; answers the index.
    int AddLayer(CLayer* pLayer);
    void InsertLayer(const CString& strTitle, int nIndex);
    int InsertLayer(CLayer* pLayer, int nIndex);
    void InitializeLayer(CLayer* pLayer);
    int DeleteLayer(int nIndex);
    int LayerMove(int nFrom, int nTo);
    int LayerMUp(int nIndex);
    int LayerUp(int nIndex);
    int LayerDown(int nIndex);
    int LayerMDown(int nIndex);
    CLayer* GetLayer(int nIndex);
    int GetLayerCount() const { return int(m_aLayers.size()); }
    std::vector<CLayer*>& GetLayerArray() { return m_aLayers; }
    int GetLayerShow(int nIndex);
    void SetLayerShow(int nIndex, int nShow);
    void SetAllLayerShow(int nShow);
    void SetActiveLayer(int nIndex);
    int GetActiveLayer() const { return m_nActiveLayer; }
    // The active layer itself, or null.
    CLayer* GetActiveLayerPtr();
    double GetActiveLayerWidth();
    double GetActiveLayerHeight();
    int SetActiveLayerComposite(int nObjects, int nSlideIn, int nSlideOut, int nAnime);
    CString GetLayerID(int nIndex);
    int SearchLayerID(const char16_t* pszID);

    // ---- objects into the active layer --------------------------------------
    int AddObject(CCptDrawObject* pObject);
    int AddInSlide(CCptDrawSlide* pPiece);
    int AddOutSlide(CCptDrawSlide* pPiece);
    int AddAnime(CCptDrawObject* pPiece);

    // ---- roll of the active layer -------------------------------------------
    int ActiveLayerRollChange(int nCode);
    int ActiveLayerRollAdd(int nAdd);
    int ActiveLayerRollCut(int nLength);

    // ---- invalidation -------------------------------------------------------
    void Invalidate();
    void InvalidateAll();
    void InvalidateActiveLayer(int nObjects, int nSlides, int nAnime);
    // 1 while the view's picture is stale, wholly or within a box.
    int GetInvalidate() const { return m_nInvalidate || !m_rcCompositeStale.IsRectEmpty() ? 1 : 0; }
    // The box (canvas pixels) where the view's picture waits to be composed
    // again, empty when nowhere; false when the whole picture waits.
    bool GetStaleBox(CRect& rc) const
    {
        rc = m_rcCompositeStale;
        return m_nInvalidate == 0;
    }
    void SetInvalidate(int n) { m_nInvalidate = n; }
    int GetFrontInvalid() const { return m_nFrontInvalid; }
    void SetFrontInvalid(int n) { m_nFrontInvalid = n; }
    int GetBackInvalid() const { return m_nBackInvalid; }
    void SetBackInvalid(int n) { m_nBackInvalid = n; }

    // ---- titles and effect speeds -------------------------------------------
    void SetObjectTitleFmt(CCptDrawObject* pObject, const CString& strPrefix, int n);
    int ChangeLayerEffectSpeed(int bHalve, int nSpeed, int nEffectType, int bForce);

    // ---- layer steps --------------------------------------------------------
    int AddLayerStep(const CLayerStep& step);
    CLayerStep& GetLayerStep(int nIndex);
    int GetLayerStepSize() const { return int(m_aLayerStep.size()); }
    std::vector<CLayerStep>& GetLayerStepArray() { return m_aLayerStep; }
    void RemoveAllLayerStep();

    // ---- new objects and their titles ---------------------------------------
    CCptDrawObject* NewObjectSimple(int nCode);
    CCptDrawObject* NewObject(int nCode);
    int SetDefaultText(CCptDrawText* pText);
    void CheckObjectTitle(CCptDrawObject* pObject);
    // Array types: 0 objects, 1 in-slide pieces, 2 out-slide pieces,
    // 3 anime frames.
    int FindObjectTitle(const CString& strTitle, int nArrayType, LONG nKind);
    static int IsTitleTempName(const CString& strTitle, const CString& strItemName);
    // The item name of a title group (the base of default titles) and its
    // counter; a group outside 0..18 raises std::invalid_argument.
    CString GetTitlePrefix(int nGroup) const;
    void SetTitlePrefix(int nGroup, const CString& strName);
    int GetTitleCounter(int nGroup) const;
    void SetTitleCounter(int nGroup, int n);

    // ---- selection ----------------------------------------------------------
    void UnSelectAllObject();
    void RenewActiveObjectIndex();
    int GetActiveObjectCnt() const { return int(m_aActiveObjects.size()); }
    std::vector<UINT>& GetActiveObjectArray() { return m_aActiveObjects; }
    CCptDrawObject* GetActiveObject(int nIndex, CLayer** ppLayer = nullptr);
    CCptDrawObject* GetOneActiveObject();
    int GetActiveObjectList(int nLayerNo, int bStop, std::vector<CCptDrawObject*>& aObjects);
    static int GetActiveObjectList_Group(CCptDrawGroup* pGroup, int bStop, std::vector<CCptDrawObject*>& aObjects);

    // ---- pictures, autotext and replacement; selection and hit tests; edits of the selection ----
    CKWFrameBuffer* GetComposite2(int x, int y, int nMag);
    int MakeCompositeSaveFBuffer2(CKWFrameBuffer* pTarget, int bCanvasOnly, int nOffX, int nOffY);
    // True when MakeCompositeSaveFBuffer2 at the canvas' place would give
    // exactly the bytes of pComposite, the view composite GetComposite2(0,
    // 0, 0) just handed back, so that a save can take it for both.
    bool SavePictureIsComposite(const CKWFrameBuffer* pComposite);
    void GetPrintImage(CKWFrameBuffer* pTarget, DWORD dwFill, DWORD dwOutside, int nPage);
    CSize GetPrintImageSize();
    int GetPrintImagePageMax();
    CPoint GetPrintImagePagePos(int nPage);
    void ReleaseCompositeFB();
    void ReleaseLayersFB();
    int ApplyAutoText(int64_t tmReference, int& bMissing);
    int ApplyAutoText_Layer(CLayer* pLayer);
    int ApplyAutoText_Object(CCptDrawObject* pObject);
    int ApplyAutoText_Group(CCptDrawGroup* pGroup);
    int ReplaceTextW(const char16_t* pszSearch, const char16_t* pszReplace, int nStart);

    int SelectObject(UINT id, int bAdd);
    int SelectObject(POINT pt, int nAddMode, tagCLICK_MODE mode, double dScale);
    int SelectObject(RECT rc, int nAddMode, int bVisibleOnly);
    int SelectObject(CCptDrawObject* pObject, int bAdd);
    int SelectObject(const CString& strName, int bAdd);
    int UnSelectObject(CCptDrawObject* pObject);
    void UnSelectAllObjectAll();
    int ClearOtherLayerActiveObject();
    int IsActiveObject(CCptDrawObject* pObject);
    int GetActiveObjectCntTotal();
    int GetActiveObjectCntTotal_Group(CCptDrawGroup* pGroup);
    UINT GetActiveObjectNo(int i);
    int GetActiveObjectNo(int i, int& nLayer, int& nNumber);
    CCptDrawObject* GetFirstActiveObject();
    CCptDrawObject* GetLastActiveObject();
    int GetActivePointCnt();
    int GetActiveObjectType(CCptDrawObject** ppObject);
    int GetActiveObjectType_Group(CCptDrawGroup* pGroup);
    // Folds the object's code into the running code (0 to start).
    int GetActiveObjectType_Object(CCptDrawObject* pObject, int nCode);
    static int IsPluralObject(int nCode);
    static int IsPluralObjectFigure(int nCode);
    int PtCheckActive(POINT pt, tagCLICK_MODE mode, double dScale);
    int PtCheckActivePoint(POINT pt, double dTolerance, int bVerticesOnly);
    KwCursor GetActiveObjectPointCursor(int nCode);

    int GetActiveObjectMoveAddOnGrid(double& dx, double& dy, int32_t nGridWidth, int32_t nGridHeight);
    int MoveActiveObject(int x, int y, int bRelative);
    int MoveAllObject(int x, int y, int bRelative);
    int MoveActiveObjectPoint(UINT nKey, int nAmount);
    int VisibleActiveObject(int bVisible, int bLockWithVisibility);
    int LockActiveObject(int nLock);
    int UpActiveObject();
    int DownActiveObject();
    int MUpActiveObject();
    int MDownActiveObject();
    void SortActiveObject();
    int RenewActiveObject(int bCreate);
    int DeleteActiveObject();

    int ChangeInOutActiveSlide();
    int CopyInOutActiveSlide();
    RECT GetActiveObjectGroupRect();
    void GetActiveObjectGroupRect_Group(CRect& r, int& bFirst, CCptDrawGroup* pGroup);
    void GetActiveObjectGroupPoint(CDblPoint* pPoints);
    static KwCursor GetActiveObjectGroupPointCursor(int nCode);
    RECT GetActiveObjectGroupBodyRect();
    void GetActiveObjectGroupBodyRect_Group(CRect& r, int& bFirst, CCptDrawGroup* pGroup);

    int EditSelectAll();
    int EditSelectAll2();
    int EditSelectNext();
    int EditSelectBack();
    int EditSelPointNext();
    int EditSelPointBack();
    DWORD Srynge(POINT pt);
    int PtCheckActiveRotate(POINT pt, int nRadius);
    int FindParentLayerIndex(CCptDrawObject* pObject);
    int FindParentLayerIndex_Group(CCptDrawGroup* pGroup, CCptDrawObject* pObject);
    int MoveObjectOpt(int bAll, int bRelative, int nAnchor, int bX, int x, int bY, int y);

private:
    // The index in ActiveObjects of an id naming that object, -1 for none.
    int FindSelectionId(int nLayer, int nNumber) const;
    void MarkObjectChanged(int nLayer, CCptDrawObject* pObject);
    int StepActiveObject(bool bUp);
    int MoveActiveObjectToEnd(bool bStart);
    void RetitleMovedSlide(CCptDrawSlide* pPiece, int nFromGroup, int nToGroup);
    void UpdateSlideEffects(CLayer* pLayer);
    int EditSelectStep(bool bNext);
    // The selection's frame or body rectangle.
    RECT FoldActiveRects(bool bBody);
    // The active layer with the selection kept to it, or null.
    CLayer* ActiveLayerForOrder();
    void GetPrintPages(int& nx, int& ny);
    void DrawSavePiece(CLayer* pLayer, CKWFrameBuffer& scratch, CKWFrameBuffer* pTarget, LONG nOffX, LONG nOffY,
                       LONG nPosX, LONG nPosY);
public:
    // ---- end of the selection block ----

    // ---- text editing, fonts and character progressions of the selection ----
    // The 28 values of a progression set: seven groups (size, width %,
    // height %, spacing, X offset, Y offset, rotation) of enable, first,
    // last and order.
    using TextProcessValues = std::array<int, 28>;
    int OnChar(UINT nChar, int bStart);
    int OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    int AddText(const char16_t* psz);
    int SetSel(tagDBLPOINT pt1, tagDBLPOINT pt2, int nFlags);
    int ArrowMove(int nKind, int nDir, LONG nAmount);
    int SwapWHPer();
    int ActiveTextVisible(int bRange, int bVisible);
    int TextIntermingled();
    // Modes 0 lines, 1 selected characters, 2 runs of equal attributes,
    // 3 characters.
    int SplitText(int nMode, int bGroup, int bTakeNumbering);
    int CombineText();
    int SetFontName(const char16_t* pszName, int nCharSet);
    int SetFontSize(int nSize);
    int SetFontWidthPer(int nPercent);
    int SetFontHeightPer(int nPercent);
    int SetFontBold(int bBold);
    int SetFontItalic(int bItalic);
    // Types 0 size, 1 character spacing, 2 line spacing.
    int AddTextProperty(int nType, int nValue);
    int SetFontSizeAdd(int nStep);
    int SetTextDir(int nDir, int nHJustified);
    int SetTextDir2(int nHJustifiedHorz, int nHJustifiedVert);
    int SetTextJustified(int nMode);
    int TextSubPixel();
    int TextProcess(const TextProcessValues& v);
    int TextProcessText(CCptDrawText* pText, const TextProcessValues& v);
    int TextProcessGroup(CCptDrawGroup* pGroup, const TextProcessValues& v);
    // The progression value of character i of n; order 5 draws from the
    // calling thread's generator.
    static double TextProcessValue(int i, int n, int nFirst, int nLast, int nOrder);
    // The place of character i among the first min(n, 100) characters in
    // fixed shuffle 1..3.
    static int TextProcessRank(int nShuffle, int i, int n);
    // Restarts the calling thread's generator (seed 1 at thread start).
    static void SeedTextProcessRandom(uint32_t nSeed);
private:
    // The layer mark: objects changed and the document changed flag.
    void MarkLayerObjects(CLayer* pLayer);
    // The mark of one object of pLayer whose picture changed within rc
    // (canvas pixels): while nothing else waits, the view's picture is
    // composed again within that box alone.
    void MarkObjectBox(CLayer* pLayer, const CRect& rc);
    // The view's picture composed again within m_rcCompositeStale at the
    // view position (x, y), as the whole picture would give it; false
    // when the box cannot be done alone.
    bool ComposeStaleBox(int x, int y);
    // The positional mark: objects changed and InvalidateLayer.
    void MarkLayerAt(int nLayer);
    // Calls fnText for each selected, present, unlocked text and fnGroup
    // for each such group; a text always counts as changed, a group when
    // fnGroup answers 1. Changed objects are re-created and get the
    // positional mark. 1 when any changed.
    template <typename TextFn, typename GroupFn>
    int ForActiveTexts(TextFn fnText, GroupFn fnGroup);
public:
    // ---- end of the text block ----

    // ---- attribute updates, grouping, per-kind parameters, palettes ----------
    // The updates copy the flagged items of the source into every selected
    // object that is not fully locked (Lock 2; a property update that carries
    // the Lock flag reaches those too), hand open groups the update for their
    // selected members, re-create and mark every object they reached, and
    // then keep the defaults for new objects in step with the first selected
    // object. 0 with an empty selection.
    int SetActiveObjectProperty(CDrawInfo* pSrc, _KWK_UPDATE_PROPERTY* pUpdate);
    int SetActiveObjectStyle(CDrawInfo* pSrc, _KWK_UPDATE_STYLE* pUpdate);
    int SetActiveObject3D(CDrawInfo* pSrc, _KWK_UPDATE_3D* pUpdate);
    int SetActiveFigureProperty(CDrawInfo* pSrc, _KWK_UPDATE_FIGURE_PROPERTY* pUpdate);
    int SetActiveTextProperty(CCptDrawText* pSrc, _KWK_UPDATE_TEXT_PROPERTY* pUpdate);
    // 1 when a slide piece changed.
    int SetActiveSlide(CCptDrawSlide* pSrc, _KWK_SLIDE_UPDATE* pUpdate);
    // 1 when any selected object was re-created (locked ones included).
    int RefreshActiveObject();
    // The update kinds whose defaults follow the first selected object.
    enum { DefaultStepProperty = 0, DefaultStepStyle, DefaultStep3D, DefaultStepFigure, DefaultStepText };
    // Gives the defaults for new objects the attributes of the first selected
    // object (through open groups to their first selected member) as an
    // update of nKind does afterwards; the 3D kind applies pSrc and p3D to
    // the defaults instead. 0 when the first id does not resolve, else 1.
    int SetDefaultFromActive(int nKind, CDrawInfo* pSrc = nullptr, const _KWK_UPDATE_3D* p3D = nullptr);
    // Which text attributes every selected text shares, in this order: font
    // name, size, width %, height %, spacing, line spacing, rotation,
    // orientation, distortion X and Y (1 common). 1 when the selection
    // holds texts only.
    int CheckAcitveTextProperty(int& bFontName, int& bFontSize, int& bWidthPer, int& bHeightPer, int& bSpace,
                                int& bLineSpace, int& bRotation, int& bOrientation, int& bDistortX, int& bDistortY);
    // The first text's values the others are compared with.
    struct TextPropertyRef {
        CString strFontName;
        double dFontSize = 0, dWidthPer = 0, dHeightPer = 0;
        LONG nSpace = 0, nLineSpace = 0;
        double dRotation = 0, dOrientation = 0, dDistortX = 0, dDistortY = 0;
    };
    // Clear the outputs (ten, in the order above) that differ from the reference.
    static void CheckAcitveTextProperty_Text(CCptDrawText* pText, const TextPropertyRef& ref, int* pCommon);
    static void CheckAcitveTextProperty_Char(CDrawChar* pChar, const TextPropertyRef& ref, int* pCommon);

    // Group types 0 plain, 1 clipping mask, 2 cut-out; a limit that is not 0
    // refuses to group a single object. 1 when a group was made.
    int GroupActiveObject(int nType, int nLimit);
    int UnGroupActiveObject();
    // Renders every object the economy mode left unrendered.
    void AllEcoCreate();
    void AllEcoCreate_Group(CCptDrawGroup* pGroup);
    // Re-creates the object and the list entry (a group one level up at
    // most) that holds it.
    void RenewObject(CCptDrawObject* pObject);
    bool RenewObject_Group(CCptDrawObject* pObject, CCptDrawGroup* pGroup);

    // One per-kind setting for the selected objects: the code, how the
    // caller decoded its value, and the value in the field the code reads.
    struct ObjectPram {
        int nCode = 0;
        int nValueKind = 0;
        int nInt1 = 0;
        int nInt2 = 0;
        double dReal = 0;
        const char16_t* pszText = nullptr;
        uint64_t nSize = 0;
    };
    // Callback results: 0 changed, 1 not for this object, else stop the walk.
    using ObjectPramFn = int64_t (*)(CCptDrawObject* pObject, void* pData);
    int ChangeLayerCtrlObjectPram(ObjectPramFn fn, void* pData);
    // 0 when a member changed, 1 when none did, else the stopping result.
    static int64_t ChangeLayerCtrlObjectPram_Group(CCptDrawGroup* pGroup, ObjectPramFn fn, void* pData);
    // The kind callbacks (pData is an ObjectPram).
    static int64_t ObjectPramPicture(CCptDrawObject* pObject, void* pData);
    static int64_t ObjectPramRect(CCptDrawObject* pObject, void* pData);
    static int64_t ObjectPramEllipse(CCptDrawObject* pObject, void* pData);
    static int64_t ObjectPramRegPolygon(CCptDrawObject* pObject, void* pData);
    static int64_t ObjectPramLine(CCptDrawObject* pObject, void* pData);
    static int64_t ObjectPramPoly(CCptDrawObject* pObject, void* pData);
    static int64_t ObjectPramGroup(CCptDrawObject* pObject, void* pData);
    static int64_t ObjectPram3DObj(CCptDrawObject* pObject, void* pData);
    static int64_t ObjectPramMovie2(CCptDrawObject* pObject, void* pData);
    static int64_t ObjectPramContImage(CCptDrawObject* pObject, void* pData);
    int SetActivePropertyPicture(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                 uint64_t nSize);
    int SetActivePropertyRect(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz, uint64_t nSize);
    int SetActivePropertyEllipse(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                 uint64_t nSize);
    int SetActivePropertyRegPolygon(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                    uint64_t nSize);
    int SetActivePropertyLine(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz, uint64_t nSize);
    int SetActivePropertyPoly(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz, uint64_t nSize);
    int SetActivePropertyGroup(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                               uint64_t nSize);
    int SetActiveProperty3DObj(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                               uint64_t nSize);
    int SetActivePropertyMovie2(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                uint64_t nSize);
    int SetActivePropertyContImage(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                   uint64_t nSize);
    int SetActivePropertyAnime(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                               uint64_t nSize);
    static int SetActivePropertyAnime_Anime(CCptDrawAnime* pAnime, int nCode, int nValueKind, int n1, int n2,
                                            double d, const char16_t* psz, uint64_t nSize);
    static int SetActivePropertyAnime_Group(CCptDrawGroup* pGroup, int nCode, int nValueKind, int n1, int n2,
                                            double d, const char16_t* psz, uint64_t nSize);
    // Either tag may be null to leave it; locked objects are included.
    int ChangeActiveObjectTagName(const char16_t* pszTag, const char16_t* pszTag2);
    void ChangeActiveTextNameFit(const char16_t* pszFile, const char16_t* pszLast, const char16_t* pszFirst);

    // Copies the chosen attribute groups of a palette object onto the
    // selection and the defaults. Switches in order: texts, pictures,
    // others, closed groups, text mode, the four caret switches, property,
    // 3D, fill, decoration. 0 for a null source or an empty selection (the
    // defaults still change then), else 1.
    int SetActiveObjectPalette(CCptDrawObject* pSrc, int bText, int bPicture, int bOther, int bSelf, int nTextMode,
                               int bCaret1, int bCaret2, int bCaret3, int bCaret4, int bProperty, int b3D, int bFace,
                               int bDecorate);
private:
    // The update walk shared by the five attribute updates.
    template <typename GroupFn, typename ObjectFn>
    int UpdateActiveObjects(bool bLiftsHardLock, GroupFn fnGroup, ObjectFn fnObject);
    // The kind-specific operations: the walk with fn, then re-creation.
    int SetActivePropertyKind(ObjectPramFn fn, bool bTimingKind, int nCode, int nValueKind, int n1, int n2,
                              double d, const char16_t* psz, uint64_t nSize);
    static int ChangeTextNameFit_Group(CCptDrawGroup* pGroup, const CString& strFile, const CString& strLast,
                                       const CString& strFirst);
    void PaletteDefaults(CCptDrawObject* pSrc, int bText, int bPicture, int bOther, int bCaret1, int bCaret2,
                         int bCaret3, int bCaret4, int bProperty, int b3D, int bFace, int bDecorate,
                         bool bNothingSelected);
public:
    // ---- end of the update, grouping, parameter and palette block ----

    // ---- drops, handles and alignment, logos, searches -----------------------
    // Drop paths name a place by four-digit groups: layer index, object
    // number, then one member index per group level. Object paths leave out
    // the layer (the active one). Caught objects belong to the drop until
    // they are inserted again.
    int DropActiveObject2(CString strPath, int bAfter);
    void CatchDropActiveObject2(CString& strPath, std::vector<CCptDrawObject*>& aOut);
    int DropActiveObject(int nLayer, int bAtEnd);
    int DropActiveObject(CString strPath, int bAfter);
    void CatchDropActiveObject(CString& strPath, std::vector<CCptDrawObject*>& aOut);
    void InsertDropActiveObjectGroup(CString strPath, std::vector<CCptDrawObject*>& aList, CCptDrawGroup* pGroup,
                                     int bAfter);
    int DropActiveObject(CString& strSource, CString& strTarget);
    static CCptDrawObject* GetDropActiveObject(const CString& strPath, CLayer* pLayer);
    static int RemoveDropActiveObject(const CString& strPath, CLayer* pLayer);
    static int InsertDropActiveObject(const CString& strPath, CLayer* pLayer, CCptDrawObject* pObject);
    int SelectDropActiveObject(const CString& strSource, const CString& strTarget, CLayer* pLayer);

    // Handles, resizing, placing and distributing the selection. With the
    // select-group mode 1 several objects are one box; the align-target
    // mode chooses body rectangles over frame rectangles.
    int MoveActivePoint(int nHandle, CDblPoint pt, int bSymmetric);
    int ResizeActiveObject(double dWidth, double dHeight, int nResizeMode, int bBodySize);
    int MoveActiveObjectFullPagePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom,
                                         int bSafeArea);
    int MoveActiveObjectObjectPosition(int nCode, int bToLast);
    int MoveActiveObjectObjectPosAve(int nCode);
    int MoveActiveObjectObjectPosAve2(int nCode, int nGap);

    // Logos in the ordinary object lists, groups included, in layer order.
    void UpdateLogoObject(int nMode);
    void ChangeLogoData(int n, const CString& strID, const CString& strPath, bool bMono, int nEdgeSize,
                        unsigned long dwColor);
    int CountLogo();
    bool OperateLogoObjects(int nCode);
    bool ChangeLogoEdgeSize(int nEdgeSize);

    void ListUpObjects(long nType, int bActiveOnly, std::vector<CCptDrawObject*>& aOut);
    void ListUpLogoObjects(int bActiveOnly, std::vector<CCptDrawObject*>& aOut);
    bool FindObject(const char16_t* pszText, std::vector<CCptDrawObject*>& aOut);
    void UpdateObject(CCptDrawObject* pObject);

private:
    // One object taking part in a distribution: its sort key and its frame
    // rectangle when the item was built.
    struct AVE_ITEM {
        CCptDrawObject* pObject;
        double dKey;
        int32_t nLeft, nTop, nRight, nBottom;
    };
    void MoveActivePoint_Group(CCptDrawGroup* pGroup, CDblRect rcOld, CDblRect rcNew);
    void ResizeActiveObject_Group(CCptDrawGroup* pGroup, CDblRect rcOld, CDblRect rcNew, int nResizeMode);
    void InsideMoveActiveObjectObjectPosAveGroup(int nCode, CCptDrawGroup* pGroup, std::vector<AVE_ITEM>& aItems);
    void InsideMoveActiveObjectObjectPosAve2Group(int nCode, CCptDrawGroup* pGroup, std::vector<AVE_ITEM>& aItems);
    void InsideMoveActiveObjectObjectPosAveGroupInvalidate(CCptDrawGroup* pGroup);
    void InsideMoveActiveObjectObjectPosAve2GroupInvalidate(CCptDrawGroup* pGroup)
    {
        InsideMoveActiveObjectObjectPosAveGroupInvalidate(pGroup);
    }
    // Collects the items of the selection (members of open groups in their
    // place) and sorts them; false with fewer than three.
    bool CollectAveItems(int nCode, bool bGivenGap, std::vector<AVE_ITEM>& aItems);
    // Marks every unlocked selected object changed after a distribution.
    void FinishAve();
    struct LogoParam {
        double dHalfW = 0, dHalfH = 0;
        unsigned nKeyPixels = 0;
        double dCx = 0, dCy = 0;
    };
    bool UpdateLogoObject_Logo(CCptDrawLogo* pLogo, int nMode, int& nCounter);
    bool ChangeLogoData_Logo(int n, const CString& strID, const CString& strPath, bool bMono, int nEdgeSize,
                             unsigned long dwColor, CCptDrawLogo* pLogo, int& nCounter);
    static void OperateLogoObjects_GetParam(int nCode, CCptDrawLogo* pLogo, LogoParam& param);
    bool OperateLogoObjects_Logo(int nCode, CCptDrawLogo* pLogo, bool& bPending, LogoParam& param,
                                 std::vector<CCptDrawLogo*>& aAlign);
    static bool OperateLogoObjects_FitSize(CCptDrawLogo* pLogo, const LogoParam& param);
    static bool OperateLogoObjects_FitArea(CCptDrawLogo* pLogo, const LogoParam& param);
    static bool OperateLogoObjects_AlignH(CCptDrawLogo* pLogo, const LogoParam& param);
    static bool OperateLogoObjects_AlignV(CCptDrawLogo* pLogo, std::vector<CCptDrawLogo*>& aAlign);
    bool OperateLogoObjects_AlignV_Set(std::vector<CCptDrawLogo*>& aAlign);
    bool ChangeLogoEdgeSize_Logo(CCptDrawLogo* pLogo, int nEdgeSize);
    // One walk over the logos (groups entered in place, changed groups
    // re-created) serves every logo operation; this marks the layers it
    // changed and answers whether there were any.
    bool MarkLogoLayers(const std::vector<int>& aChanged);
    void ListUpObjects_Group(long nType, CCptDrawGroup* pGroup, std::vector<CCptDrawObject*>& aOut);
    void FindObject_Group(CCptDrawGroup* pGroup, const char16_t* pszText, std::vector<CCptDrawObject*>& aOut);
    bool UpdateObject_Layer(CLayer* pLayer, CCptDrawObject* pObject);
    bool UpdateObject_Array(std::vector<CCptDrawObject*>& aArray, CCptDrawObject* pObject);
    bool UpdateObject_Object(CCptDrawObject* pCandidate, CCptDrawObject* pObject);
    bool UpdateObject_Group(CCptDrawGroup* pGroup, CCptDrawObject* pObject);
public:
    // ---- end of the drop, alignment, logo and search block ----

    // ---- document-wide queries and upkeep -----------------------------------
    CString GetItemFirstString();
    CString GetItemSelectFirstString();
    void GetItemStringArray(std::vector<CString>& aStrings, int nMode);
    void GetItemStringArray2(std::vector<CString>& aStrings, int nMode);
    void GetItemStringArray_Group(std::vector<CString>& aStrings, int nMode, CCptDrawGroup* pGroup);
    CString GetItemStringAll();
    CString GetItemStringAll2(int bReverse);
    CCptDrawObject* GetObjectForTag(const CString& strTag);
    int CheckNewLayerTitle(const CString& strTitle);
    int SetNewLayerTitle(CLayer* pLayer, int n);
    void ChangeDraftMode(int nMode);
    int ChangeDraftMode_Group(int nMode, CCptDrawGroup* pGroup);
    int ReloadMovieObject(const CString& strPath);
    int ReloadMovieObject_Group(const CString& strPath, CCptDrawGroup* pGroup);
    void RefreshAllObjects();
    CKWFrameBuffer* GetFront2(int x, int y, int bMargin);
    CKWFrameBuffer* GetBack2(int x, int y, int bMargin);

    // ---- colour shift, point and picture edits, motions, kind conversion ----
    // Hue -180..180, the others -100..100 (clamped).
    int ConvertHsbActiveObject(int nHue, int nSaturation, int nBrightness, int nKey);
    int ActivePolyInsertVertex();
    int ActivePolyAddVertex();
    int ActivePolyDeleteVertex();
    int ActivePolySwap();
    int ActivePolyAdd(int nAngle);
    int ActiveBezierClose();
    void ActivePictureReload();
    void ActivePictureOpen();
    int ActivePictureCopy(CString& strPath, CString& strName, CString& strExt);
    void SelectActiveObject3DMotion(const char16_t* pszPath, int bChild);
    void SelectActiveObject3DMotion__Group(const BYTE* pBuff, uint64_t nLen, int bChild, CCptDrawGroup* pGroup);
    // A new object of the kind made from the source's geometry, the caller's;
    // null for a pair that does not convert.
    CCptDrawObject* MakeConvertObject(CCptDrawObject* pSource, UINT nKind);
    int ReplaceObject(CCptDrawObject* pOld, CCptDrawObject* pNew);
    // The picture editor that ActivePictureOpen starts with the file as its
    // one argument (a program path; empty: the desktop's handler for image
    // files). Starting goes through the launcher, which tests replace; null
    // puts the process starter back. A launcher answers 1 when started.
    using PictureLaunchFn = int (*)(const CString& strProgram, const std::vector<CString>& args);
    static void SetPictureEditor(const CString& strProgram);
    static CString GetPictureEditor();
    static void SetPictureLauncher(PictureLaunchFn fn);
private:
    void ConvertHsbObject(CCptDrawObject* pObject, int nHue, int nSaturation, int nBrightness, int nKey);
    // The one active object when it is of one of the kinds, with the active
    // layer; null otherwise.
    CCptDrawObject* OneActiveOfKinds(std::initializer_list<LONG> kinds, CLayer** ppLayer);
    void FinishPointEdit(CCptDrawObject* pObject, CLayer* pLayer);
    // Runs one point-list edit on the one active point-list figure.
    int EditActivePoly(void (CCptDrawPoly::*pfnEdit)());
public:
    // ---- end of the colour shift, point, picture and conversion block ----

    // ---- plain fields -------------------------------------------------------
    double GetBaseWidth() const { return m_dBaseWidth; }
    void SetBaseWidth(double d) { m_dBaseWidth = d; }
    double GetBaseHeight() const { return m_dBaseHeight; }
    void SetBaseheight(double d) { m_dBaseHeight = d; }
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(const CString& s) { m_strTitle = s; }
    CString GetTemplate() const { return m_strTemplate; }
    void SetTemplate(const CString& s) { m_strTemplate = s; }
    int GetDispStrEria() const { return m_nDispStrEria; }
    void SetDispStrEria(int n) { m_nDispStrEria = n; }
    int GetDefaultEffectSpeed() const { return m_nDefaultEffectSpeed; }
    void SetDefaultEffectSpeed(int n) { m_nDefaultEffectSpeed = n; }
    int GetInitInEffectType() const { return m_nInitInEffectType; }
    void SetInitInEffectType(int n) { m_nInitInEffectType = n; }
    int GetInitInEffectSpeed() const { return m_nInitInEffectSpeed; }
    void SetInitInEffectSpeed(int n) { m_nInitInEffectSpeed = n; }
    int GetInitOutEffectType() const { return m_nInitOutEffectType; }
    void SetInitOutEffectType(int n) { m_nInitOutEffectType = n; }
    int GetInitOutEffectSpeed() const { return m_nInitOutEffectSpeed; }
    void SetInitOutEffectSpeed(int n) { m_nInitOutEffectSpeed = n; }
    int GetInitRollQuality() const { return m_nInitRollQuality; }
    void SetInitRollQuality(int n) { m_nInitRollQuality = n; }
    int GetInitRollStartTiming() const { return m_nInitRollStartTiming; }
    void SetInitRollStartTiming(int n) { m_nInitRollStartTiming = n; }
    int GetAspect1125() const { return m_nAspect1125; }
    void SetAspect1125(int n) { m_nAspect1125 = n; }
    // The document mode: 0 ordinary, 1 layer steps, 2 movie, 3 3D (not a
    // layer's own mode).
    int GetLayerMode() const { return m_nLayerMode; }
    void SetLayerMode(int n) { m_nLayerMode = n; }
    int GetLayerThumbnailStep() const { return m_nLayerThumbnailStep; }
    void SetLayerThumbnailStep(int n) { m_nLayerThumbnailStep = n; }
    int GetLayerWaitType() const { return m_nLayerWaitType; }
    void SetLayerWaitType(int n) { m_nLayerWaitType = n; }
    int GetDirectPlay() const { return m_nDirectPlay; }
    void SetDirectPlay(int n) { m_nDirectPlay = n; }
    int GetTitleDraw() const { return m_nTitleDraw; }
    void SetTitleDraw(int n) { m_nTitleDraw = n; }
    int GetDebugAudioDelay() const { return m_nDebugAudioDelay; }
    void SetDebugAudioDelay(int n) { m_nDebugAudioDelay = n; }
    int GetGlobalInEffectType() const { return m_nGlobalInEffectType; }
    void SetGlobalInEffectType(int n) { m_nGlobalInEffectType = n; }
    int GetGlobalInEffectPattern() const { return m_nGlobalInEffectPattern; }
    void SetGlobalInEffectPattern(int n) { m_nGlobalInEffectPattern = n; }
    int GetGlobalInEffectDir() const { return m_nGlobalInEffectDir; }
    void SetGlobalInEffectDir(int n) { m_nGlobalInEffectDir = n; }
    int GetGlobalInEffectSpeed() const { return m_nGlobalInEffectSpeed; }
    void SetGlobalInEffectSpeed(int n) { m_nGlobalInEffectSpeed = n; }
    CString GetGlobalInEffect2dv() const { return m_strGlobalInEffect2dv; }
    void SetGlobalInEffect2dv(const CString& s) { m_strGlobalInEffect2dv = s; }
    CString GetGlobalInEffect3dv() const { return m_strGlobalInEffect3dv; }
    void SetGlobalInEffect3dv(const CString& s) { m_strGlobalInEffect3dv = s; }
    int GetGlobalOutEffectType() const { return m_nGlobalOutEffectType; }
    void SetGlobalOutEffectType(int n) { m_nGlobalOutEffectType = n; }
    int GetGlobalOutEffectPattern() const { return m_nGlobalOutEffectPattern; }
    void SetGlobalOutEffectPattern(int n) { m_nGlobalOutEffectPattern = n; }
    int GetGlobalOutEffectDir() const { return m_nGlobalOutEffectDir; }
    void SetGlobalOutEffectDir(int n) { m_nGlobalOutEffectDir = n; }
    int GetGlobalOutEffectSpeed() const { return m_nGlobalOutEffectSpeed; }
    void SetGlobalOutEffectSpeed(int n) { m_nGlobalOutEffectSpeed = n; }
    CString GetGlobalOutEffect2dv() const { return m_strGlobalOutEffect2dv; }
    void SetGlobalOutEffect2dv(const CString& s) { m_strGlobalOutEffect2dv = s; }
    CString GetGlobalOutEffect3dv() const { return m_strGlobalOutEffect3dv; }
    void SetGlobalOutEffect3dv(const CString& s) { m_strGlobalOutEffect3dv = s; }
    int GetGlobalAudioNo() const { return m_nGlobalAudioNo; }
    void SetGlobalAudioNo(int n) { m_nGlobalAudioNo = n; }
    int GetGlobalAudioDelay() const { return m_nGlobalAudioDelay; }
    void SetGlobalAudioDelay(int n) { m_nGlobalAudioDelay = n; }
    int GetGlobalOverlayMode() const { return m_nGlobalOverlayMode; }
    void SetGlobalOverlayMode(int n) { m_nGlobalOverlayMode = n; }
    // Index 0..9; others raise std::invalid_argument.
    CString GetScreenTagName(int i) const;
    void SetScreenTagName(int i, const CString& s);
    CString GetScreenTagName2(int i) const;
    void SetScreenTagName2(int i, const CString& s);
    int GetWorkSpecStatus() const { return m_nWorkSpecStatus; }
    void SetWorkSpecStatus(int n) { m_nWorkSpecStatus = n; }
    int GetWorkSpecRank() const { return m_nWorkSpecRank; }
    void SetWorkSpecRank(int n) { m_nWorkSpecRank = n; }
    int GetWorkSpecTime() const { return m_nWorkSpecTime; }
    void SetWorkSpecTime(int n) { m_nWorkSpecTime = n; }
    CAutotext* GetAutoText() { return &m_AutoText; }
    int GetAutoTextUpdateOpen() const { return m_nAutoTextUpdateOpen; }
    void SetAutoTextUpdateOpen(int n) { m_nAutoTextUpdateOpen = n; }
    int GetAutoTextUpdateNext() const { return m_nAutoTextUpdateNext; }
    void SetAutoTextUpdateNext(int n) { m_nAutoTextUpdateNext = n; }
    int GetAutoTextUpdateNextTime() const { return m_nAutoTextUpdateNextTime; }
    void SetAutoTextUpdateNextTime(int n) { m_nAutoTextUpdateNextTime = n; }
    int GetAutoTextUpdateOa() const { return m_nAutoTextUpdateOa; }
    void SetAutoTextUpdateOa(int n) { m_nAutoTextUpdateOa = n; }
    int GetAutoTextUpdateOaTime() const { return m_nAutoTextUpdateOaTime; }
    void SetAutoTextUpdateOaTime(int n) { m_nAutoTextUpdateOaTime = n; }
    int GetAutoTextUpdateNextRealtime() const { return m_nAutoTextUpdateNextRealtime; }
    void SetAutoTextUpdateNextRealtime(int n) { m_nAutoTextUpdateNextRealtime = n; }
    int GetAutoTextUpdateOaRealtime() const { return m_nAutoTextUpdateOaRealtime; }
    void SetAutoTextUpdateOaRealtime(int n) { m_nAutoTextUpdateOaRealtime = n; }
    int GetAutoTextUpdateNoRender() const { return m_nAutoTextUpdateNoRender; }
    void SetAutoTextUpdateNoRender(int n) { m_nAutoTextUpdateNoRender = n; }
    CKWFrameBuffer* GetLastComposite() { return &m_LastComposite; }
    // What of the last composite was composed again since the previous
    // call: true when all of it may have changed, else false with rc the
    // changed part in the composite's pixels (empty: nothing). The canvas
    // brings its zoomed picture up to date from it.
    bool TakeCompositeChange(CRect& rc);
    CKWFrameBuffer* GetFrontFb() { return &m_FrontFb; }
    CKWFrameBuffer* GetBackFb() { return &m_BackFb; }
    HWND GetWnd() const { return m_hWnd; }
    CRect GetLastWindowRect() const { return m_LastWindowRect; }
    int GetLastWindowPosX() const { return m_nLastWindowPosX; }
    int GetLastWindowPosY() const { return m_nLastWindowPosY; }
    CCptDrawText* GetDefaultText() { return &m_DefaultText; }
    CDrawInfo* GetDefaultInfoFigure() { return &m_DefaultInfoFigure; }
    CDrawInfo* GetDefaultInfoPicture() { return &m_DefaultInfoPicture; }
    CDrawInfo* GetDefaultInfoGroup() { return &m_DefaultInfoGroup; }
    int GetDraftMode() const { return m_nDraftMode; }

    static int GetDragSelectMode() { return s_nDragSelectMode; }
    static void SetDragSelectMode(int n) { s_nDragSelectMode = n; }
    static int GetLayerSelectMode() { return s_nLayerSelectMode; }
    static void SetLayerSelectMode(int n) { s_nLayerSelectMode = n; }
    static int GetDragResizeMode() { return s_nDragResizeMode; }
    static void SetDragResizeMode(int n) { s_nDragResizeMode = n; }
    static int GetSelectGroupMode() { return s_nSelectGroupMode; }
    static void SetSelectGroupMode(int n) { s_nSelectGroupMode = n; }
    static int GetAlignTargetMode() { return s_nAlignTargetMode; }
    static void SetAlignTargetMode(int n) { s_nAlignTargetMode = n; }

private:
    void InvalidateLayer(int nIndex);
    void SetDefault();
    void Update3DLayerFb();
    // Prepares a scene interface for the layers' effect planes.
    void Prepare3DCommon();
    void Release3DCommon();
    // Marks every flag a change of the whole layer list needs.
    void InvalidateAllFlags();
    // The title group of an object by its kind (and slide flag), or -1.
    static int TitleGroupOfObject(CCptDrawObject* pObject);
    // CheckObjectTitle within a known title group.
    void CheckObjectTitleGroup(CCptDrawObject* pObject, int nGroup);
    // Sets the title "<item name><counter>" after raising the counter.
    void NextObjectTitle(CCptDrawObject* pObject, int nGroup);
    // The object of a selection id and, when asked, its layer index.
    CCptDrawObject* ResolveActiveId(UINT id, int* pLayerIndex);
    void AppendItemString(std::vector<CString>& aStrings, int nMode, CCptDrawObject* pObject);
    // A text's whole display text, a picture's file title, a group's first
    // (or first selected) member string.
    static CString WholeItemString(CCptDrawObject* pObject, bool bSelected);
    // The file title of the only object when the document is one layer
    // holding one picture, else "".
    CString SinglePictureTitle();
    int ChangeDraftModeOf(int nMode, CCptDrawObject* pObject);
    int ReloadMovieOf(const CString& strPath, CCptDrawObject* pObject);
    // The front or back picture composed from layers nFirst down to nLast.
    CKWFrameBuffer* ComposeLayers(CKWFrameBuffer* pFb, int nFirst, int nLast, int x, int y, int bMargin);

    int m_nActiveLayer = -1;
    double m_dBaseWidth = 0;
    double m_dBaseHeight = 0;
    int m_nInvalidate = 0;
    int m_nFrontInvalid = 0;
    int m_nBackInvalid = 0;
    CString m_strTitle;
    CString m_strTemplate;
    int m_nDispStrEria = 0;
    int m_nDefaultEffectSpeed = 30;
    int m_nInitInEffectType = 1;
    int m_nInitInEffectSpeed = 0;
    int m_nInitOutEffectType = 0;
    int m_nInitOutEffectSpeed = 0;
    int m_nInitRollQuality = 1;
    int m_nInitRollStartTiming = 1;
    int m_nAspect1125 = 0;
    int m_nLayerMode = 0;
    std::vector<CLayerStep> m_aLayerStep;
    int m_nLayerThumbnailStep = 0;
    int m_nLayerWaitType = 0;
    int m_nDirectPlay = 0;
    int m_nTitleDraw = 0;
    int m_nDebugAudioDelay = 1;
    int m_nGlobalInEffectType = 0;
    int m_nGlobalInEffectPattern = 0;
    int m_nGlobalInEffectDir = 0;
    int m_nGlobalInEffectSpeed = 0;
    CString m_strGlobalInEffect2dv;
    CString m_strGlobalInEffect3dv;
    int m_nGlobalOutEffectType = 0;
    int m_nGlobalOutEffectPattern = 0;
    int m_nGlobalOutEffectDir = 0;
    int m_nGlobalOutEffectSpeed = 0;
    CString m_strGlobalOutEffect2dv;
    CString m_strGlobalOutEffect3dv;
    int m_nGlobalAudioNo = 0;
    int m_nGlobalAudioDelay = 0;
    int m_nGlobalOverlayMode = 0;
    CString m_strScreenTagName[ScreenTagMax];
    CString m_strScreenTagName2[ScreenTagMax];
    int m_nWorkSpecStatus = 0;
    int m_nWorkSpecRank = 0;
    int m_nWorkSpecTime = 0;
    int m_nOwns3DCommon = 0;
    CLumora3DCommon* m_p3DCommon = nullptr;
    CKWFrameBuffer* m_p3DVideoDummy = nullptr;
    int m_nTitleCounter[TitleGroupMax] = {};
    CAutotext m_AutoText;  // its reference time is the construction time
    int m_nAutoTextUpdateOpen = 0;
    int m_nAutoTextUpdateNext = 0;
    int m_nAutoTextUpdateNextTime = 0;
    int m_nAutoTextUpdateOa = 0;
    int m_nAutoTextUpdateOaTime = 0;
    int m_nAutoTextUpdateNextRealtime = 0;
    int m_nAutoTextUpdateOaRealtime = 0;
    int m_nAutoTextUpdateNoRender = 0;
    CString m_strTitlePrefix[TitleGroupMax];
    CKWFrameBuffer m_LastComposite;
    // Where LastComposite is stale while nothing else is (canvas pixels).
    CRect m_rcCompositeStale;
    // What of LastComposite was composed since TakeCompositeChange.
    bool m_bCompositeChangedAll = true;
    CRect m_rcCompositeChanged;
    CKWFrameBuffer m_FrontFb;
    CKWFrameBuffer m_BackFb;
    std::vector<CLayer*> m_aLayers;
    std::vector<UINT> m_aActiveObjects;
    HWND m_hWnd = nullptr;
    CRect m_LastWindowRect;
    int m_nLastWindowPosX = -1;
    int m_nLastWindowPosY = -1;
    CCptDrawText m_DefaultText;
    CDrawInfo m_DefaultInfoFigure;
    CDrawInfo m_DefaultInfoPicture;
    CDrawInfo m_DefaultInfoGroup;
    int m_nDraftMode = 0;

    static int s_nDragSelectMode;
    static int s_nLayerSelectMode;
    static int s_nDragResizeMode;
    static int s_nSelectGroupMode;
    static int s_nAlignTargetMode;
};

// Places an effect-clip plane of the 3D scene over the object's rectangle:
// origin at the canvas centre, y upward, scaled to a 1920 x 1080 frame
// unless the canvas is 1920, 3840 or 7680 wide. Answers the scene's answer
// (0 without a scene interface).
int SetAfterEffects2DEffectBox(CLumora3DCommon* p3DCommon, int nObjectId, CCptDrawObject* pObject,
                               int nCanvasWidth, int nCanvasHeight);
