/*
 * Declares a plain store of values behind inline accessors, with virtual functions at the points
 * where a derived object may need to react. Reads return copies or bare values, and writes take
 * effect at once without redrawing or checking, apart from the range check on decoration slots.
 * Each of the four groups has a Check function that takes an update record, and a Set function
 * with and without one. Statics shared by all records sit beside the per-record fields; eco mode
 * alone can also be overridden per thread.
 */
#pragma once
// CDrawInfo: the attribute record of every draw object, and on its own the
// editor's current attributes. Four groups (property, figure property,
// style, 3D) are compared and applied group by group; a few transform
// fields belong to no group.
//
// Decoration slot indices out of 0..11 raise std::invalid_argument rather
// than reach past the arrays. The record is used by one thread at a time;
// only the image cache behind GetCashCollection is shared.

#include <cstdint>

#include "engine/objects/DrawInfoRecords.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

// Forward declarations are enough here because the class uses these types through pointers and one
// static member. The source file that defines the static includes the full type.
class CCashCollection;
class CDrawGraph2;
class CKWFillMap;
class CKWDrawFilter;

class CDrawInfo {
public:
    // Sizes both the decoration array and the parallel filter array, and bounds the slot check, so
    // the three stay in step when it changes.
    enum { DecorateMax = 12 };

    CDrawInfo();
    // Not the same as default construction followed by assignment: the copy has 3D ID 0 and half
    // the extra time and delay.
    CDrawInfo(const CDrawInfo& src);
    // Leaves the target's 3D ID and its enable-create flag as they were, and passes the transform
    // fields to the virtual setters below.
    CDrawInfo& operator=(const CDrawInfo& src);
    // Virtual, so a derived object can be deleted through a CDrawInfo pointer and still release
    // its own parts.
    virtual ~CDrawInfo();

    // Virtual slots in their fixed order.
    virtual void SetVisible(int n) { m_nVisible = n; }
    // Assignment calls this and its neighbours on the target, so an override must cope with being
    // called while the 3D fields and motion buffers are already replaced.
    virtual void SetLock(LONG n) { m_nLock = n; }
    virtual void SetAspectMode(LONG n) { m_nAspectMode = n; }
    virtual void SetRotationAngle(double d) { m_dRotationAngle = d; }
    virtual void SetMirror(int n) { m_nMirror = n; }
    virtual void SetReflect(int n) { m_nReflect = n; }
    virtual void SetDistortX(double d) { m_dDistortX = d; }
    virtual void SetDistortY(double d) { m_dDistortY = d; }
    virtual void SetInfo(CDrawInfo* pSrc, int bProperty, int bFace, int bDecorate);
    virtual int CheckProperty(CDrawInfo* pSrc, _KWK_UPDATE_PROPERTY* pUpdate);
    // The two overloads share a name: a derived class that overrides one hides the other unless it
    // overrides both or brings them in with a using declaration. The same holds for the other Set
    // pairs.
    virtual void SetProperty(CDrawInfo* pSrc);
    virtual void SetProperty(CDrawInfo* pSrc, const _KWK_UPDATE_PROPERTY* pUpdate);
    virtual int CheckFigureProperty(CDrawInfo* pSrc, _KWK_UPDATE_FIGURE_PROPERTY* pUpdate);
    virtual void SetFigureProperty(CDrawInfo* pSrc);
    virtual void SetFigureProperty(CDrawInfo* pSrc, const _KWK_UPDATE_FIGURE_PROPERTY* pUpdate);
    virtual int CheckStyle(CDrawInfo* pSrc, _KWK_UPDATE_STYLE* pUpdate);
    virtual void SetStyle(CDrawInfo* pSrc);
    virtual void SetStyle(CDrawInfo* pSrc, const _KWK_UPDATE_STYLE* pUpdate);
    virtual int Check3D(CDrawInfo* pSrc, _KWK_UPDATE_3D* pUpdate);
    virtual void Set3D(CDrawInfo* pSrc);
    virtual void Set3D(CDrawInfo* pSrc, const _KWK_UPDATE_3D* pUpdate);

