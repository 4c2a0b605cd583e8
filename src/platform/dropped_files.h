// Files dropped on a window from a file manager (a "text/uri-list" of file: addresses).
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <string>

namespace vantor::platform {

// The local files of a "text/uri-list", as the file system spells their paths: the
// percent escapes are undone byte for byte, so a name need not be UTF-8. Only file:
// addresses of this machine (no host, or "localhost") count; comment lines are skipped.
QList<QByteArray> DroppedLocalFiles(const QByteArray& uriList);

// The first speaker file (a name ending in ".spk", in any case) among the local files
// dropped; empty when there is none.
std::string DroppedSpeakerFile(const QMimeData* data);

}  // namespace vantor::platform
