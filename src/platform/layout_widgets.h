// The labels and input fields of the windows' layouts, made in one way: each with its
// layout name as its object name and its twips rectangle, then the window's look.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

#include "platform/ss_panel.h"

namespace vantor::platform {

// How a window writes its labels; what is left out stays as a new label has it.
struct LabelLook {
    std::optional<QFont> font{};
    std::optional<Qt::Alignment> alignment{};
    // An auto-filled background, and with it the text colour when one is given.
    std::optional<QColor> background{};
    std::optional<QColor> text{};
    // Captions and texts read from files are never taken for rich text.
    bool plainText = true;
};

// A label of `parent` at a twips rectangle (left, top, width, height).
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& twips,
                  const LabelLook& look = {});

// An input field without a frame of its own, cyan with black text, for an inset panel to
// frame: the field is placed on the panel, or the panel beside it (MakeFramedField).
QLineEdit* MakeBorderlessField(QWidget* parent, const QString& name, const QRect& twips);

// A borderless field without text margins, framed by an inset panel (bevel 1, cyan) that
// reaches 30 twips beyond it on every side; the panel is made first, beside the field in
// `parent`, and named `frameName`.
struct FramedField {
    SSPanel* frame = nullptr;
    QLineEdit* field = nullptr;
};
FramedField MakeFramedField(QWidget* parent, const QString& name, const QString& frameName,
                            const QRect& twips);

}  // namespace vantor::platform
