/*
 * Shows one picture centred on the primary screen while the program starts. Create loads it first,
 * because the window takes its size and position from it, and OnPaint draws the kept image
 * unscaled. The picture comes from the program's resources, or is painted in memory when they
 * yield none that can be decoded.
 */
#include "editor/app/SplashWnd.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "editor/app/AppUtilities.h"
#include "editor/controls/QtStrings.h"
#include "platform/qt/Resources.h"

namespace {

constexpr UINT kSplashBitmap = 20481;

// The program's own splash picture: its name and version on the editor's
// dark colours with a band of the caption colours below.
QImage DrawSplashArtwork()
{
    QImage image(480, 270, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient back(0, 0, 0, image.height());
    back.setColorAt(0, QColor(0x55, 0x55, 0x55));
    back.setColorAt(1, QColor(0x14, 0x14, 0x14));
    // A new QImage holds undefined pixels, so the gradient covers the whole picture first.
    p.fillRect(image.rect(), back);
    const QColor band[] = {QColor(0xE0, 0x40, 0x30), QColor(0xF0, 0xC0, 0x30), QColor(0x30, 0xB0, 0x60),
                           QColor(0x30, 0x80, 0xE0)};
    // Four bands of 120 pixels fill the width of 480 exactly; a new picture width needs new
    // numbers here.
    for (int i = 0; i < 4; ++i) p.fillRect(QRect(i * 120, 226, 120, 8), band[i]);
    CString strVersion, strName, strLegal;
    GetVersionInfo(strVersion, strName, strLegal);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("Meiryo UI"));
    title.setPixelSize(56);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 60, image.width(), 80), Qt::AlignCenter, ToQString(strName));
    QFont small(QStringLiteral("Meiryo UI"));
    small.setPixelSize(14);
    p.setFont(small);
    p.drawText(QRect(0, 140, image.width(), 24), Qt::AlignCenter, QStringLiteral("Version ") + ToQString(strVersion));
    p.drawText(QRect(0, 240, image.width(), 24), Qt::AlignCenter, ToQString(strLegal));
    return image;
}

} // namespace

CSplashWnd::CSplashWnd() : CWnd(nullptr)
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
}

CSplashWnd::~CSplashWnd() = default;

QImage CSplashWnd::LoadSplashBitmap()
{
    std::vector<BYTE> bytes;
    if (KwFindResource(kSplashBitmap, u"BITMAP", bytes)) {
        QImage image;
        // A resource that is found but cannot be decoded falls through to the drawn artwork.
        if (image.loadFromData(bytes.data(), int(bytes.size()))) return image;
    }
    return DrawSplashArtwork();
}

BOOL CSplashWnd::Create(QWidget* pParent)
{
    m_bitmap = LoadSplashBitmap();
    if (m_bitmap.isNull()) return FALSE;
    // setParent without flags would reset them and lose the splash style, so they are passed
    // again.
    if (pParent != nullptr) setParent(pParent, windowFlags());
    setFixedSize(m_bitmap.size());
    if (QScreen* pScreen = QGuiApplication::primaryScreen(); pScreen != nullptr) {
        // The available area leaves out task bars and docks.
        const QRect rc = pScreen->availableGeometry();
        move(rc.center() - QPoint(m_bitmap.width() / 2, m_bitmap.height() / 2));
    }
    show();
    return TRUE;
}

void CSplashWnd::OnPaint()
{
    QPainter p(this);
    p.drawImage(0, 0, m_bitmap);
}
