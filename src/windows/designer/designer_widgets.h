// The controls of the designer that need their own behaviour: the graph canvas, which
// keeps its picture in an image; the frequency scale and the port diameter box, which
// keep their look at any size of the layout; and the box panel, which starts a drag
// when pressed outside its child controls and marks the type of its box.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QTransform>
#include <QWidget>
#include <vector>

#include "core/box_types.h"
#include "core/design_state.h"
#include "platform/services.h"

namespace vantor::windows {

class GraphCanvas : public QWidget {
    Q_OBJECT

public:
    explicit GraphCanvas(QWidget* parent);

    // The persistent picture, in device pixels of the canvas. The drawers paint into it;
    // painting the widget only copies it.
    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }

    // Makes the image match the widget's size and pixel ratio, keeping its picture where
    // it still fits; a new image starts in the background colour.
    void EnsureImage();

    // The painter transform for the drawers on the image: twips to pixels of the layout
    // at its own size. A painter applies an image's pixel ratio only from 1 up; the part
    // below 1 (a layout drawn smaller on a plain screen) is carried by the transform.
    QTransform DrawingTransform() const;
    // What a painter on the image without a transform works in: its size, and a font
    // there as large as the layout draws it.
    QSize PaintSize() const;
    QFont PaintFont(QFont font) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
};

// The frequency scale under the canvas: one line of numbers and blanks, spaced so that
// in the layout's own font each number stands under its grid line. At the layout's own
// size the label draws that line as it is. At any other size the blanks and the digits
// of the scaled font no longer grow alike (their advances are whole pixels), so each
// number is drawn on its own, centred where the line puts it at the layout's own size,
// times the factor; the first starts at the left edge, and none runs past the label.
class FrequencyScaleLabel : public QLabel {
    Q_OBJECT

public:
    explicit FrequencyScaleLabel(QWidget* parent);

    struct Mark {
        QString text;
        int left = 0;  // in pixels of the label
    };
    // The numbers (and the unit) of the line and where each is drawn at the present factor.
    std::vector<Mark> Marks() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The port diameter box: an editable text with a drop-down list. It never completes
// what is typed, and its list opens on the item that reads exactly as the text, not on
// the item last picked; when the text is no item, no item is highlighted. Its arrow
// button and arrow grow and shrink with the layout, as the box does.
class DiameterBox : public QComboBox {
    Q_OBJECT

public:
    explicit DiameterBox(QWidget* parent);

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class BoxPanel : public QFrame {
    Q_OBJECT

public:
    BoxPanel(QWidget* parent, int slot);

    int SlotNumber() const { return slot_; }
    // Marks the type of a user box beside its f3 line: "PR" for a passive radiator box,
    // "BP4" and "BP6" for the bandpass boxes, nothing for a closed or vented box (the
    // mark, "Type_text(k)", is then hidden, so that the panel is as it always was).
    void ShowType(core::EnclosureType type);
signals:
    // The left button was pressed on the panel itself (not on a child), at `at`. The
    // press is the panel's only while something listens.
    void pressed(QPoint at);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int slot_;
    QLabel* typeMark_ = nullptr;  // user boxes only
};

// Checks a volume or tuning typed into the panel of user box `slot` before the panel
// commits it. A radiator or bandpass box refuses a value it cannot be computed with (not
// above 0, or for a radiator box a tuning above the highest its radiators give): the
// field shows the design's value again, a message over `window` names the field, and
// the focus goes back to the field when `keepFocus`. A value that is the design's
// already, and any value of a closed or vented box, is taken as it always was. Returns
// true when the value was refused.
bool RefuseTypedBoxValue(QWidget* window, const platform::Services& services,
                         const core::DesignState& state, int slot, core::BoxParameter parameter,
                         QLineEdit* field, bool keepFocus);

}  // namespace vantor::windows
