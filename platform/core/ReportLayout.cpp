/*
 * Checks a JSON layout and builds the report from it in one pass. loadReportLayout parses the
 * bytes, sets the page, gathers the fonts by name, then creates the title band and adds its labels
 * and images. The helpers check each value as they read it and give up through invalid, which
 * throws with the offending key, value or object name. Values go straight into the model, so a
 * failure partway leaves the page or band already set in place.
 */
#include "platform/core/ReportLayout.h"

#include "platform/core/Failure.h"
#include "platform/core/ReportModel.h"

#include <QColor>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <limits>
#include <map>

namespace {

const QString kReport = QStringLiteral("report");
const QString kPaper = QStringLiteral("paper");
const QString kA4 = QStringLiteral("A4");
const QString kOrientation = QStringLiteral("orientation");
const QString kLandscape = QStringLiteral("landscape");
const QString kPortrait = QStringLiteral("portrait");
const QString kPage = QStringLiteral("page");
const QString kLeftMargin = QStringLiteral("leftMargin");
const QString kTopMargin = QStringLiteral("topMargin");
const QString kRightMargin = QStringLiteral("rightMargin");
const QString kBottomMargin = QStringLiteral("bottomMargin");
const QString kCopies = QStringLiteral("copies");
const QString kFonts = QStringLiteral("fonts");
const QString kFamily = QStringLiteral("family");
const QString kPointSize = QStringLiteral("pointSize");
const QString kBold = QStringLiteral("bold");
const QString kBand = QStringLiteral("band");
const QString kType = QStringLiteral("type");
const QString kTitle = QStringLiteral("title");
const QString kColor = QStringLiteral("color");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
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

// The file holds what the report reads: a key it would ignore is refused, not skipped.
void onlyKeys(const QJsonObject& object, const QStringList& known)
{
    // Only extra keys are refused here; a missing one is left to the code that reads its value.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.contains(it.key()))
            invalid(it.key());
}

double numberOf(const QJsonObject& object, const QString& key)
{
    // A missing key yields an undefined value, so absence, null and text all fail the same test.
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        invalid(key);
    return value.toDouble();
}

Length tenthsOf(const QJsonObject& object, const QString& key)
{
    return Length::fromTenths(numberOf(object, key));
}

ReportRect rectOf(const QJsonObject& object)
{
    // The order is left, top, width, height. A missing or non-array value becomes an empty array
    // and fails the size test.
    const QJsonArray tenths = object.value(kTenths).toArray();
    if (tenths.size() != 4)
        invalid(object.value(kName).toString());
    for (const QJsonValue& value : tenths)
        if (!value.isDouble())
            invalid(object.value(kName).toString());
    // For example, [50, 20, 400, 60] is 5 mm from the band's left edge, 2 mm down, 40 mm wide and
    // 6 mm high.
    return {Length::fromTenths(tenths[0].toDouble()), Length::fromTenths(tenths[1].toDouble()),
            Length::fromTenths(tenths[2].toDouble()), Length::fromTenths(tenths[3].toDouble())};
}

int copiesOf(const QJsonObject& settings)
{
    const double copies = numberOf(settings, kCopies);
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. 0 fails the first test, 2.5 differs from its truncated 2, and 3 passes.
    if (copies < 1 || copies > std::numeric_limits<int>::max() || copies != std::trunc(copies))
        invalid(kCopies);
    return static_cast<int>(copies);
}

ReportPage pageOf(const QJsonObject& settings)
{
    onlyKeys(settings, {kPaper, kOrientation, kPage, kCopies});
    ReportPage page;
    // A missing paper reads as empty text and is refused like any other size.
    const QString paper = settings.value(kPaper).toString();
    if (paper != kA4)
        invalid(paper);
    page.paper = QPageSize(QPageSize::A4);
    const QString orientation = settings.value(kOrientation).toString();
    if (orientation != kLandscape && orientation != kPortrait)
        invalid(kOrientation);
    page.landscape = orientation == kLandscape;
    // A missing page object reads as an empty one: it passes onlyKeys and then fails at the left
    // margin.
    const QJsonObject values = settings.value(kPage).toObject();
    onlyKeys(values, {kLeftMargin, kTopMargin, kRightMargin, kBottomMargin});
    page.leftMargin = tenthsOf(values, kLeftMargin);
    page.topMargin = tenthsOf(values, kTopMargin);
    page.rightMargin = tenthsOf(values, kRightMargin);
    page.bottomMargin = tenthsOf(values, kBottomMargin);
    // The copies stand beside the page object, not in it, so they are read from the outer
    // settings.
    page.copies = copiesOf(settings);
    return page;
}

std::map<QString, QFont> fontsOf(const QJsonObject& fonts)
{
    // Keyed by the name the layout gives each font, which is what a label's font entry refers to.
    std::map<QString, QFont> out;
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        const QJsonObject font = it.value().toObject();
        onlyKeys(font, {kFamily, kPointSize, kBold});
        const QJsonValue family = font.value(kFamily);
        const QJsonValue pointSize = font.value(kPointSize);
        const QJsonValue bold = font.value(kBold);
        // QFont needs a point size above zero, so others are refused before setPointSizeF sees
        // them.
        if (!family.isString() || !pointSize.isDouble() || pointSize.toDouble() <= 0 ||
            !bold.isBool())
            invalid(it.key());
        QFont qfont(family.toString());
        qfont.setPointSizeF(pointSize.toDouble());
        qfont.setBold(bold.toBool());
        out.emplace(it.key(), qfont);
    }
    return out;
}

