/*
 * Paints the static controls and buttons of the debug windows. Each OnPaint starts a new QPainter,
 * reads the control's current text through GetWindowText and takes its colours from the palette,
 * so nothing is kept between paints. The value field and the label draw their own background and
 * text, while the frame and the button fill in a style option and leave the drawing to QStyle.
 */
#include "system/base/ui/DebugDlgControls.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

Qt::Alignment AlignOf(DWORD dwAlign)
{
    // SS_LEFT is 0, SS_CENTER 1 and SS_RIGHT 2: the mask drops the other style bits, and both 0
    // and 3 end up at the left.
    switch (dwAlign & 0x3) {
    case SS_CENTER: return Qt::AlignCenter;
    case SS_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

CSunkenValue::CSunkenValue(QWidget* pParent, DWORD dwAlign) : CStatic(pParent, dwAlign)
{
    ModifyStyleEx(0, WS_EX_STATICEDGE);
}

void CSunkenValue::OnPaint()
{
    QPainter painter(this);
    const QRect rc = rect();
    painter.fillRect(rc, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rc.topLeft(), rc.topRight());
    painter.drawLine(rc.topLeft(), rc.bottomLeft());
    // Drawn after the Mid lines, so the two corners they share, bottom left and top right, end up
    // light.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(rc.bottomLeft(), rc.bottomRight());
    painter.drawLine(rc.topRight(), rc.bottomRight());
    painter.setPen(palette().color(QPalette::WindowText));
    // A right-aligned figure keeps off the box's edge.
    const QRect rcText = (GetStyle() & 0x3) == SS_RIGHT ? rc.adjusted(0, 0, -3, 0) : rc;
    painter.drawText(rcText, AlignOf(GetStyle()), QString::fromUtf16(GetWindowText().GetString()));
}

CFaceLabel::CFaceLabel(QWidget* pParent, DWORD dwAlign) : CStatic(pParent, dwAlign) {}

void CFaceLabel::OnPaint()
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    const Qt::Alignment align = (GetStyle() & 0x3) == SS_CENTER ? Qt::AlignHCenter | Qt::AlignTop
                                                                 : Qt::AlignLeft | Qt::AlignTop;
    painter.drawText(rect(), align, QString::fromUtf16(GetWindowText().GetString()));
}

CGroupFrame::CGroupFrame(QWidget* pParent) : CButton(pParent, BS_GROUPBOX)
{
    // Qt applies this to child widgets too, so the grouped controls must be siblings of the frame
    // to get clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CGroupFrame::OnPaint()
{
    QPainter painter(this);
    QStyleOptionGroupBox option;
    option.initFrom(this);
    option.text = QString::fromUtf16(GetWindowText().GetString());
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = Qt::AlignLeft;
    option.lineWidth = 1;
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
}

CPushButtonFace::CPushButtonFace(QWidget* pParent) : CButton(pParent, BS_PUSHBUTTON) {}

void CPushButtonFace::OnPaint()
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = QString::fromUtf16(GetWindowText().GetString());
    // initFrom assigns the state anew, so these flags must be added after it.
    if (GetState() & BST_PUSHED) option.state |= QStyle::State_Sunken;
    else option.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}
