// Writes a sheet of every control of the kit in its states, rendered
// offscreen: kwkitsheet <out.png>.

#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawListBox.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/KwFontTree.h"
#include "engine/objects/DrawInfo.h"
#include "editor/controls/CptDrawFlatButton.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawSliderCtl.h"
#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/CptDrawTabCtrl.h"
#include "editor/controls/LayoutUnits.h"
#include "platform/qt/Resources.h"
#include "samples/OffscreenNotices.h"

#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The cells leave room for the largest controls: drawn 5 pixels in, a control may be up to 125
// wide, as the first tab control is, and 44 of the 46 pixels high.
constexpr int s_nCellW = 130, s_nCellH = 46, s_nLabelW = 150, s_nTop = 24;
// Same order and length as EState: main casts the column number to EState and takes the heading
// from this array, so a new state has to be added to both.
const char* const s_states[] = {"normal", "hot", "pressed", "indeterminate", "disabled", "focus"};
enum EState { Normal, Hot, Pressed, Indeterminate, Disabled, Focus };

// Two sample pictures of our own: a light arrow and its greyed twin.
void AddSamplePictures()
{
    // Stores the light arrow as resource 21296 and the grey one as 21297, the pair that the
    // picture rows ask for. It has to run before the first of those controls is made.
    for (int k = 0; k < 2; ++k) {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(k == 0 ? QColor(240, 240, 240) : QColor(130, 130, 130, 160));
        QPainterPath path;
        path.moveTo(4, 3);
        path.lineTo(17, 10);
        path.lineTo(4, 17);
        path.closeSubpath();
        p.drawPath(path);
        // The painter has to let go of the image before it is encoded.
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A buffer has no file name to take the format from, so it is named here.
        image.save(&buffer, "PNG");
        KwAddResource(21296 + k, u"PNG", std::vector<BYTE>(bytes.begin(), bytes.end()));
    }
}

// Delivers the event straight to the widget, with no real pointer involved. sendEvent returns
// after the widget has handled it, so the event can live on the stack and the hot state is set
// before the control is drawn.
void Enter(QWidget& w, int x, int y)
{
    QEnterEvent e(QPointF(x, y), QPointF(x, y), w.mapToGlobal(QPointF(x, y)));
    QApplication::sendEvent(&w, &e);
}

// No release follows, so the control is still held down when it is drawn.
void Press(QWidget& w, int x, int y)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), w.mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// One line of the sheet. main calls make once per column; each call gives a new control as a child
// of the widget passed in, and the caller deletes it.
struct CRow {
    const char* name;
    // Makes the control for one state, or null when the state does not apply.
    std::function<CWnd*(QWidget*, EState)> make;
};

// Shared maker for the rows built on the button styles. nPictures is 0 for text alone, 1 for
// pictures set by SetImages and 2 for pictures with a caption; a null text leaves the window text
// unset.
CWnd* Button(QWidget* p, EState s, DWORD dwStyle, const char16_t* text, int nPictures)
{
    auto* b = new CCptDrawButton(p, dwStyle);
    // The low four bits hold the button kind, and flags such as BS_FLAT or BS_PUSHLIKE lie above
    // them. Masking lets BS_AUTOCHECKBOX | BS_PUSHLIKE still compare as a check box.
    b->resize(120, (dwStyle & 0xF) == BS_GROUPBOX ? 40 : 28);
    if (text)
        b->SetWindowText(text);
    if (nPictures == 1)
        b->SetImages(21296, 21297);
    else if (nPictures == 2)
        b->SetImagesWithText(21296, 21297);
    const bool bCheckable = (dwStyle & 0xF) != BS_PUSHBUTTON || nPictures != 0;
    switch (s) {
    case Hot: Enter(*b, 5, 5); break;
    // A check box or radio button shows this column as checked, while a push button, with or
    // without pictures, is held down through SetState.
    case Pressed:
        if (bCheckable && (dwStyle & 0xF) != BS_PUSHBUTTON)
            b->SetCheck(BST_CHECKED);
        else
            b->SetState(TRUE);
        break;
    case Indeterminate:
        // Only the three-state kinds have this state. The control is already a child of the
        // window, so it is deleted before null is returned; otherwise it would stay there while
        // later cells are drawn.
        if ((dwStyle & 0xF) != BS_AUTO3STATE && (dwStyle & 0xF) != BS_3STATE) {
            delete b;
            return nullptr;
        }
        b->SetCheck(BST_INDETERMINATE);
        break;
    case Disabled: b->EnableWindow(FALSE); break;
    // Normal needs nothing more, and focus is given by main once the control is shown.
    default: break;
    }
    return b;
}

} // namespace

