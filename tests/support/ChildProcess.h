#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

class QObject;

// A variable set for a child on top of this process's environment.
struct EnvironmentEntry {
    const char* name;
    QString value;
};

// Starts this test program once more as child, with the arguments and the entries added to
// this process's environment.
void startChild(QProcess& child, const QStringList& arguments,
                const QList<EnvironmentEntry>& entries, QProcess::ProcessChannelMode channels);

// Waits up to timeoutMs for child, which must end normally with exit code 0 and, unless
// passLine is empty, print passLine. A failure shows what the child printed.
void finishChild(QProcess& child, int timeoutMs, const QByteArray& passLine = {});

// Runs the test function slot of tests in a child with the entries, its errors merged into its
// output; the function must pass within timeoutMs.
void runTestInChild(const QObject& tests, const char* slot, const QList<EnvironmentEntry>& entries,
                    int timeoutMs);
