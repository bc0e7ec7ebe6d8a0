/*
 * Lets widget tests run without an event loop or a user. The application must exist before a
 * widget is made; after that, tests send input straight to a widget, render it into an image and
 * count or read pixels there. Input goes through sendEvent, so the widget has handled it by the
 * time the helper returns.
 */
#include "editor/tests/KitTestSupport.h"

#include "platform/qt/Resources.h"

#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <vector>

void EnsureKitApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    // QApplication keeps references to argc and argv, so both have to live as long as it does.
    static int s_argc = 1;
    static char s_szName[] = "editor_tests";
    static char* s_argv[] = {s_szName, nullptr};
    new QApplication(s_argc, s_argv);
}

void DeliverPostedEvents()
{
    // Deferred deletions are requested by type, because a general send outside an event loop
    // leaves them queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
}

QImage RenderWidget(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // Without DrawWindowBackground among the render flags, pixels that nothing paints stay
    // magenta.
    image.fill(Qt::magenta);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

int CountColour(const QImage& image, const QRect& rc, COLORREF cr)
{
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. Parts outside
    // the image are skipped.
    for (int y = rc.top(); y <= rc.bottom(); ++y)
        for (int x = rc.left(); x <= rc.right(); ++x)
            if (image.rect().contains(x, y) && PixelAt(image, x, y) == cr)
                ++n;
    return n;
}

void AddPngResource(UINT nID, int nWidth, int nHeight, const std::function<QRgb(int, int)>& fn)
{
    QImage image(nWidth, nHeight, QImage::Format_ARGB32);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            image.setPixel(x, y, fn(x, y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    KwAddResource(nID, u"PNG", std::vector<BYTE>(bytes.begin(), bytes.end()));
}

void SendMouse(QWidget& widget, int nType, int x, int y, bool bLeftDown)
{
    const QPointF at(x, y);
    const QPointF global = widget.mapToGlobal(at);
    if (nType == QEvent::Enter) {
        QEnterEvent e(at, at, global);
        QApplication::sendEvent(&widget, &e);
        return;
    }
    if (nType == QEvent::Leave) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(&widget, &e);
        return;
    }
    const auto type = static_cast<QEvent::Type>(nType);
    // The button is the one that caused the event, so a move has none. The buttons below are the
    // state after it: the left one for a press, none for a release.
    const Qt::MouseButton button =
        (type == QEvent::MouseMove) ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = bLeftDown ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons();
    QMouseEvent e(type, at, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &e);
}

void Key(QWidget& w, int nKey)
{
    QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
}
