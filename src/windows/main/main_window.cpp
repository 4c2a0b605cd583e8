/*
 * Builds the main window, takes in the driver's texts and parameters, and opens the other windows
 * of the program. Typed fs, Qts and Vas go into the shared design state when their field loses the
 * focus; DesignEvents then announces a new value and the designer is told. A parameter left out is
 * worked out from the driver details and shown as a greyed placeholder, and a non-empty
 * placeholder is the one mark by which the methods tell a derived value from a given one.
 * DataChanged records unsaved edits and decides whether leaving the program first asks to save.
 */
#include "windows/main/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QSessionManager>
#include <algorithm>
#include <array>

#include "core/alignment.h"
#include "core/design_parameters.h"
#include "core/number_text.h"
#include "core/numeric_entry.h"
#include "platform/design_events.h"
#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/layout_widgets.h"
#include "platform/messages.h"
#include "platform/numeric_field.h"
#include "platform/pointer.h"
#include "windows/about/about_box.h"
#include "windows/designer/designer_window.h"
#include "windows/designer/print_wiring.h"
#include "windows/details/driver_details_window.h"
#include "windows/library/library_window.h"
#include "windows/main/help_texts.h"
#include "windows/measure/measure_window.h"
#include "windows/tolerances/tolerances_window.h"

namespace vantor::windows {

using platform::PlaceTwips;
using platform::SSPanel;

namespace {

// Shared by the Exit menu item and the fields. A line edit takes Ctrl+X as Cut, so each field is
// also handed to RouteShortcutsToMenu with this key.
const QKeySequence ExitKey(Qt::CTRL | Qt::Key_X);

// Position and size are in twips, relative to the parent. The name becomes the Qt object name and
// must be Latin-1.
SSPanel* MakePanel(QWidget* parent, const char* name, int left, int top, int width, int height,
                   SSPanel::Bevel bevel, int bevelWidth, const QColor& fill) {
    auto* panel = new SSPanel(parent, bevel, bevelWidth, fill);
    panel->setObjectName(QLatin1String(name));
    PlaceTwips(panel, left, top, width, height);
    return panel;
}

// The rectangle carries the same layout numbers as the panels, in twips, although a QRect more
// often holds pixels.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                  int width, int height) {
    return platform::MakeLabel(parent, QLatin1String(name), caption,
                               QRect(left, top, width, height),
                               {.font = platform::ArialFont(9),
                                .alignment = Qt::AlignLeft | Qt::AlignTop,
                                .background = platform::LightGrey(),
                                .text = QColor(Qt::black)});
}

// An input field: no border of its own, 30 twips inside its inset panel.
QLineEdit* MakeField(SSPanel* panel, const char* name, int left, int top, int width, int height) {
    // The caller makes the size fit the panel. For Model the panel is 2175 by 315 and the field
    // 2115 by 255 at 30, 30, so 30 twips stay free on each side.
    QLineEdit* field =
        platform::MakeBorderlessField(panel, QLatin1String(name), QRect(left, top, width, height));
    field->setFont(platform::ArialFont(9));
    return field;
}

}  // namespace

// Drops leading blanks, then keeps at most maxLength characters; trailing blanks stay and count
// towards the limit. With a limit of 3, two blanks followed by AB12 give start 2 and end 5, so AB1
// is returned. Text made only of blanks comes back empty.
QString TrimIdentityText(const QString& text, int maxLength) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' ')) {
        ++start;
    }
    // Cut by characters: a character outside the basic plane is one character and is
    // never split into half a surrogate pair.
    qsizetype end = start;
    for (int count = 0; count < maxLength && end < text.size(); ++count) {
        // The size test comes before the look at the next unit, so a high surrogate at the very
        // end is not read past. A surrogate without its partner counts as one character.
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                          text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.mid(start, end - start);
}

// The three parts are kept beside the joined text because ShownText shortens only the name, while
// Fits measures the whole.
void SubtitleLabel::SetCaption(const QString& before, const QString& name, const QString& after) {
    before_ = before;
    name_ = name;
    after_ = after;
    setText(before + name + after);
}

// Tells whether the full text, wrapped at words, can be shown in the label. ShownText and
// paintEvent both depend on it, so what is measured here must match how QLabel draws the text.
bool SubtitleLabel::Fits() const {
    const QFontMetrics metrics = fontMetrics();
    const QRect area = contentsRect();
    // The lines the label holds, the last one allowed to be cut by a pixel or two.
    const int lines = std::max(1, qRound(area.height() / double(metrics.lineSpacing())));
    // The trial rectangle is as wide as the label but 65536 pixels tall, so only the width limits
    // the wrapping and the result shows the height the text really needs.
    const QRect needed = metrics.boundingRect(QRect(area.topLeft(), QSize(area.width(), 1 << 16)),
                                              int(alignment()) | Qt::TextWordWrap, text());
    // The height is compared with whole lines, not with the area. With a line spacing of 14 and an
    // area 26 high, 26 / 14 rounds to 2 lines, so text 28 high still passes. The width test
    // catches a long word that offers no place to break.
    return needed.width() <= area.width() && needed.height() <= lines * metrics.lineSpacing();
}