// Builds the table of rows, then makes, draws and deletes one control per cell, so a control never
// shares the window with one from another cell.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kwkitsheet <out.png>\n");
        return 2;
    }
    // Only a default: a platform chosen in the environment is kept. It comes before
    // QuietOffscreenNotices, which reads the same variable, and before the application object,
    // which loads the platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kwsamples::QuietOffscreenNotices();
    QApplication app(argc, argv);
    SetLayoutUnits(96, 96);
    AddSamplePictures();

    // The sheet follows the order of this table and takes its height from the row count. Some rows
    // use a column for a variant instead of the state in its heading: the group box under "hot" is
    // a normal one without text.
    const std::vector<CRow> rows = {
        {"push button", [](QWidget* p, EState s) { return Button(p, s, BS_PUSHBUTTON, u"Button", 0); }},
        {"flat push button", [](QWidget* p, EState s) { return Button(p, s, BS_PUSHBUTTON | BS_FLAT, u"Flat", 0); }},
        {"check box", [](QWidget* p, EState s) { return Button(p, s, BS_AUTO3STATE, u"Check box", 0); }},
        {"push-like check", [](QWidget* p, EState s) { return Button(p, s, BS_AUTOCHECKBOX | BS_PUSHLIKE, u"Push-like", 0); }},
        {"radio button", [](QWidget* p, EState s) { return Button(p, s, BS_AUTORADIOBUTTON, u"Radio", 0); }},
        {"group box", [](QWidget* p, EState s) { return s == Normal || s == Disabled ? Button(p, s, BS_GROUPBOX, u"Group", 0) : s == Hot ? Button(p, Normal, BS_GROUPBOX, nullptr, 0) : nullptr; }},
        {"picture push button", [](QWidget* p, EState s) { return Button(p, s, BS_PUSHBUTTON, nullptr, 1); }},
        {"picture toggle", [](QWidget* p, EState s) { return Button(p, s, BS_AUTO3STATE, nullptr, 1); }},
        {"picture and caption", [](QWidget* p, EState s) { return Button(p, s, BS_PUSHBUTTON, u"Caption", 2); }},
        {"picture check box", [](QWidget* p, EState s) { return Button(p, s, BS_AUTOCHECKBOX, u"x", 2); }},
        {"flat button", [](QWidget* p, EState s) -> CWnd* {
             if (s == Indeterminate)
                 return nullptr;
             auto* b = new CCptDrawFlatButton(p);
             b->resize(120, 28);
             b->SetWindowText(u"Flat button");
             if (s == Hot) Enter(*b, 5, 5);
             // Checked stands for pressed here; no mouse event is sent.
             if (s == Pressed) b->SetCheck(BST_CHECKED);
             if (s == Disabled) b->EnableWindow(FALSE);
             return b;
         }},
        {"scroll bar", [](QWidget* p, EState s) -> CWnd* {
             if (s != Normal && s != Disabled && s != Hot)
                 return nullptr;
             auto* b = new CCptDrawScrollBar(p, SBS_HORZ);
             b->resize(120, 17);
             // Normal and disabled show a range of 0 to 100 with a page of 20 at position 30.
             // Under "hot" the maximum is 0, so the page covers the whole range and nothing is
             // left to scroll; no mouse-over is sent.
             SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, s == Hot ? 0 : 100, 20, 30, 0};
             b->SetScrollInfo(&si);
             if (s == Disabled) b->EnableWindow(FALSE);
             return b;
         }},
        {"vertical scroll bar", [](QWidget* p, EState s) -> CWnd* {
             if (s != Normal && s != Disabled)
                 return nullptr;
             auto* b = new CCptDrawScrollBar(p, SBS_VERT);
             b->resize(17, 44);
             SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 10, 2, 0, 0};
             b->SetScrollInfo(&si);
             if (s == Disabled) b->EnableWindow(FALSE);
             return b;
         }},
        {"spin button", [](QWidget* p, EState s) -> CWnd* {
             if (s == Indeterminate || s == Focus)
                 return nullptr;
             // Only the normal column is horizontal, 34 by 17. The others are vertical, 17 by 34,
             // so the hot point at y = 5 falls in the upper half and the press at y = 25 in the
             // lower.
             auto* b = new CCptDrawSpinButtonCtrl(p, s == Normal ? UDS_HORZ : 0);
             b->resize(s == Normal ? 34 : 17, s == Normal ? 17 : 34);
             if (s == Hot) Enter(*b, 8, 5);
             if (s == Pressed) Press(*b, 8, 25);
             if (s == Disabled) b->EnableWindow(FALSE);
             return b;
         }},
        {"slider", [](QWidget* p, EState s) -> CWnd* {
             if (s != Normal)
                 return nullptr;
             auto* b = new CCptDrawSliderCtl(p);
             b->resize(120, 24);
             b->SetPos(40);
             return b;
         }},
        {"tab control", [](QWidget* p, EState s) -> CWnd* {
             if (s != Normal && s != Hot)
                 return nullptr;
             auto* b = new CCptDrawTabCtrl(p);
             // The "hot" column holds the same three tabs in 90 pixels instead of 125; it is not a
             // mouse-over.
             b->resize(s == Normal ? 125 : 90, 44);
             b->InsertItem(0, u"One");
             b->InsertItem(1, u"Two");
             b->InsertItem(2, u"Three");
             b->SetCurSel(1);
             return b;
         }},
        {"static", [](QWidget* p, EState s) -> CWnd* {
             CCptDrawStatic* b = nullptr;
             // The six columns are six variants, not states: plain text, framed text, a line,
             // framed picture, disabled picture and scaled picture. The line and the scaled
             // picture return early to keep heights of 2 and 44 instead of the common 28.
             switch (s) {
             case Normal: b = new CCptDrawStatic(p); b->SetWindowText(u"ラベル Label"); break;
             case Hot: b = new CCptDrawStatic(p); b->SetWindowText(u"Framed"); b->m_nDrawFrame = 1; break;
             case Pressed: b = new CCptDrawStatic(p, SS_BLACKFRAME); b->resize(120, 2); return b;
             case Indeterminate: b = new CCptDrawStatic(p); b->SetImages(21296, 21297); b->m_nDrawFrame = 1; break;
             case Disabled: b = new CCptDrawStatic(p); b->SetImages(21296, 21297); b->EnableWindow(FALSE); break;
             case Focus: b = new CCptDrawStatic(p); b->SetImages(21296, 21297); b->m_fScale = 2.0f; b->resize(120, 44); return b;
             }
             b->resize(120, 28);
             return b;
         }},
        {"edit", [](QWidget* p, EState s) -> CWnd* {
             if (s != Normal && s != Disabled && s != Focus && s != Pressed)
                 return nullptr;
             auto* b = new CCptDrawEdit(p);
             b->Create(ES_AUTOHSCROLL, RECT{0, 0, 120, 24}, p, 1000);
             // The "pressed" column differs only in the "+" passed as the last argument.
             b->SetDouble(12.5, 2, CString(u" %"), s == Pressed ? u"+" : nullptr);
             // By the Win32 edit convention a start of -1 clears the selection, so the text is not
             // drawn highlighted.
             b->SetSel(-1, 0);
             if (s == Disabled) b->EnableWindow(FALSE);
             return b;
         }},
        {"combo box", [](QWidget* p, EState s) -> CWnd* {
             if (s == Pressed || s == Indeterminate)
                 return nullptr;
             auto* b = new CCptDrawComboBox(p, CBS_DROPDOWNLIST);
             b->resize(120, 22);
             b->AddString(CString(u"Item"));
             b->SetCurSel(0);
             // Sets the control's cursor point directly, inside its 120 by 22 area, where other
             // rows send an enter event.
             if (s == Hot) b->m_ptCursor = CPoint(10, 10);
             if (s == Disabled) b->EnableWindow(FALSE);
             return b;
         }},
        {"list box", [](QWidget* p, EState s) -> CWnd* {
             if (s != Normal)
                 return nullptr;
             auto* b = new CCptDrawListBox(p);
             b->Create(LBS_NOTIFY | WS_VSCROLL, RECT{0, 0, 120, 44}, p, 1001);
             for (const char16_t* t : {u"One", u"Two", u"Three", u"Four"})
                 b->AddString(t);
             b->SetCurSel(1);
             return b;
         }},
        {"list control", [](QWidget* p, EState s) -> CWnd* {
             if (s != Normal && s != Hot)
                 return nullptr;
             auto* b = new CCptDrawListCtrl(p);
             b->Create(LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 120, 44}, p, 1002);
             b->InsertColumn(0, CString(u"Name"), LVCFMT_LEFT, 60);
             b->InsertColumn(1, CString(u"No."), LVCFMT_RIGHT, 50);
             b->InsertItem(0, CString(u"A"));
             b->SetItemText(0, 1, CString(u"1"));
             b->InsertItem(1, CString(u"B"));
             b->SetItemText(1, 1, CString(u"2"));
             // With full row select the highlight also covers the "No." column; without it, only
             // the first. That is what the "hot" column shows here.
             if (s == Hot) b->SetExtendedStyle(LVS_EX_FULLROWSELECT);
             b->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
             return b;
         }},
        {"font tree", [](QWidget* p, EState s) -> CWnd* {
             if (s != Normal)
                 return nullptr;
             // Static, so the pointer given to InsertFontItems stays valid after this function
             // returns.
             static CStringArray s_lines = {CString(u"---日本語---"), CString(u"===ＭＳ==="), CString(u"ＭＳ ゴシック"),
                                            CString(u"Arial")};
             auto* b = new CKwFontTree(p);
             b->resize(120, 44);
             b->InsertFontItems(&s_lines);
             b->SelectFontName(CString(u"ＭＳ ゴシック"));
             return b;
         }},
        {"brush preview", [](QWidget* p, EState s) -> CWnd* {
             if (s != Normal && s != Disabled && s != Hot)
                 return nullptr;
             auto* b = new CBrushPreviewStatic(p);
             b->resize(40, 28);
             // The "hot" column shows a second colour, not a mouse-over.
             b->SetSolidColor(s == Hot ? 0x80FF4000 : 0xFF3080FF);
             if (s == Disabled) b->EnableWindow(FALSE);
             return b;
         }},
    };

    const int nCols = static_cast<int>(std::size(s_states));
    // With 23 rows and 6 columns the sheet is 150 + 6 * 130 = 930 pixels wide and 24 + 23 * 46 =
    // 1082 high.
    QImage sheet(s_nLabelW + nCols * s_nCellW, s_nTop + static_cast<int>(rows.size()) * s_nCellH,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(45, 45, 48));
    // Parent for the controls, never drawn on the sheet itself. It is shown and made active
    // because a child receives keyboard focus only in an active window.
    QWidget window;
    window.resize(400, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    QPainter painter(&sheet);
    painter.setPen(QColor(200, 200, 200));
    for (int c = 0; c < nCols; ++c)
        painter.drawText(QRect(s_nLabelW + c * s_nCellW, 0, s_nCellW, s_nTop), Qt::AlignCenter, s_states[c]);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int y = s_nTop + static_cast<int>(r) * s_nCellH;
        painter.drawText(QRect(6, y, s_nLabelW - 6, s_nCellH), Qt::AlignVCenter | Qt::AlignLeft, rows[r].name);
        for (int c = 0; c < nCols; ++c) {
            // Deleting a child removes it from its parent, so this ownership does not clash with
            // the window's.
            std::unique_ptr<CWnd> pWnd(rows[r].make(&window, static_cast<EState>(c)));
            if (!pWnd)
                continue;
            pWnd->show();
            if (c != Hot && c != Pressed) {
                // Showing a widget under the pointer makes it hot; only the
                // hot column keeps that.
                QEvent leave(QEvent::Leave);
                // The pressed column is left out as well, so that a leave event cannot undo the
                // press its maker has set.
                QApplication::sendEvent(pWnd.get(), &leave);
            }
            if (c == Focus) {
                pWnd->setFocus(Qt::OtherFocusReason);
                // Lets pending focus and update events arrive before the control is drawn.
                QApplication::processEvents();
            }
            // Centres the control in the height of its row: one 28 pixels high starts (46 - 28) /
            // 2 = 9 below the row's top, one 44 high starts 1 below.
            const QPoint at(s_nLabelW + c * s_nCellW + 5, y + (s_nCellH - pWnd->height()) / 2);
            // Without DrawWindowBackground the sheet's dark ground stays visible wherever a
            // control does not paint. DrawChildren is still needed for controls made of inner
            // widgets.
            pWnd->render(&painter, at, QRegion(), QWidget::DrawChildren);
        }
    }
    // Ended by hand, since the painter would otherwise still be active on the sheet while it is
    // saved.
    painter.end();
    // The format is given, so the file is a PNG whatever its extension.
    if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "kwkitsheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