QColor colorOf(const QJsonObject& band)
{
    // Missing or unknown colour text gives an invalid QColor, so the band cannot end up without a
    // usable colour.
    const QColor color = QColor::fromString(band.value(kColor).toString());
    if (!color.isValid())
        invalid(kColor);
    return color;
}

} // namespace

void loadReportLayout(ReportModel& report, const QByteArray& layout)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(layout, &error);
    // A null document means the parse failed; the parser's own text then goes into the message.
    if (document.isNull())
        invalid(error.errorString());
    // A top-level array turns into an empty object here, which pageOf refuses for its missing
    // paper.
    const QJsonObject root = document.object();
    onlyKeys(root, {kReport, kFonts, kBand});
    report.setPage(pageOf(root.value(kReport).toObject()));
    const std::map<QString, QFont> fonts = fontsOf(root.value(kFonts).toObject());

    const QJsonObject band = root.value(kBand).toObject();
    onlyKeys(band, {kName, kType, kColor, kWidth, kHeight, kObjects});
    if (band.value(kType).toString() != kTitle)
        invalid(kType);
    // The arguments are checked before the call, so a bad width, height or colour throws while an
    // earlier band is still in place. The reference stays good until the title band is set again.
    ReportBand& titleBand =
        report.setTitleBand(band.value(kName).toString(), tenthsOf(band, kWidth),
                            tenthsOf(band, kHeight), colorOf(band));
    // Array order becomes painting order, so an object listed later covers an earlier one. A
    // missing array leaves the band empty.
    for (const QJsonValue& value : band.value(kObjects).toArray()) {
        const QJsonObject object = value.toObject();
        const QString name = object.value(kName).toString();
        const QString kind = object.value(kKind).toString();
        if (kind == kLabel) {
            onlyKeys(object, {kName, kKind, kFont, kTenths});
            // The label keeps its own copy of the font, so the map may end with this function.
            const auto font = fonts.find(object.value(kFont).toString());
            if (font == fonts.end())
                invalid(name);
            titleBand.addLabel(name, rectOf(object), font->second);
        } else if (kind == kImage) {
            // An image has no font, so a font key here is refused.
            onlyKeys(object, {kName, kKind, kTenths});
            titleBand.addImage(name, rectOf(object));
        } else {
            invalid(name);
        }
    }
}
