#include "windows/main/help_texts.h"

#include <QStringList>

namespace vantor::windows {

namespace {
const QChar CarriageReturn(u'\r');
}

QString GlossaryTitle() {
    return QStringLiteral("Glossary");
}

QString HintTitle() {
    return QStringLiteral("Cabinet Design Hint");
}

QString GlossaryText() {
    // Term, a run of spaces that lines the explanations up, explanation.
    const QStringList lines = {
        QStringLiteral("fb     Resonance frequency of Loudspeaker Cabinet"),
        QStringLiteral("fs     Free air resonance frequency of Speaker Driver in Hertz"),
        QStringLiteral("f3     Frequency at which response is -3dB relative to midrange"),
        QStringLiteral("Pd    Port Diameter"),
        QStringLiteral("Pl     Port Length"),
        QStringLiteral("Qts   Total Q of Speaker Driver"),
        QStringLiteral("Vb     Internal volume of Speaker Cabinet. 1 cu ft = 28.31 Ltrs"),
    };
    QString text;
    for (const QString& line : lines) {
        text += line + CarriageReturn;
    }
    return text;
}

QString HintText() {
    const QStringList lines = {
        QStringLiteral("The aim of Cabinet design is to come up with an acceptable"),
        QStringLiteral("frequency response in the smallest possible Cabinet volume."),
        QString(),
        QStringLiteral("A response within a ") + QChar(0x00B1) +
            QStringLiteral("2dB band down to about 40 Hz is good."),
        QString(),
        QStringLiteral("Choose a port with atleast 1/6th the Area of the Driver."),
        QStringLiteral("A port length between 3-8 inch (7-20 cm) is OK."),
        QString(),
        QStringLiteral("An fb of 0 is equivalent to a sealed enclosure."),
        QString(),
        QStringLiteral("Keep atleast a 3 inch (7 cm) clearance between port end inside cabinet "
                       "and nearest wadding"),
    };
    return lines.join(CarriageReturn);
}

}  // namespace vantor::windows
