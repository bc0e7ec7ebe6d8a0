#pragma once
// CQvoFile reads and writes the draw file, the text form of a caption
// document, and moves objects through the same form for the clipboard and
// for copies. It is a plain value: callers set its options and hand it a
// file object or a path for each operation; it keeps no file open.
//
// A draw file is a file of lines, each a tag and comma-separated fields
// (CCsv). The readers take outside data: every line of any length and any
// bytes is accepted, missing fields read as 0 (or the default named),
// counts are held to the record's arrays, and texts are cut to their
// fields; nothing a file says can make a reader write outside a record.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/DrawInfoRecords.h"
#include "engine/primitives/KWRound.h"
#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

class CFile;
class CFileException;
class CDrawInfo;
class CCptDrawObject;
class CCptDrawPoly;
class CCptDrawLogo;
class CCptDrawText;
class CDrawChar;
class CLayerCtrl;
class CLayer;
class CCptDrawGroup;
struct AUTOTEXT_EXTDATA_DATA;
struct AUTOTEXT_TARGET_DATA;
class CCsv;
class CCptDrawTimer;
struct KwClipboardItem;

class CQvoFile {
public:
    CQvoFile();
    CQvoFile(const CQvoFile&) = default;
    CQvoFile& operator=(const CQvoFile&) = default;
    virtual ~CQvoFile() = default;

    // ---- Options and state ----
    void SetHWND(HWND hWnd) { m_hWnd = hWnd; }
    void SetStartWaitMode(int32_t nSetting, int32_t nMode)
    {
        m_nAnimeStartWaitMode = nSetting;
        m_nAnimeStartWaitMode2 = nMode;
    }
    void SetBordType(int32_t n) { m_nBordType = n; }
    void SetBackCopy(int32_t n) { m_nBackCopy = n; }
    void SetRelativePath(int32_t nMode, const CString& strFolder)
    {
        m_nRelativePathMode = nMode;
        m_strRelativePath = strFolder;
    }
    void SetAppName(const CString& str) { m_strAppName = str; }
    void SetVideoMode(int32_t n) { m_nVideoMode = n; }
    int32_t GetVideoMode() const { return m_nVideoMode; }
    void SetChangeMode(int32_t n) { m_nChangeMode = n; }
    int32_t GetChangeMode() const { return m_nChangeMode; }
    int32_t GetOldVideoMode() const { return m_nOldVideoMode; }
    void SetIsEnable3DSupport(int32_t n) { m_nIsEnable3DSupport = n; }
    void SetIsEnableMovieSupport(int32_t n) { m_nIsEnableMovieSupport = n; }
    void SetIsEnableXR7700Support(int32_t n) { m_nIsEnableXR7700Support = n; }
    void SetIsEnableLegacySupport(int32_t n) { m_nIsEnableLegacySupport = n; }
    void SetDBDate(int64_t tDate) { m_DBDate = tDate; }
    void SetApplyAutoText(int32_t n) { m_nApplyAutoText = n; }
    void SetUTF8Flag(int32_t n) { m_nUTF8Flag = n; }
    static void SetConvFontSizeSelToHeight(int32_t n) { m_nConvFontSizeSelToHeight = n; }
    CString GetErrMsg() const { return m_strErrMsg; }
    // Objects dropped by the last load or paste for going beyond the
    // engine's limits; the error text names the first.
    int32_t GetRefusals() const { return m_nRefusals; }

    // ---- Lines ----
    // Writes the text and CR LF, as UTF-8 (nUtf8 nonzero) or code page 932
    // (unmappable characters "?"); never a byte-order mark. Always 0.
    static int32_t WriteLine(const CString& str, CFile* pFile, int32_t nUtf8);
    int32_t WriteLine(const CString& str, CFile* pFile) { return WriteLine(str, pFile, m_nUTF8Flag); }
    // The next line that is not blank, as bytes, without its line end and
    // leading white space; 1, or 0 at the end of the data.
    static int32_t ReadLineA(CStringA& str, CFile* pFile);
    // The next line as it stands, blank ones included; 1, or 0 at the end.
    static int32_t ReadRawLineA(CStringA& str, CFile* pFile);
    static int32_t ReadLine(CString& str, CFile* pFile, int32_t nUtf8);
    int32_t ReadLine(CString& str, CFile* pFile) { return ReadLine(str, pFile, m_nUTF8Flag); }
    // ReadLine of the file's first line for a look at the header's leading
    // fields: at most nMaxBytes of the file are read, so a file whose first
    // line never ends costs the look no more; the file's position after it
    // is undefined.
    static int32_t ReadHeadLine(CString& str, CFile* pFile, int32_t nUtf8, size_t nMaxBytes);
    // Enough for the header's tag and its leading numbers.
    static constexpr size_t kHeadLineBytes = 4096;
    static void UTF8toString(const char* pszUtf8, CString& str);
    // The text narrowed through code page 932 and read back as UTF-8.
    static void StringUTF8toString(const CString& str, CString& strOut);

