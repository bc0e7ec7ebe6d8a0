#pragma once
// CLayer: one layer of a caption document. It owns the draw objects of the
// layer in four lists (in-slide pieces, anime pieces, ordinary objects,
// out-slide pieces), keeps the layer's playout settings as plain data and
// caches five images: the composed layer image and the four part images it
// is built from, each behind its own dirty flag.
//
// Object numbers address an object inside the layer: in-slide piece i is
// 1000 + i, anime piece i 3000 + i, ordinary object i 5000 + i, out-slide
// piece i 7000 + i, each range holding i from 0 to 1999.
//
// A layer's LayerMode (0 2D, 1 2D without anime front and back images,
// 2 3D) is its own; the controller's layer mode is another field. A 3D
// layer renders through the caller's scene interface, which the layer never
// keeps between calls.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"
#include "system/base/VyrRecords.h"

class CCptDrawObject;
class CCptDrawGroup;
class CCptDrawText;
class CDrawChar;
class CLumora3DCommon;
class CDrawInfo;
struct _KWK_BRUSH;
namespace ovrin::plumo {
class CTimerCtrl;
class CTimerObject;
}

class CLayer {
public:
    // One key of the extended-3D frame list.
    struct EX3D_FRAME {
        CString tag;        // name shown to the operator
        int32_t pos = 0;    // key frame
        int32_t x = 0, y = 0;
        int32_t w = 0, h = 0;   // 0 or less: the size of the cut-out group
        float rotate = 0;   // about the view axis
        int32_t take = 0;   // 1: a take point
        int32_t skip = 0;   // non-zero: the key carries no position
    };

    static constexpr int SOUND_MAX = 100;

    CLayer();
    CLayer(double dWidth, double dHeight, HWND hWnd, const char16_t* pszTitle, double dBaseWidth,
           double dBaseHeight);
    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;
    virtual ~CLayer();

    int Create(double dWidth, double dHeight, const char16_t* pszTitle, double dBaseWidth, double dBaseHeight);
    double AddWidth(double d);
    double AddHeight(double d);

    // ---- Sizes and plain settings ----
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(const char16_t* psz) { m_strTitle = psz; }
    // The roll length while rolling horizontally, else the canvas width.
    double GetWidth() const { return m_nRollType == 1 ? m_dWidth : m_dBaseWidth; }
    void SetWidth(double d) { m_dWidth = d; }
    // The roll length while rolling vertically, else the canvas height.
    double GetHeight() const { return m_nRollType == 2 ? m_dHeight : m_dBaseHeight; }
    void SetHeight(double d) { m_dHeight = d; }
    double GetBaseWidth() const { return m_dBaseWidth; }
    void SetBaseWidth(double d) { m_dBaseWidth = d; }
    double GetBaseHeight() const { return m_dBaseHeight; }
    void SetBaseHeight(double d) { m_dBaseHeight = d; }
    HWND GetWnd() const { return m_hWnd; }
    void SetWnd(HWND h) { m_hWnd = h; }
    int IsInvalidate() const { return m_nInvalidate; }
    int GetShow() const { return m_nShow; }
    void SetShow(int n) { m_nShow = n; }
    int GetOpen() const { return m_nOpen; }
    void SetOpen(int n) { m_nOpen = n; }
    int GetDefEffectSpeed() const { return m_nDefEffectSpeed; }
    void SetDefEffectSpeed(int n) { m_nDefEffectSpeed = n; }

    int GetInEffectType() const { return m_nInEffectType; }
    void SetInEffectType(int n) { m_nInEffectType = n; }
    int GetInEffectPattern() const { return m_nInEffectPattern; }
    void SetInEffectPattern(int n) { m_nInEffectPattern = n; }
    int GetInEffectDir() const { return m_nInEffectDir; }
    void SetInEffectDir(int n) { m_nInEffectDir = n; }
    int GetInEffectSpeed() const { return m_nInEffectSpeed; }
    void SetInEffectSpeed(int n) { m_nInEffectSpeed = n; }
    CString GetInEffect2dv() const { return m_strInEffect2dv; }
    void SetInEffect2dv(const char16_t* psz) { m_strInEffect2dv = psz; }
    CString GetInEffect3dv() const { return m_strInEffect3dv; }
    void SetInEffect3dv(const char16_t* psz) { m_strInEffect3dv = psz; }
    int GetOutEffectType() const { return m_nOutEffectType; }
    void SetOutEffectType(int n) { m_nOutEffectType = n; }
    int GetOutEffectPattern() const { return m_nOutEffectPattern; }
    void SetOutEffectPattern(int n) { m_nOutEffectPattern = n; }
    int GetOutEffectDir() const { return m_nOutEffectDir; }
    void SetOutEffectDir(int n) { m_nOutEffectDir = n; }
    int GetOutEffectSpeed() const { return m_nOutEffectSpeed; }
    void SetOutEffectSpeed(int n) { m_nOutEffectSpeed = n; }
    CString GetOutEffect2dv() const { return m_strOutEffect2dv; }
    void SetOutEffect2dv(const char16_t* psz) { m_strOutEffect2dv = psz; }
    CString GetOutEffect3dv() const { return m_strOutEffect3dv; }
    void SetOutEffect3dv(const char16_t* psz) { m_strOutEffect3dv = psz; }
    int GetAudioNo() const { return m_nAudioNo; }
    void SetAudioNo(int n) { m_nAudioNo = n; }
    int GetAudioDelay() const { return m_nAudioDelay; }
    void SetAudioDelay(int n) { m_nAudioDelay = n; }
    int GetOverlayMode() const { return m_nOverlayMode; }
    void SetOverlayMode(int n) { m_nOverlayMode = n; }

