#include "windows/filedialog/file_dialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include "files/file_io.h"
#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/layout_widgets.h"
#include "platform/messages.h"
#include "windows/filedialog/folder_access.h"

namespace vantor::windows {

namespace {

using platform::PlaceTwips;
using platform::SSPanel;

// The title of the "Filename too long" message: the program's title.
constexpr const char* ApplicationTitle = "Vantor 2.0";

// LastAction values.
constexpr std::int16_t NothingPending = 0;
constexpr std::int16_t NameChanged = 1;
constexpr std::int16_t DirectoryClicked = 2;

// A label that shows the end of a path too long for it ("…/sound/boxes"); its text stays
// the whole path.
class PathLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideLeft, area.width()));
    }
};

QString Ascii(const char* text) {
    return QString::fromLatin1(text);
}

}  // namespace

FileDialog::FileDialog(core::DesignState& state, platform::Services& services, QWidget* parent)
    : QDialog(parent), state_(state), services_(services) {
    // A title bar with a close button and no window menu, no minimise or maximise
    // button. Window managers read a window without any button flag as one that allows
    // everything, so the close button stays; closing is refused and counts as Cancel
    // (closeEvent).
    platform::MakeFixedDialog(this);
    platform::KeepModalWindowInView(this);
    setObjectName(QStringLiteral("FileForm"));
    setModal(true);
    setFont(platform::ArialFont(9));
    // Window created: the lists start on the program's current directory (or, when that
    // has gone, the nearest one that is still there).
    QString start = QDir::currentPath();
    start = NearestEnterable(start.isEmpty() ? QDir::homePath() : start);
    start = QFileInfo(start).canonicalFilePath();
    if (start.isEmpty()) {
        start = QStringLiteral("/");
    }
    ChangeDirectory(start);
    CreateControls(start);
    platform::FocusEvents::SetFocusAside(this);
    LAB_CurrentDir->setText(DIR_Dirs->Path());
    driveDirectories_[DRV_Drives->Drive()] = DIR_Dirs->Path();
    lastAction_ = NothingPending;
    // The first showing finds the focus on the first control of the tab order.
    BTN_Cancel->setFocus();
}

