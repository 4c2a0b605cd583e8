#include "windows/filedialog/folder_access.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vantor::windows {

namespace {

// True when `parent` is `path` or one of its ancestors (both absolute and clean).
bool Holds(const QString& parent, const QString& path) {
    if (parent == QLatin1String("/")) {
        return path.startsWith(QLatin1Char('/'));
    }
    return path == parent || path.startsWith(parent + QLatin1Char('/'));
}

QString Clean(const QString& path) {
    return QDir::cleanPath(path);
}

}  // namespace

QStringList ListedVolumes(const QStringList& mounted) {
    QStringList roots;
    for (const QString& root : mounted) {
        roots.append(Clean(root));
    }
    roots.removeAll(QStringLiteral("/"));
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    roots.prepend(QStringLiteral("/"));
    return roots;
}

QString VolumeOf(const QString& path, const QStringList& volumes) {
    const QString clean = Clean(path);
    QString best = QStringLiteral("/");
    for (const QString& root : volumes) {
        if (Holds(root, clean) && root.size() > best.size()) {
            best = root;
        }
    }
    return best;
}

int EnterError(const QString& path) {
    const QByteArray local = QFile::encodeName(path);
    struct stat info {};
    if (local.isEmpty()) {
        return ENOENT;
    }
    if (::stat(local.constData(), &info) != 0) {
        return errno;
    }
    if (!S_ISDIR(info.st_mode)) {
        return ENOTDIR;
    }
    if (::access(local.constData(), X_OK) != 0) {
        return errno;
    }
    return 0;
}

int ListError(const QString& path) {
    const QByteArray local = QFile::encodeName(path);
    DIR* directory = ::opendir(local.constData());
    if (directory == nullptr) {
        return errno;
    }
    errno = 0;
    int error = 0;
    if (::readdir(directory) == nullptr && errno != 0) {
        error = errno;
    }
    ::closedir(directory);
    return error;
}

int ChangeDirectory(const QString& path) {
    const QByteArray local = QFile::encodeName(path);
    if (local.isEmpty()) {
        return ENOENT;
    }
    if (::chdir(local.constData()) != 0) {
        return errno;
    }
    return 0;
}

QString SystemErrorText(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString JoinPath(const QString& directory, const QString& name) {
    if (directory.endsWith(QLatin1Char('/'))) {
        return directory + name;
    }
    return directory + QLatin1Char('/') + name;
}

QString NearestEnterable(const QString& path) {
    QString candidate = Clean(QDir::isAbsolutePath(path) ? path : QDir::current().filePath(path));
    while (EnterError(candidate) != 0 && candidate != QLatin1String("/")) {
        const qsizetype cut = candidate.lastIndexOf(QLatin1Char('/'));
        candidate = cut <= 0 ? QStringLiteral("/") : candidate.left(cut);
    }
    return candidate;
}

bool IsPattern(const QString& text) {
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

bool MatchesPattern(const QString& name, const QString& pattern) {
    QStringList parts;
    for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "*.frd *.txt": blanks separate patterns when each word is one; otherwise a
        // blank is part of the name ("my box*.spk").
        const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() > 1 && std::all_of(words.begin(), words.end(), IsPattern)) {
            parts += words;
        } else {
            parts += part;
        }
    }
    for (const QString& part : parts) {
        if (name.startsWith(QLatin1Char('.')) && !part.startsWith(QLatin1Char('.'))) {
            continue;
        }
        QString expression;
        for (const QChar c : part) {
            if (c == QLatin1Char('*')) {
                expression += QStringLiteral(".*");
            } else if (c == QLatin1Char('?')) {
                expression += QLatin1Char('.');
            } else {
                expression += QRegularExpression::escape(QString(c));
            }
        }
        const QRegularExpression matcher(QRegularExpression::anchoredPattern(expression),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
        if (matcher.match(name).hasMatch()) {
            return true;
        }
    }
    return false;
}

QList<ListedFile> ListFiles(const QString& directory, const QString& pattern) {
    // Read with the system's own calls: Qt's listing leaves out names that are no UTF-8.
    QList<ListedFile> files;
    QByteArray base = QFile::encodeName(directory);
    if (base.isEmpty()) {
        return files;
    }
    DIR* listing = ::opendir(base.constData());
    if (listing == nullptr) {
        return files;
    }
    if (!base.endsWith('/')) {
        base += '/';
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray bytes(entry->d_name);
        if (bytes == "." || bytes == "..") {
            continue;
        }
        struct stat info {};
        if (::stat((base + bytes).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        ListedFile file{QString::fromUtf8(bytes), bytes};
        if (MatchesPattern(file.shown, pattern)) {
            files.append(file);
        }
    }
    ::closedir(listing);
    std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
        const int order = a.shown.toLower().compare(b.shown.toLower());
        return order != 0 ? order < 0 : a.bytes < b.bytes;
    });
    return files;
}

bool IsFileNamed(const QString& directory, const QByteArray& name) {
    QByteArray path = QFile::encodeName(directory);
    if (path.isEmpty() || name.isEmpty() || name.contains('/')) {
        return false;
    }
    if (!path.endsWith('/')) {
        path += '/';
    }
    struct stat info {};
    return ::stat((path + name).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QStringList MatchingFiles(const QString& directory, const QString& pattern) {
    QStringList names;
    for (const ListedFile& file : ListFiles(directory, pattern)) {
        names.append(file.shown);
    }
    return names;
}

QStringList Subdirectories(const QString& directory) {
    const QDir dir(directory);
    return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QString FindFile(const QString& directory, const QString& name) {
    const QDir dir(directory);
    const QFileInfo exact(dir.filePath(name));
    if (exact.isFile() && exact.fileName() == name) {
        return name;
    }
    QString found;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            if (!found.isEmpty()) {
                return {};
            }
            found = entry;
        }
    }
    return found;
}

bool NameTooLong(const QString& name) {
    return QFile::encodeName(name).size() > NameLimitBytes;
}

}  // namespace vantor::windows