    // Writes the fields directly, so overrides of the virtual setters are not told about the
    // reset. It also frees the motion buffers.
    void Initialize();
    // Usable on its own to clear the 3D group while the pen, fill and decorations stay.
    void Initialize3D();

    // nVariant 1 gives zero colour bytes; another value gives 255. The brush passed in is
    // overwritten completely.
    static void InitBrush(_KWK_BRUSH* pBrush, int nVariant);
    // Leaves an empty slot with a 255, 0, 0, 0 brush ready for when a kind is set.
    static void InitDecorate(_KWK_DECORATE* pDecorate);
    static void InitFilter(_KWK_FILTER* pFilter);
    static void InitFilterData(_KWK_FILTER_DATA* pData);
    // Returns a complete new brush; use SetBrushMonochrome to recolour one that should keep its
    // gradient and key settings.
    static _KWK_BRUSH GetMonoBrush(DWORD dwColor);
    static void SetBrushMonochrome(_KWK_BRUSH* pBrush, DWORD dwColor);
    // A new copy, or null for an absent or empty buffer; free with delete[].
    static BYTE* CopyMotionBuff(const BYTE* pBuff, LONGLONG nLen);
    static void SetStyleUpdate(_KWK_UPDATE_STYLE* pUpdate, int nValue);

    // Figure set-up.
    void SetDG2Base(CDrawGraph2* pDG2, int nDraftMode);
    void SetDG2Body(CDrawGraph2* pDG2, int nDraftMode);
    void SetDG2Decorate(CDrawGraph2* pDG2, int nClip, int nDraftMode);
    static void SetFillMap(CKWFillMap* pMap, _KWK_BRUSH* pBrush, int nLayered, _KWK_BRUSH* pLayered);
    static void SetDrawFilter(CKWDrawFilter* pFilter, const _KWK_FILTER* pRecord, int nDivisor);

    // Points at a static object, the same for every record; the caller must not delete it.
    static CCashCollection* GetCashCollection();
    // The eco mode the calling thread renders under: its own override while
    // a CThreadEcoMode is alive on it, else the process-wide switch. Every
    // render reads it here, so one thread can render a single object outside
    // eco mode while the others go on under the process-wide value.
    static int GetEcoMode();
    // Has no effect on a thread that has an override in force, and does not alter the
    // enable-create flag of records that already exist.
    static void SetEcoMode(int n) { m_bEcoMode = n; }
    // A scope guard: declare it as a local around the work. With the process-wide switch at 1, a
    // guard built with 0 makes GetEcoMode return 0 on this thread, and 1 again once the guard is
    // gone.
    class CThreadEcoMode {
    public:
        explicit CThreadEcoMode(int nEcoMode);
        ~CThreadEcoMode();
        // Copying is barred because a second destructor would put the saved value back at the
        // wrong time.
        CThreadEcoMode(const CThreadEcoMode&) = delete;
        CThreadEcoMode& operator=(const CThreadEcoMode&) = delete;
    private:
        // The override found at construction, or -1 when the thread had none.
        int m_nPrevious;
    };
    static float GetDef3DBlurBlend() { return m_bDef3DBlurBlend; }
    // Affects records initialised from now on, and records reset with Initialize3D.
    static void SetDef3DBlurBlend(float f) { m_bDef3DBlurBlend = f; }

    // Lets one object be built although eco mode is on: CCptDrawVideo::Create skips its buffers
    // when eco mode is on and this is 0. The starting value is the reverse of the eco mode at
    // construction, and copies take it from there too, not from their source.
    int GetEnableCreate() const { return m_nEnableCreate; }
    void SetEnableCreate(int n) { m_nEnableCreate = n; }