void FileDialog::CreateControls(const QString& start) {
    // Positions in twips; the window's size is its working area, which holds them all.
    setFixedSize(platform::twips(5715), platform::twips(4860));
    move(platform::twips(3180), platform::twips(2175));

    Panel3D1 = new SSPanel(this, SSPanel::Bevel::Raised, 3, platform::LightGrey());
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    PlaceTwips(Panel3D1, 0, 0, 5715, 4875);

    LAB_FileName = CreateLabel("LAB_FileName", QStringLiteral("File &Name:"), 120, 300, 1200, 240);

    Panel3D2 = CreateInsetPanel("Panel3D2", 195, 585, 2670, 310, platform::Cyan());
    TXT_TextBox = platform::MakeBorderlessField(Panel3D2, QStringLiteral("TXT_TextBox"),
                                                QRect(30, 30, 2610, 255));
    TXT_TextBox->setText(Ascii(SpeakerPattern));
    LAB_FileName->setBuddy(TXT_TextBox);

    LAB_Model = CreateLabel("LAB_Model", QString(), 2940, 600, 2655, 240);
    LAB_Manuf = CreateLabel("LAB_Manuf", QString(), 195, 1020, 5295, 240);
    LAB_Desc = CreateLabel("LAB_Desc", QString(), 195, 1260, 5295, 240);

    Panel3D3 = CreateInsetPanel("Panel3D3", 180, 1620, 2505, 2340, platform::LightGrey());
    FIL_Files = new FileList(Panel3D3, start, Ascii(SpeakerPattern));
    FIL_Files->setObjectName(QStringLiteral("FIL_Files"));
    FIL_Files->setFrameShape(QFrame::NoFrame);
    PlaceTwips(FIL_Files, 30, 30, 2445, 2280);

    LAB_Directories =
        CreateLabel("LAB_Directories", QStringLiteral("&Directories:"), 2940, 1620, 1200, 240);
    LAB_CurrentDir = new PathLabel(QStringLiteral("---"), Panel3D1);
    LAB_CurrentDir->setObjectName(QStringLiteral("LAB_CurrentDir"));
    LAB_CurrentDir->setTextFormat(Qt::PlainText);
    platform::SetColours(LAB_CurrentDir, platform::LightGrey(), Qt::black);
    PlaceTwips(LAB_CurrentDir, 2940, 1920, 2445, 225);

    Panel3D4 = CreateInsetPanel("Panel3D4", 2910, 2190, 2520, 1620, Qt::white);
    DIR_Dirs = new DirectoryList(Panel3D4, start);
    DIR_Dirs->setObjectName(QStringLiteral("DIR_Dirs"));
    DIR_Dirs->setFrameShape(QFrame::NoFrame);
    PlaceTwips(DIR_Dirs, 30, 30, 2460, 1560);
    LAB_Directories->setBuddy(DIR_Dirs);

    LAB_Drives = CreateLabel("LAB_Drives", QStringLiteral("Dri&ves:"), 2940, 3900, 765, 255);
    Panel3D5 = CreateInsetPanel("Panel3D5", 2955, 4245, 2535, 405, Qt::white);
    auto volumes = [this] { return ListedVolumes(services_.mountedVolumes()); };
    DRV_Drives = new DriveList(Panel3D5, VolumeOf(start, volumes()), volumes);
    DRV_Drives->setObjectName(QStringLiteral("DRV_Drives"));
    PlaceTwips(DRV_Drives, 30, 30, 2475, 345);
    LAB_Drives->setBuddy(DRV_Drives);

    BTN_Ok = new QPushButton(QStringLiteral("OK"), Panel3D1);
    BTN_Ok->setObjectName(QStringLiteral("BTN_Ok"));
    PlaceTwips(BTN_Ok, 300, 4170, 1125, 420);
    BTN_Ok->setDefault(true);
    BTN_Cancel = new QPushButton(QStringLiteral("Cancel"), Panel3D1);
    BTN_Cancel->setObjectName(QStringLiteral("BTN_Cancel"));
    PlaceTwips(BTN_Cancel, 1680, 4170, 1125, 420);

    // Tab order of the controls that take the focus.
    setTabOrder(BTN_Cancel, BTN_Ok);
    setTabOrder(BTN_Ok, TXT_TextBox);
    setTabOrder(TXT_TextBox, FIL_Files);
    setTabOrder(FIL_Files, DIR_Dirs);
    setTabOrder(DIR_Dirs, DRV_Drives);
    for (QWidget* passive : {static_cast<QWidget*>(Panel3D1), static_cast<QWidget*>(Panel3D2),
                             static_cast<QWidget*>(Panel3D3), static_cast<QWidget*>(Panel3D4),
                             static_cast<QWidget*>(Panel3D5)}) {
        passive->setFocusPolicy(Qt::NoFocus);
    }

    connect(TXT_TextBox, &QLineEdit::textChanged, this, [this] { TXT_TextBox_Change(); });
    // What the user types is a typed text, even where it spells a listed name.
    connect(TXT_TextBox, &QLineEdit::textEdited, this, [this] { listedInField_ = false; });
    connect(DIR_Dirs, &DirectoryList::entryClicked, this, [this] { DIR_Dirs_Click(); });
    connect(DIR_Dirs, &DirectoryList::entryDoubleClicked, this, &FileDialog::DIR_Dirs_DblClick);
    connect(DIR_Dirs, &DirectoryList::pathChanged, this, &FileDialog::DIR_Dirs_Change);
    connect(FIL_Files, &FileList::entryClicked, this, &FileDialog::FIL_Files_Click);
    connect(FIL_Files, &FileList::entryDoubleClicked, this, &FileDialog::FIL_Files_DblClick);
    connect(FIL_Files, &FileList::pathChanged, this, &FileDialog::FIL_Files_PathChange);
    connect(FIL_Files, &FileList::patternChanged, this, &FileDialog::FIL_Files_PatternChange);
    connect(DRV_Drives, &DriveList::driveChanged, this, &FileDialog::DRV_Drives_Change);
    connect(BTN_Ok, &QPushButton::clicked, this, [this] { BTN_Ok_Click(); });
    connect(BTN_Cancel, &QPushButton::clicked, this, [this] { BTN_Cancel_Click(); });
}

