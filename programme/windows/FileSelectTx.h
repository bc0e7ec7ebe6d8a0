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

protected:
    void InitLineBoxes() override;
};