// Returns the full text when it fits, otherwise a version for a single line with the middle of the
// name cut out, so that the start and the end of the name stay readable.
QString SubtitleLabel::ShownText() const {
    if (Fits()) {
        return text();
    }
    const QFontMetrics metrics = fontMetrics();
    // The fixed parts are measured first and the name gets what is left: 285 pixels of width with
    // 200 taken leave 85. The result is negative when the fixed parts alone are too wide, hence
    // the limit at 0 below.
    const int room = contentsRect().width() - metrics.horizontalAdvance(before_ + after_);
    return before_ + metrics.elidedText(name_, Qt::ElideMiddle, std::max(room, 0)) + after_;
}

// The shortened text is only painted and never stored with setText. Storing it would make the next
// Fits call measure the cut text, and the full name would not return when there is room.
void SubtitleLabel::paintEvent(QPaintEvent* event) {
    if (Fits()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, ShownText());
}

MainWindow::MainWindow(core::DesignState& state, core::DriverDetails& details,
                       platform::Services& services, platform::DesignEvents& events,
                       const QString& commandLine, QWidget* parent)
    : QMainWindow(parent), state_(state), details_(details), services_(services), events_(events) {
    setObjectName(QStringLiteral("Cabinet1"));
    // Fixed double border: a title and a close control; no window menu, no minimise or
    // maximise button, no resizing. Set as they are: setWindowFlags would add the
    // window menu to a window with a close button.
    overrideWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    // A window manager that offers a minimise button anyway finds the window back at once.
    platform::KeepWindowInView(this);
    // A speaker file dragged from a file manager opens wherever it is dropped; the
    // fields take no dropped file names as text.
    setAcceptDrops(true);
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPointSizeF(8.25);
    setFont(windowFont);
    // The order matters: ConnectEvents binds fields and a button that CreateControls makes, and
    // the loop below reaches only widgets that exist by then, the menus among them.
    CreateControls();
    CreateMenus();
    ConnectEvents();
    // findChildren goes through all levels, so the fields inside their panels are included. A
    // widget created later gets no filter from here.
    for (QWidget* control : findChildren<QWidget*>()) {
        control->installEventFilter(this);
    }
    // findChildren does not return the window itself, so it needs its own call.
    installEventFilter(this);
    // The client area is the window of the layout; the menu bar sits above it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(platform::twips(1470), platform::twips(2295));
    // The window is not shown yet; Qt remembers the button and gives it the focus once the window
    // becomes active.
    Freq->setFocus(Qt::OtherFocusReason);

    // Start-up.
    state_.CurrentFileName = core::UntitledName;
    // Cleared only after the fields are bound, because their textChanged handlers set the flag.
    state_.DataChanged = false;
    setWindowTitle(QString::fromUtf8(core::ProductName) +
                   QStringLiteral(" - Box and Port Designer"));
    // The whole command line is taken as one path; nothing here splits it at blanks. Without one,
    // the design starts untitled.
    if (!commandLine.isEmpty()) {
        state_.SelectedFileName = platform::ToStd(commandLine);
        ReadSpeakerFile(commandLine);
    }
    UpdateSubtitle();
}

// Defined in this file because designer_ is held by a unique_ptr, whose deleter needs the complete
// DesignerWindow type.
MainWindow::~MainWindow() = default;

