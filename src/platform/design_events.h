// Tells the open windows that the design changed under them: a window that shows
// something of the driver or the boxes (the design aids, the Driver Details window's
// warning) listens and shows it again, so that what it shows is the design as it is now.
// The program owns one, beside its one design, and hands it to every window that changes
// or shows the design.
#pragma once

#include <QObject>

namespace vantor::platform {

class DesignEvents : public QObject {
    Q_OBJECT

public:
    explicit DesignEvents(QObject* parent = nullptr) : QObject(parent) {}

signals:
    // The driver (fs, Qts, Vas) or a box of the design changed, or a file or a new
    // speaker replaced them.
    void DesignChanged();
    // A driver detail (Re, Le, Bl, Sd, Xmax, Pe, Qes, the drive level) changed.
    void DetailsChanged();
};

}  // namespace vantor::platform
