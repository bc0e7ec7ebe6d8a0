// Picture, slide, logo, style and conversion commands of the selection.
#include "engine/command/CptDrawCommand.h"

#include <algorithm>
#include <iterator>

#include "engine/command/CptDrawJournal.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr int kTypePicture = 9;
constexpr int kTypeLogo = 81;
constexpr int kTypeAfterEffects = 22;

// The image cache's lock for one scope.
class CCashLock {
public:
    CCashLock() : m_pCash(CDrawInfo::GetCashCollection()) { m_pCash->Lock(); }
    ~CCashLock() { m_pCash->Unlock(); }
    CCashLock(const CCashLock&) = delete;
    CCashLock& operator=(const CCashLock&) = delete;
    CCashCollection* operator->() const { return m_pCash; }

private:
    CCashCollection* m_pCash;
};

// Puts back the part of the picture that the trim cut away, on position
// and size; the trims stay for the caller to overwrite.
void UndoTrim(CCptDrawPicture* pPic)
{
    const LONG l = pPic->GetTrimLeft(), t = pPic->GetTrimTop(), r = pPic->GetTrimRight(), b = pPic->GetTrimBottom();
    if (l + t + r + b <= 0) return;
    const double w = pPic->GetRawWidth() - l - r, h = pPic->GetRawHeight() - t - b;
    if (w <= 0 || h <= 0) return;
    const double pw = pPic->GetPicWidth(), ph = pPic->GetPicHeight();
    pPic->SetPicX(pPic->GetPicX() - l * pw / w);
    pPic->SetPicY(pPic->GetPicY() - t * ph / h);
    pPic->SetPicWidth(pw + (l + r) * pw / w);
    pPic->SetPicHeight(ph + (t + b) * ph / h);
}

// Whether the selected object may change into the kind.
bool Converts(LONG nFrom, int nTo)
{
    static const struct { LONG nFrom; int aTo[3]; } table[] = {
        {2, {3, 8, 14}}, {3, {7, 8, 14}}, {4, {3, 7, 8}}, {5, {4, 6, 8}},
        {6, {3, 7, 8}},  {7, {3, 8, 0}},  {8, {3, 14, 0}}, {14, {3, 8, 0}},
    };
    for (const auto& row : table)
        if (row.nFrom == nFrom) return nTo != 0 && std::find(std::begin(row.aTo), std::end(row.aTo), nTo) != std::end(row.aTo);
    return false;
}

// The selected logo, unless fully locked, with its logo data replaced (a
// new path drops the loaded image); null when there is none.
CCptDrawLogo* ChangeActiveLogo(CLayerCtrl& doc, const char16_t* pszID, const char16_t* pszPath, bool bMono)
{
    CCptDrawObject* pObject = doc.GetOneActiveObject();
    if (pObject == nullptr || pObject->GetType() != kTypeLogo || pObject->GetLock() == 2) return nullptr;
    auto* pLogo = static_cast<CCptDrawLogo*>(pObject);
    pLogo->SetLogoID(CString(pszID ? pszID : u""));
    pLogo->SetLogoPath(CString(pszPath ? pszPath : u""));
    pLogo->SetIsMono(bMono);
    return pLogo;
}

} // namespace

int CCptDrawCommand::CheckPixEmbedded(CString& strPath, CString& strCacheId, int nMode)
{
    CString strDrive, strDir;
    kw::SplitPath(strPath, &strDrive, &strDir, nullptr, nullptr);
    // A bare name says nothing about a place on disk, so it is never
    // looked up there.
    const bool bPlaced = !strDrive.IsEmpty() || !strDir.IsEmpty();
    const bool bExists = bPlaced && CVyrFiles::FileStat(strPath.GetString());
    if (strCacheId.IsEmpty()) {
        if (!bExists) return 1;
        if (nMode == 2) {
            CCashLock cash;
            strCacheId = cash->AppendFileNL(strPath);
        }
        return 0;
    }
    bool bCached;
    {
        CCashLock cash;
        bCached = cash->Search(strCacheId) >= 0;
    }
    if (bCached) {
        if (!bPlaced) return 4;
        if (!bExists) return 3;
        if (nMode == 1) strCacheId.Empty();
        return 2;
    }
    if (!bPlaced) return 7;
    return bExists ? 5 : 6;
}