    // Property group.
    int GetVisible() const { return m_nVisible; }
    LONG GetLock() const { return m_nLock; }
    LONG GetCopyMode() const { return m_nCopyMode; }
    void SetCopyMode(LONG n) { m_nCopyMode = n; }
    LONG GetColorMix() const { return m_nColorMix; }
    void SetColorMix(LONG n) { m_nColorMix = n; }
    // The anti scale is kept as the code 0..3; the primitive takes the
    // factor, so conversions go through the anti byte.
    LONG GetAntiScale() const { return m_nAntiScale; }
    // Takes the code without a check; GetAntiByte reads a code outside 0..3 as factor 16.
    void SetAntiScale(LONG n) { m_nAntiScale = n; }
    int GetAntiByte() const;
    // Accepts 1, 4, 8 and 16, stored as codes 0, 1, 2 and 3; with other factors the current code
    // stays.
    void SetAntiByte(int nFactor);
    // The matching setter is virtual and stands with the other virtual functions above, as do
    // those for visibility, lock and the transform fields.
    LONG GetAspectMode() const { return m_nAspectMode; }
    LONG GetGradDrawMode() const { return m_nGradDrawMode; }
    void SetGradDrawMode(LONG n) { m_nGradDrawMode = n; }
    LONG Get3DBugFix() const { return m_n3DBugFix; }
    void Set3DBugFix(LONG n) { m_n3DBugFix = n; }
    LONG Get3DTexBugFix() const { return m_n3DTexBugFix; }
    void Set3DTexBugFix(LONG n) { m_n3DTexBugFix = n; }

    // Figure-property group.
    LONG GetPenSize() const { return m_nPenSize; }
    void SetPenSize(LONG n) { m_nPenSize = n; }
    LONG GetPenStyle() const { return m_nPenStyle; }
    void SetPenStyle(LONG n) { m_nPenStyle = n; }
    LONG GetPenDashSize() const { return m_nPenDashSize; }
    void SetPenDashSize(LONG n) { m_nPenDashSize = n; }
    LONG GetPenSpaceSize() const { return m_nPenSpaceSize; }
    void SetPenSpaceSize(LONG n) { m_nPenSpaceSize = n; }
    LONG GetPenType() const { return m_nPenType; }
    void SetPenType(LONG n) { m_nPenType = n; }
    LONG GetPenJoint() const { return m_nPenJoint; }
    void SetPenJoint(LONG n) { m_nPenJoint = n; }
    LONG GetFillMode() const { return m_nFillMode; }
    void SetFillMode(LONG n) { m_nFillMode = n; }
    double GetRotationAngle() const { return m_dRotationAngle; }

    int GetMirror() const { return m_nMirror; }
    int GetReflect() const { return m_nReflect; }
    // The raw distortion is a tangent, not an angle: 0 is no slant and 1 is about 45 degrees.
    double GetDistortX() const { return m_dDistortX; }
    double GetDistortY() const { return m_dDistortY; }
    double GetDistortXAngle() const;
    // Stores the tangent of the angle, so values grow very large near 90 degrees, and angles 180
    // degrees apart are stored alike. The getter therefore answers between -90 and 90: setting 135
    // reads back as about -45.
    void SetDistortXAngle(double dDegrees);
    double GetDistortYAngle() const;
    void SetDistortYAngle(double dDegrees);

    LONG GetArrowBeginType() const { return m_nArrowBeginType; }
    void SetArrowBeginType(LONG n) { m_nArrowBeginType = n; }
    LONG GetArrowBeginSize() const { return m_nArrowBeginSize; }
    void SetArrowBeginSize(LONG n) { m_nArrowBeginSize = n; }
    LONG GetArrowBeginSize2() const { return m_nArrowBeginSize2; }
    void SetArrowBeginSize2(LONG n) { m_nArrowBeginSize2 = n; }
    LONG GetArrowBeginSize3() const { return m_nArrowBeginSize3; }
    void SetArrowBeginSize3(LONG n) { m_nArrowBeginSize3 = n; }
    LONG GetArrowEndType() const { return m_nArrowEndType; }
    void SetArrowEndType(LONG n) { m_nArrowEndType = n; }
    LONG GetArrowEndSize() const { return m_nArrowEndSize; }
    void SetArrowEndSize(LONG n) { m_nArrowEndSize = n; }
    LONG GetArrowEndSize2() const { return m_nArrowEndSize2; }
    void SetArrowEndSize2(LONG n) { m_nArrowEndSize2 = n; }
    LONG GetArrowEndSize3() const { return m_nArrowEndSize3; }
    void SetArrowEndSize3(LONG n) { m_nArrowEndSize3 = n; }
    LONG GetArrowJointType() const { return m_nArrowJointType; }
    void SetArrowJointType(LONG n) { m_nArrowJointType = n; }
    LONG GetArrowJointSize() const { return m_nArrowJointSize; }
    void SetArrowJointSize(LONG n) { m_nArrowJointSize = n; }

