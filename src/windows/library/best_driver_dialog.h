// Find Best Driver: the box optimiser run for every usable driver of the library (fs,
// Qts and Vas known) with the same limits, on a thread of its own beside the window,
// and the drivers ranked by the f3 they reach. The progress shows while it runs;
// Cancel stops it and shows the drivers done so far. Closing the dialog while it runs
// cancels the work and waits for it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "core/box_model.h"
#include "core/driver_ranking.h"
#include "files/driver_library.h"
#include "platform/services.h"

namespace vantor::windows {

class BestDriverDialog : public QDialog {
    Q_OBJECT

public:
    // Message boxes go through `services`; `threads` 0 shares the work over every core.
    explicit BestDriverDialog(platform::Services& services, QWidget* parent = nullptr,
                              unsigned threads = 0);
    ~BestDriverDialog() override;
    BestDriverDialog(const BestDriverDialog&) = delete;
    BestDriverDialog& operator=(const BestDriverDialog&) = delete;

    // The drivers to rank: those of the library with fs, Qts and Vas. Not while running.
    void SetLibrary(const files::Library& library);
    std::size_t UsableDrivers() const { return drivers_.size(); }

    // The buttons' commands.
    void Find();
    void Cancel();
    void UseSelected();

    bool Running() const { return worker_.joinable(); }
    // The last ranking finished or cancelled.
    const core::RankingResult& Result() const { return result_; }
    // The library driver ranked in a row of the table, or nullptr.
    const files::LibraryDriver* DriverAtRank(int row) const;

signals:
    // The ranking ended, finished or cancelled, and is on show.
    void rankingEnded();
    // The user chose to put this driver into the design.
    void driverChosen(const files::SpeakerFile& driver);

protected:
    void reject() override;
    // Shown, the dialog starts in the largest box's field (or on Cancel while it runs).
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void Poll();
    void ShowResult();
    void SetRunning(bool running);
    // Cancels a running ranking and waits for its thread.
    void StopAndWait();

    platform::Services& services_;
    unsigned threads_ = 0;
    std::vector<files::LibraryDriver> library_;  // the usable drivers
    std::vector<core::Driver> drivers_;          // the same, as the optimiser takes them
    core::RankingResult result_;
    core::RankingResult pending_;  // written by the worker
    std::unique_ptr<core::RankingControl> control_;
    std::atomic<bool> finished_{false};
    std::thread worker_;
    QTimer poll_;

    QLineEdit* maxVb_ = nullptr;
    QLineEdit* peak_ = nullptr;
    QCheckBox* closed_ = nullptr;
    QPushButton* find_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTableWidget* ranking_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace vantor::windows
