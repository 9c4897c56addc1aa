/*
 * Chooses the language by the system's first UI language: one starting with "zh" keeps the Chinese
 * texts, and any other, or an empty list, installs the embedded English.
 */
#include "Translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace ziduravev {

bool prefersChinese(const QStringList& uiLanguages) {
    return !uiLanguages.isEmpty() &&
           uiLanguages.first().startsWith(QStringLiteral("zh"), Qt::CaseInsensitive);
}

void installTranslation(QCoreApplication& application) {
    if (prefersChinese(QLocale::system().uiLanguages()))
        return;
    auto* english = new QTranslator(&application);
    if (english->load(QStringLiteral(":/i18n/ziduravev_en.qm")))
        QCoreApplication::installTranslator(english);
}

} // namespace ziduravev
