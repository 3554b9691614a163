// The settings store over any main ini (and colour-profile and defect-match
// files): it starts, repairs what is invalid, and every validated key then
// holds a valid value.

#include "ZebSettings.h"
#include "ZebUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <cstdint>
#include <cstdlib>

namespace {
QCoreApplication* g_app = nullptr;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isUnsigned(const QVariant& value)
{
    bool ok = false;
    value.toUInt(&ok);
    return ok;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // A home of the harness's own (CTest gives one; a fuzzing run makes one).
    if (qEnvironmentVariableIsEmpty("ZEB_FUZZ_HOME")) {
        const QByteArray home = QDir::tempPath().toUtf8() + "/fuzz_ini_settings-home";
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_DATA_HOME", home + "/.local/share");
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane GmbH"));
    QCoreApplication::setApplicationName(QStringLiteral("Zebrant"));
    g_app = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), int(size));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Korvane GmbH/Zebrant");
    QDir().mkpath(folder);
    // The input is the main ini; its first byte also picks a secondary file it replaces.
    const char* const names[] = {"zebrant.ini", "ccprofiles.ini", "deffmatch.ini"};
    for (const char* name : names)
        QFile::remove(folder + QLatin1Char('/') + QLatin1String(name));
    QStringList written{QStringLiteral("zebrant.ini")};
    if (size > 0 && (data[0] & 1))
        written << QLatin1String(names[1 + (data[0] >> 1) % 2]);
    for (const QString& name : written) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return 0;
    }

    ZebSettings settings;
    const auto value = [&](const char* group, const char* key) {
        return settings.value(QString::fromLatin1(group), QString::fromLatin1(key));
    };
    for (const char* key : {"LogEnabled", "DebugLevel", "DebugLevelZKF", "FileLogging", "WinDbg", "SPEnabled"})
        check(isUnsigned(value("Settings", key)));
    check(isUnsigned(value("Settings", "FeatureVisibility")) && value("Settings", "FeatureVisibility").toUInt() <= 3);
    bool ok = false;
    const int count = value("Settings", "AutoSaveCount").toInt(&ok);
    check(ok && count >= 1 && count <= 10000);
    const QString format = value("Settings", "AutoSaveFormat").toString().toUpper();
    check(format == QLatin1String("PNG") || format == QLatin1String("BMP") || format == QLatin1String("RAW"));
    check(ZebUtil::isKnownTLType(value("Settings", "LastUsedTLType").toString()));
    for (const char* key : {"SaveImageDir", "LogFileDir", "SettingsFileDir", "SPSettingsFileDir",
                            "SeqSettingsFileDir", "LutSettingsFileDir", "PDCSettingsFileDir", "SHCSettingsFileDir"})
        check(ZebUtil::isFolderWritable(value("Directory", key).toString()));
    // The secondary files are read whole, as the tools do.
    for (QSettings* ini : {settings.colorProfiles(), settings.defectMatch()}) {
        for (const QString& key : ini->allKeys())
            ini->value(key).toString();
    }
    return 0;
}
