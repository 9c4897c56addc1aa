#include "MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ziduravev::MainWindow window({.programDirectory = QApplication::applicationDirPath()});
    window.show();
    return application.exec();
}
