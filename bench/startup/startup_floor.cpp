// The floor: the smallest Qt Widgets program, one window with a label.
#include <QApplication>
#include <QLabel>

#include "first_paint.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Vantor"));
    FirstPaint probe(&window);
    window.show();
    return QApplication::exec();
}
