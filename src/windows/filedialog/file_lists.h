// The three lists of the file dialog: the drive list (mounted volumes), the directory
// list (the path from the root down to its directory, then the subdirectories) and the
// file list (the files of a directory that match a pattern). Like the lists the dialog
// was designed for, each reports its changes both when the user acts and when code
// sets its drive, path or pattern; the owner listens to their signals.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <functional>

namespace vantor::windows {

// A list that reports the user's choice of an entry once, whether it was made with the
// mouse or the keyboard, and never while code refills it.
class ChoiceList : public QListWidget {
    Q_OBJECT

public:
    explicit ChoiceList(QWidget* parent);

signals:
    // The user chose the entry with this text (a listener may refill the list), or
    // double-clicked it.
    void entryClicked(const QString& text);
    void entryDoubleClicked(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Replaces every entry; no click is reported meanwhile.
    void Fill(const std::function<void()>& fill);

private:
    bool filling_ = false;
    bool pressMovedCurrent_ = false;
};

class DriveList : public QComboBox {
    Q_OBJECT

public:
    // Starts on `root` without reporting a change. `volumes` lists the mounted volumes
    // (in the order ListedVolumes gives them) whenever the list is read.
    DriveList(QWidget* parent, QString root, std::function<QStringList()> volumes);

    // The root directory of the chosen volume.
    QString Drive() const { return drive_; }
    // Chooses a volume by its root; reports a change when it differs from the one shown.
    // A root that is not listed yet is added.
    void SetDrive(const QString& root);
    // Reads the mounted volumes again, keeping the chosen one; reports nothing.
    void Refresh();
    QStringList Drives() const;

signals:
    // Another volume was chosen, by the user or by SetDrive.
    void driveChanged();

private:
    void Choose(int index);
    int IndexOf(const QString& root) const;

    QString drive_;
    std::function<QStringList()> volumes_;
};

class DirectoryList : public ChoiceList {
    Q_OBJECT

public:
    // Starts on `path` (an enterable absolute directory) without reporting a change.
    DirectoryList(QWidget* parent, QString path);

    // The directory shown, absolute, with symbolic links resolved.
    QString Path() const { return path_; }
    // Shows `path` (relative paths are taken from the current directory) and reports a
    // change when it differs from the one shown. Returns the errno value and changes
    // nothing when it is no directory that can be entered; 0 on success.
    int SetPath(const QString& path);
    // The directory of the selected entry (Path() when none is selected).
    QString SelectedPath() const;
    // Reads the subdirectories again; reports nothing.
    void Refresh();
    // The directory of each entry in list order: the path's directories, then the
    // subdirectories.
    QStringList EntryPaths() const;
    // Row of the entry for a directory, or -1.
    int RowOf(const QString& directory) const;

signals:
    // Another directory is shown, chosen by the user or set by SetPath.
    void pathChanged();

public:
    // Item data: the entry's full path, and its indent level.
    static constexpr int PathRole = Qt::UserRole;
    static constexpr int LevelRole = Qt::UserRole + 1;

private:
    QString path_;
};

class FileList : public ChoiceList {
    Q_OBJECT

public:
    // Starts on `path` and `pattern` without reporting a change.
    FileList(QWidget* parent, QString path, QString pattern);

    QString Path() const { return path_; }
    QString Pattern() const { return pattern_; }
    // Each setter reads the directory again and reports the change.
    void SetPath(const QString& path);
    void SetPattern(const QString& pattern);
    // Reads the directory again; reports nothing.
    void Refresh();
    QStringList FileNames() const;
    // Row of the file called exactly `name`, or -1.
    int RowOf(const QString& name) const;
    // The bytes of the name of the file in `row` (a shown name may stand for several).
    QByteArray NameBytes(int row) const;
    // Row of the entry the user is on, or -1.
    int CurrentRow() const { return currentRow(); }

    // Item data: the bytes of the file's name.
    static constexpr int BytesRole = Qt::UserRole;

signals:
    // SetPath or SetPattern changed what the list shows.
    void pathChanged();
    void patternChanged();

private:
    QString path_;
    QString pattern_;
};

}  // namespace vantor::windows
