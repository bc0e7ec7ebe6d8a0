/*
 * Makes a thumbnail of a caption from the still picture saved beside its record, scaled to the
 * wanted size and with its key kept, shown as grey or laid on a background. LoadThumbImage sends
 * single captions through ImagePathOfKind, LoadImageFile and ConvertImage, and composites to
 * LoadCompThumb, which finds both parts through m_pSysEnv and joins their pictures. The
 * environment therefore has to be set before a composite is asked for; m_bOwnEnv records whether
 * this object must delete it.
 */
#include "system/pictures/VyrThumb.h"

#include <memory>

#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/VyrEventKind.h"
#include "system/base/VyrFiles.h"
#include "system/output/OutputCapto.h"
#include "system/pictures/KwImgFillter.h"

namespace {

constexpr int kKindAnime = 3;
constexpr int kKindComp = 8;
// The first width above 720: thumbnails up to 720 wide are made from the small ".tga", wider ones
// from the still picture of the caption's format.
constexpr LONG kSmallestHdWidth = 721;

// Mode 0 lays the picture over the background and mode 2 shows its key as grey; other modes, such
// as 1, leave pixels and key as they are. GetSize counts bytes, hence the division by 4.
void ApplyKeyMode(CKWFrameBuffer* pFb, int nKeyMode, DWORD dwBackColor)
{
    if (pFb->IsBuffer()) return;
    if (nKeyMode == 0) CKwImgFillter::ConvertSelfKeyCol(pFb->GetBufferDWord(), pFb->GetSize() / 4, dwBackColor);
    else if (nKeyMode == 2) CKwImgFillter::ConvertKeyImage(pFb->GetBufferDWord(), pFb->GetSize() / 4);
}

LONG Width(const CKWFrameBuffer& fb) { return static_cast<LONG>(fb.GetWidth()); }
LONG Height(const CKWFrameBuffer& fb) { return static_cast<LONG>(fb.GetHeight()); }

} // namespace

CVyrThumb::~CVyrThumb()
{
    UnloadSysEnv();
}

CVyrThumb& CVyrThumb::operator=(const CVyrThumb& src)
{
    // The copy shares the environment without owning it, so the source must outlive its use here.
    // With equal pointers nothing may be unloaded: assigning a copy back to the owner would
    // otherwise delete the environment both still point to.
    if (this != &src && m_pSysEnv != src.m_pSysEnv) {
        UnloadSysEnv();
        m_pSysEnv = src.m_pSysEnv;
    }
    return *this;
}

bool CVyrThumb::LoadSysEnv(const char16_t* pszFolder)
{
    UnloadSysEnv();
    m_pSysEnv = new CCptSystemEnv;
    // Set before Initial so that the UnloadSysEnv of the failure path deletes the new object.
    m_bOwnEnv = true;
    if (m_pSysEnv->Initial(pszFolder) != 1) {
        UnloadSysEnv();
        return false;
    }
    return true;
}

void CVyrThumb::SetSysEnv(CCptSystemEnv* pEnv)
{
    // Drops an owned environment and clears m_bOwnEnv, so the one passed in stays the caller's to
    // delete and to keep alive.
    UnloadSysEnv();
    m_pSysEnv = pEnv;
}

void CVyrThumb::UnloadSysEnv()
{
    if (m_bOwnEnv) delete m_pSysEnv;
    m_pSysEnv = nullptr;
    m_bOwnEnv = false;
}

void CVyrThumb::ParseFolderFname(const char16_t* pszPath, CString& strFolder, CString& strName)
{
    CString strDrive, strDir;
    kw::SplitPath(CString(pszPath ? pszPath : u""), &strDrive, &strDir, &strName, nullptr);
    strFolder.Format(u"%s%s", strDrive.GetString(), strDir.GetString());
}

