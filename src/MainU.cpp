/*
 * Builds the main window, runs its start-up and shutdown, and filters the keys typed into the
 * postcode boxes. The constructor binds the stored layout's handlers and then raises the create
 * event, so the archive is opened and the logo loaded while the window is being made. Activation
 * then fills the list and the corrections. Closing goes through the bound close event, and the
 * window closes only when that succeeds.
 */
#include "src/MainU.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/WindowPlacement.h"
#include "platform/core/Ansi.h"
#include "src/core/Archive.h"
#include "ui_MainU.h"

#include <QCloseEvent>

TMainFM* MainFM = nullptr;

namespace {

const QByteArray kManual = "leggimiprima_21.pdf";
const QString kOnlyDigits = QStringLiteral("Accetto solo valori numerici !!");
constexpr std::size_t kMaxDocumentName = 800;

void refuseNonDigit(char& Key)
{
    if (Key >= '0' && Key <= '9')
        return;
    // The caller gets the 0 through the reference: '7' comes back unchanged, 'a' comes back as 0
    // and brings up the message.
    Key = 0;
    ShowMessage(kOnlyDigits);
}

} // namespace

TMainFM::TMainFM(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TMainFM>())
{
    MainFM = this;
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The size is known only after setupUi, so fixing it and centring the window have to follow
    // that call.
    setFixedSize(size());
    centreWindow(*this, CentreArea::Desktop);

    Application& app = Application::instance();
    events_ = bindForm(this);
    app.addForm(this, [this] { events_.activate(); });
    if (!app.mainForm())
        app.setMainForm(this);
    // A failure in the create event stays inside guard, so it does not leave the constructor and
    // the window still comes into being.
    app.guard([this] { events_.create(); });
}

TMainFM::~TMainFM()
{
    // Another window may have taken MainFM over since; only the one it names clears it.
    if (MainFM == this)
        MainFM = nullptr;
}

void TMainFM::FormCreate(QObject*)
{
    // FormActivate lists the archive, so it has to be open by then.
    ApriArchivio();
    // Both buttons act on the selected list line, so they stay hidden until ListBox1Click shows
    // them.
    ui->ModificaBtn->hide();
    ui->Cancellabtn->hide();
    Application::instance().setHintColor(QColor(255, 255, 0));
    CaricaLogoSalvato();
}

void TMainFM::FormActivate(QObject*)
{
    ui->INTEST1->setFocus();
    MostraBtnClick(ui->MostraBtn);
    LeggiAllineamento();
}

void TMainFM::FormClose(QObject*, TCloseAction&)
{
    FileIndirizzi.close();
    Application::instance().terminate();
}

void TMainFM::closeEvent(QCloseEvent* event)
{
    // Set only after the close event has returned, so a failure caught by guard leaves it false.
    bool closed = false;
    Application::instance().guard([&] {
        TCloseAction action = TCloseAction::caHide;
        events_.close(action);
        closed = true;
    });
    if (!closed) {
        event->ignore(); // the close failed: the window stays open
        return;
    }
    event->accept();
    Application::instance().terminate();
}

void TMainFM::ChiudiBtnClick(QObject*)
{
    Application::instance().terminate();
}

void TMainFM::CAPDESTKeyPress(QObject*, char& Key)
{
    refuseNonDigit(Key);
}

void TMainFM::CAPKeyPress(QObject*, char& Key)
{
    refuseNonDigit(Key);
}

void TMainFM::INFOBTNClick(QObject*)
{
    ApriDocumento(kManual);
}

void ApriDocumento(const QByteArray& Name)
{
    // The limit counts bytes of the 8-bit name, before fromAnsi converts it; a shorter name passes
    // whole.
    const QByteArray buffer = Name.left(kMaxDocumentName);
    shellOpenDocument(fromAnsi(std::string_view(buffer.constData(), buffer.size())));
}
