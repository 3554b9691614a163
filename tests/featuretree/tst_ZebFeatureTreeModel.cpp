/*
 * Checks a two-column feature tree model against a simulated camera, comparing its rows, texts,
 * flags and writes with what the SDK reports. Each test builds its own model on the feature object
 * of a fresh camera, finds cells by feature name, then drives them through data() and setData() or
 * by changing the simulator underneath. The simulator holds the true values and can be told to
 * fail a given call for a given feature; the camera object logs SDK calls so that a test can count
 * them. Because the model keeps its own copy of each value, a change in the simulator shows up
 * only after an invalidation, a re-read following a refused write, or a new model.
 */
#include "ZebFeatureTreeModel.h"
#include "ZebSimFeatureControl.h"
#include "ZebTreeTestCamera.h"

#include <QFont>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// The length is bounded by the field size, so a fixed-size field filled to its last byte without a
// terminator still converts correctly instead of being read past its end.
QString fieldText(const char* field, size_t size)
{
    return QString::fromUtf8(field, int(qstrnlen(field, size)));
}

// The search starts at the first top-level row and descends through column 0, stopping at the
// first hit. With only the recursive flag set, the comparison is exact, letter case included. The
// hit is then moved to the requested column, so column 1 yields the value cell of the same row. An
// unknown name gives an invalid index, which the tests use to prove absence.
QModelIndex findFeature(const QAbstractItemModel& model, const QString& name, int column = 0)
{
    const QModelIndexList hits = model.match(model.index(0, 0), ZebFeatureTreeModel::FeatureNameRole, name, 1,
                                             Qt::MatchRecursive);
    return hits.isEmpty() ? QModelIndex() : hits.first().sibling(hits.first().row(), column);
}

// Every row, each before its children, as "parent name/name".
void collect(const QAbstractItemModel& model, const QModelIndex& parent, const QString& parentName,
             QStringList& rows)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString name = index.data(ZebFeatureTreeModel::FeatureNameRole).toString();
        // Only the direct parent's name is prefixed, not the whole path. A top-level row therefore
        // reads "/DeviceControl", its child "DeviceControl/DeviceVendorName", and a row two levels
        // down "GigEVision/GevMACAddress".
        rows << parentName + QLatin1Char('/') + name;
        collect(model, index, name, rows);
    }
}

// Builds a record by hand so that text formatting can be tested without a camera. Callers fill in
// representation, notation, precision, unit or entries afterwards where the case depends on them.
ZebFeatureData record(uint8_t type, const QVariant& value)
{
    ZebFeatureData data;
    data.info.type = type;
    std::strcpy(data.info.name, "Hand");
    data.value = value;
    return data;
}

// Switches the process-wide default locale for one scope. Restoring it in the destructor matters
// because a failed QCOMPARE returns early from the test, and the changed locale would otherwise
// leak into later tests.
class ScopedDefaultLocale
{
public:
    explicit ScopedDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(m_old); }

private:
    // Default construction copies the current default locale, and members are initialised before
    // the constructor body runs. This therefore holds the previous locale by the time setDefault()
    // replaces it.
    QLocale m_old;
};

} // namespace

Q_DECLARE_METATYPE(ZebFeatureData*)

class tst_ZebFeatureTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name plus "_data" and runs the test once per
    // row. init() and cleanup() surround each of those runs, so rows do not share camera state.
    void treeHoldsExactlyTheFeaturesOfTheLevel_data();
    void treeHoldsExactlyTheFeaturesOfTheLevel();
    void headersAndColumns();
    void displayTextsOverTheCamera_data();
    void displayTextsOverTheCamera();
    void valueTexts_data();
    void valueTexts();
    void floatTextDropsGroupSeparators();
    void toolTipAndFont();
    void flags_data();
    void flags();

    void equalValueWritesNothing();
    void changedValueIsWritten();
    void enumerationWritesTheEntryOfTheIndex();
    void checkStateWritesBooleansOnly();
    void failedWriteShowsTheCameraValue();
    void commandRunsOnlyForTrue();
    void replacingTheRecord();
    void representationOverride_data();
    void representationOverride();

    void sdkInvalidationUpdatesTheRow();
    void invalidationLeavesRowsAloneWhenItMust_data();
    void invalidationLeavesRowsAloneWhenItMust();

    void failedReReadShowsTheRowUnavailable_data();
    void failedReReadShowsTheRowUnavailable();
    void destructionUnregistersEveryFeature();
    void unreadableRootGivesAnEmptyModel();
    void failingEnumerationEndsTheTree();

private:
    // Declared before the feature control, so it is destroyed after it, the same order that
    // cleanup() follows.
    std::unique_ptr<ZebTreeTestCamera> m_cam;
    std::unique_ptr<ZebSimFeatureControl> m_features;
};

void tst_ZebFeatureTreeModel::initTestCase()
{
    qRegisterMetaType<ZebFeatureData>("ZebFeatureData");
}

