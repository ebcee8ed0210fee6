// The yardsticks for KESTREL's start-up: a Qt Widgets main window with a title,
// shown, nothing else; and with --label the same window holding one line of
// text, which makes Qt start its fonts as any window with text must.
// Whatever KESTREL takes beyond these is its own.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  const bool label = argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--label");
  window.setWindowTitle(label ? QStringLiteral("Bare Qt window with a label")
                              : QStringLiteral("Bare Qt window"));
  if (label) window.setCentralWidget(new QLabel(QStringLiteral("144.20000"), &window));
  window.show();
  return app.exec();
}
