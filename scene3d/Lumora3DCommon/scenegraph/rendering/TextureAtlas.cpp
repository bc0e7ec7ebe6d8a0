/*
 * Packs images into page textures and answers where each one lies. An add offers the image to the
 * pages in order; the first page with room makes its texture if it has none, places a cell after
 * the last one, uploads pixels and border, and only then counts the cell. Look-ups go by id
 * through the counted cells. Removal just clears the id, so the space returns only when a page has
 * no ids left and drops its texture. GL errors of failed page creations pass through the shared
 * error ring, where Record and TakeBack must stay paired.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureAtlas.h"

#include <GL/glext.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"

namespace {

// Compared with the page size in MakeTexture: at 2048, pages of 4096 and 2048 fail and the retry
// at 1024 succeeds.
int s_nFailFromSize = 0;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

void SetNearest()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}

} // namespace

void Lm3dSetAtlasUploadFailForTest(int nFromSize)
{
    s_nFailFromSize = nFromSize;
}

// The cells are left unset: a cell is read only below m_nCount, after
// AddImage placed it. Cleared, the 32 pages' cells were a megabyte written
// for every scene, and every caption makes one.
CTextureData::CTextureData() : m_pCells(new TextureAtlasCell[kAtlasCells])
{
}

CTextureData::~CTextureData()
{
    if (m_nTexID)
        Lm3dDbgLog().Printf(u"##ERROR##  CTextureData::~CTextureData() mTexID:%d", static_cast<int>(m_nTexID));
}

// Tries one size per call. A failure above 1024 halves *pnLargestSize and returns 2, which tells
// AddImage to call again: 4096, 2048, 1024, then -1.
int CTextureData::MakeTexture(int nWidth, int nHeight, int* pnLargestSize)
{
    const int nMax = Lm3dMaxTextureSize();
    const int nSize = nMax > 0 ? std::min(nMax, *pnLargestSize) : *pnLargestSize;
    // An image that not even an empty page can place (it needs its border)
    // would leave a page texture made for nothing on every page it tries.
    if (nWidth + 2 > nSize || nHeight + 2 > nSize) return 0;
    glGenTextures(1, &m_nTexID);
    glBindTexture(GL_TEXTURE_2D, m_nTexID);
    SetNearest();
    // calloc: the zeroed pages of a large page cost nothing until read.
    std::unique_ptr<void, FreeDeleter> pZero(std::calloc(static_cast<size_t>(nSize) * nSize, 4));
    // Zero is no valid internal format, so the test hook makes GL itself raise the error.
    const GLint nFormat = s_nFailFromSize > 0 && nSize >= s_nFailFromSize ? 0 : GL_RGBA;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLenum nError =
        pZero ? TexImage2DFit(GL_TEXTURE_2D, 0, nFormat, nSize, nSize, 0, GL_BGRA, GL_UNSIGNED_BYTE, pZero.get())
              : GL_OUT_OF_MEMORY;
    // Without pixels no GL upload ran to report anything, so the error is entered by hand and the
    // retry below has one to take back.
    if (!pZero) Lm3dGlErrorRing().Record(nError);
    if (nError == GL_NO_ERROR) {
        // The driver allocates a texture only once something draws with it.
        glEnable(GL_TEXTURE_2D);
        glBegin(GL_POLYGON);
        for (int i = 0; i < 3; ++i) {
            glTexCoord2f(0.0f, 0.0f);
            glVertex3f(0.0f, 0.0f, 0.0f);
        }
        glEnd();
        m_nSize = nSize;
        return 1;
    }
    Lm3dDbgLog().Printf(u"##ERROR## CTextureData::MakeTexture() __glTexImage2D() glGetError():%d\u3000tex_max_size:%d",
                        static_cast<int>(nError), *pnLargestSize);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &m_nTexID);
    m_nTexID = 0;
    if (*pnLargestSize <= 1024) return -1;
    // The next attempt may succeed, so this failure must not stay in the ring; at 1024 it stays,
    // and CTextureDataSet::AddImage removes it.
    Lm3dGlErrorRing().TakeBack();
    *pnLargestSize /= 2;
    return 2;
}

// Tries right of the last cell, then a new row, and changes nothing in the page. On a 4096 page a
// first image of 100 x 50 gets (1,1)-(101,51); a following 30 x 20 gets (103,1)-(133,21).
bool CTextureData::PlaceCell(int nWidth, int nHeight, TextureAtlasCell* pCell) const
{
    const int64_t w = nWidth, h = nHeight, size = m_nSize;
    int64_t x0 = 1, y0 = 1;
    if (m_nCount > 0) {
        const TextureAtlasCell& last = m_pCells[m_nCount - 1];
        if (w + 2 <= size - last.x1 && h + 2 <= size - last.y1) {
            x0 = static_cast<int64_t>(last.x1) + 2;
            y0 = last.y0;
        } else {
            // Cells of one row differ in height, so a new row starts below the lowest of all
            // cells, not below the last. Removed cells count too: their pixels are not reused.
            int64_t nBottom = 0;
            for (int i = 0; i < m_nCount; ++i) nBottom = std::max<int64_t>(nBottom, m_pCells[i].y1);
            if (!(w + 2 <= size && h + 2 < size - nBottom)) return false;
            y0 = nBottom + 2;
        }
    } else if (w + 2 > size || h + 2 > size) {
        return false;
    }
    pCell->x0 = static_cast<int32_t>(x0);
    pCell->y0 = static_cast<int32_t>(y0);
    pCell->x1 = static_cast<int32_t>(x0 + w);
    pCell->y1 = static_cast<int32_t>(y0 + h);
    return true;
}

// Writes the image and then its border: the rows above and below, then both side columns. The page
// texture must already be bound.
void CTextureData::Upload(const TextureAtlasCell& cell, int nBits, const void* pPixels) const
{
    const int w = cell.x1 - cell.x0, h = cell.y1 - cell.y0;
    const size_t nPixel = nBits == 32 ? 4 : 3;
    const GLenum nFormat = nBits == 32 ? GL_BGRA : GL_BGR;
    // Rows are tightly packed, so 24-bit rows need not end on a multiple of four: 5 pixels are 15
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, nBits == 32 ? 4 : 1);
    const auto* p = static_cast<const uint8_t*>(pPixels);
    const size_t nRow = nPixel * w;
    TexSubImage2DFit(GL_TEXTURE_2D, 0, cell.x0, cell.y0, w, h, nFormat, GL_UNSIGNED_BYTE, p);
    TexSubImage2DFit(GL_TEXTURE_2D, 0, cell.x0, cell.y0 - 1, w, 1, nFormat, GL_UNSIGNED_BYTE, p);
    TexSubImage2DFit(GL_TEXTURE_2D, 0, cell.x0, cell.y1, w, 1, nFormat, GL_UNSIGNED_BYTE, p + nRow * (h - 1));
    // The side columns run from the corner above to the corner below.
    std::vector<uint8_t> column(nPixel * (h + 2));
    for (int nSide = 0; nSide < 2; ++nSide) {
        const size_t nOffset = nSide ? nRow - nPixel : 0;
        for (int i = 0; i < h + 2; ++i) {
            // The clamp repeats the end rows into the corners: with h = 2 the column takes source
            // rows 0, 0, 1, 1.
            const int nSrcRow = std::clamp(i - 1, 0, h - 1);
            std::memcpy(&column[nPixel * i], p + nRow * nSrcRow + nOffset, nPixel);
        }
        TexSubImage2DFit(GL_TEXTURE_2D, 0, nSide ? cell.x1 : cell.x0 - 1, cell.y0 - 1, 1, h + 2, nFormat,
                         GL_UNSIGNED_BYTE, column.data());
    }
}

int CTextureData::AddImage(int nId, int nWidth, int nHeight, int nBits, const void* pPixels, int nLargestSize)
{
    if (nWidth < 1 || nHeight < 1 || !pPixels) return 0;
    // Runs again only when MakeTexture returned 2. The halved size lives in this call's own
    // parameter, so the next page starts from the caller's size again.
    for (;;) {
        if (m_nCount >= kAtlasCells) return 0;
        if (m_nTexID) {
            if (nWidth > m_nSize || nHeight > m_nSize) return 0;
            glBindTexture(GL_TEXTURE_2D, m_nTexID);
            SetNearest();
            break;
        }
        const int nMade = MakeTexture(nWidth, nHeight, &nLargestSize);
        if (nMade == 1) break;
        if (nMade <= 0) return nMade;
    }
    TextureAtlasCell& cell = m_pCells[m_nCount];
    if (!PlaceCell(nWidth, nHeight, &cell)) return 0;
    Upload(cell, nBits, pPixels);
    // Texture coordinates are fractions of the page: x0 = 1 and width 100 on a 4096 page give
    // origin 1/4096 and size 100/4096. The border is not included.
    const float fSize = static_cast<float>(m_nSize);
    cell.fUSize = static_cast<float>(nWidth) / fSize;
    cell.fVSize = static_cast<float>(nHeight) / fSize;
    cell.fUOrigin = static_cast<float>(cell.x0) / fSize;
    cell.fVOrigin = static_cast<float>(cell.y0) / fSize;
    cell.nId = nId;
    // Counting comes last, so a cell that could not be placed is never seen by look-ups.
    ++m_nCount;
    return nId;
}

const TextureAtlasCell* CTextureData::FindCell(int nId) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_pCells[i].nId == nId) return &m_pCells[i];
    return nullptr;
}

// m_nCount stays as it is, because PlaceCell relies on the last counted cell and the lowest
// bottom.
bool CTextureData::ClearId(int nId)
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_pCells[i].nId == nId) {
            m_pCells[i].nId = 0;
            return true;
        }
    return false;
}

void CTextureData::StartOverWhenEmpty()
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_pCells[i].nId) return;
    if (m_nTexID) glDeleteTextures(1, &m_nTexID);
    m_nTexID = 0;
    m_nCount = 0;
}

CTextureDataSet::CTextureDataSet()
{
    for (auto& p : m_apPages) p = std::make_unique<CTextureData>();
}

int CTextureDataSet::AddImage(int nWidth, int nHeight, int nBits, const void* pPixels)
{
    // Id 0 means "none" to every owner, so a wrapped counter skips it.
    if (m_nNextId <= 0) return 0;
    for (auto& pPage : m_apPages) {
        const int n = pPage->AddImage(m_nNextId, nWidth, nHeight, nBits, pPixels, kAtlasLargestSize);
        // When even the smallest page texture fails, other pages are not tried; a plain 0 moves on
        // to the next page.
        if (n == -1) {
            Lm3dGlErrorRing().TakeBack();
            return 0;
        }
        if (n > 0) {
            // After INT32_MAX the counter becomes 0 and every later add is refused, so an id is
            // never given twice.
            m_nNextId = m_nNextId < INT32_MAX ? m_nNextId + 1 : 0;
            return n;
        }
    }
    return 0;
}

int CTextureDataSet::GetImage(int nId, TextureAtlasEntry* pEntry) const
{
    // Removed cells carry id 0, so a search for 0 would find one of them.
    if (nId == 0) return 0;
    for (const auto& pPage : m_apPages)
        if (const TextureAtlasCell* pCell = pPage->FindCell(nId)) {
            *pEntry = {nId, pCell->fUSize, pCell->fVSize, pCell->fUOrigin, pCell->fVOrigin, pPage->m_nTexID};
            return 1;
        }
    return 0;
}

void CTextureDataSet::RemoveImage(int nId)
{
    if (nId == 0) return;
    for (auto& pPage : m_apPages) {
        const bool bHeld = pPage->ClearId(nId);
        // Pages passed on the way to the holder are checked as well; a page still holding an id is
        // left alone.
        pPage->StartOverWhenEmpty();
        if (bHeld) return;
    }
}
