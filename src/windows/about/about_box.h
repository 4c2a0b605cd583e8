// The About window: title, subtitle, version, copyright and three lines of system
// information read anew every time the window is created. Modal; "&Ok", Enter and Esc
// close it.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "core/design_state.h"
#include "platform/services.h"
#include "platform/ss_panel.h"

namespace vantor::windows {

class AboutBox : public QDialog {
    Q_OBJECT

public:
    // Builds the window and runs its load sequence (centred, icon, information read).
    // The system information comes from `services`.
    AboutBox(core::DesignState& state, platform::Services& services, QWidget* parent = nullptr);

private:
    void CreateControls();
    void Load();
    QLabel* AddLabel(const char* name, const QString& text, int left, int top, int width,
                     int height, Qt::Alignment alignment);

    core::DesignState& state_;
    platform::Services& services_;

    // Controls, named as in the window's layout.
    platform::SSPanel* Panel3D1 = nullptr;
    platform::SSPanel* Panel3D2 = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* Lbl_Version = nullptr;
    QFrame* Pic_HorizontalLine = nullptr;
    QLabel* Lbl_Info = nullptr;
    QLabel* Lbl_InfoValues = nullptr;
    QPushButton* Cmd_OK = nullptr;
};

// Creates the About window, shows it modally over parent and destroys it when closed.
void ShowAboutBox(core::DesignState& state, platform::Services& services, QWidget* parent);

}  // namespace vantor::windows
