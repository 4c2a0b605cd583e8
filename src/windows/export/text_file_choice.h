// Choosing a measurement or export file. Both go through the program's own file dialog,
// set to the kind of file asked for: its file list starts on "*.frd" or "*.zma", a name
// without an extension gets ".frd" or ".zma", and opening shows no speaker-file preview,
// so any text file can be chosen. Each choice has a dialog of its own, on the directory
// suggested, with the name suggested in its name field when saving; the speaker dialog
// of the main window, its state and the program's current directory are left as they
// were.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "windows/filedialog/file_form.h"

namespace vantor::windows {

struct TextFileRequest {
    FileKind kind = FileKind::Response();  // the pattern and default extension
    QString suggested;                     // the starting path (save) or directory (open)
    bool save = false;  // asks for a new name (confirming a replacement) or an existing file
};

// The path chosen, as the file system spells it (a name the dialog lists need not be
// UTF-8: its own bytes come back), or empty when the user cancelled.
std::string ChooseTextFile(QWidget* parent, const TextFileRequest& request);

// Answers ChooseTextFile instead of the dialog (tests) with a path in UTF-8; an empty
// function restores the dialog.
void SetTextFileChoiceHook(std::function<QString(const TextFileRequest&)> hook);

}  // namespace vantor::windows
