// Export: one box of the design as an FRD file (frequency, level, phase) or a ZMA file
// (frequency, impedance, phase) for other programs, over a chosen range and density,
// at a chosen drive level. A modeless tool window over the designer.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "windows/export/export_request.h"
#include "windows/tools/tool_window.h"

namespace vantor::windows {

class ExportWindow : public ToolWindow {
    Q_OBJECT

public:
    // The window follows the design while shown, as `events` tell of its changes.
    ExportWindow(core::DesignState& state, const core::DriverDetails& details,
                 platform::Services& services, const platform::DesignEvents& events,
                 QWidget* parent);

    // Offers the boxes that have a response (the others are greyed) and says what the
    // FRD level will be; done on every showing.
    void Refresh();
    // Checks the choices, asks for the file name and writes the file; a refused choice
    // or a failed write is reported and writes nothing.
    void Export();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The request from the controls, each field committed in its normal form.
    ExportRequest Request();
    // The path offered to the user: beside the speaker file, named after it and the box.
    QString SuggestedPath(const ExportRequest& request) const;
    // Writes through a temporary file in the same folder renamed over the target.
    bool Write(const std::string& path, const std::string& text);
    // The control to correct when the request is refused.
    QWidget* RefusedControl(const ExportRequest& request);
    void ShowLevelNote();

    core::DesignState& state_;
    const core::DriverDetails& details_;

    QComboBox* box_ = nullptr;
    QComboBox* format_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QLineEdit* pointsPerOctave_ = nullptr;
    QLineEdit* drive_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace vantor::windows
