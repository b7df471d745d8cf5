#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class ReportModel;

// The whole A4 landscape sheet in sheet colour at dpi, from its top-left corner, with the
// report painted on it.
QImage renderedPage(const ReportModel& report, int dpi, const QColor& sheet);

// The smallest rectangle holding every dark pixel of the area; the part of the area off the
// page holds none.
QRect inkIn(const QImage& page, const QRect& area);
