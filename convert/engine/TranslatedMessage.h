#pragma once

#include "Message.h"

#include <QCoreApplication>
#include <QString>

namespace ziduravev {

// A message in the user's language.
inline QString translated(const Message& text) {
    return QString::fromStdString(render(text, [](const char* pattern) {
        return QCoreApplication::translate(kMessageContext.data(), pattern).toStdString();
    }));
}

} // namespace ziduravev
