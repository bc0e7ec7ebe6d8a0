// A whole document in a draw file: the header, the order of the sections,
// saving, loading as a document of its own, and merging a file into an
// open document.
//
// Loading checks the header word before it touches the document, so an
// empty or foreign file leaves the document as it was. Everything after
// the header is read leniently (unknown lines passed over, missing fields
// 0); the selection and layer-step numbers the file gives are resolved
// against the layers that exist, so none can point outside them. A path
// is read whole into memory before anything is parsed, and a save by path
// builds the file in memory and replaces the old file whole, so a failed
// or interrupted save leaves it as it was.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/scenestore/Autotext.h"
#include "engine/scenestore/Csv.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Format.h"
#include "platform/MemFile.h"
#include "platform/SafeWrite.h"

namespace {

// Writes a document as lines of comma-separated fields whose first word names the record, and
// reads it back. Loading goes through Load_Header, which sets up a new document or judges a merge,
// then Load_Data, which gathers the layers in a list outside the document; they are corrected
// there and only then joined. A merge has three modes: 0 puts the objects into the active layer, 1
// adds the layers, 2 adds the layers and builds a step for each layer. The mode is passed by
// reference through the checks, because mode 0 can turn into 1 when the file does not hold exactly
// one layer.
constexpr const char16_t* kErrHeader = u"ヘッダーの読み込みに失敗しました。";
// The refusals from here on apply to merges in mode 0. They reach the caller through m_strErrMsg,
// set by DecideMerge together with a result of 0.
constexpr const char16_t* kErrMovieAsObjects = u"動画素材はオブジェクトとしては重ねられません。";
constexpr const char16_t* kErrRollAsObjects = u"長尺ロール素材はオブジェクトとしては重ねられません。";
constexpr const char16_t* kErrOntoMovieLayer = u"動画レイヤーにはオブジェクトは重ねられません。";
constexpr const char16_t* kErr3DOntoRoll = u"長尺ロールレイヤーには３Ｄ素材は重ねられません。";
constexpr const char16_t* kErr3DOntoZoom = u"デジタルズームレイヤーには３Ｄ素材は重ねられません。";
constexpr const char16_t* kErrManyOntoOne = u"複数レイヤー素材は１レイヤー素材に重ねられません。";

// The count must match both SaveHeader, which writes 27 fields with the header word, and
// Load_Header, whose highest position is 27.
constexpr int kHeaderFields = 27;

// Header fields by position (1 is the header word); missing ones empty.
struct CHeaderFields {
    explicit CHeaderFields(const CString& strLine)
    {
        CCsv csv(strLine);
        // The loop asks for all 27 words however short the line is, so headers with fewer fields
        // can be read by the same positions.
        for (CString& str : m_fields) str = csv.GetWord();
    }
    // Positions run from 1 to kHeaderFields and are not checked; Int(4) reads m_fields[3].
    int32_t Int(int nPos) const { return CQvoFile::CnvInt(m_fields[nPos - 1], 0); }
    const CString& Text(int nPos) const { return m_fields[nPos - 1]; }
    CString m_fields[kHeaderFields];
};

// The document's active layer, or null when its index names none.
CLayer* ActiveLayer(CLayerCtrl* pDocument)
{
    const int nActive = pDocument->GetActiveLayer();
    return (nActive >= 0 && nActive < pDocument->GetLayerCount()) ? pDocument->GetLayer(nActive) : nullptr;
}

// The text of a raised file error (at most 511 characters); the error is
// deleted.
CString TakeFileError(CFileException* e)
{
    char16_t szError[512] = {};
    // The message has to be copied out before Delete, which ends the life of the exception.
    e->GetErrorMessage(szError, 512);
    e->Delete();
    return CString(szError);
}

// Emptying the list after the deletes makes a further call harmless. Load relies on this kind of
// emptying: the append functions clear the list when they take the layers over, and the call after
// them then finds nothing.
void DestroyLayers(std::vector<CLayer*>& layers)
{
    for (CLayer* p : layers) delete p;
    layers.clear();
}

} // namespace

// ---- Saving ----

