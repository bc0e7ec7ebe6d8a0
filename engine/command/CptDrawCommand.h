#pragma once
// CCptDrawCommand: one open caption as the programs drive it. The object
// owns the caption's document controller; the process-wide settings, the
// 3D engine, the font lists and the live objects are statics that the
// global start-up fills before the first object is made. Neighbours read
// and set several statics directly, so they are public.

#include <vector>

#include "engine/command/CptDrawFonts.h"
#include "engine/layers/ClickMode.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/primitives/DblGeometry.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

class CCptDrawEnv;
class CCptDrawIni;
class CCptDrawObject;
class CLayer;
class CCptSystemEnv2;
class CCptSystemIni;
class CFile;
struct VYR_EVENT_INFO_W;
class CLumora3DCommon;
class CLumora3DRender;
class CQvoFile;
class CQvsFile;
struct VYR_EX3D_INFO;

class CCptDrawCommand {
public:
    CCptDrawCommand();
    CCptDrawCommand(const CCptDrawCommand&) = delete;
    CCptDrawCommand& operator=(const CCptDrawCommand&) = delete;
    virtual ~CCptDrawCommand();

    // The embedded controller; never null, owned by this object.
    CLayerCtrl* GetLayerCtrl() { return &m_LayerCtrl; }

    void SetSclae(double dScale) { m_dScale = dScale; }
    double GetScale() const { return m_dScale; }
    int GetDraftMode() const { return m_nDraftMode; }
    // Also the draft mode of objects made later; the next view image is
    // recomposed.
    void SetDraftMode(int nMode);
    void SetEditFlag(int nFlag) { m_nEditFlag = nFlag; }
    CString GetErrorMessage() const { return m_strErrorMessage; }

    // The canvas's video type; a width of no known format gives the default
    // format.
    int GetVideoType();

    void InitializeQvsFile(CQvsFile* pQvsFile);
    void InitializeQvoFile(CQvoFile* pQvoFile);
    void InitializeDefault();
    void InitializeDefaultTxt();
    void InitializeDefaultPix();
    void InitializeDefaultFig();
    void InitializeDefaultGrp();

    // ---- property commands: one attribute of the selection at a time ----
    // (id, kind, value): the id names the attribute within the member's
    // group, the kind what the value points to (0 nothing, 1 BOOL int,
    // 2 int, 3 double, 4 UTF-16 text, 5 unsigned 64-bit). Each journals
    // first; objects locked with 2 are never changed.
    int SetActivePropertyCommon(int nID, int nKind, void* pValue);
    int SetActivePropertyText(int nID, int nKind, void* pValue);
    int SetActivePropertyFitting(int nID, int nKind, void* pValue);
    // Numbers: 0 the text's ruby defaults, 1..count its ruby runs.
    int SetActivePropertyRuby(std::vector<UINT>& aRubyNumbers, int nID, int nKind, void* pValue);
    int SetActivePropertyFigure(int nID, int nKind, void* pValue);
    int SetActiveProperty3D(int nID, int nKind, void* pValue);
    int SetActiveProperty3DFilterDetail(float fOpt1, float fOpt2, float fOpt3, float fOpt4, float fOpt5,
                                        DWORD dwColor1, DWORD dwColor2);
    int SetActivePropertySlide(int nID, int nKind, void* pValue);
    int SetActivePropertyPicture(int nID, int nKind, void* pValue);
    int SetActivePropertyRect(int nID, int nKind, void* pValue);
    int SetActivePropertyEllipse(int nID, int nKind, void* pValue);
    int SetActivePropertyRegPolygon(int nID, int nKind, void* pValue);
    int SetActivePropertyLine(int nID, int nKind, void* pValue);
    int SetActivePropertyPoly(int nID, int nKind, void* pValue);
    int SetActivePropertyGroup(int nID, int nKind, void* pValue);
    int SetActiveProperty3DObj(int nID, int nKind, void* pValue);
    int SetActivePropertyMovie2(int nID, int nKind, void* pValue);
    int SetActivePropertyContImage(int nID, int nKind, void* pValue);
    int SetActivePropertyAnime(int nID, int nKind, void* pValue);
    int SetActivePropertyMovie(int nID, int nKind, void* pValue);
    int SetActivePropertyContImageFileList(CStringArray& aFiles);
    int SetActivePropertyVideo(int nID, int nKind, void* pValue);
    int SetActivePropertyTimer(int nID, int nKind, void* pValue);
    int SetActivePropertyTxtTimer(int nID, int nKind, void* pValue);
    int SetActivePropertyPixTimer(int nID, int nKind, void* pValue);
    int SetActivePropertyLogo(int nID, int nKind, void* pValue);
    int SetActivePropertyAfterEffects(int nID, int nKind, void* pValue);