// The path without its extension, to which callers append their own ending, such as "-Anime.tga"
// or ".COMP".
CString CVyrThumb::ParseBasePath(const char16_t* pszPath)
{
    CString strDrive, strDir, strName, strBase;
    kw::SplitPath(CString(pszPath ? pszPath : u""), &strDrive, &strDir, &strName, nullptr);
    strBase.Format(u"%s%s%s", strDrive.GetString(), strDir.GetString(), strName.GetString());
    return strBase;
}

CString CVyrThumb::MakeImagePath(const char16_t* pszPath, int nFormat, LONG nWidth)
{
    return ParseBasePath(pszPath) + (nWidth >= kSmallestHdWidth ? VyrStillImageSuffix(nFormat) : u".tga");
}

CString CVyrThumb::ImagePathOfKind(const char16_t* pszPath, int nKind, int nFormat, LONG nWidth)
{
    // This kind has one picture under a fixed name, so format and width play no part.
    if (nKind == kKindAnime) return ParseBasePath(pszPath) + u"-Anime.tga";
    return MakeImagePath(pszPath, nFormat, nWidth);
}

bool CVyrThumb::LoadImageFile(const char16_t* pszPath, CKWFrameBuffer* pFb)
{
    return CImgFile::LoadImg(pszPath, pFb, nullptr) == 0;
}

// Mode 0 is applied to the source itself, so pSrc is changed by the call and should not be used
// afterwards as the original picture.
void CVyrThumb::ConvertImage(CKWFrameBuffer* pSrc, int nFormat, LONG nWidth, LONG nHeight, int nKeyMode,
                             DWORD dwBackColor, CKWFrameBuffer* pDst)
{
    if (nKeyMode == 0) ApplyKeyMode(pSrc, 0, dwBackColor);
    if (nFormat != 0) {
        pSrc->SizeChange(pDst, nWidth, nHeight);
    } else {
        // Format 0 is a 4:3 picture centred in a 16:9 thumbnail: at 320 x 180 the inner picture is
        // 240 wide and starts at x 40, leaving a cleared bar of 40 on each side.
        const LONG nInner = nWidth * 3 / 4;
        CKWFrameBuffer inner;
        pSrc->SizeChange(&inner, nInner, nHeight);
        pDst->DeleteFrameBuffer();
        pDst->CreateFrameBuffer(nWidth, nHeight, 1);
        pDst->FbCopy(&inner, 0, 0, Width(inner), Height(inner), (nWidth - nInner) / 2, 0, 0);
    }
    // Runs after scaling, so the side bars are converted too: their key 0 becomes opaque black.
    if (nKeyMode == 2) ApplyKeyMode(pDst, 2, dwBackColor);
}

bool CVyrThumb::LoadThumbImage(const char16_t* pszPath, const VYR_EVENT_INFO* pEvent, LONG nWidth, LONG nHeight,
                               int nKeyMode, DWORD dwBackColor, CKWFrameBuffer* pDst)
{
    if (pszPath == nullptr || pDst == nullptr) return false;
    VYR_EVENT_INFO event{};
    // A caller that already has the record saves the read. The local record is declared outside
    // this block because pEvent goes on pointing to it.
    if (pEvent == nullptr) {
        if (!CVyrFiles::LoadEventInfo(pszPath, &event)) return false;
        pEvent = &event;
    }
    const int nKind = COutputCapto::GetCaptoType(pEvent);
    if (nKind == kKindComp) return LoadCompThumb(pszPath, nWidth, nHeight, nKeyMode, dwBackColor, pDst);
    CKWFrameBuffer image;
    // A failed load returns before pDst is touched.
    if (!LoadImageFile(ImagePathOfKind(pszPath, nKind, pEvent->SizeCode, nWidth).GetString(), &image)) return false;
    ConvertImage(&image, pEvent->SizeCode, nWidth, nHeight, nKeyMode, dwBackColor, pDst);
    return true;
}