// Lays the window out at fixed positions in twips, 1440 to the inch, so the panel of 8955 by 4695
// measures about 6.2 by 3.3 inches. No layout manager moves the controls; a new one needs free
// space found by hand.
void MainWindow::CreateControls() {
    using Bevel = SSPanel::Bevel;
    const QColor grey = platform::LightGrey();
    const QColor cyan = platform::Cyan();

    Panel3D1 = new SSPanel(this, Bevel::Raised, 2, grey);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    // This fixed size also sets the size of the window, since the constructor gives the window's
    // layout the SetFixedSize constraint.
    Panel3D1->setFixedSize(platform::twips(8955), platform::twips(4695));
    setCentralWidget(Panel3D1);
    platform::SetColours(this, platform::SkyBlue());

    Panel3D2 = MakePanel(Panel3D1, "Panel3D2", 1920, 240, 5535, 615, Bevel::Raised, 3, grey);
    Panel3D2->SetCaption(QStringLiteral("Vantor 2.0"));
    Panel3D2->SetCaptionFont(platform::ArialFont(13.5));

    Subtitle = new SubtitleLabel(Panel3D1);
    Subtitle->setObjectName(QStringLiteral("Subtitle"));
    // Plain text keeps a name that contains markup characters from being read as rich text, which
    // would also make the drawn text differ from what Fits measures.
    Subtitle->setTextFormat(Qt::PlainText);
    Subtitle->setFont(platform::ArialFont(9));
    platform::SetColours(Subtitle, platform::LightGrey(), Qt::black);
    // The height of 435 twips is 21.75 points, room for about two lines of 9-point text.
    PlaceTwips(Subtitle, 2400, 960, 4275, 435);
    Subtitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Subtitle->setWordWrap(true);

    MakeLabel(Panel3D1, "Label1", QStringLiteral("Model :"), 240, 1740, 735, 255);
    Panel3D3 = MakePanel(Panel3D1, "Panel3D3", 960, 1680, 2175, 315, Bevel::Inset, 1, cyan);
    Model = MakeField(Panel3D3, "Model", 30, 30, 2115, 255);

    MakeLabel(Panel3D1, "Label2", QStringLiteral("Manufacturer :"), 3480, 1740, 1335, 255);
    Panel3D4 = MakePanel(Panel3D1, "Panel3D4", 4800, 1680, 3795, 315, Bevel::Inset, 1, cyan);
    Manuf = MakeField(Panel3D4, "Manuf", 30, 30, 3735, 255);

    MakeLabel(Panel3D1, "Label3", QStringLiteral("Desc :"), 300, 2280, 615, 255);
    Panel3D5 = MakePanel(Panel3D1, "Panel3D5", 960, 2220, 3675, 315, Bevel::Inset, 1, cyan);
    Desc = MakeField(Panel3D5, "Desc", 30, 30, 3615, 255);

    MakeLabel(Panel3D1, "Label4", QStringLiteral("Serial No :"), 4860, 2280, 975, 255);
    Panel3D6 = MakePanel(Panel3D1, "Panel3D6", 5820, 2220, 2775, 315, Bevel::Inset, 1, cyan);
    Serial = MakeField(Panel3D6, "Serial", 30, 30, 2715, 255);

    MakeLabel(Panel3D1, "Label6", QStringLiteral("fs :"), 660, 2820, 255, 255);
    Panel3D7 = MakePanel(Panel3D1, "Panel3D7", 960, 2760, 675, 310, Bevel::Inset, 1, cyan);
    fs_text = MakeField(Panel3D7, "fs_text", 30, 30, 615, 255);
    MakeLabel(Panel3D1, "Label7", QStringLiteral("Hz"), 1680, 2820, 255, 255);

    MakeLabel(Panel3D1, "Label8", QStringLiteral("Qts :"), 2160, 2820, 465, 255);
    Panel3D8 = MakePanel(Panel3D1, "Panel3D8", 2640, 2760, 675, 315, Bevel::Inset, 1, cyan);
    Qts_text = MakeField(Panel3D8, "Qts_text", 30, 30, 615, 255);

    MakeLabel(Panel3D1, "Label9", QStringLiteral("Vas :"), 3480, 2820, 465, 255);
    Panel3D9 = MakePanel(Panel3D1, "Panel3D9", 3960, 2760, 675, 315, Bevel::Inset, 1, cyan);
    Vas_text = MakeField(Panel3D9, "Vas_text", 30, 30, 615, 255);
    MakeLabel(Panel3D1, "Label10", QStringLiteral("Ltrs"), 4680, 2820, 465, 255);

    Freq = new QPushButton(QStringLiteral("Frequency &Response Graphs"), Panel3D1);
    Freq->setObjectName(QStringLiteral("Freq"));
    Freq->setFont(platform::ArialFont(9));
    Freq->setAutoDefault(false);
    PlaceTwips(Freq, 3120, 3720, 2655, 375);

    Help_Line = MakeLabel(Panel3D1, "Help_Line", QString(), 120, 4320, 855, 225);
    Help_Line->setFont(platform::ArialFont(9, false));

    // Focus order: the button, the seven fields, back to the button.
    const std::array<QWidget*, 9> order{Freq,    Model,    Manuf,    Desc, Serial,
                                        fs_text, Qts_text, Vas_text, Freq};
    // Each call puts one widget directly after the one before it, so the pairs are linked from
    // front to back. Nine entries give eight calls; the last, with i at 7, links Vas_text to Freq
    // and closes the ring.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
}

