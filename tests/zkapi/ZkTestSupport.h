#pragma once

#include "zkapi.h"
#include "zksim.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include <string>

// Small helpers for the SDK tests: producer descriptions in temporary
// folders, the shipped producer folder, and record reads at fixed offsets.
class ZkTestSupport
{
public:
    static QByteArray shippedCtiDir() { return qgetenv("ZEB_TEST_BIN_DIR") + "/cti"; }

    static bool writeFile(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return f.write(content) == content.size();
    }

    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }

    // A GEV producer with one interface "IF0" (subnet 255.255.255.0) and one
    // camera "DEV0" (model "TestCam"); extra lines go into its [Device.0]
    // section, faults into [Faults].
    static QByteArray description(const QByteArray& deviceExtra = QByteArray(), const QByteArray& faults = QByteArray(),
                                  const QByteArray& type = "GEV")
    {
        QByteArray d = "[TransportLayer]\ntype=" + type + "\nvendor=Korvane Test\nmodel=Test TL\nversion=9.1\n"
                       "displayName=Test Layer\nid=TEST_TL\n\n"
                       "[Interface.0]\nid=IF0\ndisplayName=Test Port\nsubnet=255.255.255.0\nip=10.0.0.1\n\n"
                       "[Device.0]\ninterface=IF0\nid=DEV0\nmodel=TestCam\nserial=S0001\nversion=4.5.6\n"
                       "subnet=255.255.255.0\nip=10.0.0.2\nmac=00-11-22-33-44-55\n";
        d += deviceExtra;
        if (!faults.isEmpty())
            d += "\n[Faults]\n" + faults;
        return d;
    }

    // Text at a byte offset of a record, as the viewer reads it.
    template <class Record>
    static QByteArray textAt(const Record& record, size_t offset)
    {
        const char* base = reinterpret_cast<const char*>(&record) + offset;
        return QByteArray(base, int(qstrnlen(base, 512)));
    }

    template <class Record>
    static int32_t int32At(const Record& record, size_t offset)
    {
        int32_t v;
        memcpy(&v, reinterpret_cast<const char*>(&record) + offset, sizeof v);
        return v;
    }

    static QStringList systemFileNames()
    {
        QStringList names;
        uint32_t count = 0;
        if (ZKLibSystemGetCount(&count) != 0)
            return names;
        for (uint32_t i = 0; i < count; ++i) {
            ZK_TL_INFO info {};
            if (ZKLibSystemGetInfo(i, &info) == 0)
                names << QString::fromUtf8(info.fileName);
        }
        return names;
    }

    // Opens system 0, interface IF0 after an update; 0 on failure.
    static ZK_HANDLE openFirstInterface(ZK_HANDLE* system, const char* interfaceId = "IF0", uint32_t index = 0)
    {
        *system = 0;
        if (ZKLibSystemOpen(index, system) != 0 || *system == 0)
            return 0;
        if (ZKSystemUpdateInterfaceList(*system, nullptr, 1000) != 0)
            return 0;
        ZK_HANDLE iface = 0;
        if (ZKSystemInterfaceOpen(*system, interfaceId, &iface) != 0)
            return 0;
        if (ZKInterfaceUpdateDeviceList(iface, nullptr, 1000) != 0)
            return 0;
        return iface;
    }
};
