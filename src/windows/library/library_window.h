// The Library window: the drivers of the user's library folder in a table that filters
// as the user types and sorts by any column, and the commands that put a driver into
// the design, add the current one, remove one, import one from a data sheet's listing
// and find the best one for a box. A non-modal child window of the main window.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTableView>
#include <array>
#include <functional>
#include <string>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "files/design_file.h"
#include "files/driver_library.h"
#include "files/speaker_file.h"
#include "platform/services.h"
#include "windows/library/library_table_model.h"

namespace vantor::windows {

class ImportDialog;
class BestDriverDialog;

class LibraryWindow : public QDialog {
    Q_OBJECT

public:
    // The library in `folder`, read at once. Add Current Driver takes the design from
    // `state`, `details` and the main window's texts (`currentTexts`); the window's
    // message boxes and file choices go through `services`. All of them outlive it.
    LibraryWindow(const core::DesignState& state, const core::DriverDetails& details,
                  platform::Services& services, std::function<files::FieldTexts()> currentTexts,
                  std::string folder, QWidget* parent = nullptr);
    ~LibraryWindow() override;
    LibraryWindow(const LibraryWindow&) = delete;
    LibraryWindow& operator=(const LibraryWindow&) = delete;

    const std::string& Folder() const { return folder_; }
    const LibraryTableModel& Table() const { return *model_; }

    // Reads the folder again; the filter, the order and the chosen driver stay.
    void Reload();
    // Chooses the driver of this file in the table (cleared filters if it is hidden);
    // false when the library has no such driver.
    bool SelectFile(const std::string& file);
    // The driver chosen in the table, or nullptr.
    const files::LibraryDriver* SelectedDriver() const;

    // The buttons' commands.
    void UseSelected();
    void AddCurrentDriver();
    void RemoveSelected();
    void ShowImport();
    void ShowBestDriver();

    // The dialogs, once made (children of this window), else nullptr.
    ImportDialog* Import() const { return import_; }
    BestDriverDialog* BestDriver() const { return bestDriver_; }

    // Another window put a driver into the design: what the status line said of the
    // design's driver no longer holds, and goes.
    void ForgetStatus();

signals:
    // The user chose to put this driver into the design (Use here or in Find Best Driver).
    void driverChosen(const files::SpeakerFile& driver);

protected:
    void showEvent(QShowEvent* event) override;
    // Enter in the table uses the driver.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ApplyFilter();
    void UpdateLines();
    void UpdateButtons();
    void ShowUnreadable();
    void Say(const QString& text);
    void Refuse(const QString& text);

    const core::DesignState& state_;
    const core::DriverDetails& details_;
    platform::Services& services_;
    std::function<files::FieldTexts()> currentTexts_;
    std::string folder_;
    QString limitProblems_;
    // The folder was read when the window was made: the first showing need not read it.
    bool readSinceShown_ = true;

    LibraryTableModel* model_ = nullptr;
    QLineEdit* search_ = nullptr;
    // fs, Qts and Vas: lowest, highest.
    std::array<QLineEdit*, 6> limits_{};
    QTableView* table_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* folderLine_ = nullptr;
    QLabel* unreadable_ = nullptr;
    QPushButton* showUnreadable_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* addCurrent_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QPushButton* bestButton_ = nullptr;
    QPushButton* close_ = nullptr;
    ImportDialog* import_ = nullptr;
    BestDriverDialog* bestDriver_ = nullptr;
};

}  // namespace vantor::windows
