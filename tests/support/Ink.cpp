/*
 * Paints a report into an image and finds the bounds of its dark pixels.
 */
#include "tests/support/Ink.h"

#include "platform/core/ReportModel.h"

#include <QPainter>

QImage renderedPage(const ReportModel& report, int dpi, const QColor& sheet)
{
    // At 254 dpi this gives 2970 by 2100 pixels.
    QImage page(qRound(297 / 25.4 * dpi), qRound(210 / 25.4 * dpi), QImage::Format_RGB32);
    const int dotsPerMetre = qRound(dpi / 0.0254);
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
    page.fill(sheet);
    QPainter painter(&page);
    report.render(painter);
    return page;
}

QRect inkIn(const QImage& page, const QRect& area)
{
    QRect found;
    // Clipping first keeps pixel() inside the image; an area wholly outside gives an empty loop
    // and a null result.
    const QRect within = area & page.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                found |= QRect(x, y, 1, 1);
    return found;
}
