/*
 * Runs the colour dialog around one colour held in three forms: red, green and blue; hue,
 * saturation and value; and m_crColor with the alpha in its top byte. Each input, be it an edit, a
 * cell, a drag on a picker or a pixel from the screen, changes some of these members and then goes
 * through UpdateColor, which brings the edits, swatches and pickers into line. UpdateColor does
 * nothing until OnInitDialog has made the controls and set m_bCreated. The presets, the chosen
 * channel and the table mode are static, so they carry over from one dialog to the next.
 */
#include "editor/controls/CptDrawColorDialog.h"

#include "engine/primitives/KWRound.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/command/CptDrawIni.h"
#include "engine/primitives/KWFillter.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>

int CCptDrawColorDialog::s_nColorType = 0;
int CCptDrawColorDialog::s_nColorTable = 0;
COLORREF CCptDrawColorDialog::s_crPreset[100] = {
#define KW_W10 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF
    KW_W10, KW_W10, KW_W10, KW_W10, KW_W10, KW_W10, KW_W10, KW_W10, KW_W10, KW_W10
#undef KW_W10
};
// May stay null; the constructor then shows the key as 0 to 255 and not as a percentage.
const CCptDrawIni* CCptDrawColorDialog::s_pCptDrawIni = nullptr;

namespace {

constexpr std::array<COLORREF, 216> MakePalette()
{
    std::array<COLORREF, 216> a{};
    // A cube of six levels per channel, 51 apart. Red changes every 36 entries, blue every 6 and
    // green at each one: entry 0 is white, entry 40 is RGB(204, 51, 255) and entry 215 is black.
    for (int i = 0; i < 216; ++i)
        a[i] = RGB(255 - 51 * (i / 36), 255 - 51 * (i % 6), 255 - 51 * ((i / 6) % 6));
    return a;
}
constexpr std::array<COLORREF, 216> s_palette = MakePalette();

constexpr COLORREF kCellFrame = RGB(20, 20, 20);
constexpr COLORREF kCellHighlight = RGB(50, 110, 180);

int Trunc(double d) { return static_cast<int>(d); }

COLORREF Grey(int a) { return RGB(a, a, a); }

// The cursor and the pixel under it from the screen; the platforms that
// cannot read the screen (Wayland, offscreen) give black.
class CQtScreenReader : public IKwScreenPixelReader {
public:
    CPoint GetCursorPos() override
    {
        const QPoint p = QCursor::pos();
        return CPoint(p.x(), p.y());
    }
    COLORREF GetPixel(CPoint pt) override
    {
        // No screen holds a point that lies between or outside the monitors, and the answer is
        // then black.
        QScreen* pScreen = QGuiApplication::screenAt(QPoint(pt.x, pt.y));
        if (pScreen == nullptr)
            return 0;
        const QRect geo = pScreen->geometry();
        // The grab counts from the screen's own corner while the cursor position counts from the
        // whole desktop, so the screen's origin is taken off.
        const QPixmap pix = pScreen->grabWindow(0, pt.x - geo.x(), pt.y - geo.y(), 1, 1);
        if (pix.isNull())
            return 0;
        const QImage img = pix.toImage();
        if (img.isNull() || img.width() < 1 || img.height() < 1)
            return 0;
        const QRgb c = img.pixel(0, 0);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }
};

} // namespace

QCursor EyedropperCursor()
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    {
        // The painter lives in its own block because it has to be finished before the pixmap is
        // made into a cursor.
        QPainter painter(&pix);
        painter.setPen(QPen(Qt::black, 3));
        painter.drawLine(2, 13, 10, 5);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawLine(2, 13, 10, 5);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::black);
        painter.drawEllipse(10, 1, 4, 4);
        painter.drawPoint(0, 15);
        painter.drawLine(0, 15, 2, 13);
    }
    // The hot spot is the drawn tip at the lower left, so the picked pixel is the one the tip
    // points at.
    return QCursor(pix, 0, 15);
}

// The macros write out the 216 entries one by one, because a plain array cannot be initialised
// from a std::array.
const COLORREF CCptDrawColorDialog::s_crPalette[216] = {
#define P(i) s_palette[i]
#define P6(i) P(i), P(i + 1), P(i + 2), P(i + 3), P(i + 4), P(i + 5)
#define P36(i) P6(i), P6(i + 6), P6(i + 12), P6(i + 18), P6(i + 24), P6(i + 30)
    P36(0), P36(36), P36(72), P36(108), P36(144), P36(180)
#undef P36
#undef P6
#undef P
};

// A number edit whose text changes and focus loss reach the dialog, as the
// edit's change and kill-focus notices do.
class CCptDrawColorDialog::CNumberEdit : public CCptDrawEdit {
public:
    // nSource tells UpdateColor which edit changed: 1 to 6 for hue, saturation, value, red, green
    // and blue, 7 for the key, 8 for the hex code.
    CNumberEdit(CCptDrawColorDialog* pDlg, int nSource) : CCptDrawEdit(pDlg), m_pDlg(pDlg), m_nSource(nSource) {}

protected:
    void OnSetText() override
    {
        CCptDrawEdit::OnSetText();
        // Texts that UpdateColor writes itself come through here as well; m_bUpdating turns those
        // calls away.
        m_pDlg->UpdateColor(m_nSource);
    }
    void OnKillFocus() override
    {
        CCptDrawEdit::OnKillFocus();
        // Source 0 rewrites each edit from the model, which tidies what was typed: 300 left in the
        // red edit becomes 255 when the focus goes.
        m_pDlg->UpdateColor(0);
    }

private:
    CCptDrawColorDialog* m_pDlg;
    int m_nSource;
};

CCptDrawColorDialog::CCptDrawColorDialog(DWORD crColor, int bNoAlpha, QWidget* pParent)
    : CKwTemplateDialog(208, CSize(0, 0), u"Meiryo UI", 9, pParent), m_crInitial(crColor), m_crColor(crColor),
      m_bNoAlpha(bNoAlpha)
{
    // A stored type of -1 stands for no choice and becomes red, so the radio buttons and pickers
    // have a valid channel.
    if (s_nColorType == -1)
        s_nColorType = 3;
    m_bKeyPercent = s_pCptDrawIni != nullptr ? s_pCptDrawIni->GetKeyDispPercent() : 0;
    m_nTableMode = s_nColorTable;
    m_pReader = nullptr;
}

