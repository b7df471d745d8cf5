/*
 * Brings the program up in a fixed order and runs its message loop. RunProgram hands StartProgram
 * a callback that owns both forms as locals, so they are destroyed before the Application and
 * QApplication objects they rely on.
 */
#include "src/Program.h"

#include "platform/Application.h"
#include "src/MainU.h"
#include "src/QREPU.h"

#include <QApplication>
#include <QIcon>

namespace {
const QString Title = QStringLiteral("Plicora");
const QString IconResource = QStringLiteral(":/forms/Plicora.bmp");
} // namespace

int StartProgram(int& argc, char** argv, const std::function<int(Application&)>& run)
{
    // The forms' data lives in a static library, whose resources the linker keeps only when asked.
    Q_INIT_RESOURCE(forms);
    // Qt keeps a reference to argc for as long as this object lives, so argc is passed by
    // reference all the way down.
    QApplication qt(argc, argv);
    Application application;
    application.initialize();
    application.setTitle(Title);
    QApplication::setWindowIcon(QIcon(IconResource));
    return run(application);
}

int RunProgram(int& argc, char** argv,
               const std::function<void(Application&, TMainFM&)>& beforeLoop)
{
    return StartProgram(argc, argv, [&beforeLoop](Application& application) {
        // Made first, so it registers itself as the application's main form.
        TMainFM mainForm;
        TQRFM reportForm;
        if (beforeLoop)
            beforeLoop(application, mainForm);
        return application.run();
    });
}
