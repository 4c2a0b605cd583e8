// Tells the open windows that the design changed under them: a window that shows
// something of the driver or the boxes (the design aids, the Driver Details window's
// warning) listens and shows it again, so that what it shows is the design as it is now.
#pragma once

#include <QObject>

namespace vantor::platform {

class DesignEvents : public QObject {
    Q_OBJECT

public:
    // The one instance: the program has one design and one set of driver details.
    static DesignEvents& Instance();

signals:
    // The driver (fs, Qts, Vas) or a box of the design changed, or a file or a new
    // speaker replaced them.
    void DesignChanged();
    // A driver detail (Re, Le, Bl, Sd, Xmax, Pe, Qes, the drive level) changed.
    void DetailsChanged();

private:
    DesignEvents() = default;
};

}  // namespace vantor::platform
