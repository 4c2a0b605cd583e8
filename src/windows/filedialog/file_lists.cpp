#include "windows/filedialog/file_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

#include "windows/filedialog/folder_access.h"

namespace vantor::windows {

namespace {

// Pixels of indent per level of the directory list, and the deepest indent drawn.
constexpr int IndentStep = 8;
constexpr int DeepestIndent = 6;

// Draws directory entries indented by their level.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(shifted.rect.left() + Indent(index));
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += Indent(index);
        return size;
    }

private:
    static int Indent(const QModelIndex& index) {
        return std::min(index.data(DirectoryList::LevelRole).toInt(), DeepestIndent) * IndentStep;
    }
};

}  // namespace

ChoiceList::ChoiceList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // Selecting another entry, with the keyboard or a press of the mouse, is a choice at
    // once. (Taking the focus only marks an entry as current; that chooses nothing.)
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = selectedItems();
        if (filling_ || chosen.isEmpty()) {
            return;
        }
        pressMovedCurrent_ = true;
        emit entryClicked(chosen.first()->text());
    });
    // A click on the entry that was already current is a choice too.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const bool reported = pressMovedCurrent_;
        pressMovedCurrent_ = false;
        if (!reported && item != nullptr) {
            emit entryClicked(item->text());
        }
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item != nullptr) {
            emit entryDoubleClicked(item->text());
        }
    });
}

void ChoiceList::mousePressEvent(QMouseEvent* event) {
    pressMovedCurrent_ = false;
    QListWidget::mousePressEvent(event);
}

void ChoiceList::Fill(const std::function<void()>& fill) {
    filling_ = true;
    clear();
    fill();
    filling_ = false;
    pressMovedCurrent_ = false;
}

// ---- drive list

DriveList::DriveList(QWidget* parent, QString root, std::function<QStringList()> volumes)
    : QComboBox(parent), drive_(std::move(root)), volumes_(std::move(volumes)) {
    setEditable(false);
    setFrame(false);
    Refresh();
    connect(this, &QComboBox::activated, this, [this](int index) { Choose(index); });
}

int DriveList::IndexOf(const QString& root) const {
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).toString() == root) {
            return i;
        }
    }
    return -1;
}

QStringList DriveList::Drives() const {
    QStringList roots;
    for (int i = 0; i < count(); ++i) {
        roots.append(itemData(i).toString());
    }
    return roots;
}

void DriveList::Refresh() {
    const QStringList roots = volumes_();
    clear();
    for (const QString& root : roots) {
        addItem(root, root);
    }
    if (!drive_.isEmpty() && IndexOf(drive_) < 0) {
        addItem(drive_, drive_);
    }
    setCurrentIndex(std::max(IndexOf(drive_), 0));
}

void DriveList::SetDrive(const QString& root) {
    int index = IndexOf(root);
    if (index < 0) {
        addItem(root, root);
        index = count() - 1;
    }
    Choose(index);
}

void DriveList::Choose(int index) {
    if (index < 0 || index >= count()) {
        return;
    }
    setCurrentIndex(index);
    const QString root = itemData(index).toString();
    if (root == drive_) {
        return;
    }
    drive_ = root;
    emit driveChanged();
}

// ---- directory list

DirectoryList::DirectoryList(QWidget* parent, QString path)
    : ChoiceList(parent), path_(std::move(path)) {
    setItemDelegate(new IndentDelegate(this));
    Refresh();
}

int DirectoryList::SetPath(const QString& path) {
    const QString absolute =
        QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().filePath(path));
    if (const int error = EnterError(absolute); error != 0) {
        return error;
    }
    QString resolved = QFileInfo(absolute).canonicalFilePath();
    if (resolved.isEmpty()) {
        resolved = absolute;
    }
    const bool changed = resolved != path_;
    path_ = resolved;
    Refresh();
    if (changed) {
        emit pathChanged();
    }
    return 0;
}

void DirectoryList::Refresh() {
    Fill([this] {
        const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
        const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
        // The path's own directories, from the root down.
        QStringList pieces = path_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString walked = QStringLiteral("/");
        auto add = [this](const QIcon& icon, const QString& text, const QString& full, int level) {
            auto* item = new QListWidgetItem(icon, text, this);
            item->setData(PathRole, full);
            item->setData(LevelRole, level);
            item->setToolTip(full);
        };
        add(open, QStringLiteral("/"), walked, 0);
        int level = 0;
        for (const QString& piece : pieces) {
            walked = JoinPath(walked, piece);
            add(open, piece, walked, ++level);
        }
        setCurrentRow(count() - 1);
        for (const QString& name : Subdirectories(path_)) {
            add(closed, name, JoinPath(path_, name), level + 1);
        }
    });
}

QString DirectoryList::SelectedPath() const {
    const QListWidgetItem* item = currentItem();
    return item != nullptr ? item->data(PathRole).toString() : path_;
}

QStringList DirectoryList::EntryPaths() const {
    QStringList paths;
    for (int i = 0; i < count(); ++i) {
        paths.append(item(i)->data(PathRole).toString());
    }
    return paths;
}

int DirectoryList::RowOf(const QString& directory) const {
    return static_cast<int>(EntryPaths().indexOf(directory));
}

// ---- file list

FileList::FileList(QWidget* parent, QString path, QString pattern)
    : ChoiceList(parent), path_(std::move(path)), pattern_(std::move(pattern)) {
    Refresh();
}

void FileList::SetPath(const QString& path) {
    path_ = path;
    Refresh();
    emit pathChanged();
}

void FileList::SetPattern(const QString& pattern) {
    pattern_ = pattern;
    Refresh();
    emit patternChanged();
}

void FileList::Refresh() {
    Fill([this] {
        if (path_.isEmpty()) {
            return;
        }
        for (const ListedFile& file : ListFiles(path_, pattern_)) {
            auto* item = new QListWidgetItem(file.shown, this);
            item->setData(BytesRole, file.bytes);
        }
    });
}

QStringList FileList::FileNames() const {
    QStringList names;
    for (int i = 0; i < count(); ++i) {
        names.append(item(i)->text());
    }
    return names;
}

int FileList::RowOf(const QString& name) const {
    return static_cast<int>(FileNames().indexOf(name));
}

QByteArray FileList::NameBytes(int row) const {
    const QListWidgetItem* entry = item(row);
    return entry != nullptr ? entry->data(BytesRole).toByteArray() : QByteArray();
}

}  // namespace vantor::windows