QLabel* FileDialog::CreateLabel(const char* name, const QString& text, int left, int top, int width,
                                int height) {
    // Preview lines come from files: never read them as rich text.
    return platform::MakeLabel(Panel3D1, QString::fromLatin1(name), text,
                               QRect(left, top, width, height),
                               {.background = platform::LightGrey(), .text = QColor(Qt::black)});
}

SSPanel* FileDialog::CreateInsetPanel(const char* name, int left, int top, int width, int height,
                                      const QColor& fill) {
    auto* panel = new SSPanel(Panel3D1, SSPanel::Bevel::Inset, 2, fill);
    panel->setObjectName(QString::fromLatin1(name));
    PlaceTwips(panel, left, top, width, height);
    return panel;
}

void FileDialog::Prepare(const QString& mode, bool rereadFiles, const FileKind& kind) {
    setWindowTitle(mode);
    ClearPreview();
    if (kind != kind_) {
        kind_ = kind;
        listedInField_ = false;
        // Lists the directory with the new pattern and puts the pattern in the name field.
        FIL_Files->SetPattern(kind_.pattern);
    }
    DRV_Drives->Refresh();
    // The directory shown may have gone since the last showing.
    const QString shown = NearestEnterable(DIR_Dirs->Path());
    if (shown != DIR_Dirs->Path()) {
        GoToDirectory(shown);
    } else {
        ChangeDirectory(shown);
        DIR_Dirs->Refresh();
        if (rereadFiles) {
            FIL_Files->Refresh();
        }
    }
}

// ---- handlers

void FileDialog::TXT_TextBox_Change() {
    lastAction_ = NameChanged;
    if (TXT_TextBox->text() != listedName_) {
        listedInField_ = false;
    }
}

void FileDialog::DIR_Dirs_Click() {
    lastAction_ = DirectoryClicked;
}

void FileDialog::DIR_Dirs_DblClick(const QString& /*path*/) {
    GoToDirectory(DIR_Dirs->SelectedPath());
}

void FileDialog::DIR_Dirs_Change() {
    const QString path = DIR_Dirs->Path();
    driveDirectories_[VolumeOf(path, DRV_Drives->Drives())] = path;
    FIL_Files->SetPath(path);
    LAB_CurrentDir->setText(path);
    ChangeDirectory(path);
    LAB_Model->clear();
    LAB_Manuf->clear();
    LAB_Desc->clear();
}

void FileDialog::FIL_Files_PathChange() {
    TXT_TextBox->setText(FIL_Files->Pattern());
    SelectNameField();
}

void FileDialog::FIL_Files_PatternChange() {
    TXT_TextBox->setText(FIL_Files->Pattern());
    SelectNameField();
}

void FileDialog::FIL_Files_Click(const QString& name) {
    TakeListedFile(name);
    if (Mode() == QLatin1String(OpenMode) && kind_.previewSpeakerFile) {
        PreviewSpeakerFile();
    }
}

void FileDialog::FIL_Files_DblClick(const QString& name) {
    TakeListedFile(name);
    BTN_Ok_Click();
}

void FileDialog::DRV_Drives_Change() {
    const QString drive = DRV_Drives->Drive();
    if (const int error = ListError(drive); error != 0) {
        services_.beep();
        services_.Message(this, QStringLiteral("Vantor Error"),
                          QString::number(error) + QStringLiteral(" : ") + SystemErrorText(error),
                          platform::Icon::Stop);
        // Back to the volume that the directory list shows; that one can be read.
        DRV_Drives->SetDrive(VolumeOf(DIR_Dirs->Path(), DRV_Drives->Drives()));
        return;
    }
    GoToDirectory(DriveDirectory(drive));
}

