// The program block.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget main;
  main.setWindowTitle(QStringLiteral("图书馆管理系统"));
  main.resize(800, 600);
  main.show();
  return app.exec();
}