    // ---- Fields ----
    static CString SetString(const CString& str);
    // Field n (0 is the tag); empty for a negative n or past the end.
    static CString CSV_Read(const CString& strLine, int32_t n);
    // The text before the first comma, quotes not read.
    static CString& CSV_Read_Top(const char16_t* pszLine, CString& strTop);
    static int32_t CnvInt(const char16_t* psz, int32_t nDef);
    static double CnvDbl(const char16_t* psz, double dDef);
    static uint32_t CnvHex(const char16_t* psz, uint32_t nDef);
    static CString BinaryToString(const BYTE* pData, uint64_t nCount);
    // Null, with a count of 0, for an empty text.
    static std::unique_ptr<BYTE[]> StringToBinary(const CString& str, uint64_t& nCount);
    static CString GetString(const CString& str) { return str; }

    // ---- Files and paths ----
    // Opens with retries while another opener holds the file; 1 or 0 with
    // the failure's text as the error text.
    int32_t FileOpen(CFile* pFile, const char16_t* pszPath, UINT nFlags);
    static int32_t FileRetryCheck(int32_t nCause);
    CString AbsoluteToRelativePath(const CString& strPath) const;
    CString RelativeToAbsolutePath(const CString& strPath) const;
    // Every path a load resolved against the caption's folder, in the
    // order read: the files the caption's items name, for a writer that
    // must not replace one of them.
    const std::vector<CString>& GetResolvedPaths() const { return m_resolvedPaths; }
    void RegistCurrentFolder(const CString& strPath);
    CString ConvertToCurrentFolderAbsolutePath(const CString& strPath) const;
    static CString ReplaceFontName(const CString& strName);

    // ---- Rescaling between canvas formats ----
    void SetChangeSize(int32_t nFileMode);
    void ReverseChange();
    double ChangeSizeX(double x) const;
    double ChangeSizeY(double y) const;
    double ChangeSize(double s) const;
    double ChangePointX(double x) const;
    double ChangePointY(double y) const;
    int32_t ChangeSizeX(int32_t x) const;
    int32_t ChangeSizeY(int32_t y) const;
    int32_t ChangeSize(int32_t s) const;
    int32_t ChangePointX(int32_t x) const;
    int32_t ChangePointY(int32_t y) const;
    double AddPointX() const;
    double AddPointY() const;
    // Gives a roll layer the step that keeps its roll's duration in the
    // document's format. TLayer is the layer class with its roll accessors.
    template <class TLayer>
    void ChangeScrollSpeed(TLayer* pLayer);
    static int32_t GetChangeStep(int32_t nStep, int32_t nDir, int32_t nStartMode, int32_t nQuality, int32_t nBaseWidth,
                                 int32_t nBaseHeight, int32_t nWidth, int32_t nHeight, int32_t nOldWidth,
                                 int32_t nOldHeight, int32_t nScrollWidth, int32_t nScrollHeight);

    // ---- Fill, decoration and layered-face lines ----
    void SaveFill(CFile* pFile, const _KWK_BRUSH* pBrush, const char16_t* pszIndent);
    void SaveLayerdFace(CFile* pFile, CDrawInfo* pInfo, const char16_t* pszIndent);
    // Normalises the shadow angle in the record it is given.
    void SaveDecorate(CFile* pFile, _KWK_DECORATE* pDecorate, const char16_t* pszIndent);
    int32_t LoadFill(CString& strLine, CFile* pFile, _KWK_BRUSH* pBrush);
    int32_t LoadLayerdFace(CString& strLine, CFile* pFile, CDrawInfo* pInfo);
    int32_t LoadDecorate(CString& strLine, CFile* pFile, _KWK_DECORATE* pDecorate);

