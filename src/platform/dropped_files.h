// Files dropped on a window from a file manager (a "text/uri-list" of file: addresses).
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QObject>
#include <functional>
#include <string>

namespace vantor::platform {

// The local files of a "text/uri-list", as the file system spells their paths: the
// percent escapes are undone byte for byte, so a name need not be UTF-8. Only file:
// addresses of this machine (no host, or "localhost") count; comment lines are skipped.
QList<QByteArray> DroppedLocalFiles(const QByteArray& uriList);

// The first speaker file (a name ending in ".spk", in any case) among the local files
// dropped; empty when there is none.
std::string DroppedSpeakerFile(const QMimeData* data);

// Calls `open` with `path` from the event loop, once the drop has been handled: the file
// manager waits until the drop has ended, so a question or a load comes after it. Nothing
// is called when `context` is gone by then.
void OpenAfterTheDrop(QObject* context, std::string path,
                      std::function<void(const std::string&)> open);

}  // namespace vantor::platform
