#include "SetupToolFixture.h"

#include <QHash>
#include <QtTest>

namespace {

// Builds a sysfs tree: every entry "name speed maxchild bDeviceClass" ("-"
// leaves an attribute out, "name file" puts a plain file in the folder's
// place) becomes a folder nested below its parent hub as sysfs nests them,
// with its link in bus/usb/devices. Root hubs usb<N> sit in the controller
// folder devices/pci0000:00/0000:00:<N>.0 beside an interface entry.
void buildTree(const QString& sysfs, const QStringList& entries)
{
    QHash<QString, QString> folders;
    const QString links = sysfs + "/bus/usb/devices";
    QDir().mkpath(links);
    auto link = [&](const QString& name, const QString& folder) {
        QVERIFY(QFile::link("../../../" + QDir(sysfs).relativeFilePath(folder), links + "/" + name));
    };
    for (const QString& entry : entries) {
        const QStringList fields = entry.split(' ');
        const QString name = fields[0];
        QString parent;
        if (name.startsWith("usb"))
            parent = sysfs + "/devices/pci0000:00/0000:00:" + name.mid(3) + ".0";
        else if (name.contains('.'))
            parent = folders.value(name.left(name.lastIndexOf('.')));
        else
            parent = folders.value("usb" + name.left(name.indexOf('-')));
        QVERIFY2(!parent.isEmpty(), qPrintable(entry));
        const QString folder = parent + "/" + name;
        folders.insert(name, folder);
        if (fields.value(1) == "file") {
            SetupToolFixture::writeFile(folder, "not a folder\n");
        } else {
            const QStringList attributes{"speed", "maxchild", "bDeviceClass"};
            QDir().mkpath(folder);
            for (int i = 0; i < attributes.size(); ++i)
                if (fields.value(i + 1, "-") != "-")
                    SetupToolFixture::writeFile(folder + "/" + attributes[i], fields[i + 1].toUtf8() + "\n");
        }
        link(name, folder);
        if (name.startsWith("usb")) {
            const QString interface = name.mid(3) + "-0:1.0";
            QDir().mkpath(folder + "/" + interface);
            link(interface, folder + "/" + interface);
        }
    }
}

const QByteArray Found = "UsbHubPortsEnum::EnumerateHubPorts USB 3.0 Found!!!\n";

QByteArray protocolFailed(int code)
{
    return "UsbHubPortsEnum::EnumerateHubPorts DeviceIoControl IOCTL_USB_GET_NODE_CONNECTION_INFORMATION_EX_V2 "
           "failed! "
        + QByteArray::number(code) + "\n";
}

QByteArrayList hub(int ports, const QByteArrayList& portMessages)
{
    return QByteArrayList{"UsbHubPortsEnum::EnumerateHub >>", "Number of ports: " + QByteArray::number(ports) + "\n",
                          "UsbHubPortsEnum::EnumerateHubPorts >>"}
        + portMessages + QByteArrayList{"UsbHubPortsEnum::EnumerateHubPorts <<"};
}

QByteArrayList externalHub(const QByteArrayList& hubMessages)
{
    return QByteArrayList{"UsbHubPortsEnum::GetExternalHubName >>"} + hubMessages;
}

QByteArrayList controller(const QByteArray& rootHub, const QByteArrayList& hubMessages)
{
    return QByteArrayList{"Hosc Controller: {ctrl:" + rootHub + "}\n", "UsbHubPortsEnum::EnumerateHostController >>",
                          "UsbHubPortsEnum::GetRootHubName >>", "Root Hub: " + rootHub + "\n"}
        + hubMessages + QByteArrayList{"UsbHubPortsEnum::EnumerateHostController <<"};
}

QByteArrayList check(const QByteArrayList& controllers, bool found, const QByteArrayList& markerMessages = {})
{
    return QByteArrayList{">>> PreInstallCheckUsb3\n", "UsbHubPortsEnum::EnumerateHostControllers >>"} + controllers
        + QByteArrayList{"UsbHubPortsEnum::EnumerateHostControllers <<", "UsbHubPortsEnum::IsUSB3Available >>",
                         "UsbHubPortsEnum::IsUSB3Available <<",
                         QByteArray("PreInstallCheckUsb3 IsUSB3Available = ") + (found ? "1" : "0") + "\n"}
        + markerMessages + QByteArrayList{"<<< PreInstallCheckUsb3\n"};
}

// {ctrl:usb<N>} is the resolved controller folder, {dev:X} the entry of X.
QByteArrayList resolved(QByteArrayList messages, const QString& sysfs)
{
    for (QByteArray& message : messages) {
        for (int n = 0; n <= 20; ++n)
            message.replace("{ctrl:usb" + QByteArray::number(n) + "}",
                            (sysfs + "/devices/pci0000:00/0000:00:" + QString::number(n) + ".0").toUtf8());
        const int at = message.indexOf("{dev:");
        if (at >= 0) {
            const int end = message.indexOf('}', at);
            message.replace(at, end - at + 1, (sysfs + "/bus/usb/devices/").toUtf8() + message.mid(at + 5, end - at - 5));
        }
    }
    return messages;
}

QByteArray markerText(const SetupToolFixture& fixture)
{
    return SetupToolFixture::readFile(fixture.runtime + "/Korvane/USB3NotAvailable");
}

} // namespace