    // ---- Roll, zoom and cut settings ----
    int GetRollType() const { return m_nRollType; }
    // A roll type t other than 0 also sets the direction t - 1.
    void SetRollType(int n);
    int GetRollStep() const { return m_nRollStep; }
    void SetRollStep(int n) { m_nRollStep = n; }
    int GetRollDir() const { return m_nRollDir; }
    void SetRollDir(int n) { m_nRollDir = n; }
    int GetRollStartMode() const { return m_nRollStartMode; }
    void SetRollStartMode(int n) { m_nRollStartMode = n; }
    int GetRollTiming() const { return m_nRollTiming; }
    void SetRollTiming(int n) { m_nRollTiming = n; }
    int GetRollWait() const { return m_nRollWait; }
    void SetRollWait(int n) { m_nRollWait = n; }
    int GetRollQuality() const { return m_nRollQuality; }
    void SetRollQuality(int n) { m_nRollQuality = n; }
    int GetRollSpec() const { return m_nRollSpec; }
    void SetRollSpec(int n) { m_nRollSpec = n; }
    int GetRollLimit() const { return m_nRollLimit; }
    void SetRollLimit(int n) { m_nRollLimit = n; }
    int GetRollLimitAreaX() const { return m_nRollLimitAreaX; }
    void SetRollLimitAreaX(int n) { m_nRollLimitAreaX = n; }
    int GetRollLimitAreaY() const { return m_nRollLimitAreaY; }
    void SetRollLimitAreaY(int n) { m_nRollLimitAreaY = n; }
    int GetRollLimitAreaW() const { return m_nRollLimitAreaW; }
    void SetRollLimitAreaW(int n) { m_nRollLimitAreaW = n; }
    int GetRollLimitAreaH() const { return m_nRollLimitAreaH; }
    void SetRollLimitAreaH(int n) { m_nRollLimitAreaH = n; }
    int GetZoomType() const { return m_nZoomType; }
    void SetZoomType(int n) { m_nZoomType = n; }
    int GetZoomSpeed() const { return m_nZoomSpeed; }
    void SetZoomSpeed(int n) { m_nZoomSpeed = n; }
    int GetZoomDelay() const { return m_nZoomDelay; }
    void SetZoomDelay(int n) { m_nZoomDelay = n; }
    int GetZoomStopX() const { return m_nZoomStopX; }
    void SetZoomStopX(int n) { m_nZoomStopX = n; }
    int GetZoomStopY() const { return m_nZoomStopY; }
    void SetZoomStopY(int n) { m_nZoomStopY = n; }
    int GetZoomStopW() const { return m_nZoomStopW; }
    void SetZoomStopW(int n) { m_nZoomStopW = n; }
    int GetZoomStopH() const { return m_nZoomStopH; }
    void SetZoomStopH(int n) { m_nZoomStopH = n; }
    int GetZoomStartX() const { return m_nZoomStartX; }
    void SetZoomStartX(int n) { m_nZoomStartX = n; }
    int GetZoomStartY() const { return m_nZoomStartY; }
    void SetZoomStartY(int n) { m_nZoomStartY = n; }
    int GetZoomStartW() const { return m_nZoomStartW; }
    void SetZoomStartW(int n) { m_nZoomStartW = n; }
    int GetZoomStartH() const { return m_nZoomStartH; }
    void SetZoomStartH(int n) { m_nZoomStartH = n; }
    int GetCutType() const { return m_nCutType; }
    void SetCutType(int n) { m_nCutType = n; }

