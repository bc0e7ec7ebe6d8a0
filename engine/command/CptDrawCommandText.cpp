// The text editing commands: the whole text, editing on and off, caret and
// selection, keys and characters, fonts, sizes, spacing, direction and
// alignment, splitting and combining, rubies, equal spacing and the batch
// text process. Most hand on to the controller; the rest change the
// selected text directly, or through the text carrier of the property
// panel with one raised flag.

#include "engine/command/CptDrawCommand.h"

#include <cstdlib>

#include "engine/command/CommandCarrier.h"
#include "engine/command/CptDrawJournal.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfoRecords.h"
#include "engine/primitives/DrawText2.h"

namespace {

constexpr LONG kTypeText = 1;

// Flags of the text update record that the carrier commands raise.
enum {
    kFlagLineFeed = 5,
    kFlagHJustified = 8,
    kFlagDistortX = 17,
    kFlagDistortY = 18,
    kFlagLineSpace = 20,
    kFlagSpace = 28,
    kFlagSpCodePer = 29,
};

// The selected text: the one selected object when it is a text, else null.
CCptDrawText* SelectedText(CLayerCtrl& doc)
{
    CCptDrawObject* pObject = doc.GetOneActiveObject();
    return pObject && pObject->GetType() == kTypeText ? static_cast<CCptDrawText*>(pObject) : nullptr;
}

// The draft block follows every direct change while the text is drafted.
bool HasDraftBlock(CCptDrawText* pText) { return pText->GetDraftMode() > 1; }

int ApplyTextCarrier(CLayerCtrl& doc, CCptDrawText& carrier, int nFlag)
{
    auto update = kw::command::RaiseFlag<_KWK_UPDATE_TEXT_PROPERTY>(nFlag);
    return doc.SetActiveTextProperty(&carrier, &update);
}

} // namespace

CString CCptDrawCommand::GetActiveTextText()
{
    CCptDrawText* pText = SelectedText(m_LayerCtrl);
    return pText ? pText->GetDrawText()->GetText() : CString(u"");
}

int CCptDrawCommand::SetActiveTextText(const char16_t* psz)
{
    CCptDrawText* pText = SelectedText(m_LayerCtrl);
    if (pText == nullptr || pText->GetLock() == 2) return 0;
    // The whole text selected with the caret at its end, in both blocks and
    // in the object's copies, so the new text replaces every character and
    // every ruby.
    pText->SetSel(0, -1);
    pText->AddText(psz);
    pText->Create();
    if (CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr()) pLayer->InvalidateObject();
    m_LayerCtrl.SetInvalidate(1);
    return 1;
}

int CCptDrawCommand::SwitchActiveTextEdit(CDblPoint pt)
{
    CptDrawJournal(u"SwitchActiveTextEdit( (%f,%f) )", pt.x, pt.y);
    CCptDrawText* pText = SelectedText(m_LayerCtrl);
    if (pText == nullptr || pText->GetLock() == 2) return 0;
    if (pText->GetEdit() != 0) {
        pText->SetEdit(0);
        return 1;
    }
    pText->SetEdit(1);
    pText->SetSel(pt, pt, 0);
    return 1;
}

int CCptDrawCommand::SwitchActiveTextEdit()
{
    CptDrawJournal(u"SwitchActiveTextEdit()");
    CCptDrawText* pText = SelectedText(m_LayerCtrl);
    if (pText == nullptr || pText->GetLock() == 2) return 0;
    if (pText->GetEdit() != 0) {
        pText->SetEdit(0);
        return 1;
    }
    pText->SetEdit(1);
    pText->SetSel(0, -1);
    return 1;
}

int CCptDrawCommand::SetActiveTextSel(CDblPoint ptFrom, CDblPoint ptTo, int nMode)
{
    return m_LayerCtrl.SetSel(ptFrom, ptTo, nMode);
}

int CCptDrawCommand::SetActiveTextSel(int nStart, int nEnd)
{
    CptDrawJournal(u"SetActiveTextSel( %d, %d )", nStart, nEnd);
    CCptDrawText* pText = SelectedText(m_LayerCtrl);
    if (pText == nullptr) return 0;
    pText->SetSel(nStart, nEnd);
    return 1;
}

int CCptDrawCommand::AddActiveTextText(const char16_t* psz)
{
    CptDrawJournal(u"AddActiveTextText( %s )", psz);
    return m_LayerCtrl.AddText(psz);
}

int CCptDrawCommand::DoActiveTextKeyDown(UINT nKey, UINT nRepeat, UINT nFlags)
{
    const int n = m_LayerCtrl.OnKeyDown(nKey, nRepeat, nFlags);
    if (n != 0) CptDrawJournal(u"DoActiveTextKeyDown( %d, %d, %d )", int(nKey), int(nRepeat), int(nFlags));
    return n;
}

