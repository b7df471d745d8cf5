/*
 * Turns a stored JSON layout into calls on a Report. loadReportLayout parses the bytes, sets the
 * page from the "report" object, gathers the named fonts, then creates the title band and adds its
 * labels and images in the order of the array. The fonts have to be read before the objects,
 * because a label refers to its font by name. Problems found on the way go through invalid(),
 * which throws Failure, so the helpers return only usable values.
 */
#include "platform/ReportLayout.h"

#include "platform/Report.h"
#include "platform/core/Failure.h"

#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace {

const QString kReport = QStringLiteral("report");
const QString kPaper = QStringLiteral("paper");
const QString kA4 = QStringLiteral("A4");
const QString kOrientation = QStringLiteral("orientation");
const QString kLandscape = QStringLiteral("landscape");
const QString kPage = QStringLiteral("page");
const QString kLeftMargin = QStringLiteral("leftMargin");
const QString kTopMargin = QStringLiteral("topMargin");
const QString kRightMargin = QStringLiteral("rightMargin");
const QString kBottomMargin = QStringLiteral("bottomMargin");
const QString kFonts = QStringLiteral("fonts");
const QString kFamily = QStringLiteral("family");
const QString kPointSize = QStringLiteral("pointSize");
const QString kBold = QStringLiteral("bold");
const QString kBand = QStringLiteral("band");
const QString kObjects = QStringLiteral("objects");
const QString kName = QStringLiteral("name");
const QString kKind = QStringLiteral("kind");
const QString kLabel = QStringLiteral("label");
const QString kImage = QStringLiteral("image");
const QString kFont = QStringLiteral("font");
const QString kTenths = QStringLiteral("tenths");

[[noreturn]] void invalid(const QString& what)
{
    throw Failure(QStringLiteral("Invalid report layout: %1").arg(what));
}

// Works for the band and for its objects alike, as both carry "name" and "tenths". The four
// numbers are passed on in file order.
ReportRect rectOf(const QJsonObject& object)
{
    const QJsonArray tenths = object.value(kTenths).toArray();
    // A missing or non-array "tenths" reads as an empty array, so it fails here too, and the
    // message names the object concerned.
    if (tenths.size() != 4)
        invalid(object.value(kName).toString());
    return {Length::fromTenths(tenths[0].toDouble()), Length::fromTenths(tenths[1].toDouble()),
            Length::fromTenths(tenths[2].toDouble()), Length::fromTenths(tenths[3].toDouble())};
}

ReportPage pageOf(const QJsonObject& settings)
{
    ReportPage page;
    const QString paper = settings.value(kPaper).toString();
    // A4 is the one paper accepted; an absent "paper" reads as an empty string and is refused as
    // well.
    if (paper != kA4)
        invalid(paper);
    page.paper = QPageSize(QPageSize::A4);
    // Any other value, or none, leaves the page upright.
    page.landscape = settings.value(kOrientation).toString() == kLandscape;
    const QJsonObject values = settings.value(kPage).toObject();
    // An absent margin reads as 0 and is not an error.
    page.leftMargin = Length::fromTenths(values.value(kLeftMargin).toDouble());
    page.topMargin = Length::fromTenths(values.value(kTopMargin).toDouble());
    page.rightMargin = Length::fromTenths(values.value(kRightMargin).toDouble());
    page.bottomMargin = Length::fromTenths(values.value(kBottomMargin).toDouble());
    return page;
}

// Keyed by the name that labels use in their "font" entry.
std::map<QString, QFont> fontsOf(const QJsonObject& fonts)
{
    std::map<QString, QFont> out;
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        const QJsonObject font = it.value().toObject();
        QFont qfont(font.value(kFamily).toString());
        qfont.setPointSizeF(font.value(kPointSize).toDouble());
        qfont.setBold(font.value(kBold).toBool());
        out.emplace(it.key(), qfont);
    }
    return out;
}

} // namespace

void loadReportLayout(Report& report, const QByteArray& layout)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(layout, &error);
    // Only a parse error is caught here. Valid JSON with an array at the top gives an empty root
    // object, which then fails at the paper check in pageOf.
    if (document.isNull())
        invalid(error.errorString());
    const QJsonObject root = document.object();
    // From here on the report is being changed: a Failure thrown later leaves the page, and
    // whatever was added before it, in place.
    report.setPage(pageOf(root.value(kReport).toObject()));
    const std::map<QString, QFont> fonts = fontsOf(root.value(kFonts).toObject());

    const QJsonObject band = root.value(kBand).toObject();
    ReportBand& titleBand = report.setTitleBand(band.value(kName).toString(), rectOf(band));
    for (const QJsonValue& value : band.value(kObjects).toArray()) {
        const QJsonObject object = value.toObject();
        const QString name = object.value(kName).toString();
        const QString kind = object.value(kKind).toString();
        if (kind == kLabel) {
            const auto font = fonts.find(object.value(kFont).toString());
            // The message carries the label's name, not the name of the font that was not found.
            if (font == fonts.end())
                invalid(name);
            titleBand.addLabel(name, rectOf(object), font->second);
        } else if (kind == kImage) {
            titleBand.addImage(name, rectOf(object));
        } else {
            invalid(name);
        }
    }
}
