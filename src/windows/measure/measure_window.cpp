/*
 * Turns one or two impedance files into driver parameters and lets the user put them into the
 * design. Measure checks the fields, builds a request and hands it to files::MeasureFromFiles; a
 * good result is kept in result_ and shown in the table, the graph and the message line, while a
 * refusal goes through Refuse, which drops the older result. Typing in a field, picking another
 * kind of second curve or browsing to a file also clears the result, so Use works on figures that
 * belong to the last measurement shown. ImpedanceGraph only draws what it was last given and keeps
 * no link to the window.
 */
#include "windows/measure/measure_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/number_text.h"
#include "platform/geometry.h"
#include "platform/layout_widgets.h"
#include "platform/messages.h"
#include "platform/numeric_field.h"

namespace vantor::windows {

namespace {

// The layout numbers here and in the constructor are twips, as in the PlaceTwips call for the
// graph. The two columns below share one right edge: 120 + 8760 for the message panel and 4140 +
// 4740 for the graph both give 8880.
constexpr int WindowWidth = 9000;
constexpr int WindowHeight = 7200;
constexpr int FieldLeft = 2160;
constexpr int BrowseLeft = 7200;

// Stands in a table cell for a value that is absent, so that it can't be mistaken for a measured
// 0.
const QString NotGiven = QStringLiteral("–");

// The rows of the results table, in the order of core::MeasuredFields.
const std::array<const char*, core::MeasuredFieldCount> RowNames = {
    "fs (Hz)", "Qms",     "Qes",        "Qts",      "Re (ohms)",      "Le (mH)",
    "Vas (l)", "Mms (g)", "Cms (mm/N)", "Bl (T·m)", "Residual (ohms)"};

// An empty optional gives the dash; a value of 0 is still a value and is shown as a number.
QString ValueCell(const std::optional<double>& value) {
    return value ? Cell(files::MeasuredValueText(*value)) : NotGiven;
}

// Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter.
bool IsEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

// Takes over the measured curve and copies the model, then asks for a repaint. The points must
// come in rising frequency, because paintEvent takes the first and the last as the ends of the
// axis. Without a model only the measured curve is drawn.
void ImpedanceGraph::Show(core::ImpedanceCurve measured, std::optional<core::ImpedanceModel> model,
                          double topHz) {
    measured_ = std::move(measured);
    model_ = model;
    topHz_ = topHz;
    update();
}

// topHz_ may keep its old value: with no points left, paintEvent shows its placeholder text
// whatever the limit is.
void ImpedanceGraph::Clear() {
    measured_ = {};
    model_.reset();
    update();
}

void ImpedanceGraph::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    // A one-pixel outline drawn on the full rectangle would put its right and bottom edges just
    // outside the widget, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    std::vector<core::ImpedancePoint> points;
    for (const core::ImpedancePoint& p : measured_.points) {
        // Points above the limit of the fit are left out, so both axes are scaled to the range the
        // model was fitted to.
        if (p.frequency <= topHz_) {
            points.push_back(p);
        }
    }
    // A curve needs two points, and the logarithmic axis needs two different ends to divide by. An
    // empty graph, as after Clear, ends here too.
    if (points.size() < 2) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("|Z| measured and fitted"));
        return;
    }
    const double low = points.front().frequency;
    const double high = points.back().frequency;
    double highest = 0.0;
    for (const core::ImpedancePoint& p : points) {
        highest = std::max(highest, p.ohms);
    }
    // Leaves a tenth of headroom above the peak: a highest reading of 50 ohms gives a scale that
    // ends at 55, which is also the number written at the top.
    highest *= 1.1;
    const QFontMetrics metrics(font());
    // The left margin holds a three-digit ohm figure and the bottom margin one line of text for
    // the frequencies.
    const QRectF plot = QRectF(rect()).adjusted(
        metrics.horizontalAdvance(QStringLiteral("000")) + 6, 6, -6, -metrics.height() - 4);
    // Logarithmic frequency axis: with low 10 and high 1000, f = 100 gives log 10 / log 100 = 0.5,
    // the middle of the plot.
    const auto x = [&](double f) {
        return plot.left() + plot.width() * std::log(f / low) / std::log(high / low);
    };
    // Widget coordinates grow downwards, so 0 ohms lies on the bottom edge and larger values are
    // subtracted from it.
    const auto y = [&](double ohms) { return plot.bottom() - plot.height() * ohms / highest; };

    // Decades and their frequencies, the top of the ohm scale.
    painter.setPen(QColor(192, 192, 192));
    const int lastDecade = static_cast<int>(std::floor(std::log10(high)));
    // Only whole powers of ten inside the range get a line. From 20 to 2000 Hz the logarithms are
    // about 1.3 and 3.3, so the decades run from 2 to 3, which gives lines at 100 and 1000 Hz.
    for (int decade = static_cast<int>(std::ceil(std::log10(low))); decade <= lastDecade;
         ++decade) {
        const double f = std::pow(10.0, decade);
        painter.drawLine(QPointF(x(f), plot.top()), QPointF(x(f), plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x(f) - 8, rect().bottom() - 3), Cell(core::PlainDouble7Zero(f)));
        // Back to grey for the next decade's line, as the label has just switched the pen to
        // black.
        painter.setPen(QColor(192, 192, 192));
    }
    painter.setPen(Qt::black);
    painter.drawRect(plot);
    painter.drawText(QPointF(2, plot.top() + metrics.ascent()),
                     Cell(core::PlainDouble7Zero(std::round(highest))));
    painter.drawText(QPointF(2, plot.bottom()), QStringLiteral("0"));

    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath curve;
    curve.moveTo(x(points.front().frequency), y(points.front().ohms));
    for (const core::ImpedancePoint& p : points) {
        curve.lineTo(x(p.frequency), y(p.ohms));
    }
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawPath(curve);
    if (model_) {
        QPainterPath fitted;
        constexpr int Steps = 200;
        for (int k = 0; k <= Steps; ++k) {
            // Steps evenly along the logarithmic axis, so the 201 points are equally far apart on
            // screen. From 20 to 2000 Hz, k = 100 gives 20 × 100^0.5 = 200 Hz.
            const double f = low * std::pow(high / low, static_cast<double>(k) / Steps);
            // ModelImpedance is complex, and the graph shows its magnitude. The scale comes from
            // the measured points alone, so a model peak above it is cut off at the top edge
            // instead of running out of the plot.
            const double ohms = std::min(std::abs(core::ModelImpedance(*model_, f)), highest);
            const QPointF at(x(f), y(ohms));
            if (k == 0) {
                fitted.moveTo(at);
            } else {
                fitted.lineTo(at);
            }
        }
        painter.setPen(QPen(Qt::red, 1.5, Qt::DashLine));
        painter.drawPath(fitted);
    }
    // The legend, top right.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QString measuredText = QStringLiteral("measured");
    const QString fittedText = QStringLiteral("fitted");
    const double width =
        std::max(metrics.horizontalAdvance(measuredText), metrics.horizontalAdvance(fittedText));
    // The 30 pixels are the 20 of the sample line, a gap of 4 before the text and 6 to the plot's
    // right edge.
    const double left = plot.right() - width - 30;
    const double top = plot.top() + metrics.height();
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(left, top - 3), QPointF(left + 20, top - 3));
    painter.drawText(QPointF(left + 24, top), measuredText);
    if (model_) {
        painter.setPen(QPen(Qt::red, 1.5, Qt::DashLine));
        painter.drawLine(QPointF(left, top + metrics.height() - 3),
                         QPointF(left + 20, top + metrics.height() - 3));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(left + 24, top + metrics.height()), fittedText);
    }
}