class tst_SetupUsbCheck : public QObject
{
    Q_OBJECT

private slots:
    void walk_data();
    void walk();
    void markerFailures_data();
    void markerFailures();
    void markerIsRewritten();
};

void tst_SetupUsbCheck::walk_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QByteArrayList>("controllers");
    QTest::addColumn<bool>("found");

    QTest::newRow("USB 2 root hubs only")
        << QStringList{"usb1 480 2 09", "1-1 480 - 00", "usb2 480 1 09"}
        << (controller("usb1", hub(2, {})) + controller("usb2", hub(1, {}))) << false;

    QTest::newRow("USB 3 root hub, controllers in number order")
        << QStringList{"usb1 480 1 09", "usb10 12 0 09", "usb2 5000 2 09"}
        << (controller("usb1", hub(1, {})) + controller("usb2", hub(2, {Found, Found}))
            + controller("usb10", hub(0, {})))
        << true;

    QTest::newRow("10 Gbit/s root hub") << QStringList{"usb3 10000 1 09"}
                                        << controller("usb3", hub(1, {Found})) << true;

    QTest::newRow("USB 3 only behind external hubs")
        << QStringList{"usb1 480 2 09", "1-2 480 2 09", "1-2.1 - - 00", "1-2.2 5000 1 09"}
        << controller("usb1", hub(2, externalHub(hub(2, externalHub(hub(1, {Found}))))))
        << true;

    QTest::newRow("USB 2 external hubs") << QStringList{"usb1 480 1 09", "1-1 480 1 09", "1-1.1 12 4 09"}
                                         << controller("usb1", hub(1, externalHub(hub(1, externalHub(hub(4, {}))))))
                                         << false;

    QTest::newRow("speed unreadable")
        << QStringList{"usb1 - 2 09", "usb2 480 1 09"}
        << (controller("usb1", hub(2, {protocolFailed(2), protocolFailed(2)})) + controller("usb2", hub(1, {})))
        << false;

    QTest::newRow("speed unreadable, walk goes on")
        << QStringList{"usb1 x 2 09", "1-2 5000 1 09"}
        << controller("usb1", hub(2, QByteArrayList{protocolFailed(87), protocolFailed(87)} + externalHub(hub(1, {Found}))))
        << true;

    QTest::newRow("low speed parses") << QStringList{"usb1 1.5 1 09"} << controller("usb1", hub(1, {})) << false;

    QTest::newRow("no bus/usb") << QStringList{} << QByteArrayList{} << false;

    QTest::newRow("hub folder unreadable")
        << QStringList{"usb1 file", "usb2 480 1 09"}
        << (controller("usb1", {"UsbHubPortsEnum::EnumerateHub >>",
                                "UsbHubPortsEnum::EnumerateHub open {dev:usb1} failed! 20\n",
                                "UsbHubPortsEnum::EnumerateHub <<"})
            + controller("usb2", hub(1, {})))
        << false;

    const QByteArray nodeFailed = "UsbHubPortsEnum::EnumerateHub DeviceIoControl IOCTL_USB_GET_NODE_INFORMATION failed! ";
    QTest::newRow("port count unreadable")
        << QStringList{"usb1 5000 - 09", "usb2 5000 300 09", "usb3 5000 2x 09"}
        << (controller("usb1", {"UsbHubPortsEnum::EnumerateHub >>", nodeFailed + "2\n",
                                "UsbHubPortsEnum::EnumerateHub <<"})
            + controller("usb2", {"UsbHubPortsEnum::EnumerateHub >>", nodeFailed + "87\n",
                                  "UsbHubPortsEnum::EnumerateHub <<"})
            + controller("usb3", {"UsbHubPortsEnum::EnumerateHub >>", nodeFailed + "87\n",
                                  "UsbHubPortsEnum::EnumerateHub <<"}))
        << false;

    QTest::newRow("device class unreadable")
        << QStringList{"usb1 5000 2 09", "1-1 - - -", "1-2 5000 1 09"}
        << controller("usb1",
                      hub(2, QByteArrayList{"UsbHubPortsEnum::EnumerateHubPorts DeviceIoControl "
                                            "IOCTL_USB_GET_NODE_CONNECTION_INFORMATION failed! 2\n",
                                            Found}
                                 + externalHub(hub(1, {Found}))))
        << true;
}

