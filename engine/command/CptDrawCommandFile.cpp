// The commands that open, append, check, save and render the caption of
// one command object. Each works through a scene-store file object made
// for that one command and bound to this object's controller and the
// engine's settings; none outlives its command.
#include "engine/command/CptDrawCommand.h"

#include <string>

#include "engine/command/CptDrawJournal.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/TempFolder.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"

namespace {

// These are the values GetType returns for a picture and a group. VisitPictures tests them before
// its dynamic_cast, so an object whose number and class disagree is passed over instead of being
// misread.
constexpr int kItemPicture = 9;
constexpr int kItemGroup = 10;
constexpr int kBrushPicture = 1;
constexpr int kEventInfoSize = static_cast<int>(sizeof(VYR_EVENT_INFO_W));
// Pins the record's size, so a changed member or packing stops the build here. RecordSizeText
// turns the same size into the journal text "672byte".
static_assert(sizeof(VYR_EVENT_INFO_W) == 672);

// Holds the image cache's lock for one command; released on every path.
class CCashLock {
public:
    // The cache pointer must not be null, as it is used at once. The lock is held until the guard
    // leaves scope, so early returns in a visitor cannot leave the cache locked.
    explicit CCashLock(CCashCollection* p) : m_p(p) { m_p->Lock(); }
    ~CCashLock() { m_p->Unlock(); }
    // A copy would unlock the cache a second time when it is destroyed, so copying is ruled out.
    CCashLock(const CCashLock&) = delete;
    CCashLock& operator=(const CCashLock&) = delete;

private:
    CCashCollection* m_p;
};

// Tells a path that names a place on disk from a bare file name. "C:\pix\a.png" has a drive and a
// folder and gives true; "a.png" has neither and gives false, and the callers then do not look for
// an original file.
bool HasFolder(const CString& strPath)
{
    CString strDrive, strDir;
    kw::SplitPath(strPath, &strDrive, &strDir, nullptr, nullptr);
    return !strDrive.IsEmpty() || !strDir.IsEmpty();
}

// Visits every picture of an object: group members first, a picture's own
// file, then the face brush and the brushes of the decorations in use when
// they are pictures. The visitor may change path and id; they are stored
// back.
template <class Visit>
void VisitPictures(CCptDrawObject* pObject, Visit& visit)
{
    // A null object ends the visit quietly, so callers and the group recursion can pass array
    // entries on unchecked.
    if (!pObject) return;
    // Members are visited by the same function, so groups within groups are reached to any depth.
    // The group then goes on to its own face and decorations below.
    if (pObject->GetType() == kItemGroup)
        if (auto* pGroup = dynamic_cast<CCptDrawGroup*>(pObject))
            for (CCptDrawObject* pMember : pGroup->GetGroupArray()) VisitPictures(pMember, visit);
    if (pObject->GetType() == kItemPicture)
        if (auto* pPicture = dynamic_cast<CCptDrawPicture*>(pObject)) {
            CString strPath = pPicture->GetFilePath(), strId = pPicture->GetFilePathID();
            // The visitor returns true only when it changed something. On false the object's
            // setters are not called, which lets a purely counting visitor leave the document as
            // it was.
            if (visit(strPath, strId)) {
                pPicture->SetFilePathOnly(strPath);
                pPicture->SetFilePathID(strId);
            }
        }
    // Runs the visitor on a brush record and returns whether the record changed, so that the
    // caller knows to store it. For a brush only the id is written back; a path changed by the
    // visitor would not be kept.
    auto visitBrush = [&visit](_KWK_BRUSH& brush) {
        if (brush.nKind != kBrushPicture) return false;
        // Reads a fixed text field up to its zero or its end, whichever comes first, because a
        // completely filled field has no terminator.
        const auto text = [](const char16_t* p, size_t nMax) {
            size_t n = 0;
            while (n < nMax && p[n]) ++n;
            return CString(std::u16string(p, n).c_str());
        };
        constexpr size_t nPathMax = sizeof brush.szTextureFile / sizeof brush.szTextureFile[0];
        constexpr size_t nIdMax = sizeof brush.szCashName / sizeof brush.szCashName[0];
        CString strPath = text(brush.szTextureFile, nPathMax), strId = text(brush.szCashName, nIdMax);
        if (!visit(strPath, strId)) return false;
        std::u16string id(strId.GetString());
        // The whole field is zeroed before the copy, and at most nIdMax - 1 units are copied. The
        // last unit therefore stays zero, and nothing of a longer old id remains behind a shorter
        // new one.
        std::fill(std::begin(brush.szCashName), std::end(brush.szCashName), u'\0');
        id.copy(brush.szCashName, nIdMax - 1);
        return true;
    };
    // The face is edited in a local copy, so a change reaches the object only through SetFace. The
    // decorations below work the same way with SetDecorate.
    _KWK_BRUSH face = pObject->GetFace();
    if (visitBrush(face)) pObject->SetFace(&face);
    for (int i = 0; i < CDrawInfo::DecorateMax; ++i) {
        _KWK_DECORATE decorate = pObject->GetDecorate(i);
        // A decoration slot of kind 0 is not in use. Its brush may still hold old values, so it is
        // not shown to the visitor.
        if (decorate.nKind != 0 && visitBrush(decorate.brush)) pObject->SetDecorate(&decorate, i);
    }
}

// Walks the layers in index order and each layer's objects in array order, skipping null layers.
// The visitor is passed by reference, so whatever it holds carries over from picture to picture.
template <class Visit>
void VisitDocumentPictures(CLayerCtrl& ctrl, Visit& visit)
{
    for (int i = 0; i < ctrl.GetLayerCount(); ++i)
        if (CLayer* pLayer = ctrl.GetLayer(i))
            for (CCptDrawObject* pObject : pLayer->GetObjectsArray()) VisitPictures(pObject, visit);
}

// The event record's size as the data-file commands journal it.
CString RecordSizeText()
{
    CString str;
    str.Format(u"%dbyte", kEventInfoSize);
    return str;
}

} // namespace

