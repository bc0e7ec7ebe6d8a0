#pragma once
// The programme selection window with name search (window variant 4,
// dialog 512): eight line boxes, the result path from the line boxes or,
// with "OpenSelectSystem" 0, from the line folders on disk.

#include "programme/windows/ProgrammeSelectWindow.h"

class CFileSelectTx : public CProgrammeSelectWindow {
public:
    static constexpr UINT IDD = IDD_QVS_FILESELECT_TX;
    static const QVS_SELECT_TRAITS s_traits;

    explicit CFileSelectTx(CQvsScSelectInit* pEngine);
    ~CFileSelectTx() override;

    // Commands 32725 (the calendars' menu) and 32726 (the static list's)
    // start the broadcast copy; every other command goes to the frame.
    BOOL OnCommand(UINT nID) override;
    void OnCopyStaticBroadCast(UINT nID);
    // The selected broadcast copied where the broadcast copy dialog says,
    // its line folders and, as the settings ask, its editor and web
    // histories; nMode 0 a date broadcast, 1 a static one. The lines are
    // copied into a staging folder beside them and switched in whole; an
    // existing destination is set aside and removed only after.
    void CopyBroadCast(int nMode);

protected:
    void InitLineBoxes() override;
};