int CCptDrawCommand::DoActiveTextChar(UINT nChar, UINT nRepeat, UINT nFlags, BOOL bFlag)
{
    CptDrawJournal(u"DoActiveTextChar( %d, %d, %d, %s )", int(nChar), int(nRepeat), int(nFlags), JournalBool(bFlag));
    return m_LayerCtrl.OnChar(nChar, bFlag);
}

int CCptDrawCommand::SetActiveTextFont(const char16_t* pszName, int nProportional)
{
    CptDrawJournal(u"SetActiveTextFont( %s, %d )", pszName, nProportional);
    if (nProportional == -1) nProportional = s_fonts.CheckAutoProp(pszName) ? 1 : 0;
    return m_LayerCtrl.SetFontName(pszName ? pszName : u"", nProportional);
}

int CCptDrawCommand::SetActiveTextItalic(BOOL bOn)
{
    CptDrawJournal(u"SetActiveTextItalic( %s )", JournalBool(bOn));
    return m_LayerCtrl.SetFontItalic(bOn);
}

int CCptDrawCommand::SetActiveTextBold(BOOL bOn)
{
    CptDrawJournal(u"SetActiveTextBold( %s )", JournalBool(bOn));
    return m_LayerCtrl.SetFontBold(bOn);
}

int CCptDrawCommand::SetActiveTextSize(int nSize, BOOL bRelative)
{
    CptDrawJournal(u"SetActiveTextSize( %d, %s )", nSize, JournalBool(bRelative));
    if (bRelative) return m_LayerCtrl.AddTextProperty(0, nSize);
    const int nAbs = std::abs(nSize);
    return m_LayerCtrl.SetFontSize(s_FontSizeNegative ? -nAbs : nAbs);
}

int CCptDrawCommand::SetActiveTextScaleW(int nPercent)
{
    CptDrawJournal(u"SetActiveTextScaleW( %d )", nPercent);
    return m_LayerCtrl.SetFontWidthPer(nPercent);
}

int CCptDrawCommand::SetActiveTextScaleH(int nPercent)
{
    CptDrawJournal(u"SetActiveTextScaleH( %d )", nPercent);
    return m_LayerCtrl.SetFontHeightPer(nPercent);
}

int CCptDrawCommand::SetActiveTextSkewX(int nDegrees)
{
    CptDrawJournal(u"SetActiveTextSkewX( %d )", nDegrees);
    CCptDrawText carrier;
    carrier.SetDistortX(kw::command::SlantFromDegrees(nDegrees));
    return ApplyTextCarrier(m_LayerCtrl, carrier, kFlagDistortX);
}

int CCptDrawCommand::SetActiveTextSkewY(int nDegrees)
{
    CptDrawJournal(u"SetActiveTextSkewY( %d )", nDegrees);
    CCptDrawText carrier;
    carrier.SetDistortY(kw::command::SlantFromDegrees(nDegrees));
    return ApplyTextCarrier(m_LayerCtrl, carrier, kFlagDistortY);
}

int CCptDrawCommand::SetActiveTextSpace(int nSpace, BOOL bRelative)
{
    CptDrawJournal(u"SetActiveTextSpace( %d, %s )", nSpace, JournalBool(bRelative));
    if (bRelative) return m_LayerCtrl.AddTextProperty(1, nSpace);
    CCptDrawText carrier;
    const LONG n = nSpace;
    carrier.SetCaretFontData(7, &n, 0);
    return ApplyTextCarrier(m_LayerCtrl, carrier, kFlagSpace);
}

int CCptDrawCommand::SetActiveTextLineSpace(int nSpace, BOOL bRelative)
{
    CptDrawJournal(u"SetActiveTextLineSpace( %d, %s )", nSpace, JournalBool(bRelative));
    if (bRelative) return m_LayerCtrl.AddTextProperty(2, nSpace);
    CCptDrawText carrier;
    carrier.SetLineSpace(nSpace);
    return ApplyTextCarrier(m_LayerCtrl, carrier, kFlagLineSpace);
}

int CCptDrawCommand::SetActiveTextSpaceCode(int nPercent)
{
    CptDrawJournal(u"SetActiveTextSpaceCode( %d )", nPercent);
    CCptDrawText carrier;
    carrier.SetCaretFontSpCodePer(nPercent);
    return ApplyTextCarrier(m_LayerCtrl, carrier, kFlagSpCodePer);
}

int CCptDrawCommand::SetActiveTextDir(int nDir)
{
    CptDrawJournal(u"SetActiveTextDir( %d )", nDir);
    if (nDir == -1) return m_LayerCtrl.SetTextDir2(3, 1);
    if (nDir != 0) return m_LayerCtrl.SetTextDir(1, 1);
    return m_LayerCtrl.SetTextDir(0, s_TextHJustified ? 3 : 0);
}

int CCptDrawCommand::SetActiveTextVertInHor()
{
    CptDrawJournal(u"SetActiveTextVertInHor()");
    return m_LayerCtrl.TextIntermingled();
}

int CCptDrawCommand::SetActiveTextAlign(int nAlign)
{
    CptDrawJournal(u"SetActiveTextAlign( %d )", nAlign);
    return m_LayerCtrl.SetTextJustified(nAlign);
}