    // Cut entries (object number, start, end, take) and takes (type, time).
    // The indexed getters raise std::invalid_argument outside their list;
    // the setters grow the list to reach the index.
    int GetCutObjectCount() const { return int(m_aCutObjectIndex.size()); }
    UINT GetCutObjectIndex(int i) const;
    UINT GetCutObjectStart(int i) const;
    UINT GetCutObjectEnd(int i) const;
    UINT GetCutObjectTake(int i) const;
    void SetCutObjectIndex(int i, UINT n);
    void SetCutObjectStart(int i, UINT n);
    void SetCutObjectEnd(int i, UINT n);
    void SetCutObjectTake(int i, UINT n);
    void AddCutObject(UINT nNumber, UINT nStart, UINT nEnd, UINT nTake);
    void RemoveCutObjectAll();
    int GetCutTakeCount() const { return int(m_aCutTakeType.size()); }
    UINT GetCutTakeType(int i) const;
    UINT GetCutTakeTime(int i) const;
    void SetCutTakeType(int i, UINT n);
    void SetCutTakeTime(int i, UINT n);
    void AddCutTake(UINT nType, UINT nTime);
    void RemoveCutTakeAll();
    // The object of cut entry i, or null.
    CCptDrawObject* GetCutObject(int i);

    // ---- 3D scene settings ----
    int Get3DStandbyFrame() const { return m_n3DStandbyFrame; }
    void Set3DStandbyFrame(int n) { m_n3DStandbyFrame = n; }
    int Get3DSortMode() const { return m_n3DSortMode; }
    void Set3DSortMode(int n) { m_n3DSortMode = n; }
    int Get3DScenePersMode() const { return m_n3DScenePersMode; }
    void Set3DScenePersMode(int n) { m_n3DScenePersMode = n; }
    float Get3DScenePersCenterX() const { return m_f3DScenePersCenterX; }
    void Set3DScenePersCenterX(float f) { m_f3DScenePersCenterX = f; }
    float Get3DScenePersCenterY() const { return m_f3DScenePersCenterY; }
    void Set3DScenePersCenterY(float f) { m_f3DScenePersCenterY = f; }
    int Get3DSceneCameraZDistanceMode() const { return m_n3DSceneCameraZDistanceMode; }
    void Set3DSceneCameraZDistanceMode(int n) { m_n3DSceneCameraZDistanceMode = n; }
    float Get3DSceneCameraZDistanceValue() const { return m_f3DSceneCameraZDistanceValue; }
    void Set3DSceneCameraZDistanceValue(float f) { m_f3DSceneCameraZDistanceValue = f; }
    VYR3D_LIGHT_INFO Get3DSceneLightInfo() const { return m_3DSceneLightInfo; }
    void Set3DSceneLightInfo(const VYR3D_LIGHT_INFO& info) { m_3DSceneLightInfo = info; }
    int Get3DSceneCapFrame() const { return m_n3DSceneCapFrame; }
    void Set3DSceneCapFrame(int n) { m_n3DSceneCapFrame = n; }
    int Get3DPreLoad() const { return m_n3DPreLoad; }
    void Set3DPreLoad(int n) { m_n3DPreLoad = n; }
    int Get3DBackCopy() const { return m_n3DBackCopy; }
    void Set3DBackCopy(int n) { m_n3DBackCopy = n; }
    int Get3DPreRender() const { return m_n3DPreRender; }
    void Set3DPreRender(int n) { m_n3DPreRender = n; }
    // Sound slots 0..99; an index outside raises std::invalid_argument.
    const CString& Get3DSoundPath(int i) const;
    void Set3DSoundPath(int i, const char16_t* psz);
    int Get3DSoundDelay(int i) const;
    void Set3DSoundDelay(int i, int n);
    // The light the scene gets unless the document sets another.
    static VYR3D_LIGHT_INFO DefaultLightInfo();

    // ---- Extended 3D timing ----
    int GetEx3D_SpeedMode() const { return m_nEx3D_SpeedMode; }
    void SetEx3D_SpeedMode(int n) { m_nEx3D_SpeedMode = n; }
    int GetEx3D_Speed() const { return m_nEx3D_Speed; }
    void SetEx3D_Speed(int n) { m_nEx3D_Speed = n; }
    int GetEx3D_StartWait() const { return m_nEx3D_StartWait; }
    void SetEx3D_StartWait(int n) { m_nEx3D_StartWait = n; }
    int GetEx3D_StopWait() const { return m_nEx3D_StopWait; }
    void SetEx3D_StopWait(int n) { m_nEx3D_StopWait = n; }
    int GetEx3D_IsSmooth() const { return m_nEx3D_IsSmooth; }
    void SetEx3D_IsSmooth(int n) { m_nEx3D_IsSmooth = n; }
    int GetEx3D_IsLock() const { return m_nEx3D_IsLock; }
    void SetEx3D_IsLock(int n) { m_nEx3D_IsLock = n; }
    std::vector<EX3D_FRAME>& GetEx3D_Frame() { return m_aEx3D_Frame; }
    int GetEx3D_Frame_Size() const { return int(m_aEx3D_Frame.size()); }
    // Raises std::invalid_argument outside the list.
    EX3D_FRAME& GetEx3D_Frame_Data(int i);

