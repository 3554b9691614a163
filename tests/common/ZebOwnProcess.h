#pragma once
// Runs one test function (or one row of it) again in a process of its own,
// for cases that need what only the first of a process gets (a process-wide
// first show or first settings document):
//
//     if (!ZebOwnProcess::isChild()) {
//         QVERIFY2(ZebOwnProcess::run(QTest::currentTestFunction(), QTest::currentDataTag()), "...");
//         return;
//     }
//     ... the real checks, in the child ...

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QtTest>

namespace ZebOwnProcess {

inline const char* childVariable()
{
    return "ZEB_TEST_OWN_PROCESS";
}

inline bool isChild()
{
    return qEnvironmentVariableIsSet(childVariable());
}

// Runs "<function>[:<row>]" of this test program in a child process with the
// same environment; true when it passed. Its output goes to this test's log.
inline bool run(const char* function, const char* row = nullptr)
{
    QString selection = QString::fromLatin1(function);
    if (row && *row)
        selection += QLatin1Char(':') + QString::fromLatin1(row);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable()), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {selection});
    if (!child.waitForFinished(240000)) {
        child.kill();
        child.waitForFinished();
        qWarning("%s: child process did not finish", qPrintable(selection));
        return false;
    }
    const QByteArray output = child.readAll();
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (!passed)
        qWarning("%s", output.constData());
    return passed;
}

} // namespace ZebOwnProcess
