// The File menu's commands and the steps around reading and writing a speaker file.
#include "windows/main/cabinet1.h"

namespace vantor::windows {

void Cabinet1::New() {}

void Cabinet1::Open() {}

bool Cabinet1::Save() {
    return false;
}

bool Cabinet1::SaveAs() {
    return false;
}

bool Cabinet1::ReadSpeakerFile(const QString& /*path*/) {
    return false;
}

bool Cabinet1::WriteSpeakerFile(const QString& /*path*/) {
    return false;
}

void Cabinet1::UpdateSubtitle() {
    Subtitle->setText(QStringLiteral("New File"));
}

}  // namespace vantor::windows