    // ---- layer, selection, arrangement and text-editing commands ----
    // Each journals one line before it acts (the few named below do not), so
    // a refused command is journaled too. 1 success, 0 refusal unless said.
    // Layers. Commands on the active layer answer 0 without one.
    int ApplyAutoText(int64_t tmReference, int& nMissing);  // no journal line
    int ChangeMovieCapto(const char16_t* pszPath);
    int SelectLayer(CLayer* pLayer);  // no journal line
    // Kinds 0 2D, 1 movie (the path is its file), 2 3D.
    int AddLayer(int nKind, const char16_t* pszPath);
    int DeleteLayer(int nIndex);
    int DeleteActiveLayer();
    int RenameActiveLayer(const char16_t* pszTitle);
    int SetActiveLayerVisible(BOOL bShow);
    int SetAllLayerVisible(BOOL bShow);
    int MoveActiveLayer(int nTo);
    int MoveActiveLayerFront();
    int MoveActiveLayerForward();
    int MoveActiveLayerBackward();
    int MoveActiveLayerBack();
    int SetActiveLayerMode(int nMode);
    int SetActiveLayer2DMode(int nRollMode);
    int SetActiveLayerInEffect(int nType, int nPattern, int nDir, int nSpeed, const char16_t* pszFile2dv,
                               const char16_t* pszFile3dv);
    int SetActiveLayerOutEffect(int nType, int nPattern, int nDir, int nSpeed, const char16_t* pszFile2dv,
                                const char16_t* pszFile3dv);
    int SetActiveLayerScrollLength(int nLength);
    int SetActiveLayerScrollInfo(int nStep, int nDir, int nStartMode, int nTiming, int nWait, int nQuality);
    int SetActiveLayerZoomInfo(int nSpeed, int nDelay, int nStopX, int nStopY, int nStopW, int nStopH, int nStartX,
                               int nStartY, int nStartW, int nStartH);
    int SetLayer3DScene();
    int SetLayer3DMotion(const char16_t* pszMotionFile);
    // The cropping-setting dialog on the active layer's extended 3D record;
    // its answer, the record written back only on non-zero.
    int SetLayer3DExpand();
    // The cropping-setting dialog as the draw control library exports it:
    // the record and the scene it shows; 1 when the operator confirmed.
    using CroppingDialogFn = int (*)(VYR_EX3D_INFO* pInfo, void* pScene);
    // Replaces the library's dialog (tests); null binds the library again.
    static void SetCroppingDialog(CroppingDialogFn fn);

    // Selection, points, arrangement.
    int SelectObject(CCptDrawObject* pObject, int nAdd);
    int SelectObject(const char16_t* pszTagName, int nAdd);
    int SelectObject(const POINT* pPt, int nMode);
    int SelectObjectNoLog(const POINT* pPt, int nMode);  // no journal line
    int SelectObject(RECT* pRect, int nMode);
    int SelectObjectLayerAll();
    int SelectObjectAll();
    // Directions 0 left, 1 up, 2 right, 3 down of the selection's far edge;
    // others the whole plane.
    int SelectAppend(int nDirection);
    int SelectNextObject();
    int SelectBackObject();
    int DeselectAllObject();
    int SelectPoint(int n);  // journals only when it goes ahead
    int SelectNextPoint();
    int SelectBackPoint();
    int MoveActiveObject(int dx, int dy, BOOL bSnap);
    int ResizeActiveObject(double dWidth, double dHeight, int nAnchor, BOOL bKeep);
    // bNote is journaled and has no other effect.
    int CopyActiveObject(int dx, int dy, BOOL bNote, BOOL bFlag);
    int MoveActivePoint(int nHandle, CDblPoint pt, int nMode);
    int MoveActiveObjectPoint(UINT nPointCode, int nAmount);
    int DeleteActiveObject();
    // Null leaves that name as it is; always 1.
    int SetActiveObjectName(const char16_t* pszName, const char16_t* pszName2);
    int SetActiveObjectName(const char16_t* pszName);
    int SetActiveObjectName2(const char16_t* pszName2);
    int GetActiveObjectVisible();  // no journal line
    int SetActiveObjectVisible(BOOL bShow);
    int SetActiveObjectLock(BOOL bLock);
    int GroupActiveObject(int nType);
    int UngroupActiveObject();
    int DropActiveObject(const char16_t* pszInsertPath, BOOL bFlag);
    int DropActiveObject(int nIndex, BOOL bFlag);
    int MoveActiveObjectFront();
    int MoveActiveObjectForward();
    int MoveActiveObjectBackward();
    int MoveActiveObjectBack();
    int AlignActiveObjectWithLayer(int nCode, double dLeft, double dTop, double dRight, double dBottom);
    int AlignActiveObjectWithObject(int nCode);
    int AlignActiveObjectWithKeyObject(int nCode);
    int DistributeActiveObject(int nCode);
    int DistributeActiveObject2(int nCode, int nGap);
    double GetActivePropertyPicture_RotationAngle();  // no journal line