void MainWindow::CreateMenus() {
    // Menus are drawn in the desktop's menu font and colours, not in the window's.
    // Marked as set in full, or the bar would inherit the window's own.
    QFont menuFont = QApplication::font(menuBar());
    menuFont.setResolveMask(QFont::AllPropertiesResolved);
    menuBar()->setFont(menuFont);
    QPalette menuPalette = QApplication::palette(menuBar());
    menuPalette.setResolveMask(~QPalette::ResolveMask(0));
    menuBar()->setPalette(menuPalette);

    // The action belongs to the window, because adding an action to a menu does not hand over its
    // ownership.
    auto addAction = [this](QMenu* menu, const char* name, const QString& caption) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        menu->addAction(action);
        return action;
    };

    MNU_File = menuBar()->addMenu(QStringLiteral("&File"));
    MNU_File->setObjectName(QStringLiteral("MNU_File"));
    New_Speaker = addAction(MNU_File, "New_Speaker", QStringLiteral("&New Speaker"));
    Open_Speaker_File =
        addAction(MNU_File, "Open_Speaker_File", QStringLiteral("&Open Speaker File ..."));
    // The files last opened or saved, read from their list each time the File menu opens.
    Recent_Files = MNU_File->addMenu(QStringLiteral("Recent &Files"));
    Recent_Files->setObjectName(QStringLiteral("Recent_Files"));
    // The submenu and the action that opens it are separate objects, so each has to be given the
    // name.
    Recent_Files->menuAction()->setObjectName(QStringLiteral("Recent_Files"));
    connect(MNU_File, &QMenu::aboutToShow, this, &MainWindow::FillRecentFiles);
    // Filled once here as well, so the list is not left waiting for the first time the File menu
    // opens.
    FillRecentFiles();
    sep1 = MNU_File->addSeparator();
    sep1->setObjectName(QStringLiteral("sep1"));
    Save_Speaker_File =
        addAction(MNU_File, "Save_Speaker_File", QStringLiteral("&Save Speaker File"));
    Save_Speaker_File->setShortcut(QKeySequence(Qt::Key_F12));
    Save_Speaker_File_As =
        addAction(MNU_File, "Save_Speaker_File_As", QStringLiteral("Save Speaker File &As ..."));
    sep2 = MNU_File->addSeparator();
    sep2->setObjectName(QStringLiteral("sep2"));
    Exit_prog = addAction(MNU_File, "Exit_prog", QStringLiteral("E&xit"));
    Exit_prog->setShortcut(ExitKey);

    // The driver's details beyond fs, Qts and Vas, in a window of their own.
    MNU_Driver = menuBar()->addMenu(QStringLiteral("&Driver"));
    MNU_Driver->setObjectName(QStringLiteral("MNU_Driver"));
    Driver_Details = addAction(MNU_Driver, "Driver_Details", QStringLiteral("&Details…"));
    Driver_Library = addAction(MNU_Driver, "Driver_Library", QStringLiteral("&Library…"));
    Driver_Measure =
        addAction(MNU_Driver, "Driver_Measure", QStringLiteral("&Measure From Impedance…"));
    Driver_Tolerances = addAction(MNU_Driver, "Driver_Tolerances", QStringLiteral("&Tolerances…"));

    MNU_Help = menuBar()->addMenu(QStringLiteral("&Help"));
    MNU_Help->setObjectName(QStringLiteral("MNU_Help"));
    Hint = addAction(MNU_Help, "Hint", QStringLiteral("&Hint"));
    Glossary = addAction(MNU_Help, "Glossary", QStringLiteral("&Glossary"));
    About = addAction(MNU_Help, "About", QStringLiteral("&About"));

    // The lambdas drop the checked flag that triggered sends, and also the bool that Save and
    // ExitCheck return, which matters only to their other callers.
    connect(New_Speaker, &QAction::triggered, this, [this] { New(); });
    connect(Open_Speaker_File, &QAction::triggered, this, [this] { Open(); });
    connect(Save_Speaker_File, &QAction::triggered, this, [this] { Save(); });
    connect(Save_Speaker_File_As, &QAction::triggered, this, [this] { SaveAs(); });
    connect(Exit_prog, &QAction::triggered, this, [this] { ExitCheck(); });
    connect(Driver_Details, &QAction::triggered, this, &MainWindow::ShowDriverDetails);
    connect(Driver_Library, &QAction::triggered, this, &MainWindow::ShowLibrary);
    connect(Driver_Measure, &QAction::triggered, this, &MainWindow::ShowMeasure);
    connect(Driver_Tolerances, &QAction::triggered, this, &MainWindow::ShowTolerances);
    connect(Hint, &QAction::triggered, this, &MainWindow::ShowHint);
    connect(Glossary, &QAction::triggered, this, &MainWindow::ShowGlossary);
    connect(About, &QAction::triggered, this, [this] { ShowAboutBox(state_, services_, this); });
}

