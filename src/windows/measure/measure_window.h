// Measure: the driver's parameters measured from its impedance files. The free-air
// file, Re and Sd when known, and an optional second curve (with an added mass, or in a
// closed test box) are measured with the impedance fit (files::MeasureFromFiles); the
// window shows the measured values beside the three-point start, the residual, and the
// measured |Z| with the fitted model over it. Use puts the measured driver into the
// design. A modeless window over the main window, made at its first use and kept.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "core/driver_details.h"
#include "core/impedance_fit.h"
#include "files/design_file.h"
#include "files/driver_measurement.h"
#include "files/speaker_file.h"
#include "windows/tools/tool_window.h"

namespace vantor::windows {

// The measured |Z| (black) and the fitted model's (red) over log frequency, ohms on a
// linear axis from 0; the fitted range only, as far as the curve reaches.
class ImpedanceGraph : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    void Show(core::ImpedanceCurve measured, std::optional<core::ImpedanceModel> model,
              double topHz);
    void Clear();
    bool Empty() const { return measured_.points.empty(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    core::ImpedanceCurve measured_;
    std::optional<core::ImpedanceModel> model_;
    double topHz_ = 0.0;
};

class MeasureWindow : public ToolWindow {
    Q_OBJECT

public:
    // What the window needs of the main window: the design's seven texts, and the way
    // a driver goes into the design (MainWindow::UseDriver).
    struct Design {
        std::function<files::FieldTexts()> texts;
        std::function<void(const files::SpeakerFile&)> use;
    };

    // `details` are the design's (Sd is prefilled from them); they outlive the window.
    MeasureWindow(const core::DriverDetails& details, Design design, platform::Services& services,
                  QWidget* parent);

    // Measures from the window's fields; a refused field or file is said in a message
    // box naming it, and the results are cleared. True when measured. The results are
    // cleared too when the user edits a field or chooses another second curve.
    bool Measure();
    // Puts the measured driver into the design; nothing without a measurement.
    void Use();
    // Asks for the free-air or the second file.
    void BrowseFreeAir();
    void BrowseSecond();

    // The last measurement, when there is one.
    const std::optional<files::MeasureFilesResult>& Result() const { return result_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* CreateTextField(const QString& name, int left, int top, int width,
                               const QString& help);
    QLineEdit* CreateOptionalNumber(const QString& name, int left, int top, const QString& help);
    // The second curve's choice shows its figure's label and enables its fields.
    void SecondChosen();
    // The number in an optional field: nothing when empty; false (with the message shown)
    // when refused.
    bool ReadOptional(QLineEdit* field, const QString& name, std::optional<double>& value);
    void Browse(QLineEdit* field);
    void ShowResults();
    void ClearResults();
    void Refuse(QWidget* field, const QString& text);

    const core::DriverDetails& details_;
    Design design_;
    std::optional<files::MeasureFilesResult> result_;
    std::optional<double> measuredSd_;
    QString lastFolder_;

    QLineEdit* freeAirFile_ = nullptr;
    QPushButton* freeAirBrowse_ = nullptr;
    QLineEdit* re_ = nullptr;
    QLineEdit* sd_ = nullptr;
    QComboBox* second_ = nullptr;
    QLabel* figureLabel_ = nullptr;
    QLineEdit* figure_ = nullptr;
    // The figure typed for each kind of second curve (none, added mass, test box), so that
    // a mass never stands as a box volume when the kind changes; the kind shown now.
    std::array<QString, 3> figureTexts_{};
    int shownChoice_ = 0;
    QLineEdit* secondFile_ = nullptr;
    QPushButton* secondBrowse_ = nullptr;
    QPushButton* measure_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* close_ = nullptr;
    QTableWidget* table_ = nullptr;
    ImpedanceGraph* graph_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace vantor::windows
