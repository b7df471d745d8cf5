#pragma once

#include <QByteArray>

class Report;

// Builds a report from its stored layout (JSON): the page, the title band and its objects,
// each placed by its tenths of a millimetre. A layout that cannot be read throws Failure.
void loadReportLayout(Report& report, const QByteArray& layout);