// The window is built on first use and then kept, so its signal is connected once. It is reached
// from the Driver menu and from the designer's View menu.
void MainWindow::ShowDriverDetails() {
    if (detailsWindow_ == nullptr) {
        detailsWindow_ = new DriverDetailsWindow(state_, details_, events_, services_, this);
        // Handed over as a function, not as values, so the details window gets the fields as they
        // stand at the moment it asks.
        detailsWindow_->SetGivenBoxParameters([this] { return GivenBoxParameters(); });
        // The designer's views that use the details draw them as they change.
        connect(detailsWindow_, &DriverDetailsWindow::detailsChanged, this, [this] {
            if (designer_ != nullptr && designer_->isVisible()) {
                designer_->RedrawAll();
            }
        });
    }
    // Refreshed on each request, as the design may have changed since the window was last shown.
    // raise and activateWindow matter when it is already open behind another window, where show
    // alone does nothing.
    detailsWindow_->Refresh();
    detailsWindow_->show();
    detailsWindow_->raise();
    detailsWindow_->activateWindow();
}

void MainWindow::ShowLibrary() {
    if (libraryWindow_ == nullptr) {
        // The library gets a function that reads the fields, so it sees the current driver and not
        // the one from the time the window was built. A driver chosen there comes back through
        // driverChosen into UseDriver.
        libraryWindow_ = new LibraryWindow(
            state_, details_, services_, [this] { return DriverTexts(); }, files::LibraryFolder(),
            this);
        connect(libraryWindow_, &LibraryWindow::driverChosen, this, &MainWindow::UseDriver);
    }
    libraryWindow_->show();
    libraryWindow_->raise();
    libraryWindow_->activateWindow();
}

void MainWindow::ShowMeasure() {
    if (measureWindow_ == nullptr) {
        // The two functions in braces are the window's way to and from the fields: the first reads
        // the current driver, the second puts a measured one in place.
        measureWindow_ =
            new MeasureWindow(details_,
                              {[this] { return DriverTexts(); },
                               [this](const files::SpeakerFile& driver) { UseDriver(driver); }},
                              services_, this);
    }
    measureWindow_->show();
    measureWindow_->raise();
    measureWindow_->activateWindow();
}

void MainWindow::ShowTolerances() {
    if (tolerancesWindow_ == nullptr) {
        tolerancesWindow_ = new TolerancesWindow(state_, events_, services_, this);
        connect(tolerancesWindow_, &TolerancesWindow::tolerancesChanged, this, [this] {
            if (designer_ != nullptr && designer_->isVisible()) {
                designer_->RedrawAll();
            }
        });
    }
    // Brought up to date before it is shown, as with the driver details, since the window outlives
    // its closing.
    tolerancesWindow_->Refresh();
    tolerancesWindow_->show();
    tolerancesWindow_->raise();
    tolerancesWindow_->activateWindow();
}

void MainWindow::ConnectEvents() {
    // The numbers are the longest texts kept, in characters. They are applied when the field is
    // left, not while typing, so a longer text can stand in a field that still has the focus.
    BindIdentityField(Model, 20, QStringLiteral("Enter Model Number of Speaker"));
    BindIdentityField(Manuf, 50, QStringLiteral("Enter Manufacturer's name"));
    BindIdentityField(Desc, 50,
                      QStringLiteral("Enter Description of Speaker i.e. Size, RMS Power ..."));
    BindIdentityField(Serial, 35, QStringLiteral("Enter Speaker's serial number"));
    BindParameterField(fs_text, &MainWindow::fs_text_LostFocus,
                       QStringLiteral("Enter Speaker's free air resonance frequency in Hertz"));
    BindParameterField(Qts_text, &MainWindow::Qts_text_LostFocus,
                       QStringLiteral("Enter Total Driver Q Factor"));
    BindParameterField(Vas_text, &MainWindow::Vas_text_LostFocus,
                       QStringLiteral("Enter Compliance Equivalent Volume. 1 cu ft = 28.31 Ltrs "));
    platform::InstallNumericKeyFilter(fs_text, services_);

    services_.Focus().OnGainFocus(Freq, [this] {
        ShowHelp(QStringLiteral("Space Bar or Click to display Frequency Response Graphs"));
    });
    // Alt+R leaves the field first, so a value just typed is committed before the click.
    platform::TakeFocusOnAccessKey(Freq);
    connect(Freq, &QPushButton::clicked, this, &MainWindow::OpenDesigner);

    connect(qApp, &QGuiApplication::commitDataRequest, this, &MainWindow::CommitDataRequest);
    // fs, Qts and Vas left out follow the details wherever they change.
    connect(&events_, &platform::DesignEvents::DetailsChanged, this,
            &MainWindow::DeriveBoxParameters);
}

void MainWindow::BindIdentityField(QLineEdit* field, int maxLength, const QString& help) {
    platform::FocusEvents& focus = services_.Focus();
    focus.OnGainFocus(field, [this, help] { ShowHelp(help); });
    focus.OnLoseFocus(field, [this, field, maxLength] {
        field->setText(TrimIdentityText(field->text(), maxLength));
        // A field that is not being edited shows the start of its text.
        field->setCursorPosition(0);
        ShowHelp(QString());
    });
    // A setText from the program that alters the text also arrives here and marks the design as
    // changed. Code that fills a field without meaning an edit must restore the flag afterwards,
    // as DeriveBoxParameters does.
    connect(field, &QLineEdit::textChanged, this, [this] { state_.DataChanged = true; });
    platform::RouteShortcutsToMenu(field, {ExitKey});
}

