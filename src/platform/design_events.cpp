#include "platform/design_events.h"

#include <QCoreApplication>
#include <QPointer>

namespace vantor::platform {

DesignEvents& DesignEvents::Instance() {
    // Owned by the application, like the windows that listen to it.
    static QPointer<DesignEvents> instance;
    if (instance.isNull()) {
        instance = new DesignEvents();
        instance->setParent(QCoreApplication::instance());
    }
    return *instance;
}

}  // namespace vantor::platform
