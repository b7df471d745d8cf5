#include "src/Program.h"

#include "platform/Application.h"
#include "src/MainU.h"
#include "src/QREPU.h"

#include <QApplication>
#include <QIcon>

int RunProgram(int& argc, char** argv,
               const std::function<void(Application&, TMainFM&)>& beforeLoop)
{
    // The forms' data lives in a static library, whose resources the linker keeps only when asked.
    Q_INIT_RESOURCE(forms);
    QApplication qt(argc, argv);
    Application application;
    application.initialize();
    application.setTitle(QStringLiteral("Plicora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/forms/Plicora.bmp")));

    TMainFM mainForm;
    TQRFM reportForm;
    if (beforeLoop)
        beforeLoop(application, mainForm);
    return application.run();
}
