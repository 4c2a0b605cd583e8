#include "windows/startup/startup_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/layout_widgets.h"
#include "platform/messages.h"
#include "platform/pointer.h"
#include "platform/program_icons.h"

namespace vantor::windows {

using platform::PlaceTwips;
using platform::twips;

namespace {

constexpr int WindowLeft = 2550;
constexpr int WindowWidth = 6960;
constexpr int FullTop = 1170;
constexpr int FullHeight = 6615;
constexpr int CompactTop = 2000;
constexpr int CompactHeight = 4630;

// The picture of the program icon, a focus stop of its own: it shows the focus mark
// whenever it has the focus (also the focus it gets at start), so keyboard users can
// find the About window behind it. The icon sits just inside the mark.
class IconPicture : public QLabel {
public:
    explicit IconPicture(QWidget* parent) : QLabel(parent) { setContentsMargins(2, 2, 0, 0); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (hasFocus()) {
            QPainter painter(this);
            const QSize icon = pixmap().deviceIndependentSize().toSize();
            platform::DrawFocusMark(painter, QRect(0, 0, std::min(width(), icon.width() + 4),
                                                   std::min(height(), icon.height() + 3)));
        }
    }
};

// Moves a window to a position in twips relative to the screen.
void PlaceOnScreen(QWidget* window, int left, int top, int width, int height) {
    QPoint origin(0, 0);
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        origin = screen->geometry().topLeft();
    }
    window->setFixedSize(twips(width), twips(height));
    window->move(origin + QPoint(twips(left), twips(top)));
}

}  // namespace

StartupWindow::StartupWindow(core::DesignState& state, platform::Services& services,
                             const QString& commandLine, StartupIntervals intervals)
    : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint),
      state_(state),
      services_(services),
      intervals_(intervals) {
    setObjectName(QStringLiteral("CPRT"));
    CreateControls();
    ConnectEvents();
    Load(!commandLine.isEmpty());
    // The window icon (all its sizes read, and converted for the window manager) is not
    // part of the window's picture: it waits until the window has been painted once.
    afterFirstPaint_ = new platform::AfterFirstPaint(this, [this] {
        setWindowIcon(ProgramIcon());
        emit firstPainted();
    });
    // The auto-exit timer runs from the creation of the window.
    Timer1->start();
}

QLabel* StartupWindow::AddLabel(const char* name, const QString& text, int left, int top, int width,
                                Qt::Alignment alignment) {
    return platform::MakeLabel(Panel3D1, QLatin1String(name), text, QRect(left, top, width, 375),
                               {.font = platform::ArialFont(12),
                                .alignment = alignment | Qt::AlignTop,
                                .background = platform::LightGrey(),
                                .plainText = false});
}

QPushButton* StartupWindow::AddButton(const char* name, const QString& caption, int left, int top,
                                      int width, int height) {
    auto* button = new QPushButton(caption, Panel3D1);
    button->setObjectName(QLatin1String(name));
    button->setFont(platform::ArialFont(9));
    PlaceTwips(button, left, top, width, height);
    return button;
}

