#include <QApplication>

#include "app/form1.h"

int main(int argc, char* argv[]) {
    // The program takes no options, Qt's own included.
    int argumentCount = argc > 0 ? 1 : 0;
    QApplication application(argumentCount, argv);
    ApplicationTitle = QApplication::applicationName();
    const std::unique_ptr<TForm1> form = CreateForm1();
    form->show();
    return QApplication::exec();
}
