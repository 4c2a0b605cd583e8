#include "cli/cli_gui.h"

#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace vantor::cli {

namespace {

// Qt's own notes (missing runtime folders, unsupported window hints of the offscreen
// platform) are of no use to a script; only real failures reach stderr.
void QuietMessages(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "vantor-cli: %s\n", qPrintable(message));
    }
}

}  // namespace

OffscreenGui::OffscreenGui() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(QuietMessages);
    app_ = std::make_unique<QGuiApplication>(argc_, argv_.data());
}

OffscreenGui::~OffscreenGui() = default;

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vantor::cli