    // Text editing of the selected text (the one selected object, a text).
    CString GetActiveTextText();               // no journal line
    int SetActiveTextText(const char16_t* psz);  // no journal line
    int SwitchActiveTextEdit(CDblPoint pt);
    int SwitchActiveTextEdit();
    int SetActiveTextSel(CDblPoint ptFrom, CDblPoint ptTo, int nMode);  // no journal line
    int SetActiveTextSel(int nStart, int nEnd);
    int AddActiveTextText(const char16_t* psz);
    int DoActiveTextKeyDown(UINT nKey, UINT nRepeat, UINT nFlags);  // journals handled keys only
    int DoActiveTextChar(UINT nChar, UINT nRepeat, UINT nFlags, BOOL bFlag);
    // Proportional -1: taken from the engine's auto-proportional font list.
    int SetActiveTextFont(const char16_t* pszName, int nProportional);
    int SetActiveTextItalic(BOOL bOn);
    int SetActiveTextBold(BOOL bOn);
    int SetActiveTextSize(int nSize, BOOL bRelative);
    int SetActiveTextScaleW(int nPercent);
    int SetActiveTextScaleH(int nPercent);
    int SetActiveTextSkewX(int nDegrees);
    int SetActiveTextSkewY(int nDegrees);
    int SetActiveTextSpace(int nSpace, BOOL bRelative);
    int SetActiveTextLineSpace(int nSpace, BOOL bRelative);
    int SetActiveTextSpaceCode(int nPercent);
    // -1 toggles, 0 horizontal, any other value vertical.
    int SetActiveTextDir(int nDir);
    int SetActiveTextVertInHor();
    int SetActiveTextAlign(int nAlign);
    int SetActiveTextVAlign(int nAlign);
    int SetActiveTextLineFeed(int nMode);
    int SetActiveTextVisible(BOOL bVisible, BOOL bAll);
    int SplintActiveText(int nMode, BOOL bFlag, int nOption);
    int CombineActiveText();
    int AddActiveTextRuby(int nFirst, int nLast, const char16_t* pszRuby);
    int ClearActiveTextRubyAll();
    int ArrowMoveActiveText(int dx, int dy, int nKeyFlags);
    int ActiveTextEqualSpacing();
    int ActiveTextProcess(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9, int n10, int n11,
                          int n12, int n13, int n14, int n15, int n16, int n17, int n18, int n19, int n20, int n21,
                          int n22, int n23, int n24, int n25, int n26, int n27, int n28);