    // Style group.
    _KWK_BRUSH GetFace() const { return m_Face; }
    // Copies the brush, so the caller keeps its own. The pointer is dereferenced unchecked and
    // must not be null.
    void SetFace(const _KWK_BRUSH* p) { m_Face = *p; }
    LONG GetFaceSort() const { return m_nFaceSort; }
    void SetFaceSort(LONG n) { m_nFaceSort = n; }
    _KWK_DECORATE GetDecorate(int nIndex) const;
    // The slot index is checked before the pointer is read. Filling a slot past an empty one is
    // allowed, but GetDecorateCnt will not reach it until DefragDecorate has run.
    void SetDecorate(const _KWK_DECORATE* p, int nIndex);
    // Counts the filled slots from 0 up to the first gap, which is the total when the slots are
    // packed.
    int GetDecorateCnt() const;
    // Empties the slots but keeps their filters, so a decoration put back into slot i meets the
    // filter that was there.
    void ClearDecorate();
    // Moves filled slots down over empty ones, filters along with them, in unchanged order. Slot
    // numbers held by a caller may be out of date afterwards.
    void DefragDecorate();
    _KWK_FILTER GetFilterAll() const { return m_FilterAll; }
    void SetFilterAll(_KWK_FILTER f) { m_FilterAll = f; }
    _KWK_FILTER GetFilterFace() const { return m_FilterFace; }
    void SetFilterFace(_KWK_FILTER f) { m_FilterFace = f; }
    _KWK_FILTER GetFilterDecorate(int nIndex) const;
    // Filters share the slot numbers of the decorations; this one belongs to the decoration with
    // the same index.
    void SetFilterDecorate(_KWK_FILTER f, int nIndex);
    int GetEnableLayered() const { return m_nEnableLayered; }
    void SetEnableLayered(int n) { m_nEnableLayered = n; }
    // This brush starts with zero colour bytes, unlike GetFace, whose brush starts at 255.
    _KWK_BRUSH GetLayerdFace() const { return m_LayeredFace; }
    void SetLayerdFace(const _KWK_BRUSH* p) { m_LayeredFace = *p; }

