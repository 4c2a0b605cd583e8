/*
 * Reduces a drop's list of addresses to local paths, picks the first speaker file and defers its
 * opening to the event loop. An entry that fails a check is skipped and the rest still count. The
 * functions share no state; the path travels through the caller.
 */
#include "platform/dropped_files.h"

#include <QList>
#include <QTimer>
#include <utility>

namespace vantor::platform {

namespace {

constexpr const char* UriListType = "text/uri-list";

}  // namespace

QList<QByteArray> DroppedLocalFiles(const QByteArray& uriList) {
    QList<QByteArray> files;
    for (QByteArray line : uriList.split('\n')) {
        // Also strips the carriage return of CRLF line ends, which would otherwise end up in the
        // path.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (!line.left(5).toLower().startsWith("file:")) {
            continue;
        }
        QByteArray rest = line.mid(5);
        if (rest.startsWith("//")) {
            // An authority: this machine only.
            rest = rest.mid(2);
            const qsizetype slash = rest.indexOf('/');
            if (slash < 0) {
                continue;
            }
            const QByteArray host = rest.left(slash).toLower();
            if (!host.isEmpty() && host != "localhost") {
                continue;
            }
            rest = rest.mid(slash);
        }
        if (!rest.startsWith('/')) {
            continue;
        }
        // A query or fragment is no part of a file's path.
        for (const char mark : {'?', '#'}) {
            // Cut before the escapes are undone, so a%23b.spk keeps its full name, a#b.spk.
            if (const qsizetype end = rest.indexOf(mark); end >= 0) {
                rest = rest.left(end);
            }
        }
        const QByteArray path = QByteArray::fromPercentEncoding(rest);
        // %00 decodes to a zero byte, which would end the path early as a C string.
        if (!path.contains('\0')) {
            files.append(path);
        }
    }
    return files;
}

std::string DroppedSpeakerFile(const QMimeData* data) {
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(UriListType))) {
        return {};
    }
    for (const QByteArray& path : DroppedLocalFiles(data->data(QString::fromLatin1(UriListType)))) {
        if (path.toLower().endsWith(".spk")) {
            return path.toStdString();
        }
    }
    return {};
}

void OpenAfterTheDrop(QObject* context, std::string path,
                      std::function<void(const std::string&)> open) {
    QTimer::singleShot(0, context, [path = std::move(path), open = std::move(open)] {
        if (open) {
            open(path);
        }
    });
}

}  // namespace vantor::platform
