// What the library's windows make their controls with.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace vantor::windows {

// A push button named `name` that Enter in a field never presses: the windows' fields
// take Enter themselves (filter, measure, store), so no button is a default.
inline QPushButton* MakeLibraryButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace vantor::windows