void StartupWindow::CreateControls() {
    using platform::SSPanel;

    Panel3D1 = new SSPanel(this, SSPanel::Bevel::Raised, 3, platform::LightGrey());
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    PlaceTwips(Panel3D1, 0, 0, 6975, 6615);

    Panel3D2 = new SSPanel(Panel3D1, SSPanel::Bevel::Raised, 4, platform::Cyan());
    Panel3D2->setObjectName(QStringLiteral("Panel3D2"));
    Panel3D2->SetBorderWidth(30);
    Panel3D2->SetCaptionFont(platform::ArialFont(39.75));
    Panel3D2->SetCaptionColour(Qt::black);
    Panel3D2->SetCaption(QString::fromUtf8(core::ProductName));
    PlaceTwips(Panel3D2, 1080, 300, 4695, 1095);

    AddLabel("Label5", QStringLiteral("Loudspeaker Box and Port Designer"), 360, 1680, 6255,
             Qt::AlignLeft);

    Picture1 = new IconPicture(Panel3D1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->setToolTip(QStringLiteral("About Vantor"));
    platform::SetColours(Picture1, platform::LightGrey());
    PlaceTwips(Picture1, 3180, 2280, 630, 525);

    VersionString = AddLabel("VersionString", QString(), 840, 3000, 5175, Qt::AlignHCenter);
    AddLabel("Label2", QStringLiteral("Copyright (C) The Vantor developers"), 960, 3480, 5175,
             Qt::AlignHCenter);
    AddLabel("Label3", QStringLiteral("Vented and sealed boxes for one driver"), 960, 3840, 5175,
             Qt::AlignHCenter);
    AddLabel("Label4", QStringLiteral("Help: man vantor"), 960, 4200, 5175, Qt::AlignHCenter);

    CabinetDesign =
        AddButton("CabinetDesign", QStringLiteral("&Box and Port Designer"), 480, 4920, 2895, 375);
    CrossoverDesign =
        AddButton("CrossoverDesign", QStringLiteral("&Crossover Designer"), 3720, 4920, 2895, 375);
    ExitProg = AddButton("ExitProg", QStringLiteral("E&xit"), 2280, 5640, 2175, 615);
    ExitProg->setDefault(true);

    // Focus order: the picture, then the buttons.
    setTabOrder(Picture1, CabinetDesign);
    setTabOrder(CabinetDesign, ExitProg);
    setTabOrder(ExitProg, CrossoverDesign);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(intervals_.AutoExitInterval);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(intervals_.AutoProceedInterval);
    Timer2->setTimerType(Qt::PreciseTimer);
}

void StartupWindow::ConnectEvents() {
    connect(CabinetDesign, &QPushButton::clicked, this, &StartupWindow::OpenDesigner);
    connect(CrossoverDesign, &QPushButton::clicked, this, &StartupWindow::CrossoverDesignClick);
    connect(ExitProg, &QPushButton::clicked, this, &StartupWindow::ExitProgClick);
    connect(Timer1, &QTimer::timeout, this, &StartupWindow::Timer1Tick);
    connect(Timer2, &QTimer::timeout, this, &StartupWindow::Timer2Tick);
    Picture1->installEventFilter(this);
}

void StartupWindow::Load(bool hasCommandLine) {
    state_.LineBreak = core::LineBreakText;
    Timer2->stop();
    setWindowTitle(QString::fromUtf8(core::ProductName));
    VersionString->setText(QStringLiteral("Version ") + QString::fromUtf8(core::ProductVersion));
    // The picture alone is read here (one render); the icon's other sizes come later.
    Picture1->setPixmap(ProgramPicture(Picture1->devicePixelRatioF()));

    if (hasCommandLine) {
        compact_ = true;
        Timer2->start();
        platform::SetPointer(this, platform::Pointer::Busy);
        Panel3D1->resize(Panel3D1->width(), twips(CompactHeight));
        PlaceOnScreen(this, WindowLeft, CompactTop, WindowWidth, CompactHeight);
        // The buttons lie outside the visible area: keep them out of reach of the keyboard
        // too, so that no key press acts on a button the user cannot see.
        for (QPushButton* button : {CabinetDesign, CrossoverDesign, ExitProg}) {
            button->setFocusPolicy(Qt::NoFocus);
            button->installEventFilter(this);
        }
    } else {
        PlaceOnScreen(this, WindowLeft, FullTop, WindowWidth, FullHeight);
    }
    Picture1->setFocus();
}

void StartupWindow::OpenDesigner() {
    if (leaving_) {
        return;
    }
    leaving_ = true;
    QueueOpenDesigner();
}

void StartupWindow::QueueOpenDesigner() {
    // The sequence destroys this window, so it runs from the event loop, once the handler
    // of the button or the timer has returned; with the About window open (the compact
    // form's timer fired meanwhile), once that window has been closed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = QPointer<StartupWindow>(this)] {
            if (self.isNull()) {
                return;
            }
            if (self->aboutOpen_) {
                self->openPending_ = true;
                return;
            }
            self->RunOpenDesigner();
        },
        Qt::QueuedConnection);
}

void StartupWindow::RunOpenDesigner() {
    // 1. No auto-exit any more.
    Timer1->stop();
    Timer2->stop();
    // What waited for the first paint is done before another window exists.
    afterFirstPaint_->RunNow();
    // 2. Busy pointer here; the owner makes the main window (which runs its start-up,
    //    including a command-line file) with the busy pointer too.
    platform::SetPointer(this, platform::Pointer::Busy);
    emit mainWindowRequested();
    // 3. The designer, hidden.
    emit designerRequested();
    // 4. Disabled and let go; the owner shows the main window with its normal pointer.
    //    The owner may destroy this window here: nothing of it is used after.
    setEnabled(false);
    hide();
    emit finished();
}

void StartupWindow::CrossoverDesignClick() {
    services_.beep();
}

void StartupWindow::ExitProgClick() {
    EndProgram();
}

void StartupWindow::Picture1Click() {
    if (leaving_) {
        return;
    }
    Timer1->stop();
    afterFirstPaint_->RunNow();
    aboutOpen_ = true;
    emit aboutRequested();
    aboutOpen_ = false;
    if (openPending_) {
        openPending_ = false;
        QueueOpenDesigner();
    } else if (!leaving_) {
        // A fresh 15-second period after the About window.
        Timer1->start();
    }
}

void StartupWindow::Timer1Tick() {
    Timer1->stop();
    EndProgram();
}

void StartupWindow::Timer2Tick() {
    Timer1->stop();
    Timer2->stop();
    OpenDesigner();
}

void StartupWindow::EndProgram() {
    leaving_ = true;
    Timer1->stop();
    Timer2->stop();
    emit endRequested();
}

bool StartupWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture1) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            Picture1Click();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton &&
                Picture1->rect().contains(mouse->position().toPoint())) {
                Picture1Click();
                return true;
            }
        }
        // Space on the focused icon is its click, as on a button: taken when the key
        // comes up, once (a held key repeats nothing).
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
                if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) {
                    Picture1Click();
                }
                return true;
            }
        }
        return false;
    }
    // Compact form: the access keys of the buttons out of sight do nothing.
    if (compact_ && event->type() == QEvent::Shortcut) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void StartupWindow::keyPressEvent(QKeyEvent* event) {
    // No control is the cancel button: Esc does nothing. In the compact form the default
    // button is out of sight, and Enter does nothing either.
    const int key = event->key();
    if (key == Qt::Key_Escape || (compact_ && (key == Qt::Key_Return || key == Qt::Key_Enter))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void StartupWindow::closeEvent(QCloseEvent* event) {
    // Closed from outside (the window manager): the program ends, as with "E&xit".
    event->accept();
    if (!leaving_) {
        EndProgram();
    }
}

}  // namespace vantor::windows
