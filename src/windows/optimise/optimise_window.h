// The box optimiser: the box with the lowest f3 that fits the largest volume the user
// can build and peaks no more than a chosen level; the answer can be put into one of the
// designer's user boxes.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <optional>

#include "core/design_state.h"
#include "core/optimiser.h"
#include "windows/tools/tool_window.h"

namespace vantor::windows {

class OptimiseWindow : public ToolWindow {
    Q_OBJECT

public:
    // The window follows the design while shown, as `events` tell of its changes.
    OptimiseWindow(QWidget* parent, const core::DesignState& state, platform::Services& services,
                   const platform::DesignEvents& events);

    // Shows the driver of the design state (also done on showing, and on every change of
    // the design while shown); an answer found for another driver is searched again with
    // the limits it was found for.
    void Refresh();
    // Commits the fields, runs the optimiser and shows its answer or why there is none.
    void Optimise();

signals:
    // The user put the chosen box into user box `slot` (1 to 4): the volume in litres
    // and the tuning in Hz as the window shows them (0 Hz: closed).
    void boxPutIn(int slot, float vb, float fb);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Runs the optimiser for the driver of the design state and shows its answer.
    core::OptimiserResult Search(const core::OptimiserRequest& request);
    void ShowAnswer(const core::OptimiserResult& result);

    Q_SLOT void PutInBox();

    const core::DesignState& state_;
    core::OptimiserResult answer_;
    // The limits of the last search, for searching again when the driver changes.
    std::optional<core::OptimiserRequest> lastRequest_;
    float answerFs_ = 0.0f, answerQts_ = 0.0f, answerVas_ = 0.0f;

    QLabel* driverText_ = nullptr;
    QLabel* maxVolumeLabel_ = nullptr;
    QLineEdit* maxVolume_ = nullptr;
    QLineEdit* maxBump_ = nullptr;
    QRadioButton* vented_ = nullptr;
    QRadioButton* closed_ = nullptr;
    QPushButton* optimiseButton_ = nullptr;
    QLabel* resultVb_ = nullptr;
    QLabel* resultFb_ = nullptr;
    QLabel* resultF3_ = nullptr;
    QLabel* resultPeak_ = nullptr;
    QLabel* reasonText_ = nullptr;
    PutInBoxRow putInBoxRow_;
};

}  // namespace vantor::windows
