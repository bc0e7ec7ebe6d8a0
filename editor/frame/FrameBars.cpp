/*
 * Measures a bitmap strip of button images and frees the brush a colour record owns.
 */
#include "editor/frame/FrameBars.h"

#include <QBrush>

#include "editor/frame/FramePanes.h"
#include "platform/File.h"
#include "raster/Dib.h"

BOOL CMFCToolBarImages::Load(const char16_t* pszPath, size_t nMaxBytes)
{
    // Zeroed first, so that a failed load leaves no earlier count behind.
    m_nCount = m_nWidth = m_nHeight = 0;
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead)) return FALSE;
    if (file.GetLength() > nMaxBytes) return FALSE;
    CDib dib;
    if (!dib.Read(&file) || dib.GetWidth() <= 0 || dib.GetHeight() == 0) return FALSE;
    // User images are 16 pixels wide, as the framework's default.
    m_nWidth = dib.GetWidth();
    m_nHeight = dib.GetHeight() < 0 ? -dib.GetHeight() : dib.GetHeight();
    // Whole pictures only: a 40-pixel strip counts 2, and one under 16 pixels counts 0 and fails.
    m_nCount = m_nWidth / 16;
    return m_nCount > 0 ? TRUE : FALSE;
}

void DeleteGdiHandle(CColorPaletteRecord* pRecord)
{
    if (pRecord == nullptr || pRecord->hBrush == nullptr) return;
    delete pRecord->hBrush;
    pRecord->hBrush = nullptr;
}
