#include "platform/program_icons.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QString>
#include <array>
#include <cmath>

namespace vantor::windows {

namespace {

constexpr std::array<int, 6> IconSizes{16, 32, 48, 64, 128, 256};

QString RenderPath(const char* name, int size) {
    return QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(name)).arg(size);
}

// One render, read as the PNG it is. Told the format and not to look further, the image
// reader uses its own PNG reader at once instead of loading every image-format plug-in
// (and with them the SVG library) to ask whether one of them reads PNG first.
QPixmap ReadRender(const char* name, int size) {
    QImageReader reader(RenderPath(name, size), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon IconFromResources(const char* name) {
    QIcon icon;
    for (const int size : IconSizes) {
        icon.addPixmap(ReadRender(name, size));
    }
    return icon;
}

// An icon is read once while the application object lives (its copies share the
// renders); the renders go with the application object, while the toolkit is still up.
struct IconCache {
    QIcon* program = nullptr;
    QIcon* designer = nullptr;
};

IconCache& Cache() {
    static IconCache cache;
    return cache;
}

void ClearCache() {
    IconCache& cache = Cache();
    delete cache.program;
    delete cache.designer;
    cache = IconCache{};
}

QIcon CachedIcon(QIcon* IconCache::*slot, const char* name) {
    IconCache& cache = Cache();
    if (cache.*slot == nullptr) {
        if (cache.program == nullptr && cache.designer == nullptr) {
            qAddPostRoutine(ClearCache);
        }
        cache.*slot = new QIcon(IconFromResources(name));
    }
    return *(cache.*slot);
}

}  // namespace

QIcon ProgramIcon() {
    return CachedIcon(&IconCache::program, "vantor");
}

QIcon DesignerIcon() {
    return CachedIcon(&IconCache::designer, "vantor-designer");
}

QPixmap ProgramPicture(qreal devicePixelRatio) {
    // The render that has the device pixels of 32 x 32 at this ratio (64 x 64 at 2), so the
    // picture is never a small one stretched. A ratio with a render of its own reads that
    // one file alone; the title screen shows it before anything else of the icon is read.
    const double pixels = 32.0 * devicePixelRatio;
    for (const int size : IconSizes) {
        if (std::abs(pixels - size) < 1e-9) {
            QPixmap picture = ReadRender("vantor", size);
            picture.setDevicePixelRatio(devicePixelRatio);
            return picture;
        }
    }
    return ProgramIcon().pixmap(QSize(32, 32), devicePixelRatio);
}

}  // namespace vantor::windows
