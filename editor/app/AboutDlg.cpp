/*
 * Lays out the About box in code and fills in the program's version and legal text when it opens.
 * The constructor hands the base class the template number, size and font; OnInitDialog creates
 * the controls and then looks them up by id, so the ids in the item list and in the GetDlgItem
 * calls must agree.
 */
#include "editor/app/AboutDlg.h"

#include "editor/app/AppUtilities.h"
#include "editor/controls/CptDrawButton.h"

namespace {

constexpr UINT kIdcVersion = 1001;
constexpr UINT kIdcLegal = 1002;
constexpr UINT kIdcStatic = 0xFFFF;

} // namespace

const char16_t* const CAboutDlg::kAttribution =
    u"This program uses Qt, FreeType, HarfBuzz, fontconfig, Cairo, pixman, libpng, libjpeg-turbo, libtiff, "
    u"giflib, libwebp, OpenJPEG, libzip, Xerces-C, Highway, Ghostscript and FFmpeg.";

CAboutDlg::CAboutDlg(QWidget* pParent) : CKwTemplateDialog(IDD, CSize(235, 96), u"Meiryo UI", 9, pParent) {}

CAboutDlg::~CAboutDlg() = default;

BOOL CAboutDlg::OnInitDialog()
{
    setWindowTitle(QString::fromUtf16(u"バージョン情報 CptBoard"));
    CreateItems({
        {128, u"STATIC", nullptr, WS_VISIBLE | SS_ICON, 11, 10, 21, 20},
        {kIdcVersion, u"STATIC", u"CptBoard Version 1.0", WS_VISIBLE | SS_LEFT, 40, 10, 188, 8},
        {kIdcLegal, u"STATIC", u"Copyright (C) 2026", WS_VISIBLE | SS_LEFT, 40, 22, 188, 8},
        {kIdcStatic, u"STATIC", kAttribution, WS_VISIBLE | SS_LEFT, 40, 36, 188, 32},
        {IDOK, u"BUTTON", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 178, 75, 50, 14},
    });
    // A missing item and a failed dynamic_cast both give null, so the colours are set just when
    // the OK item is a CCptDrawButton.
    if (auto* pOk = dynamic_cast<CCptDrawButton*>(GetDlgItem(IDOK)); pOk != nullptr) {
        pOk->m_crGroupFrame = RGB(0x14, 0x14, 0x14);
        pOk->m_crPictureBack = RGB(0x55, 0x55, 0x55);
    }
    SetDefID(IDOK);
    CString strVersion, strName, strLegal;
    GetVersionInfo(strVersion, strName, strLegal);
    CString strText;
    strText.Format(u"%s Version %s", strName.GetString(), strVersion.GetString());
    // Replaces the fixed text given to CreateItems, so it has to come after that call.
    if (CWnd* pVersion = GetDlgItem(kIdcVersion); pVersion != nullptr) pVersion->SetWindowText(strText);
    if (CWnd* pLegal = GetDlgItem(kIdcLegal); pLegal != nullptr) pLegal->SetWindowText(strLegal);
    return TRUE;
}
