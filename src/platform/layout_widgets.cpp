/*
 * Makes labels and cyan input fields as children of the given parent, which deletes them with
 * itself. Placement goes through PlaceTwips, so a layout scale has to be on the parent or its
 * ancestors before these functions run.
 */
#include "platform/layout_widgets.h"

#include "platform/geometry.h"

namespace vantor::platform {

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& twips,
                  const LabelLook& look) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (look.plainText) {
        label->setTextFormat(Qt::PlainText);
    }
    if (look.alignment) {
        label->setAlignment(*look.alignment);
    }
    if (look.font) {
        label->setFont(*look.font);
    }
    // A text colour given without a background has no effect.
    if (look.background && look.text) {
        SetColours(label, *look.background, *look.text);
    } else if (look.background) {
        SetColours(label, *look.background);
    }
    PlaceTwips(label, twips.x(), twips.y(), twips.width(), twips.height());
    return label;
}

QLineEdit* MakeBorderlessField(QWidget* parent, const QString& name, const QRect& twips) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFrame(false);
    SetColours(field, Cyan(), Qt::black);
    PlaceTwips(field, twips.x(), twips.y(), twips.width(), twips.height());
    return field;
}

FramedField MakeFramedField(QWidget* parent, const QString& name, const QString& frameName,
                            const QRect& twips) {
    FramedField made;
    // Of two siblings the later one is stacked on top, so the panel made first lies beneath the
    // field.
    made.frame = new SSPanel(parent, SSPanel::Bevel::Inset, 1, Cyan());
    made.frame->setObjectName(frameName);
    // The size grows by 60 to cover 30 twips on both sides: a field at left 300, 1500 wide, gets a
    // frame at 270, 1560 wide.
    PlaceTwips(made.frame, twips.x() - 30, twips.y() - 30, twips.width() + 60, twips.height() + 60);
    made.field = MakeBorderlessField(parent, name, twips);
    made.field->setTextMargins(0, 0, 0, 0);
    return made;
}

}  // namespace vantor::platform