    // ---- static accessors ----
    static void SetDefaultTxt(CCptDrawObject* p) { s_DefaultTxt = p; }
    static void SetDefaultPic(CCptDrawObject* p) { s_DefaultPic = p; }
    static void SetDefaultFig(CCptDrawObject* p) { s_DefaultFig = p; }
    static void SetDefaultGrp(CCptDrawObject* p) { s_DefaultGrp = p; }
    static int GetNtscFlag() { return s_NtscFlag; }
    static int GetNtscWhiteLevel() { return s_NtscWhiteLevel; }
    static int GetNtscBlackLevel() { return s_NtscBlackLevel; }
    static int GetNtscUpperLevel() { return s_NtscUpperLevel; }
    static int GetNtscLowerLevel() { return s_NtscLowerLevel; }
    static int GetDefaultFormat() { return s_DefaultFormat; }
    static void SetDefaultFormat(int n) { s_DefaultFormat = n; }
    static int GetDefaultDraftMode() { return s_DefaultDraftMode; }
    static void SetDefaultDraftMode(int n) { s_DefaultDraftMode = n; }
    static int GetNewStyleMode() { return s_NewStyleMode; }
    static void SetNewStyleMode(int n) { s_NewStyleMode = n; }
    static unsigned char GetClickMode() { return s_clickMode.ClickMode; }
    static void SetClickMode(unsigned char n) { s_clickMode.ClickMode = n; }
    static int GetRelativePathMode() { return s_RelativePathMode; }
    static CString GetRelativePathPath() { return s_RelativePathPath; }
    static void SetRelativePathMode(int n) { s_RelativePathMode = n; }
    static void SetRelativePathPath(const char16_t* psz) { s_RelativePathPath = psz; }
    static void SetRelativePath(int nMode, const char16_t* psz)
    {
        s_RelativePathMode = nMode;
        s_RelativePathPath = psz;
    }
    static CKWFrameBuffer* GetDummpyInputVideo() { return &s_fbDummy; }
    static CCptDrawFonts* GetCptDrawFonts() { return &s_fonts; }
    static CLumora3DCommon* Get3DCommon() { return s_p3DCommon; }

    // ---- process-wide state ----
    static std::vector<CCptDrawCommand*> s_List;
    static CString s_AppName;
    static CString s_TempFolder;
    static CCptDrawFonts s_fonts;
    static HWND s_h3DWnd;
    static CLumora3DRender* s_p3DRender;
    static CLumora3DCommon* s_p3DCommon;
    static int s_3DEngineFlag;
    static int s_renderMaxChannel;
    static CKWFrameBuffer s_fbDummy;
    static CCptDrawObject* s_DefaultTxt;
    static CCptDrawObject* s_DefaultPic;
    static CCptDrawObject* s_DefaultFig;
    static CCptDrawObject* s_DefaultGrp;
    static int s_DefaultFormat;
    static int s_DefaultDraftMode;
    static int s_NewStyleMode;
    static tagCLICK_MODE s_clickMode;
    static int s_RelativePathMode;
    static CString s_RelativePathPath;
    static int s_NtscFlag;
    static int s_NtscWhiteLevel;
    static int s_NtscBlackLevel;
    static int s_NtscUpperLevel;
    static int s_NtscLowerLevel;
    static int s_FilterFlicker;
    static int s_FilterKey0;
    static int s_SaveTiff;
    static int s_SaveBandLimit;
    static int s_ScrollDiv;
    static int s_ScrollHMax;
    static int s_ScrollVMax;
    static int s_AnimeStartWaitMode;
    static int s_AnimeStartWaitMode2;
    static int s_AnimeCommonMultiple;
    static int s_SlideInitMode;
    static int s_SlideInitDir;
    static int s_SlideInitSpeed;
    static int s_EffectDefaultSpeed;
    static int s_EffectInType;
    static int s_EffectInSpeed;
    static int s_EffectOutType;
    static int s_EffectOutSpeed;
    static int s_OpenSelectReset;
    static int s_OpenStyleReset;
    static int s_BackCopy;
    static int s_LayerNew3D;
    static int s_3DStandbyFrame;
    static int s_LoopTakeCount;
    static CString s_PreRenderMovieFolder;
    static CString s_PreRenderContImageServerFolder;
    static CString s_PreRenderContImageLocalFolder;
    static int s_TextCompComp;
    static int s_TextHJustified;
    static int s_FontSizeNegative;
    static int s_ObjectHideLock;
    static int s_GroupCountLimit;
    static int s_PixLoadAspect;
    static int s_PixEps;
    static int s_IsEnable3DSupport;
    static int s_IsEnableMovieSupport;
    static int s_IsEnableXR7700Support;
    static int s_IsEnableLegacySupport;
    static CString s_itemName_Text;
    static CString s_itemName_Picture;
    static CString s_itemName_Rect;
    static CString s_itemName_Ellipse;
    static CString s_itemName_RegPolygon;
    static CString s_itemName_Line;
    static CString s_itemName_Polygon;
    static CString s_itemName_Polyline;
    static CString s_itemName_BezierCurve;
    static CString s_itemName_SplineCurve;
    static CString s_itemName_Group;
    static CString s_itemName_SlideIn;
    static CString s_itemName_SlideOut;
    static CString s_itemName_Anime;
    static CString s_itemName_3DObj;
    static CString s_itemName_ContImage;
    static CString s_itemName_Video;
    static CString s_itemName_Timer;
    static CString s_itemName_Logo;

