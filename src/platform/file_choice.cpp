/*
 * Builds each kind of file as a fixed value, pairing a list pattern with a default extension; only
 * the speaker kind turns the preview on.
 */
#include "platform/file_choice.h"

namespace vantor::platform {

FileKind FileKind::Speaker() {
    return {QLatin1String(SpeakerPattern), QLatin1String(SpeakerExtension), true};
}

FileKind FileKind::Response() {
    return {QStringLiteral("*.frd"), QStringLiteral(".frd"), false};
}

FileKind FileKind::Impedance() {
    return {QStringLiteral("*.zma"), QStringLiteral(".zma"), false};
}

FileKind FileKind::Measurement() {
    // Four patterns are listed, but a bare name gets .frd.
    return {QStringLiteral("*.frd *.zma *.txt *.csv"), QStringLiteral(".frd"), false};
}

FileKind FileKind::Pdf() {
    return {QStringLiteral("*.pdf"), QStringLiteral(".pdf"), false};
}

}  // namespace vantor::platform