// The flag for unsaved data is set at each keystroke, but the value itself is committed by
// lostFocus only when the field is left. Until then the design state still holds the old number.
void MainWindow::BindParameterField(QLineEdit* field, void (MainWindow::*lostFocus)(),
                                    const QString& help) {
    platform::FocusEvents& focus = services_.Focus();
    focus.OnGainFocus(field, [this, help] { ShowHelp(help); });
    focus.OnLoseFocus(field, [this, lostFocus] { (this->*lostFocus)(); });
    connect(field, &QLineEdit::textChanged, this, [this] { state_.DataChanged = true; });
    platform::RouteShortcutsToMenu(field, {ExitKey});
}

namespace {

// Stores a committed driver parameter; the open windows that show the driver hear of a
// new value through `events`.
void StoreParameter(float& parameter, double committed, platform::DesignEvents& events) {
    // Narrowed before the comparison, because the state holds floats. A typed 0.1 becomes about
    // 0.1000000015 as a float and would never equal the double 0.1, so each visit to the field
    // would announce a change.
    const auto value = static_cast<float>(committed);
    if (value == parameter) {
        return;
    }
    parameter = value;
    // Sent after the value is stored, so that listeners reading the state find the new one.
    emit events.DesignChanged();
}

}  // namespace

// The three handlers differ only in the field and in the state member, which is passed by
// reference so that the commit can write it.
void MainWindow::fs_text_LostFocus() {
    CommitParameterField(fs_text, state_.fs);
}

void MainWindow::Qts_text_LostFocus() {
    CommitParameterField(Qts_text, state_.Qts);
}

void MainWindow::Vas_text_LostFocus() {
    CommitParameterField(Vas_text, state_.Vas);
}

// A field left blank while it shows a derived value keeps that value instead of being committed as
// an entry. With a derived 32 in grey, leaving the field empty changes nothing; typing 35 removes
// the grey text, stores 35 and derives the other parameters afresh from it.
void MainWindow::CommitParameterField(QLineEdit* field, float& value) {
    const bool derivedShown = !field->placeholderText().isEmpty();
    if (!(derivedShown && field->text().trimmed().isEmpty())) {
        // Typed over, the value is given again.
        field->setPlaceholderText(QString());
        field->setToolTip(QString());
        StoreParameter(value, platform::CommitNumericField(field), events_);
        // Must follow the clearing of the placeholder and the storing of the value:
        // GivenBoxParameters looks at both to decide what has been given.
        DeriveBoxParameters();
    }
    // Runs at each loss of focus, even when nothing was stored. DeriveBoxParameters may already
    // have made the same call if a value moved.
    DriverCommitted();
}

// Returns fs, Qts and Vas in the order DeriveDesignParameters takes them, with 0 for a value that
// is itself derived. Given 35, a derived Qts and 60, the result is 35, 0, 60. Passing the derived
// number on would let a result serve as its own input.
std::array<double, 3> MainWindow::GivenBoxParameters() const {
    const auto given = [](const QLineEdit* field, float value) {
        return field->placeholderText().isEmpty() ? static_cast<double>(value) : 0.0;
    };
    return {given(fs_text, state_.fs), given(Qts_text, state_.Qts), given(Vas_text, state_.Vas)};
}

