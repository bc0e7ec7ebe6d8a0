/*
 * Loads and saves the "Custom" section: the colour type and table, 100 brush slots and 100 preset
 * colours. The brushes live in this application object, everything else in static members of the
 * colour dialog. Both methods use the same 1-based value names, so a change to a name or a loop
 * bound must be made in each.
 */
#include "editor/app/CptDrawApp.h"

#include "editor/controls/CptDrawColorDialog.h"
#include "system/base/VyrLog.h"

#include <cstring>

// The colour dialog's values of the registry profile, section "Custom".
// Kept apart from the rest of the profile because the dialog's toolkit
// headers and the engine's text headers cannot meet in one file.

int CCptDrawApp::ColorDialogType() { return CCptDrawColorDialog::s_nColorType; }

void CCptDrawApp::LoadProfileCustom()
{
    // The type goes both to the member and to the dialog; saving reads back only the dialog's
    // copy.
    const int nColorType = static_cast<int>(GetProfileInt(u"Custom", u"ColorType", 0));
    m_nColorType = nColorType;
    CCptDrawColorDialog::s_nColorType = nColorType;
    CCptDrawColorDialog::s_nColorTable = static_cast<int>(GetProfileInt(u"Custom", u"ColorTable", 0));
    for (int n = 1; n <= 100; ++n) {
        CString strName;
        strName.Format(u"Brush%d", n);
        BYTE* pData = nullptr;
        UINT nBytes = 0;
        // Emptied first, so a missing or wrong-sized value cannot leave an earlier brush in the
        // slot.
        m_pCustomBrush[n - 1].reset();
        if (GetProfileBinary(u"Custom", strName, &pData, &nBytes)) {
            if (nBytes == sizeof(_KWK_BRUSH)) {
                m_pCustomBrush[n - 1] = std::make_unique<_KWK_BRUSH>();
                std::memcpy(m_pCustomBrush[n - 1].get(), pData, sizeof(_KWK_BRUSH));
            } else {
                CString strMsg;
                strMsg.Format(u"LoadProfile: Custom\\%s holds %u bytes, not a brush record; the slot stays free",
                              strName.GetString(), nBytes);
                CVyrLog::AddGlobalLog(1, 0, u"APP", strMsg, 1);
            }
        }
        // Outside the size test, so the buffer of a rejected record is released too.
        delete[] pData;
    }
    for (int n = 1; n <= 100; ++n) {
        CString strName;
        strName.Format(u"SolidColor%d", n);
        // Names count from 1 and the array from 0: "SolidColor1" fills s_crPreset[0]. A missing
        // value becomes white.
        CCptDrawColorDialog::s_crPreset[n - 1] = GetProfileInt(u"Custom", strName, 0xFFFFFF);
    }
}

void CCptDrawApp::SaveProfileCustom()
{
    WriteProfileInt(u"Custom", u"ColorType", CCptDrawColorDialog::s_nColorType);
    WriteProfileInt(u"Custom", u"ColorTable", CCptDrawColorDialog::s_nColorTable);
    for (int n = 1; n <= 100; ++n) {
        CString strName;
        strName.Format(u"Brush%d", n);
        const _KWK_BRUSH* p = m_pCustomBrush[n - 1].get();
        // An empty slot is written as null with length 0.
        WriteProfileBinary(u"Custom", strName, reinterpret_cast<const BYTE*>(p), p ? sizeof(_KWK_BRUSH) : 0);
    }
    for (int n = 1; n <= 100; ++n) {
        CString strName;
        strName.Format(u"SolidColor%d", n);
        WriteProfileInt(u"Custom", strName, static_cast<int>(CCptDrawColorDialog::s_crPreset[n - 1]));
    }
}
