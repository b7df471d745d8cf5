/*
 * Runs this test program again as a child process, so that a test function can start under other
 * environment variables. startChild launches it, finishChild judges how it ended, and
 * runTestInChild joins the two for one function.
 */
#include "tests/support/ChildProcess.h"

#include <QCoreApplication>
#include <QObject>
#include <QProcessEnvironment>
#include <QtTest>

void startChild(QProcess& child, const QStringList& arguments,
                const QList<EnvironmentEntry>& entries, QProcess::ProcessChannelMode channels)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const EnvironmentEntry& entry : entries)
        environment.insert(QString::fromLatin1(entry.name), entry.value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(channels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
}

void finishChild(QProcess& child, int timeoutMs, const QByteArray& passLine)
{
    // A failing QVERIFY returns from this function alone; the caller goes on.
    QVERIFY(child.waitForFinished(timeoutMs));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
    // A skipped test function also ends with exit code 0, so the pass line is what proves that it
    // passed.
    if (!passLine.isEmpty())
        QVERIFY2(output.contains(passLine), output.constData());
}

void runTestInChild(const QObject& tests, const char* slot, const QList<EnvironmentEntry>& entries,
                    int timeoutMs)
{
    QProcess child;
    startChild(child, {QString::fromLatin1(slot)}, entries, QProcess::MergedChannels);
    finishChild(child, timeoutMs,
                QByteArray("PASS   : ") + tests.metaObject()->className() + "::" + slot + "()");
}
