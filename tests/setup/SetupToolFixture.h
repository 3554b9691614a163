#pragma once
// Runs the driver setup tool as a child process over fixture folders. Every
// system location the tool could touch (sysfs, rules folder, udevadm, runtime
// folder, current folder) lies in one temporary folder, and udevadm is a
// script that records its calls.

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

struct SetupRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray log; // "KorvaneSetup.log" of the current folder
    QByteArray out;
    QByteArray err;
};

// Stands for the "\nCall: ..." message, whose time and build stamp vary.
inline const QByteArray SetupCallLine = "\nCall: <time> Build: <build>\n";

class SetupToolFixture
{
public:
    SetupToolFixture()
    {
        root = QFileInfo(m_dir.path()).canonicalFilePath();
        cwd = root + "/cwd";
        sysfs = root + "/sys";
        rules = root + "/rules";
        runtime = root + "/run";
        udevadm = root + "/bin/udevadm";
        udevadmCalls = root + "/udevadm.calls";
        for (const QString& dir : {cwd, sysfs, rules, runtime, root + "/bin"})
            QDir().mkpath(dir);
        writeScript(udevadm, "printf '%s\\n' \"$*\" >>'" + udevadmCalls + "'\n");

        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KRV_SYSFS_ROOT", sysfs);
        environment.insert("KRV_UDEV_RULES_DIR", rules);
        environment.insert("KRV_UDEVADM", udevadm);
        environment.insert("XDG_RUNTIME_DIR", runtime);
    }

    bool isValid() const { return m_dir.isValid() && QFileInfo(udevadm).isExecutable(); }

    static QString builtTool() { return qEnvironmentVariable("ZEB_TEST_BIN_DIR") + "/KorvaneSetupCustomAction64"; }

    static void writeFile(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
        file.write(data);
    }

    static QByteArray readFile(const QString& path)
    {
        if (!QFileInfo(path).isFile())
            return QByteArray(); // never block on a FIFO
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeScript(const QString& path, const QString& body)
    {
        writeFile(path, "#!/bin/sh\n" + body.toUtf8());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    }

    // A copy of the built tool in the folder, beside MIRELO_U3V.rules and a
    // recording amd64/install-filter that prints "install-filter ran", writes
    // its argument count and arguments (one a line) to <folder>/installer.args
    // and exits with the code.
    QString copyTool(const QString& folder, bool withInstaller = true, int installerExit = 0) const
    {
        QDir().mkpath(folder);
        const QString tool = folder + "/KorvaneSetupCustomAction64";
        QFile::remove(tool);
        if (!QFile::copy(builtTool(), tool))
            return QString();
        writeFile(folder + "/MIRELO_U3V.rules", "# rule\n");
        if (withInstaller)
            writeScript(folder + "/amd64/install-filter",
                        "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >'" + folder
                            + "/installer.args'\n"
                              "echo 'install-filter ran'\n"
                              "exit "
                            + QString::number(installerExit) + "\n");
        return tool;
    }

    // Runs the program (the built tool unless another is named) in the current
    // folder; waits for its end, however slow the machine.
    SetupRun run(const QStringList& arguments, const QString& program = builtTool()) const
    {
        SetupRun result;
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(cwd);
        process.start(program, arguments);
        if (!process.waitForStarted(60000))
            return result;
        process.closeWriteChannel();
        result.finished = process.waitForFinished(240000) && process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        result.log = readFile(cwd + "/KorvaneSetup.log");
        return result;
    }

    QByteArrayList udevadmRuns() const
    {
        QByteArray calls = readFile(udevadmCalls);
        if (calls.endsWith('\n'))
            calls.chop(1);
        return calls.isEmpty() ? QByteArrayList() : calls.split('\n');
    }

    // The whole trace of one run: entry, call line, tokens, the action's
    // messages and the exit.
    static QByteArrayList mainMessages(const QByteArrayList& tokens, const QByteArrayList& action)
    {
        QByteArrayList messages{">>> _tWinMain\n", SetupCallLine};
        for (const QByteArray& token : tokens)
            messages << "_tWinMain: " + token + "\n";
        messages << action << "<<< _tWinMain\n";
        return messages;
    }

    // The call line of a trace, once it has the right form: month/day/year
    // hour:minute:second and the compiler's date and time.
    static QByteArray callLine(const QByteArray& text)
    {
        static const QRegularExpression pattern(
            "\nCall: (\\d{1,2})/(\\d{1,2})/(\\d{4}) (\\d{1,2}):(\\d{1,2}):(\\d{1,2}) "
            "Build: [A-Z][a-z]{2} [ 1-3]\\d \\d{4} \\d{2}:\\d{2}:\\d{2}\n");
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(text));
        if (!match.hasMatch())
            return QByteArray();
        const int month = match.captured(1).toInt();
        const int day = match.captured(2).toInt();
        const int hour = match.captured(4).toInt();
        const int minute = match.captured(5).toInt();
        const int second = match.captured(6).toInt();
        if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
            return QByteArray();
        return match.captured(0).toUtf8();
    }

    // The log file holds the messages exactly; stderr holds each after
    // "KorvaneSetup: " with a line end.
    static void verifyTrace(const SetupRun& run, const QByteArrayList& messages)
    {
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QByteArray logCall = callLine(run.log);
        QVERIFY2(!logCall.isEmpty(), run.log.constData());
        QByteArray expectedLog;
        QByteArray expectedErr;
        for (const QByteArray& message : messages) {
            const QByteArray text = message == SetupCallLine ? logCall : message;
            expectedLog += text;
            expectedErr += "KorvaneSetup: " + text + "\n";
        }
        QCOMPARE(run.log, expectedLog);
        QCOMPARE(run.err, expectedErr);
    }

    QString root;
    QString cwd;
    QString sysfs;
    QString rules;
    QString runtime;
    QString udevadm;
    QString udevadmCalls;
    QProcessEnvironment environment;

private:
    QTemporaryDir m_dir;
};
