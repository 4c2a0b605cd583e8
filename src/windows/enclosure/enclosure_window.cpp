#include "windows/enclosure/enclosure_window.h"

#include <array>
#include <vector>

#include "core/design_state.h"
#include "platform/numeric_field.h"

namespace vantor::windows {

namespace {

enum RatioChoice { Standard = 0, Golden = 1, UserGiven = 2 };

}  // namespace

EnclosureWindow::EnclosureWindow(QWidget* parent, platform::Services& services)
    : ToolWindow(parent, services, QStringLiteral("EnclosureForm"),
                 QLatin1String(core::ProductName) + QStringLiteral(" - Enclosure"), 7440, 5880) {
    net_ = CreateField(this, QStringLiteral("Net_Volume_text"), 3000, 240, 975, 255,
                       QStringLiteral("Enter the net Box Volume in Litres"));
    CreateLabel(this, QStringLiteral("Net_Volume_label"), QStringLiteral("&Net volume (l)"), 120,
                240, 2760, 255, net_);
    wall_ = CreateField(this, QStringLiteral("Wall_text"), 3000, 660, 975, 255,
                        QStringLiteral("Enter the thickness of the panels in mm"));
    wall_->setText(QStringLiteral("18"));
    CreateLabel(this, QStringLiteral("Wall_label"), QStringLiteral("&Wall thickness (mm)"), 120,
                660, 2760, 255, wall_);

    ratio_ =
        CreateChoice(this, QStringLiteral("Ratio_choice"),
                     {print::RatioText(core::StandardRatio), print::RatioText(core::GoldenRatio),
                      QStringLiteral("User given")},
                     3000, 1035, 2400, 330,
                     QStringLiteral("Choose the ratio of the inner sides, depth : width : height"));
    CreateLabel(this, QStringLiteral("Ratio_label"), QStringLiteral("Side &ratio"), 120, 1080, 2760,
                255, ratio_);

    static constexpr std::array<const char*, 3> userNames{"Ratio_Depth_text", "Ratio_Width_text",
                                                          "Ratio_Height_text"};
    static constexpr std::array<const char*, 3> userCaptions{"&Depth", "Widt&h", "Hei&ght"};
    static constexpr std::array<const char*, 3> userHelp{"Enter the depth part of the ratio",
                                                         "Enter the width part of the ratio",
                                                         "Enter the height part of the ratio"};
    for (std::size_t i = 0; i < 3; ++i) {
        const int left = 120 + static_cast<int>(i) * 2400;
        user_[i] = CreateField(this, QLatin1String(userNames[i]), left + 1140, 1500, 855, 255,
                               QLatin1String(userHelp[i]));
        userLabels_[i] =
            CreateLabel(this,
                        QString::fromLatin1(userNames[i])
                            .replace(QStringLiteral("_text"), QStringLiteral("_label")),
                        QLatin1String(userCaptions[i]), left, 1500, 1020, 255, user_[i]);
    }
    user_[0]->setText(QStringLiteral("1"));
    user_[1]->setText(QStringLiteral("1"));
    user_[2]->setText(QStringLiteral("1"));

    extra_ = CreateField(this, QStringLiteral("Extra_Volume_text"), 3000, 1920, 975, 255,
                         QStringLiteral("Enter the volume the driver, port and bracing take, "
                                        "in Litres"));
    extra_->setText(QStringLiteral("0"));
    CreateLabel(this, QStringLiteral("Extra_Volume_label"),
                QStringLiteral("Volume taken &inside (l)"), 120, 1920, 2760, 255, extra_);

    calculateButton_ =
        CreateButton(this, QStringLiteral("Calculate_button"), QStringLiteral("&Calculate"), 120,
                     2340, 1815, 375, QStringLiteral("Calculate the dimensions and the cut list"));
    calculateButton_->setDefault(true);
    printButton_ =
        CreateButton(this, QStringLiteral("Print_button"), QStringLiteral("&Print"), 2160, 2340,
                     1815, 375, QStringLiteral("Print the dimensions and the cut list"));
    closeButton_ = CreateButton(this, QStringLiteral("Close_button"), QStringLiteral("Clos&e"),
                                5505, 2340, 1815, 375, QStringLiteral("Close the window (Esc)"));

    platform::SSPanel* results =
        CreatePanel(QStringLiteral("Dimensions_panel"), 120, 2880, 7200, 780);
    CreateLabel(results, QStringLiteral("Inner_label"), QStringLiteral("Inner (w × h × d)"), 120,
                120, 2640, 255);
    innerText_ =
        CreateLabel(results, QStringLiteral("Inner_text"), QString(), 2880, 120, 4200, 255);
    CreateLabel(results, QStringLiteral("Outer_label"), QStringLiteral("Outer (w × h × d)"), 120,
                420, 2640, 255);
    outerText_ =
        CreateLabel(results, QStringLiteral("Outer_text"), QString(), 2880, 420, 4200, 255);

    cutList_ = CreateTable(
        this, QStringLiteral("Cut_List"),
        {QStringLiteral("Panel"), QStringLiteral("Count"), QStringLiteral("w × h (mm)")},
        {2400, 1200, 2400}, 120, 4020, 7200, 1380,
        QStringLiteral("The panels to cut, butt-jointed"));
    CreateLabel(this, QStringLiteral("Cut_List_label"), QStringLiteral("Cut &list"), 120, 3750,
                1500, 255, cutList_);

    const std::vector<QWidget*> order{net_,         wall_,        ratio_,  user_[0],
                                      user_[1],     user_[2],     extra_,  calculateButton_,
                                      printButton_, closeButton_, cutList_};
    for (std::size_t n = 1; n < order.size(); ++n) {
        setTabOrder(order[n - 1], order[n]);
    }

    connect(ratio_, &QComboBox::currentIndexChanged, this, [this] { RatioChosen(); });
    connect(calculateButton_, &QPushButton::clicked, this, [this] { Calculate(); });
    connect(printButton_, &QPushButton::clicked, this, [this] { Print(); });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    RatioChosen();
    ShowEnclosure(core::Enclosure{});
}

void EnclosureWindow::RatioChosen() {
    const bool userGiven = ratio_->currentIndex() == UserGiven;
    for (std::size_t i = 0; i < 3; ++i) {
        user_[i]->setEnabled(userGiven);
        userLabels_[i]->setEnabled(userGiven);
    }
}

std::optional<print::EnclosurePage> EnclosureWindow::Calculate() {
    core::EnclosureRequest request;
    request.netLitres = platform::CommitNumericField(net_);
    request.wallMm = platform::CommitNumericField(wall_);
    request.extraLitres = platform::CommitNumericField(extra_);
    switch (ratio_->currentIndex()) {
        case Golden:
            request.ratio = core::GoldenRatio;
            break;
        case UserGiven:
            for (std::size_t i = 0; i < 3; ++i) {
                request.ratio[i] = platform::CommitNumericField(user_[i]);
            }
            break;
        default:
            request.ratio = core::StandardRatio;
            break;
    }
    const core::Enclosure enclosure = core::DesignEnclosure(request);
    ShowEnclosure(enclosure);
    if (!enclosure.error.empty()) {
        // The core names the field; the focus goes to it.
        QWidget* field = ratio_;
        if (!(request.netLitres > 0.0)) {
            field = net_;
        } else if (!(request.wallMm > 0.0)) {
            field = wall_;
        } else if (!(request.extraLitres >= 0.0)) {
            field = extra_;
        } else if (ratio_->currentIndex() == UserGiven) {
            for (std::size_t i = 0; i < 3; ++i) {
                if (!(request.ratio[i] > 0.0)) {
                    field = user_[i];
                    break;
                }
            }
        }
        RefuseField(field, Cell(enclosure.error));
        return std::nullopt;
    }
    print::EnclosurePage page;
    page.netVolume = net_->text();
    page.wallThickness = wall_->text();
    page.ratio = print::RatioText(request.ratio);
    page.extraVolume = extra_->text();
    page.enclosure = enclosure;
    return page;
}

void EnclosureWindow::Print() {
    // The control that printed (the Print button, or the field Alt+P was pressed in).
    QWidget* const focused = focusWidget() != nullptr ? focusWidget() : printButton_;
    if (const auto page = Calculate()) {
        print::Print_Enclosure(Services(), this, *page);
        // Printing or saving the page may have shown message boxes and the file dialog;
        // the user goes on in this window.
        TakeFocusBack(focused);
    }
}

void EnclosureWindow::ShowEnclosure(const core::Enclosure& enclosure) {
    const bool valid = enclosure.error.empty() && !enclosure.panels.empty();
    innerText_->setText(valid ? print::DimensionsText(enclosure.innerMm) : QString());
    outerText_->setText(valid ? print::DimensionsText(enclosure.outerMm) : QString());
    cutList_->setRowCount(0);
    if (!valid) {
        return;
    }
    cutList_->setRowCount(static_cast<int>(enclosure.panels.size()));
    for (std::size_t r = 0; r < enclosure.panels.size(); ++r) {
        const core::Panel& panel = enclosure.panels[r];
        const std::array<QString, 3> cells{Cell(panel.name), QString::number(panel.count),
                                           print::PanelSizeText(panel)};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[static_cast<std::size_t>(c)]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c > 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            cutList_->setItem(static_cast<int>(r), c, item);
        }
    }
}

}  // namespace vantor::windows