// ---- opening and appending ----

int CCptDrawCommand::OpenNew()
{
    CptDrawJournal(u"OpenNew()");
    CQvsFile file;
    // The file object must be bound before any other call on it, since this ties it to
    // m_LayerCtrl. The same step opens each command below that uses one.
    InitializeQvsFile(&file);
    // When the setting is on, the style defaults are restored before the document is built, so
    // styles chosen for the previous document do not carry over.
    if (s_OpenStyleReset) InitializeDefault();
    m_LayerCtrl.SetTitle(CString());
    m_LayerCtrl.SetTemplate(CString());
    const int nResult = file.m_QvoFile.CreateLayerCtrl(&m_LayerCtrl, 1);
    if (nResult == 0) return 0;
    // The title is cleared again after creation, so a new document starts untitled whatever
    // CreateLayerCtrl put there. If creation answered 0, this and the layer set-up are not
    // reached.
    m_LayerCtrl.SetTitle(CString());
    if (CLayer* pLayer = m_LayerCtrl.GetLayer(0)) {
        // Only the setting value 1 gives the first layer mode 2; every other value gives mode 0.
        pLayer->SetLayerMode(s_LayerNew3D == 1 ? 2 : 0);
        pLayer->Set3DStandbyFrame(s_3DStandbyFrame);
    }
    return nResult;
}

int CCptDrawCommand::OpenQvo(const char16_t* pszPath, int bFlag)
{
    CptDrawJournal(u"OpenQvo( %s, %s )", pszPath, JournalBool(bFlag));
    CQvsFile file;
    InitializeQvsFile(&file);
    if (s_OpenStyleReset) InitializeDefault();
    // The message is emptied before the call that may fill it, so text left by an earlier command
    // cannot be taken for an error of this one.
    m_strErrorMessage.Empty();
    return file.OpenQvo(CString(pszPath), bFlag, m_strErrorMessage);
}

int CCptDrawCommand::OpenLay(const char16_t* pszPath)
{
    CptDrawJournal(u"OpenLay( %s )", pszPath);
    CQvsFile file;
    InitializeQvsFile(&file);
    if (s_OpenStyleReset) InitializeDefault();
    m_strErrorMessage.Empty();
    return file.OpenLay(CString(pszPath), m_strErrorMessage);
}

