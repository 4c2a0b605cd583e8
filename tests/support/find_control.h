// Finds a window's control by its object name, the name of the window's layout. A test
// reaches controls only this way: a missing one stops the test with the names there are.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <stdexcept>
#include <string>

namespace vantor::testing {

// The names of `root` and the objects under it that have one, joined for a message.
inline QString ControlNames(const QObject* root) {
    QStringList names;
    if (!root->objectName().isEmpty()) {
        names << root->objectName();
    }
    for (const QObject* child : root->findChildren<QObject*>()) {
        if (!child->objectName().isEmpty()) {
            names << child->objectName();
        }
    }
    return names.join(QStringLiteral(", "));
}

// What a test stops with when a control it looks for is not there: carrying on would
// only meet a null pointer.
class MissingControl : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `root` itself when it has the name, else the object of that name under it. When there
// is none of type T the test fails with the names there are and stops: the exception ends
// a GoogleTest test with its message, and a Qt Test program after recording the failure.
template <class T = QWidget>
T& Control(const QObject* root, const QString& name) {
    QObject* found = root->objectName() == name ? const_cast<QObject*>(root)
                                                : root->findChild<QObject*>(name);
    T* control = qobject_cast<T*>(found);
    if (control == nullptr) {
        const QString message = found == nullptr
                                    ? QStringLiteral("no control %1; there are: %2")
                                    : QStringLiteral("control %1 is not of the type asked for; "
                                                     "there are: %2");
        const QString text = message.arg(name, ControlNames(root));
        if (QTest::currentTestFunction() != nullptr) {
            QTest::qFail(qPrintable(text), __FILE__, __LINE__);
        }
        throw MissingControl(text.toStdString());
    }
    return *control;
}

// The same for a window at hand (`Control<QLineEdit>(*window, "Model")`).
template <class T = QWidget>
T& Control(const QObject& root, const QString& name) {
    return Control<T>(&root, name);
}

}  // namespace vantor::testing
