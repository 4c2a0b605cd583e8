#include "windows/about/about_box.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/layout_widgets.h"
#include "platform/messages.h"
#include "platform/program_icons.h"
#include "windows/about/system_info.h"

namespace vantor::windows {

using platform::PlaceTwips;
using platform::twips;

namespace {

constexpr int WindowWidth = 6495;
constexpr int WindowHeight = 4215;

}  // namespace

AboutBox::AboutBox(core::DesignState& state, platform::Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), services_(services) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Vantor"));
    setWindowIcon(ProgramIcon());
    setModal(true);
    setFixedSize(twips(WindowWidth), twips(WindowHeight));
    // No frame, so no buttons; a window manager that minimises it anyway (from its
    // window menu key) does not get to hide it.
    platform::KeepModalWindowInView(this);
    // Opening the window is no focus move for the fields of the window beneath.
    platform::FocusEvents::SetFocusAside(this);
    CreateControls();
    Load();
}

QLabel* AboutBox::AddLabel(const char* name, const QString& text, int left, int top, int width,
                           int height, Qt::Alignment alignment) {
    return platform::MakeLabel(Panel3D1, QLatin1String(name), text, QRect(left, top, width, height),
                               {.font = platform::ArialFont(9),
                                .alignment = alignment,
                                .background = platform::LightGrey(),
                                .plainText = false});
}

void AboutBox::CreateControls() {
    using platform::SSPanel;

    Panel3D1 = new SSPanel(this, SSPanel::Bevel::Raised, 3, platform::LightGrey());
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    PlaceTwips(Panel3D1, 0, 0, WindowWidth, WindowHeight);

    Panel3D2 = new SSPanel(Panel3D1, SSPanel::Bevel::Raised, 4, platform::Cyan());
    Panel3D2->setObjectName(QStringLiteral("Panel3D2"));
    Panel3D2->SetBorderWidth(30);
    Panel3D2->SetCaptionFont(platform::ArialFont(39.75));
    Panel3D2->SetCaptionColour(Qt::black);
    Panel3D2->SetCaption(QString::fromUtf8(core::ProductName));
    PlaceTwips(Panel3D2, 1200, 480, 4695, 1095);

    Picture1 = new QLabel(Panel3D1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    platform::SetColours(Picture1, platform::LightGrey());
    PlaceTwips(Picture1, 420, 720, 510, 525);

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    AddLabel("Label1", QStringLiteral("Loudspeaker Box and Port Designer"), 1245, 1680, 4650, 360,
             centred);
    Lbl_Version =
        AddLabel("Lbl_Version", QStringLiteral("Version"), 1245, 2205, 4365, 240, centred);
    AddLabel("Lbl_Microsoft", QStringLiteral("Copyright (C) The Vantor developers"), 1245, 2475,
             4365, 240, centred);

    Pic_HorizontalLine = new QFrame(Panel3D1);
    Pic_HorizontalLine->setObjectName(QStringLiteral("Pic_HorizontalLine"));
    platform::SetColours(Pic_HorizontalLine, QColor(0, 0, 0));
    PlaceTwips(Pic_HorizontalLine, 1200, 2760, 4620, 45);

    Lbl_Info = AddLabel("Lbl_Info", QString(), 1245, 2910, 1875, 705, left);
    Lbl_InfoValues = AddLabel("Lbl_InfoValues", QString(), 3150, 2910, 1410, 705, left);

    Cmd_OK = new QPushButton(QStringLiteral("&Ok"), Panel3D1);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    Cmd_OK->setFont(platform::ArialFont(9));
    PlaceTwips(Cmd_OK, 4920, 3165, 1035, 360);
    // Default button: Enter presses it. Esc closes the dialog the same way (cancel).
    Cmd_OK->setDefault(true);
    connect(Cmd_OK, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::Load() {
    // 1. Centred on the screen (of the calling window when there is one).
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }

    // 2. The window's own icon in Picture1.
    Picture1->setPixmap(ProgramPicture(Picture1->devicePixelRatioF()));

    // 3.-8. System information, lines joined by the shared line break.
    const SystemInformation info = services_.systemInformation();
    state_.LineBreak = core::LineBreakText;
    const InfoTexts texts = InfoLabelTexts(info, platform::FromStd(state_.LineBreak));
    // A label breaks lines at line feeds only: show CR LF as one line feed.
    Lbl_Info->setText(platform::DisplayText(texts.names));
    Lbl_InfoValues->setText(platform::DisplayText(texts.values));

    // 9. The version.
    Lbl_Version->setText(QStringLiteral("Version ") + QString::fromUtf8(core::ProductVersion));
    Cmd_OK->setFocus();
}

void ShowAboutBox(core::DesignState& state, platform::Services& services, QWidget* parent) {
    AboutBox box(state, services, parent);
    box.exec();
}

}  // namespace vantor::windows