    // 3D group.
    uint32_t Get3DID() const { return m_n3DID; }
    void Set3DID(uint32_t n) { m_n3DID = n; }
    int Get3DTexture() const { return m_n3DTexture; }
    void Set3DTexture(int n) { m_n3DTexture = n; }
    int Get3DMaterialType() const { return m_n3DMaterialType; }
    void Set3DMaterialType(int n) { m_n3DMaterialType = n; }
    float Get3DThick() const { return m_f3DThick; }
    void Set3DThick(float f) { m_f3DThick = f; }
    float Get3DBebel() const { return m_f3DBebel; }
    void Set3DBebel(float f) { m_f3DBebel = f; }
    int Get3DBebelEdge() const { return m_n3DBebelEdge; }
    void Set3DBebelEdge(int n) { m_n3DBebelEdge = n; }
    float Get3DPosZ() const { return m_f3DPosZ; }
    void Set3DPosZ(float f) { m_f3DPosZ = f; }
    double Get3DRotateX() const { return m_d3DRotateX; }
    void Set3DRotateX(double d) { m_d3DRotateX = d; }
    double Get3DRotateY() const { return m_d3DRotateY; }
    void Set3DRotateY(double d) { m_d3DRotateY = d; }
    int Get3DTextLine() const { return m_n3DTextLine; }
    void Set3DTextLine(int n) { m_n3DTextLine = n; }
    int Get3DTextRandom() const { return m_n3DTextRandom; }
    void Set3DTextRandom(int n) { m_n3DTextRandom = n; }
    int Get3DMask() const { return m_n3DMask; }
    void Set3DMask(int n) { m_n3DMask = n; }
    int Get3DNearest() const { return m_n3DNearest; }
    void Set3DNearest(int n) { m_n3DNearest = n; }
    // Halved in a copy-constructed record, along with the extra delay, but taken whole by
    // assignment.
    int Get3DExtraTime() const { return m_n3DExtraTime; }
    void Set3DExtraTime(int n) { m_n3DExtraTime = n; }
    int Get3DExtraDelay() const { return m_n3DExtraDelay; }
    void Set3DExtraDelay(int n) { m_n3DExtraDelay = n; }
    int Get3DTexMovieStartCut() const { return m_n3DTexMovieStartCut; }
    void Set3DTexMovieStartCut(int n) { m_n3DTexMovieStartCut = n; }
    int Get3DTexMovieStartWait() const { return m_n3DTexMovieStartWait; }
    void Set3DTexMovieStartWait(int n) { m_n3DTexMovieStartWait = n; }
    int Get3DTexMovieLoop() const { return m_n3DTexMovieLoop; }
    void Set3DTexMovieLoop(int n) { m_n3DTexMovieLoop = n; }
    int Get3DTexMovieLoopUnit() const { return m_n3DTexMovieLoopUnit; }
    void Set3DTexMovieLoopUnit(int n) { m_n3DTexMovieLoopUnit = n; }
    int Get3DBlurKind() const { return m_n3DBlurKind; }
    void Set3DBlurKind(int n) { m_n3DBlurKind = n; }
    float Get3DBlurBlend() const { return m_f3DBlurBlend; }
    void Set3DBlurBlend(float f) { m_f3DBlurBlend = f; }
    int Get3DBlurFrame() const { return m_n3DBlurFrame; }
    void Set3DBlurFrame(int n) { m_n3DBlurFrame = n; }
    // The transition and filter values are 64 bits wide; keep them in LONGLONG when passing them
    // on, as an int would cut off the upper half.
    LONGLONG Get3DTrangition_In_Type() const { return m_n3DInType; }
    void Set3DTrangition_In_Type(LONGLONG n) { m_n3DInType = n; }
    LONGLONG Get3DTrangition_In_Dir() const { return m_n3DInDir; }
    void Set3DTrangition_In_Dir(LONGLONG n) { m_n3DInDir = n; }
    LONGLONG Get3DTrangition_In_Speed() const { return m_n3DInSpeed; }
    void Set3DTrangition_In_Speed(LONGLONG n) { m_n3DInSpeed = n; }
    LONGLONG Get3DTrangition_In_Delay() const { return m_n3DInDelay; }
    void Set3DTrangition_In_Delay(LONGLONG n) { m_n3DInDelay = n; }
    LONGLONG Get3DTrangition_In_Take() const { return m_n3DInTake; }
    void Set3DTrangition_In_Take(LONGLONG n) { m_n3DInTake = n; }
    LONGLONG Get3DTrangition_In_Fade() const { return m_n3DInFade; }
    void Set3DTrangition_In_Fade(LONGLONG n) { m_n3DInFade = n; }
    LONGLONG Get3DTrangition_Out_Type() const { return m_n3DOutType; }
    void Set3DTrangition_Out_Type(LONGLONG n) { m_n3DOutType = n; }
    LONGLONG Get3DTrangition_Out_Dir() const { return m_n3DOutDir; }
    void Set3DTrangition_Out_Dir(LONGLONG n) { m_n3DOutDir = n; }
    LONGLONG Get3DTrangition_Out_Speed() const { return m_n3DOutSpeed; }
    void Set3DTrangition_Out_Speed(LONGLONG n) { m_n3DOutSpeed = n; }
    LONGLONG Get3DTrangition_Out_Delay() const { return m_n3DOutDelay; }
    void Set3DTrangition_Out_Delay(LONGLONG n) { m_n3DOutDelay = n; }
    LONGLONG Get3DTrangition_Out_Take() const { return m_n3DOutTake; }
    void Set3DTrangition_Out_Take(LONGLONG n) { m_n3DOutTake = n; }
    LONGLONG Get3DTrangition_Out_Fade() const { return m_n3DOutFade; }
    void Set3DTrangition_Out_Fade(LONGLONG n) { m_n3DOutFade = n; }
    LONGLONG Get3DFilter_Type() const { return m_n3DFilterType; }
    void Set3DFilter_Type(LONGLONG n) { m_n3DFilterType = n; }
    LONGLONG Get3DFilter_Dir() const { return m_n3DFilterDir; }
    void Set3DFilter_Dir(LONGLONG n) { m_n3DFilterDir = n; }
    LONGLONG Get3DFilter_Speed() const { return m_n3DFilterSpeed; }
    void Set3DFilter_Speed(LONGLONG n) { m_n3DFilterSpeed = n; }
    LONGLONG Get3DFilter_FirstDelay() const { return m_n3DFilterFirstDelay; }
    void Set3DFilter_FirstDelay(LONGLONG n) { m_n3DFilterFirstDelay = n; }
    LONGLONG Get3DFilter_LoopDelay() const { return m_n3DFilterLoopDelay; }
    void Set3DFilter_LoopDelay(LONGLONG n) { m_n3DFilterLoopDelay = n; }
    LONGLONG Get3DFilter_LoopCount() const { return m_n3DFilterLoopCount; }
    void Set3DFilter_LoopCount(LONGLONG n) { m_n3DFilterLoopCount = n; }
    // Opt1 to Opt5 are elements 0 to 4 of one array. The first two start at 0.2 and 0.1, the
    // others at 0.
    float Get3DFilter_Opt1() const { return m_f3DFilterOpt[0]; }
    void Set3DFilter_Opt1(float f) { m_f3DFilterOpt[0] = f; }
    float Get3DFilter_Opt2() const { return m_f3DFilterOpt[1]; }
    void Set3DFilter_Opt2(float f) { m_f3DFilterOpt[1] = f; }
    float Get3DFilter_Opt3() const { return m_f3DFilterOpt[2]; }
    void Set3DFilter_Opt3(float f) { m_f3DFilterOpt[2] = f; }
    float Get3DFilter_Opt4() const { return m_f3DFilterOpt[3]; }
    void Set3DFilter_Opt4(float f) { m_f3DFilterOpt[3] = f; }
    float Get3DFilter_Opt5() const { return m_f3DFilterOpt[4]; }
    void Set3DFilter_Opt5(float f) { m_f3DFilterOpt[4] = f; }
    uint32_t Get3DFilter_Color1() const { return m_n3DFilterColor1; }
    void Set3DFilter_Color1(uint32_t n) { m_n3DFilterColor1 = n; }
    uint32_t Get3DFilter_Color2() const { return m_n3DFilterColor2; }
    void Set3DFilter_Color2(uint32_t n) { m_n3DFilterColor2 = n; }
    CString Get3DMotionFile() const { return m_str3DMotionFile; }
    void Set3DMotionFile(const char16_t* psz) { m_str3DMotionFile = psz; }
    // The record owns the buffers: callers never free what the getters
    // hand out, and the setters take over the given buffer (new[]).
    BYTE* Get3DMotion() const { return m_p3DMotion; }
    LONGLONG Get3DMotionLen() const { return m_n3DMotionLen; }
    // Pass memory from new[], since it is released with delete[]. To give a record the motion of
    // another, pass the result of CopyMotionBuff; sharing one buffer would free it twice. Null
    // with length 0 removes the motion.
    void Set3DMotion(BYTE* pBuff, LONGLONG nLen);
    int Get3DChildDelay() const { return m_n3DChildDelay; }
    void Set3DChildDelay(int n) { m_n3DChildDelay = n; }
    BYTE* Get3DChildMotion() const { return m_p3DChildMotion; }
    LONGLONG Get3DChildMotionLen() const { return m_n3DChildMotionLen; }
    // Same ownership rule as Set3DMotion, but a separate buffer: one block must not be given to
    // both.
    void Set3DChildMotion(BYTE* pBuff, LONGLONG nLen);

protected:
    // Read through GetEcoMode rather than directly, or the thread's override is missed.
    static int m_bEcoMode;
    static float m_bDef3DBlurBlend;
    static CCashCollection m_CashCollection;

