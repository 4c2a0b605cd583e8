#include "windows/details/driver_details_window.h"

#include <QStringList>

#include <QApplication>
#include <QKeyEvent>
#include <optional>

#include "core/design_parameters.h"
#include "core/number_text.h"
#include "core/numeric_entry.h"
#include "platform/design_events.h"
#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/layout_widgets.h"
#include "platform/messages.h"
#include "platform/numeric_field.h"

namespace vantor::windows {

using core::DetailField;
using core::DriverParameter;
using platform::PlaceTwips;
using platform::SSPanel;

namespace {

// Layout in twips. The first eight rows keep the places they have always had; Qms, Mms,
// Cms, Rms, Vd and EBP follow below them, and the warning, the Close button and the help
// line below those.
constexpr int WindowWidth = 5880;
constexpr int WindowHeight = 8220;
constexpr int FirstRowTop = 300;
constexpr int RowPitch = 420;
constexpr int LabelLeft = 240;
constexpr int LabelWidth = 1380;
constexpr int PanelLeft = 1680;
constexpr int PanelWidth = 1095;
constexpr int PanelHeight = 315;
constexpr int UnitLeft = 2880;
constexpr int UnitWidth = 2760;
constexpr int TextHeight = 255;

struct FieldLook {
    std::optional<DetailField> field;          // none: derived only
    std::optional<DriverParameter> parameter;  // none: the drive level
    // The controls are named <name>_Label, <name>_Panel, <name>_text, ...
    const char* name = nullptr;
    const char16_t* caption = nullptr;
    const char16_t* unit = nullptr;  // empty: no unit label
    const char* help = nullptr;
};

using P = DriverParameter;

// In window order, top to bottom; each caption's access key is its own.
constexpr std::array<FieldLook, DriverDetailsWindow::RowCount> Looks{{
    {DetailField::Re, P::Re, "Re", u"&Re :", u"\u03A9", "Enter voice coil DC resistance in ohms"},
    {DetailField::Le, P::Le, "Le", u"&Le :", u"mH",
     "Enter voice coil inductance in millihenries (0 allowed)"},
    {DetailField::Bl, P::Bl, "Bl", u"&Bl :", u"T\u00B7m", "Enter force factor in tesla metres"},
    {DetailField::Sd, P::Sd, "Sd", u"&Sd :", u"cm\u00B2",
     "Enter effective cone area in square centimetres"},
    {DetailField::Xmax, P::Xmax, "Xmax", u"&Xmax :", u"mm, one way",
     "Enter linear excursion in millimetres, one way (peak)"},
    {DetailField::Pe, P::Pe, "Pe", u"&Pe :", u"W", "Enter thermal power rating in watts"},
    {DetailField::Qes, P::Qes, "Qes", u"&Qes :", u"",
     "Enter electrical Q factor; it must exceed Qts"},
    {DetailField::Volts, std::nullopt, "Volts", u"&Drive level :", u"V RMS",
     "Enter drive level in volts RMS; empty means 2.83 V"},
    {DetailField::Qms, P::Qms, "Qms", u"Q&ms :", u"",
     "Enter mechanical Q factor; it must exceed Qts"},
    {DetailField::Mms, P::Mms, "Mms", u"M&ass Mms :", u"g",
     "Enter moving mass with the air load in grams"},
    {DetailField::Cms, P::Cms, "Cms", u"C&ompl. Cms :", u"mm/N",
     "Enter suspension compliance in mm per newton"},
    {DetailField::Rms, P::Rms, "Rms", u"Resis&t. Rms :", u"kg/s",
     "Enter mechanical resistance in kg per second"},
    {std::nullopt, P::Vd, "Vd", u"&Vd :", u"cm\u00B3",
     "Displaced volume Sd \u00B7 Xmax, derived only"},
    {std::nullopt, P::Ebp, "EBP", u"&EBP :", u"Hz", "Efficiency bandwidth fs / Qes, derived only"},
}};

QString Name(const char* base, const char* suffix) {
    return QLatin1String(base) + QLatin1String(suffix);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                  int width, int height) {
    return platform::MakeLabel(parent, name, caption, QRect(left, top, width, height),
                               {.font = platform::ArialFont(9),
                                .alignment = Qt::AlignLeft | Qt::AlignTop,
                                .background = platform::LightGrey(),
                                .text = QColor(Qt::black)});
}

// A text of blanks, tabs and line breaks only, which stands for no value.
bool IsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

}  // namespace

DriverDetailsWindow::DriverDetailsWindow(core::DesignState& state, core::DriverDetails& details,
                                         platform::DesignEvents& events,
                                         platform::Services& services, QWidget* parent)
    : QDialog(parent), state_(state), details_(details), events_(events), services_(services) {
    setObjectName(QStringLiteral("DriverDetails"));
    // A title bar with a close button: no window menu, no minimise or maximise button.
    platform::MakeFixedDialog(this);
    setModal(false);
    setWindowTitle(QStringLiteral("Driver Details"));
    setFont(platform::ArialFont(9));
    setFixedSize(platform::twips(WindowWidth), platform::twips(WindowHeight));
    CreateControls();
    Refresh();
    rows_.front().text->setFocus(Qt::OtherFocusReason);
    // The warning compares Qes with what fs, Qts and Vas give: it follows them too.
    connect(&events_, &platform::DesignEvents::DesignChanged, this,
            &DriverDetailsWindow::UpdateWarning);
    // A detail changed elsewhere (the drive level in the Filters window) shows at once;
    // the field being typed in keeps its text.
    connect(&events_, &platform::DesignEvents::DetailsChanged, this, [this] {
        if (!isVisible()) {
            return;
        }
        const bool changed = state_.DataChanged;
        for (Row& row : rows_) {
            const QString stored = StoredText(row);
            if (row.text->hasFocus() || row.text->text() == stored) {
                continue;
            }
            row.text->setText(stored);
            row.text->setCursorPosition(0);
        }
        state_.DataChanged = changed;
        UpdateWarning();
    });
}

DriverDetailsWindow::~DriverDetailsWindow() {
    // The controls outlive this part of the window for a moment; a focus move while they
    // go must not reach handlers of a window that is no longer whole.
    platform::FocusEvents& focus = services_.Focus();
    for (Row& row : rows_) {
        focus.OnGainFocus(row.text, {});
        focus.OnLoseFocus(row.text, {});
    }
    focus.OnGainFocus(close_, {});
}

void DriverDetailsWindow::CreateControls() {
    panel_ = new SSPanel(this, SSPanel::Bevel::Raised, 2, platform::LightGrey());
    panel_->setObjectName(QStringLiteral("Panel3D1"));
    PlaceTwips(panel_, 0, 0, WindowWidth, WindowHeight);

    for (std::size_t i = 0; i < Looks.size(); ++i) {
        const FieldLook& look = Looks[i];
        Row& row = rows_[i];
        row.field = look.field;
        row.parameter = look.parameter;
        row.help = QString::fromUtf8(look.help);
        const int top = FirstRowTop + RowPitch * static_cast<int>(i);
        row.label = MakeLabel(panel_, Name(look.name, "_Label"), QString::fromUtf16(look.caption),
                              LabelLeft, top + 60, LabelWidth, TextHeight);
        row.panel = new SSPanel(panel_, SSPanel::Bevel::Inset, 1, platform::Cyan());
        row.panel->setObjectName(Name(look.name, "_Panel"));
        PlaceTwips(row.panel, PanelLeft, top, PanelWidth, PanelHeight);
        // An input field: no border of its own, 30 twips inside its inset panel.
        row.text = platform::MakeBorderlessField(row.panel, Name(look.name, "_text"),
                                                 QRect(30, 30, PanelWidth - 60, PanelHeight - 60));
        row.text->setFont(platform::ArialFont(9));
        row.label->setBuddy(row.text);
        const QString unit = QString::fromUtf16(look.unit);
        if (!unit.isEmpty()) {
            row.unit = MakeLabel(panel_, Name(look.name, "_Unit"), unit, UnitLeft, top + 60,
                                 UnitWidth, TextHeight);
        }
        BindField(row, row.help);
        if (!row.field) {
            row.text->setReadOnly(true);
        }
    }
    // Without a drive level the quantities use 2.83 V, which the empty field shows greyed.
    rows_[static_cast<std::size_t>(DetailField::Volts)].text->setPlaceholderText(
        platform::FromStd(core::PlainDouble(core::DefaultDriveVolts, false)));

    // Room for the Bl and Qes check and a few contradictions, wrapped.
    warning_ = MakeLabel(panel_, QStringLiteral("Qes_Warning"), QString(), LabelLeft, 6240,
                         WindowWidth - 2 * LabelLeft, 960);
    warning_->setWordWrap(true);
    platform::SetColours(warning_, platform::LightGrey(), QColor(128, 0, 0));
    warning_->hide();

    close_ = new QPushButton(QStringLiteral("&Close"), panel_);
    close_->setObjectName(QStringLiteral("Close_Button"));
    close_->setFont(platform::ArialFont(9));
    // Enter in a field must not close the window.
    close_->setAutoDefault(false);
    close_->setDefault(false);
    PlaceTwips(close_, (WindowWidth - 1200) / 2, 7320, 1200, 375);
    platform::TakeFocusOnAccessKey(close_);
    connect(close_, &QPushButton::clicked, this, [this] { reject(); });
    services_.Focus().OnGainFocus(
        close_, [this] { ShowHelp(QStringLiteral("Space Bar or Click to close this window")); });

    helpLine_ = MakeLabel(panel_, QStringLiteral("Help_Line"), QString(), 120, 7860, 855, 225);
    helpLine_->setFont(platform::ArialFont(9, false));

    // Focus order: the fields top to bottom, then the button, then round again.
    for (std::size_t i = 0; i + 1 < rows_.size(); ++i) {
        setTabOrder(rows_[i].text, rows_[i + 1].text);
    }
    setTabOrder(rows_.back().text, close_);
}

void DriverDetailsWindow::BindField(Row& row, const QString& help) {
    platform::InstallNumericKeyFilter(row.text, services_);
    // Installed after the key filter, so it sees Esc first.
    row.text->installEventFilter(this);
    platform::FocusEvents& focus = services_.Focus();
    // A field showing a derived value says where it came from.
    focus.OnGainFocus(row.text, [this, help, &row] {
        ShowHelp(row.derivedFrom.isEmpty() ? help : row.derivedFrom);
    });
    focus.OnLoseFocus(row.text, [this, &row] {
        // The focus stays in the window: a refused value keeps it in its field. Focus
        // gone to another window is left there.
        QWidget* next = services_.Focus().Current();
        CommitField(row, next != nullptr && next->window() == this);
    });
    connect(row.text, &QLineEdit::textChanged, this, [this] { state_.DataChanged = true; });
}

bool DriverDetailsWindow::CommitField(Row& row, bool keepFocusInWindow) {
    if (!row.field) {
        return true;
    }
    const DetailField field = *row.field;
    std::optional<double> value;
    QString shown;
    if (!IsBlank(row.text->text())) {
        const core::CommittedNumber committed =
            core::CommitNumericField(platform::ToStd(row.text->text()));
        if (const std::optional<std::string> refusal =
                core::DetailRefusal(field, committed.value, Given()[1])) {
            services_.beep();
            row.text->setText(StoredText(row));
            services_.Message(this, QString::fromUtf8(core::ProductName),
                              platform::FromStd(*refusal), platform::Icon::Exclamation);
            if (keepFocusInWindow) {
                row.text->setFocus(Qt::OtherFocusReason);
            }
            return false;
        }
        value = committed.value;
        shown = platform::FromStd(committed.text);
    }
    row.text->setText(shown);
    std::optional<double>& stored = details_.Field(field);
    if (stored != value) {
        stored = value;
        state_.DataChanged = true;
        UpdateWarning();
        emit detailsChanged();
        emit events_.DetailsChanged();
    }
    return true;
}

QString DriverDetailsWindow::StoredText(const Row& row) const {
    if (!row.field) {
        return QString();
    }
    const std::optional<double>& value = details_.Field(*row.field);
    if (!value) {
        return QString();
    }
    // The normal form a commit writes («0.5», «6.4»).
    return platform::FromStd(core::CommitNumericField(core::PlainDouble(*value, false)).text);
}

void DriverDetailsWindow::Refresh() {
    // Filling the fields is no edit of the design.
    const bool changed = state_.DataChanged;
    for (Row& row : rows_) {
        row.text->setText(StoredText(row));
        row.text->setCursorPosition(0);
    }
    state_.DataChanged = changed;
    UpdateWarning();
}

void DriverDetailsWindow::SetGivenBoxParameters(GivenBoxParameters given) {
    given_ = std::move(given);
    UpdateWarning();
}

std::array<double, 3> DriverDetailsWindow::Given() const {
    if (given_) {
        return given_();
    }
    return {state_.fs, state_.Qts, state_.Vas};
}

void DriverDetailsWindow::ShowDerived(const core::ParameterDerivation& derivation) {
    const QColor grey(128, 128, 128);
    // The first eight rows take derived values once the details give more than they
    // did; until then they are typed as they always were.
    const bool wholeSet = core::GivesWholeSetDetail(details_);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (!row.parameter) {
            continue;
        }
        const std::optional<core::ParameterValue>& value =
            derivation.parameters.Field(*row.parameter);
        // A given value, or one being typed, shows as it is; an empty field shows what
        // follows from the others.
        const bool derived = (wholeSet || i >= core::FirstDetailFieldCount) && value &&
                             value->source == core::ParameterSource::Derived &&
                             IsBlank(row.text->text());
        row.derivedFrom =
            derived ? platform::FromStd(core::DerivedFromText(value->from)) : QString();
        row.text->setPlaceholderText(derived ? platform::FromStd(core::FourDigitText(value->value))
                                             : QString());
        row.text->setToolTip(row.derivedFrom);
        // Vd and EBP are never typed; a derived value is not typed over until what it
        // came from is cleared.
        row.text->setReadOnly(derived || !row.field);
        QPalette palette = row.text->palette();
        palette.setColor(QPalette::PlaceholderText, grey);
        row.text->setPalette(palette);
        if (row.text->hasFocus()) {
            ShowHelp(row.derivedFrom.isEmpty() ? row.help : row.derivedFrom);
        }
    }
}