// The order of the steps matters: the controls and the table's cells must exist before
// SecondChosen and ClearResults run at the end, since both use them without a check.
MeasureWindow::MeasureWindow(const core::DriverDetails& details, Design design,
                             platform::Services& services, QWidget* parent)
    : ToolWindow(parent, services, QStringLiteral("Measure"),
                 QLatin1String(core::ProductName) + QStringLiteral(" - Measure From Impedance"),
                 WindowWidth, WindowHeight),
      details_(details),
      design_(std::move(design)) {
    constexpr int LabelLeft = 120;
    constexpr int LabelWidth = 1980;

    freeAirFile_ = CreateTextField(QStringLiteral("Free_Air_text"), FieldLeft, 120, 4920,
                                   QStringLiteral("Enter the impedance file measured in free air"));
    // The letter after & is the Alt key that leads to the field. The letters in use are F, B, E,
    // S, R, G or L, I, W, M, U and C, so a new control needs another one; that is why the two
    // Browse buttons underline different letters.
    CreateLabel(this, QStringLiteral("Free_Air_label"), QStringLiteral("&Free-air file"), LabelLeft,
                135, LabelWidth, 255, freeAirFile_);
    freeAirBrowse_ = CreateButton(this, QStringLiteral("Free_Air_Browse"),
                                  QStringLiteral("&Browse…"), BrowseLeft, 75, 1680, 345,
                                  QStringLiteral("Choose the free-air impedance file"));

    re_ = CreateOptionalNumber(QStringLiteral("Measure_Re_text"), FieldLeft, 555,
                               QStringLiteral("Enter Re in ohms as measured with an ohmmeter, or "
                                              "leave it empty to fit it"));
    CreateLabel(this, QStringLiteral("Measure_Re_label"), QStringLiteral("R&e (ohms)"), LabelLeft,
                555, LabelWidth, 255, re_);
    sd_ = CreateOptionalNumber(QStringLiteral("Measure_Sd_text"), 5160, 555,
                               QStringLiteral("Enter the cone area in square centimetres, which "
                                              "Vas needs"));
    CreateLabel(this, QStringLiteral("Measure_Sd_label"), QStringLiteral("&Sd (cm²)"), 3600, 555,
                1440, 255, sd_);

    // The order of the entries is a contract: SecondChosen and Measure test the index, with 0 for
    // none, 1 for the added mass and 2 for the test box.
    second_ = CreateChoice(
        this, QStringLiteral("Second_choice"),
        {QStringLiteral("None"), QStringLiteral("Added mass"), QStringLiteral("Test box")},
        FieldLeft, 930, 1800, 330,
        QStringLiteral("Choose the second impedance: with a mass added to the "
                       "cone, or in a closed test box"));
    CreateLabel(this, QStringLiteral("Second_label"), QStringLiteral("Second cu&rve"), LabelLeft,
                975, LabelWidth, 255, second_);
    figure_ = CreateOptionalNumber(QStringLiteral("Second_Figure_text"), 5160, 975,
                                   QStringLiteral("Enter the added mass in grams or the test "
                                                  "box's volume in litres"));
    figureLabel_ = CreateLabel(this, QStringLiteral("Second_Figure_label"),
                               QStringLiteral("Mass (&g)"), 4080, 975, 1000, 255, figure_);
    secondFile_ = CreateTextField(QStringLiteral("Second_File_text"), FieldLeft, 1425, 4920,
                                  QStringLiteral("Enter the second impedance file"));
    CreateLabel(this, QStringLiteral("Second_File_label"), QStringLiteral("Second f&ile"),
                LabelLeft, 1440, LabelWidth, 255, secondFile_);
    secondBrowse_ =
        CreateButton(this, QStringLiteral("Second_Browse"), QStringLiteral("Bro&wse…"), BrowseLeft,
                     1380, 1680, 345, QStringLiteral("Choose the second impedance file"));

    measure_ =
        CreateButton(this, QStringLiteral("Measure_button"), QStringLiteral("&Measure"), 120, 1890,
                     1680, 375, QStringLiteral("Fit the impedance model to the files"));
    use_ = CreateButton(this, QStringLiteral("Use_button"), QStringLiteral("&Use"), 1920, 1890,
                        1680, 375, QStringLiteral("Put the measured driver into the design"));
    close_ = CreateButton(this, QStringLiteral("Close_button"), QStringLiteral("&Close"),
                          BrowseLeft, 1890, 1680, 375, QStringLiteral("Close the window (Esc)"));

    table_ = CreateTable(
        this, QStringLiteral("Results_table"),
        {QStringLiteral("Parameter"), QStringLiteral("Measured"), QStringLiteral("Three-point")},
        {1680, 1080, 1080}, 120, 2400, 3900, 3510,
        QStringLiteral("The measured parameters beside the three-point start of "
                       "the fit"));
    table_->setRowCount(static_cast<int>(core::MeasuredFieldCount));
    // Every cell gets its item here once; ShowResults and ClearResults then only change the text
    // and would meet a null item if one were missing.
    for (int row = 0; row < table_->rowCount(); ++row) {
        table_->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(RowNames.at(row))));
        table_->setItem(row, 1, new QTableWidgetItem(NotGiven));
        table_->setItem(row, 2, new QTableWidgetItem(NotGiven));
    }
    graph_ = new ImpedanceGraph(this);
    graph_->setObjectName(QStringLiteral("Impedance_graph"));
    graph_->setFont(platform::ArialFont(7, false));
    platform::PlaceTwips(graph_, 4140, 2400, 4740, 3510);

    platform::SSPanel* panel = CreatePanel(QStringLiteral("Message_panel"), 120, 6030, 8760, 780);
    message_ = CreateLabel(panel, QStringLiteral("Message_text"), QString(), 90, 45, 8580, 690);
    message_->setWordWrap(true);
    message_->setFont(platform::ArialFont(9, false));

    const std::vector<QWidget*> order{freeAirFile_, freeAirBrowse_, re_,         sd_,
                                      second_,      figure_,        secondFile_, secondBrowse_,
                                      measure_,     use_,           close_,      table_};
    // Each call places one widget straight after the one before it, so the pairs have to be set
    // from first to last to form a single chain.
    for (std::size_t n = 1; n < order.size(); ++n) {
        setTabOrder(order[n - 1], order[n]);
    }
    connect(second_, &QComboBox::currentIndexChanged, this, [this] {
        SecondChosen();
        ClearResults();
    });
    // Results that no longer match the fields are not kept to be used.
    for (QLineEdit* field : {freeAirFile_, re_, sd_, figure_, secondFile_}) {
        // textEdited reports the user's typing but not setText. Code that fills a field, such as
        // Browse, must therefore clear the results itself.
        connect(field, &QLineEdit::textEdited, this, [this] { ClearResults(); });
    }
    connect(freeAirBrowse_, &QPushButton::clicked, this, [this] { BrowseFreeAir(); });
    connect(secondBrowse_, &QPushButton::clicked, this, [this] { BrowseSecond(); });
    connect(measure_, &QPushButton::clicked, this, [this] { Measure(); });
    connect(use_, &QPushButton::clicked, this, [this] { Use(); });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    // The connection above was made after the choice was filled, so the enabled state and the
    // label of the first entry are set by hand, and Use starts disabled.
    SecondChosen();
    ClearResults();
}