// Works out the missing parameters from the given ones and the driver details, after a commit and
// whenever the details change. Each field then takes one of three ways: a derived value is shown
// in grey, a derived value that has lost its source is removed, or the field is left as it is.
void MainWindow::DeriveBoxParameters() {
    // Showing a derived value is no edit of the design.
    const bool changed = state_.DataChanged;
    // Taken once before the loop, because the loop changes the placeholders that
    // GivenBoxParameters reads.
    const std::array<double, 3> given = GivenBoxParameters();
    const std::vector<core::DerivedBoxParameter> derived = core::DerivedBoxParameters(
        core::DeriveDesignParameters(given[0], given[1], given[2], details_), details_);
    struct Target {
        core::DriverParameter parameter;
        QLineEdit* field;
        float& value;
    };
    // The value member is a reference into the design state, so assigning to it in the loop
    // changes the design even though the array is const.
    const std::array<Target, 3> targets{{{core::DriverParameter::Fs, fs_text, state_.fs},
                                         {core::DriverParameter::Qts, Qts_text, state_.Qts},
                                         {core::DriverParameter::Vas, Vas_text, state_.Vas}}};
    bool moved = false;
    for (const Target& target : targets) {
        const auto found = std::find_if(
            derived.begin(), derived.end(),
            [&target](const auto& candidate) { return candidate.parameter == target.parameter; });
        QLineEdit* field = target.field;
        // Starts as the current value, so a field that takes neither branch counts as not moved.
        float stored = target.value;
        if (found != derived.end()) {
            // An empty field or a 0 gives way to the derived value, shown greyed.
            if (core::CommitNumericField(platform::ToStd(field->text())).value <= 0.0) {
                // Qt shows a placeholder only in an empty field, so a 0 left standing would hide
                // the derived value.
                field->setText(QString());
            }
            QPalette palette = field->palette();
            palette.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
            field->setPalette(palette);
            field->setPlaceholderText(platform::FromStd(found->text));
            field->setToolTip(platform::FromStd(core::DerivedFromText(found->from)));
            // The number comes from found->value and is not read back from the text on show, so
            // any rounding for display stays out of the design.
            stored = core::StoreSingle(found->value);
        } else if (!field->placeholderText().isEmpty()) {
            // What the value came from is gone: the field is empty again.
            field->setPlaceholderText(QString());
            field->setToolTip(QString());
            stored =
                static_cast<float>(core::CommitNumericField(platform::ToStd(field->text())).value);
        }
        if (stored != target.value) {
            target.value = stored;
            moved = true;
        }
    }
    // Clearing a field above fires its textChanged handler, which sets DataChanged. The earlier
    // state is put back before anyone is told, so real unsaved edits stay marked and a mere
    // display does not count as one.
    state_.DataChanged = changed;
    // Deriving the same numbers again ends here without a signal or a redraw.
    if (!moved) {
        return;
    }
    // One signal covers all three parameters and is sent after the loop, so listeners never see a
    // half-updated set. It is DesignChanged, not the DetailsChanged signal that calls this method,
    // so it does not lead straight back here.
    emit events_.DesignChanged();
    DriverCommitted();
    // Redraws only with usable parameters, the same condition OpenDesigner sets before it shows
    // the designer at all.
    if (designer_ != nullptr && designer_->isVisible() &&
        core::CheckParameters(state_).AllUsable()) {
        designer_->RedrawAll();
    }
}

void MainWindow::DriverCommitted() {
    // What the designer's canvas says about the driver stays true.
    if (designer_ != nullptr) {
        designer_->DriverChanged();
    }
}

void MainWindow::ShowHelp(const QString& text) {
    // The help line grows and shrinks with its text.
    Help_Line->setText(text);
    // No layout manages this label, so it has to be resized here; at its first width of 855 twips
    // the longer help texts would be cut off.
    Help_Line->adjustSize();
}

// Reads the fields and not the design state, so text that is typed but not yet committed is
// included. The library, the measuring window and the printed report get the driver from here.
files::FieldTexts MainWindow::DriverTexts() const {
    files::FieldTexts texts;
    texts.Model = platform::ToStd(Model->text());
    texts.Manuf = platform::ToStd(Manuf->text());
    texts.Desc = platform::ToStd(Desc->text());
    texts.Serial = platform::ToStd(Serial->text());
    // A field that shows a derived value writes it, so that a file read by a version
    // without the derivation holds the whole driver.
    const auto text = [](const QLineEdit* field) {
        // An empty field with the placeholder 32.5 yields 32.5, while typed text wins over any
        // placeholder. Blanks alone count as empty, the same rule as in CommitParameterField.
        const bool derived =
            !field->placeholderText().isEmpty() && field->text().trimmed().isEmpty();
        return platform::ToStd(derived ? field->placeholderText() : field->text());
    };
    texts.fs_text = text(fs_text);
    texts.Qts_text = text(Qts_text);
    texts.Vas_text = text(Vas_text);
    return texts;
}

void MainWindow::OpenDesigner() {
    platform::BusyPointer busy({this});
    // The designer counts the focus of box 1's volume afresh from every opening, also
    // from one that the check below refuses.
    state_.VbFocusCount = 0;

    // Each failing parameter takes the focus in turn; the last one keeps it.
    const core::ParameterCheck check = core::CheckParameters(state_);
    // The order Vas, Qts, fs makes the topmost failure win: if Vas and fs both fail, the focus
    // ends in fs. The check was taken before the focus moves, so commits set off by leaving a
    // field do not alter the decision below.
    if (!check.vasUsable) {
        Vas_text->setFocus(Qt::OtherFocusReason);
    }
    if (!check.qtsUsable) {
        Qts_text->setFocus(Qt::OtherFocusReason);
    }
    if (!check.fsUsable) {
        fs_text->setFocus(Qt::OtherFocusReason);
    }
    if (!check.AllUsable()) {
        services_.beep();
        return;
    }
    EnsureDesigner()->ShowDesign(GraphTitle(), busy);
}

