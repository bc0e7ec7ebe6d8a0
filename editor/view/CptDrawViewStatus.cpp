// The status row under the canvas: the selection's box in caption pixels,
// typed sizes and places applied to the selection, the zoom entry and the
// picture of the caption's video format.
#include "editor/view/CptDrawView.h"

#include <QLineEdit>

#include <cstdlib>
#include <string>

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"

namespace {

// Carries numbers between the selection and the status row's fields. UpdateSizeFields shows the
// rectangle around the active objects, and ApplySizeField reads one field back and turns it into a
// move or a resize, followed by the modified flag, an undo entry and a view update. The zoom entry
// and the format picture are handled on their own, the first through the view document, the second
// from the command's video type and draft mode.
constexpr UINT kLabelObjectMove = 19980;

// A typed number: an integer or a real number, read as far as it goes; 0
// for an empty or unreadable text.
double FieldNumber(const CString& str)
{
    std::string s;
    // Characters outside ASCII become '?', where strtod stops: "120px" reads as 120, while
    // full-width digits read as 0.
    for (char16_t c : std::u16string(str.GetString())) s += c < 0x80 ? static_cast<char>(c) : '?';
    return std::strtod(s.c_str(), nullptr);
}

void ShowFieldText(CCptDrawEdit* pEdit, const CString& str)
{
    pEdit->m_strPrefix.Empty();
    // Shown again after every edit, most often with the text it shows: set
    // again and selected again, it would only be painted again.
    if (pEdit->GetWindowText() != str) {
        pEdit->SetWindowText(str);
        pEdit->SetSel(0, -1);
        pEdit->ScrollCaret();
    }
    pEdit->DetachInputMethod();
}

} // namespace

void CCptDrawView::UpdateSizeFields()
{
    CCptDrawCommand* pCmd = GetCommand();
    CCptDrawEdit* const fields[4] = {m_pEditW, m_pEditH, m_pEditX, m_pEditY};
    const bool bSelected = pCmd != nullptr && pCmd->GetLayerCtrl()->GetActiveObjectCnt() > 0;
    if (bSelected) {
        const RECT r = pCmd->GetLayerCtrl()->GetActiveObjectGroupRect();
        CString str[4];
        // Percentages are relative to the present size, which is what ApplySizeField multiplies,
        // so the present size is 100% by definition.
        if (IsChecked(1018)) str[0] = str[1] = u"100%";
        else {
            str[0].Format(u"%d", r.right - r.left);
            str[1].Format(u"%d", r.bottom - r.top);
        }
        str[2].Format(u"%d", r.left);
        str[3].Format(u"%d", r.top);
        for (int i = 0; i < 4; ++i) ShowFieldText(fields[i], str[i]);
    } else {
        for (CCptDrawEdit* p : fields)
            if (!p->GetWindowText().IsEmpty()) p->SetWindowText(CString());
    }
    for (CCptDrawEdit* p : fields) p->EnableWindow(bSelected);
}

void CCptDrawView::ApplySizeField(int nField)
{
    CCptDrawCommand* pCmd = GetCommand();
    ICptDrawViewDoc* pDoc = GetViewDoc();
    if (pCmd == nullptr || pDoc == nullptr || pCmd->GetLayerCtrl()->GetActiveObjectCnt() == 0) return;
    const RECT r = pCmd->GetLayerCtrl()->GetActiveObjectGroupRect();
    // The same order as in UpdateSizeFields: 0 width, 1 height, 2 left, 3 top. The range test has
    // to come before nField is used as an index.
    CCptDrawEdit* const fields[4] = {m_pEditW, m_pEditH, m_pEditX, m_pEditY};
    if (nField < 0 || nField > 3) return;
    const double v = FieldNumber(fields[nField]->GetWindowText());

    // Called only once the command reports success, so a refused edit leaves no undo entry and no
    // modified flag.
    auto done = [&](UINT nLabel, const char16_t* pszText) {
        GetDocument()->SetModifiedFlag(TRUE);
        pDoc->AddUndo(nLabel, pszText);
        GetDocument()->UpdateAllViews(nullptr, HINT_PROPERTIES_CHANGED);
    };
    if (nField >= 2) {
        const int n = static_cast<int>(v);
        // The field holds a position, the command takes a distance: with the left edge at 100,
        // typing 130 moves by 30.
        const int nOk = nField == 2 ? pCmd->MoveActiveObject(n - r.left, 0, 1) : pCmd->MoveActiveObject(0, n - r.top, 1);
        if (nOk) done(kLabelObjectMove, nullptr);
        return;
    }

    const double rw = r.right - r.left, rh = r.bottom - r.top;
    const bool bPercent = IsChecked(1018) != 0, bKeep = IsChecked(1017) != 0;
    double nw, nh;
    int nAspect = 0;
    if (nField == 0) {
        nw = bPercent ? rw * v / 100 : v;
        // For a 200 x 100 box with the aspect kept, a typed width of 300 gives a height of 100 *
        // 300 / 200 = 150; in percent mode 150 gives 300 x 150. A box of zero width keeps its
        // height, which avoids the division.
        nh = !bKeep ? rh : bPercent ? rh * v / 100 : (rw != 0 ? rh * v / rw : rh);
        nAspect = bKeep ? 2 : 0;
    } else {
        nh = bPercent ? rh * v / 100 : v;
        nw = !bKeep ? rw : bPercent ? rw * v / 100 : (rh != 0 ? rw * v / rh : rw);
        nAspect = bKeep ? 1 : 0;
    }
    if (pCmd->ResizeActiveObject(nw, nh, nAspect, 0)) done(IDS_UNDO_ACTION, u"オブジェクトサイズ変更");
}

BOOL CCptDrawView::ApplyZoomEntry()
{
    ICptDrawViewDoc* pDoc = GetViewDoc();
    QLineEdit* pField = m_pZoom->GetEditField();
    if (pDoc == nullptr || pField == nullptr) return FALSE;
    const double v = FieldNumber(CString(reinterpret_cast<const char16_t*>(pField->text().utf16())));
    // Put as a negation so that NaN is refused along with zero, negative and unreadable entries.
    // "150 %" passes and sets a zoom of 1.5.
    if (!(v / 100 > 0)) return FALSE;
    pDoc->SetZoom(v / 100);
    LayoutCanvas(1);
    return TRUE;
}

void CCptDrawView::UpdateFormatIcon()
{
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr) return;
    const int bDraft = pCmd->GetDraftMode() != 0;
    UINT nPng = 0;
    // Only types 4 and 5 have a separate draft picture. An unlisted type leaves the present
    // picture in place.
    switch (pCmd->GetVideoType()) {
    case 0: case 1: nPng = 21439; break;
    case 2: case 3: nPng = 21440; break;
    case 4: nPng = bDraft ? 21520 : 21441; break;
    case 5: nPng = bDraft ? 21521 : 21442; break;
    default: return;
    }
    SetFormatPicture(nPng);
}
