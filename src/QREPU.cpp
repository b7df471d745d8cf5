/*
 * Builds the form that holds the envelope report: connects the report to the application, loads
 * the stored layout and points the form's members at the layout's objects. Binding goes by name
 * through the meta-object, so a further label or image needs a member, a property and a layout
 * object of the same name. The order is fixed: the layout is loaded before the band is fetched,
 * and the band before its objects are bound.
 */
#include "src/QREPU.h"

#include "platform/Application.h"
#include "platform/Report.h"
#include "platform/core/Failure.h"
#include "platform/core/ReportLayout.h"

#include <QFile>
#include <QMetaProperty>

TQRFM* QRFM = nullptr;

namespace {

const QString kLayout = QStringLiteral(":/forms/QREPU.json");

// The object of the band that a property of the form names, as the property's type.
QVariant objectFor(const ReportBand& band, const QMetaProperty& property)
{
    // dynamic_cast gives null both for a null pointer and for an object of another kind, so either
    // case falls through to the Failure.
    ReportObject* object = band.find(QString::fromLatin1(property.name()));
    if (property.metaType() == QMetaType::fromType<ReportLabel*>())
        if (auto* label = dynamic_cast<ReportLabel*>(object))
            return QVariant::fromValue(label);
    if (property.metaType() == QMetaType::fromType<ReportImage*>())
        if (auto* image = dynamic_cast<ReportImage*>(object))
            return QVariant::fromValue(image);
    throw Failure(
        QStringLiteral("Component %1 not found").arg(QString::fromLatin1(property.name())));
}

void bindObjects(QObject& form, const ReportBand& band)
{
    const QMetaObject& meta = *form.metaObject();
    // Starting at propertyOffset skips the properties inherited from QWidget, which name nothing
    // in the band and would end in a Failure.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        // After this loop the label and image members are set, which CaricaBusta and place rely on
        // without checking for null.
        property.write(&form, objectFor(band, property));
    }
}

} // namespace

QByteArray storedReportLayout()
{
    QFile file(kLayout);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Resource %1 not found").arg(kLayout));
    return file.readAll();
}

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
    // The terminating signal may have gone out before the connection was made, so a program that
    // is already ending shuts the report down here.
    if (app.terminated())
        QREP->shutDown();
    QRFM = this;
    setWindowTitle(QStringLiteral("QRFMS"));
    loadReportLayout(*QREP, storedReportLayout());
    QRBAND = QREP->titleBand();
    bindObjects(*this, *QRBAND);
}

TQRFM::~TQRFM()
{
    if (QRFM == this)
        QRFM = nullptr;
}