    // ---- Filter lines ----
    void SaveFilterAll(CFile* pFile, const _KWK_FILTER* pFilter, const char16_t* pszIndent);
    void SaveFilter(CFile* pFile, const _KWK_FILTER* pFilter, const char16_t* pszIndent);
    void SaveFilterData(CFile* pFile, const _KWK_FILTER_DATA* pData, const char16_t* pszIndent);
    int32_t LoadFilter(CString& strLine, CFile* pFile, _KWK_FILTER* pFilter);
    int32_t LoadFilterData(CString& strLine, CFile* pFile, _KWK_FILTER_DATA* pData);
    int32_t LoadFilterAll(CString& strLine, CFile* pFile, _KWK_FILTER* pFilter);

    // ---- Documents ----
    // A save by path builds the file in memory and replaces the old file
    // whole; it is refused while another opener holds the file.
    int32_t Save(const char16_t* pszPath, CLayerCtrl* pDocument);
    int32_t Save(CFile* pFile, CLayerCtrl* pDocument);
    // A load by path reads the whole file, then parses it from memory.
    int32_t Load(const char16_t* pszPath, CLayerCtrl* pDocument, int32_t nNoSelect);
    int32_t Load(CFile* pFile, CLayerCtrl* pDocument, int32_t nMerge, int32_t nNoSelect, int32_t nOffsetX,
                 int32_t nOffsetY, int32_t nMode);
    int32_t Composite(const char16_t* pszPath, CLayerCtrl* pDocument, int32_t nOffsetX, int32_t nOffsetY,
                      int32_t nMode);
    int32_t New(CLayerCtrl* pDocument);
    int32_t CreateLayerCtrl(CLayerCtrl* pDocument, int32_t nAddLayer);
    void SaveHeader(CFile* pFile, CLayerCtrl* pDocument);
    int32_t Load_Header(CFile* pFile, CLayerCtrl* pDocument, int32_t nMerge, int32_t& nMode, int32_t& nFileFormat,
                        int32_t& nFileStartWait);
    // The layers read go to layers (the caller owns them).
    int32_t Load_Data(CFile* pFile, CLayerCtrl* pDocument, int32_t nMerge, std::vector<CLayer*>& layers,
                      std::vector<UINT>& selected);
    int32_t Load_CheckComposMode(CLayerCtrl* pDocument, std::vector<CLayer*>& layers, int32_t& nMode);
    // Both take over the layers and empty the list.
    void Load_AppendObject(CLayerCtrl* pDocument, std::vector<CLayer*>& layers, int32_t x, int32_t y);
    void Load_AppendLayer(CLayerCtrl* pDocument, std::vector<CLayer*>& layers);
    void Load_SetParaPara(CLayerCtrl* pDocument);
    void Load_SelectActiveObject(CLayerCtrl* pDocument, const std::vector<UINT>& selected);
    void Load_UpdateLayerStepLayerID(CLayerCtrl* pDocument);
    void Load_SetDebugAudioDelay(CLayerCtrl* pDocument);
    int32_t GetHeaderRevision() const { return m_nHeaderRevision; }

    // ---- Document sections ----
    void SaveScreenTag(CFile* pFile, CLayerCtrl* pDocument);
    void SaveGlobalEffect(CFile* pFile, CLayerCtrl* pDocument);
    void SaveAutoTextExdata(CFile* pFile, AUTOTEXT_EXTDATA_DATA& data);
    void SaveAutoTextTarget(CFile* pFile, AUTOTEXT_TARGET_DATA& data);
    void SaveLayerStep(CFile* pFile, int32_t nIndex, CLayerCtrl* pDocument);
    void SaveActiveObject(CFile* pFile, int32_t nIndex, CLayerCtrl* pDocument);
    // Each reader parses strLine into the document and reads the next line
    // into it: 1, or 0 at the end of the file.
    int32_t LoadScreenTag(CString& strLine, CFile* pFile, CLayerCtrl* pDocument);
    int32_t LoadGlobalInEffect(CString& strLine, CFile* pFile, CLayerCtrl* pDocument);
    int32_t LoadGlobalOutEffect(CString& strLine, CFile* pFile, CLayerCtrl* pDocument);
    int32_t LoadAutoTextExdata(CString& strLine, CFile* pFile, CLayerCtrl* pDocument);
    int32_t LoadAutoTextTarget(CString& strLine, CFile* pFile, CLayerCtrl* pDocument);
    int32_t LoadLayerStep(CString& strLine, CFile* pFile, CLayerCtrl* pDocument);
    // The fields of one line into a record; the tag is not checked.
    static void ReadAutoTextExdata(const CString& strLine, AUTOTEXT_EXTDATA_DATA& data);
    static void ReadAutoTextTarget(const CString& strLine, AUTOTEXT_TARGET_DATA& data);
    // A time as local year, month, day, hour, minute and second; a time
    // the system cannot split gives 0, 0, 0, -1, -1, -1.
    static void SplitLocalTime(int64_t tTime, int32_t aFields[6]);
    // The local time of six such fields; 0 when they cannot form one.
    static int64_t JoinLocalTime(const int32_t aFields[6]);