    // ---- global start-up and shut-down, the 3D engine, and the file,
    // image and format commands ----
    // The start-up record: SetupGlobal fills it from the settings objects,
    // the program completes the fields marked "caller", and InitializeGlobal
    // reads it once. Texts include their terminator; pointers name texts of
    // the caller that live until InitializeGlobal returns.
    struct INITIALIZE_INFO {
        char16_t szTempName[257];
        char16_t szCashFolder[261];
        char16_t szAppName[257];
        int nFileCashMode;
        int nScrollDiv;
        int nScrollHMax;
        int nScrollVMax;
        int nAnimeStartWaitMode;
        int nAnimeStartWaitMode2;
        int nSlideInitMode;
        int nSlideInitDir;
        int nSlideInitSpeed;
        int nEffectDefaultSpeed;
        int nEffectInType;
        int nEffectInSpeed;
        int nEffectOutType;
        int nEffectOutSpeed;
        int nDefaultFormat;
        int nOpenSelectReset;
        int nAnimeCommonMultiple;
        int nOpenStyleReset;
        int nBackCopy;
        int nNtscFlag;
        int nNtscWhiteLevel;
        int nNtscBlackLevel;
        int nNtscUpperLevel;
        int nNtscLowerLevel;
        int nFilterFlicker;
        int nFilterKey0;
        int nSaveTiff;
        int nSaveBandLimit;             // caller
        int nLayerNew3D;
        int n3DStandbyFrame;
        const char16_t* pszPreRenderMovieFolder;
        const char16_t* pszPreRenderContImageServerFolder;
        const char16_t* pszPreRenderContImageLocalFolder;
        int nLoopTakeCount;
        int bEnable3DSupport;
        int bEnableMovieSupport;
        int bEnableXR7700Support;
        int bEnableLegacySupport;
        int nSelectArea;
        int nKeyMovePointDir;
        int nObjectHideLock;            // caller
        float fDef3DBlurBlend;
        int nFontSizeNegative;
        int bEnterSelAll;
        int nLineFeedType;
        int bSwapHomeKey;
        int nTextCompComp;
        int nTextHJustified;
        int nPictureEdgeOption;
        int nPixLoadAspect;
        int nPixEps;
        int bAnti256;
        int bGroupInitOpen;
        int nGroupCountLimit;
        int bLogoIncludeEdge;           // caller
        int nLogoWidth;                 // caller; 1050 when not positive
        int nLogoHeight;                // caller; 220 when not positive
        const char16_t* pszLogoSampleDir; // caller
        char16_t szFontListFile[261];
        char16_t szAutoPropFontListFile[261];
        int nFontSortMode;
        const char16_t* pszItemName[19]; // caller; kinds in title-group order
        int nRenderMaxChannel;          // caller
    };

    static void SetupGlobal(INITIALIZE_INFO& info, const char16_t* pszAppName, const char16_t* pszTempName,
                            CCptSystemEnv2* pSystemEnv, CCptSystemIni* pSystemIni, CCptDrawEnv* pDrawEnv,
                            CCptDrawIni* pDrawIni, int nDefaultFormat);
    static void InitializeGlobal(INITIALIZE_INFO* pInfo);
    static void FinalizeGloabal();
    static void Create3DEngine();
    static void Delete3DEngine();
    // The caller keeps both: the engine never releases them.
    static void Set3DEngine(CLumora3DRender* pRender, CLumora3DCommon* p3DCommon);
    static void ResetDummyInputVideo();
    // Deep copy into s_fbDummy; null leaves it empty.
    static void SetDummyInputVideo(CKWFrameBuffer* pFb);

