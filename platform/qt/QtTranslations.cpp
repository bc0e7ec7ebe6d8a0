/*
 * Loads Qt's Japanese catalogue and installs it in the application object at most once; the static
 * pointer is set only on success, so a failed call can be repeated.
 */
#include "platform/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool KwInstallQtTranslations()
{
    static QTranslator* s_pTranslator = nullptr;
    if (s_pTranslator != nullptr) return true;
    auto* pTranslator = new QTranslator(QCoreApplication::instance());
    if (!pTranslator->load(QStringLiteral("qt_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(pTranslator)) {
        delete pTranslator;
        return false;
    }
    s_pTranslator = pTranslator;
    return true;
}
