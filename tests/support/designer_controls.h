// The box designer's controls for tests, found by the names of its layout: the same
// names as the layout's control arrays, with the designer as the first argument
// (`Vb_text(designer, 2)` is the control named "Vb_text(2)").
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "support/find_control.h"
#include "windows/designer/designer_widgets.h"

namespace vantor::testing::designer {

inline QString Indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// clang-format off
inline QLabel* Graph_Title(QObject& d) { return &Control<QLabel>(&d, QStringLiteral("Graph_Title")); }
inline windows::GraphCanvas* Graph(QObject& d) { return &Control<windows::GraphCanvas>(&d, QStringLiteral("Graph")); }
inline QLabel* X_Axis(QObject& d) { return &Control<QLabel>(&d, QStringLiteral("X_Axis")); }
inline QPushButton* Redraw(QObject& d) { return &Control<QPushButton>(&d, QStringLiteral("Redraw")); }
inline QLabel* Keele_Vb(QObject& d) { return &Control<QLabel>(&d, QStringLiteral("Keele_Vb")); }
inline QLabel* Keele_fb(QObject& d) { return &Control<QLabel>(&d, QStringLiteral("Keele_fb")); }
inline QLabel* Dovan_Vb(QObject& d) { return &Control<QLabel>(&d, QStringLiteral("Dovan_Vb")); }
inline QLabel* Dovan_fb(QObject& d) { return &Control<QLabel>(&d, QStringLiteral("Dovan_fb")); }
inline QGroupBox* Port_Calculator(QObject& d) { return &Control<QGroupBox>(&d, QStringLiteral("Port_Calculator")); }
inline QGroupBox* Frame1(QObject& d) { return &Control<QGroupBox>(&d, QStringLiteral("Frame1")); }
inline QLabel* Repeat_data(QObject& d) { return &Control<QLabel>(&d, QStringLiteral("Repeat_data")); }
inline QLabel* Label5(QObject& d) { return &Control<QLabel>(&d, QStringLiteral("Label5")); }
inline QComboBox* Port_Dia_text(QObject& d) { return &Control<QComboBox>(&d, QStringLiteral("Port_Dia_text")); }
inline QLabel* Port_length_text(QObject& d) { return &Control<QLabel>(&d, QStringLiteral("Port_length_text")); }
inline QLabel* Help_Line_Freq(QObject& d) { return &Control<QLabel>(&d, QStringLiteral("Help_Line_Freq")); }
inline QMenu* Print_Cmd(QObject& d) { return &Control<QMenu>(&d, QStringLiteral("Print_Cmd")); }
inline QAction* Print_Report(QObject& d) { return &Control<QAction>(&d, QStringLiteral("Print_Report")); }
inline QAction* Print_Form(QObject& d) { return &Control<QAction>(&d, QStringLiteral("Print_Form")); }

inline QLabel* Y_Axis(QObject& d, int n) { return &Control<QLabel>(&d, Indexed("Y_Axis", n)); }
inline windows::BoxPanel* Cabinet(QObject& d, int i) { return &Control<windows::BoxPanel>(&d, Indexed("Cabinet", i)); }
inline QCheckBox* Draw_it(QObject& d, int i) { return &Control<QCheckBox>(&d, Indexed("Draw_it", i)); }
inline QLabel* f3_text(QObject& d, int i) { return &Control<QLabel>(&d, Indexed("f3_text", i)); }
inline QLineEdit* Vb_text(QObject& d, int k) { return &Control<QLineEdit>(&d, Indexed("Vb_text", k)); }
inline QLineEdit* fb_text(QObject& d, int k) { return &Control<QLineEdit>(&d, Indexed("fb_text", k)); }
inline QRadioButton* Box(QObject& d, int k) { return &Control<QRadioButton>(&d, Indexed("Box", k)); }
inline QLabel* Label1(QObject& d, int i) { return &Control<QLabel>(&d, Indexed("Label1", i)); }
inline QLabel* Label2(QObject& d, int k) { return &Control<QLabel>(&d, Indexed("Label2", k)); }
inline QLabel* Label3(QObject& d, int k) { return &Control<QLabel>(&d, Indexed("Label3", k)); }
inline QLabel* Label4(QObject& d, int i) { return &Control<QLabel>(&d, Indexed("Label4", i)); }
// clang-format on

}  // namespace vantor::testing::designer
