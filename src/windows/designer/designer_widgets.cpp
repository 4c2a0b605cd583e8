#include "windows/designer/designer_widgets.h"

#include <qdrawutil.h>
#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/number_text.h"
#include "core/numeric_entry.h"
#include "graph/response_graph.h"
#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/layout_widgets.h"
#include "platform/messages.h"
#include "windows/boxtype/box_value_checks.h"

namespace vantor::windows {

namespace {
// The chart check box of a panel is 255 twips high at the panel's top edge.
constexpr int CheckBoxRowMiddle = 120;
// The canvas's focus mark, in pixels inside its edge (the graph's frame line is 3 wide).
constexpr int FocusMarkInset = 4;

// The diameter box's arrow at the layout's own size, as the style draws it: 8 pixels wide
// and 8/14 of that high, in the middle of the arrow button.
constexpr double ArrowWidth = 8.0;
constexpr double ArrowHeightShare = 8.0 / 14.0;
// The style's arrow is drawn half transparent in the button text colour.
constexpr int ArrowAlpha = 160;

// The diameter box's arrow button, as wide as the style makes it at the layout's own size
// times the factor; its text field gives up (or takes) the difference.
class ScaledComboStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
        const double scale = widget != nullptr ? platform::LayoutScale(widget) : 1.0;
        if (control != CC_ComboBox || scale == 1.0 || option->direction != Qt::LeftToRight ||
            (sub != SC_ComboBoxArrow && sub != SC_ComboBoxEditField)) {
            return rect;
        }
        const int own =
            QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget).width();
        const int grown = std::max(1, static_cast<int>(std::lround(own * scale))) - own;
        if (sub == SC_ComboBoxArrow) {
            rect.setLeft(rect.left() - grown);
        } else {
            rect.setRight(rect.right() - grown);
        }
        return rect;
    }
};

}  // namespace

GraphCanvas::GraphCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    platform::SetColours(this, graph::GraphBackground());
}

void GraphCanvas::EnsureImage() {
    // The image has the canvas's device pixels; its pixel ratio counts device pixels per
    // pixel of the layout at its own size, so the drawers paint in the same units at any
    // size and the painter renders them at full resolution.
    const qreal screenRatio = devicePixelRatioF();
    const qreal ratio = screenRatio * platform::LayoutScale(this);
    const QSize pixels = (QSizeF(size()) * screenRatio).toSize();
    if (image_.size() == pixels && qFuzzyCompare(image_.devicePixelRatio(), ratio)) {
        return;
    }
    QImage fresh(pixels, QImage::Format_RGB32);
    fresh.setDevicePixelRatio(ratio);
    fresh.fill(graph::GraphBackground());
    if (!image_.isNull() && qFuzzyCompare(image_.devicePixelRatio(), ratio)) {
        QPainter painter(&fresh);
        painter.drawImage(QPointF(0, 0), image_);
    }
    image_ = std::move(fresh);
}

QTransform GraphCanvas::DrawingTransform() const {
    return graph::ScreenTransform(std::min<qreal>(1.0, image_.devicePixelRatio()));
}

QSize GraphCanvas::PaintSize() const {
    return (QSizeF(image_.size()) / std::max<qreal>(1.0, image_.devicePixelRatio())).toSize();
}

QFont GraphCanvas::PaintFont(QFont font) const {
    const qreal below = std::min<qreal>(1.0, image_.devicePixelRatio());
    if (below < 1.0 && font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * below);
    }
    return font;
}

void GraphCanvas::paintEvent(QPaintEvent* event) {
    EnsureImage();
    QPainter painter(this);
    // One image pixel to one device pixel of the canvas.
    const qreal screenRatio = devicePixelRatioF();
    painter.drawImage(QRectF(event->rect()), image_,
                      QRectF(QPointF(event->rect().topLeft()) * screenRatio,
                             QSizeF(event->rect().size()) * screenRatio));
    // The focus mark lies over the picture, inside the graph's frame line; the picture
    // itself stays as the drawers left it.
    if (hasFocus()) {
        const int inset = std::max(
            1, static_cast<int>(std::lround(FocusMarkInset * platform::LayoutScale(this))));
        platform::DrawFocusMark(painter, rect().adjusted(inset, inset, -inset, -inset));
    }
}

void GraphCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EnsureImage();
}

FrequencyScaleLabel::FrequencyScaleLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