QLineEdit* MeasureWindow::CreateTextField(const QString& name, int left, int top, int width,
                                          const QString& help) {
    const platform::FramedField made = platform::MakeFramedField(
        this, name, name + QStringLiteral(" frame"), QRect(left, top, width, 285));
    SetHelp(made.field, help);
    return made.field;
}

QLineEdit* MeasureWindow::CreateOptionalNumber(const QString& name, int left, int top,
                                               const QString& help) {
    // A numeric field that stays empty when left empty: empty means "not given".
    const platform::FramedField made = platform::MakeFramedField(
        this, name, name + QStringLiteral(" frame"), QRect(left, top, 975, 255));
    // The filter acts on key presses only, so the text is still checked when ReadOptional reads
    // it.
    platform::InstallNumericKeyFilter(made.field, Services());
    SetHelp(made.field, help);
    return made.field;
}

// Offers the cone area from the driver's details at each showing, since it may have been entered
// after this window was made. A figure already in the field is left alone.
void MeasureWindow::showEvent(QShowEvent* event) {
    if (sd_->text().isEmpty() && details_.Sd) {
        sd_->setText(Cell(core::PlainDouble7Zero(*details_.Sd)));
    }
    ToolWindow::showEvent(event);
}

void MeasureWindow::keyPressEvent(QKeyEvent* event) {
    // Enter in a field measures, as the Measure button does; on a button it presses it.
    if (IsEnter(*event) && qobject_cast<QPushButton*>(focusWidget()) == nullptr) {
        event->accept();
        // Only a text field starts the measurement. Enter in the choice or the table is accepted
        // and does nothing, so it doesn't reach ToolWindow.
        if (qobject_cast<QLineEdit*>(focusWidget()) != nullptr) {
            Measure();
        }
        return;
    }
    ToolWindow::keyPressEvent(event);
}