    // ---- Layer records ----
    void SaveLayer(CFile* pFile, CLayer* pLayer, CLayerCtrl* pDocument);
    void SaveInEffect(CFile* pFile, CLayer* pLayer, CLayerCtrl* pDocument);
    void SaveOutEffect(CFile* pFile, CLayer* pLayer, CLayerCtrl* pDocument);
    // strLine holds the LAYER line; the new layer (the caller's) goes to
    // *ppLayer and strLine is left with the line after the record.
    int32_t LoadLayer(CString& strLine, CFile* pFile, CLayer** ppLayer, CLayerCtrl* pDocument, int32_t nUnused);
    // Adds the pieces that follow to pLayer up to a LAYER line or the end;
    // with a document each piece is also selected.
    int32_t LoadAddObject(CString& strLine, CFile* pFile, CLayer* pLayer, CString strInsertPos,
                          CLayerCtrl* pDocument, int32_t nWholeLayer);
    int32_t LoadInEffect(CString& strLine, CFile* pFile, CLayer* pLayer);
    int32_t LoadOutEffect(CString& strLine, CFile* pFile, CLayer* pLayer);
    // Returns the position of the inserted object.
    CString InsertObject(CLayer* pLayer, CCptDrawObject* pObject, CString strInsertPos, CLayerCtrl* pDocument);
    CString InsertObject_Group(CCptDrawGroup* pGroup, CCptDrawObject* pObject, CString strRest,
                               CLayerCtrl* pDocument);