std::vector<FrequencyScaleLabel::Mark> FrequencyScaleLabel::Marks() const {
    const QString line = text();
    const double scale = platform::LayoutScale(this);
    const QFont now = font();
    QFont ownSize = now;
    if (now.pointSizeF() > 0) {
        ownSize.setPointSizeF(now.pointSizeF() / scale);
    } else if (now.pixelSize() > 0) {
        ownSize.setPixelSize(std::max(1, static_cast<int>(std::lround(now.pixelSize() / scale))));
    }
    const QFontMetricsF atOwnSize(ownSize, this);
    const QFontMetricsF atFactor(now, this);

    std::vector<Mark> marks;
    std::vector<int> widths;
    qsizetype start = 0;
    while (start < line.size()) {
        if (line.at(start) == QLatin1Char(' ')) {
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < line.size() && line.at(end) != QLatin1Char(' ')) {
            ++end;
        }
        const QString word = line.mid(start, end - start);
        const double ownLeft = atOwnSize.horizontalAdvance(line.left(start));
        const double width = atFactor.horizontalAdvance(word);
        // The first number starts where the line starts; the others keep their middles.
        const double left =
            marks.empty() ? ownLeft * scale
                          : (ownLeft + atOwnSize.horizontalAdvance(word) / 2) * scale - width / 2;
        marks.push_back({word, static_cast<int>(std::lround(left))});
        widths.push_back(static_cast<int>(std::ceil(width)));
        start = end;
    }
    if (marks.empty()) {
        return marks;
    }
    // Apart by at least half a blank, and the last one (the unit) inside the label.
    const int gap = std::max(
        1, static_cast<int>(std::lround(atFactor.horizontalAdvance(QLatin1Char(' ')) / 2)));
    for (std::size_t n = 1; n < marks.size(); ++n) {
        marks[n].left = std::max(marks[n].left, marks[n - 1].left + widths[n - 1] + gap);
    }
    marks.back().left = std::min(marks.back().left, contentsRect().width() - widths.back());
    for (std::size_t n = marks.size() - 1; n-- > 0;) {
        marks[n].left = std::min(marks[n].left, marks[n + 1].left - gap - widths[n]);
    }
    marks.front().left = std::max(0, marks.front().left);
    return marks;
}

void FrequencyScaleLabel::paintEvent(QPaintEvent* event) {
    if (platform::LayoutScale(this) == 1.0) {
        // The line as it is, spaced with its blanks.
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    for (const Mark& mark : Marks()) {
        const QRect place(area.left() + mark.left, area.top(), area.width() - mark.left,
                          area.height());
        style()->drawItemText(&painter, place, static_cast<int>(Qt::AlignLeft | vertical),
                              palette(), isEnabled(), mark.text, foregroundRole());
    }
}

DiameterBox::DiameterBox(QWidget* parent) : QComboBox(parent) {
    auto* scaled = new ScaledComboStyle;
    scaled->setParent(this);
    setStyle(scaled);
    setEditable(true);
    // The editable box completes typed text from its list by default ("12" would become
    // "127 mm, 5'"); what the user typed is the diameter.
    setCompleter(nullptr);
}

void DiameterBox::showPopup() {
    QComboBox::showPopup();
    // Only an exact match is highlighted; the text itself stays as typed.
    const int match = findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    QAbstractItemView* list = view();
    if (match >= 0) {
        const QModelIndex item = model()->index(match, modelColumn(), rootModelIndex());
        list->setCurrentIndex(item);
        list->scrollTo(item);
    } else {
        // No item is highlighted; the arrow keys start from the top of the list.
        list->selectionModel()->clear();
        list->selectionModel()->setCurrentIndex(model()->index(0, modelColumn(), rootModelIndex()),
                                                QItemSelectionModel::NoUpdate);
        list->scrollToTop();
    }
}

void DiameterBox::paintEvent(QPaintEvent* event) {
    const double scale = platform::LayoutScale(this);
    if (scale == 1.0) {
        QComboBox::paintEvent(event);
        return;
    }
    // The style draws its arrow at one size for any box. The box is drawn here as the
    // style draws an editable one (the field's frame, the arrow button at the right end
    // behind a separator line, the arrow), with the arrow at the layout's size.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QPainter painter(this);
    const QStyle* boxStyle = style();
    const QRect arrow =
        boxStyle->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const bool sunken = (option.state & QStyle::State_On) != 0;

    QStyleOptionFrame frame;
    frame.QStyleOption::operator=(option);
    frame.rect = rect();
    frame.state = (option.state &
                   (QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_HasFocus)) |
                  QStyle::State_KeyboardFocusChange;
    if (sunken) {
        frame.state |= QStyle::State_Sunken;
        frame.state &= ~QStyle::State_MouseOver;
    }
    boxStyle->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter, this);

    painter.save();
    painter.setClipRect(arrow.adjusted(0, 0, 1, 0));
    QStyleOptionFrame button = frame;
    button.rect.setLeft(arrow.left() - 6);
    boxStyle->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);
    painter.restore();

    const bool focused = (option.state & QStyle::State_HasFocus) != 0;
    painter.setPen(focused ? option.palette.color(QPalette::Highlight)
                           : option.palette.color(QPalette::Window).darker(140).lighter(110));
    painter.drawLine(arrow.left(), rect().top() + 1, arrow.left(), rect().bottom() - 1);

    QColor arrowColour = option.palette.color(QPalette::ButtonText);
    arrowColour.setAlpha(ArrowAlpha);
    const double width = ArrowWidth * scale;
    const double height = width * ArrowHeightShare;
    const QPointF middle(arrow.left() + arrow.width() / 2.0, rect().top() + rect().height() / 2.0);
    const std::array<QPointF, 3> corners = {middle + QPointF(-width / 2, -height / 2),
                                            middle + QPointF(width / 2, -height / 2),
                                            middle + QPointF(0, height / 2)};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(arrowColour);
    painter.drawPolygon(corners.data(), static_cast<int>(corners.size()));
}