// The order matters: the mouse grab and the application-wide filter go first, then the model is
// closed, and only then are the edits deleted.
CCptDrawColorDialog::~CCptDrawColorDialog()
{
    StopPicking();
    if (m_bCreated)
        qApp->removeEventFilter(this);
    // The edits outlive the members below them and lose their focus on the
    // way out: their notices must find the model closed.
    m_bCreated = false;
    s_nColorTable = m_nTableMode;
    // Freed here, while the dialog is still whole: left to the window's own
    // teardown, their focus-loss notice would reach a dialog already gone.
    for (auto& pEdit : m_edNumber) {
        delete pEdit;
        pEdit = nullptr;
    }
    delete m_edHex;
    m_edHex = nullptr;
    delete m_edKey;
    m_edKey = nullptr;
}

// Without alpha the top byte is forced to 0xFF, so 0x00112233 is answered as 0xFF112233.
DWORD CCptDrawColorDialog::GetColor() const { return m_bNoAlpha ? (m_crColor | 0xFF000000u) : m_crColor; }

DWORD CCptDrawColorDialog::HsvToRgb(int nHue, int nSat, int nVal)
{
    // A hue of 360 or more would reach a sector without a formula: it wraps.
    int r = 0, g = 0, b = 0;
    // The remainder of a negative number is negative in C++, hence the added 360: -30 becomes 330.
    CKWFillter::HSBtoRGB(((nHue % 360) + 360) % 360, nSat, nVal, r, g, b);
    // The result is opaque; callers mask off the top byte and put in their own alpha.
    return 0xFF000000u + static_cast<DWORD>(r % 256) * 65536 + static_cast<DWORD>(g % 256) * 256 +
           static_cast<DWORD>(b % 256);
}

// nHue is read as well as written. A grey has no hue of its own, so the one passed in is kept if
// it lies in 0 to 359, and the hue slider does not jump while the colour passes through grey or
// black.
void CCptDrawColorDialog::RgbToHsv(DWORD crColor, int& nHue, int& nSat, int& nVal)
{
    const double r = ((crColor >> 16) & 0xFF) / 255.0;
    const double g = ((crColor >> 8) & 0xFF) / 255.0;
    const double b = (crColor & 0xFF) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double d = mx - mn;
    const int nGreyHue = (nHue >= 0 && nHue <= 359) ? nHue : 0;
    double s = 0;
    // For black the division is skipped and s stays 0. For other greys s comes out as 0, so the
    // formulas below never divide by a zero d.
    if (mx == 0 || (s = d / mx) == 0) {
        nHue = nGreyHue;
    } else {
        double h;
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        // The sector value times 60 gives degrees: RGB(0, 128, 255) has blue as its largest part,
        // gives about 3.498 and so 210.
        h *= 60;
        // Only the red sector can go below zero: RGB(255, 0, 51) gives -12 and becomes 348.
        if (h < 0)
            h += 360;
        nHue = RoundHalfAway(h);
        // A hue just below 360 rounds up to it; it is the same colour as 0.
        if (nHue >= 360)
            nHue -= 360;
    }
    nSat = RoundHalfAway(s * 100);
    nVal = RoundHalfAway(mx * 100);
}

