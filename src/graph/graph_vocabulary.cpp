#include "graph/graph_vocabulary.h"

#include <stdexcept>
#include <string>

namespace vantor::graph {

namespace {

QString FrequencyScaleText(bool printed) {
    std::string text;
    for (const ScaleMark& mark : FrequencyScaleMarks) {
        text += mark.text;
        text.append(static_cast<std::size_t>(printed ? mark.printBlanks : mark.windowBlanks), ' ');
    }
    return QString::fromStdString(text);
}

}  // namespace

QColor RgbColour(std::uint32_t rrggbb) {
    return QColor(static_cast<int>((rrggbb >> 16) & 0xFF), static_cast<int>((rrggbb >> 8) & 0xFF),
                  static_cast<int>(rrggbb & 0xFF));
}

QColor GraphBackground() {
    return RgbColour(CyanRgb);
}

QColor WindowBackground() {
    return RgbColour(SkyBlueRgb);
}

QColor SlotColour(int slot) {
    if (slot < 1 || slot > static_cast<int>(SlotRgb.size())) {
        throw std::out_of_range("slot");
    }
    return RgbColour(SlotRgb[static_cast<std::size_t>(slot - 1)]);
}

QColor LimitLineColour() {
    return RgbColour(LimitLineRgb);
}

QRectF TwipsRectF(const TwipsBox& box) {
    return QRectF(box.left, box.top, box.width, box.height);
}

QString WindowFrequencyScale() {
    return FrequencyScaleText(false);
}

QString PrintedFrequencyScale() {
    return FrequencyScaleText(true);
}

std::array<QString, 8> LevelLabelTexts(const core::LevelAxis& axis) {
    std::array<QString, 8> texts;
    for (std::size_t n = 0; n < texts.size(); ++n) {
        texts[n] = QString::fromStdString(axis.labels[n]);
    }
    return texts;
}

QString QuantityTitle(core::Quantity q) {
    using core::Quantity;
    switch (q) {
        case Quantity::Level:
            return QStringLiteral("Response");
        case Quantity::Phase:
            return QStringLiteral("Phase");
        case Quantity::GroupDelay:
            return QStringLiteral("Group delay");
        case Quantity::Excursion:
            return QStringLiteral("Excursion");
        case Quantity::PortAirSpeed:
            return QStringLiteral("Port air speed");
        case Quantity::RadiatorExcursion:
            return QStringLiteral("Radiator excursion");
        case Quantity::RearPortAirSpeed:
            return QStringLiteral("Rear port air speed");
        case Quantity::ImpedanceMagnitude:
            return QStringLiteral("Impedance");
        case Quantity::ImpedancePhase:
            return QStringLiteral("Impedance phase");
        case Quantity::Spl:
            return QStringLiteral("SPL");
        case Quantity::MaxSpl:
            break;
    }
    return QStringLiteral("Maximum SPL");
}

}  // namespace vantor::graph