int CCptDrawCommand::SetActiveTextVAlign(int nAlign)
{
    CptDrawJournal(u"SetActiveTextVAlign( %d )", nAlign);
    CCptDrawText carrier;
    carrier.SetHJustified(nAlign);
    return ApplyTextCarrier(m_LayerCtrl, carrier, kFlagHJustified);
}

int CCptDrawCommand::SetActiveTextLineFeed(int nMode)
{
    CptDrawJournal(u"SetActiveTextLineFeed( %d )", nMode);
    CCptDrawText carrier;
    carrier.SetLineFeed(nMode);
    return ApplyTextCarrier(m_LayerCtrl, carrier, kFlagLineFeed);
}

int CCptDrawCommand::SetActiveTextVisible(BOOL bVisible, BOOL bAll)
{
    CptDrawJournal(u"SetActiveTextVisible( %s, %s )", JournalBool(bVisible), JournalBool(bAll));
    // The controller's first argument is the other sense of the first flag.
    return m_LayerCtrl.ActiveTextVisible(bVisible ? 0 : 1, bAll);
}

int CCptDrawCommand::SplintActiveText(int nMode, BOOL bFlag, int nOption)
{
    CptDrawJournal(u"SplintActiveText( %d, %s )", nMode, JournalBool(bFlag));
    return m_LayerCtrl.SplitText(nMode, bFlag, nOption);
}

int CCptDrawCommand::CombineActiveText()
{
    CptDrawJournal(u"CombineActiveText()");
    return m_LayerCtrl.CombineText();
}

int CCptDrawCommand::AddActiveTextRuby(int nFirst, int nLast, const char16_t* pszRuby)
{
    CptDrawJournal(u"AddActiveTextRuby( %d, %d, %s )", nFirst, nLast, pszRuby);
    CCptDrawText* pText = SelectedText(m_LayerCtrl);
    if (pText == nullptr) return 0;
    const char16_t* psz = pszRuby ? pszRuby : u"";
    pText->GetDrawText()->AddRuby(nFirst, nLast, psz);
    if (HasDraftBlock(pText)) pText->GetDrawTextDraft()->AddRuby(nFirst, nLast, psz);
    pText->LinkRuby();
    m_LayerCtrl.RenewActiveObject(1);
    return 1;
}

int CCptDrawCommand::ClearActiveTextRubyAll()
{
    CptDrawJournal(u"ClearActiveTextRubyAll()");
    CCptDrawText* pText = SelectedText(m_LayerCtrl);
    if (pText == nullptr) return 0;
    pText->GetDrawText()->ClearRubyAll();
    if (HasDraftBlock(pText)) pText->GetDrawTextDraft()->ClearRubyAll();
    pText->LinkRuby();
    m_LayerCtrl.RenewActiveObject(1);
    return 1;
}

int CCptDrawCommand::ArrowMoveActiveText(int dx, int dy, int nKeyFlags)
{
    CptDrawJournal(u"ArrowMoveActiveText( %d, %d, %d )", dx, dy, nKeyFlags);
    return m_LayerCtrl.ArrowMove(dx, dy, nKeyFlags);
}

int CCptDrawCommand::ActiveTextEqualSpacing()
{
    CptDrawJournal(u"ActiveTextEqualSpacing()");
    CCptDrawText* pText = SelectedText(m_LayerCtrl);
    if (pText == nullptr) return 0;
    if (pText->GetFittingMode() != 0) {
        // Switching off keeps the fitting values for the next switch on.
        pText->SetFittingMode(0);
    } else {
        const CBox& body = pText->GetDrawText()->GetBodyEria();
        pText->SetFittingMode(6);
        pText->SetFittingLineMode(1);
        pText->SetFittingWidth(body.width);
        pText->SetFittingHeight(body.height);
        pText->SetFittingMaxCharWidth(100);
        pText->SetFittingMaxSpace(9999);
        pText->SetFittingMaxCharSize(100);
        pText->SetFittingMaxLineSpace(9999);
    }
    return m_LayerCtrl.RenewActiveObject(1);
}

int CCptDrawCommand::ActiveTextProcess(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9, int n10,
                                       int n11, int n12, int n13, int n14, int n15, int n16, int n17, int n18,
                                       int n19, int n20, int n21, int n22, int n23, int n24, int n25, int n26,
                                       int n27, int n28)
{
    CptDrawJournal(u"ActiveTextProcess( %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, "
                   u"%d, %d, %d, %d, %d, %d, %d, %d, %d )",
                   n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15, n16, n17, n18, n19, n20, n21,
                   n22, n23, n24, n25, n26, n27, n28);
    const CLayerCtrl::TextProcessValues v = {n1,  n2,  n3,  n4,  n5,  n6,  n7,  n8,  n9,  n10, n11, n12, n13, n14,
                                             n15, n16, n17, n18, n19, n20, n21, n22, n23, n24, n25, n26, n27, n28};
    return m_LayerCtrl.TextProcess(v);
}