int CCptDrawCommand::SetActivePictureEmbedded(BOOL bEmbed)
{
    CptDrawJournal(u"SetActivePictureEmbedded( %s )", JournalBool(bEmbed));
    CCptDrawObject* pObject = m_LayerCtrl.GetOneActiveObject();
    if (pObject == nullptr || pObject->GetType() != kTypePicture || pObject->GetLock() == 2) return 0;
    auto* pPic = static_cast<CCptDrawPicture*>(pObject);
    if (bEmbed) {
        CString strId;
        {
            CCashLock cash;
            strId = cash->AppendFileNL(pPic->GetFilePath());
        }
        if (strId.IsEmpty()) return 0;
        pPic->SetFilePathID(strId);
        return 1;
    }
    CString strPath = pPic->GetFilePath(), strId = pPic->GetFilePathID();
    if (CheckPixEmbedded(strPath, strId, 0) != 2) return 0;
    pPic->SetFilePathID(CString());
    return 1;
}

int CCptDrawCommand::ReloadActivePicture()
{
    CptDrawJournal(u"ReloadActivePicture()");
    m_LayerCtrl.ActivePictureReload();
    return 1;
}

int CCptDrawCommand::UpdateActivePicture(CKWFrameBuffer* pImage, int dx, int dy)
{
    CptDrawJournal(u"UpdateActivePicture( 0x%08X, %d, %d )", JournalPtr(pImage), dx, dy);
    CCptDrawObject* pObject = m_LayerCtrl.GetOneActiveObject();
    if (pObject == nullptr || pObject->GetType() != kTypePicture || pImage == nullptr) return 0;
    auto* pPic = static_cast<CCptDrawPicture*>(pObject);
    if (pPic->GetTrimLeft() + pPic->GetTrimTop() + pPic->GetTrimRight() + pPic->GetTrimBottom() > 0 &&
        pPic->GetRawWidth() - pPic->GetTrimLeft() - pPic->GetTrimRight() > 0 &&
        pPic->GetRawHeight() - pPic->GetTrimTop() - pPic->GetTrimBottom() > 0) {
        UndoTrim(pPic);
        pPic->SetTrimLeft(0);
        pPic->SetTrimTop(0);
        pPic->SetTrimRight(0);
        pPic->SetTrimBottom(0);
        pPic->Create();
    }
    CString strTitle;
    kw::SplitPath(pPic->GetFilePath(), nullptr, nullptr, &strTitle, nullptr);
    SYSTEMTIME st{};
    GetLocalTime(&st);
    CString strName;
    strName.Format(u"%s_%04d%02d%02d%02d%02d%02d", strTitle.GetString(), int(st.wYear), int(st.wMonth), int(st.wDay),
                   int(st.wHour), int(st.wMinute), int(st.wSecond));
    const CString strId = CDrawInfo::GetCashCollection()->AppendImage(pImage, strName);
    if (strId.IsEmpty()) return 0;
    // A picture whose image never loaded has no source size to scale by;
    // the new image then shows at its own size.
    const double sx = pPic->GetOrgWidth() > 0 ? pPic->GetPicWidth() / pPic->GetOrgWidth() : 1.0;
    const double sy = pPic->GetOrgHeight() > 0 ? pPic->GetPicHeight() / pPic->GetOrgHeight() : 1.0;
    pPic->SetPicX(pPic->GetPicX() + dx * sx);
    pPic->SetPicY(pPic->GetPicY() + dy * sy);
    pPic->SetPicWidth(pImage->GetWidth() * sx);
    pPic->SetPicHeight(pImage->GetHeight() * sy);
    pPic->SetFilePath(strName + u".tga", strId, 1);
    m_LayerCtrl.RenewActiveObject(1);
    return 1;
}

