// The 3-D panel: a rectangle with a raised or inset bevel, a fill colour and an
// optional centred caption. Used as window backgrounds, title banners and frames
// around fields and lists.
#pragma once

#include <QFont>
#include <QFrame>
#include <QString>
#include <optional>

namespace vantor::platform {

class SSPanel : public QFrame {
    Q_OBJECT

public:
    enum class Bevel { Raised, Inset };

    explicit SSPanel(QWidget* parent, Bevel bevel = Bevel::Raised, int bevelWidth = 1,
                     const QColor& fill = QColor(192, 192, 192));

    void SetBevel(Bevel bevel);
    Bevel GetBevel() const { return bevel_; }
    void SetBevelWidth(int width);
    int BevelWidth() const { return bevelWidth_; }
    // Border width in twips between the bevel and the caption area.
    void SetBorderWidth(int widthTwips);
    int BorderWidth() const { return borderWidth_; }
    void SetFill(const QColor& fill);
    QColor Fill() const;
    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }
    // The caption's font; the panel's own font (which its children inherit) is left alone.
    void SetCaptionFont(const QFont& font);
    QFont CaptionFont() const { return captionFont_.value_or(font()); }
    void SetCaptionColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyFrame();

    Bevel bevel_;
    int bevelWidth_;
    int borderWidth_ = 0;
    QString caption_;
    std::optional<QFont> captionFont_;
};

}  // namespace vantor::platform
