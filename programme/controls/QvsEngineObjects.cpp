// The engine's fonts and image list as Qt objects: the data layer keeps
// only their descriptions, as it runs without Qt on workers and in fuzz
// targets.

#include "programme/data/QvsScSelectInit.h"

#include "platform/qt/Resources.h"
#include "platform/qt/Wnd.h"
#include "programme/controls/QvsPaint.h"

#include <QFont>
#include <QImage>

namespace {

constexpr int kStripImages = 16;

// The strip of the library's resources, its mask colour made clear.
std::shared_ptr<const CKwImageList> LoadStrip()
{
    auto pList = std::make_shared<CKwImageList>();
    pList->nWidth = CQvsScSelectInit::kImageSize;
    pList->nHeight = CQvsScSelectInit::kImageSize;
    std::vector<BYTE> bytes;
    QImage strip;
    if (KwFindResource(CQvsScSelectInit::kImageListBitmap, u"BITMAP", bytes))
        strip.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    const COLORREF crMask = CQvsScSelectInit::kImageMask;
    const QRgb mask = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
    const int n = CQvsScSelectInit::kImageSize;
    for (int i = 0; !strip.isNull() && i < kStripImages && (i + 1) * n <= strip.width(); ++i) {
        QImage image = strip.copy(i * n, 0, n, n);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (mask & 0xFFFFFF)) image.setPixel(x, y, 0);
        pList->images.push_back(std::move(image));
    }
    return pList;
}

} // namespace

QFont CQvsScSelectInit::GetFont(int n) const
{
    const QVS_FONT_DESC& d = GetFontDesc(n);
    return d.nPointSize > 0 ? QvsPointFont(d.nPointSize, d.nWeight) : QvsFontPixels(d.nHeight, d.nWeight);
}

const CKwImageList* CQvsScSelectInit::GetImageList() const
{
    if (m_nInitFailed) return nullptr;
    if (!m_pImageList) m_pImageList = LoadStrip();
    return m_pImageList.get();
}
