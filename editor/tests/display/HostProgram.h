#pragma once
// What the small programs of the display suite share: the fonts and layout
// units the editor sets up at its start, and the "name x y w h" lines in
// which they tell the test where their controls lie on the screen.

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "editor/controls/LayoutUnits.h"
#include "platform/FontSetup.h"

inline bool SetUpHostProgram()
{
    const bool bFonts = KwFontSetup();
    if (QScreen* pScreen = QApplication::primaryScreen())
        SetLayoutUnits(pScreen->logicalDotsPerInchX(), pScreen->logicalDotsPerInchY());
    return bFonts;
}

inline void WriteHostRect(std::ostream& out, const char* pszName, const QWidget* pWidget)
{
    const QPoint at = pWidget->mapToGlobal(QPoint(0, 0));
    out << pszName << ' ' << at.x() << ' ' << at.y() << ' ' << pWidget->width() << ' ' << pWidget->height() << '\n';
}

// The file "<name>.txt" in the folder written whole, then renamed into
// place: the test never reads a part of it.
inline void WriteHostFile(const std::string& strFolder, const char* pszName,
                          const std::function<void(std::ostream&)>& fnWrite)
{
    const std::string strBase = strFolder + "/" + pszName;
    {
        std::ofstream out(strBase + ".tmp");
        fnWrite(out);
    }
    std::error_code ec;
    std::filesystem::rename(strBase + ".tmp", strBase + ".txt", ec);
}

// Runs the modal dialog with its controls reported into "dialog.txt" once
// it shows; answers DoModal's result.
template <class Dlg>
int RunReportedDialog(Dlg& dlg, const std::string& strFolder, const std::function<void(std::ostream&)>& fnRects)
{
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!dlg.isVisible()) return;
        WriteHostFile(strFolder, "dialog", fnRects);
        watch.stop();
    });
    watch.start(50);
    return dlg.DoModal();
}