int CCptDrawCommand::OpenDat(const char16_t* pszPath, VYR_EVENT_INFO_W* pInfo, int nMode)
{
    CptDrawJournal(u"OpenDat( %s, %s, %d )", pszPath, RecordSizeText().GetString(), nMode);
    CQvsFile file;
    InitializeQvsFile(&file);
    if (s_OpenStyleReset) InitializeDefault();
    m_strErrorMessage.Empty();
    return file.OpenDat(CString(pszPath), pInfo, nMode, m_strErrorMessage);
}

int CCptDrawCommand::OpenDatAutotext(const char16_t* pszPath, VYR_EVENT_INFO_W* pInfo)
{
    CptDrawJournal(u"OpenDatAutotext(%s, %s)", pszPath, RecordSizeText().GetString());
    CQvsFile file;
    InitializeQvsFile(&file);
    // Automatic text is switched off before OpenDat runs, because the setting has to be in place
    // while the file is read. Apart from that and the fixed mode 0, the path is that of OpenDat.
    file.m_QvoFile.SetApplyAutoText(0);
    if (s_OpenStyleReset) InitializeDefault();
    m_strErrorMessage.Empty();
    return file.OpenDat(CString(pszPath), pInfo, 0, m_strErrorMessage);
}

int CCptDrawCommand::CheckOpenDat(const char16_t* pszPath)
{
    CptDrawJournal(u"CheckOpenDat( %s )", pszPath);
    CQvsFile file;
    InitializeQvsFile(&file);
    if (s_OpenStyleReset) InitializeDefault();
    // No message text is passed along here, so m_strErrorMessage keeps what the last command left
    // in it. The return value is the only answer.
    return file.CheckOpenDat(CString(pszPath));
}

int CCptDrawCommand::AppendQvo(const char16_t* pszPath, int nA, int nB)
{
    CptDrawJournal(u"AppendQvo( %s, %d, %d )", pszPath, nA, nB);
    CQvsFile file;
    InitializeQvsFile(&file);
    if (s_OpenStyleReset) InitializeDefault();
    // The document is normalized before the other file is added to it, through the same file
    // object that then does the appending.
    file.Normalize();
    m_strErrorMessage.Empty();
    return file.AppendQvo(CString(pszPath), nA, nB, m_strErrorMessage);
}

int CCptDrawCommand::AppendDat(const char16_t* pszPath, int nA, int nB)
{
    CptDrawJournal(u"AppendDat( %s, %d, %d )", pszPath, nA, nB);
    CQvsFile file;
    InitializeQvsFile(&file);
    if (s_OpenStyleReset) InitializeDefault();
    m_strErrorMessage.Empty();
    return 0;
}

int CCptDrawCommand::AppendLayerQvo(const char16_t* pszPath)
{
    CptDrawJournal(u"AppendLayerQvo( %s )", pszPath);
    CQvsFile file;
    InitializeQvsFile(&file);
    if (s_OpenStyleReset) InitializeDefault();
    m_strErrorMessage.Empty();
    return file.AppendLayerQvo(CString(pszPath), m_strErrorMessage);
}

void CCptDrawCommand::Normalize()
{
    CQvsFile file;
    InitializeQvsFile(&file);
    file.Normalize();
}

// ---- checking and saving ----

int CCptDrawCommand::CheckSave()
{
    CQvsFile file;
    InitializeQvsFile(&file);
    return file.CheckSave();
}

namespace {

// Reduces a save's result to 1 or 0 and hands over the messages on failure. They must be copied
// here because the file object dies with its command. After a success arrErrors is left untouched,
// so it may still hold what the caller had in it.
int SaveResult(int nResult, CQvsFile& file, CStringArray& arrErrors)
{
    if (nResult) return 1;
    arrErrors = file.m_arrErrorMsg;
    return 0;
}

} // namespace

int CCptDrawCommand::SaveQvo(const char16_t* pszPath, int bFlag, CStringArray& arrErrors)
{
    CptDrawJournal(u"SaveQvo( %s, %s )", pszPath, JournalBool(bFlag));
    // GetViewImage may have left the controller in draft mode 2. Setting mode 0 first keeps the
    // saved output from depending on how the document was last viewed. The other saves by path do
    // the same.
    m_LayerCtrl.ChangeDraftMode(0);
    CQvsFile file;
    InitializeQvsFile(&file);
    // The save runs while the arguments are being evaluated, and the file is passed by reference.
    // SaveResult therefore sees the messages this save has just collected.
    return SaveResult(file.SaveQvo(CString(pszPath), bFlag), file, arrErrors);
}