    ovrin::plumo::CTimerCtrl* GetTimerCtrl() const { return m_pTimerCtrl; }
    void SetTimerCtrl(ovrin::plumo::CTimerCtrl* p) { m_pTimerCtrl = p; }

    int GetLayerMode() const { return m_nLayerMode; }
    void SetLayerMode(int n) { m_nLayerMode = n; }
    int GetCompositeObject() const { return m_nCompositeObject; }
    void SetCompositeObject(int n) { m_nCompositeObject = n; }
    int GetCompositeSlideIn() const { return m_nCompositeSlideIn; }
    void SetCompositeSlideIn(int n) { m_nCompositeSlideIn = n; }
    int GetCompositeSlideOut() const { return m_nCompositeSlideOut; }
    void SetCompositeSlideOut(int n) { m_nCompositeSlideOut = n; }
    int GetCompositeAnime() const { return m_nCompositeAnime; }
    void SetCompositeAnime(int n) { m_nCompositeAnime = n; }
    CString GetLayerID() const { return m_strLayerID; }
    void SetLayerID(const char16_t* psz) { m_strLayerID = psz; }
    int GetAnimeInvalid() const { return m_nAnimeInvalid; }
    void SetAnimeInvalid(int n) { m_nAnimeInvalid = n; }
    int GetObjectInvalid() const { return m_nObjectInvalid; }
    void SetObjectInvalid(int n) { m_nObjectInvalid = n; }
    int GetSlideInvalid() const { return m_nSlideInvalid; }
    void SetSlideInvalid(int n) { m_nSlideInvalid = n; }
    int GetLastLayerPosX() const { return m_nLastLayerPosX; }
    int GetLastLayerPosY() const { return m_nLastLayerPosY; }
    int GetLastObjectsPosX() const { return m_nLastObjectsPosX; }
    int GetLastObjectsPosY() const { return m_nLastObjectsPosY; }
    int GetStereoMode() const { return m_nStereoMode; }
    void SetStereoMode(int n) { m_nStereoMode = n; }
    int Get3DAnimeRead() const { return m_n3DAnimeRead; }
    void Set3DAnimeRead(int n) { m_n3DAnimeRead = n; }

    static int GetStartWaitMode2() { return s_nStartWaitMode2; }
    static void SetStartWaitMode2(int n) { s_nStartWaitMode2 = n; }
    static CString GetTempName() { return s_tempName; }
    static void SetTempName(const char16_t* psz) { s_tempName = psz; }

    // ---- Objects ----
    // The layer takes ownership of every object added or inserted.
    int AddObject(CCptDrawObject* pObject);
    int AddObject2(CCptDrawObject* pObject);
    void InsertObject(int nIndex, CCptDrawObject* pObject);
    int AddInSlide(CCptDrawObject* pObject, int bKeepEffect);
    int AddOutSlide(CCptDrawObject* pObject, int bKeepEffect);
    int AddAnime(CCptDrawObject* pObject);
    CCptDrawObject* GetObjectW(int nNumber) const;
    // Always 1; a number inside a range but past its list's end raises
    // std::invalid_argument.
    int DeleteObject(int nNumber);
    int GetObjectMax() const { return int(m_aObjects.size()); }
    int GetAnimeMax() const { return int(m_aAnime.size()); }
    int GetSlideInMax() const { return int(m_aSlideIn.size()); }
    int GetSlideOutMax() const { return int(m_aSlideOut.size()); }
    int GetAllObjectMax() const { return GetObjectMax() + GetAnimeMax() + GetSlideInMax() + GetSlideOutMax(); }
    std::vector<CCptDrawObject*>& GetObjectsArray() { return m_aObjects; }
    std::vector<CCptDrawObject*>& GetAnimeArray() { return m_aAnime; }
    std::vector<CCptDrawObject*>& GetSlideInArray() { return m_aSlideIn; }
    std::vector<CCptDrawObject*>& GetSlideOutArray() { return m_aSlideOut; }
    // Renders every object again, innermost group members first, and drops
    // all images.
    void RefreshAllObjects();

    void InvalidateObject() { m_nObjectInvalid = 1; m_nInvalidate = 1; }
    // One object changed within rc (canvas pixels: its box before and after
    // the change); the rest of the objects' image stands. The view's image
    // of the layer then draws the objects again inside that box alone.
    void InvalidateObjectBox(const CRect& rc);
    void InvalidateSlide() { m_nSlideInvalid = 1; m_nInvalidate = 1; }
    void InvalidateAnime() { m_nAnimeInvalid = 1; m_nInvalidate = 1; }
    void InvalidateAll();

