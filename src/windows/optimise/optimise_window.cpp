#include "windows/optimise/optimise_window.h"

#include <QButtonGroup>

#include "core/alignment.h"
#include "core/number_text.h"
#include "core/response.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/numeric_field.h"
#include "platform/pointer.h"

namespace vantor::windows {

namespace {

QString Pattern(double value, const char* pattern) {
    return Cell(core::PatternDouble(value, pattern));
}

QString F3Text(const core::BoxMeasures& measures) {
    core::BoxResponse response;
    response.kind = measures.f3Kind;
    response.f3 = measures.f3;
    return Cell(core::F3Caption(response));
}

}  // namespace

OptimiseWindow::OptimiseWindow(QWidget* parent, const core::DesignState& state,
                               platform::Services& services, const platform::DesignEvents& events)
    : ToolWindow(parent, services, QStringLiteral("OptimiseForm"),
                 QLatin1String(core::ProductName) + QStringLiteral(" - Optimise"), 5760, 5400),
      state_(state) {
    driverText_ = CreateLabel(this, QStringLiteral("Driver_text"), QString(), 120, 180, 5520, 255);

    maxVolume_ =
        CreateField(this, QStringLiteral("Max_Volume_text"), 3480, 600, 975, 255,
                    QStringLiteral("Enter the largest Box Volume you can build, in Litres"));
    maxVolumeLabel_ =
        CreateLabel(this, QStringLiteral("Max_Volume_label"), QStringLiteral("&Max volume (l)"),
                    120, 600, 3240, 255, maxVolume_);
    maxBump_ =
        CreateField(this, QStringLiteral("Max_Bump_text"), 3480, 1020, 975, 255,
                    QStringLiteral("Enter the highest level above 0 dB the response may reach"));
    maxBump_->setText(QStringLiteral("1"));
    CreateLabel(this, QStringLiteral("Max_Bump_label"), QStringLiteral("Max b&ump (dB)"), 120, 1020,
                3240, 255, maxBump_);

    vented_ = new QRadioButton(QStringLiteral("&Vented"), this);
    vented_->setObjectName(QStringLiteral("Vented_option"));
    platform::PlaceTwips(vented_, 120, 1440, 1500, 255);
    closed_ = new QRadioButton(QStringLiteral("C&losed"), this);
    closed_->setObjectName(QStringLiteral("Closed_option"));
    platform::PlaceTwips(closed_, 1800, 1440, 1500, 255);
    auto* kind = new QButtonGroup(this);
    kind->addButton(vented_);
    kind->addButton(closed_);
    vented_->setChecked(true);
    SetHelp(vented_, QStringLiteral("Search vented boxes: volume and tuning"));
    SetHelp(closed_, QStringLiteral("Search closed boxes: volume only"));

    optimiseButton_ = CreateButton(
        this, QStringLiteral("Optimise_button"), QStringLiteral("&Optimise"), 3480, 1380, 2160, 375,
        QStringLiteral("Find the box with the lowest f3 within the limits"));
    optimiseButton_->setDefault(true);

    platform::SSPanel* results = CreatePanel(QStringLiteral("Result_panel"), 120, 1920, 5520, 1860);
    resultVb_ = CreateLabel(results, QStringLiteral("Result_Vb"), QString(), 120, 120, 2520, 255);
    resultFb_ = CreateLabel(results, QStringLiteral("Result_fb"), QString(), 2760, 120, 2640, 255);
    resultF3_ = CreateLabel(results, QStringLiteral("Result_f3"), QString(), 120, 480, 2520, 255);
    resultPeak_ =
        CreateLabel(results, QStringLiteral("Result_Peak"), QString(), 2760, 480, 2640, 255);
    reasonText_ =
        CreateLabel(results, QStringLiteral("Reason_text"), QString(), 120, 840, 5280, 900);
    reasonText_->setWordWrap(true);
    reasonText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    putInBoxRow_ =
        CreatePutInBoxRow(4000, 3825, QStringLiteral("Copy the optimised box into the user box"));

    setTabOrder(maxVolume_, maxBump_);
    setTabOrder(maxBump_, vented_);
    setTabOrder(vented_, closed_);
    setTabOrder(closed_, optimiseButton_);
    setTabOrder(optimiseButton_, putInBoxRow_.boxNumber);

    connect(optimiseButton_, &QPushButton::clicked, this, [this] { Optimise(); });
    connect(putInBoxRow_.putInBox, &QPushButton::clicked, this, [this] { PutInBox(); });
    ShowAnswer(core::OptimiserResult{});
    // A driver changed while the window is open is optimised again at once.
    FollowDesign(events, [this] { Refresh(); });
    Refresh();
}

void OptimiseWindow::showEvent(QShowEvent* event) {
    Refresh();
    ToolWindow::showEvent(event);
}

void OptimiseWindow::Refresh() {
    driverText_->setText(DriverText(state_));
    if (!lastRequest_ ||
        (answerFs_ == state_.fs && answerQts_ == state_.Qts && answerVas_ == state_.Vas)) {
        return;
    }
    // The answer shown was found for another driver: the same limits are searched again
    // for this one, so that the answer (and what Put in Box takes) is always the driver's.
    // Quietly: a search that finds nothing says why in the window.
    Search(*lastRequest_);
}

core::OptimiserResult OptimiseWindow::Search(const core::OptimiserRequest& request) {
    core::OptimiserResult result;
    {
        platform::BusyPointer busy({this, parentWidget()});
        result = core::OptimiseBox(state_.DriverValues(), request);
    }
    answerFs_ = state_.fs;
    answerQts_ = state_.Qts;
    answerVas_ = state_.Vas;
    ShowAnswer(result);
    return result;
}

void OptimiseWindow::Optimise() {
    core::OptimiserRequest request;
    request.maxVb = platform::CommitNumericField(maxVolume_);
    request.maxPeakDb = platform::CommitNumericField(maxBump_);
    request.kind = closed_->isChecked() ? core::BoxKind::Sealed : core::BoxKind::Vented;
    lastRequest_ = request;
    const core::OptimiserResult result = Search(request);
    // A refused limit, as opposed to a search that found nothing: the optimiser measured
    // no box although the driver is usable.
    if (!result.found && result.evaluations == 0 && core::CheckParameters(state_).AllUsable()) {
        RefuseField(maxVolume_, maxVolumeLabel_->text().remove(QLatin1Char('&')) +
                                    QLatin1String(core::LineBreakText) + Cell(result.reason));
    }
}

void OptimiseWindow::ShowAnswer(const core::OptimiserResult& result) {
    answer_ = result;
    const bool found = result.found;
    const bool sealed = found && result.fb == 0.0f;
    resultVb_->setText(found ? QStringLiteral("Vb :  ") + Pattern(result.vb, "#0.0") +
                                   QStringLiteral(" Ltrs")
                             : QStringLiteral("Vb :"));
    resultFb_->setText(!found   ? QStringLiteral("fb :")
                       : sealed ? QStringLiteral("fb :  0 Hz (closed)")
                                : QStringLiteral("fb :  ") + Pattern(result.fb, "#0.0") +
                                      QStringLiteral(" Hz"));
    resultF3_->setText(found ? F3Text(result.measures) : QStringLiteral("f3 :"));
    resultPeak_->setText(found ? QStringLiteral("Peak :  ") +
                                     Pattern(result.measures.highestDb, "#0.00") +
                                     QStringLiteral(" dB")
                               : QStringLiteral("Peak :"));
    reasonText_->setText(found ? QString() : Cell(result.reason));
    putInBoxRow_.putInBox->setEnabled(found);
}

void OptimiseWindow::PutInBox() {
    if (!answer_.found) {
        Services().beep();
        return;
    }
    // The volume and tuning as the answer shows them, so that the designer's fields
    // hold what the window says.
    const float vb = ShownNumber(Pattern(answer_.vb, "#0.0"));
    const float fb = answer_.fb == 0.0f ? 0.0f : ShownNumber(Pattern(answer_.fb, "#0.0"));
    emit boxPutIn(putInBoxRow_.boxNumber->value(), vb, fb);
}

}  // namespace vantor::windows
