/*
 * Turns pasted or loaded data sheet text into a driver file in the library folder. A change of the
 * text box parses it again into listing_, and that one parse feeds both the report and the Store
 * button, so what is stored is what the report describes. Loading a file only puts its text into
 * the box and lets the same change signal do the rest. Storing joins listing_ with the identity
 * fields, writes the driver, closes the dialog and then announces the file name.
 */
#include "windows/library/import_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringConverter>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "files/driver_library.h"
#include "files/windows_1252.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "windows/library/library_controls.h"

namespace vantor::windows {

using platform::FromStd;
using platform::ToStd;

namespace {

const QString Title = QStringLiteral("Import Driver");

// The identity fields hold what the main window's fields hold.
constexpr int ModelLength = 20;
constexpr int ManufacturerLength = 50;
constexpr int DescriptionLength = 50;

QLineEdit* MakeField(QWidget* parent, const char* name, int maxLength) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setFont(platform::ArialFont(9, false));
    field->setMaxLength(maxLength);
    return field;
}

// A listing file's bytes as text for the box, read as the listing reader reads them:
// UTF-16 with its byte order mark, UTF-8, else Windows-1252.
QString ListingText(const QByteArray& bytes) {
    // The mark picks the byte order and is cut off before decoding: the bytes FF FE 46 00 are
    // little endian and give the single letter F.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    // Stateless makes a character cut off at the end of the bytes an error at once, instead of one
    // kept waiting for a next call, so hasError() judges the whole text.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        // A mark that comes through the decoder as a character would sit unseen before the first
        // word of the listing.
        if (text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
        }
        return text;
    }
    // Bytes that are not valid UTF-8 end up here, such as a lone B2, which is a superscript two in
    // Windows-1252.
    return FromStd(files::DecodeWindows1252(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

}  // namespace

// UpdateReport() comes last because it writes to controls that CreateControls() makes. It gives
// the report its hint and sets Store for the empty box, as no textChanged has come yet.
ImportDialog::ImportDialog(platform::Services& services, std::string folder, QWidget* parent)
    : QDialog(parent), services_(services), folder_(std::move(folder)) {
    setObjectName(QStringLiteral("Import_Driver"));
    setWindowTitle(Title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    platform::KeepWindowInView(this);
    setFont(platform::ArialFont(9));
    CreateControls();
    UpdateReport();
}

void ImportDialog::CreateControls() {
    auto* layout = new QVBoxLayout(this);

    auto* textLabel = new QLabel(
        QStringLiteral("&Listing (paste a data sheet's parameters, or open a file):"), this);
    textLabel->setObjectName(QStringLiteral("Listing_Label"));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Listing_text"));
    text_->setFont(platform::ArialFont(9, false));
    // Tab moves on to the next control instead of typing a tab, so the tab order set below works
    // from inside the box.
    text_->setTabChangesFocus(true);
    text_->setPlaceholderText(QStringLiteral("Fs  32 Hz\nQts 0.38\nVas 45 l\nRe  5.6 ohm\n…"));
    textLabel->setBuddy(text_);
    openFile_ = MakeLibraryButton(this, "Open_File_Button", QStringLiteral("&Open File…"));
    auto* top = new QHBoxLayout;
    top->addWidget(textLabel, 1);
    top->addWidget(openFile_);
    layout->addLayout(top);
    layout->addWidget(text_, 1);

    auto* identity = new QFormLayout;
    model_ = MakeField(this, "Model_text", ModelLength);
    manufacturer_ = MakeField(this, "Manuf_text", ManufacturerLength);
    description_ = MakeField(this, "Desc_text", DescriptionLength);
    identity->addRow(QStringLiteral("&Model:"), model_);
    identity->addRow(QStringLiteral("Ma&nufacturer:"), manufacturer_);
    identity->addRow(QStringLiteral("&Description:"), description_);
    layout->addLayout(identity);

    auto* reportLabel =
        new QLabel(QStringLiteral("&Report (nothing is stored before Store):"), this);
    reportLabel->setObjectName(QStringLiteral("Report_Label"));
    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("Report_text"));
    report_->setFont(platform::ArialFont(9, false));
    report_->setReadOnly(true);
    report_->setTabChangesFocus(true);
    report_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    reportLabel->setBuddy(report_);
    layout->addWidget(reportLabel);
    layout->addWidget(report_, 1);

    auto* buttons = new QHBoxLayout;
    store_ = MakeLibraryButton(this, "Store_Button", QStringLiteral("&Store"));
    cancel_ = MakeLibraryButton(this, "Cancel_Button", QStringLiteral("&Cancel"));
    buttons->addStretch(1);
    buttons->addWidget(store_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    // Text set by LoadFile() takes this way too. The identity fields have no such connection,
    // since they are read only when Store() runs.
    connect(text_, &QPlainTextEdit::textChanged, this, &ImportDialog::UpdateReport);
    connect(openFile_, &QPushButton::clicked, this, &ImportDialog::OpenFile);
    connect(store_, &QPushButton::clicked, this, [this] { Store(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(text_, openFile_);
    setTabOrder(openFile_, model_);
    setTabOrder(model_, manufacturer_);
    setTabOrder(manufacturer_, description_);
    setTabOrder(description_, report_);
    setTabOrder(report_, store_);
    setTabOrder(store_, cancel_);
    resize(580, 660);
}

// The prefilled name goes together with the Model text, so the next file starts without a memory
// of the last one. UpdateReport() is called outright to bring listing_ and Store in line with the
// empty box.
void ImportDialog::Clear() {
    text_->clear();
    model_->clear();
    manufacturer_->clear();
    description_->clear();
    prefilledModel_.clear();
    storedFile_.clear();
    UpdateReport();
    text_->setFocus(Qt::OtherFocusReason);
}

void ImportDialog::UpdateReport() {
    listing_ = files::ParseDriverListing(ToStd(text_->toPlainText()));
    QStringList lines;
    if (text_->toPlainText().trimmed().isEmpty()) {
        lines << QStringLiteral("Paste a listing above, or open a file.");
    } else {
        for (const std::string& line : files::ListingReportLines(listing_)) {
            lines << FromStd(line);
        }
        // The reason for a refusal is added only when the parse gave no report lines of its own,
        // so the report does not stay blank.
        if (!listing_.ok && !listing_.message.empty() && lines.isEmpty()) {
            lines << QStringLiteral("Refused: ") + FromStd(listing_.message);
        }
    }
    report_->setPlainText(lines.join(QLatin1Char('\n')));
    store_->setEnabled(listing_.ok);
}

void ImportDialog::OpenFile() {
    platform::FileRequest request;
    request.kind = platform::FileKind{QStringLiteral("*.txt"), QStringLiteral(".txt"), false};
    request.save = false;
    // An empty path means there is nothing to load, which is also the outcome when no chooseFile
    // function is set.
    const std::string path =
        services_.chooseFile ? services_.chooseFile(this, request) : std::string();
    if (!path.empty()) {
        LoadFile(path);
    }
}

// The listing reader judges the file first, and the box and the Model field change only after both
// checks, so a refused file leaves them as they were. A file with something read or ignored is
// loaded even when its listing is not ok, and the report then tells what is wrong.
bool ImportDialog::LoadFile(const std::string& path) {
    const QString shown = QFile::decodeName(QByteArray::fromStdString(path));
    const QString name = QFileInfo(shown).fileName();
    const files::DriverListing read = files::ReadDriverListingFile(path);
    if (!read.ok && read.read.empty() && read.ignored.empty()) {
        // Nothing of it is a listing: it could not be read, is empty or is no text.
        QString why = FromStd(read.message);
        // A message that already names the file is shown as it is; otherwise the path is put in
        // front, so the user can tell which file is meant.
        if (!why.contains(name)) {
            why =
                QStringLiteral("The file ") + shown + QStringLiteral(" cannot be imported: ") + why;
        }
        services_.Message(this, Title, why, platform::Icon::Exclamation);
        return false;
    }
    QFile file(shown);
    if (!file.open(QIODevice::ReadOnly)) {
        services_.Message(this, Title,
                          QStringLiteral("The file ") + shown +
                              QStringLiteral(" cannot be read: ") + file.errorString(),
                          platform::Icon::Exclamation);
        return false;
    }
    text_->setPlainText(ListingText(file.read(static_cast<qint64>(files::MaxListingBytes))));
    // A name the user typed stays. An empty field, or one still holding the last prefilled name,
    // follows the file: woofer.txt and then tweeter.txt turn "woofer" into "tweeter".
    if (model_->text().isEmpty() || model_->text() == prefilledModel_) {
        model_->setText(QFileInfo(shown).completeBaseName().left(ModelLength));
        // Read back from the field, so that the next comparison is with what the field really
        // holds.
        prefilledModel_ = model_->text();
    }
    return true;
}

bool ImportDialog::Store() {
    // The button is disabled in this case, but Store() is public and can be called without it.
    if (!listing_.ok) {
        return false;
    }
    const files::ListingDriver driver = files::DriverOfListing(
        listing_, ToStd(model_->text().trimmed()), ToStd(manufacturer_->text().trimmed()),
        ToStd(description_->text().trimmed()));
    if (!driver.problem.empty()) {
        services_.Message(this, Title,
                          QStringLiteral("The driver was not stored: ") + FromStd(driver.problem) +
                              QStringLiteral("."),
                          platform::Icon::Exclamation);
        return false;
    }
    const files::AddResult added = files::AddToLibrary(folder_, driver.file);
    // A failure returns before accept(), so the dialog stays open with its texts for another try.
    if (!added.ok) {
        services_.Message(this, Title,
                          QStringLiteral("The driver was not stored.\n") + FromStd(added.message),
                          platform::Icon::Exclamation);
        return false;
    }
    // The name is set before the signal and the dialog is accepted before it, so a receiver that
    // reloads the library finds both done.
    storedFile_ = ToStd(QFileInfo(FromStd(added.path)).fileName());
    accept();
    emit driverStored(storedFile_);
    return true;
}

}  // namespace vantor::windows