// A fresh camera for every test: the SDK starts again from its defaults.
void tst_ZebFeatureTreeModel::init()
{
    // The simulator is reached through the camera object, so the camera has to exist before the
    // reset. The feature control is created last, on a simulator already back at its defaults.
    m_cam.reset(new ZebTreeTestCamera);
    QVERIFY(m_cam->isValid());
    m_cam->sim().reset();
    m_features.reset(new ZebSimFeatureControl);
    QVERIFY(m_features->isValid());
}

void tst_ZebFeatureTreeModel::cleanup()
{
    // Released in the reverse order of init(). The simulator reset has to come before the camera
    // goes, since the camera is the way to reach it; the null check covers a run that ended
    // without one.
    m_features.reset();
    if (m_cam)
        m_cam->sim().reset();
    m_cam.reset();
}

void tst_ZebFeatureTreeModel::treeHoldsExactlyTheFeaturesOfTheLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("shown");
    // Entries in "shown" are "parent/name" pairs as collect() builds them, while "hidden" holds
    // bare names looked up anywhere in the tree.
    QTest::addColumn<QStringList>("hidden");
    // Names that must be missing at every level, including the most permissive one. The lower
    // levels add the features that only a higher level reveals, which is why the Guru row uses
    // this list alone.
    const QStringList never{"Root", "TLParamsLocked", "WidthMaxHelper", "Device", "TriggerSoftware",
                            "ColorTransformationControl", "BalanceRatio"};
    QTest::newRow("Beginner") << 0
                              << QStringList{"DeviceControl/DeviceVendorName", "ImageFormatControl/Width",
                                             "ImageFormatControl/PixelFormat", "AcquisitionControl/ExposureTime",
                                             "UserSetControl/UserSetLoad"}
                              << (never + QStringList{"DeviceFirmwareVersion", "DeviceID", "GigEVision", "ReverseX"});
    QTest::newRow("Expert") << 1
                            << QStringList{"DeviceControl/DeviceFirmwareVersion", "ImageFormatControl/ReverseX",
                                           "TransportLayerControl/GigEVision", "GigEVision/GevMACAddress"}
                            << (never + QStringList{"DeviceID", "TestPattern", "GevPersistentIPAddress"});
    QTest::newRow("Guru") << 2
                          << QStringList{"DeviceControl/DeviceID", "ImageFormatControl/TestPattern",
                                         "GigEVision/GevPersistentIPAddress", "FileAccessControl/FileSize"}
                          << never;
}

void tst_ZebFeatureTreeModel::treeHoldsExactlyTheFeaturesOfTheLevel()
{
    QFETCH(int, level);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);

    ZebFeatureTreeModel model(m_cam->features(), level, false);
    QStringList rows;
    collect(model, QModelIndex(), QString(), rows);

    // What the camera lists, taken straight from the SDK: kept are the
    // available features of the Root tree up to the level; each lies under
    // the nearest earlier kept feature one level up.
    QStringList expected;
    // Maps a depth to the name last kept there, which acts as the current parent for the next
    // depth. With GigEVision stored at depth d, GevMACAddress at d + 1 becomes
    // "GigEVision/GevMACAddress". A depth with no stored parent yields an empty string, matching
    // the "/name" form that collect() gives top-level rows.
    QMap<int, QString> lastAtDepth;
    // The SDK index starts at 1, and the first non-zero return ends the list. The loop has no
    // other exit, so it relies on the SDK failing past the last feature.
    for (uint32_t i = 1;; ++i) {
        ZK_HANDLE feature = 0;
        if (ZKFeatureGetByIndex(m_cam->remote(), i, &feature) != 0)
            break;
        ZK_FEATURE_INFO info;
        // Cleared first so that a field the call leaves untouched reads as zero or empty rather
        // than as leftover stack bytes.
        std::memset(&info, 0, sizeof info);
        QCOMPARE(ZKFeatureGetInfo(m_cam->remote(), feature, &info), 0);
        // The tree name is compared in lower case, so its spelling in the camera does not matter.
        // A level admits its own visibility and everything below it: level 1 keeps 0 and 1 and
        // drops 2.
        if (fieldText(info.treeName, sizeof info.treeName).toLower() != QLatin1String("root")
            || info.visibility > level || !info.isAvailable)
            continue;
        const QString name = fieldText(info.name, sizeof info.name);
        expected << lastAtDepth.value(info.depth - 1) + QLatin1Char('/') + name;
        lastAtDepth[info.depth] = name;
    }
    // Compares order as well as content, so the depth-first walk of the model must reproduce the
    // sequence in which the SDK lists the features.
    QCOMPARE(rows, expected);

    for (const QString& row : qAsConst(shown))
        QVERIFY2(rows.contains(row), qPrintable(row));
    for (const QString& name : qAsConst(hidden))
        QVERIFY2(!findFeature(model, name).isValid(), qPrintable(name));
    // Top-level rows are the categories right under the root.
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(!model.parent(model.index(row, 1)).isValid());
    // At level 0 this index is invalid because the feature is not shown, hence the guard below.
    // From level 1 on it checks a nested category: feature, GigEVision, TransportLayerControl.
    const QModelIndex mac = findFeature(model, QStringLiteral("GevMACAddress"));
    if (level >= 1) {
        QCOMPARE(mac.parent().data(ZebFeatureTreeModel::FeatureNameRole).toString(), QStringLiteral("GigEVision"));
        QCOMPARE(mac.parent().parent().data(ZebFeatureTreeModel::FeatureNameRole).toString(),
                 QStringLiteral("TransportLayerControl"));
        // Children hang off column 0 only. The value cell of a row must report no rows, or a view
        // would see the subtree twice.
        QCOMPARE(model.rowCount(model.index(mac.row(), 1, mac.parent())), 0);
    }
}

