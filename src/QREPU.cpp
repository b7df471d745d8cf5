#include "src/QREPU.h"

#include "platform/Report.h"
#include "platform/ReportLayout.h"
#include "platform/core/Failure.h"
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
