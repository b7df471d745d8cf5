#pragma once

#include <QByteArray>

class ReportModel;

// Builds a report from its stored layout (JSON): the page and copies, the title band and its
// objects, each placed by its tenths of a millimetre. A layout that cannot be read, or that holds
// a value the report does not read, throws Failure.
void loadReportLayout(ReportModel& report, const QByteArray& layout);