    // ---- Images ----
    // Each answers one of the layer's own frame buffers, or null. mag 1 asks
    // for a double-size image.
    CKWFrameBuffer* GetLayerFb2(CLumora3DCommon* pScene, CKWFrameBuffer* pVideoDummy, int nPosX, int nPosY,
                                int bForce, int nMag);
    CKWFrameBuffer* GetAnimeFrontFb(int nMag);
    CKWFrameBuffer* GetAnimeBackFb(int nMag);
    CKWFrameBuffer* GetObjectsFb(CLumora3DCommon* pScene, CKWFrameBuffer* pVideoDummy);
    CKWFrameBuffer* GetObjectsFb2(CLumora3DCommon* pScene, CKWFrameBuffer* pVideoDummy, int nPosX, int nPosY,
                                  CKWFrameBuffer* pTarget, int bForce, int nMag);
    // Draws every object at the effective size into the caller's buffer;
    // reads and changes no flag.
    CKWFrameBuffer* GetObjectsFbFull(CLumora3DCommon* pScene, CKWFrameBuffer* pVideoDummy, CKWFrameBuffer* pTarget);
    CKWFrameBuffer* GetSlideFb(int nMag);
    void UpdateLayer3DFrameBuffer(CLumora3DCommon* pScene, std::vector<CCptDrawObject*>& objects);
    void ReleaseFB();
    CKWFrameBuffer* GetLayerFbDirect() { return &m_LayerFb; }

    // ---- Searches and tests ----
    // The first group of the ordinary objects marked as cut-out target,
    // members searched depth first; null when none.
    CCptDrawGroup* SearchCutoutTarget();
    CCptDrawGroup* SearchCutoutTarget_Group(CCptDrawGroup* pGroup);
    // 1 when any object (group members one by one) lies wholly off the
    // canvas.
    int IsOutObject();
    int IsOutObject_Group(CCptDrawGroup* pGroup, RECT rcCanvas);
    int IsEnableAnime();

    // ---- Roll arithmetic ----
    void ChangeScrollStepFromFrame(int nFrames);
    int CalcScrollTotalFrame();

    // ---- 3D scene: the layer's side of the scene exchange ----
    // The scene belongs to the caller; the layer keeps no pointer to it
    // between calls (Layer3D.cpp, Layer3DObject.cpp, Layer3DTexture.cpp).
    void Create3DScene(int nMotion, int nTiming, CLumora3DCommon* pScene, CKWFrameBuffer* pBackground);
    void Delete3DScene(CLumora3DCommon* pScene);
    int Update3DObject(CLumora3DCommon* pScene, std::vector<CCptDrawObject*>& objects);
    void Update3DPers(CLumora3DCommon* pScene);
    void Capture3DScene(CKWFrameBuffer* pTarget, CLumora3DCommon* pScene, UINT nWidth, UINT nHeight, int nFrame);
    void Capture3DSceneMag(CKWFrameBuffer* pTarget, CLumora3DCommon* pScene, UINT nWidth, UINT nHeight, int nFrame);
    UINT Create3DScendOneOjbect(CLumora3DCommon* pScene, CCptDrawObject* pObject);
    int SaveVyr3DFile(const char16_t* pszPath, CLumora3DCommon* pScene, bool bByTemp);
    int Get3DTex_NtscFlag() const { return m_n3DTex_NtscFlag; }
    void Set3DTex_NtscFlag(int n) { m_n3DTex_NtscFlag = n; }
    void Set3DTex_Ntsc(int nLevel100, int nLevel0, int nUpper, int nLower);
    // Limits nCount pixels (B, G, R, A bytes) to the NTSC levels; alpha stays.
    void Filter_3DTex_Ntsc(BYTE* pPixels, int nCount);
    // Gives every transparent pixel the distance-weighted colour of the
    // nearest opaque ones, so that filtering pulls no dark fringe into edges.
    static void Filter_3DTex_Scale(DWORD* pPixels, int nWidth, int nHeight);
    static CString GetTempLm3DFileFolder();
    static CString GetTempLm3DFileName();
    // The name an object is added to the scene under and found again by.
    CString Make3DObjName(CCptDrawObject* pObject);

protected:
    // ---- 3D coordinate functions ----
    // Unchanged for canvases 1920, 3840 and 7680 wide; else scaled to 1920
    // (X, Z, sizes) or 1080 (Y) units. The width decides in every case.
    double Calc3DPosX(double d) const;
    double Calc3DPosY(double d) const;
    double Calc3DPosZ(double d) const;
    double Calc3DSizeX(double d) const;
    double Calc3DSizeY(double d) const;
    double Calc3DSizeZ(double d) const;
    CString Make3DObjNameStencil(CCptDrawObject* pObject) const;