    // Set in the constructors, before the other fields, and afterwards changed just by
    // SetEnableCreate.
    int m_nEnableCreate;
    // Fields from here on have no initializer, apart from the motion pointers and lengths. The
    // default constructor fills them through Initialize; the copy constructor must cover them
    // itself.
    int m_nVisible;
    LONG m_nLock;
    LONG m_nCopyMode;
    LONG m_nColorMix;
    // Holds the code, not the factor; GetAntiByte translates.
    LONG m_nAntiScale;
    LONG m_nAspectMode;
    LONG m_nGradDrawMode;
    LONG m_n3DBugFix;
    LONG m_n3DTexBugFix;
    LONG m_nPenSize;
    LONG m_nPenStyle;
    LONG m_nPenDashSize;
    LONG m_nPenSpaceSize;
    LONG m_nPenType;
    LONG m_nPenJoint;
    LONG m_nFillMode;
    double m_dRotationAngle;
    int m_nMirror;
    int m_nReflect;
    // Both distortions are tangents; the angle accessors convert to and from degrees.
    double m_dDistortX;
    double m_dDistortY;
    LONG m_nArrowBeginType;
    LONG m_nArrowBeginSize, m_nArrowBeginSize2, m_nArrowBeginSize3;
    LONG m_nArrowEndType;
    LONG m_nArrowEndSize, m_nArrowEndSize2, m_nArrowEndSize3;
    LONG m_nArrowJointType;
    LONG m_nArrowJointSize;
    _KWK_BRUSH m_Face;
    LONG m_nFaceSort;
    // nKind 0 marks an empty slot. Index i here goes with index i of m_FilterDecorate, so code
    // that moves one must move the other.
    _KWK_DECORATE m_Decorate[DecorateMax];
    _KWK_FILTER m_FilterAll;
    _KWK_FILTER m_FilterFace;
    _KWK_FILTER m_FilterDecorate[DecorateMax];
    uint32_t m_n3DID;
    int m_n3DTexture;
    int m_n3DMaterialType;
    float m_f3DThick;
    float m_f3DBebel;
    int m_n3DBebelEdge;
    float m_f3DPosZ;
    double m_d3DRotateX, m_d3DRotateY;
    int m_n3DTextLine;
    int m_n3DTextRandom;
    int m_n3DMask;
    int m_n3DNearest;
    int m_n3DExtraTime, m_n3DExtraDelay;
    int m_n3DTexMovieStartCut, m_n3DTexMovieStartWait, m_n3DTexMovieLoop, m_n3DTexMovieLoopUnit;
    int m_n3DBlurKind;
    float m_f3DBlurBlend;
    int m_n3DBlurFrame;
    LONGLONG m_n3DInType, m_n3DInDir, m_n3DInSpeed, m_n3DInDelay, m_n3DInTake, m_n3DInFade;
    LONGLONG m_n3DOutType, m_n3DOutDir, m_n3DOutSpeed, m_n3DOutDelay, m_n3DOutTake, m_n3DOutFade;
    LONGLONG m_n3DFilterType, m_n3DFilterDir, m_n3DFilterSpeed, m_n3DFilterFirstDelay, m_n3DFilterLoopDelay,
        m_n3DFilterLoopCount;
    float m_f3DFilterOpt[5];
    uint32_t m_n3DFilterColor1, m_n3DFilterColor2;
    CString m_str3DMotionFile;
    // The null initializer matters: Initialize calls Set3DMotion, which deletes the pointer it
    // finds, and without it that would be a random address.
    BYTE* m_p3DMotion = nullptr;
    LONGLONG m_n3DMotionLen = 0;
    int m_n3DChildDelay;
    // Null at the start for the same reason as m_p3DMotion.
    BYTE* m_p3DChildMotion = nullptr;
    LONGLONG m_n3DChildMotionLen = 0;
    int m_nEnableLayered;
    _KWK_BRUSH m_LayeredFace;

private:
    // Leaves out the 3D ID, the extra time and delay, the transform fields, visibility, lock,
    // aspect mode, the enable-create flag and the motion buffers. A new caller has to deal with
    // these itself.
    void CopyFieldsFrom(const CDrawInfo& src);
};