// Reads a leading number and stops at the first other character, so the suffix in 50% or 210° does
// no harm. An empty text or a missing edit counts as 0.
int CCptDrawColorDialog::ReadEdit(const CCptDrawEdit* pEdit) const
{
    if (pEdit == nullptr)
        return 0;
    const CString str = pEdit->GetText();
    const char16_t* p = str.GetString();
    while (*p == u' ' || *p == u'\t')
        ++p;
    bool bNeg = false;
    if (*p == u'-' || *p == u'+')
        bNeg = *p++ == u'-';
    long long n = 0;
    while (*p >= u'0' && *p <= u'9') {
        // The cap is applied at each digit, so no length of input can overflow. It is one above
        // INT32_MAX, so that INT32_MIN can still be reached after the sign.
        n = std::min<long long>(n * 10 + (*p++ - u'0'), 0x80000000LL);
    }
    if (bNeg)
        n = -n;
    return static_cast<int>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

void CCptDrawColorDialog::SetEditNumber(CCptDrawEdit* pEdit, int nValue, const char16_t* pszSuffix)
{
    if (pEdit == nullptr)
        return;
    CString str;
    str.Format(u"%d%s", nValue, pszSuffix);
    pEdit->m_strPrefix.Empty();
    pEdit->SetWindowText(str);
    // The whole text is selected, so the next key typed replaces it. This is why UpdateColor does
    // not rewrite the edit that is being typed in.
    pEdit->SetSel(0, -1);
    pEdit->ScrollCaret();
    pEdit->DetachInputMethod();
}

// Takes a colour without touching the alpha, which is read from m_nAlpha; a caller that changes
// the alpha must do so first. The present hue goes in too, so a grey keeps it.
void CCptDrawColorDialog::TakeRgb(COLORREF cr)
{
    m_nRed = GetRValue(cr);
    m_nGreen = GetGValue(cr);
    m_nBlue = GetBValue(cr);
    m_crColor = (static_cast<DWORD>(m_nAlpha) << 24) | (m_nRed << 16) | (m_nGreen << 8) | m_nBlue;
    RgbToHsv(m_crColor, m_nHue, m_nSat, m_nVal);
}

// The one place where the edits and the model meet. Sources 1 to 8 name the edit that was changed
// and carry its value into the model; source 0 means that the model is already right and is
// written out to all the edits.
void CCptDrawColorDialog::UpdateColor(int nSource)
{
    // Setting an edit's text below calls back into this method, and the flag ends that recursion.
    // Before creation and during destruction there are no controls to work on.
    if (m_bUpdating || !m_bCreated)
        return;
    m_bUpdating = 1;
    const int nHue = std::clamp(ReadEdit(m_edNumber[0]), 0, 359);
    const int nSat = std::clamp(ReadEdit(m_edNumber[1]), 0, 100);
    const int nVal = std::clamp(ReadEdit(m_edNumber[2]), 0, 100);
    const int nRed = std::clamp(ReadEdit(m_edNumber[3]), 0, 255);
    const int nGreen = std::clamp(ReadEdit(m_edNumber[4]), 0, 255);
    const int nBlue = std::clamp(ReadEdit(m_edNumber[5]), 0, 255);
    int nKey = ReadEdit(m_edKey);
    // In percent mode 50 becomes 127.5 and is rounded to 128.
    if (m_bKeyPercent)
        nKey = RoundHalfAway(255.0 * std::clamp(nKey, 0, 100) / 100);
    nKey = std::clamp(nKey, 0, 255);
    const auto compose = [](int a, int r, int g, int b) {
        return (static_cast<DWORD>(a) << 24) | (r << 16) | (g << 8) | b;
    };
    const char16_t* pszKeySuffix = m_bKeyPercent ? u"%" : u"";
    if (nSource >= 1 && nSource <= 3) {
        // Taken over even if the colour comes out the same. At saturation 0 a new hue leaves the
        // grey as it is, but the pickers still have to follow.
        m_nHue = nHue;
        m_nSat = nSat;
        m_nVal = nVal;
        const DWORD cr = (HsvToRgb(nHue, nSat, nVal) & 0xFFFFFF) | (static_cast<DWORD>(m_nAlpha) << 24);
        if (cr != m_crColor) {
            m_crColor = cr;
            m_nRed = (cr >> 16) & 0xFF;
            m_nGreen = (cr >> 8) & 0xFF;
            m_nBlue = cr & 0xFF;
            SetEditNumber(m_edNumber[3], m_nRed, u"");
            SetEditNumber(m_edNumber[4], m_nGreen, u"");
            SetEditNumber(m_edNumber[5], m_nBlue, u"");
        }
    } else if (nSource >= 4 && nSource <= 6) {
        const DWORD cr = compose(nKey, nRed, nGreen, nBlue);
        if (cr != m_crColor) {
            m_crColor = cr;
            // Seeded with the hue edit, so typing equal red, green and blue does not reset the hue
            // to 0.
            int h = nHue, s = 0, v = 0;
            RgbToHsv(cr, h, s, v);
            m_nHue = h;
            m_nSat = s;
            m_nVal = v;
            m_nRed = nRed;
            m_nGreen = nGreen;
            m_nBlue = nBlue;
            SetEditNumber(m_edNumber[0], m_nHue, u"°");
            SetEditNumber(m_edNumber[1], m_nSat, u"%");
            SetEditNumber(m_edNumber[2], m_nVal, u"%");
        }
    } else if (nSource == 7) {
        m_crColor = compose(nKey, nRed, nGreen, nBlue);
        m_nAlpha = nKey;
    } else if (nSource == 8) {
        const CString str = m_edHex != nullptr ? m_edHex->GetText() : CString();
        unsigned long long n = 0;
        for (const char16_t* p = str.GetString(); *p != 0; ++p) {
            // Reading stops at the first character that is no hex digit, and both cases are
            // accepted.
            const char16_t c = *p;
            int d = -1;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            if (d < 0)
                break;
            // Capped at 32 bits, of which the low 24 are used: 12345678 gives red 0x34, green 0x56
            // and blue 0x78, while a ninth significant digit saturates the value to white.
            n = std::min<unsigned long long>(n * 16 + d, 0xFFFFFFFFULL);
        }
        TakeRgb(RGB((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF));
        SetEditNumber(m_edNumber[0], m_nHue, u"°");
        SetEditNumber(m_edNumber[1], m_nSat, u"%");
        SetEditNumber(m_edNumber[2], m_nVal, u"%");
        SetEditNumber(m_edNumber[3], m_nRed, u"");
        SetEditNumber(m_edNumber[4], m_nGreen, u"");
        SetEditNumber(m_edNumber[5], m_nBlue, u"");
    }
    if (nSource == 0) {
        SetEditNumber(m_edNumber[0], m_nHue, u"°");
        SetEditNumber(m_edNumber[1], m_nSat, u"%");
        SetEditNumber(m_edNumber[2], m_nVal, u"%");
        SetEditNumber(m_edNumber[3], m_nRed, u"");
        SetEditNumber(m_edNumber[4], m_nGreen, u"");
        SetEditNumber(m_edNumber[5], m_nBlue, u"");
        SetEditHexColor(m_edHex, m_crColor & 0xFFFFFF);
        // The reverse of the reading above: an alpha of 128 is shown as 50%.
        SetEditNumber(m_edKey, m_bKeyPercent ? RoundHalfAway(100.0 * m_nAlpha / 255) : m_nAlpha, pszKeySuffix);
    } else if (nSource <= 7) {
        // Sources 1 to 7 rewrite the hex code; source 8 does not, because the operator is typing
        // in it.
        SetEditHexColor(m_edHex, m_crColor & 0xFFFFFF);
    }
    m_stNewColor.m_crBack = RGB(m_nRed, m_nGreen, m_nBlue);
    m_stNewColor.Invalidate(FALSE);
    m_stNewKey.m_crBack = Grey(m_nAlpha);
    m_stNewKey.Invalidate(FALSE);
    // Cleared before the views are refreshed; these write no edit, so nothing can call back.
    m_bUpdating = 0;
    RefreshViews();
}

void CCptDrawColorDialog::RefreshViews()
{
    // The key bar is set up apart from the two pickers, as it always shows the key and does not
    // depend on the chosen channel.
    SetPickerValues();
    m_stKeyBar.m_nDisplay = 2;
    m_stKeyBar.m_nChannel = 6;
    m_stKeyBar.m_nKey = m_nAlpha;
    m_stKeyBar.Invalidate(FALSE);
    const COLORREF crNow = RGB(m_nRed, m_nGreen, m_nBlue);
    for (int i = 0; i < 216; ++i) {
        CCptDrawStatic* p = m_stPalette[i];
        if (p == nullptr)
            continue;
        const COLORREF crFrame = s_crPalette[i] == crNow ? kCellHighlight : kCellFrame;
        // Only cells whose frame changes are repainted, as a rule the old match and the new one,
        // and not all 216 at each step of a drag.
        if (p->m_crFrame != crFrame) {
            p->m_crFrame = crFrame;
            p->Invalidate(FALSE);
        }
    }
}

// Changes only the edit's text; the edit's own notice then brings the value into the model through
// UpdateColor. The range has hard ends: stepping up from a hue of 359 stays there and does not
// wrap to 0.
void CCptDrawColorDialog::Step(CCptDrawEdit* pEdit, int nStep, int nMax, const char16_t* pszSuffix)
{
    // Added in 64 bits, so an edit holding INT32_MAX can be stepped without overflow before the
    // clamp.
    const long long n = static_cast<long long>(ReadEdit(pEdit)) + nStep;
    SetEditNumber(pEdit, static_cast<int>(std::clamp<long long>(n, 0, nMax)), pszSuffix);
}

void CCptDrawColorDialog::StepHue(int nStep) { Step(m_edNumber[0], nStep, 359, u"°"); }
void CCptDrawColorDialog::StepSat(int nStep) { Step(m_edNumber[1], nStep, 100, u"%"); }
void CCptDrawColorDialog::StepVal(int nStep) { Step(m_edNumber[2], nStep, 100, u"%"); }
void CCptDrawColorDialog::StepRed(int nStep) { Step(m_edNumber[3], nStep, 255, u""); }
void CCptDrawColorDialog::StepGreen(int nStep) { Step(m_edNumber[4], nStep, 255, u""); }
void CCptDrawColorDialog::StepBlue(int nStep) { Step(m_edNumber[5], nStep, 255, u""); }
void CCptDrawColorDialog::StepAlpha(int nStep)
{
    // A step is one percent or one of 255 levels, depending on how the key is shown.
    Step(m_edKey, nStep, m_bKeyPercent ? 100 : 255, m_bKeyPercent ? u"%" : u"");
}

void CCptDrawColorDialog::OnPaletteCell(int i)
{
    if (i < 0 || i >= 216)
        return;
    // The cell gives only red, green and blue; the alpha stays as it was.
    TakeRgb(s_crPalette[i]);
    UpdateColor(0);
}

// A single click only marks the preset for saving, deleting or loading; the colour is taken by the
// double click.
void CCptDrawColorDialog::OnPresetCell(int i)
{
    if (i < 0 || i >= 100)
        return;
    // The old frame is reset before the new one is set, so a second click on the same cell leaves
    // it highlighted.
    if (m_nPresetSel >= 0 && m_stPreset[m_nPresetSel] != nullptr) {
        m_stPreset[m_nPresetSel]->m_crFrame = kCellFrame;
        m_stPreset[m_nPresetSel]->Invalidate(FALSE);
    }
    m_nPresetSel = i;
    if (m_stPreset[i] != nullptr) {
        m_stPreset[i]->m_crFrame = kCellHighlight;
        m_stPreset[i]->Invalidate(FALSE);
    }
}

void CCptDrawColorDialog::OnPresetDblClk(int i)
{
    OnPresetCell(i);
    if (m_nPresetSel < 0)
        return;
    TakeRgb(s_crPreset[m_nPresetSel]);
    UpdateColor(0);
}

void CCptDrawColorDialog::OnInitialColor()
{
    // m_crInitial has red in bits 16 to 23, so it is taken apart and rebuilt as a COLORREF, not
    // passed on as it is. The alpha in use is kept.
    TakeRgb(RGB((m_crInitial >> 16) & 0xFF, (m_crInitial >> 8) & 0xFF, m_crInitial & 0xFF));
    UpdateColor(0);
}

void CCptDrawColorDialog::OnInitialKey()
{
    // The alpha is set first because TakeRgb builds m_crColor from it. Red, green and blue are
    // passed through unchanged.
    m_nAlpha = static_cast<int>(m_crInitial >> 24);
    TakeRgb(RGB(m_nRed, m_nGreen, m_nBlue));
    UpdateColor(0);
}

void CCptDrawColorDialog::OnPresetSave()
{
    if (m_nPresetSel < 0)
        return;
    // No is the default button, so a stray Enter keeps the stored preset.
    if (KwMessageBox(u"上書きしますか？", CString(), MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return;
    // Goes into the static table, so the next dialog shows it too.
    s_crPreset[m_nPresetSel] = RGB(m_nRed, m_nGreen, m_nBlue);
    if (m_stPreset[m_nPresetSel] != nullptr) {
        m_stPreset[m_nPresetSel]->m_crBack = s_crPreset[m_nPresetSel];
        m_stPreset[m_nPresetSel]->Invalidate(FALSE);
    }
}

void CCptDrawColorDialog::OnPresetDelete()
{
    if (m_nPresetSel < 0)
        return;
    if (KwMessageBox(u"削除しますか？", CString(), MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return;
    // Deleting puts back the white that the table starts with; an empty preset and a saved white
    // cannot be told apart.
    s_crPreset[m_nPresetSel] = 0xFFFFFF;
    if (m_stPreset[m_nPresetSel] != nullptr) {
        m_stPreset[m_nPresetSel]->m_crBack = 0xFFFFFF;
        m_stPreset[m_nPresetSel]->Invalidate(FALSE);
    }
}

void CCptDrawColorDialog::SetTableMode(int nMode)
{
    // The button names the view that a press leads to, not the one on show: mode 1 shows the
    // pickers and offers the palette. The key bar is visible in both.
    m_btSwitch.SetWindowText(nMode == 1 ? u"パレット" : u"ピッカー");
    for (CCptDrawStatic* p : m_stPalette)
        if (p != nullptr)
            p->setVisible(nMode == 0);
    m_stArea.setVisible(nMode == 1);
    m_stBar.setVisible(nMode == 1);
    m_nTableMode = nMode;
}

void CCptDrawColorDialog::OnColorType(int nType)
{
    s_nColorType = nType;
    // One group: the dialog manager unchecks the other automatic radios.
    for (int k = 0; k < 6; ++k)
        if (m_btType[k] != nullptr && k != nType)
            m_btType[k]->SetCheck(BST_UNCHECKED);
    // Only the pickers are repainted, as a change of channel leaves the colour as it is.
    SetPickerValues();
}

// Hands the same values to the field and the strip, so the two cannot show different colours.
void CCptDrawColorDialog::SetPickerValues()
{
    m_stArea.m_nDisplay = 0;
    m_stBar.m_nDisplay = 1;
    for (CColorTableStatic* p : {&m_stArea, &m_stBar}) {
        p->m_nChannel = s_nColorType;
        p->m_nHue = m_nHue;
        p->m_nSat = m_nSat;
        p->m_nVal = m_nVal;
        p->m_nRed = m_nRed;
        p->m_nGreen = m_nGreen;
        p->m_nBlue = m_nBlue;
        p->Invalidate(FALSE);
    }
}

BOOL CCptDrawColorDialog::OnInitDialog()
{
    // A second call would make the cells and edits again and lose the pointers to the first ones.
    if (m_bCreated)
        return TRUE;
    setWindowTitle(QStringLiteral("色の選択"));
    // One handler serves all the controls and finds the action from the control's number: 5343
    // less 5301 is preset 42. The cell, swatch and radio ranges are tested first; other button
    // clicks go on to OnCommand.
    const auto notify = [this](CWnd* pWnd, UINT nCode) {
        const int nID = pWnd->GetDlgCtrlID();
        if (nID >= 5001 && nID <= 5216 && nCode == STN_CLICKED)
            OnPaletteCell(nID - 5001);
        else if (nID >= 5301 && nID <= 5400 && nCode == STN_CLICKED)
            OnPresetCell(nID - 5301);
        else if (nID >= 5301 && nID <= 5400 && nCode == STN_DBLCLK)
            OnPresetDblClk(nID - 5301);
        else if (nID == 1305 && nCode == STN_CLICKED)
            OnInitialColor();
        else if (nID == 1321 && nCode == STN_CLICKED)
            OnInitialKey();
        else if (nID >= 1306 && nID <= 1311 && nCode == BN_CLICKED)
            OnColorType(nID - 1306);
        else if (nCode == BN_CLICKED)
            OnCommand(static_cast<UINT>(nID));
    };
    // The cells come before the template's controls, as the window makes
    // them at creation.
    for (int i = 0; i < 216; ++i) {
        auto* p = new CCptDrawStatic(this, SS_NOTIFY);
        p->SetDlgCtrlID(5001 + i);
        p->m_nDrawFrame = 1;
        p->m_crFrame = kCellFrame;
        p->m_crBack = s_crPalette[i];
        p->SetNotifyHandler(notify);
        m_stPalette[i] = p;
    }
    for (int i = 0; i < 100; ++i) {
        auto* p = new CCptDrawStatic(this, SS_NOTIFY);
        p->SetDlgCtrlID(5301 + i);
        p->m_nDrawFrame = 1;
        p->m_crFrame = kCellFrame;
        p->SetNotifyHandler(notify);
        m_stPreset[i] = p;
    }
    const struct {
        CWnd* pWnd;
        UINT nID;
        const char16_t* pszText;
        DWORD dwStyle;
    } items[] = {
        {&m_stTitle, 1301, u"カラー選択", SS_LEFT},
        {&m_stArea, 1302, u"", SS_LEFT},
        {&m_stBar, 1303, u"", SS_LEFT},
        {&m_stNewColor, 1304, u"", SS_LEFT},
        {&m_stOldColor, 1305, u"", SS_NOTIFY},
        {&m_stHexLabel, 1318, u"# ", SS_RIGHT},
        {&m_stNewKey, 1320, u"", SS_LEFT},
        {&m_stOldKey, 1321, u"", SS_NOTIFY},
        {&m_stKeyLabel, 1322, u"α", SS_CENTER},
        {&m_stPresetLabel, 1324, u"プリセット", SS_LEFT},
        {&m_btSave, 1325, u"保存", BS_PUSHBUTTON},
        {&m_btDelete, 1326, u"削除", BS_PUSHBUTTON},
        {&m_stKeyBarLabel, 1331, u"キー選択", SS_LEFT},
        {&m_stKeyBar, 1332, u"", SS_LEFT},
        {&m_stSeparator, 1327, u"", SS_BLACKFRAME},
        {&m_btSwitch, 1328, u"ピッカー／パレット", BS_PUSHBUTTON},
        {&m_btPick, 1329, u"スポイト", BS_PUSHBUTTON},
        {&m_stPick, 1330, u"", SS_LEFT},
        {&m_btOK, IDOK, u"OK", BS_DEFPUSHBUTTON},
        {&m_btCancel, IDCANCEL, u"キャンセル", BS_PUSHBUTTON},
    };
    for (const auto& it : items) {
        it.pWnd->setParent(this);
        it.pWnd->SetDlgCtrlID(static_cast<int>(it.nID));
        // The type bits are cleared before the new ones are set, since these controls were made as
        // members with their default style.
        it.pWnd->ModifyStyle(SS_TYPEMASK | SS_NOTIFY, it.dwStyle);
        it.pWnd->SetWindowText(it.pszText);
        it.pWnd->SetNotifyHandler(notify);
        it.pWnd->setFont(font());
    }
    static const char16_t* const s_pszTypes[6] = {u" H :", u" S :", u" V :", u" R :", u" G :", u" B :"};
    for (int k = 0; k < 6; ++k) {
        m_btType[k] = new CCptDrawButton(this, BS_AUTORADIOBUTTON);
        m_btType[k]->SetDlgCtrlID(1306 + k);
        m_btType[k]->SetWindowText(s_pszTypes[k]);
        m_btType[k]->SetNotifyHandler(notify);
        m_btType[k]->setFont(font());
    }
    for (int k = 0; k < 6; ++k) {
        // The source number is the index plus one, because 0 is kept for a rewrite from the model.
        m_edNumber[k] = new CNumberEdit(this, 1 + k);
        m_edNumber[k]->SetDlgCtrlID(1312 + k);
    }
    m_edHex = new CNumberEdit(this, 8);
    m_edHex->SetDlgCtrlID(1319);
    m_edKey = new CNumberEdit(this, 7);
    m_edKey->SetDlgCtrlID(1323);
    // The pickers let the pointer through to the dialog, which drags on them.
    for (CColorTableStatic* p : {&m_stArea, &m_stBar, &m_stKeyBar})
        p->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDefID(IDOK);
    // Set only now, when all the edits exist; text notices before this point are ignored by
    // UpdateColor.
    m_bCreated = true;

    // Steps 2 to 10.
    if (s_nColorType >= 0 && s_nColorType < 6)
        m_btType[s_nColorType]->SetCheck(BST_CHECKED);
    for (CCptDrawStatic* p : {&m_stNewColor, &m_stOldColor, &m_stNewKey, &m_stOldKey})
        p->m_nDrawFrame = 1;
    m_stOldColor.m_crBack = RGB((m_crInitial >> 16) & 0xFF, (m_crInitial >> 8) & 0xFF, m_crInitial & 0xFF);
    m_stOldKey.m_crBack = Grey(static_cast<int>(m_crInitial >> 24));
    // Set to 0 before the call, so an initial grey starts with hue 0.
    m_nHue = 0;
    RgbToHsv(m_crInitial, m_nHue, m_nSat, m_nVal);
    m_nRed = (m_crInitial >> 16) & 0xFF;
    m_nGreen = (m_crInitial >> 8) & 0xFF;
    m_nBlue = m_crInitial & 0xFF;
    m_nAlpha = static_cast<int>(m_crInitial >> 24);
    m_stKeyLabel.SetImages(21479, 21480);
    m_btSave.SetImages(21455, 21456);
    m_btDelete.SetImages(21413, 21414);
    m_btPick.SetImages(21429, 21430);
    m_stArea.hide();
    m_stBar.hide();
    Layout();
    // Comes after the layout and shows either the palette or the two pickers, which were hidden
    // above.
    SetTableMode(m_nTableMode);
    // The first full write of the edits; it needs the alpha and the six colour values set above.
    UpdateColor(0);
    for (int i = 0; i < 100; ++i)
        m_stPreset[i]->m_crBack = s_crPreset[i];
    if (m_bNoAlpha == 1) {
        m_stKeyLabel.hide();
        m_edKey->hide();
    }
    setMouseTracking(true);
    // Arrow keys and Escape go to the control with the focus, so the filter sits on the
    // application to see them first. The destructor takes it off again.
    qApp->installEventFilter(this);
    SetInitialFocus(m_edNumber[3]);
    m_edNumber[3]->setFocus(Qt::OtherFocusReason);
    return TRUE;
}

// Works out each place in pixels from the shared scale, margin and cell sizes, then fixes the
// window to the result. Nothing is laid out again later, as the window cannot be resized.
void CCptDrawColorDialog::Layout()
{
    const double sx = g_dScaleX, sy = g_dScaleY;
    const int mx = g_nMarginX, my = g_nMarginY, hx = g_nGapX, hy = g_nGapY;
    const int cw = g_nCellWidth, rh = g_nRowHeight, bx = g_nBorderX;
    // The field has 256 scaled pixels plus one of frame on each side, 258 at scale 1. PickerRect
    // takes the same frame off again.
    const int aw = Trunc(256 * sx + 2), ah = Trunc(256 * sy + 2);
    const int ew = 5 * cw / 2;
    const int pw = Trunc(20 * sx + 2), ph = Trunc(10 * sy + 2), qh = Trunc(15 * sy + 2);
    // The right edge of the preset grid, with its ten cells and nine gaps, plus two margins; a
    // column added or widened below has to be added here too.
    const int W = aw + 9 * hx + 3 * ew + 10 * pw + 8 * mx + 2 * cw;
    const int H = hy + 15 * my + 14 * rh + 2 * mx;
    const int y0 = hy + rh + 2 * my;
    const int sh = my + 2 * rh;
    const int xs = aw + ew + 4 * mx;
    const int xr = xs + ew + mx;
    const int xe = xr + 2 * cw;
    const auto row = [&](int k) { return y0 + k * (rh + my); };
    const int yk1 = y0 + 2 * sh + 5 * rh + 9 * my;
    // Equal to yk1 + rh + my once multiplied out, so the key edit stands level with the swatch of
    // the old key.
    const int yk = row(6) + 6 * my + 4 * rh;
    const int yl = y0 + 9 * (rh + my);
    const int ys = yl + 3 * rh + 2 * my;
    const int yb = ys + 2 * bx + my;
    const auto place = [](QWidget* p, int x, int y, int cx, int cy) { p->setGeometry(x, y, cx, cy); };
    place(&m_stTitle, 2 * mx, 2 * my, aw, rh);
    place(&m_stArea, 2 * mx, y0, aw, ah);
    place(&m_stBar, aw + 3 * mx, y0, ew, ah);
    place(&m_stNewColor, xs, y0, ew, sh);
    place(&m_stOldColor, xs, y0 + sh + my, ew, sh);
    place(&m_stNewKey, xs, yk1, ew, rh);
    place(&m_stOldKey, xs, yk1 + rh + my, ew, rh);
    for (int k = 0; k < 6; ++k) {
        place(m_btType[k], xr, row(k), 2 * cw, rh);
        place(m_edNumber[k], xe, row(k), ew, rh);
    }
    place(&m_stHexLabel, xr, row(6), 2 * cw, rh);
    place(m_edHex, xe, row(6), ew, rh);
    place(&m_stKeyLabel, xr + cw, yk, cw, rh);
    place(m_edKey, xe, yk, ew, rh);
    place(&m_stPresetLabel, xe + ew + mx, 2 * my, ew, rh);
    place(&m_btSave, W - 3 * mx - 2 * cw, 2 * my, cw, rh);
    place(&m_btDelete, W - 2 * mx - cw, 2 * my, cw, rh);
    for (int i = 0; i < 100; ++i)
        place(m_stPreset[i], xe + ew + mx + (i % 10) * (pw + hx), y0 + (i / 10) * (qh + hy), pw, qh);
    for (int n = 0; n < 216; ++n) {
        // Each block b holds one level of red, with blue changing by row and green by column. The
        // blocks stand three high in two columns: cell 200 has b = 5 and j = 20, so it lies in the
        // lower right block, row 3, column 2.
        const int b = n / 36, j = n % 36;
        place(m_stPalette[n], 2 * mx + (b / 3) * (6 * pw + 6 * hx + mx - hy) + (j % 6) * (pw + hx),
              y0 + (b % 3) * (6 * ph + 5 * hy + my) + (j / 6) * (ph + hy), pw, ph);
    }
    place(&m_stKeyBarLabel, 2 * mx, yl, aw, rh);
    place(&m_stKeyBar, 2 * mx, yl + rh, aw, rh + 4 * mx);
    place(&m_stSeparator, 0, ys, W, 2 * bx);
    place(&m_btSwitch, 2 * mx, yb, 4 * cw, rh);
    place(&m_btPick, 4 * cw + 3 * mx, yb, cw, rh);
    place(&m_stPick, 5 * cw + 4 * mx, yb, cw, rh);
    place(&m_btOK, W - 3 * mx - 8 * cw, yb, 4 * cw, rh);
    place(&m_btCancel, W - 2 * mx - 4 * cw, yb, 4 * cw, rh);
    m_sizeClient = CSize(W, H);
    setFixedSize(W, H);
}

// Answers in the dialog's own coordinates, which is where the mouse points come from, as the
// pickers let the pointer through.
CRect CCptDrawColorDialog::PickerRect(int nDrag) const
{
    const QWidget* p = nDrag == 1 ? static_cast<const QWidget*>(&m_stArea)
                                  : nDrag == 2 ? static_cast<const QWidget*>(&m_stBar) : &m_stKeyBar;
    const QRect g = p->geometry();
    CRect rc(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
    if (nDrag == 1)
        rc = CRect(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
    else if (nDrag == 2)
        rc = CRect(rc.left, rc.top + 1, rc.right, rc.bottom - 1);
    else
        rc = CRect(rc.left + 1, rc.top, rc.right - 1, rc.bottom);
    return rc;
}

void CCptDrawColorDialog::ApplyPickerPoint(int nDrag, CPoint point)
{
    const CRect rc = PickerRect(nDrag);
    // Clamped to 0 to 1, so a drag beyond the edge holds the end value. A rectangle without extent
    // gives 0 and no division by zero.
    const auto frac = [](int v, int lo, int hi) {
        return hi > lo ? static_cast<double>(std::clamp(v, lo, hi) - lo) / (hi - lo) : 0.0;
    };
    const int t = s_nColorType;
    // Leaves hue, saturation and value as dragged and does not derive them again from the rounded
    // colour, so dragging down to black does not lose the hue and saturation.
    const auto fromHsv = [this] {
        m_crColor = (HsvToRgb(m_nHue, m_nSat, m_nVal) & 0xFFFFFF) | (static_cast<DWORD>(m_nAlpha) << 24);
        m_nRed = (m_crColor >> 16) & 0xFF;
        m_nGreen = (m_crColor >> 8) & 0xFF;
        m_nBlue = m_crColor & 0xFF;
    };
    const auto fromRgb = [this] { TakeRgb(RGB(m_nRed, m_nGreen, m_nBlue)); };
    if (nDrag == 1) {
        const double fx = frac(point.x, rc.left, rc.right);
        // Turned round, because y grows downwards while the value is largest at the top.
        const double fy = 1 - frac(point.y, rc.top, rc.bottom);
        switch (t) {
        // With hue as the channel, a point halfway across and a quarter down gives saturation 50
        // and value 75.
        case 0: m_nSat = RoundHalfAway(100 * fx); m_nVal = RoundHalfAway(100 * fy); break;
        case 1: m_nHue = RoundHalfAway(359 * fx); m_nVal = RoundHalfAway(100 * fy); break;
        case 2: m_nHue = RoundHalfAway(359 * fx); m_nSat = RoundHalfAway(100 * fy); break;
        case 3: m_nBlue = RoundHalfAway(255 * fx); m_nGreen = RoundHalfAway(255 * fy); break;
        case 4: m_nRed = RoundHalfAway(255 * fx); m_nBlue = RoundHalfAway(255 * fy); break;
        default: m_nRed = RoundHalfAway(255 * fx); m_nGreen = RoundHalfAway(255 * fy); break;
        }
        t <= 2 ? fromHsv() : fromRgb();
    } else if (nDrag == 2) {
        const double f = frac(point.y, rc.top, rc.bottom);
        switch (t) {
        // The hue strip is not turned round: 0 is at the top. It ends at 359, as 360 would be the
        // same colour as 0.
        case 0: m_nHue = RoundHalfAway(359 * f); break;
        case 1: m_nSat = RoundHalfAway(100 * (1 - f)); break;
        case 2: m_nVal = RoundHalfAway(100 * (1 - f)); break;
        case 3: m_nRed = RoundHalfAway(255 * (1 - f)); break;
        case 4: m_nGreen = RoundHalfAway(255 * (1 - f)); break;
        default: m_nBlue = RoundHalfAway(255 * (1 - f)); break;
        }
        t <= 2 ? fromHsv() : fromRgb();
    } else if (nDrag == 3) {
        // The bar runs from 255 at the left to 0 at the right.
        m_nAlpha = RoundHalfAway(255 * (1 - frac(point.x, rc.left, rc.right)));
        m_crColor = (m_crColor & 0xFFFFFF) | (static_cast<DWORD>(m_nAlpha) << 24);
    }
    UpdateColor(0);
}

void CCptDrawColorDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bPicking) {
        // While picking, the grab brings every press here: the press picks
        // and reaches no other window.
        PostMessage(GetSafeHwnd(), WM_COLORDLG_PICKDOWN, 0, 0);
        return;
    }
    m_nDrag = 0;
    const auto inside = [&point](const CRect& rc) {
        return point.x >= rc.left && point.x < rc.right && point.y >= rc.top && point.y < rc.bottom;
    };
    // The field and the strip keep their places while the palette covers them, so they answer only
    // in mode 1. The key bar works in both modes.
    if (m_nTableMode == 1 && inside(PickerRect(1)))
        m_nDrag = 1;
    else if (m_nTableMode == 1 && inside(PickerRect(2)))
        m_nDrag = 2;
    else if (inside(PickerRect(3)))
        m_nDrag = 3;
    if (m_nDrag != 0) {
        // The grab keeps the moves coming when the pointer leaves the dialog during a drag;
        // OnLButtonUp gives it back.
        grabMouse();
        ApplyPickerPoint(m_nDrag, point);
    }
    CKwTemplateDialog::OnLButtonDown(nFlags, point);
}

void CCptDrawColorDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bPicking) {
        PostMessage(GetSafeHwnd(), WM_COLORDLG_PICKMOVE, 0, 0);
        return;
    }
    if (m_nDrag != 0)
        ApplyPickerPoint(m_nDrag, point);
    CKwTemplateDialog::OnMouseMove(nFlags, point);
}

void CCptDrawColorDialog::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nDrag != 0) {
        const int nDrag = m_nDrag;
        // Cleared before the last point is applied, so the drag is over whatever that update sets
        // off.
        m_nDrag = 0;
        ApplyPickerPoint(nDrag, point);
        // While picking, the grab belongs to StartPicking and must last until StopPicking.
        if (!m_bPicking)
            releaseMouse();
    }
    CKwTemplateDialog::OnLButtonUp(nFlags, point);
}

int CCptDrawColorDialog::FocusedEditIndex() const
{
    const QWidget* pFocus = QApplication::focusWidget();
    if (pFocus == nullptr)
        return -1;
    // The focus may sit on a widget inside the edit, so its ancestors count as well.
    for (int k = 0; k < 6; ++k)
        if (m_edNumber[k] != nullptr && (pFocus == m_edNumber[k] || m_edNumber[k]->isAncestorOf(pFocus)))
            return k;
    if (m_edKey != nullptr && (pFocus == m_edKey || m_edKey->isAncestorOf(pFocus)))
        return 6;
    // The hex edit also ends here, so the wheel and the arrow keys do not step it.
    return -1;
}

void CCptDrawColorDialog::StepFocused(int nStep)
{
    switch (FocusedEditIndex()) {
    case 0: StepHue(nStep); break;
    case 1: StepSat(nStep); break;
    case 2: StepVal(nStep); break;
    case 3: StepRed(nStep); break;
    case 4: StepGreen(nStep); break;
    case 5: StepBlue(nStep); break;
    case 6: StepAlpha(nStep); break;
    default: break;
    }
}

// Steps the edit with the focus, wherever the pointer is: a delta of 240 gives two steps and one
// of 60 gives none.
BOOL CCptDrawColorDialog::OnMouseWheel(UINT nFlags, short zDelta, CPoint point)
{
    // Integer division truncates toward zero, as the step wants.
    StepFocused(zDelta / 120);
    return CKwTemplateDialog::OnMouseWheel(nFlags, zDelta, point);
}

BOOL CCptDrawColorDialog::PreTranslateKey(int nKey)
{
    // Consumed while picking, so Escape ends only the picking; a second Escape takes its usual
    // way.
    if (nKey == Qt::Key_Escape && m_bPicking) {
        StopPicking();
        return TRUE;
    }
    if (nKey == Qt::Key_Up || nKey == Qt::Key_Down) {
        StepFocused(nKey == Qt::Key_Up ? 1 : -1);
        // Up and Down are taken even when no number edit has the focus, so they never reach the
        // controls.
        return TRUE;
    }
    return FALSE;
}

bool CCptDrawColorDialog::eventFilter(QObject* pObj, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress && pObj->isWidgetType()) {
        auto* pWidget = static_cast<QWidget*>(pObj);
        // Keys meant for this dialog or its controls, before they see them.
        if (pWidget == this || isAncestorOf(pWidget) || (window() != this && pWidget == window())) {
            if (PreTranslateKey(static_cast<QKeyEvent*>(pEvent)->key()))
                return true;
        }
    }
    return CKwTemplateDialog::eventFilter(pObj, pEvent);
}

void CCptDrawColorDialog::StartPicking()
{
    if (m_bPicking)
        return;
    // A reader that is already set is used as it is; the screen reader is made only when there is
    // none, and it is kept for later picks.
    if (m_pReader == nullptr) {
        m_pOwnReader = std::make_unique<CQtScreenReader>();
        m_pReader = m_pOwnReader.get();
    }
    m_bPicking = 1;
    // Without tracking, Qt reports moves only while a button is held, and the preview would not
    // follow the pointer.
    setMouseTracking(true);
    grabMouse();
}

// Does nothing when no picking is under way, so each way out of the dialog can call it without a
// test of its own.
void CCptDrawColorDialog::StopPicking()
{
    if (!m_bPicking)
        return;
    m_bPicking = 0;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    unsetCursor();
    m_stPick.m_nDrawFrame = 0;
    m_stPick.m_crBack = RGB(85, 85, 85);
    m_stPick.Invalidate(FALSE);
}

void CCptDrawColorDialog::OnPickMove()
{
    // The move was posted, so picking may have ended before it arrives.
    if (!m_bPicking || m_pReader == nullptr)
        return;
    // Reads where the cursor is now, not where it was when the message was posted.
    const COLORREF cr = m_pReader->GetPixel(m_pReader->GetCursorPos());
    m_stPick.m_nDrawFrame = 1;
    m_stPick.m_crBack = cr;
    m_stPick.Invalidate(FALSE);
    setCursor(EyedropperCursor());
}

void CCptDrawColorDialog::OnPickDown()
{
    if (!m_bPicking || m_pReader == nullptr)
        return;
    const COLORREF cr = m_pReader->GetPixel(m_pReader->GetCursorPos());
    // The screen pixel gives no alpha, so the present one is kept.
    TakeRgb(cr);
    UpdateColor(0);
    StopPicking();
}

// Takes the two messages that the mouse handlers post to this window while picking; the rest goes
// to the base.
LRESULT CCptDrawColorDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COLORDLG_PICKMOVE) {
        OnPickMove();
        return 0;
    }
    if (message == WM_COLORDLG_PICKDOWN) {
        OnPickDown();
        return 0;
    }
    return CKwTemplateDialog::WindowProc(message, wParam, lParam);
}

BOOL CCptDrawColorDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case 1325: OnPresetSave(); return TRUE;
    case 1326: OnPresetDelete(); return TRUE;
    case 1328: OnSwitchTable(); return TRUE;
    case 1329: StartPicking(); return TRUE;
    default: break;
    }
    // OK and Cancel have no case above and are left to the base.
    return CKwTemplateDialog::OnCommand(nID);
}

void CCptDrawColorDialog::OnOK()
{
    // Picking is stopped first, so the dialog does not close while it still holds the mouse.
    StopPicking();
    CKwTemplateDialog::OnOK();
}

void CCptDrawColorDialog::OnCancel()
{
    StopPicking();
    CKwTemplateDialog::OnCancel();
}
