// The yardstick for KESTREL's start-up: a Qt Widgets main window with a title,
// shown, nothing else. Whatever KESTREL takes beyond this is its own.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare Qt window"));
  window.show();
  return app.exec();
}