int32_t CQvoFile::Save(const char16_t* pszPath, CLayerCtrl* pDocument)
{
    RegistCurrentFolder(pszPath);
    m_nSaveToPath = 1;
    CMemFile memory;
    // The document is built completely before the path is written to, so an error in building it
    // ends here with the old file unchanged.
    if (!Save(&memory, pDocument)) return 0;
    // The length is taken before Detach, which hands the buffer over and leaves the stream without
    // it. The buffer is then freed when this function ends.
    const UINT nSize = static_cast<UINT>(memory.GetLength());
    std::unique_ptr<BYTE, void (*)(void*)> data(memory.Detach(), std::free);
    // The file is replaced whole: while another opener holds it the write
    // is refused (and retried as an open would be), and the old file stays.
    return RetryWhileHeld([&](CFileException& e) {
        const int nCause = kw::SafeWriteFile(pszPath, data.get(), nSize);
        e.m_cause = nCause;
        e.m_strFileName = pszPath;
        return nCause == CFileException::none;
    });
}

int32_t CQvoFile::Save(CFile* pFile, CLayerCtrl* pDocument)
{
    // Load_Header takes a file marked QVO4 as UTF-8, so the flag is set before the first line is
    // written.
    m_nUTF8Flag = 1;
    try {
        // The step records carry layer numbers, so these are brought up to date before anything is
        // written.
        RefreshLayerStepNumbers(pDocument);
        pFile->SeekToBegin();
        SaveHeader(pFile, pDocument);
        WriteLine(CString(), pFile);
        SaveScreenTag(pFile, pDocument);
        WriteLine(CString(), pFile);
        // The global effects are written only for a document in layer mode 1.
        if (pDocument->GetLayerMode() == 1) SaveGlobalEffect(pFile, pDocument);
        CAutotext* pAutotext = pDocument->GetAutoText();
        for (int i = 0; i < pAutotext->GetExdataSize(); ++i) SaveAutoTextExdata(pFile, pAutotext->GetExdata(i));
        for (int i = 0; i < pAutotext->GetTargetSize(); ++i) SaveAutoTextTarget(pFile, pAutotext->GetTarget(i));
        const int nSteps = pDocument->GetLayerStepSize();
        if (nSteps > 0) {
            for (int i = 0; i < nSteps; ++i) SaveLayerStep(pFile, i, pDocument);
            WriteLine(CString(), pFile);
        }
        const int nSelected = pDocument->GetActiveObjectCnt();
        if (nSelected > 0) {
            for (int i = 0; i < nSelected; ++i) SaveActiveObject(pFile, i, pDocument);
            WriteLine(CString(), pFile);
        }
        // Layers go out from the last to the first. Load_Data puts each one at the front of its
        // list, which restores the order: A, B, C is written as C, B, A and read back as A, B, C.
        for (int i = pDocument->GetLayerCount() - 1; i >= 0; --i) SaveLayer(pFile, pDocument->GetLayer(i), pDocument);
    } catch (CFileException* e) {
        m_strErrMsg = TakeFileError(e);
        // Abort closes the file without raising a further error, which Close could do here.
        pFile->Abort();
        return 0;
    } catch (const std::exception& e) {
        m_strErrMsg = CString(kw::Utf8ToUtf16(e.what()));
        pFile->Abort();
        return 0;
    }
    return 1;
}

// A step refers to a layer by identifier and by number. The identifier is what holds when layers
// are moved or removed, so the number is worked out from it again; Load_UpdateLayerStepLayerID
// goes the other way after loading.
void CQvoFile::RefreshLayerStepNumbers(CLayerCtrl* pDocument)
{
    for (int i = 0; i < pDocument->GetLayerStepSize(); ++i) {
        CLayerStep& step = pDocument->GetLayerStep(i);
        for (int nPlane = 0; nPlane < 2; ++nPlane) {
            const int nNo = step.GetLayerNo(nPlane);
            // The numbers 0 and 9999 stand for no layer of the document, so they are kept and any
            // identifier beside them is dropped.
            if (nNo == 0 || nNo == 9999) {
                step.SetLayerID(nPlane, CString());
                continue;
            }
            const int nIndex = pDocument->SearchLayerID(step.GetLayerID(nPlane));
            if (nIndex >= 0) {
                // Indexes count from 0 and step numbers from 1, so a layer found at index 2 is
                // stored as 3.
                step.SetLayerNo(nPlane, static_cast<short>(nIndex + 1));
            } else {
                // The layer is gone, so the plane is emptied together with its start and end
                // states.
                step.SetLayerNo(nPlane, 0);
                step.SetStartState(nPlane, 0);
                step.SetEndState(nPlane, 0);
            }
        }
    }
}