BoxPanel::BoxPanel(QWidget* parent, int slot) : QFrame(parent), slot_(slot) {
    setFocusPolicy(Qt::NoFocus);
    if (core::IsUserSlot(slot)) {
        // Right of the f3 line, in the room the layout leaves there; written in black as
        // the panel's other labels are.
        typeMark_ = platform::MakeLabel(this, QStringLiteral("Type_text(%1)").arg(slot), QString(),
                                        QRect(1395, 1080, 375, 255));
        QPalette palette = typeMark_->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        typeMark_->setPalette(palette);
        typeMark_->hide();
    }
}

void BoxPanel::ShowType(core::EnclosureType type) {
    if (typeMark_ == nullptr) {
        return;
    }
    QString mark;
    QString tip;
    switch (type) {
        case core::EnclosureType::Standard:
            break;
        case core::EnclosureType::PassiveRadiator:
            mark = QStringLiteral("PR");
            tip = QStringLiteral("Passive radiator box");
            break;
        case core::EnclosureType::Bandpass4:
            mark = QStringLiteral("BP4");
            tip = QStringLiteral("4th-order bandpass box");
            break;
        case core::EnclosureType::Bandpass6:
            mark = QStringLiteral("BP6");
            tip = QStringLiteral("6th-order bandpass box");
            break;
    }
    typeMark_->setText(mark);
    typeMark_->setToolTip(tip);
    typeMark_->setVisible(!mark.isEmpty());
}

bool RefuseTypedBoxValue(QWidget* window, const platform::Services& services,
                         const core::DesignState& state, int slot, core::BoxParameter parameter,
                         QLineEdit* field, bool keepFocus) {
    if (state.EnclosureOf(slot) == core::EnclosureType::Standard) {
        return false;
    }
    const float stored = parameter == core::BoxParameter::Vb ? state.Vb(slot) : state.fb(slot);
    const double typed = core::CommitNumericField(platform::ToStd(field->text())).value;
    if (core::StoreSingle(typed) == stored) {
        return false;
    }
    const std::optional<core::BoxRefusal> refusal = RefusedBoxValue(state, slot, parameter, typed);
    if (!refusal) {
        return false;
    }
    field->setText(platform::FromStd(core::PlainSingle(stored, false)));
    services.Message(window, QString::fromUtf8(core::ProductName),
                     platform::FromStd(refusal->message), platform::Icon::Exclamation);
    if (keepFocus) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
    return true;
}

void BoxPanel::mousePressEvent(QMouseEvent* event) {
    // A press on a label or field of the panel is theirs, even when they ignore it.
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && childAt(at) == nullptr &&
        isSignalConnected(QMetaMethod::fromSignal(&BoxPanel::pressed))) {
        event->accept();
        emit pressed(at);
        return;
    }
    QFrame::mousePressEvent(event);
}

void BoxPanel::paintEvent(QPaintEvent* /*event*/) {
    // A group-box frame without caption, its top line through the middle of the chart
    // check box that sits on the panel's top edge. Drawn here rather than by the style,
    // which would move the line down by the title margin of a real group box.
    QPainter painter(this);
    const double scale = platform::LayoutScale(this);
    const QRect frame = rect().adjusted(0, platform::ScaledTwips(this, CheckBoxRowMiddle), 0, 0);
    qDrawShadeRect(&painter, frame, palette(), true,
                   std::max(1, static_cast<int>(std::lround(scale))), 0);
}

}  // namespace vantor::windows
