#include "windows/tolerances/tolerances_window.h"

#include <QKeyEvent>
#include <optional>

#include "core/number_text.h"
#include "core/numeric_entry.h"
#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/layout_widgets.h"
#include "platform/messages.h"
#include "platform/numeric_field.h"

namespace vantor::windows {

using core::ToleranceField;
using platform::PlaceTwips;
using platform::SSPanel;

namespace {

// Layout in twips.
constexpr int WindowWidth = 4200;
constexpr int WindowHeight = 2760;
constexpr int FirstRowTop = 300;
constexpr int RowPitch = 420;
constexpr int LabelLeft = 240;
constexpr int LabelWidth = 900;
constexpr int PanelLeft = 1200;
constexpr int PanelWidth = 1095;
constexpr int PanelHeight = 315;
constexpr int UnitLeft = 2400;
constexpr int UnitWidth = 600;
constexpr int TextHeight = 255;

struct FieldLook {
    ToleranceField field;
    const char* name;  // the controls are named <name>_Label, <name>_Panel, <name>_text, ...
    const char16_t* caption;
};

constexpr std::array<FieldLook, 3> Looks{{
    {ToleranceField::Fs, "TolFs", u"&fs \u00B1"},
    {ToleranceField::Qts, "TolQts", u"&Qts \u00B1"},
    {ToleranceField::Vas, "TolVas", u"&Vas \u00B1"},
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

}  // namespace

TolerancesWindow::TolerancesWindow(core::DesignState& state, platform::DesignEvents& events,
                                   platform::Services& services, QWidget* parent)
    : QDialog(parent), state_(state), events_(events), services_(services) {
    setObjectName(QStringLiteral("Tolerances"));
    platform::MakeFixedDialog(this);
    setModal(false);
    setWindowTitle(QStringLiteral("Tolerances"));
    setFont(platform::ArialFont(9));
    setFixedSize(platform::twips(WindowWidth), platform::twips(WindowHeight));
    CreateControls();
    Refresh();
    rows_.front().text->setFocus(Qt::OtherFocusReason);
    // A design replaced or changed elsewhere (File > New, Open, a driver put in): the
    // fields show its tolerances, the one being typed in keeps its text.
    connect(&events_, &platform::DesignEvents::DesignChanged, this, [this] {
        const bool changed = state_.DataChanged;
        for (Row& row : rows_) {
            if (!row.text->hasFocus()) {
                row.text->setText(StoredText(row.field));
                row.text->setCursorPosition(0);
            }
        }
        state_.DataChanged = changed;
    });
}

TolerancesWindow::~TolerancesWindow() {
    // A focus move while the controls go must not reach this window's handlers.
    platform::FocusEvents& focus = services_.Focus();
    for (Row& row : rows_) {
        focus.OnLoseFocus(row.text, {});
    }
}

void TolerancesWindow::CreateControls() {
    panel_ = new SSPanel(this, SSPanel::Bevel::Raised, 2, platform::LightGrey());
    panel_->setObjectName(QStringLiteral("Panel3D1"));
    PlaceTwips(panel_, 0, 0, WindowWidth, WindowHeight);

    for (std::size_t i = 0; i < Looks.size(); ++i) {
        const FieldLook& look = Looks[i];
        Row& row = rows_[i];
        row.field = look.field;
        const int top = FirstRowTop + RowPitch * static_cast<int>(i);
        row.label = MakeLabel(panel_, Name(look.name, "_Label"), QString::fromUtf16(look.caption),
                              LabelLeft, top + 60, LabelWidth, TextHeight);
        row.panel = new SSPanel(panel_, SSPanel::Bevel::Inset, 1, platform::Cyan());
        row.panel->setObjectName(Name(look.name, "_Panel"));
        PlaceTwips(row.panel, PanelLeft, top, PanelWidth, PanelHeight);
        row.text = platform::MakeBorderlessField(row.panel, Name(look.name, "_text"),
                                                 QRect(30, 30, PanelWidth - 60, PanelHeight - 60));
        row.text->setFont(platform::ArialFont(9));
        row.text->setPlaceholderText(QStringLiteral("none"));
        row.label->setBuddy(row.text);
        row.unit = MakeLabel(panel_, Name(look.name, "_Unit"), QStringLiteral("%"), UnitLeft,
                             top + 60, UnitWidth, TextHeight);
        BindField(row);
    }

    note_ = MakeLabel(panel_, QStringLiteral("Tolerances_Note"),
                      QStringLiteral("0 to 50 %; empty: no spread. Every view shades the band "
                                     "of the units."),
                      LabelLeft, 1560, WindowWidth - 2 * LabelLeft, 480);
    note_->setWordWrap(true);

    close_ = new QPushButton(QStringLiteral("&Close"), panel_);
    close_->setObjectName(QStringLiteral("Close_Button"));
    close_->setFont(platform::ArialFont(9));
    // Enter in a field commits it and must not close the window.
    close_->setAutoDefault(false);
    close_->setDefault(false);
    PlaceTwips(close_, (WindowWidth - 1200) / 2, 2160, 1200, 375);
    platform::TakeFocusOnAccessKey(close_);
    connect(close_, &QPushButton::clicked, this, [this] { reject(); });

    for (std::size_t i = 0; i + 1 < rows_.size(); ++i) {
        setTabOrder(rows_[i].text, rows_[i + 1].text);
    }
    setTabOrder(rows_.back().text, close_);
}

void TolerancesWindow::BindField(Row& row) {
    platform::InstallNumericKeyFilter(row.text, services_);
    // Installed after the key filter, so it sees Esc and Enter first.
    row.text->installEventFilter(this);
    services_.Focus().OnLoseFocus(row.text, [this, &row] {
        QWidget* next = services_.Focus().Current();
        CommitField(row, next != nullptr && next->window() == this);
    });
}

bool TolerancesWindow::CommitField(Row& row, bool keepFocusInWindow) {
    std::optional<double> value;
    QString shown;
    if (!row.text->text().trimmed().isEmpty()) {
        const core::CommittedNumber committed =
            core::CommitNumericField(platform::ToStd(row.text->text()));
        if (const std::optional<std::string> refusal =
                core::ToleranceRefusal(row.field, committed.value)) {
            services_.beep();
            row.text->setText(StoredText(row.field));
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
    std::optional<double>& stored = core::ToleranceOf(state_.tolerances, row.field);
    if (stored != value) {
        stored = value;
        state_.DataChanged = true;
        emit tolerancesChanged();
    }
    return true;
}

QString TolerancesWindow::StoredText(ToleranceField field) const {
    const std::optional<double>& value = core::ToleranceOf(state_.tolerances, field);
    if (!value) {
        return QString();
    }
    return platform::FromStd(core::CommitNumericField(core::PlainDouble(*value, false)).text);
}

void TolerancesWindow::Refresh() {
    const bool changed = state_.DataChanged;
    for (Row& row : rows_) {
        row.text->setText(StoredText(row.field));
        row.text->setCursorPosition(0);
    }
    state_.DataChanged = changed;
}

TolerancesWindow::Row* TolerancesWindow::FocusedRow() {
    QWidget* focused = focusWidget();
    for (Row& row : rows_) {
        if (row.text == focused) {
            return &row;
        }
    }
    return nullptr;
}

bool TolerancesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            reject();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter commits the field and keeps the focus in it.
            if (Row* row = FocusedRow()) {
                CommitField(*row, true);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TolerancesWindow::reject() {
    if (Row* row = FocusedRow(); row != nullptr && !CommitField(*row, true)) {
        return;
    }
    QDialog::reject();
}

}  // namespace vantor::windows