    int OpenNew();
    int OpenQvo(const char16_t* pszPath, int bFlag);
    int OpenLay(const char16_t* pszPath);
    int OpenDat(const char16_t* pszPath, VYR_EVENT_INFO_W* pInfo, int nMode);
    int OpenDatAutotext(const char16_t* pszPath, VYR_EVENT_INFO_W* pInfo);
    int CheckOpenDat(const char16_t* pszPath);
    int AppendQvo(const char16_t* pszPath, int nA, int nB);
    // Appending a data file is not supported: always 0.
    int AppendDat(const char16_t* pszPath, int nA, int nB);
    int AppendLayerQvo(const char16_t* pszPath);
    void Normalize();
    int CheckSave();
    int SaveQvo(const char16_t* pszPath, int bFlag, CStringArray& arrErrors);
    int SaveDat(const char16_t* pszPath, int nA, int nB, VYR_EVENT_INFO_W* pInfo, VYR_EVENT_INFO_W* pInfo2,
                CStringArray& arrErrors);
    // The second event record is not used by this form.
    int SaveDat(const char16_t* pszPath, const char16_t* pszPath2, int nA, int nB, VYR_EVENT_INFO_W* pInfo,
                VYR_EVENT_INFO_W* pInfo2, CStringArray& arrErrors);
    int SaveImage(const char16_t* pszPath, int bFlag, CStringArray& arrErrors);
    int LoadFile(CFile* pFile);
    int SaveFile(CFile* pFile);
    // 0 when nFormat is the canvas's format already, else the reload result;
    // the default format follows nFormat even when the reload fails.
    int ChangeCaptoFormat(int nFormat, int nMode);
    UINT GetBaseWidth();
    UINT GetBaseHeight();
    UINT GetActiveLayerWidth();
    UINT GetActiveLayerHeight();
    void DoNtscFilter(CKWFrameBuffer* pFb);
    // The controller's composite, owned by the controller.
    CKWFrameBuffer* GetViewImage(int x, int y, int& dx, int& dy, int nMargin);
    int GetExportImage(CKWFrameBuffer* pOut);
    void SetCaptoTitle(const char16_t* pszTitle);
    // Slots 0 to 9; another slot changes nothing.
    void SetScreenTagName1(int n, const char16_t* pszName);
    void SetScreenTagName2(int n, const char16_t* pszName);
    int ReplaceTextW(const char16_t* pszFind, const char16_t* pszReplace, int nFlags);
    // Adds to pCounters[code] (at least 8 ints) and appends messages to
    // arrList; neither is reset first.
    void CheckPixEmbededStatus(int* pCounters, CStringArray& arrList);
    void ChangePixEmbeded(int bEmbed);
    // The draw file and the pictures and movie beside it; 1 when any exist.
    static int GetQvoFileList(const char16_t* pszPath, CStringArray& arrFiles);
    void SetSaveTempFolderName(const char16_t* pszName);
    // ---- end of the start-up, 3D engine, file, image and format block ----

private:
    // Decodes a property value into its five readings and journals the
    // call under pszName; 0 for a kind outside 0..5.
    int SetActiveProperty_Header(const char16_t* pszName, int nID, int nKind, void* pValue, int& bValue,
                                 int& nValue, double& dValue, CString& strValue, uint64_t& nValue64);
    // The single object a single-object member works on: its kind code
    // (folded when several are selected) and the object, null when none.
    int ActiveSingleObject(CCptDrawObject** ppObject);

public:
    // ---- clipboard and new objects; picture, slide, logo, style and
    // conversion commands ----
    // Each journals first. A new object is rendered, added to the active
    // layer and made the single selection; without an active layer it is
    // deleted again and the command answers 0.
    int ClipbordCopy(int x, int y, BOOL bFlag);
    int ClipbordCut(int x, int y, BOOL bFlag);
    // 2 for a picture made from an image on the clipboard, else the draw
    // file's paste result.
    UINT ClipbordPaste(int x, int y, BOOL bFlag, BOOL bInsert);
    int AddNewText(CDblPoint p1, CDblPoint p2, int nBox);
    int AddNewNextLineText();
    int AddNewPix(CDblPoint pt, const char16_t* pszPath, int32_t nOption, BOOL bAdd);
    int AddNewPixEmb(CDblPoint pt, CKWFrameBuffer* pImage, const char16_t* pszName, int32_t nValue);
    int AddNewRect(CDblPoint p1, CDblPoint p2, int nCorners);
    int AddNewEllipse(CDblPoint p1, CDblPoint p2, int nSector);
    int AddNewRegPolygon(CDblPoint p1, CDblPoint p2, int nStar);
    int AddNewPolygon(std::vector<CDblPoint>* pPoints);
    int AddNewPolyline(std::vector<CDblPoint>* pPoints);
    int AddNewSplineCurve(std::vector<CDblPoint>* pPoints);
    int AddNewBezierCurve(std::vector<CDblPoint>* pPoints);
    int AddNewLine(CDblPoint p1, CDblPoint p2);
    int AddNew3D(CDblPoint pt, const char16_t* pszPath);
    int AddNewGroup(CDblPoint p1, CDblPoint p2);
    int AddNewSlide(CDblPoint p1, CDblPoint p2, int nOut);
    int AddNewAnime(CDblPoint pt, const char16_t* pszPath, BOOL bKeepInside);
    int AddNewMovie(CDblPoint pt, const char16_t* pszPath);
    int AddNewContImage(CDblPoint pt, CStringArray& aFiles);
    int AddNewVideo(CDblPoint p1, CDblPoint p2);
    int AddNewTxtTimer(CDblPoint pt);
    int AddNewPixTImer(CDblPoint pt, const char16_t* pszPath);
    int AddNewLogo(CDblPoint p1, CDblPoint p2);