void DriverDetailsWindow::UpdateWarning() {
    // The derived values in the empty fields follow every change of the driver.
    const std::array<double, 3> given = Given();
    const core::ParameterDerivation derivation =
        core::DeriveDesignParameters(given[0], given[1], given[2], details_);
    ShowDerived(derivation);
    // A detail that the driver's new Qts no longer admits (a Qes typed before Qts rose
    // above it) is named as it would be when typed; that settled, the Bl and Qes check,
    // and the values of the whole set that contradict each other. Without Qms, Mms, Cms
    // and Rms the only relation the details can close is the one the Bl and Qes check
    // covers, which then says it alone.
    QStringList lines;
    for (const std::string& refusal : core::DetailRefusals(details_, given[1])) {
        lines << platform::FromStd(refusal);
    }
    const bool refused = !lines.isEmpty();
    const std::optional<core::QesCheck> check = core::CheckQes(state_, details_);
    if (!refused && check && check->disagree) {
        lines << platform::FromStd(core::QesWarningText(*check));
    }
    if (!refused && core::GivesWholeSetDetail(details_)) {
        for (const core::ParameterContradiction& contradiction : derivation.contradictions) {
            lines << platform::FromStd(core::ContradictionText(contradiction));
        }
    }
    if (!lines.isEmpty()) {
        warning_->setText(lines.join(QLatin1Char(' ')));
        warning_->show();
    } else {
        warning_->clear();
        warning_->hide();
    }
}

void DriverDetailsWindow::ShowHelp(const QString& text) {
    // The help line grows and shrinks with its text.
    helpLine_->setText(text);
    helpLine_->adjustSize();
}

DriverDetailsWindow::Row* DriverDetailsWindow::FocusedRow() {
    QWidget* focused = focusWidget();
    for (Row& row : rows_) {
        if (row.text == focused) {
            return &row;
        }
    }
    return nullptr;
}

bool DriverDetailsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DriverDetailsWindow::reject() {
    if (Row* row = FocusedRow(); row != nullptr && !CommitField(*row, true)) {
        return;
    }
    QDialog::reject();
}

}  // namespace vantor::windows
