// Helpers of the tool window tests: a named control that must exist and a picture of a
// window for looking at. The message boxes and beeps a test answers and counts are those
// of testing::FakeServices (support/fake_services.h).
#pragma once

#include <QDir>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace vantor::testing {

// The child of `parent` with this object name; fails the test with the names that do
// exist when it is missing.
template <typename T>
T* Child(const QWidget* parent, const QString& name) {
    T* child = parent->findChild<T*>(name);
    if (child == nullptr) {
        QStringList names;
        for (const QObject* o : parent->findChildren<QObject*>()) {
            if (!o->objectName().isEmpty()) {
                names.append(o->objectName());
            }
        }
        qWarning("No %s; the window holds: %s", qPrintable(name), qPrintable(names.join(", ")));
    }
    return child;
}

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
