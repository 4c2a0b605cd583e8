// Binding of the numeric-entry routines to text fields.
#pragma once

#include <QKeySequence>
#include <QLineEdit>
#include <QList>

#include "platform/services.h"

namespace vantor::platform {

// Installs the numeric key filter on a field: digits, ".", backspace and Enter pass;
// every other character, including control characters from Ctrl combinations, beeps
// (the beep of `services`, which outlive the field) and is dropped. The field gets no
// context menu (no paste around the filter).
void InstallNumericKeyFilter(QLineEdit* field, const Services& services);

// Commits a field as on leaving it: reads its text with the leading-number rule,
// clamps it, writes the normal text back into the field (running its change handler)
// and returns the value.
double CommitNumericField(QLineEdit* field);

// Lets the given key sequences reach the window's menu shortcuts even while the field
// has the focus (so Ctrl+X runs the menu command and does not cut text).
void RouteShortcutsToMenu(QLineEdit* field, const QList<QKeySequence>& keys);

}  // namespace vantor::platform
