#include "src/QREPU.h"

#include "platform/Application.h"
#include "platform/Report.h"
#include "platform/core/Failure.h"
#include "platform/core/ReportLayout.h"
#include "src/AddressFields.h"

#include <QFile>

TQRFM* QRFM = nullptr;

namespace {

const QString kLayout = QStringLiteral(":/forms/QREPU.json");

QByteArray storedLayout()
{
    QFile file(kLayout);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Resource %1 not found").arg(kLayout));
    return file.readAll();
}

template <typename Object> Object* field(ReportBand& band, const char* name)
{
    auto* object = dynamic_cast<Object*>(band.find(QString::fromLatin1(name)));
    if (!object)
        throw Failure(QStringLiteral("Component %1 not found").arg(QString::fromLatin1(name)));
    return object;
}

} // namespace

TQRFM::TQRFM(QWidget* parent) : QWidget(parent), QREP(new Report(this))
{
    // The report's windows are forms of the program, its failures go to the default error box,
    // and the program's end closes its preview.
    Application& app = Application::instance();
    connect(QREP, &Report::windowCreated, &app, [&app](QWidget* window) { app.addForm(window); });
    connect(QREP, &Report::failed, &app, [&app](const std::exception_ptr& failure) {
        app.guard([&failure] { std::rethrow_exception(failure); });
    });
    connect(&app, &Application::terminating, QREP, &Report::shutDown);
    if (app.terminated())
        QREP->shutDown();
    QRFM = this;
    setWindowTitle(QStringLiteral("QRFMS"));
    loadReportLayout(*QREP, storedLayout());
    QRBAND = QREP->titleBand();
    for (const AddressField& address : addressFields())
        this->*address.label = field<ReportLabel>(*QRBAND, address.labelName);
    QRImage = field<ReportImage>(*QRBAND, "QRImage");
}

TQRFM::~TQRFM()
{
    if (QRFM == this)
        QRFM = nullptr;
}
