#pragma once
// The application the motion editor's window tests share: made once, on
// first use, and kept for the whole run (Qt allows only one).

#include <QApplication>

inline void EnsureApplication()
{
    if (QCoreApplication::instance()) return;
    static int s_argc = 1;
    static char s_szName[] = "scene3d_meditor_ui_tests";
    static char* s_argv[] = {s_szName, nullptr};
    new QApplication(s_argc, s_argv);
}
