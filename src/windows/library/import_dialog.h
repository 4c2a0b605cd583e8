// The Import dialog of the Library window: a data sheet's listing pasted or read from a
// file, the report of what it gives (read, ignored, derived, warnings, or why it is
// refused) as it is typed, the model's name and maker, and Store, which writes the
// driver into the library. Nothing is stored before Store.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <string>

#include "files/driver_listing.h"
#include "files/speaker_file.h"
#include "platform/services.h"

namespace vantor::windows {

class ImportDialog : public QDialog {
    Q_OBJECT

public:
    // Stores into `folder`; file choices and message boxes go through `services`.
    ImportDialog(platform::Services& services, std::string folder, QWidget* parent = nullptr);

    // Empties every field for a new import.
    void Clear();
    // Open File: a listing file chosen by the user into the text box; the Model field
    // takes the file's name when the user has not typed one.
    void OpenFile();
    // Reads the listing at `path` into the text box; false (and a message naming the
    // file) when it cannot be read.
    bool LoadFile(const std::string& path);
    // Store: the driver written into the library; true when written.
    bool Store();

    // The listing of the text box as last read.
    const files::DriverListing& Listing() const { return listing_; }
    // The file name the last Store wrote, in the library folder.
    const std::string& StoredFile() const { return storedFile_; }

signals:
    // A driver was stored under this file name in the folder.
    void driverStored(const std::string& file);

private:
    void CreateControls();
    void UpdateReport();

    platform::Services& services_;
    std::string folder_;
    files::DriverListing listing_;
    std::string storedFile_;
    // The Model field's text as the last file put it there.
    QString prefilledModel_;

    QPlainTextEdit* text_ = nullptr;
    QPushButton* openFile_ = nullptr;
    QLineEdit* model_ = nullptr;
    QLineEdit* manufacturer_ = nullptr;
    QLineEdit* description_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QPushButton* store_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace vantor::windows