// Mass and volume share one field, so the text is kept apart for each choice. With 10 typed for
// the added mass, a change to the test box stores "10" in slot 1 and shows slot 2; going back
// brings the 10 up again.
void MeasureWindow::SecondChosen() {
    const int choice = second_->currentIndex();
    // The text is swapped only on a real change. Repeating the swap for the same choice would do
    // nothing useful, and the range tests keep an index of -1 out of the array.
    if (choice != shownChoice_ && choice >= 0 && choice < 3 && shownChoice_ >= 0 &&
        shownChoice_ < 3) {
        figureTexts_.at(static_cast<std::size_t>(shownChoice_)) = figure_->text();
        figure_->setText(figureTexts_.at(static_cast<std::size_t>(choice)));
        shownChoice_ = choice;
    }
    figureLabel_->setText(choice == 2 ? QStringLiteral("Box (&l)") : QStringLiteral("Mass (&g)"));
    figure_->setEnabled(choice != 0);
    figureLabel_->setEnabled(choice != 0);
    secondFile_->setEnabled(choice != 0);
    secondBrowse_->setEnabled(choice != 0);
}

// Has three outcomes: an empty field returns true with no value, a number above 0 returns true
// with the value, and anything else is refused with a message and returns false. The caller must
// stop on false, as the user has already been told.
bool MeasureWindow::ReadOptional(QLineEdit* field, const QString& name,
                                 std::optional<double>& value) {
    const QString text = field->text().trimmed();
    value.reset();
    if (text.isEmpty()) {
        return true;
    }
    const double number = core::LeadingNumber(text.toStdString());
    // Written as a negated comparison so that NaN is refused along with 0 and negative numbers.
    if (!(number > 0.0) || !std::isfinite(number)) {
        Refuse(field, name + QStringLiteral(" must be greater than 0."));
        return false;
    }
    value = number;
    return true;
}

