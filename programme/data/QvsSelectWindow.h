#pragma once
// How the programme engine reaches its selection windows. The windows are
// Qt dialogs of the windows layer, which the data layer does not link: that
// layer registers a factory, and the engine asks it for the window of its
// variant the first time it is opened.

#include <functional>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CQvsScSelectInit;

// Dialog templates of the four windows.
constexpr int IDD_QVS_FILESELECT = 510;       // CFileSelect, the basic window
constexpr int IDD_QVS_FILESELECT_DATE = 511;  // CFileSelectDate
constexpr int IDD_QVS_FILESELECT_TX = 512;    // CFileSelectTx
constexpr int IDD_QVS_FILESELECT_ABC = 513;   // CFileSelectAbc

class IQvsSelectWindow {
public:
    virtual ~IQvsSelectWindow() = default;
    // One offered location, before the first run. nNumber is the window's
    // fourth list: the location number (510, 512), the second number (513);
    // the date window keeps three lists and gets 0.
    virtual void AddLocation(const CString& strFolder, const CString& strScFolder, const CString& strName,
                             UINT nNumber) = 0;
    // The start-up call: a location number (510, 512) or a position in the
    // window's own list (511).
    virtual void SetDefaultPath(int nValue) = 0;
    // The date window's select mode; the others ignore it.
    virtual void SetSelectMode(int nMode) = 0;
    // Runs the window modally: 1 when the operator chose a path.
    virtual int DoModal() = 0;
    virtual CString GetSelectPath() = 0;
    // The suffix of the pressed line button (".T1A" when none); windows
    // without line buttons answer empty.
    virtual CString GetSelectSystem() = 0;
    // Empties the remembered line choice (513); the others do nothing.
    virtual void ClearSelectSystem() = 0;
    // The item maximum of the line-settings page of the programme dialog
    // the window holds (its GetItemMax): 600 while that page was never
    // filled, the page's own default.
    virtual int GetProgramDialogItemMax() { return 600; }
};

// Makes the window of a template for an engine, which owns it from then
// on; null when it cannot be made.
using QVSSELECTWINDOWFACTORY = std::function<IQvsSelectWindow*(int nTemplate, CQvsScSelectInit* pEngine)>;

// Installs the factory (an empty one removes it). Called on the window
// thread before the first opening.
void QvsSetSelectWindowFactory(QVSSELECTWINDOWFACTORY fnFactory);
