// Port options: n equal round or slot ports for a user box of the design or a typed
// volume and tuning, with the end correction of each end chosen, showing the lengths,
// the pipe resonance and the warnings; and, from the driver details, the diameter that
// keeps the peak air speed within 17 m/s at full power (Pe), beside the drive level's.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/port_options.h"
#include "windows/tools/tool_window.h"

namespace vantor::windows {

class PortOptionsWindow : public ToolWindow {
    Q_OBJECT

public:
    // `details`, when given, are the design's driver details, read on every refresh;
    // without them the 17 m/s line names the details it needs. The window follows the
    // design while shown, as `events` tell of its changes.
    PortOptionsWindow(QWidget* parent, const core::DesignState& state, platform::Services& services,
                      const platform::DesignEvents& events,
                      const core::DriverDetails* details = nullptr);

    // Fills the volume and tuning from the chosen user box of the design state (also
    // done on showing) and recalculates when a port size is given.
    void Refresh();
    // Commits the fields and shows the port, or names the refused field.
    void Calculate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BoxChosen();
    void ShapeChosen();
    void ShowPort(const core::PortDesign& port);
    // The 17 m/s line for the request's box, count and ends; empty when the box is not
    // valid.
    void ShowAirSpeedDiameter(const core::PortRequest& request, bool valid);
    // The request from the fields, each committed in its normal form.
    core::PortRequest Request();

    const core::DesignState& state_;
    const core::DriverDetails* details_ = nullptr;

    QComboBox* box_ = nullptr;
    QLabel* volumeLabel_ = nullptr;
    QLineEdit* volume_ = nullptr;
    QLabel* tuningLabel_ = nullptr;
    QLineEdit* tuning_ = nullptr;
    QComboBox* shape_ = nullptr;
    QLabel* diameterLabel_ = nullptr;
    QLineEdit* diameter_ = nullptr;
    QLabel* widthLabel_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLabel* heightLabel_ = nullptr;
    QLineEdit* height_ = nullptr;
    QSpinBox* count_ = nullptr;
    QCheckBox* outerFlanged_ = nullptr;
    QCheckBox* innerFlanged_ = nullptr;
    QPushButton* calculateButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QLabel* areaText_ = nullptr;
    QLabel* effectiveText_ = nullptr;
    QLabel* lengthText_ = nullptr;
    QLabel* resonanceText_ = nullptr;
    QLabel* warningsText_ = nullptr;
    QLabel* airSpeedText_ = nullptr;
};

}  // namespace vantor::windows