int CCptDrawCommand::TrimActivePictureOrg(int nLeft, int nTop, int nRight, int nBottom)
{
    CptDrawJournal(u"TrimActivePictureOrg( %d, %d, %d, %d )", nLeft, nTop, nRight, nBottom);
    CCptDrawObject* pObject = m_LayerCtrl.GetOneActiveObject();
    if (pObject == nullptr || pObject->GetType() != kTypePicture) return 0;
    auto* pPic = static_cast<CCptDrawPicture*>(pObject);
    // Without an image there is no raw size to trim against; dividing by it
    // would put infinite positions into the document.
    const double o = pPic->GetRawWidth(), t = pPic->GetRawHeight();
    if (o <= 0 || t <= 0) return 0;
    UndoTrim(pPic);
    const double u = pPic->GetPicWidth(), v = pPic->GetPicHeight();
    pPic->SetTrimLeft(nLeft);
    pPic->SetTrimTop(nTop);
    pPic->SetTrimRight(nRight);
    pPic->SetTrimBottom(nBottom);
    pPic->SetPicX(pPic->GetPicX() + nLeft * u / o);
    pPic->SetPicY(pPic->GetPicY() + nTop * v / t);
    pPic->SetPicWidth(std::max(0.0, o - nLeft - nRight) * u / o);
    pPic->SetPicHeight(std::max(0.0, t - nTop - nBottom) * v / t);
    pPic->Create();
    m_LayerCtrl.RenewActiveObject(1);
    return 1;
}

int CCptDrawCommand::SwapActiveSlide()
{
    CptDrawJournal(u"SwapActiveSlide()");
    return m_LayerCtrl.ChangeInOutActiveSlide();
}

int CCptDrawCommand::CopyActiveSlide()
{
    CptDrawJournal(u"CopyActiveSlide()");
    return m_LayerCtrl.CopyInOutActiveSlide();
}

int CCptDrawCommand::ChangeActiveLogoID(const char16_t* pszID, const char16_t* pszPath, bool bMono)
{
    CptDrawJournal(u"ChangeActiveLogoID(%s, %s, %s)", pszID, pszPath, bMono ? u"true" : u"false");
    CCptDrawLogo* pLogo = ChangeActiveLogo(m_LayerCtrl, pszID, pszPath, bMono);
    if (pLogo == nullptr) return 0;
    m_LayerCtrl.UpdateLogoObject(0);
    return m_LayerCtrl.RenewActiveObject(1);
}

int CCptDrawCommand::ChangeActiveLogoID2(const char16_t* pszID, const char16_t* pszPath, bool bMono, int nEdgeSize,
                                         DWORD dwEdgeColor)
{
    CptDrawJournal(u"ChangeActiveLogoID2(%s, %s, %s, %d, %08X)", pszID, pszPath, bMono ? u"true" : u"false",
                   nEdgeSize, unsigned(dwEdgeColor));
    CCptDrawLogo* pLogo = ChangeActiveLogo(m_LayerCtrl, pszID, pszPath, bMono);
    if (pLogo == nullptr) return 0;
    pLogo->ChangeLogoEdge(nEdgeSize, CDrawInfo::GetMonoBrush(dwEdgeColor));
    m_LayerCtrl.UpdateLogoObject(0);
    return m_LayerCtrl.RenewActiveObject(1);
}

