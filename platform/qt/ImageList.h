#pragma once
// The image list of a drag and the desktop's drag image. A list holds
// pictures of one size; a mask colour given when a picture is added makes
// its pixels of that colour see-through. Two pictures merge into a new
// list as the window system merges them: the second drawn over the first
// at an offset, the result as large as both.
//
// One drag image at a time, as on the desktop: BeginDrag takes a picture
// and its hotspot, DragEnter shows it, DragMove keeps the hotspot at the
// pointer, and EndDrag takes it away. It shows in a frameless window of
// its own that takes no input, shaped by the picture's mask. GUI thread
// only.

#include <QImage>

#include <vector>

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CWnd;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR24 = 0x0018;

class CImageList {
public:
    CImageList() = default;
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // ImageList_Merge: picture nImage2 of list2 drawn over picture nImage1
    // of list1 with its top-left corner at (dx, dy) from list1's.
    BOOL Create(const CImageList& list1, int nImage1, const CImageList& list2, int nImage2, int dx, int dy);
    // A picture cut or padded to the list's size; with a mask, its pixels
    // of crMask are see-through. The new index, -1 without a list.
    int Add(const QImage& bitmap, COLORREF crMask);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    CSize GetSize() const { return m_size; }
    // The picture as it shows: see-through pixels have alpha 0.
    const QImage& GetImage(int nImage) const;

    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    // The lock window is the desktop when null; the point is in its
    // coordinates (the screen's for the desktop).
    static BOOL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL DragMove(CPoint point);
    static BOOL DragShowNolock(BOOL bShow);
    static BOOL DragLeave(CWnd* pWndLock);
    static void EndDrag();

    // What the desktop shows of the drag: whether the image is up, where
    // its top-left corner lies on the screen and the picture itself (null
    // outside a drag).
    static bool IsDragShown();
    static CPoint GetDragTopLeft();
    static const QImage* GetDragImage();

private:
    CSize m_size{0, 0};
    UINT m_nFlags = 0;
    std::vector<QImage> m_images;
};