int CCptDrawCommand::SaveDat(const char16_t* pszPath, int nA, int nB, VYR_EVENT_INFO_W* pInfo,
                             VYR_EVENT_INFO_W* pInfo2, CStringArray& arrErrors)
{
    CptDrawJournal(u"SaveDat( %s, %d, %d, %s )", pszPath, nA, nB, RecordSizeText().GetString());
    m_LayerCtrl.ChangeDraftMode(0);
    CQvsFile file;
    InitializeQvsFile(&file);
    return SaveResult(file.SaveDat(CString(pszPath), nA, nB, pInfo, pInfo2), file, arrErrors);
}

// This overload takes two paths and ignores the second record: null is passed on in its place.
int CCptDrawCommand::SaveDat(const char16_t* pszPath, const char16_t* pszPath2, int nA, int nB,
                             VYR_EVENT_INFO_W* pInfo, VYR_EVENT_INFO_W* /*pInfo2*/, CStringArray& arrErrors)
{
    CptDrawJournal(u"SaveDat( %s, %s, %d, %d, %s )", pszPath, pszPath2, nA, nB, RecordSizeText().GetString());
    m_LayerCtrl.ChangeDraftMode(0);
    CQvsFile file;
    InitializeQvsFile(&file);
    return SaveResult(file.SaveDat(CString(pszPath), CString(pszPath2), nA, nB, pInfo, nullptr), file, arrErrors);
}

int CCptDrawCommand::SaveImage(const char16_t* pszPath, int bFlag, CStringArray& arrErrors)
{
    CptDrawJournal(u"SaveImage( %s, %s )", pszPath, JournalBool(bFlag));
    m_LayerCtrl.ChangeDraftMode(0);
    CQvsFile file;
    InitializeQvsFile(&file);
    return SaveResult(file.SaveImage(CString(pszPath), bFlag), file, arrErrors);
}

int CCptDrawCommand::LoadFile(CFile* pFile)
{
    // The call is journalled before the null test, so a refused call with no file also shows in
    // the journal.
    CptDrawJournal(u"LoadFile( 0x%08X )", JournalPtr(pFile));
    if (!pFile) return 0;
    CQvsFile file;
    InitializeQvsFile(&file);
    return file.LoadFile(pFile);
}

int CCptDrawCommand::SaveFile(CFile* pFile)
{
    if (!pFile) return 0;
    CQvsFile file;
    InitializeQvsFile(&file);
    return file.SaveFile(pFile);
}

int CCptDrawCommand::ChangeCaptoFormat(int nFormat, int nMode)
{
    CptDrawJournal(u"ChangeCaptoFormat( %d, %d )", nFormat, nMode);
    // Asking for the format already in use does nothing and answers 0, so 0 does not by itself
    // mean that a conversion failed.
    if (nFormat == GetVideoType()) return 0;
    // The default is process-wide, so it also applies to other command objects. It is set before
    // the file object is bound and stays changed whatever ChangeVideoFormat returns.
    s_DefaultFormat = nFormat;
    CQvsFile file;
    InitializeQvsFile(&file);
    return file.ChangeVideoFormat(static_cast<DWORD>(nFormat), nMode);
}

// ---- sizes and images ----

UINT CCptDrawCommand::GetBaseWidth() { return static_cast<UINT>(m_LayerCtrl.GetBaseWidth()); }
UINT CCptDrawCommand::GetBaseHeight() { return static_cast<UINT>(m_LayerCtrl.GetBaseHeight()); }
UINT CCptDrawCommand::GetActiveLayerWidth() { return static_cast<UINT>(m_LayerCtrl.GetActiveLayerWidth()); }
UINT CCptDrawCommand::GetActiveLayerHeight() { return static_cast<UINT>(m_LayerCtrl.GetActiveLayerHeight()); }

void CCptDrawCommand::DoNtscFilter(CKWFrameBuffer* pFb)
{
    CQvsFile file;
    InitializeQvsFile(&file);
    // With the setting off, the frame is left exactly as it came in.
    if (s_NtscFlag) file.NtscFilter(pFb, 1);
}