    void Get3DObjectsFb(CLumora3DCommon* pScene, CKWFrameBuffer* pBackground, CKWFrameBuffer* pTarget);
    void Get3DObjectsFbMag(CLumora3DCommon* pScene, CKWFrameBuffer* pBackground, CKWFrameBuffer* pTarget);

private:
    // ---- 3D scene building ----
    struct Plane3D {
        float left, top, right, bottom;   // the 2D-effect bounding box
        float param[3];                   // the rectangle mesh's size
        float cx, cy;                     // and centre
    };
    int Create3DTopObject(CLumora3DCommon* pScene, int nIndex, int nLayer, int nMotion, int nTiming);
    uint32_t Create3DTopObject(CLumora3DCommon* pScene, CCptDrawObject* pObject, int nLayer, int nMotion, int nTiming);
    int Create3DAnime(CLumora3DCommon* pScene, int nIndex, int nLayer, int nMotion, int nTiming);
    void Set3DObjectPers(CLumora3DCommon* pScene, CCptDrawObject* pObject, int nLayer);
    void Set3DCameraZDistance(CLumora3DCommon* pCommon, int nLayer);
    static CString GetTestMotionFilePath();
    static CString GetTempLm3DFilePath();

    int Create3DObject(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    // With a timer object the plane is named after it and the timer puts
    // its own texture on it.
    int Create3DObject_2DEffect(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming,
                                ovrin::plumo::CTimerObject* pTimer = nullptr);
    int Create3DObject_2DEffectTrans(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming,
                                     ovrin::plumo::CTimerObject* pTimer = nullptr);
    int Create3DObject_Figure(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    int Create3DObject_Group(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    int Create3DObject_Stencil(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    int Create3DObject_KeyMask(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    int Create3DObject_Moji(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    int Create3DObject_Anime(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    int Create3DObject_3D(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    int Create3DObject_Movie(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    int Create3DObject_ContImage(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    int Create3DObject_Video(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    int Create3DObject_Timer(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    int Create3DObject_AfterEffects(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming);
    int Move3DObject_2DEffect(CLumora3DCommon* pScene, CCptDrawObject* pObject);
    // Turn, depth and stencil mark of every builder.
    void Create3DObjectTail(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject, int nMotion, int nTiming,
                            bool bHalfThick, float fTurnZ = 0.0f);
    // The masked-plane choice: 1 when the object becomes a flat 2D-effect plane.
    static int Uses3DFlatPlane(CCptDrawObject* pObject);
    Plane3D Calc3DPlane(double x, double y, double w, double h);
    static VYR3D_OBJECT_BUILDINFO RectMeshInfo(float cx, float cy);
    // Front and back textures of a mesh from a frame buffer; 0 when memory
    // for them could not be had.
    // An uncopied front is handed over as nFrontMode (the buffer lent, or
    // copied at once by the library when it is the builder's own).
    int Set3DTwoSidedTexture(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject, CKWFrameBuffer* pFb, bool bCopyFront,
                             int* pFront, int* pBack, MemReleaseMode nFrontMode = MemReleaseMode_Borrow);
    int Create3DMaskPlane(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, const char16_t* pszName,
                          const char16_t* pszWhat, int nMotion, int nTiming);

    void SetMaterialAndTexture(CLumora3DCommon* pScene, int nId, CDrawInfo* pInfo);
    void SetMaterialAndTexture(CLumora3DCommon* pScene, int nId, const _KWK_BRUSH& brush, int nPart, int nMaterialType, int bMask,
                               int nMovieLoop, int nLoopUnit, int nStartWait, int nStartCut, int bNearest);
    void Set3DObject_2DEffect(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject, int nMotion, int nTiming);
    void GetSetMotionTexture(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject);
    void GetSetMotionEffectPlugin(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject, int bInSide, int& nType, int& nDir);

    // ---- Motions, cut scenes, the motion editor, text and media
    // (Layer3DMotion.cpp, Layer3DMedia.cpp) ----
public:
    int AttachMotionData(const char16_t* pszPath, CLumora3DCommon* pScene);
    int DoMotionEditer(CLumora3DCommon* pScene, CKWFrameBuffer* pBackground, const char16_t* pszCaption);
    // Whether the last motion edit run on this thread was accepted and left
    // a record or take sound other than it found them: an ＯＫ with nothing
    // changed leaves the caption as it was and is no edit of it. Held apart
    // from the layer, which a close during the edit frees as it returns.
    static bool LastMotionEditChanged();
    void CreateCut3DScene(CLumora3DCommon* pScene);
    void AddFront3DImage(CLumora3DCommon* pScene, CKWFrameBuffer* pImage, int bNearest);
    // The cut motion text of a take plane; *ppOut is new[] and the caller's.
    // The third number is not read.
    static int MakeCutMotion(int g, int a, int nUnused, int b, int f, BYTE** ppOut, int* pLen);
    // Dispatches the messages waiting for the calling thread before the
    // modal editor opens; null restores the default, which drains the
    // thread's message targets.
    using MessagePump = void (*)();
    static void SetMessagePump(MessagePump pPump) { s_pMessagePump = pPump; }
    // The timing of the cut planes, pass k of 0..n for n takes.
    struct CutTiming {
        int g, a, b, f;
    };
    static std::vector<CutTiming> CalcCutTiming(const std::vector<UINT>& types, const std::vector<UINT>& times);
    // The frames a movie plays in the scene out of n: a start or end not
    // below n becomes 0, and so does an end not above the start.
    static void Calc3DMovieFrames(long long n, int nStart, int nEnd, int& s, int& e);

private:
    void GetSetMotion(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject);
    void GetSetMotionChild(CLumora3DCommon* pScene, int nChild, CCptDrawObject* pObject);
    void SetGetMotion(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject, int nTiming);
    void SetGetMotionChild(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject);
    void DoMotionEditer_MSet_Group(CLumora3DCommon* pScene, CCptDrawGroup* pGroup);
    // Step 4 of the motion editor's run: every motion, transition, text
    // random, child delay and take sound the scene holds, into the records.
    void TakeBackMotionEdit(CLumora3DCommon* pScene);
    VYR_ANIME_INFO_W Get3DAnimeCheckInfo(CCptDrawObject* pAnime) const;
    int CheckReuseTexture(CCptDrawObject* pAnime) const;
    int MakeAnimeTexture(CCptDrawObject* pAnime, VYR3D_TEXTURE_HEADER& header, void*& pData);
    // The texture cache of the scene being built; the three lists stay in
    // step (blank entries for textures that are never shared).
    void ClearAnimeTextureCache();
    void AppendAnimeTextureBlank();
    std::vector<VYR3D_TEXTURE_HEADER> m_a3DTexHeader;
    static MessagePump s_pMessagePump;

    // ---- 3D text and imported models (Layer3DText.cpp, Layer3DImport.cpp) ----
    int Create3DObject_MojiTex(CLumora3DCommon* pScene, int nParent, CCptDrawText* pText, CDrawChar* pChar,
                               CDrawInfo* pInfo, int nMotion, int nTiming);
    int Create3DObject_MojiPol(CLumora3DCommon* pScene, int nParent, CCptDrawText* pText, CDrawChar* pChar,
                               CDrawInfo* pInfo);
    // One character under a text or ruby group, with its depth step.
    int Create3DObject_MojiChar(CLumora3DCommon* pScene, int nParent, CCptDrawText* pText, CDrawChar* pChar,
                                CDrawInfo* pInfo, bool bTextured, int nMotion, int nTiming);
    // The build record of a mesh with depth: the object's thickness and
    // bevels, centred on canvas point (cx, cy).
    VYR3D_OBJECT_BUILDINFO MeshBuildInfo(CCptDrawObject* pObject, const char16_t* pszBuild, double cx, double cy,
                                         int nDataSize) const;
    friend struct CLayer3DTextTestAccess;
public:
    // Runs fn (p) at once, or, while a motion edit runs on this thread,
    // when the outermost one returns: the edit pumps messages, and a close
    // or delete arriving then must not free the layer or scene it uses.
    static void RunAfterMotionEdit(void (*fn)(void*), void* p);
    // A model texture's name as the model object keeps it: "\" separated and,
    // where it can be, relative to the model's folder.
    static CString Import3DTextureName(const CString& strName, const CString& strModelFolder);

private:
    struct MotionTakeBack;
    friend struct CLayer3DMotionTestAccess;

    friend struct CLayer3DTestAccess;
    // Scene layer of the last object of Objects in the last build; -1
    // before the first build.
    int m_n3DObjectLayerStart = -1;

    int CalcScrollStepFromFrame(int nFrames, int nUnit, int nMaxStep, int nLength);
    void RefreshAllObjects_Group(CCptDrawGroup* pGroup);
    // The anime part image of one kind (front or back).
    CKWFrameBuffer* GetAnimePartFb(int nMag, bool bFront);
    void DestroyObjects();

    static int s_nStartWaitMode2;
    static CString s_tempName;

    CString m_strTitle;
    double m_dWidth = 0;
    double m_dHeight = 0;
    double m_dBaseWidth = 0;
    double m_dBaseHeight = 0;
    HWND m_hWnd = nullptr;
    int m_nInvalidate = 1;
    int m_nShow = 1;
    int m_nOpen = 0;
    int m_nDefEffectSpeed = 30;
    int m_nInEffectType = 1, m_nInEffectPattern = 0, m_nInEffectDir = 0, m_nInEffectSpeed = 0;
    CString m_strInEffect2dv, m_strInEffect3dv;
    int m_nOutEffectType = 0, m_nOutEffectPattern = 0, m_nOutEffectDir = 0, m_nOutEffectSpeed = 0;
    CString m_strOutEffect2dv, m_strOutEffect3dv;
    int m_nAudioNo = 0, m_nAudioDelay = 0, m_nOverlayMode = 0;
    int m_nRollType = 0;
    int m_nRollStep = 40;
    int m_nRollDir = 0;
    int m_nRollStartMode = 1;
    int m_nRollTiming = 1;
    int m_nRollWait = 0;
    int m_nRollQuality = 1;
    int m_nRollSpec = 0, m_nRollLimit = 0;
    int m_nRollLimitAreaX = 0, m_nRollLimitAreaY = 0, m_nRollLimitAreaW = 0, m_nRollLimitAreaH = 0;
    int m_nZoomType = 0;
    int m_nZoomSpeed = 30;
    int m_nZoomDelay = 0;
    int m_nZoomStopX = 0, m_nZoomStopY = 0, m_nZoomStopW = 0, m_nZoomStopH = 0;
    int m_nZoomStartX = 0, m_nZoomStartY = 0, m_nZoomStartW = 0, m_nZoomStartH = 0;
    int m_nCutType = 0;
    std::vector<UINT> m_aCutObjectIndex, m_aCutObjectStart, m_aCutObjectEnd, m_aCutObjectTake;
    std::vector<UINT> m_aCutTakeType, m_aCutTakeTime;
    int m_n3DStandbyFrame = 0;
    int m_n3DSortMode = 2;
    int m_n3DScenePersMode = 1;
    float m_f3DScenePersCenterX = 0, m_f3DScenePersCenterY = 0;
    int m_n3DSceneCameraZDistanceMode = 0;
    float m_f3DSceneCameraZDistanceValue = 0;
    VYR3D_LIGHT_INFO m_3DSceneLightInfo = DefaultLightInfo();
    int m_n3DSceneCapFrame = 0;
    int m_n3DPreLoad = 2;
    int m_n3DBackCopy = 0, m_n3DPreRender = 0;
    CString m_str3DSoundPath[SOUND_MAX];
    int m_n3DSoundDelay[SOUND_MAX] = {};
    int m_nEx3D_SpeedMode = 0, m_nEx3D_Speed = 0, m_nEx3D_StartWait = 0, m_nEx3D_StopWait = 0;
    int m_nEx3D_IsSmooth = 0, m_nEx3D_IsLock = 0;
    ovrin::plumo::CTimerCtrl* m_pTimerCtrl = nullptr;
    std::vector<EX3D_FRAME> m_aEx3D_Frame;
    int m_nLayerMode = 0;
    int m_nCompositeObject = 1, m_nCompositeSlideIn = 1, m_nCompositeSlideOut = 1, m_nCompositeAnime = 1;
    CString m_strLayerID;
    int m_nAnimeInvalid = 0;
    int m_nObjectInvalid = 0;
    // Where the objects' image is stale while m_nObjectInvalid is clear.
    CRect m_rcObjectStale;
    int m_nSlideInvalid = 0;
    CKWFrameBuffer m_LayerFb;
    CKWFrameBuffer m_AnimeFrontFb;
    CKWFrameBuffer m_AnimeBackFb;
    CKWFrameBuffer m_ObjectsFb;
    CKWFrameBuffer m_SlideFb;
    int m_nLastLayerPosX = -1, m_nLastLayerPosY = -1;
    int m_nLastObjectsPosX = -1, m_nLastObjectsPosY = -1;
    std::vector<CCptDrawObject*> m_aObjects;
    std::vector<CCptDrawObject*> m_aAnime;
    std::vector<CCptDrawObject*> m_aSlideIn;
    std::vector<CCptDrawObject*> m_aSlideOut;
    int m_nStereoMode = 0;

protected:
    // ---- 3D build state (the 3D layer sources use and extend these) ----
    int m_nObject3DCount = 0;
    int m_nMaskedTexture = 0;
    int m_nStencilApply = 0;
    int m_n3DAnimeRead = 0;
    std::vector<VYR_ANIME_INFO_W> m_aAnimeCheck;
    std::vector<void*> m_a3DTexData;
    int m_n3DTex_NtscFlag = 0;
    int m_n3DTex_Ntsc100 = 255, m_n3DTex_Ntsc0 = 0, m_n3DTex_NtscUpper = 110, m_n3DTex_NtscLower = -15;
};
