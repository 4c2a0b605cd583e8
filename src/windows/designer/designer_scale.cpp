#include "windows/designer/designer_scale.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

#include "platform/geometry.h"
#include "platform/ss_panel.h"

namespace vantor::windows {

namespace {

QFont ScaledFont(QFont font, double factor) {
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
    }
    return font;
}

int ScaledLine(int width, double factor) {
    return std::max(1, static_cast<int>(std::lround(width * factor)));
}

}  // namespace

DesignerScaler::Placement DesignerScaler::PlacementFor(QSize client) {
    const double layoutWidth = static_cast<double>(LayoutWidth) / platform::TwipsPerPixel;
    const double layoutHeight = static_cast<double>(LayoutHeight) / platform::TwipsPerPixel;
    const double fits = std::min(client.width() / layoutWidth, client.height() / layoutHeight);
    Placement placement;
    if (fits < SmallestFactor) {
        placement.factor = SmallestFactor;
        return placement;
    }
    // Whole hundredths, rounded down (the small allowance absorbs the binary fraction).
    placement.factor = std::floor(fits * 100.0 + 1e-6) / 100.0;
    if (placement.factor == 1.0) {
        // At its own size the layout keeps its place in the top-left corner.
        return placement;
    }
    const int width = static_cast<int>(std::lround(layoutWidth * placement.factor));
    const int height = static_cast<int>(std::lround(layoutHeight * placement.factor));
    placement.origin = QPoint(std::max(0, (client.width() - width) / 2),
                              std::max(0, (client.height() - height) / 2));
    return placement;
}

DesignerScaler::DesignerScaler(QWidget* container) : QObject(container), container_(container) {
    std::vector<QWidget*> widgets{container};
    for (QWidget* child : container->findChildren<QWidget*>()) {
        widgets.push_back(child);
    }
    for (QWidget* widget : widgets) {
        // Fonts set on a widget itself; the others inherit theirs.
        if (widget->testAttribute(Qt::WA_SetFont)) {
            fonts_.push_back({widget, widget->font()});
        }
        if (auto* panel = qobject_cast<platform::SSPanel*>(widget)) {
            lines_.push_back({widget, panel->BevelWidth()});
        } else if (auto* frame = qobject_cast<QFrame*>(widget);
                   frame != nullptr && frame->frameShape() != QFrame::NoFrame &&
                   frame->lineWidth() > 0 && platform::PlacedTwips(frame)) {
            lines_.push_back({widget, frame->lineWidth()});
        }
    }
    container->installEventFilter(this);
}

void DesignerScaler::Apply() {
    const Placement next = PlacementFor(container_->size());
    const bool factorChanged = next.factor != placement_.factor;
    placement_ = next;
    platform::SetLayoutScale(container_, placement_.factor, placement_.origin);
    if (factorChanged) {
        for (const FontBase& base : fonts_) {
            if (base.widget) {
                base.widget->setFont(ScaledFont(base.font, placement_.factor));
            }
        }
        for (const LineBase& base : lines_) {
            if (auto* panel = qobject_cast<platform::SSPanel*>(base.widget.data())) {
                panel->SetBevelWidth(ScaledLine(base.width, placement_.factor));
            } else if (auto* frame = qobject_cast<QFrame*>(base.widget.data())) {
                frame->setLineWidth(ScaledLine(base.width, placement_.factor));
            }
        }
    }
    for (QWidget* widget : container_->findChildren<QWidget*>()) {
        if (const std::optional<QRect> twipsRect = platform::PlacedTwips(widget)) {
            const QPoint origin =
                widget->parentWidget() == container_ ? placement_.origin : QPoint();
            widget->setGeometry(platform::ScaledTwipsRect(*twipsRect, placement_.factor, origin));
        }
    }
    emit rescaled(factorChanged);
}

bool DesignerScaler::eventFilter(QObject* watched, QEvent* event) {
    if (watched == container_ && event->type() == QEvent::Resize) {
        Apply();
    }
    return QObject::eventFilter(watched, event);
}

