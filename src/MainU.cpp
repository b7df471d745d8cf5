#include "src/MainU.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Shell.h"
#include "platform/core/Ansi.h"
#include "src/core/Archive.h"
#include "ui_MainU.h"

#include <QCloseEvent>

#include <algorithm>

TMainFM* MainFM = nullptr;

namespace {

const char* const kOnCreate = "OnCreate";
const char* const kOnActivate = "OnActivate";
const QByteArray kManual = "leggimiprima_21.pdf";
const QString kOnlyDigits = QStringLiteral("Accetto solo valori numerici !!");
constexpr std::size_t kMaxDocumentName = 800;

void refuseNonDigit(char& Key)
{
    if (Key >= '0' && Key <= '9')
        return;
    Key = 0;
    ShowMessage(kOnlyDigits);
}

EventHandlers handlersOf(TMainFM* form)
{
    using K = char&;
    EventHandlers h;
    auto notify = [&](const char* name, void (TMainFM::*handler)(QObject*)) {
        h.notify[QString::fromLatin1(name)] = [form, handler](QObject* s) { (form->*handler)(s); };
    };
    notify("FormCreate", &TMainFM::FormCreate);
    notify("FormActivate", &TMainFM::FormActivate);
    notify("ChiudiBtnClick", &TMainFM::ChiudiBtnClick);
    notify("INFOBTNClick", &TMainFM::INFOBTNClick);
    notify("SalvaBtnClick", &TMainFM::SalvaBtnClick);
    notify("MostraBtnClick", &TMainFM::MostraBtnClick);
    notify("ListBox1Click", &TMainFM::ListBox1Click);
    notify("ModificaBtnClick", &TMainFM::ModificaBtnClick);
    notify("CancellabtnClick", &TMainFM::CancellabtnClick);
    notify("ResetBtnClick", &TMainFM::ResetBtnClick);
    notify("SalvaallbtnClick", &TMainFM::SalvaallbtnClick);
    notify("caricabtnClick", &TMainFM::caricabtnClick);
    notify("SalvaImmClick", &TMainFM::SalvaImmClick);
    notify("cancimmClick", &TMainFM::cancimmClick);
    notify("StampaBtnClick", &TMainFM::StampaBtnClick);
    notify("previewClick", &TMainFM::previewClick);
    h.keyPress[QStringLiteral("CAPDESTKeyPress")] = [form](QObject* s, K k) {
        form->CAPDESTKeyPress(s, k);
    };
    h.keyPress[QStringLiteral("CAPKeyPress")] = [form](QObject* s, K k) {
        form->CAPKeyPress(s, k);
    };
    return h;
}

} // namespace

TMainFM::TMainFM(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TMainFM>())
{
    MainFM = this;
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    centreOnDesktop(this);

    Application& app = Application::instance();
    const EventHandlers handlers = handlersOf(this);
    bindForm(this, handlers);
    const auto onActivate = handlers.notify.at(property(kOnActivate).toString());
    app.addForm(this, [this, onActivate] { onActivate(this); });
    if (!app.mainForm())
        app.setMainForm(this);
    const auto onCreate = handlers.notify.at(property(kOnCreate).toString());
    app.guard([&] { onCreate(this); });
}

TMainFM::~TMainFM()
{
    if (MainFM == this)
        MainFM = nullptr;
}

void TMainFM::FormCreate(QObject*)
{
    ApriArchivio();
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
    bool closed = false;
    Application::instance().guard([&] {
        TCloseAction action = TCloseAction::caHide;
        FormClose(this, action);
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
    const QByteArray buffer = Name.left(kMaxDocumentName);
    shellOpenDocument(fromAnsi(std::string_view(buffer.constData(), buffer.size())));
}