void tst_ZebFeatureTreeModel::headersAndColumns()
{
    ZebFeatureTreeModel model(m_cam->features(), 0, false);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Property"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    // Titles exist for the horizontal header in the display role only; a vertical header or
    // another role gives an invalid variant.
    QVERIFY(!model.headerData(1, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    // Probes one past the last row and one past the last column; both must give an invalid index
    // rather than one pointing at no feature.
    QVERIFY(!model.index(model.rowCount(), 0).isValid());
    QVERIFY(!model.index(0, 2).isValid());
    QCOMPARE(findFeature(model, "Width").data().toString(), QStringLiteral("Width"));
}

void tst_ZebFeatureTreeModel::displayTextsOverTheCamera_data()
{
    QTest::addColumn<QString>("name");
    // An empty value means the simulator's default is left in place, as for the command, which has
    // no value to set, and for the MAC address.
    QTest::addColumn<QByteArray>("cameraValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("checkState");
    const QVariant none;
    QTest::newRow("enumeration entry") << "PixelFormat" << QByteArray("Mono12") << "Mono12" << none;
    QTest::newRow("command") << "TimestampLatch" << QByteArray() << "(command)" << none;
    QTest::newRow("boolean on") << "ReverseX" << QByteArray("1") << "On" << QVariant(int(Qt::Checked));
    QTest::newRow("boolean off") << "ReverseY" << QByteArray("0") << "Off" << QVariant(int(Qt::Unchecked));
    QTest::newRow("hexadecimal") << "UserOutputValueAll" << QByteArray("6") << "0x6" << none;
    // 3232235777 is 0xC0A80101, and its bytes C0, A8, 01, 01 read as 192.168.1.1.
    QTest::newRow("IPv4 address") << "GevPersistentIPAddress" << QByteArray("3232235777") << "192.168.1.1" << none;
    QTest::newRow("MAC address") << "GevMACAddress" << QByteArray() << "00-1A-7C-21-A0-11" << none;
    QTest::newRow("float fixed with unit") << "ExposureTime" << QByteArray("1234.5") << "1234.50 us" << none;
    // The trailing space is intended: a float text puts a space between number and unit even when
    // the unit is empty.
    QTest::newRow("float fixed, one digit") << "BlackLevel" << QByteArray("12.34") << "12.3 " << none;
    QTest::newRow("float automatic") << "TriggerDelay" << QByteArray("25") << "25 us" << none;
    // Unlike floats, integers show the bare number with neither unit nor trailing space.
    QTest::newRow("integer with unit") << "Width" << QByteArray("640") << "640" << none;
    QTest::newRow("string") << "DeviceUserID" << QByteArray("Left cam") << "Left cam" << none;
}

void tst_ZebFeatureTreeModel::displayTextsOverTheCamera()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, cameraValue);
    QFETCH(QString, text);
    QFETCH(QVariant, checkState);

    if (!cameraValue.isEmpty())
        QCOMPARE(m_cam->sim().setValue(m_cam->remote(), name.toUtf8().constData(), cameraValue), 0);
    // Built after the value is set, so the new model starts from it and no invalidation is needed.
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    const QModelIndex value = findFeature(model, name, 1);
    QVERIFY(value.isValid());
    QCOMPARE(value.data().toString(), text);
    // Non-boolean rows expect an invalid variant here, since any valid check state would make a
    // view draw a check box. The name cell must not carry one even for a boolean.
    QCOMPARE(value.data(Qt::CheckStateRole), checkState);
    QVERIFY(!value.sibling(value.row(), 0).data(Qt::CheckStateRole).isValid());
    // EditRole is accepted by setData() but gives nothing when read; the raw value is available
    // inside the record returned for FeatureDataRole.
    QVERIFY(!value.data(Qt::EditRole).isValid());
}

void tst_ZebFeatureTreeModel::valueTexts_data()
{
    QTest::addColumn<ZebFeatureData>("data");
    QTest::addColumn<QVariant>("text");

    auto integer = [](qint64 value, uint8_t representation) {
        ZebFeatureData d = record(ZK_FEATURE_INTEGER, qint64(value));
        d.info.representation = representation;
        return d;
    };
    // The value of an enumeration is an index into the entries, so 0 stands for "Off" and 1 for
    // "On".
    auto enumeration = [](const QVariant& value) {
        ZebFeatureData d = record(ZK_FEATURE_ENUMERATION, value);
        d.entries = QStringList{"Off", "On"};
        return d;
    };
    QTest::newRow("hex 255") << integer(255, 4) << QVariant("0xFF");
    // The value is formatted as unsigned, so -1 shows all sixteen F digits and no minus sign.
    QTest::newRow("hex -1 is the 64-bit pattern") << integer(-1, 4) << QVariant("0xFFFFFFFFFFFFFFFF");
    // The upper half 0x12345678 is dropped and C0A80101 gives the address. The MAC case below
    // likewise ignores the leading 0x7777 and formats the remaining six bytes.
    QTest::newRow("IPv4 from the low four bytes") << integer(qint64(0x12345678C0A80101LL), 5) << QVariant("192.168.1.1");
    QTest::newRow("MAC from the low six bytes") << integer(qint64(0x7777001A2B3C4D5ELL), 6)
                                                << QVariant("00-1A-2B-3C-4D-5E");
    QTest::newRow("decimal for representation 0") << integer(-42, 0) << QVariant("-42");
    QTest::newRow("decimal for representation 7") << integer(1234567, 7) << QVariant("1234567");
    // An unreadable value gives an invalid variant, whereas an enumeration index outside the
    // entries gives a valid but empty text. The two cases are kept apart on purpose in the check.
    QTest::newRow("unreadable integer") << record(ZK_FEATURE_INTEGER, QVariant()) << QVariant();
    QTest::newRow("entry 1") << enumeration(1) << QVariant("On");
    QTest::newRow("entry -1") << enumeration(-1) << QVariant("");
    QTest::newRow("entry past the end") << enumeration(2) << QVariant("");
    // 0x100000001 is 2^32 + 1; only its low 32 bits count, so the index is 1 and the text "On".
    QTest::newRow("entry by the low 32 bits") << enumeration(qint64(0x100000001LL)) << QVariant("On");
    QTest::newRow("command") << record(ZK_FEATURE_COMMAND, QVariant()) << QVariant("(command)");
    QTest::newRow("boolean off") << record(ZK_FEATURE_BOOLEAN, false) << QVariant("Off");
    QTest::newRow("category") << record(ZK_FEATURE_CATEGORY, 1) << QVariant();
    QTest::newRow("unreadable string") << record(ZK_FEATURE_STRING, QVariant()) << QVariant();
    // Precision counts the digits after the decimal point: 0.000125 with three of them becomes
    // 1.250e-04, followed by the unit.
    ZebFeatureData scientific = record(ZK_FEATURE_FLOAT, 0.000125);
    scientific.info.notation = 2;
    scientific.info.precision = 3;
    std::strcpy(scientific.info.unit, "s");
    QTest::newRow("float scientific") << scientific << QVariant("1.250e-04 s");
}

void tst_ZebFeatureTreeModel::valueTexts()
{
    QFETCH(ZebFeatureData, data);
    QFETCH(QVariant, text);
    // valueText() follows the default locale for floats, so it is pinned to the C locale;
    // otherwise the decimal sign would depend on the machine running the test.
    ScopedDefaultLocale locale(QLocale::c());
    const QVariant shown = ZebFeatureTreeModel::valueText(data);
    // Validity is compared separately because an invalid variant also converts to an empty string,
    // so the text comparison alone could not tell the two apart.
    QCOMPARE(shown.isValid(), text.isValid());
    QCOMPARE(shown.toString(), text.toString());
}

// German formatting would group the number as 1.234.567,89. The text must keep the decimal comma
// but lose the grouping dots, giving 1234567,89 with .891 rounded to two digits.
void tst_ZebFeatureTreeModel::floatTextDropsGroupSeparators()
{
    ScopedDefaultLocale locale{QLocale(QLocale::German, QLocale::Germany)};
    ZebFeatureData data = record(ZK_FEATURE_FLOAT, 1234567.891);
    data.info.notation = 1;
    data.info.precision = 2;
    std::strcpy(data.info.unit, "us");
    QCOMPARE(ZebFeatureTreeModel::valueText(data).toString(), QStringLiteral("1234567,89 us"));
    std::memset(data.info.unit, 0, sizeof data.info.unit);
    QCOMPARE(ZebFeatureTreeModel::valueText(data).toString(), QStringLiteral("1234567,89 "));
}

void tst_ZebFeatureTreeModel::toolTipAndFont()
{
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    const QModelIndex width = findFeature(model, "Width");
    ZebFeatureData data = width.data(ZebFeatureTreeModel::FeatureDataRole).value<ZebFeatureData>();
    const QString tail = QStringLiteral("\nGenICam Name: Width\n");
    // The expected text is computed from the record itself, because either source may be the one
    // filled in for this feature: the description wins, and the SDK tool tip text is used only
    // when it is empty.
    const QString head = data.description.isEmpty() ? fieldText(data.info.toolTip, sizeof data.info.toolTip)
                                                     : data.description;
    QCOMPARE(width.data(Qt::ToolTipRole).toString(), head + tail);
    QCOMPARE(width.sibling(width.row(), 1).data(Qt::ToolTipRole).toString(), head + tail);

    // Without description the tool tip text leads.
    data.description.clear();
    std::strcpy(data.info.toolTip, "Image width");
    // Replaces the whole stored record in the model without touching the camera, which makes it
    // possible to test both sources on one row.
    QVERIFY(model.setData(width, QVariant::fromValue(data), ZebFeatureTreeModel::SetFeatureDataRole));
    QCOMPARE(width.data(Qt::ToolTipRole).toString(), QStringLiteral("Image width") + tail);
    data.description = QStringLiteral("Width of the image");
    QVERIFY(model.setData(width, QVariant::fromValue(data), ZebFeatureTreeModel::SetFeatureDataRole));
    QCOMPARE(width.data(Qt::ToolTipRole).toString(), QStringLiteral("Width of the image") + tail);

    const QModelIndex category = width.parent();
    // Bold marks a category and applies to its name cell only; the value cell and ordinary
    // features leave the font to the view.
    QVERIFY(category.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!category.sibling(category.row(), 1).data(Qt::FontRole).isValid());
    QVERIFY(!width.data(Qt::FontRole).isValid());
}

void tst_ZebFeatureTreeModel::flags_data()
{
    // The expected numbers are sums of Qt::ItemFlag values: selectable 1, editable 2,
    // user-checkable 16, enabled 32. A writable boolean is 1 + 2 + 16 + 32 = 51, a writable
    // integer 1 + 2 + 32 = 35.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readOnlyModel");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("flags");
    QTest::newRow("name column") << "Width" << false << 0 << 33;
    QTest::newRow("writable boolean") << "ReverseX" << false << 1 << 51;
    // A boolean that cannot be written keeps the checkable flag, so 1 + 16 = 17, but is neither
    // enabled nor editable. The check box is drawn but does not react.
    QTest::newRow("read-only boolean") << "LineStatus" << false << 1 << 17;
    QTest::newRow("writable integer") << "Width" << false << 1 << 35;
    QTest::newRow("writable command") << "UserSetSave" << false << 1 << 35;
    QTest::newRow("read-only integer") << "SensorWidth" << false << 1 << 1;
    QTest::newRow("boolean in a read-only tree") << "ReverseX" << true << 1 << 17;
    QTest::newRow("integer in a read-only tree") << "Width" << true << 1 << 1;
    // The read-only setting affects value cells only: the name cell stays selectable and enabled,
    // 1 + 32 = 33, as in a writable tree.
    QTest::newRow("name column in a read-only tree") << "Width" << true << 0 << 33;
}

void tst_ZebFeatureTreeModel::flags()
{
    QFETCH(QString, name);
    QFETCH(bool, readOnlyModel);
    QFETCH(int, column);
    QFETCH(int, flags);
    ZebFeatureTreeModel model(m_cam->features(), 2, readOnlyModel);
    const QModelIndex index = findFeature(model, name, column);
    QVERIFY(index.isValid());
    QCOMPARE(int(model.flags(index)), flags);
    // An invalid index still reports selectable, not an empty set of flags.
    QCOMPARE(int(model.flags(QModelIndex())), int(Qt::ItemIsSelectable));
}

void tst_ZebFeatureTreeModel::equalValueWritesNothing()
{
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Calls logged before this point no longer count, so the checks on writes() see only what
    // setData() causes.
    m_cam->mark();
    // Each value equals what the freshly reset camera already holds, with the enumeration given as
    // its entry index. For the command, false means "do not run". setData() must report success in
    // all these cases while neither writing nor signalling.
    const QList<QPair<QString, QVariant>> same{{"Width", qint64(1280)},
                                               {"ReverseX", false},
                                               {"ExposureTime", 10000.0},
                                               {"DeviceUserID", QStringLiteral("Line1")},
                                               {"PixelFormat", 0},
                                               {"TimestampLatch", false}};
    for (const auto& entry : same)
        QVERIFY(model.setData(findFeature(model, entry.first, 1), entry.second, Qt::EditRole));
    QCOMPARE(m_cam->writes(), QStringList());
    QCOMPARE(changed.count(), 0);
}

void tst_ZebFeatureTreeModel::changedValueIsWritten()
{
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    const QModelIndex width = findFeature(model, "Width", 1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    m_cam->mark();
    QVERIFY(model.setData(width, qint64(640), Qt::EditRole));
    QCOMPARE(m_cam->writes().count(), 1);
    // The space after 640 belongs to the pattern: without it a write of 6400 would match as well.
    QVERIFY(m_cam->writes().first().startsWith(QLatin1String("ZKFeatureSetValueInt64 value=640 ")));
    QCOMPARE(m_cam->sim().value(m_cam->remote(), "Width"), QByteArray("640"));
    QCOMPARE(width.data().toString(), QStringLiteral("640"));
    QCOMPARE(changed.count(), 1);
    // Both corners of the change are the value cell, so an edit redraws that one cell and not the
    // name beside it.
    QCOMPARE(changed.first().at(0).toModelIndex(), width);
    QCOMPARE(changed.first().at(1).toModelIndex(), width);

    // SetValueRole writes to the camera just as EditRole does. 20.125 is 20 + 1/8 and exact in
    // binary, so rounding cannot blur the comparison below.
    QVERIFY(model.setData(findFeature(model, "ExposureTime", 1), 0.125 + 20, ZebFeatureTreeModel::SetValueRole));
    QCOMPARE(m_cam->sim().value(m_cam->remote(), "ExposureTime").toDouble(), 20.125);
}

void tst_ZebFeatureTreeModel::enumerationWritesTheEntryOfTheIndex()
{
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    const QModelIndex source = findFeature(model, "TriggerSource", 1);
    m_cam->mark();
    QVERIFY(model.setData(source, 3, Qt::EditRole));
    QCOMPARE(m_cam->sim().value(m_cam->remote(), "TriggerSource"), QByteArray("Line 2"));
    QCOMPARE(source.data().toString(), QStringLiteral("Line 2"));
    QCOMPARE(m_cam->writes().count(), 1);
}

void tst_ZebFeatureTreeModel::checkStateWritesBooleansOnly()
{
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    const QModelIndex reverse = findFeature(model, "ReverseX", 1);
    QVERIFY(model.setData(reverse, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(m_cam->sim().value(m_cam->remote(), "ReverseX"), QByteArray("1"));
    QCOMPARE(reverse.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(reverse.data().toString(), QStringLiteral("On"));
    QVERIFY(model.setData(reverse, int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(m_cam->sim().value(m_cam->remote(), "ReverseX"), QByteArray("0"));

    m_cam->mark();
    // A check state is refused for an integer, or Qt::Checked, which is 2, could end up as a
    // width. DisplayRole is refused even for a boolean. Neither attempt may reach the camera.
    QVERIFY(!model.setData(findFeature(model, "Width", 1), int(Qt::Checked), Qt::CheckStateRole));
    QVERIFY(!model.setData(reverse, true, Qt::DisplayRole));
    QCOMPARE(m_cam->writes(), QStringList());
}

void tst_ZebFeatureTreeModel::failedWriteShowsTheCameraValue()
{
    // Three values are in play: the model still holds the default 1280, the camera has 800, and
    // the edit asks for 320. After the refusal the cell must show 800, which proves that the model
    // re-reads the camera instead of keeping its old value or the requested one.
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    const QModelIndex width = findFeature(model, "Width", 1);
    // The camera changed behind the tree's back, then refuses the write.
    QCOMPARE(m_cam->sim().setValue(m_cam->remote(), "Width", "800"), 0);
    m_cam->sim().setFault("ZKFeatureSetValueInt64", "Width", -1010);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(!model.setData(width, qint64(320), Qt::EditRole));
    QCOMPARE(width.data().toString(), QStringLiteral("800"));
    // The one change comes from the re-read, not from the refused value, so the view redraws
    // although setData() returned false.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_cam->sim().value(m_cam->remote(), "Width"), QByteArray("800"));
}

void tst_ZebFeatureTreeModel::commandRunsOnlyForTrue()
{
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    const QModelIndex latch = findFeature(model, "TimestampLatch", 1);
    QStringList clicked;
    // The name arrives as a raw pointer and is copied into a QString at once, so nothing depends
    // on how long that pointer stays valid.
    connect(&model, &ZebFeatureTreeModel::commandFeatureClicked, this,
            [&clicked](const char* name) { clicked << QString::fromUtf8(name); });
    m_cam->mark();
    QVERIFY(model.setData(latch, false, Qt::EditRole));
    QCOMPARE(m_cam->writes(), QStringList());
    QVERIFY(model.setData(latch, true, Qt::EditRole));
    QCOMPARE(m_cam->writes().count(), 1);
    QVERIFY(m_cam->writes().first().startsWith(QLatin1String("ZKFeatureCommandExecute")));
    QCOMPARE(clicked, QStringList{"TimestampLatch"});

    // A failed execution must return false and send no further signal, so the count stays at the
    // one earlier success.
    m_cam->sim().setFault("ZKFeatureCommandExecute", "TimestampLatch", -1010);
    QVERIFY(!model.setData(latch, true, Qt::EditRole));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(latch.data().toString(), QStringLiteral("(command)"));
}

void tst_ZebFeatureTreeModel::replacingTheRecord()
{
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    const QModelIndex width = findFeature(model, "Width", 1);
    QVERIFY(width.data(ZebFeatureTreeModel::RefreshRole).toBool());
    // The refresh flag is stored per row and is on by default; with it off, invalidations leave
    // the row alone.
    QVERIFY(model.setData(width, false, ZebFeatureTreeModel::SetRefreshRole));
    QVERIFY(!width.data(ZebFeatureTreeModel::RefreshRole).toBool());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A variant that holds no record converts to a default-constructed one, and setData() accepts
    // it. The row then has type 0, no value and an empty name, while existing indexes to it stay
    // usable.
    QVERIFY(model.setData(width, QStringLiteral("not a record"), ZebFeatureTreeModel::SetFeatureDataRole));
    QCOMPARE(changed.count(), 1);
    const ZebFeatureData zero = width.data(ZebFeatureTreeModel::FeatureDataRole).value<ZebFeatureData>();
    QCOMPARE(int(zero.info.type), 0);
    QVERIFY(!zero.value.isValid());
    QCOMPARE(width.sibling(width.row(), 0).data().toString(), QString());
    // A role that setData() does not know is refused.
    QVERIFY(!model.setData(width, 1, Qt::UserRole + 6));
}

void tst_ZebFeatureTreeModel::representationOverride_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("representation");
    QTest::addColumn<QString>("text");
    QTest::newRow("IPv4 by the embedded table") << "GevSCDA" << 5 << "10.0.0.10";
    QTest::newRow("MAC by the embedded table") << "GevMACAddress" << 6 << "00-00-0A-00-00-0A";
    // The counterpart to the table rows: a name without an entry keeps representation 0 and prints
    // the plain decimal number.
    QTest::newRow("not in the table") << "Width" << 0 << "167772170";
}

void tst_ZebFeatureTreeModel::representationOverride()
{
    QFETCH(QString, name);
    QFETCH(int, representation);
    QFETCH(QString, text);
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    const QModelIndex value = findFeature(model, name, 1);
    // The record as a camera without representations would give it.
    ZebFeatureData data = value.data(ZebFeatureTreeModel::FeatureDataRole).value<ZebFeatureData>();
    data.info.representation = 0;
    data.value = qint64(167772170);
    QVERIFY(model.setData(value, QVariant::fromValue(data), ZebFeatureTreeModel::SetFeatureDataRole));
    // The override must land in the stored record itself, not just in the displayed text, so that
    // other readers of the record see it too.
    QCOMPARE(int(value.data(ZebFeatureTreeModel::FeatureDataRole).value<ZebFeatureData>().info.representation),
             representation);
    QCOMPARE(value.data().toString(), text);
}

void tst_ZebFeatureTreeModel::sdkInvalidationUpdatesTheRow()
{
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    const QModelIndex exposure = findFeature(model, "ExposureTime", 1);
    QCOMPARE(exposure.data().toString(), QStringLiteral("10000.00 us"));
    // This test takes the full route from SDK callback to signal to model, unlike the later ones
    // that emit the signal themselves, so a callback has to be registered for the feature.
    QVERIFY(m_cam->features()->RegisterInvalidateCB(QStringLiteral("ExposureTime")));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QCOMPARE(m_cam->sim().setValue(m_cam->remote(), "ExposureTime", "2500"), 0);
    QCOMPARE(m_features->invalidate(m_cam->remote(), "ExposureTime"), 0);
    // Waits for the SDK side first; QTRY_COMPARE then runs the event loop until the model has
    // taken over the value, since the notification may still be queued. The number of changes is
    // not fixed for the same reason, so only the last one is examined.
    m_features->waitCallbacks();
    QTRY_COMPARE(exposure.data().toString(), QStringLiteral("2500.00 us"));
    QVERIFY(changed.count() >= 1);
    // The whole row: the value cell is part of the change.
    const QModelIndex first = changed.last().at(0).toModelIndex();
    const QModelIndex last = changed.last().at(1).toModelIndex();
    QCOMPARE(first.row(), exposure.row());
    QVERIFY(first.column() <= 1 && last.column() == 1);
    QVERIFY(m_cam->features()->UnregisterInvalidateCB(QStringLiteral("ExposureTime")));
}

void tst_ZebFeatureTreeModel::invalidationLeavesRowsAloneWhenItMust_data()
{
    QTest::addColumn<QString>("invalidated");
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<QByteArray>("fault");
    QTest::newRow("unknown name") << "NoSuchFeature" << true << QByteArray();
    // Feature names are matched exactly: "width" must not refresh the row "Width".
    QTest::newRow("name in another letter case") << "width" << true << QByteArray();
    QTest::newRow("refresh flag off") << "Width" << false << QByteArray();
}

void tst_ZebFeatureTreeModel::invalidationLeavesRowsAloneWhenItMust()
{
    QFETCH(QString, invalidated);
    QFETCH(bool, refresh);
    QFETCH(QByteArray, fault);
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    const QModelIndex width = findFeature(model, "Width", 1);
    QVERIFY(model.setData(width, refresh, ZebFeatureTreeModel::SetRefreshRole));
    // From here the camera holds 512 while the model still shows 1280, so a re-read that should
    // not happen would be visible in the text.
    QCOMPARE(m_cam->sim().setValue(m_cam->remote(), "Width", "512"), 0);
    if (!fault.isEmpty())
        m_cam->sim().setFault(fault.constData(), "Width", -1010);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Emitting the signal directly bypasses the SDK callback. The model handles it before emit
    // returns, so the result can be checked on the next line without waiting.
    emit m_cam->features()->featureInvalidated(invalidated);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(width.data().toString(), QStringLiteral("1280"));
    QCOMPARE(width.sibling(width.row(), 0).data().toString(), QStringLiteral("Width"));

    // The same row follows once nothing stands in the way.
    m_cam->sim().reset();
    // The reset has put Width back to its default, so 512 has to be set again after the refresh
    // flag is switched on. This second half shows that the row was held back by the condition
    // under test and not by a missing connection.
    QVERIFY(model.setData(width, true, ZebFeatureTreeModel::SetRefreshRole));
    QCOMPARE(m_cam->sim().setValue(m_cam->remote(), "Width", "512"), 0);
    emit m_cam->features()->featureInvalidated(QStringLiteral("Width"));
    QCOMPARE(width.data().toString(), QStringLiteral("512"));
    QCOMPARE(changed.count(), 1);
}

void tst_ZebFeatureTreeModel::failedReReadShowsTheRowUnavailable_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QString>("feature");
    QTest::addColumn<QString>("good");
    // A re-read can fail in fetching the record or in fetching the value; the integer and float
    // rows cover separate SDK calls for the latter.
    QTest::newRow("record") << QByteArray("ZKFeatureGetInfo") << "Width" << "1280";
    QTest::newRow("integer value") << QByteArray("ZKFeatureGetValueInt64") << "Width" << "1280";
    QTest::newRow("float value") << QByteArray("ZKFeatureGetValueFloat") << "ExposureTime" << "10000.00 us";
}

// A failed re-read never leaves the last good value on show: the row is
// greyed with an empty value until a read succeeds again.
void tst_ZebFeatureTreeModel::failedReReadShowsTheRowUnavailable()
{
    QFETCH(QByteArray, fault);
    QFETCH(QString, feature);
    QFETCH(QString, good);
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    const QModelIndex value = findFeature(model, feature, 1);
    const QModelIndex name = value.sibling(value.row(), 0);
    QCOMPARE(value.data().toString(), good);
    QVERIFY(model.flags(value) & Qt::ItemIsEnabled);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // The fault is set after the model has been built, so the first read succeeds and there is a
    // good value that could wrongly remain.
    m_cam->sim().setFault(fault.constData(), feature.toLatin1(), -1010);
    emit m_cam->features()->featureInvalidated(feature);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(value.data().toString(), QString());
    QVERIFY(!(model.flags(value) & Qt::ItemIsEnabled));
    QVERIFY(!(model.flags(value) & Qt::ItemIsEditable));
    // The name cell is greyed with the value but keeps its text, so the user can still tell which
    // feature failed.
    QVERIFY(!(model.flags(name) & Qt::ItemIsEnabled));
    QCOMPARE(name.data().toString().isEmpty(), false);
    // Still failing: nothing more to redraw.
    emit m_cam->features()->featureInvalidated(feature);
    QCOMPARE(changed.count(), 1);

    // Clears the fault and restores the defaults, so the next invalidation reads the original
    // value. That second change brings back the text and the enabled flag in both cells.
    m_cam->sim().reset();
    emit m_cam->features()->featureInvalidated(feature);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(value.data().toString(), good);
    QVERIFY(model.flags(value) & Qt::ItemIsEnabled);
    QVERIFY(model.flags(name) & Qt::ItemIsEnabled);
}

void tst_ZebFeatureTreeModel::destructionUnregistersEveryFeature()
{
    // Held by pointer so that the destructor runs at a chosen moment, while the camera and its
    // call log are still there to be examined.
    auto model = std::make_unique<ZebFeatureTreeModel>(m_cam->features(), 1, false);
    int features = 0;
    int categories = 0;
    // A std::function is used because the lambda has to call itself to descend into child rows.
    std::function<void(const QModelIndex&)> count = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            const auto data = index.data(ZebFeatureTreeModel::FeatureDataRole).value<ZebFeatureData>();
            (data.info.type == ZK_FEATURE_CATEGORY ? categories : features) += 1;
            count(index);
        }
    };
    count(QModelIndex());
    // Guards against a nearly empty tree, for which the comparison at the end would succeed
    // without proving much.
    QVERIFY(features > 20 && categories > 5);
    m_cam->mark();
    model.reset();
    // The number of unregister calls must equal the number of non-category rows: a category gets
    // none, and no feature is left out or handled twice. The mark() just before the reset keeps
    // earlier calls out of the count.
    QCOMPARE(m_cam->calls().filter(QRegularExpression("^ZKFeatureUnRegisterInvalidateCB ")).count(), features);
}

void tst_ZebFeatureTreeModel::unreadableRootGivesAnEmptyModel()
{
    // Without the record of the root there is nothing to hang rows on, so the model must stay
    // usable but empty, with invalid indexes and data.
    m_cam->sim().setFault("ZKFeatureGetInfo", "Root", -1010);
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.index(0, 0).isValid());
    QVERIFY(!model.data(model.index(0, 0)).isValid());
    m_cam->sim().reset();
    // The tree is built once, in the constructor. An invalidation after the camera has recovered
    // must neither rebuild it nor fail on a row that does not exist.
    emit m_cam->features()->featureInvalidated(QStringLiteral("Width"));
    QCOMPARE(model.rowCount(), 0);
}

void tst_ZebFeatureTreeModel::failingEnumerationEndsTheTree()
{
    // Index 20 is SensorHeight: the build stops before it.
    m_cam->sim().setFault("ZKFeatureGetByIndex", "20", -1010);
    ZebFeatureTreeModel model(m_cam->features(), 2, false);
    QStringList rows;
    collect(model, QModelIndex(), QString(), rows);
    QCOMPARE(rows.last(), QStringLiteral("ImageFormatControl/SensorWidth"));
    QVERIFY(!findFeature(model, "Width").isValid());
}

// Creates the application object before running the tests, which the font role needs. The moc file
// is included below because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(tst_ZebFeatureTreeModel)
#include "tst_ZebFeatureTreeModel.moc"