namespace {

QString CaptionOf(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    return QString();
}

// The width of a text in whole pixels, as a label lays it out.
int Advance(const QFont& font, const QWidget* control, const QString& text) {
    return QFontMetrics(font, control).horizontalAdvance(text);
}

// A caption too wide for its box first gets blanks a pixel narrower (two from a blank of
// eight pixels), then a font condensed by 1 % steps to 90 % of its width, then characters
// closer by half pixels, down to a pixel; only then does the font shrink, in steps of
// 2 %, to half its size at most.
constexpr int BlankShareGivenUp = 4;
constexpr int NarrowestStretch = 90;
constexpr double LetterStep = 0.5;
constexpr double ClosestLetters = 1.0;
constexpr double SizeStep = 0.02;
constexpr double SmallestSize = 0.5;

}  // namespace

CaptionFitter::CaptionFitter(QObject* parent) : QObject(parent) {}

void CaptionFitter::WatchChildren(QWidget* panel) {
    for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel*>(child) != nullptr || qobject_cast<QCheckBox*>(child) != nullptr) {
            child->installEventFilter(this);
        }
    }
}

int CaptionFitter::Gap(const QWidget* control) {
    return std::max(1, static_cast<int>(std::lround(2.0 * platform::LayoutScale(control))));
}

int CaptionFitter::Room(const QWidget* control) {
    int room = control->contentsRect().width();
    if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        option.rect = check->rect();
        room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
        return room;
    }
    // The next control to the right on the same row of the same parent.
    const QWidget* parent = control->parentWidget();
    if (parent == nullptr) {
        return room;
    }
    const QRect own = control->geometry();
    for (const QWidget* sibling :
         parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect other = sibling->geometry();
        if (sibling == control || sibling->isHidden() || other.left() <= own.left() ||
            other.top() > own.bottom() || other.bottom() < own.top()) {
            continue;
        }
        room = std::min(room, other.left() - own.left() - Gap(control));
    }
    return room;
}

void CaptionFitter::Fit(QWidget* control) {
    const QString caption = CaptionOf(control);
    const QWidget* parent = control->parentWidget();
    if (parent == nullptr) {
        return;
    }
    const QFont inherited = parent->font();
    const int room = Room(control);
    const auto fits = [&](const QFont& request) {
        return Advance(request.resolve(inherited), control, caption) <= room;
    };
    // An empty request: the font the control inherits.
    QFont request;
    bool fitted = caption.isEmpty() || fits(request);
    const int narrower =
        std::max(1, Advance(inherited, control, QStringLiteral(" ")) / BlankShareGivenUp);
    for (int less = 1; caption.contains(QLatin1Char(' ')) && less <= narrower && !fitted; ++less) {
        request.setWordSpacing(-less);
        fitted = fits(request);
    }
    const int stretch = inherited.stretch() > 0 ? inherited.stretch() : 100;
    for (int percent = 99; percent >= NarrowestStretch && !fitted; --percent) {
        request.setStretch(stretch * percent / 100);
        fitted = fits(request);
    }
    for (double closer = LetterStep; closer <= ClosestLetters + 1e-9 && !fitted;
         closer += LetterStep) {
        request.setLetterSpacing(QFont::AbsoluteSpacing, -closer);
        fitted = fits(request);
    }
    for (double size = 1.0 - SizeStep; !fitted && size >= SmallestSize - 1e-9; size -= SizeStep) {
        if (inherited.pointSizeF() > 0) {
            request.setPointSizeF(inherited.pointSizeF() * size);
        } else {
            request.setPixelSize(
                std::max(1, static_cast<int>(std::lround(inherited.pixelSize() * size))));
        }
        fitted = fits(request);
    }
    const QFont wanted = request.resolve(inherited);
    if (control->font() != wanted ||
        control->testAttribute(Qt::WA_SetFont) != (request.resolveMask() != 0)) {
        control->setFont(request);
    }
}

bool CaptionFitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        if (auto* control = qobject_cast<QWidget*>(watched)) {
            Fit(control);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vantor::windows