// The order of the fields is the format, since Load_Header reads them by position. A field added
// or dropped anywhere but at the end shifts the ones after it.
void CQvoFile::SaveHeader(CFile* pFile, CLayerCtrl* pDocument)
{
    CAutotext* pAutotext = pDocument->GetAutoText();
    CCsv csv(u"QVO4");
    // These are fields 2 to 9; the three zeros hold places that Load_Header does not read.
    for (int32_t n : {int32_t(pDocument->GetLayerCount()), int32_t(pDocument->GetActiveLayer()), m_nVideoMode,
                      int32_t(pDocument->GetLayerMode()), int32_t(pDocument->GetLayerThumbnailStep()), 0, 0, 0})
        csv.SetWordNum(n);
    csv.SetWordCsv(CString());   // the title's place, empty and unquoted
    // Fields 11 to 16. The 9000 is field 14, which is read back as the header revision; being
    // above every limit tested here, it keeps the corrections for older files from running on this
    // one.
    for (int32_t n : {m_nAnimeStartWaitMode2, int32_t(pDocument->GetLayerWaitType()),
                      int32_t(pDocument->GetDirectPlay()), 9000, int32_t(pDocument->GetTitleDraw()),
                      int32_t(pDocument->GetDebugAudioDelay())})
        csv.SetWordNum(n);
    csv.SetWordStr(m_strAppName);
    csv.SetWordStr(pDocument->GetTemplate());
    // Fields 19 to 27, the last of the header.
    for (int32_t n : {int32_t(pAutotext->GetOpenMode()), int32_t(pDocument->GetAutoTextUpdateOpen()),
                      int32_t(pDocument->GetAutoTextUpdateNext()), int32_t(pDocument->GetAutoTextUpdateNextTime()),
                      int32_t(pDocument->GetAutoTextUpdateOa()), int32_t(pDocument->GetAutoTextUpdateOaTime()),
                      int32_t(pDocument->GetAutoTextUpdateNextRealtime()),
                      int32_t(pDocument->GetAutoTextUpdateOaRealtime()),
                      int32_t(pDocument->GetAutoTextUpdateNoRender())})
        csv.SetWordNum(n);
    WriteLine(static_cast<CString&>(csv), pFile);
}

// ---- New documents ----

int32_t CQvoFile::New(CLayerCtrl* pDocument)
{
    pDocument->SetTitle(CString());
    pDocument->SetTemplate(CString());
    // A new document asks for a first layer here, while loading passes 0 because its layers come
    // from the file.
    return CreateLayerCtrl(pDocument, 1);
}

int32_t CQvoFile::CreateLayerCtrl(CLayerCtrl* pDocument, int32_t nAddLayer)
{
    // Video modes 1 to 5 clear the 1125 aspect setting, and any other value sets it.
    const bool bKnown = m_nVideoMode >= 1 && m_nVideoMode <= 5;
    pDocument->SetAspect1125(bKnown ? 0 : 1);
    return pDocument->Create(kw::CanvasWidth(m_nVideoMode), kw::CanvasHeight(m_nVideoMode), m_hWnd, nAddLayer);
}

// ---- Loading ----