// ClearResults has to come first because it empties the message line too. The focus is moved after
// the message box, so the user lands in the field to be corrected.
void MeasureWindow::Refuse(QWidget* field, const QString& text) {
    ClearResults();
    message_->setText(text);
    Services().Message(this, QLatin1String(core::ProductName), text, platform::Icon::Exclamation);
    TakeFocusBack(field);
}

// Checks the fields from top to bottom and stops at the first bad one, so one attempt brings one
// message. Returns true only when a new result is stored and shown.
bool MeasureWindow::Measure() {
    files::MeasureFilesRequest request;
    // The name is turned into the file system's own bytes, the form in which failedFile is
    // compared with it further down.
    request.freeAirFile = QFile::encodeName(freeAirFile_->text().trimmed()).toStdString();
    if (request.freeAirFile.empty()) {
        Refuse(freeAirFile_, QStringLiteral("Enter or choose the free-air impedance file."));
        return false;
    }
    if (!ReadOptional(re_, QStringLiteral("Re"), request.re) ||
        !ReadOptional(sd_, QStringLiteral("Sd"), request.sdCm2)) {
        return false;
    }
    const int choice = second_->currentIndex();
    if (choice != 0) {
        const QString name = choice == 1 ? QStringLiteral("The added mass")
                                         : QStringLiteral("The test box's volume");
        std::optional<double> figure;
        if (!ReadOptional(figure_, name, figure)) {
            return false;
        }
        if (!figure) {
            // mid(4) drops the leading "The ", so "The added mass" becomes "Enter the added mass
            // in grams."
            Refuse(figure_, QStringLiteral("Enter the ") + name.mid(4) +
                                (choice == 1 ? QStringLiteral(" in grams.")
                                             : QStringLiteral(" in litres.")));
            return false;
        }
        request.second =
            choice == 1 ? files::SecondMeasurement::AddedMass : files::SecondMeasurement::TestBox;
        request.secondFigure = *figure;
        request.secondFile = QFile::encodeName(secondFile_->text().trimmed()).toStdString();
        if (request.secondFile.empty()) {
            Refuse(secondFile_, QStringLiteral("Enter or choose the second impedance file."));
            return false;
        }
    }
    files::MeasureFilesResult result = files::MeasureFromFiles(request);
    if (!result.ok) {
        // An error that names no file is put down to the mass or volume; otherwise the focus goes
        // to the field whose file failed. If both fields name the same file, the free-air field is
        // chosen.
        QWidget* field = result.failedFile.empty()                  ? static_cast<QWidget*>(figure_)
                         : result.failedFile == request.freeAirFile ? freeAirFile_
                                                                    : secondFile_;
        const QString text =
            result.failedFile.empty()
                ? Cell(result.message)
                : QStringLiteral("The impedance file ") +
                      QFile::decodeName(QByteArray::fromStdString(result.failedFile)) +
                      QStringLiteral(" gave no measurement:") + QLatin1String(core::LineBreakText) +
                      Cell(result.message);
        Refuse(field, text);
        return false;
    }
    result_ = std::move(result);
    // The Sd that went into this fit is kept beside the result, so that Use passes on that figure
    // and doesn't read the field again.
    measuredSd_ = request.sdCm2;
    ShowResults();
    return true;
}