    int SetActivePictureEmbedded(BOOL bEmbed);
    int ReloadActivePicture();
    int UpdateActivePicture(CKWFrameBuffer* pImage, int dx, int dy);
    int TrimActivePictureOrg(int nLeft, int nTop, int nRight, int nBottom);
    int SwapActiveSlide();
    int CopyActiveSlide();
    int ChangeActiveLogoID(const char16_t* pszID, const char16_t* pszPath, bool bMono);
    int ChangeActiveLogoID2(const char16_t* pszID, const char16_t* pszPath, bool bMono, int nEdgeSize,
                            DWORD dwEdgeColor);
    int ApplyActiveObjectStyle(CCptDrawObject* pStyle, BOOL b1, BOOL b2, BOOL b3, BOOL b4, BOOL b5, BOOL b6,
                               BOOL b7, BOOL b8, BOOL b9, BOOL b10, BOOL b11, BOOL b12);
    int ConvertHsbActiveObject(int nHue, int nSaturation, int nBrightness, int nFlags);
    int CopyObjectPalette(const char16_t* pszPaletteFile, const char16_t* pszImagePack, const char16_t* pszNote,
                          int bAtPoint, double x, double y, int nInsert);
    int SetActiveObjectBodyBrush(_KWK_BRUSH& brush);
    int SetActiveObjectBodySolidColor(DWORD dwColor);
    // 0..7: whether the reference has a cache id, whether the cache holds
    // it, and whether the path names an existing file. Mode 2 embeds an
    // existing unembedded file (strCacheId receives the id); mode 1 clears
    // the id of an embedded picture whose file exists.
    int CheckPixEmbedded(CString& strPath, CString& strCacheId, int nMode);
    int IsConvertActiveObject(int nKind);
    int ConvertActiveObject(int nKind);
    int MoveObject(int a, int b, int c, int d, int e, int f, int g);
    int ReloadMovieObject(const char16_t* pszPath);
    int ReplaceAfterEffectsMovie(const char16_t* pszFrom, const char16_t* pszTo);
    int FitLogoSize();
    int FitLogoArea();
    int AlignLogoV();
    int AlignLogoH();
    int ChangeLogoEdgeSize(int nSize);
    int ClearLogoEdge();

private:
    // The aspect mode a new text takes on this canvas: 0 standard
    // definition, 1 the other formats, the default format otherwise.
    int CanvasAspectMode();
    // Create, add to the active layer and select (bAdd: beside the
    // selection); 0, the object deleted, without an active layer.
    int AddNewFinish(CCptDrawObject* pObject, int bAdd = 0);
    int AddNewBox(int nCode, CDblPoint p1, CDblPoint p2, int nOption);
    int AddNewPoints(int nCode, std::vector<CDblPoint>* pPoints);
public:
    // ---- end of the clipboard, new-object and picture block ----

protected:
    CLayerCtrl m_LayerCtrl;
    HWND m_hWnd = nullptr;
    double m_dScale = 1.0;
    int m_nDraftMode = 0;
    int m_nEditFlag = -1;
    CString m_strErrorMessage;
    CString m_strSaveTempFolder;
};
