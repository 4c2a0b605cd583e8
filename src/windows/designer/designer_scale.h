// The designer's layout drawn at the size of its window: one factor for both directions,
// the largest that fits the client area (down to half size), the layout centred in it.
// Every control keeps its twips rectangle (platform::PlaceTwips), so the layout is placed
// again from the twips at each new factor; fonts and frame lines go with it.
#pragma once

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <vector>

namespace vantor::windows {

class DesignerScaler : public QObject {
    Q_OBJECT

public:
    // The room the layout needs, in twips: 11895 x 8265 (793 x 551 pixels at 96 dpi).
    static constexpr int LayoutWidth = 11895;
    static constexpr int LayoutHeight = 8265;
    // Below half size the layout stays at half size in the top-left corner, clipped.
    static constexpr double SmallestFactor = 0.5;

    struct Placement {
        double factor = 1.0;
        QPoint origin;  // the layout's top-left corner in the client area, in pixels
    };
    // The placement of the layout in a client area of `client` pixels. The factor is
    // taken in whole hundredths, so that a client area a few pixels larger than the
    // layout keeps it at its own size; at its own size it stays in the top-left corner,
    // at any other it is centred.
    static Placement PlacementFor(QSize client);

    // Records the fonts and frame line widths of `container` and its controls as they
    // are now (the layout's own size), and places the layout again whenever the
    // container is resized, telling rescaled after each placement.
    explicit DesignerScaler(QWidget* container);

    double Factor() const { return placement_.factor; }
    QPoint Origin() const { return placement_.origin; }

    // Places the layout for the container's present size.
    void Apply();

signals:
    // The layout was placed again; `factorChanged` tells whether its factor changed.
    void rescaled(bool factorChanged);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FontBase {
        QPointer<QWidget> widget;
        QFont font;
    };
    struct LineBase {
        QPointer<QWidget> widget;
        int width = 0;
    };

    QWidget* container_;
    Placement placement_;
    std::vector<FontBase> fonts_;
    std::vector<LineBase> lines_;
};

// Keeps the captions of labels and check boxes inside their boxes at any factor. A
// scaled font does not grow exactly with the layout (its advances are whole pixels), so
// a caption that fits at the layout's own size can be cut off at another, or run into
// the control to its right. Just before a watched control is painted its caption is
// measured: one that fits (and stays a gap short of the next control on its row) keeps
// the font it inherits; one that does not gets narrower blanks first, and a smaller
// font only when that is not enough.
class CaptionFitter : public QObject {
    Q_OBJECT

public:
    explicit CaptionFitter(QObject* parent);

    // Watches every label and check box placed directly on `panel`. They must inherit
    // their font from the panel.
    void WatchChildren(QWidget* panel);
    // Fits one control's caption now.
    static void Fit(QWidget* control);
    // The room a control's caption has, in pixels: its box (for a check box, the part
    // beside the indicator), short of the next control on its row by the gap.
    static int Room(const QWidget* control);
    // The gap between a caption and the next control on its row: 2 pixels at the
    // layout's own size, at least 1.
    static int Gap(const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vantor::windows
