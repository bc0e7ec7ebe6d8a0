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
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

class CCptDrawObject;
class CLumora3DCommon;
class CLumora3DRender;
class CQvoFile;
class CQvsFile;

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
