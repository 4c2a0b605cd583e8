#include "platform/ss_panel.h"

#include <QPainter>

#include "platform/geometry.h"

namespace vantor::platform {

SSPanel::SSPanel(QWidget* parent, Bevel bevel, int bevelWidth, const QColor& fill)
    : QFrame(parent), bevel_(bevel), bevelWidth_(bevelWidth) {
    SetFill(fill);
    ApplyFrame();
}

void SSPanel::SetBevel(Bevel bevel) {
    bevel_ = bevel;
    ApplyFrame();
}

void SSPanel::SetBevelWidth(int width) {
    bevelWidth_ = width;
    ApplyFrame();
}

void SSPanel::SetBorderWidth(int widthTwips) {
    borderWidth_ = widthTwips;
    update();
}

void SSPanel::SetFill(const QColor& fill) {
    SetColours(this, fill);
}

QColor SSPanel::Fill() const {
    return palette().color(QPalette::Window);
}

void SSPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void SSPanel::SetCaptionFont(const QFont& font) {
    captionFont_ = font;
    update();
}

void SSPanel::SetCaptionColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
    update();
}

void SSPanel::ApplyFrame() {
    setFrameShape(QFrame::Panel);
    setFrameShadow(bevel_ == Bevel::Raised ? QFrame::Raised : QFrame::Sunken);
    setLineWidth(bevelWidth_);
    update();
}

void SSPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (caption_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setFont(CaptionFont());
    painter.setPen(palette().color(QPalette::WindowText));
    const int inset = bevelWidth_ + twips(borderWidth_);
    painter.drawText(rect().adjusted(inset, inset, -inset, -inset), Qt::AlignCenter, caption_);
}

}  // namespace vantor::platform
