#pragma once
// The title and the take information drawn over the picture of the next
// caption before it goes on air: their fonts, colours and places, and the
// drawing into a frame of the output size. Drawing keeps nothing.

#include "platform/WinTypes.h"

class CKWFrameBuffer;
class CKWMonoBitmap;

class CNextImageParam {
public:
    // A face of 32 characters or more is cut to its first 31.
    void SetTitleParam(const char16_t* pszFace, int nSize, DWORD dwColor, int x, int y, int nWidth, int nHeight,
                       DWORD dwBackColor);
    void SetInfoParam(const char16_t* pszFace, int nSize, DWORD dwColor, int x, int y, int nAlign,
                      DWORD dwBackColor);
    void SetFormat(int nFormat) { m_nFormat = nFormat; }

    // Makes the frame a cleared picture of the output size, keeping its
    // block when it already has that size.
    void PrepareFrame(CKWFrameBuffer* pFb) const;
    bool IsNextTitleValid() const;
    bool IsNextInfoValid() const;
    // Paints the whole title box in the background colour with the text
    // wrapped and centred in it.
    void DrawNextTitle(const char16_t* pszTitle, CKWFrameBuffer* pFb) const;
    // Paints "<mark><prefix><take>/<total>" (the mark U+266A when bMark)
    // on its background at the info position: its top-left corner
    // (alignment 0), bottom-right (1) or centre (2). A line that would not
    // fit in the frame is not drawn.
    void DrawNextInfo(BOOL bMark, const char16_t* pszPrefix, int nTake, int nTotal, CKWFrameBuffer* pFb) const;
    // The line as given, placed and painted as DrawNextInfo paints its own.
    void DrawNextInfoText(const char16_t* pszLine, CKWFrameBuffer* pFb) const;

    int m_nFormat = 2;
    char16_t m_szTitleFace[32] = {};
    int m_nTitleSize = 0;
    DWORD m_dwTitleColor = 0xFFFFFFFF;
    int m_nTitleX = 0;
    int m_nTitleY = 0;
    int m_nTitleWidth = 1920;
    int m_nTitleHeight = 1080;
    DWORD m_dwTitleBackColor = 0xFF000000;
    char16_t m_szInfoFace[32] = {};
    int m_nInfoSize = 0;
    DWORD m_dwInfoColor = 0xFFFFFFFF;
    int m_nInfoX = 0;
    int m_nInfoY = 0;
    int m_nInfoAlign = 0;
    DWORD m_dwInfoBackColor = 0xFF000000;
};

// Paints the bitmap at (x, y): set bits in the foreground colour, clear
// bits in the background colour, written as they are. Nothing is painted
// unless the whole bitmap fits in the frame.
void PutMonoBitmap(CKWFrameBuffer* pFb, const CKWMonoBitmap* pBitmap, int x, int y, DWORD dwBackColor,
                   DWORD dwForeColor);