CKWFrameBuffer* CCptDrawCommand::GetViewImage(int x, int y, int& dx, int& dy, int nMargin)
{
    // Any draft setting other than 0 selects controller mode 2. The mode is set on every call
    // because saves and exports switch it back to 0.
    m_LayerCtrl.ChangeDraftMode(m_nDraftMode != 0 ? 2 : 0);
    CKWFrameBuffer* pFb = m_LayerCtrl.GetComposite2(x, y, nMargin);
    // The offsets are read after GetComposite2, as they belong to the composite just made. With x
    // = 100 and a last window position of 90, dx becomes 10.
    dx = x - m_LayerCtrl.GetLastWindowPosX();
    dy = y - m_LayerCtrl.GetLastWindowPosY();
    return pFb;
}

int CCptDrawCommand::GetExportImage(CKWFrameBuffer* pOut)
{
    // The old frame is dropped before rendering, so a failed export cannot leave an earlier
    // picture in pOut that looks like a new one.
    if (pOut) pOut->DeleteFrameBuffer();
    m_LayerCtrl.ChangeDraftMode(0);
    CQvsFile file;
    InitializeQvsFile(&file);
    return file.MakeExportImage(pOut);
}

// ---- titles, tags and text ----

void CCptDrawCommand::SetCaptoTitle(const char16_t* pszTitle)
{
    CptDrawJournal(u"SetCaptoTitle( %s )", pszTitle);
    m_LayerCtrl.SetTitle(CString(pszTitle));
}

void CCptDrawCommand::SetScreenTagName1(int n, const char16_t* pszName)
{
    CptDrawJournal(u"SetScreenTagName1( %d, %s )", n, pszName);
    // There are ten tag names, 0 to 9. A number outside that range is journalled and then ignored.
    if (n < 0 || n > 9) return;
    m_LayerCtrl.SetScreenTagName(n, CString(pszName));
}

void CCptDrawCommand::SetScreenTagName2(int n, const char16_t* pszName)
{
    CptDrawJournal(u"SetScreenTagName2( %d, %s )", n, pszName);
    if (n < 0 || n > 9) return;
    m_LayerCtrl.SetScreenTagName2(n, CString(pszName));
}

int CCptDrawCommand::ReplaceTextW(const char16_t* pszFind, const char16_t* pszReplace, int nFlags)
{
    return m_LayerCtrl.ReplaceTextW(pszFind, pszReplace, nFlags);
}

// ---- embedded and linked pictures ----

void CCptDrawCommand::CheckPixEmbededStatus(int* pCounters, CStringArray& arrList)
{
    // Indexed by the code that check works out. A null entry means the picture is counted but gets
    // no line in the list.
    static const char16_t* const kMessages[8] = {
        nullptr,
        u"リンク：(ファイルなし) %s",
        nullptr,
        u"埋込：(オリジナルなし) %s",
        nullptr,
        u"埋込：(キャッシュ・オリジナルあり) %s",
        u"埋込：(キャッシュ・オリジナルなし) %s",
        u"埋込専用：(キャッシュなし) %s",
    };
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    CCashLock lock(pCash);
    // Sorts a picture into codes 0 to 7, so pCounters, if given, needs eight elements, zeroed by
    // the caller. An empty id means a link: 0 if the file is found, else 1. With an id, a bare
    // name gives 4 when cached, else 7. A path with a folder gives 2 or 3 when cached, 5 or 6 when
    // not, the lower of each pair if the file exists. It returns false throughout, so the document
    // is not changed.
    auto check = [&](CString& strPath, CString& strId) {
        int nCode;
        if (strId.IsEmpty()) {
            nCode = CVyrFiles::FileStat(strPath.GetString()) ? 0 : 1;
        } else {
            // An id without a path is neither counted nor listed.
            if (strPath.IsEmpty()) return false;
            const bool bCached = pCash->Search(strId) >= 0;
            if (!HasFolder(strPath))
                nCode = bCached ? 4 : 7;
            else if (CVyrFiles::FileStat(strPath.GetString()))
                nCode = bCached ? 2 : 5;
            else
                nCode = bCached ? 3 : 6;
        }
        if (pCounters) ++pCounters[nCode];
        if (kMessages[nCode]) {
            CString strLine;
            strLine.Format(kMessages[nCode], strPath.GetString());
            arrList.push_back(strLine);
        }
        return false;
    };
    VisitDocumentPictures(m_LayerCtrl, check);
}

