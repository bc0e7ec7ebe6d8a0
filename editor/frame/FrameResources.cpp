/*
 * Holds the frame's tool-bar command lists in code and cuts bitmap resources into the pictures of
 * an image list. RegisterFrameResources hands each list to the platform layer under its resource
 * number, so it has to run before a bar is loaded by that number; CMainFrame's constructor does
 * this. LoadFolderImages loads up to two strips and passes each through AddStrip, which masks and
 * slices it.
 */
#include "editor/frame/FrameResources.h"

#include <QImage>

#include <vector>

#include "platform/qt/Bars.h"
#include "platform/qt/Resources.h"
#include "platform/qt/Wnd.h"
#include "editor/frame/TextCommandIds.h"

namespace {

// Both ends are included: 33288 to 33294 gives seven ids. The result is empty when nFirst is above
// nLast.
std::vector<UINT> Range(UINT nFirst, UINT nLast)
{
    std::vector<UINT> v;
    for (UINT n = nFirst; n <= nLast; ++n) v.push_back(n);
    return v;
}

std::vector<UINT> JoinIds(std::vector<UINT> a, const std::vector<UINT>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool LoadBitmap(UINT nID, QImage& image)
{
    std::vector<BYTE> bytes;
    if (!KwFindResource(nID, u"BITMAP", bytes)) return false;
    return image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
}

// Pictures of the strip with the mask colour made transparent.
void AddStrip(CKwImageList& list, const QImage& strip, COLORREF crMask)
{
    QImage image = strip.convertToFormat(QImage::Format_ARGB32);
    // COLORREF keeps red in its low byte, QRgb above green and blue, so the colour is rebuilt; the
    // comparison below then ignores alpha.
    const QRgb mask = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (mask & 0xFFFFFF)) image.setPixel(x, y, 0);
    // Only whole pictures are cut: a 50-pixel strip at width 20 gives those at 0 and 20 and drops
    // the last 10 columns. The width must be positive for the loop to advance, which
    // LoadFolderImages checks.
    for (int x = 0; x + list.nWidth <= image.width(); x += list.nWidth)
        list.images.push_back(image.copy(x, 0, list.nWidth, image.height()));
}

}  // namespace

void RegisterFrameResources()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    KwAddToolBar(128, {57600, 57601, 32777, 57603, 57604, 0, 32782, 32783, 0, 33841, 33889, 33872, 33905, 33829,
                       33826, 33828, 33827, 0, 35907});
    KwAddToolBar(133, {33281, 33282, 33285, 33286, 33287, 33295, 33301, 33302, 33303, 33304, 33305});
    KwAddToolBar(132, {35328, 35344, 35408, 35424, ID_TEXT_BOLD, ID_TEXT_ITALIC, 0,     35520, 0,     35537, 35538,
                       35539, 0,     35601, 0,     57635, 57634, 57637, 0,     57643, 57644, 0,
                       33025, 33028, 33031, 33034, 33037, 0,     33536, 33568, 33600});
    KwAddToolBar(164, {38401, 38402, 38403, 38404});
    KwAddToolBar(149, {33283, 33284});
    KwAddToolBar(150, Range(33288, 33294));
    KwAddToolBar(151, Range(33296, 33300));
    KwAddToolBar(166, {33308, 33309});
    KwAddToolBar(145, {33879, 33874, 33875, 33876, 33877, 33873, 33878});
    // Id 33552 is left out: 15 ids and then 3 make 18.
    KwAddToolBar(146, JoinIds(Range(33537, 33551), Range(33553, 33555)));
    KwAddToolBar(147, Range(33569, 33586));
    KwAddToolBar(148, Range(33601, 33610));
    // The images of the setting commands: both values of each mode switch.
    KwAddToolBar(152, {33026, 33027, 33029, 33030, 33032, 33033, 33169, 33170, 33035, 33036, 33038, 33039, 33041,
                       33042, 33165, 33166});
    KwAddToolBar(174, Range(33761, 33778));
}

CKwImageList* LoadFolderImages(UINT nIDFirst, UINT nIDSecond, int nWidth, COLORREF crMask, QImage** ppSecond)
{
    // Cleared first, so that an early return leaves the caller a defined pointer.
    if (ppSecond != nullptr) *ppSecond = nullptr;
    QImage first;
    if (nWidth <= 0 || !LoadBitmap(nIDFirst, first)) return nullptr;
    auto* pList = new CKwImageList;
    pList->nWidth = nWidth;
    pList->nHeight = first.height();
    AddStrip(*pList, first, crMask);
    // The caller owns this image, if it asks for it, and the returned list. The image stays as
    // loaded, since AddStrip masks a copy.
    auto* pSecond = new QImage;
    if (LoadBitmap(nIDSecond, *pSecond)) {
        AddStrip(*pList, *pSecond, crMask);
        if (ppSecond != nullptr) *ppSecond = pSecond;
        else delete pSecond;
    } else {
        delete pSecond;
    }
    return pList;
}