// The walk's exact trace; the marker holds "1" exactly when no port supports
// USB 3.
void tst_SetupUsbCheck::walk()
{
    QFETCH(QStringList, tree);
    QFETCH(QByteArrayList, controllers);
    QFETCH(bool, found);

    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    buildTree(fixture.sysfs, tree);
    if (QTest::currentTestFailed())
        return;

    const SetupRun run = fixture.run({"-checkUsb30"});
    SetupToolFixture::verifyTrace(
        run, SetupToolFixture::mainMessages({"-checkUsb30"}, check(resolved(controllers, fixture.sysfs), found)));
    if (QTest::currentTestFailed())
        return;

    if (found) {
        QVERIFY(!QFileInfo::exists(fixture.runtime + "/Korvane"));
    } else {
        QCOMPARE(markerText(fixture), QByteArray("1\n"));
        QCOMPARE(QFileInfo(fixture.runtime + "/Korvane").permissions() & 0x7077,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

void tst_SetupUsbCheck::markerFailures_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QByteArrayList>("messages");

    const QByteArray create = "Utilities::RegistryKeySetVolatile RegCreateKeyEx failed! Error: ";
    const QByteArray set = "Utilities::RegistryKeySetVolatile RegSetValueEx failed! Error: ";
    const QByteArray result = "Utilities::RegistryKeySetVolatile result = ";
    QTest::newRow("runtime folder missing") << "missing" << QByteArrayList{create + "2", result + "2\n"};
    QTest::newRow("key is a file") << "key file" << QByteArrayList{create + "20", result + "20\n"};
    QTest::newRow("key is a link") << "key link" << QByteArrayList{create + "20", result + "20\n"};
    QTest::newRow("marker is a folder") << "marker folder" << QByteArrayList{set + "21", result + "21\n"};
    QTest::newRow("marker is a link") << "marker link" << QByteArrayList{set + "40", result + "40\n"};
}

// A marker that cannot be left is logged, with the result line, and the exit
// code stays 0; no link is followed.
void tst_SetupUsbCheck::markerFailures()
{
    QFETCH(QString, setUp);
    QFETCH(QByteArrayList, messages);

    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    const QString elsewhere = fixture.root + "/elsewhere";
    QVERIFY(QDir().mkpath(elsewhere));
    if (setUp == "missing")
        fixture.environment.insert("XDG_RUNTIME_DIR", fixture.root + "/missing");
    else if (setUp == "key file")
        SetupToolFixture::writeFile(fixture.runtime + "/Korvane", "");
    else if (setUp == "key link")
        QVERIFY(QFile::link(elsewhere, fixture.runtime + "/Korvane"));
    else if (setUp == "marker folder")
        QVERIFY(QDir().mkpath(fixture.runtime + "/Korvane/USB3NotAvailable"));
    else if (setUp == "marker link")
        QVERIFY(QDir().mkpath(fixture.runtime + "/Korvane")
                && QFile::link(elsewhere + "/marker", fixture.runtime + "/Korvane/USB3NotAvailable"));

    const SetupRun run = fixture.run({"-checkUsb30"});
    SetupToolFixture::verifyTrace(run, SetupToolFixture::mainMessages({"-checkUsb30"}, check({}, false, messages)));
    QVERIFY(QDir(elsewhere).isEmpty());
    QVERIFY(!QFileInfo::exists(fixture.root + "/missing"));
}

void tst_SetupUsbCheck::markerIsRewritten()
{
    SetupToolFixture fixture;
    QVERIFY(fixture.isValid());
    SetupToolFixture::writeFile(fixture.runtime + "/Korvane/USB3NotAvailable", "0 and more\n");

    const SetupRun run = fixture.run({"-CheckUSB30,TRUE"});
    SetupToolFixture::verifyTrace(run, SetupToolFixture::mainMessages({"-CheckUSB30", "TRUE"}, check({}, false)));
    QCOMPARE(markerText(fixture), QByteArray("1\n"));
}

QTEST_GUILESS_MAIN(tst_SetupUsbCheck)
#include "tst_SetupUsbCheck.moc"