int32_t CQvoFile::Load(const char16_t* pszPath, CLayerCtrl* pDocument, int32_t nNoSelect)
{
    std::string bytes;
    if (!ReadWholeFile(pszPath, bytes)) return 0;
    CMemFile memory(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    return Load(&memory, pDocument, 0, nNoSelect, 0, 0, 0);
}

int32_t CQvoFile::Composite(const char16_t* pszPath, CLayerCtrl* pDocument, int32_t nOffsetX, int32_t nOffsetY,
                            int32_t nMode)
{
    std::string bytes;
    if (!ReadWholeFile(pszPath, bytes)) return 0;
    CMemFile memory(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    // The 1 marks a merge: the document keeps its own settings, and the offset is applied to the
    // objects only in mode 0.
    return Load(&memory, pDocument, 1, 0, nOffsetX, nOffsetY, nMode);
}

int32_t CQvoFile::ReadWholeFile(const char16_t* pszPath, std::string& bytes)
{
    RegistCurrentFolder(pszPath);
    CFile file;
    // Other programs may read the file meanwhile but not write to it, so it cannot change between
    // two blocks.
    if (!FileOpen(&file, pszPath, CFile::modeRead | CFile::shareDenyWrite)) return 0;
    try {
        // Read to the end rather than trusting the length: the file may be
        // shorter by the time it is read. A memory file holds at most 4 GB.
        char buffer[65536];
        for (;;) {
            const UINT nRead = file.Read(buffer, sizeof buffer);
            if (nRead == 0) break;
            // The size is later cast to a 32-bit UINT, which a larger file would cut short. The
            // test comes before the append, so the limit is not passed even briefly.
            if (bytes.size() + nRead > 0xFFFFFFFFull) CFileException::ThrowErrno(CFileException::invalidFile);
            bytes.append(buffer, nRead);
        }
    } catch (CFileException* e) {
        m_strErrMsg = TakeFileError(e);
        file.Abort();
        return 0;
    }
    file.Abort();
    return 1;
}

int32_t CQvoFile::Load(CFile* pFile, CLayerCtrl* pDocument, int32_t nMerge, int32_t nNoSelect, int32_t nOffsetX,
                       int32_t nOffsetY, int32_t nMode)
{
    // What an earlier load left behind is cleared first, so its refusals and resolved paths do not
    // count for this one.
    m_nChangeFlag = 0;
    m_nRefusals = 0;
    m_resolvedPaths.clear();
    int32_t nFileFormat = 0, nFileStartWait = 0;
    // For a merge in mode 0 this call may already change nMode to 1.
    if (!Load_Header(pFile, pDocument, nMerge, nMode, nFileFormat, nFileStartWait)) return 0;
    // Layers belong to this list until they join the document, so each failure exit from here on
    // has to delete them.
    std::vector<CLayer*> layers;
    std::vector<UINT> selected;
    try {
        Load_Data(pFile, pDocument, nMerge, layers, selected);
    } catch (CFileException* e) {
        m_strErrMsg = TakeFileError(e);
        DestroyLayers(layers);
        return 0;
    } catch (const std::exception& e) {
        m_strErrMsg = CString(kw::Utf8ToUtf16(e.what()));
        DestroyLayers(layers);
        return 0;
    }
    // Every layer read is corrected and converted before it joins the document.
    for (CLayer* pLayer : layers) {
        // Only files of revision 0 in video format 4 or 5 get this correction.
        if (m_nHeaderRevision == 0 && (nFileFormat == 4 || nFileFormat == 5)) ChangeShv3DBug2(pLayer, nFileFormat);
        ChangeStartWaitMode2(pLayer, nFileStartWait);
        ApplyAutoTextOnLoad(pDocument);
    }

    if (nMerge == 0) {
        for (CLayer* pLayer : layers) pDocument->AddLayer(pLayer);
        // The document has taken the layers over, so the list is emptied without deleting them.
        layers.clear();
        // The selection and the step identifiers are looked up by layer position, so both can be
        // resolved only after the layers have been added.
        if (!nNoSelect) Load_SelectActiveObject(pDocument, selected);
        // The cast turns a negative revision into a very large number, so it counts as new: -1 is
        // not below 7. Load_Data compares in the same way.
        if (static_cast<uint32_t>(m_nHeaderRevision) < 7) Load_SetDebugAudioDelay(pDocument);
        Load_UpdateLayerStepLayerID(pDocument);
        // This comes after Load_SetDebugAudioDelay on purpose of order: without legacy support the
        // value ends as 1 whatever was found there.
        if (m_nIsEnableLegacySupport == 0) pDocument->SetDebugAudioDelay(1);
        if (m_nIsEnableXR7700Support == 0) {
            pDocument->SetGlobalAudioNo(0);
            pDocument->SetGlobalAudioDelay(0);
            // The first layer is touched only if there is one, as a file may hold no layers.
            if (pDocument->GetLayerCount() > 0) {
                pDocument->GetLayer(0)->SetAudioNo(0);
                pDocument->GetLayer(0)->SetAudioDelay(0);
            }
        }
    } else {
        // The header was judged before the layers were read; this second check looks at the layers
        // themselves and may still refuse or change the mode to 1.
        if (nMode == 0 && !Load_CheckComposMode(pDocument, layers, nMode)) {
            DestroyLayers(layers);
            return 0;
        }
        switch (nMode) {
        case 0:
            // Objects need a layer to go into; a document without one takes
            // the file's layers instead.
            if (ActiveLayer(pDocument)) Load_AppendObject(pDocument, layers, nOffsetX, nOffsetY);
            else Load_AppendLayer(pDocument, layers);
            break;
        case 1: Load_AppendLayer(pDocument, layers); break;
        case 2:
            Load_AppendLayer(pDocument, layers);
            Load_SetParaPara(pDocument);
            break;
        default: break;
        }
        // The append functions have emptied the list by now. An unknown mode has not, and its
        // layers are deleted here.
        DestroyLayers(layers);
    }
    // A document leaves this function with at least one layer, even if the file had none.
    if (pDocument->GetLayerCount() == 0) pDocument->AddLayer(u"");
    const int nActive = pDocument->GetActiveLayer();
    // The active layer came from the header before any layer existed, so its range can be checked
    // only now.
    if (nActive < 0 || nActive >= pDocument->GetLayerCount()) pDocument->SetActiveLayer(0);
    if (nMode == 0) ApplyAutoTextOnLoad(pDocument);
    return 1;
}

// Both the setting of this object and the open mode stored in the document must be 1. The count of
// missing entries is not passed on.
void CQvoFile::ApplyAutoTextOnLoad(CLayerCtrl* pDocument)
{
    if (m_nApplyAutoText != 1 || pDocument->GetAutoText()->GetOpenMode() != 1) return;
    int nMissing = 0;
    pDocument->ApplyAutoText(m_DBDate, nMissing);
}

int32_t CQvoFile::Load_Header(CFile* pFile, CLayerCtrl* pDocument, int32_t nMerge, int32_t& nMode,
                              int32_t& nFileFormat, int32_t& nFileStartWait)
{
    pFile->SeekToBegin();
    // The line is read as raw bytes because its encoding is known only from its first word.
    CStringA strBytes;
    if (!ReadLineA(strBytes, pFile)) {
        m_strErrMsg = kErrHeader;
        return 0;
    }
    std::string& bytes = strBytes.str();
    // A UTF-8 byte order mark would otherwise become part of the first word, and the comparison
    // with QVO4 would fail.
    if (bytes.size() > 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
        m_nUTF8Flag = 1;
    }
    // The header word is plain ASCII and reads the same in both encodings. Once it turns out to be
    // QVO4, the same bytes are decoded again as UTF-8, so that the title and template come out
    // right.
    CString strLine(kw::Cp932ToUtf16(bytes));
    CString strTag;
    CSV_Read_Top(strLine, strTag);
    if (strTag == u"QVO4") {
        m_nUTF8Flag = 1;
        strLine = CString(kw::Utf8ToUtf16(bytes));
    } else if (strTag == u"QVO3") {
        m_nUTF8Flag = 0;
    } else {
        m_strErrMsg = kw::qvo::kErrFormat;
        return 0;
    }
    const CHeaderFields header(strLine);
    m_nHeaderRevision = header.Int(14);
    nFileStartWait = header.Int(11);
    nFileFormat = header.Int(4);
    if (nFileFormat != m_nVideoMode) SetChangeSize(nFileFormat);

    if (nMerge == 0) {
        CreateLayerCtrl(pDocument, 0);
        pDocument->SetLayerMode(header.Int(5));
        const int32_t nThumbnail = header.Int(6);
        // A value outside 0 to 100 becomes 0 and is not drawn to the nearer limit: 250 gives 0,
        // not 100.
        pDocument->SetLayerThumbnailStep(nThumbnail >= 0 && nThumbnail <= 100 ? nThumbnail : 0);
        pDocument->SetTitle(header.Text(10));
        pDocument->SetLayerWaitType(header.Int(12));
        pDocument->SetDirectPlay(header.Int(13));
        pDocument->SetTitleDraw(header.Int(15));
        pDocument->SetDebugAudioDelay(header.Int(16));
        pDocument->SetTemplate(header.Text(18));
        pDocument->GetAutoText()->SetOpenMode(header.Int(19));
        pDocument->SetAutoTextUpdateOpen(header.Int(20));
        pDocument->SetAutoTextUpdateNext(header.Int(21));
        pDocument->SetAutoTextUpdateNextTime(header.Int(22));
        pDocument->SetAutoTextUpdateOa(header.Int(23));
        pDocument->SetAutoTextUpdateOaTime(header.Int(24));
        pDocument->SetAutoTextUpdateNextRealtime(header.Int(25));
        pDocument->SetAutoTextUpdateOaRealtime(header.Int(26));
        pDocument->SetAutoTextUpdateNoRender(header.Int(27));
        // No layer has been read yet, so the number is stored unchecked. Load corrects it at its
        // end, and Load_SelectActiveObject needs it before that for numbers without a layer.
        pDocument->SetActiveLayer(header.Int(3));
        return 1;
    }
    // Modes 1 and 2 add whole layers, so the limits on mixing objects do not concern them.
    if (nMode != 0) return 1;

    const int32_t nLayers = header.Int(2);
    const int32_t nLayerMode = header.Int(5);
    CLayer* pActive = ActiveLayer(pDocument);
    const char16_t* pszRefusal = nullptr;
    // These refusals rest on the header alone and save reading the layers. The numbers differ from
    // those of a layer: in the header 2 means a movie and 3 means 3D, while GetLayerMode of a
    // layer gives 1 for a movie and 2 for 3D.
    if (nLayers == 1) {
        if (nLayerMode == 2) pszRefusal = kErrMovieAsObjects;
        else if (pActive && pActive->GetLayerMode() == 1) pszRefusal = kErrOntoMovieLayer;
        else if (pActive && pActive->GetLayerMode() == 0 && pActive->GetRollType() != 0 && nLayerMode == 3)
            pszRefusal = kErr3DOntoRoll;
        else if (pActive && pActive->GetLayerMode() == 0 && pActive->GetZoomType() != 0 && nLayerMode == 3)
            pszRefusal = kErr3DOntoZoom;
    }
    return DecideMerge(nLayers == 1, pszRefusal, pDocument, nMode);
}

// Returns 1 to go on and 0 to refuse. A file without exactly one layer is refused by a document
// with one layer; otherwise it changes the mode to 1, so three layers merged into a document of
// two are added as layers.
int32_t CQvoFile::DecideMerge(bool bOneLayer, const char16_t* pszRefusal, CLayerCtrl* pDocument, int32_t& nMode)
{
    if (!bOneLayer) {
        if (pDocument->GetLayerCount() == 1) pszRefusal = kErrManyOntoOne;
        else nMode = 1;
    }
    if (!pszRefusal) return 1;
    m_strErrMsg = pszRefusal;
    return 0;
}

int32_t CQvoFile::Load_Data(CFile* pFile, CLayerCtrl* pDocument, int32_t nMerge, std::vector<CLayer*>& layers,
                            std::vector<UINT>& selected)
{
    CString strLine;
    // There is one line of look-ahead: each record loader returns with the next unread line in
    // strLine and its read result in nRead. Reading another line after a loader would lose a
    // record.
    int32_t nRead = ReadLine(strLine, pFile);
    while (nRead) {
        CCsv csv(strLine);
        const CString strTag = csv.GetWord();
        if (strTag == u"LAYER") {
            CLayer* pLayer = nullptr;
            nRead = LoadLayer(strLine, pFile, &pLayer, pDocument, 0);
            // LoadLayer has already moved on to the next line, so a layer it could not build is
            // passed over without a further read.
            if (!pLayer) continue;
            ChangeScrollSpeed(pLayer);
            // From revision 2 on, files hold the last layer first, so each is put at the front;
            // older ones are kept in file order.
            if (static_cast<uint32_t>(m_nHeaderRevision) >= 2) layers.insert(layers.begin(), pLayer);
            else layers.push_back(pLayer);
            pLayer->InvalidateObject();
            pLayer->InvalidateAnime();
            pLayer->InvalidateSlide();
        } else if (strTag == u"ACTIVE_OBJECT") {
            // The numbers are only collected, since the objects they name may not have been read
            // yet. A merge gathers them too but does not use them.
            selected.push_back(static_cast<UINT>(CnvInt(csv.GetWord(), 0)));
            nRead = ReadLine(strLine, pFile);
        } else if (nMerge == 0 && strTag == u"LAYER_STEP") {
            nRead = LoadLayerStep(strLine, pFile, pDocument);
        } else if (nMerge == 0 && strTag == u"AUTOTEXT_EXDATA") {
            nRead = LoadAutoTextExdata(strLine, pFile, pDocument);
        } else if (nMerge == 0 && strTag == u"AUTOTEXT_TARGET") {
            nRead = LoadAutoTextTarget(strLine, pFile, pDocument);
        } else if (nMerge == 0 && strTag == u"GLOBAL_IN-EFFECT") {
            nRead = LoadGlobalInEffect(strLine, pFile, pDocument);
        } else if (nMerge == 0 && strTag == u"GLOBAL_OUT-EFFECT") {
            nRead = LoadGlobalOutEffect(strLine, pFile, pDocument);
        } else if (nMerge == 0 && strTag == u"SCREEN_TAG") {
            nRead = LoadScreenTag(strLine, pFile, pDocument);
        } else {
            nRead = ReadLine(strLine, pFile);
        }
    }
    return 1;
}

// Asks again what Load_Header asked, now with the modes of the layer that was read. A roll can be
// refused as objects only here, as the header fields read there do not tell the roll type.
int32_t CQvoFile::Load_CheckComposMode(CLayerCtrl* pDocument, std::vector<CLayer*>& layers, int32_t& nMode)
{
    CLayer* pActive = ActiveLayer(pDocument);
    const char16_t* pszRefusal = nullptr;
    if (layers.size() == 1) {
        CLayer* pRead = layers[0];
        if (pRead->GetLayerMode() == 1) pszRefusal = kErrMovieAsObjects;
        else if (pRead->GetLayerMode() == 0 && pRead->GetRollType() != 0) pszRefusal = kErrRollAsObjects;
        else if (pActive && pActive->GetLayerMode() == 1) pszRefusal = kErrOntoMovieLayer;
        else if (pActive && pActive->GetLayerMode() != 2 && pActive->GetRollType() != 0 && pRead->GetLayerMode() == 2)
            pszRefusal = kErr3DOntoRoll;
    }
    return DecideMerge(layers.size() == 1, pszRefusal, pDocument, nMode);
}

// Moves the object pointers from the read layers into the active layer without copying the
// objects. The active layer owns them afterwards, and the emptied layers are deleted.
void CQvoFile::Load_AppendObject(CLayerCtrl* pDocument, std::vector<CLayer*>& layers, int32_t x, int32_t y)
{
    CLayer* pActive = ActiveLayer(pDocument);
    if (!pActive) return;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        CLayer* pRead = *it;
        for (CCptDrawObject* p : pRead->GetObjectsArray()) {
            if (x != 0 || y != 0) p->Move(x, y, 1, 1);
            pActive->InvalidateObject();
            if (pActive->GetLayerMode() != 2) p->Initialize3D();
            pActive->GetObjectsArray().push_back(p);
        }
        for (CCptDrawObject* p : pRead->GetAnimeArray()) {
            if (x != 0 || y != 0) p->Move(x, y, 1, 1);
            pActive->InvalidateAnime();
            pActive->GetAnimeArray().push_back(p);
        }
        for (auto* pList : {&pRead->GetSlideInArray(), &pRead->GetSlideOutArray()}) {
            // Incoming and outgoing slides share this loop; the address of the source list picks
            // the matching list of the active layer.
            auto& target = pList == &pRead->GetSlideInArray() ? pActive->GetSlideInArray() : pActive->GetSlideOutArray();
            for (CCptDrawObject* p : *pList) {
                if (x != 0 || y != 0) p->Move(x, y, 1, 1);
                pActive->InvalidateSlide();
                target.push_back(p);
            }
        }
        if (pRead->GetLayerMode() == 2) pActive->SetLayerMode(2);
        // The lists are emptied before the layer is deleted, so that it goes without the objects
        // the active layer now holds.
        pRead->GetObjectsArray().clear();
        pRead->GetAnimeArray().clear();
        pRead->GetSlideInArray().clear();
        pRead->GetSlideOutArray().clear();
        delete pRead;
    }
    // The layers are already deleted, and the list must not keep their pointers, because Load runs
    // DestroyLayers on it afterwards.
    layers.clear();
    pActive->InvalidateObject();
    pActive->InvalidateAnime();
    pActive->InvalidateSlide();
    pDocument->Invalidate();
}

void CQvoFile::Load_AppendLayer(CLayerCtrl* pDocument, std::vector<CLayer*>& layers)
{
    // Selected ids contain the position of their layer, which may change when layers are removed
    // or added.
    pDocument->UnSelectAllObject();
    // A document whose only layer holds nothing gives that layer up, so the file's layers do not
    // end up beside an empty one.
    if (pDocument->GetLayerCount() == 1) {
        CLayer* pOnly = pDocument->GetLayer(0);
        if (pOnly->GetObjectsArray().empty() && pOnly->GetAnimeArray().empty() && pOnly->GetSlideInArray().empty() &&
            pOnly->GetSlideOutArray().empty())
            pDocument->DeleteLayer(0);
    }
    for (CLayer* pLayer : layers) pDocument->AddLayer(pLayer);
    pDocument->SetActiveLayer(0);
    layers.clear();
}

// Replaces the steps of the document with one step per layer. Three layers give the layer numbers
// 1, 2, 3 and the take types 0, 1, 1.
void CQvoFile::Load_SetParaPara(CLayerCtrl* pDocument)
{
    pDocument->SetLayerMode(1);
    pDocument->SetLayerThumbnailStep(1);
    pDocument->RemoveAllLayerStep();
    for (int i = 0; i < pDocument->GetLayerCount(); ++i) {
        CLayerStep step;
        step.SetTakeType(static_cast<short>(i == 0 ? 0 : 1));
        step.SetTakeWait(0);
        step.SetPlane1LayerNo(static_cast<short>(i + 1));
        // The identifier has to be set along with the number: on the next save
        // RefreshLayerStepNumbers looks the layer up by it, and would set the number to 0 if it
        // found none.
        step.SetPlane1LayerID(pDocument->GetLayerID(i));
        step.SetPlane1StartState(1);
        step.SetPlane1EndState(5);
        pDocument->AddLayerStep(step);
    }
}

void CQvoFile::Load_SelectActiveObject(CLayerCtrl* pDocument, const std::vector<UINT>& selected)
{
    for (UINT n : selected) {
        // Number 35005 gives layer index 2 and object 5005, while 5005 alone means the active
        // layer. A -1 in the file arrives as 4294967295, gives index 429495 and is dropped by the
        // range test.
        const int nIndex = n / 10000 != 0 ? static_cast<int>(n / 10000) - 1 : pDocument->GetActiveLayer();
        if (nIndex < 0 || nIndex >= pDocument->GetLayerCount()) continue;
        // The object must exist in that layer, and the number is passed on in the form the file
        // gave it.
        if (pDocument->GetLayer(nIndex)->GetObjectW(static_cast<int>(n % 10000))) pDocument->SelectObject(n, 1);
    }
}

void CQvoFile::Load_UpdateLayerStepLayerID(CLayerCtrl* pDocument)
{
    for (int i = 0; i < pDocument->GetLayerStepSize(); ++i) {
        CLayerStep& step = pDocument->GetLayerStep(i);
        for (int nPlane = 0; nPlane < 2; ++nPlane) {
            const int nNo = step.GetLayerNo(nPlane);
            // A number that names no layer gets no identifier.
            const bool bLayer = nNo != 0 && nNo != 9999 && nNo >= 1 && nNo <= pDocument->GetLayerCount();
            // Step numbers count from 1, so number 3 takes the identifier of the layer at index 2.
            step.SetLayerID(nPlane, bLayer ? pDocument->GetLayerID(nNo - 1) : CString());
        }
    }
}

// Gives 1 when no layer has a sound path in any of its slots 0 to 99, and 0 as soon as one is
// found. The break leaves the slots, and the zero in nDelay then ends the loop over the layers. A
// document without layers gets 1.
void CQvoFile::Load_SetDebugAudioDelay(CLayerCtrl* pDocument)
{
    int32_t nDelay = 1;
    for (int i = 0; i < pDocument->GetLayerCount() && nDelay; ++i) {
        CLayer* pLayer = pDocument->GetLayer(i);
        for (int nSlot = 0; nSlot < 100; ++nSlot) {
            if (!pLayer->Get3DSoundPath(nSlot).IsEmpty()) {
                nDelay = 0;
                break;
            }
        }
    }
    pDocument->SetDebugAudioDelay(nDelay);
}
