/*
 * Loads Qt's Russian translations and installs them on the application.
 */
#include "app/QtCatalog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace sermora {

bool InstallQtRussianCatalog(QCoreApplication& application)
{
    // The application is the parent and deletes it at exit; a failed load deletes it at once
    // instead.
    auto* catalog = new QTranslator(&application);
    if (!catalog->load(QStringLiteral("qtbase_ru"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete catalog;
        return false;
    }
    return QCoreApplication::installTranslator(catalog);
}

} // namespace sermora
