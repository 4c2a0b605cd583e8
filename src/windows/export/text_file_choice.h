// The program's own file dialog as the choice of a file (platform::Services::chooseFile),
// set to the kind of file asked for: its file list starts on the kind's pattern
// ("*.frd", "*.zma", "*.pdf"), a name without an extension gets the kind's extension,
// and opening shows no speaker-file preview unless the kind asks for it, so any text
// file can be chosen. Each choice has a dialog of its own, on the directory suggested,
// with the name suggested in its name field when saving; the speaker dialog of the main
// window, its state and the program's current directory are left as they were.
#pragma once

#include <QWidget>
#include <string>

#include "platform/file_choice.h"
#include "platform/services.h"

namespace vantor::windows {

// Shows the dialog for `request` (its messages, beeps and volumes from `services`) and
// returns the path chosen, as the file system spells it (a name the dialog lists need
// not be UTF-8: its own bytes come back), or empty when the user cancelled.
std::string ChooseTextFile(platform::Services& services, QWidget* parent,
                           const platform::FileRequest& request);

}  // namespace vantor::windows