int CCptDrawCommand::ApplyActiveObjectStyle(CCptDrawObject* pStyle, BOOL b1, BOOL b2, BOOL b3, BOOL b4, BOOL b5,
                                            BOOL b6, BOOL b7, BOOL b8, BOOL b9, BOOL b10, BOOL b11, BOOL b12)
{
    CptDrawJournal(u"ApplyActiveObjectStyle( 0x%08X, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s )",
                   JournalPtr(pStyle), JournalBool(b1), JournalBool(b2), JournalBool(b3), JournalBool(b4),
                   JournalBool(b5), JournalBool(b6), JournalBool(b7), JournalBool(b8), JournalBool(b9),
                   JournalBool(b10), JournalBool(b11), JournalBool(b12));
    CCptDrawText* pText = pStyle != nullptr && pStyle->GetType() == 1 ? static_cast<CCptDrawText*>(pStyle) : nullptr;
    if (pText != nullptr) {
        pText->SetAspectMode(CanvasAspectMode());
        if (s_TextHJustified == 2 && pText->GetHJustified() == 0 && pText->GetDir() == 0) pText->SetHJustified(3);
    }
    const int nResult =
        m_LayerCtrl.SetActiveObjectPalette(pStyle, b1, b2, b3, b4, 0, b5, b6, b7, b8, b9, b10, b11, b12);
    if (pText != nullptr) pText->SetAspectMode(1);
    return nResult;
}

int CCptDrawCommand::ConvertHsbActiveObject(int nHue, int nSaturation, int nBrightness, int nFlags)
{
    CptDrawJournal(u"ConvertHsbActiveObject( %d, %d, %d, %d )", nHue, nSaturation, nBrightness, nFlags);
    return m_LayerCtrl.ConvertHsbActiveObject(nHue, nSaturation, nBrightness, nFlags);
}

int CCptDrawCommand::CopyObjectPalette(const char16_t* pszPaletteFile, const char16_t* pszImagePack,
                                       const char16_t* pszNote, int bAtPoint, double x, double y, int nInsert)
{
    CptDrawJournal(u"CopyObjectPalette( %s, %s, %s, %d, %f, %f )", pszPaletteFile, pszImagePack, pszNote, bAtPoint, x,
                   y);
    {
        CCashLock cash;
        cash->LoadOutputFile(pszImagePack ? pszImagePack : u"");
    }
    CFile file;
    if (pszPaletteFile == nullptr || !CVyrFiles::FileOpenR(&file, pszPaletteFile)) return 0;
    CQvoFile qvo;
    InitializeQvoFile(&qvo);
    CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    const CString strPlace = qvo.FindInsertIndex(&m_LayerCtrl, pLayer, nInsert);
    m_LayerCtrl.UnSelectAllObject();
    CString strLine;
    qvo.LoadAddObject(strLine, &file, pLayer, strPlace, &m_LayerCtrl, 0);
    file.Close();
    if (m_LayerCtrl.GetActiveObjectCnt() != 1) return 0;
    CCptDrawObject* pObject = m_LayerCtrl.GetOneActiveObject();
    if (pObject == nullptr) return 0;
    double dx, dy;
    if (bAtPoint) {
        dx = x - pObject->GetX() - pObject->GetWidth() / 2.0;
        dy = y - pObject->GetY() - pObject->GetHeight() / 2.0;
    } else {
        double px = m_LayerCtrl.GetLastWindowPosX(), py = m_LayerCtrl.GetLastWindowPosY();
        // A view narrower than the canvas scrolls: the object goes to the
        // middle of what it shows.
        if (m_LayerCtrl.GetLastWindowRect().Width() < m_LayerCtrl.GetBaseWidth()) {
            px += m_LayerCtrl.GetBaseWidth() / 2;
            py += m_LayerCtrl.GetBaseHeight() / 2;
        }
        dx = px - pObject->GetX();
        dy = py - pObject->GetY();
    }
    pObject->Move(LONG(dx), LONG(dy), 1, 0);
    m_LayerCtrl.InvalidateActiveLayer(1, 0, 0);
    m_LayerCtrl.RenewActiveObject(1);
    return 1;
}

int CCptDrawCommand::SetActiveObjectBodyBrush(_KWK_BRUSH& brush)
{
    CDrawInfo carrier;
    carrier.SetEnableCreate(CDrawInfo::GetEcoMode() ? 0 : 1);
    carrier.Initialize();
    carrier.SetFace(&brush);
    _KWK_UPDATE_STYLE update{};
    update.nFace = 1;
    return m_LayerCtrl.SetActiveObjectStyle(&carrier, &update);
}

