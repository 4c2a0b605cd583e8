// Helpers of the tool window tests: a picture of a window for looking at, and the one
// control finder (support/find_control.h). The message boxes and beeps a test answers and counts are those
// of testing::FakeServices (support/fake_services.h).
#pragma once

#include <QDir>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "support/find_control.h"

namespace vantor::testing {

// Saves a picture of the window as <name>.png in the folder VANTOR_SCREENSHOTS names,
// when it names one.
inline void SaveScreenshot(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("VANTOR_SCREENSHOTS");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    QVERIFY(window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

}  // namespace vantor::testing