// The separators stay even when a field is empty: a model A and a description C without a
// manufacturer give A and C with four blanks between them.
QString MainWindow::GraphTitle() const {
    return Model->text() + QStringLiteral("  ") + Manuf->text() + QStringLiteral("  ") +
           Desc->text();
}

// Creates the designer at the first opening and returns the same one afterwards, so each signal is
// connected once. Other methods must test designer_ for null, because it stays null until then.
DesignerWindow* MainWindow::EnsureDesigner() {
    if (!designer_) {
        designer_ = std::make_unique<DesignerWindow>(state_, details_, services_, events_);
        connect(designer_.get(), &DesignerWindow::speakerFileDropped, this,
                [this](const std::string& path) { OpenDroppedFile(path); });
        // The report prints the fields as they stand when Print > Report is chosen.
        DesignerWindow* designer = designer_.get();
        // The lambda may keep the plain pointer because the designer is also the sender: the
        // connection ends when the designer is destroyed.
        connect(designer, &DesignerWindow::printRequested, this,
                [this, designer](DesignerWindow::PrintKind kind) {
                    PrintFromDesigner(*designer, kind, DriverTexts());
                });
        // The designer's View menu opens the same Driver Details window as Driver > Details.
        connect(designer, &DesignerWindow::driverDetailsRequested, this,
                &MainWindow::ShowDriverDetails);
    }
    return designer_.get();
}

void MainWindow::ShowHint() {
    services_.Message(this, HintTitle(), HintText(), platform::Icon::Information);
}

void MainWindow::ShowGlossary() {
    services_.Message(this, GlossaryTitle(), GlossaryText(), platform::Icon::Information);
}

// Returns GoOn at once when nothing is unsaved. Otherwise attempt completes the question, so exit
// gives: You are trying to exit without saving data !!
MainWindow::SaveAnswer MainWindow::AskToSave(const QString& attempt) {
    if (!state_.DataChanged) {
        return SaveAnswer::GoOn;
    }
    services_.beep();
    const QString lineBreak = state_.LineBreak.empty() ? QString::fromUtf8(core::LineBreakText)
                                                       : platform::FromStd(state_.LineBreak);
    const platform::Answer answer = services_.Message(
        this, QString::fromUtf8(core::ProductName),
        QStringLiteral("You are trying to ") + attempt + QStringLiteral(" without saving data !!") +
            lineBreak + QStringLiteral("Would you like to save your data ?"),
        platform::Icon::Exclamation, platform::Buttons::YesNoCancel);
    switch (answer) {
        case platform::Answer::Yes:
            // Go on only when the work was really written; a cancelled save dialog or a
            // failed write brings the user back with the work intact.
            return Save() ? SaveAnswer::GoOn : SaveAnswer::Stay;
        // DataChanged stays set after No, so a second call would ask again; on the way out the
        // ending_ flag prevents that.
        case platform::Answer::No:
            return SaveAnswer::GoOn;
        // Cancel and any other answer count as staying, so unsaved work is given up only on a
        // plain No.
        default:
            return SaveAnswer::Stay;
    }
}

MainWindow::SaveAnswer MainWindow::AskBeforeExit() {
    return AskToSave(QStringLiteral("exit"));
}

// Serves both the Exit menu item and closeEvent. True means the program is ending, false that the
// user stays and nothing has been closed.
bool MainWindow::ExitCheck() {
    if (ending_) {
        return true;
    }
    if (AskBeforeExit() == SaveAnswer::Stay) {
        return false;
    }
    EndProgram();
    return true;
}

void MainWindow::EndProgram() {
    // Set before anything else, because quit in Qt 6 first closes the windows. The resulting
    // closeEvent comes back to ExitCheck, which would otherwise put the question a second time
    // after a No.
    ending_ = true;
    // Every window goes at once; none of them gets a say.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Hiding sends no close event, so no window can refuse or ask something at this point.
        window->hide();
    }
    // Only asks the event loop to stop; control still returns to ExitCheck and closeEvent, which
    // finish normally.
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (ExitCheck()) {
        event->accept();
    } else {
        // An ignored close event leaves the window open with its data untouched.
        event->ignore();
    }
}

// The test of allowsInteraction stands last because it asks the session manager for leave to talk
// to the user, which has to be given back with release. It is therefore requested only when there
// is something to ask; if it is refused, the session ends without a question.
void MainWindow::CommitDataRequest(QSessionManager& manager) {
    // The desktop session is ending: offer to save, and keep the session from ending
    // when the user stays.
    if (ending_ || !state_.DataChanged || !manager.allowsInteraction()) {
        return;
    }
    const SaveAnswer answer = AskBeforeExit();
    // Given back only after the question and any save dialog are done, since other programs may be
    // waiting for their turn with the user. EndProgram is not called here; ending the programs is
    // left to the session.
    manager.release();
    if (answer == SaveAnswer::Stay) {
        manager.cancel();
    }
}

}  // namespace vantor::windows