void FileDialog::BTN_Ok_Click() {
    if (Mode() == QLatin1String(OpenMode) && kind_.previewSpeakerFile && !PreviewSpeakerFile()) {
        services_.beep();
        return;
    }
    if (lastAction_ == NothingPending || lastAction_ == NameChanged) {
        lastAction_ = NothingPending;
        QString chosen = TXT_TextBox->text();
        if (ValidatePath(chosen)) {
            state_.SelectedFileName = ChosenPath(chosen);
            SelectNameField();
            state_.FileDialogCancelled = false;
            done(QDialog::Accepted);
        }
    } else if (lastAction_ == DirectoryClicked) {
        lastAction_ = NothingPending;
        GoToDirectory(DIR_Dirs->SelectedPath());
    }
}

void FileDialog::BTN_Cancel_Click() {
    TXT_TextBox->setFocus();
    state_.FileDialogCancelled = true;
    done(QDialog::Rejected);
}

void FileDialog::reject() {
    BTN_Cancel_Click();
}

void FileDialog::closeEvent(QCloseEvent* event) {
    if (!isVisible()) {
        event->accept();
        return;
    }
    // The close is refused; the dialog is only hidden.
    event->ignore();
    state_.FileDialogCancelled = true;
    done(QDialog::Rejected);
}

// ---- steps

void FileDialog::SuggestName(const QString& name) {
    listedInField_ = false;
    TXT_TextBox->setText(name);
    SelectNameField();
}

void FileDialog::SelectNameField() {
    TXT_TextBox->setSelection(0, static_cast<int>(TXT_TextBox->text().size()));
    TXT_TextBox->setFocus();
}

bool FileDialog::ValidatePath(QString& text) {
    if (NamesListedFile(text)) {
        // A file of the list, in the directory shown: no path, no pattern, no extension.
        return TakeName(text, IsFileNamed(DIR_Dirs->Path(), listedBytes_) ? text : QString());
    }
    const QString oldDirectory = DIR_Dirs->Path();
    // Names keep their case; a typed "\" separates directories as "/" does.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));

    // A directory: go there; nothing is chosen.
    if (!text.isEmpty() && ChangeDirectory(text) == 0) {
        GoToDirectory(QDir::currentPath());
        return false;
    }

    const qsizetype lastSlash = text.lastIndexOf(QLatin1Char('/'));
    QString directory = text.left(lastSlash + 1);
    text = text.mid(lastSlash + 1);
    if (directory.isEmpty()) {
        return ValidateFileName(text);
    }
    if (directory != QLatin1String("/")) {
        directory.chop(1);
    }
    if (ChangeDirectory(directory) != 0) {
        services_.Message(this, Ascii(core::ProductName),
                          QStringLiteral("Invalid path: '") + directory + QLatin1Char('\''),
                          platform::Icon::None);
        return false;
    }
    GoToDirectory(QDir::currentPath());
    if (ValidateFileName(text)) {
        return true;
    }
    if (!IsPattern(text)) {
        // Refused: back to where the dialog was.
        ChangeDirectory(oldDirectory);
        GoToDirectory(oldDirectory);
    }
    return false;
}

bool FileDialog::ValidateFileName(QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    // A directory is never a file to use (it is not entered from here: the lists and
    // the current directory stay together).
    if (EnterError(name) == 0) {
        return false;
    }
    if (!name.contains(QLatin1Char('.'))) {
        name += kind_.extension;
    }
    if (NameTooLong(name)) {
        services_.Message(this, Ascii(ApplicationTitle),
                          QStringLiteral("Filename too long: '") + name + QLatin1Char('\''),
                          platform::Icon::None);
        return false;
    }
    if (IsPattern(name)) {
        FIL_Files->SetPattern(name);
        return false;
    }
    if (name == QLatin1String("..")) {
        return false;
    }
    return TakeName(name, FindFile(DIR_Dirs->Path(), name));
}

