// The floor seen from outside: a bare Qt Widgets window of the startup window's size and
// place (464 x 441 pixels at 170, 78; no frame) with one label, so that its first paint
// holds more than its background. It runs until it is ended.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(464, 441);
    window.move(170, 78);
    QLabel label(QStringLiteral("Vantor"), &window);
    label.move(200, 200);
    window.show();
    return QApplication::exec();
}
