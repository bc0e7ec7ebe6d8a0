#pragma once
// The offscreen Qt application a benchmark of the editor's windows needs,
// made once for the whole program.

#include <QApplication>

inline void EnsureBenchApplication()
{
    static int s_argc = 1;
    static char s_szName[] = "bench";
    static char* s_argv[] = {s_szName, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* s_pApp = QApplication::instance() ? nullptr : new QApplication(s_argc, s_argv);
    (void)s_pApp;
}