int CCptDrawCommand::SetActiveObjectBodySolidColor(DWORD dwColor)
{
    _KWK_BRUSH brush = CDrawInfo::GetMonoBrush(dwColor);
    return SetActiveObjectBodyBrush(brush);
}

int CCptDrawCommand::IsConvertActiveObject(int nKind)
{
    if (m_LayerCtrl.GetActiveObjectCnt() != 1) return 0;
    CCptDrawObject* pObject = m_LayerCtrl.GetOneActiveObject();
    if (pObject == nullptr || pObject->GetLock() != 0) return 0;
    return Converts(pObject->GetType(), nKind) ? 1 : 0;
}

int CCptDrawCommand::ConvertActiveObject(int nKind)
{
    CptDrawJournal(u"ConvertActiveObject( %d )", nKind);
    CCptDrawObject* pObject = m_LayerCtrl.GetActiveObjectCnt() == 1 ? m_LayerCtrl.GetOneActiveObject() : nullptr;
    if (pObject == nullptr || pObject->GetLock() != 0) return 0;
    CCptDrawObject* pNew = m_LayerCtrl.MakeConvertObject(pObject, UINT(nKind));
    if (pNew == nullptr) return 0;
    return m_LayerCtrl.ReplaceObject(pObject, pNew);
}

int CCptDrawCommand::MoveObject(int a, int b, int c, int d, int e, int f, int g)
{
    CptDrawJournal(u"MoveObject( %d, %d, %d, %d, %d, %d, %d )", a, b, c, d, e, f, g);
    return m_LayerCtrl.MoveObjectOpt(a, b, c, d, e, f, g);
}

int CCptDrawCommand::ReloadMovieObject(const char16_t* pszPath)
{
    CptDrawJournal(u"ReloadMovieObject( %s )", pszPath);
    return m_LayerCtrl.ReloadMovieObject(CString(pszPath ? pszPath : u""));
}

int CCptDrawCommand::ReplaceAfterEffectsMovie(const char16_t* pszFrom, const char16_t* pszTo)
{
    std::vector<CCptDrawObject*> aObjects;
    m_LayerCtrl.ListUpObjects(kTypeAfterEffects, 0, aObjects);
    if (aObjects.empty()) return 0;
    CptDrawJournal(u"ReplaceAfterEffectsMovie( %s, %s )", pszFrom, pszTo);
    const CString strFrom(pszFrom ? pszFrom : u""), strTo(pszTo ? pszTo : u"");
    int nResult = 0;
    for (CCptDrawObject* pObject : aObjects) {
        auto* pAe = static_cast<CCptDrawAfterEffects*>(pObject);
        if (pAe->GetAeImagePath().CompareNoCase(strFrom) != 0) continue;
        pAe->SetAeImagePath(strTo);
        pAe->GetFrameBuffer()->DeleteFrameBuffer();
        m_LayerCtrl.UpdateObject(pAe);
        nResult = 1;
    }
    return nResult;
}

int CCptDrawCommand::FitLogoSize() { return m_LayerCtrl.OperateLogoObjects(0) ? 1 : 0; }
int CCptDrawCommand::FitLogoArea() { return m_LayerCtrl.OperateLogoObjects(1) ? 1 : 0; }
int CCptDrawCommand::AlignLogoV() { return m_LayerCtrl.OperateLogoObjects(2) ? 1 : 0; }
int CCptDrawCommand::AlignLogoH() { return m_LayerCtrl.OperateLogoObjects(3) ? 1 : 0; }
int CCptDrawCommand::ChangeLogoEdgeSize(int nSize) { return m_LayerCtrl.ChangeLogoEdgeSize(nSize) ? 1 : 0; }
int CCptDrawCommand::ClearLogoEdge() { return m_LayerCtrl.ChangeLogoEdgeSize(0) ? 1 : 0; }
