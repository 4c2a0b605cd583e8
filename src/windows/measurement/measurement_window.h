// Measurement: a measured response or impedance laid over the model on the designer's
// graph. Loads and clears the measurement and chooses the frequency and box where a
// response meets the model. A modeless tool window over the designer; the designer
// owns the overlay and redraws when told that it changed.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/design_state.h"
#include "windows/measurement/measurement_overlay.h"
#include "windows/tools/tool_window.h"

namespace vantor::windows {

class MeasurementWindow : public ToolWindow {
    Q_OBJECT

public:
    // The window follows the design while shown, as `events` tell of its changes.
    MeasurementWindow(MeasurementOverlay& overlay, const core::DesignState& state,
                      platform::Services& services, const platform::DesignEvents& events,
                      QWidget* parent);

    // Shows the overlay's file, match frequency, box and offset; done on every showing.
    void Refresh();
    // Shows the offset again, for a model that changed (the designer's redraw); what is
    // being typed in the match frequency stays.
    void ShowOffset();
    // Asks for a measurement file (a response or an impedance) and loads it; a refused
    // file is reported with its line and the measurement shown before stays.
    void Load();
    // Forgets the measurement.
    void ClearMeasurement();

signals:
    // The overlay changed: a measurement loaded or cleared, a new match frequency or box.
    void measurementChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Takes the match frequency and box from the controls.
    void MatchChosen();
    void Changed();

    MeasurementOverlay& overlay_;
    const core::DesignState& state_;
    QString lastFolder_;

    QLabel* fileText_ = nullptr;
    QLineEdit* matchFrequency_ = nullptr;
    QComboBox* matchBox_ = nullptr;
    QLabel* offsetText_ = nullptr;
    QPushButton* loadButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace vantor::windows