void CCptDrawCommand::ChangePixEmbeded(int bEmbed)
{
    CptDrawJournal(u"ChangePixEmbeded( %s )", JournalBool(bEmbed));
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    CCashLock lock(pCash);
    auto change = [&](CString& strPath, CString& strId) {
        if (!strId.IsEmpty()) {
            if (bEmbed) return false;
            // A picture becomes a link again only if its id is in the cache and its original file
            // can still be found. Otherwise clearing the id would lose the only reference to the
            // picture, so it stays embedded.
            if (pCash->Search(strId) < 0 || !HasFolder(strPath) || !CVyrFiles::FileStat(strPath.GetString()))
                return false;
            strId.Empty();
            return true;
        }
        if (!bEmbed || !CVyrFiles::FileStat(strPath.GetString())) return false;
        const int64_t nMode = pCash->GetFileCashMode();
        // The cache's file mode is switched to 1 for this one append and put back before the
        // result is tested, so a failed append does not leave the mode changed for later pictures.
        pCash->SetFileCashMode(1);
        const CString strNew = pCash->AppendFileNL(strPath);
        pCash->SetFileCashMode(nMode);
        if (strNew.IsEmpty()) return false;
        strId = strNew;
        return true;
    };
    VisitDocumentPictures(m_LayerCtrl, change);
}

// ---- files beside a draw file ----

int CCptDrawCommand::GetQvoFileList(const char16_t* pszPath, CStringArray& arrFiles)
{
    static const char16_t* const kSuffixes[] = {
        u".qvo",      u".qvd",       u".bmp",       u".jpg",       u".png",       u".tga",
        u"-SD.tga",   u"-HD.tga",    u"-4K.tga",    u"-8K.tga",    u".tif",       u"-SD.tif",
        u"-HD.tif",   u"-4K.tif",    u"-8K.tif",    u"-HR.tga",    u"-SDHR.tga",  u"-HDHR.tga",
        u"-4KHR.tga", u"-8KHR.tga",  u"-VR.tga",    u"-SDVR.tga",  u"-HDVR.tga",  u"-4KVR.tga",
        u"-8KVR.tga", u"-HR.tif",    u"-SDHR.tif",  u"-HDHR.tif",  u"-4KHR.tif",  u"-8KHR.tif",
        u"-VR.tif",   u"-SDVR.tif",  u"-HDVR.tif",  u"-4KVR.tif",  u"-8KVR.tif",  u".avi",
    };
    // Guards the table against an entry lost or added by accident; a deliberate change has to
    // adjust the number too.
    static_assert(std::size(kSuffixes) == 36);
    arrFiles.clear();
    CString strDrive, strDir, strName;
    kw::SplitPath(CString(pszPath ? pszPath : u""), &strDrive, &strDir, &strName, nullptr);
    // The extension is left out of the base, so any file of the set finds the others.
    // "C:\a\title.qvo" gives "C:\a\title", and then "title.qvo", "title-HD.tga" and the rest are
    // looked for beside it. Hits are listed in table order.
    const CString strBase = strDrive + strDir + strName;
    for (const char16_t* pszSuffix : kSuffixes) {
        const CString strFile = strBase + pszSuffix;
        if (CVyrFiles::FileStat(strFile.GetString())) arrFiles.push_back(strFile);
    }
    return arrFiles.empty() ? 0 : 1;
}

void CCptDrawCommand::SetSaveTempFolderName(const char16_t* pszName)
{
    // s_TempFolder is filled by InitializeGlobal, so that has to run first; otherwise the folder
    // would be built on an empty root.
    m_strSaveTempFolder.Format(u"%s\\%s", s_TempFolder.GetString(), pszName ? pszName : u"");
    // The folders of saves that a killed program left are cleared here, at
    // the program's start, rather than at its next save.
    kw::CHeldFolder::RemoveAbandoned(m_strSaveTempFolder);
}