bool FileDialog::TakeName(QString& name, const QString& existing) {
    if (existing.isEmpty()) {
        if (Mode() == QLatin1String(OpenMode)) {
            services_.Message(this, Ascii(core::ProductName),
                              QStringLiteral("No such file: ") + name, platform::Icon::None);
            return false;
        }
        if (Mode() == QLatin1String(SaveAsMode)) {
            TXT_TextBox->setText(name);
            return true;
        }
        return false;
    }
    name = existing;
    if (Mode() == QLatin1String(SaveAsMode)) {
        platform::MessageRequest question;
        question.title = Ascii(core::ProductName);
        question.text = QStringLiteral("Replace existing ") + name + QStringLiteral(" ?");
        question.icon = platform::Icon::Question;
        question.buttons = platform::Buttons::YesNo;
        question.defaultButton = platform::Answer::No;
        if (services_.messageBox(this, question) != platform::Answer::Yes) {
            return false;
        }
        // The old file stays until the save has written the new one in full.
        TXT_TextBox->setText(name);
        return true;
    }
    if (Mode() == QLatin1String(OpenMode)) {
        TXT_TextBox->setText(name);
        return true;
    }
    return false;
}

bool FileDialog::PreviewSpeakerFile() {
    QString name = TXT_TextBox->text();
    if (!ValidatePath(name)) {
        return false;
    }
    const files::PreviewResult preview = files::PreviewSpeakerFile(ChosenPath(name));
    switch (preview.status) {
        case files::ReadStatus::Loaded:
            LAB_Model->setText(platform::FromStd(preview.model));
            platform::SetColours(LAB_Manuf, platform::LightGrey(), Qt::black);
            LAB_Manuf->setText(platform::FromStd(preview.manufacturer));
            LAB_Desc->setText(platform::FromStd(preview.description));
            return true;
        case files::ReadStatus::Rejected:
            ShowRejection(platform::FromStd(files::PreviewRejectionText));
            return false;
        case files::ReadStatus::Failed:
            break;
    }
    // A file that ends before line 4 is no speaker file either; one that cannot be
    // read says why.
    if (preview.error.number == files::InputPastEndOfFile) {
        ShowRejection(platform::FromStd(files::PreviewRejectionText));
    } else {
        ShowRejection(platform::FromStd(files::ShowReadErrorText(preview.error.number) + ": " +
                                        preview.error.message));
    }
    return false;
}

// ---- helpers

void FileDialog::TakeListedFile(const QString& name) {
    // The entry the user is on; a name shown twice (two spellings that are no UTF-8)
    // is told apart by its bytes.
    int row = FIL_Files->CurrentRow();
    if (row < 0 || FIL_Files->item(row)->text() != name) {
        row = FIL_Files->RowOf(name);
    }
    listedName_ = name;
    listedBytes_ = row >= 0 ? FIL_Files->NameBytes(row) : QFile::encodeName(name);
    listedInField_ = true;
    TXT_TextBox->setText(name);
}

bool FileDialog::NamesListedFile(const QString& name) const {
    return listedInField_ && name == listedName_ && TXT_TextBox->text() == listedName_;
}

std::string FileDialog::ChosenPath(const QString& name) const {
    if (NamesListedFile(name)) {
        return (QFile::encodeName(JoinPath(DIR_Dirs->Path(), QString())) + listedBytes_)
            .toStdString();
    }
    return platform::ToStd(JoinPath(DIR_Dirs->Path(), name));
}

void FileDialog::ShowRejection(const QString& text) {
    platform::SetColours(LAB_Manuf, platform::LightGrey(), QColor(255, 0, 0));
    LAB_Manuf->setText(text);
    LAB_Desc->clear();
    LAB_Model->clear();
    services_.beep();
}

void FileDialog::ClearPreview() {
    LAB_Manuf->clear();
    LAB_Model->clear();
    LAB_Desc->clear();
}

void FileDialog::GoToDirectory(const QString& path) {
    if (const int error = DIR_Dirs->SetPath(path); error != 0) {
        services_.beep();
        services_.Message(this, QStringLiteral("Vantor Error"),
                          QString::number(error) + QStringLiteral(" : ") + SystemErrorText(error),
                          platform::Icon::Stop);
        // The current directory stays with the list.
        ChangeDirectory(DIR_Dirs->Path());
    }
}

QString FileDialog::DriveDirectory(const QString& root) const {
    const auto known = driveDirectories_.find(root);
    if (known == driveDirectories_.end()) {
        return root;
    }
    // The directory may have gone since; the nearest one left on the volume stands in.
    const QString nearest = NearestEnterable(known->second);
    return VolumeOf(nearest, DRV_Drives->Drives()) == root ? nearest : root;
}

}  // namespace vantor::windows
