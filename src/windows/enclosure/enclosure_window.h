// The enclosure: inner and outer dimensions of a rectangular box of a net volume and
// side ratio, its cut list, and the printed page of both.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <array>
#include <optional>

#include "core/enclosure.h"
#include "print/enclosure_page.h"
#include "windows/tools/tool_window.h"

namespace vantor::windows {

class EnclosureWindow : public ToolWindow {
    Q_OBJECT

public:
    // The window reads nothing of the design; its beep and message boxes go through
    // `services`.
    EnclosureWindow(QWidget* parent, platform::Services& services);

    // Commits the fields and shows the enclosure, or names the refused field. Returns
    // the page that Print prints, or nothing when a field was refused.
    std::optional<print::EnclosurePage> Calculate();
    // Calculates, then prints the page.
    void Print();

private:
    void RatioChosen();
    void ShowEnclosure(const core::Enclosure& enclosure);

    QLineEdit* net_ = nullptr;
    QLineEdit* wall_ = nullptr;
    QComboBox* ratio_ = nullptr;
    std::array<QLabel*, 3> userLabels_{};
    std::array<QLineEdit*, 3> user_{};  // depth, width, height
    QLineEdit* extra_ = nullptr;
    QPushButton* calculateButton_ = nullptr;
    QLabel* innerText_ = nullptr;
    QLabel* outerText_ = nullptr;
    QTableWidget* cutList_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace vantor::windows