    // ---- Object records ----
    // lock and visible are the enclosing group's (0 and 1 at the top).
    void SaveItem(CFile* pFile, CCptDrawObject* pObject, int32_t nLock, int32_t nVisible, const char16_t* pszIndent,
                  CLayerCtrl* pDocument);
    void SaveItemBase(CFile* pFile, CCptDrawObject* pObject, int32_t nLock, int32_t nVisible,
                      const char16_t* pszIndent);
    // strLine holds the ITEM_BASE line. *ppObject is set only when an
    // object is made (callers hand a cleared pointer); strLine is left with
    // the first line after the record. 0 when the file ended.
    int32_t LoadItem(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    // A reader that meets a value the engine must not take (a size no
    // canvas can show, a number no integer holds) refuses the object whose
    // record holds it: LoadItem still reads the record to its end, then
    // drops the object, sets the format error text, logs what was refused
    // and goes on with the file. pszWhat names the value.
    void RefuseObject(const char16_t* pszWhat, double dValue);
    bool IsObjectRefused() const { return !m_strRefusal.IsEmpty(); }
    // The kind name of ITEM_BASE field 3; "" for unnamed kinds.
    static const char16_t* GetItemName(int32_t nType);

    // Clipboard format ids of "CF_KW_OBJECT" and "CF_KW_TEXT_OBJECT",
    // registered by every construction (one name always gives one id).
    static uint16_t m_cfKwObject;
    static uint16_t m_cfKwTextObject;
    // Read by the text readers on whichever thread loads a document.
    static std::atomic<int32_t> m_nConvFontSizeSelToHeight;

    // ---- Kind lines: figures, pictures and movies, groups, logos, effect clips ----
    // The ITEM_EX line of the object's kind and its follower lines, one
    // tab deeper than pszIndent (the ITEM_BASE line's); nothing for kinds
    // without such lines here. lock and visible go on to group members.
    void SaveKindLines(CFile* pFile, CCptDrawObject* pObject, int32_t nLock, int32_t nVisible,
                       const char16_t* pszIndent, CLayerCtrl* pDocument);
    // strLine holds the ITEM_EX line of a kind-nType object; the result is
    // that of the last line read, or -1 when the kind has no reader here.
    int32_t LoadKindLines(int32_t nType, CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    void SaveRect(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void SaveEllipse(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void SaveRegPolygon(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void SaveLine(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void SavePoly(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    int32_t LoadRect(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadEllipse(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadRegPolygon(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadLine(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadPolyline(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadPolygon(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadBezierCurve(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadSplineCurve(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadPoly(CString& strLine, CFile* pFile, CCptDrawPoly* pPoly);
    void SavePicture(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void SaveMovie(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void SaveMovie2(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void SaveContImage(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void SaveVideo(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    int32_t LoadPicture(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadMovie(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadMovie2(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadContImage(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    // One IMAGE_FILE line into the list; reads no further line. Always 1.
    int32_t LoadContImage_File(CString& strLine, CFile* pFile, CCptDrawObject* pObject);
    int32_t LoadVideo(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    void SaveGroup(CFile* pFile, CCptDrawObject* pObject, int32_t nLock, int32_t nVisible, const char16_t* pszIndent,
                   CLayerCtrl* pDocument);
    // The selected members of an open group as records side by side, in
    // ascending member order, an open sub-group's selection in its place.
    void SaveGroupActiveItem(CFile* pFile, CCptDrawObject* pGroup, const char16_t* pszIndent);
    void SaveLogo(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void SaveLogoMask(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void SaveAfterEffects(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    int32_t LoadGroup(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadLogo(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    // The older sponsor record, read into a logo.
    int32_t LoadSponsor(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadLogoMask(CString& strLine, CFile* pFile, CCptDrawLogo* pLogo);
    int32_t LoadAfterEffects(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    // Text records. nSelection 1 writes the selected characters only (the
    // clipboard): edit state, caret and selection as 0.
    void SaveText(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent, int32_t nSelection);
    void SaveTextData(const char16_t* pszText, int32_t nBreak, CDrawChar* pChar, CDrawInfo* pInfo, CFile* pFile,
                      const char16_t* pszIndent);
    int32_t LoadText(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    // Inserts the runs from the next TEXT_START up to TEXT_END at the caret.
    int32_t LoadTextData(CString& strLine, CFile* pFile, CCptDrawText* pText);

    // ---- 3D layer lines, 3D lines of an object, timers and 3D objects ----
    // The five 3D lines of a layer, one tab deep; written for 3D layers.
    void SaveLayer3D(CFile* pFile, CLayer* pLayer);
    // Each parses strLine into the layer (any layer) and reads the next
    // line into it: 1, or 0 at the end of the file.
    int32_t LoadLayer3DScene(CString& strLine, CFile* pFile, CLayer* pLayer);
    int32_t LoadLayer3DLight(CString& strLine, CFile* pFile, CLayer* pLayer);
    int32_t LoadLayer3DSound(CString& strLine, CFile* pFile, CLayer* pLayer);
    // Empties the key-frame list that the LAYER_3DEX_DATA lines refill.
    int32_t LoadLayer3DEx(CString& strLine, CFile* pFile, CLayer* pLayer);
    int32_t LoadLayer3DExData(CString& strLine, CFile* pFile, CLayer* pLayer);
    // One line each, one tab deeper than pszIndent.
    void Save3DInfo(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void Save3DTrans(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void Save3DFilter(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    // Each reads the line in strLine into the object and no further line.
    void Load3DInfo(CString& strLine, CFile* pFile, CCptDrawObject* pObject);
    void Load3DTrans(CString& strLine, CFile* pFile, CCptDrawObject* pObject);
    void Load3DFilter(CString& strLine, CFile* pFile, CCptDrawObject* pObject);
    // The 51 fields every timer line carries, without a comma before the
    // first or after the last.
    CString MakeTimerCommonText(CCptDrawTimer* pTimer);
    // Takes the next 51 fields of csv (its tag already taken). Always 1.
    int32_t LoadTimerCommon(CCsv& csv, CCptDrawTimer* pTimer);
    void SaveTxtTimer(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    void SavePixTimer(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    int32_t LoadTxtTimer(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    int32_t LoadPixTimer(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    // The ITEM_EX line and, once the model's texture list is known, one
    // 3D_TEXTURE line per texture.
    void Save3DObject(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent);
    int32_t Load3DObject(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    // One 3D_TEXTURE line into its entry; reads no further line. Always 1.
    int32_t Load3DObject_Texture(CString& strLine, CFile* pFile, CCptDrawObject* pObject);

    // ---- QVO2 conversion ----
    // The oldest text form of the draw file, converted into a document.
    // Nothing loads it on its own: the caller decides that a file is QVO2
    // and sets the UTF-8 flag off, as its lines are ANSI. Its fields are
    // taken as they stand; only their reading is bounded, by the fields a
    // line holds and the capacities of the records they go into.
    // Returns 1 when the file had a first line, 0 when it was empty, when
    // append names no active layer or when an object could not be made
    // (what was added before stays).
    int32_t QVO2ToQVO3(CFile* pFile, CLayerCtrl* pDocument, int32_t nAppend, int32_t nOffsetX, int32_t nOffsetY);
    // One record held in strLine into pLayer; strLine is left with the next
    // line: 1, or 0 at the end of the file. nRecord is not read.
    int32_t QVO2ItemToQVO3Item(CString& strLine, CFile* pFile, CLayer* pLayer, int32_t& nRecord, int32_t nOffsetX,
                               int32_t nOffsetY);
    int32_t QVO2ExtraToQVO3ItemExtra(CString& strLine, CFile* pFile, CLayer* pLayer, int32_t& nRecord,
                                     int32_t nOffsetX, int32_t nOffsetY);
    // The text fields of a text record (field 32 on) into a new text.
    // Always 1.
    int32_t QVO2CharToQVO3Text(CCptDrawText* pText, CString& strLine);
    // The 34-field style block after field nIndex (counted from the tag
    // as 0) into pInfo; nIndex is left on the block's last field. Always 1.
    int32_t SetStyleQVO2(CDrawInfo* pInfo, CString& strLine, int32_t& nIndex);
    // The 9-field fill block after field nIndex; nIndex as above.
    void SetFillQVO2(_KWK_BRUSH* pBrush, CString& strLine, int32_t& nIndex);

    // ---- Timing units, legacy corrections, slide and image-sequence lines, clipboard ----
    // Convert timings from a file's start-wait mode to the running system's
    // (the document's layers, one layer, or one object's 3D timings between
    // units 1 and 0, members first). A mode outside 0..3 converts nothing.
    void ChangeStartWaitMode(CLayerCtrl* pDocument, int32_t nMode);
    void ChangeStartWaitMode2(CLayer* pLayer, int32_t nMode);
    void ChangeStartWaitMode3D(CCptDrawObject* pObject, int32_t nFrom, int32_t nTo);
    // The 3D speed and fade correction of revision-0 files of formats 4 and 5.
    void ChangeShv3DBug(CLayerCtrl* pDocument, int32_t nVideoMode);
    void ChangeShv3DBug2(CLayer* pLayer, int32_t nVideoMode);
    void ChangeShv3DBug_Obj(CCptDrawObject* pObject, int32_t nVideoMode);
    // IN-SLIDE (nOut 0) or OUT-SLIDE line of a slide piece.
    void SaveSlide(CFile* pFile, CCptDrawObject* pObject, int32_t nOut);
    // Makes a slide piece from strLine into *ppObject and reads the next line.
    int32_t LoadSlide(CString& strLine, CFile* pFile, CCptDrawObject** ppObject, int32_t nOut);
    // The ANIME line (nItemEx 0) or an image sequence's ITEM_EX line, one tab
    // deeper than pszIndent, then its 3D lines when it has a 3D id.
    void SaveAnime(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent, int32_t nItemEx);
    // Fills *ppObject (made when null) from strLine and the 3D lines after
    // it; strLine is left with the first other line.
    int32_t LoadAnime(CString& strLine, CFile* pFile, CCptDrawObject** ppObject);
    // Clipboard copy and paste through the installed clipboard
    // (platform/Clipboard.h), and duplicates through the same line form.
    long ClipbordCopy(CLayerCtrl* pDocument, int32_t x, int32_t y, int32_t nAttribute);
    long ClipbordPaste(CLayerCtrl* pDocument, int32_t x, int32_t y, int32_t nTextFirst, int32_t nAtSelection);
    int32_t ClipbordPaste_Text(CLayerCtrl* pDocument, CCptDrawText* pText, int32_t x, int32_t y,
                               const std::vector<KwClipboardItem>& data);
    long ClipbordPaste_Objects(CLayerCtrl* pDocument, CLayer* pLayer, int32_t x, int32_t y, int32_t nAtSelection,
                               const std::vector<KwClipboardItem>& data);
    CString FindInsertIndex(CLayerCtrl* pDocument, CLayer* pLayer, int32_t nAtSelection);
    CString FindInsertIndex_Group(CCptDrawGroup* pGroup);
    long CopyActiveObject(CLayerCtrl* pDocument, int32_t dx, int32_t dy, int32_t nAtSelection);
    // A rendered duplicate owned by the caller, or null.
    CCptDrawObject* CopyObject(CCptDrawObject* pObject);

    // ---- Layout files ----
    // Reads a layout file (ANSI lines) into a new document of one layer:
    // one group per section, tiled items copied cell by cell, slide pieces
    // and image sequences in the layer's lists. 1 when the file was opened
    // (an empty one included), 0 when it could not be, the document then
    // untouched. The UTF-8 flag is left off.
    int32_t LoadLay(const char16_t* pszPath, CLayerCtrl* pDocument);
    // The same on a file already open, read from its current position.
    int32_t LoadLay(CFile* pFile, CLayerCtrl* pDocument);

protected:
    // Runs attempt (which sets the cause of its failure) until it succeeds,
    // fails for a cause other than another opener's hold, or has used the
    // configured tries; FileOpen's counting. 1 or 0 with the error text.
    int32_t RetryWhileHeld(const std::function<bool(CFileException&)>& attempt);
    // The fields of an effect line, the layer's and the document's alike;
    // paths stand relative in the file.
    struct CEffectFields {
        int32_t nType = 0, nPattern = 0, nSpeed = 0, nDir = 0;
        CString str2dv, str3dv;
        int32_t nAudio = 0, nOverlay = 0;
    };
    void SaveEffectLine(CFile* pFile, const char16_t* pszTag, const CEffectFields& effect, bool bOverlay);
    CEffectFields ReadEffectLine(const CString& strLine) const;
    void RefreshLayerStepNumbers(CLayerCtrl* pDocument);
    // The end of both merge checks: the refusal found for a single layer,
    // or the rule for several (mode 1, refused into a one-layer document).
    int32_t DecideMerge(bool bOneLayer, const char16_t* pszRefusal, CLayerCtrl* pDocument, int32_t& nMode);
    int32_t ReadWholeFile(const char16_t* pszPath, std::string& bytes);
    void ApplyAutoTextOnLoad(CLayerCtrl* pDocument);
    void LoadRollLine(const CString& strLine, CLayer* pLayer);
    void LoadZoomLine(const CString& strLine, CLayer* pLayer);
    void LoadCutLine(const CString& strLine, CLayer* pLayer, bool bTake);
    // Passes over a kind's own lines from its ITEM_EX line up to the first
    // line of the record's common lines or of what follows the record.
    int32_t SkipKindLines(CString& strLine, CFile* pFile);
    // Passes over the lines of a record that cannot be read (its ITEM_EX
    // line missing) from strLine on, nested text and group blocks
    // included, up to the first line that is not the record's own: the
    // next record or what follows the record. 0 at the end of the file.
    int32_t SkipDamagedRecord(CString& strLine, CFile* pFile);
    // Drops the record being read because it goes beyond one of the
    // engine's limits: the object alone, or (bTree) the whole top-level
    // object it belongs to. The first refusal of a reader gives its error
    // text and a log line.
    void RefuseObject(CCptDrawObject* pObject, const char16_t* pszFormat, int32_t nLimit, bool bTree);
    // Passes over a group's member block from strLine, the line after its
    // ITEM_EX line, without reading the members.
    int32_t SkipGroupMembers(CString& strLine, CFile* pFile);

    // The fill, decoration and filter lines of an object or a text run
    // into its record, up to the first other line (left in strLine);
    // nDecorate counts the decoration slots filled so far.
    int32_t LoadRunLines(CString& strLine, CFile* pFile, CDrawInfo* pInfo, int& nDecorate);
    // A conversion in force that rescales texts (kinds other than 0 and 1).
    bool IsTextRescale() const;
    // The stored size as the font-size convention reads it.
    void ConvertFontSize(CDrawChar* pChar) const;

    // ---- QVO2 conversion: the record conversions behind the guarded entries ----
    // A failed allocation leaves them as std::bad_alloc, with the object
    // being built freed and nothing half-added.
    int32_t Qvo2ItemRecord(CString& strLine, CFile* pFile, CLayer* pLayer, int32_t nOffsetX, int32_t nOffsetY);
    int32_t Qvo2ExtraRecord(CString& strLine, CFile* pFile, CLayer* pLayer, int32_t nOffsetX, int32_t nOffsetY);
    // The layer made for a file from its header line; the document owns it.
    CLayer* Qvo2NewLayer(const CString& strHeader, CLayerCtrl* pDocument);
    // The "Back.TGA" beside the file being read (or, for a file object
    // without a path, in the folder recorded for it) when one is there and
    // is not strPath itself; else strPath.
    CString BackPictureBeside(const CString& strPath, CFile* pFile) const;

    // ---- Layout files: one item line into one new, built object, moved by
    // the cell offset; null for a code that makes none. The display
    // marker is stored in either case.
    CCptDrawObject* LayItemToQvoItem(CString& strLine, int32_t nOffsetX, int32_t nOffsetY, int32_t& nMarker);

    // True while a conversion between canvas formats is in force.
    bool IsChanging() const { return m_nChangeFlag != 0 && m_nChangeKind != 0; }
    // Unit sizes and the origin of the conversion in force; 1 and 0 when
    // none is.
    struct CChangeFactors {
        double fx = 1, fy = 1, ox = 0, oy = 0;
    };
    CChangeFactors ChangeFactors() const;

    CString m_strAppName;
    int32_t m_nVideoMode = 2;
    int32_t m_nChangeMode = 0;
    HWND m_hWnd = nullptr;
    int32_t m_nBackCopy = 0;
    int32_t m_nAnimeStartWaitMode = 0;
    int32_t m_nAnimeStartWaitMode2 = 2;
    int32_t m_nBordType = 0;
    int32_t m_nRelativePathMode = 0;
    CString m_strRelativePath;
    CString m_strCurrentFolder;
    mutable std::vector<CString> m_resolvedPaths;
    int32_t m_nHeaderRevision = 9000;
    CString m_strErrMsg;
    CString m_strRefusal;   // why the object being read is refused; empty while none is
    int32_t m_nSaveToPath = 0;
    int32_t m_nIsEnable3DSupport = 1;
    int32_t m_nIsEnableMovieSupport = 1;
    int32_t m_nIsEnableXR7700Support = 1;
    int32_t m_nIsEnableLegacySupport = 1;
    int64_t m_DBDate = 0;               // seconds since 1970-01-01
    int32_t m_nApplyAutoText = 1;
    int32_t m_nUTF8Flag = 0;
    int32_t m_nChangeFlag = 0;
    int32_t m_nChangeKind = 0;
    int32_t m_nOldVideoMode = 0;
    int32_t m_nAspectKept = 0;
    // Groups open around the record being read; 0 for a top-level record.
    int32_t m_nGroupDepth = 0;
    // Set while a record being read is to be dropped (see RefuseObject).
    bool m_bRefuseObject = false;
    bool m_bRefuseTree = false;
    int32_t m_nRefusals = 0;
};

namespace kw {
// Canvas size of a format code; any other code counts as format 0.
int32_t CanvasWidth(int32_t nVideoMode);
int32_t CanvasHeight(int32_t nVideoMode);
} // namespace kw

template <class TLayer>
void CQvoFile::ChangeScrollSpeed(TLayer* pLayer)
{
    if (!pLayer || !IsChanging() || m_nOldVideoMode == m_nVideoMode || pLayer->GetRollType() == 0) return;
    const int32_t nOldWidth = kw::CanvasWidth(m_nOldVideoMode);
    const int32_t nOldHeight = kw::CanvasHeight(m_nOldVideoMode);
    const auto nWidth = static_cast<int32_t>(pLayer->GetWidth());
    const auto nHeight = static_cast<int32_t>(pLayer->GetHeight());
    ReverseChange();
    int32_t nScrollWidth = RoundHalfAway(ChangeSizeX(static_cast<double>(nWidth))) + RoundHalfAway(2 * AddPointX());
    int32_t nScrollHeight = RoundHalfAway(ChangeSizeY(static_cast<double>(nHeight))) + RoundHalfAway(2 * AddPointY());
    ReverseChange();
    if (nScrollWidth < nOldWidth) nScrollWidth = nOldWidth;
    if (nScrollHeight < nOldHeight) nScrollHeight = nOldHeight;
    pLayer->SetRollStep(GetChangeStep(static_cast<int32_t>(pLayer->GetRollStep()), static_cast<int32_t>(pLayer->GetRollDir()),
                                      static_cast<int32_t>(pLayer->GetRollStartMode()),
                                      static_cast<int32_t>(pLayer->GetRollQuality()),
                                      static_cast<int32_t>(pLayer->GetBaseWidth()),
                                      static_cast<int32_t>(pLayer->GetBaseHeight()), nWidth, nHeight, nOldWidth,
                                      nOldHeight, nScrollWidth, nScrollHeight));
}
