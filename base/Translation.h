#pragma once

#include <QStringList>

class QCoreApplication;

namespace ziduravev {

// Chinese is the language the program is written in; a user whose first UI language is not
// Chinese reads English.
bool prefersChinese(const QStringList& uiLanguages);

// Loads the English translation (embedded) unless the system's UI languages prefer Chinese.
void installTranslation(QCoreApplication& application);

} // namespace ziduravev