// Needs result_ to be set; Measure stores it just before the call.
void MeasureWindow::ShowResults() {
    const files::MeasureFilesResult& result = *result_;
    const core::ThreePointEstimate& start = result.measured.freeAir.start;
    // Must follow the order of core::MeasuredFields, like RowNames, because all three are matched
    // by row number alone. The three-point start has values for the first five rows only, and the
    // others show the dash.
    const std::array<std::optional<double>, core::MeasuredFieldCount> starts = {
        start.fs,     start.qms,    start.qes,    start.qts,    start.re,    std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    int row = 0;
    for (const core::MeasuredField& field : core::MeasuredFields(result.measured.driver)) {
        // The residual has its own text format; an absent one falls through to ValueCell and shows
        // the dash.
        table_->item(row, 1)->setText(field.key == "residual_ohm" && field.value
                                          ? Cell(files::ResidualText(*field.value))
                                          : ValueCell(field.value));
        table_->item(row, 2)->setText(ValueCell(starts.at(row)));
        ++row;
    }
    graph_->Show(result.freeAir, result.measured.freeAir.model, result.topHz);
    QString text =
        QStringLiteral("Fitted up to %1 Hz%2.")
            .arg(Cell(files::MeasuredValueText(result.topHz)),
                 result.topGiven ? QString() : QStringLiteral(" (10 × the three-point fs)"));
    if (result.measured.second) {
        const core::ImpedanceModel& m = result.measured.second->model;
        text +=
            QStringLiteral(" Second curve: fs %1 Hz, Qts %2.")
                .arg(Cell(files::MeasuredValueText(m.fs)), Cell(files::MeasuredValueText(m.Qts())));
    }
    if (!result.measured.driver.vas) {
        // With a second curve at hand, a missing Vas is put down to the cone area; without one,
        // the message names everything that the second curve would bring.
        text += result_->measured.second
                    ? QStringLiteral(" Vas needs Sd.")
                    : QStringLiteral(" Vas, Mms, Cms and Bl need a second curve.");
    }
    for (const std::string& note : result.notes) {
        // The space and the full stop are added here, so a note should come without its own.
        text += QLatin1Char(' ') + Cell(note) + QLatin1Char('.');
    }
    message_->setText(text);
    use_->setEnabled(true);
}

// Keeps result_ and the Use button in step: the button is enabled only in ShowResults and disabled
// here. The message line goes as well, so a caller that wants to say something sets its text
// afterwards.
void MeasureWindow::ClearResults() {
    result_.reset();
    for (int row = 0; row < table_->rowCount(); ++row) {
        table_->item(row, 1)->setText(NotGiven);
        table_->item(row, 2)->setText(NotGiven);
    }
    graph_->Clear();
    message_->clear();
    use_->setEnabled(false);
}

void MeasureWindow::Use() {
    if (!result_) {
        return;
    }
    // The new driver is built from the design's present texts and details together with the
    // measured values. The result stays, so Use can be pressed again.
    design_.use(files::MeasuredSpeakerFile(design_.texts(), details_, result_->measured.driver,
                                           measuredSd_));
    message_->setText(QStringLiteral("The measured driver is in the design."));
}

void MeasureWindow::Browse(QLineEdit* field) {
    platform::FileRequest ask;
    ask.kind = platform::FileKind::Impedance();
    // Both Browse buttons share the last folder, so the second file is looked for where the first
    // was found. Before any choice the dialog starts in the current directory.
    ask.suggested = !lastFolder_.isEmpty() ? lastFolder_ : QDir::currentPath();
    const std::string chosen = Services().chooseFile(this, ask);
    // The focus returns to the field even when nothing was chosen; in that case the field and the
    // results stay as they were.
    TakeFocusBack(field);
    if (chosen.empty()) {
        return;
    }
    // The field holds the name as the file system spells it, read back with encodeName.
    const QString path = QFile::decodeName(QByteArray::fromStdString(chosen));
    lastFolder_ = QFileInfo(path).absolutePath();
    field->setText(path);
    ClearResults();
}

void MeasureWindow::BrowseFreeAir() {
    Browse(freeAirFile_);
}
void MeasureWindow::BrowseSecond() {
    Browse(secondFile_);
}

}  // namespace vantor::windows
