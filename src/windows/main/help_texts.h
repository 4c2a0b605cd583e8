// The fixed texts of the Help menu.
#pragma once

#include <QString>

namespace vantor::windows {

// Message-box titles of the two texts.
QString GlossaryTitle();
QString HintTitle();

// Lines joined by a lone carriage return; the glossary ends with one, the hint does not.
QString GlossaryText();
QString HintText();

}  // namespace vantor::windows
