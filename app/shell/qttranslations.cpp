#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

bool installCatalogue(QCoreApplication &app, const QString &name)
{
    auto *t = new QTranslator(&app);
    if (!t->load(QLocale(QLocale::Russian, QLocale::Russia), name, QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    return true;
}

} // namespace

bool installQtRussianTranslations(QCoreApplication &app)
{
    // The modules' own files rather than the qt_ru collection: that one fails as a whole when any
    // module it names is missing, and a Windows program carries only the modules it uses.
    const bool base = installCatalogue(app, QStringLiteral("qtbase"));
    installCatalogue(app, QStringLiteral("qtserialport"));
    return base;
}