bool CVyrThumb::LoadCompThumb(const char16_t* pszPath, LONG nWidth, LONG nHeight, int nKeyMode, DWORD dwBackColor,
                              CKWFrameBuffer* pDst)
{
    VYR_COMP_INFO info{};
    if (!CVyrFiles::LoadCompInfo((ParseBasePath(pszPath) + u".COMP").GetString(), &info)) return false;
    CString strFolder, strName;
    ParseFolderFname(pszPath, strFolder, strName);
    const CString strBack =
        COutputCapto::ParseCompPath(m_pSysEnv, strFolder.GetString(), strName.GetString(), info.Store1, info.Addr1);
    const CString strFront =
        COutputCapto::ParseCompPath(m_pSysEnv, strFolder.GetString(), strName.GetString(), info.Store2, info.Addr2);
    // Both paths must resolve, even for a part whose record or picture may be missing.
    if (strBack.IsEmpty() || strFront.IsEmpty()) return false;

    // MustLoad 0 requires the back and 1 the front; with other values neither part is required by
    // itself.
    const bool bBackNeeded = info.MustLoad == 0, bFrontNeeded = info.MustLoad == 1;
    // A record that cannot be read stays zeroed: a still picture of the
    // 720 x 486 format.
    VYR_EVENT_INFO back{}, front{};
    // The load stands before the flag in this and the following tests so that it also runs for the
    // optional part; the flag only decides whether a failure ends the call.
    if (!CVyrFiles::LoadEventInfo(strBack.GetString(), &back) && bBackNeeded) return false;
    if (!CVyrFiles::LoadEventInfo(strFront.GetString(), &front) && bFrontNeeded) return false;
    CKWFrameBuffer fbBack, fbFront;
    const CString strBackImage =
        ImagePathOfKind(strBack.GetString(), COutputCapto::GetCaptoType(&back), back.SizeCode, nWidth);
    if (!LoadImageFile(strBackImage.GetString(), &fbBack) && bBackNeeded) return false;
    const CString strFrontImage =
        ImagePathOfKind(strFront.GetString(), COutputCapto::GetCaptoType(&front), front.SizeCode, nWidth);
    if (!LoadImageFile(strFrontImage.GetString(), &fbFront) && bFrontNeeded) return false;

    // With neither part's picture there is nothing to show.
    if (fbFront.IsBuffer() && fbBack.IsBuffer()) return false;
    if (fbFront.IsBuffer()) {
        ConvertImage(&fbBack, back.SizeCode, nWidth, nHeight, nKeyMode, dwBackColor, pDst);
    } else if (fbBack.IsBuffer()) {
        ConvertImage(&fbFront, front.SizeCode, nWidth, nHeight, nKeyMode, dwBackColor, pDst);
    } else if (fbBack.GetWH() == fbFront.GetWH() && back.SizeCode == front.SizeCode) {
        // Pictures of equal size and format are joined at full size and scaled once. The front
        // goes onto the back's frame, and either size code would do for the conversion.
        fbBack.FbCopy(&fbFront, 0, 0, Width(fbFront), Height(fbFront), 0, 0, 1);
        ConvertImage(&fbBack, back.SizeCode, nWidth, nHeight, nKeyMode, dwBackColor, pDst);
    } else {
        CKWFrameBuffer backThumb, frontThumb;
        // Different formats are scaled separately, each by its own rule, with mode 1 to keep the
        // keys. Applying mode 0 here would make the front opaque and hide the back; this way the
        // back also shows through the front's cleared side bars.
        ConvertImage(&fbBack, back.SizeCode, nWidth, nHeight, 1, dwBackColor, &backThumb);
        ConvertImage(&fbFront, front.SizeCode, nWidth, nHeight, 1, dwBackColor, &frontThumb);
        pDst->DeleteFrameBuffer();
        pDst->CreateFrameBuffer(nWidth, nHeight, 1);
        pDst->FbCopy(&backThumb, 0, 0, Width(backThumb), Height(backThumb), 0, 0, 0);
        pDst->FbCopy(&frontThumb, 0, 0, Width(frontThumb), Height(frontThumb), 0, 0, 1);
        // The key mode is applied once, to the joined picture, now that the keys have done their
        // work in the overlay.
        ApplyKeyMode(pDst, nKeyMode, dwBackColor);
    }
    return true;
}
