/*
 * Runs the polling manager without a camera window, by adding, updating, removing, loading and
 * saving entries and by letting its timers fire. Results are read from three places: the item
 * list, the timers found by name and the XML document that save writes. These may differ on
 * purpose, because the document also keeps features that never became entries. Files go into a
 * temporary directory made anew for every run, and the tables pair an input with the entries and
 * saved text expected from it.
 */
#include "ZebSoftwarePollingManager.h"

#include "ZebPollingTestSupport.h"
#include "ZebTestSupport.h"

#include <QDomDocument>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using Info = ZebSoftwarePollingItemInfo;
using InfoList = QList<ZebSoftwarePollingItemInfo>;

namespace {

// Puts the features on a single line, while save writes an indented file. Rows built with it
// therefore also show that loading does not depend on the layout.
QByteArray spFile(const QByteArray& features)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SPSetting><FeatureList>" + features
        + "</FeatureList></SPSetting>\n";
}

// CDATA lets a condition hold characters such as < and & without escaping. A condition with ]]>
// would end the section early, so those cases go through the manager's own writer instead.
QByteArray feature(const QByteArray& name, const QByteArray& time, const QByteArray& enable,
                   const QByteArray& condition)
{
    return "<Feature name=\"" + name + "\"><PollingTime>" + time + "</PollingTime><Enable>" + enable
        + "</Enable><Condition><![CDATA[" + condition + "]]></Condition></Feature>";
}

// Every Feature element of a saved file as "name|PollingTime|Enable|Condition".
QStringList savedFeatures(const QString& path)
{
    QDomDocument document;
    // The marker makes an unreadable file fail the comparison with a visible text. An empty list
    // would look like a valid file without features.
    if (!document.setContent(zebReadFile(path)))
        return {QStringLiteral("<unreadable>")};
    QStringList features;
    // Elements are found at any depth and in document order, so duplicates and features without a
    // name are listed too.
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("Feature"));
    for (int i = 0; i < elements.count(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        // A null QDomElement returns empty text, so a missing child and an empty one look the
        // same. "Gain||True|" can stand for a feature without a PollingTime.
        features << element.attribute("name") + "|" + element.firstChildElement("PollingTime").text() + "|"
                + element.firstChildElement("Enable").text() + "|" + element.firstChildElement("Condition").text();
    }
    return features;
}

} // namespace

// The polling manager alone: timers, the SPSetting document and its file.
class tst_ZebSoftwarePollingManager : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void newManagerHoldsTheEmptySkeleton();
    void savedFileHasExactlyTheExpectedBytes();
    void reader_data();
    void reader();
    void rejectedFileLeavesEntriesAndDocument_data();
    void rejectedFileLeavesEntriesAndDocument();
    void namesEqualIgnoringCaseShareOneTimer();
    void addingAKnownNameChangesNothing();
    void unknownContentIsWrittenBack();
    void conditionsWithCdataEndReadBackUnchanged_data();
    void conditionsWithCdataEndReadBackUnchanged();
    void shortIntervalsBecomeTheMinimum_data();
    void shortIntervalsBecomeTheMinimum();

    void everyTimeoutOfAnEnabledEntryAsksOnce();
    void disabledEntryDoesNotPoll();
    void switchedOffManagerKeepsUpdatedTimersStopped();
    void clearLeavesTheDocument();
    void droppedTimersAreDeletedAtOnce();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Destroying the object removes the directory and the files in it, so tests do not clean up
    // after themselves.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ZebSoftwarePollingManager::init()
{
    // init runs before every data row, so a file written by one row is not there for the next. The
    // row without a file depends on that.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_ZebSoftwarePollingManager::newManagerHoldsTheEmptySkeleton()
{
    ZebSoftwarePollingManager manager;
    QVERIFY(manager.isEnabled());
    QVERIFY(manager.GetItems().isEmpty());
    QVERIFY(manager.save(path("empty.spsetting")));
    const QByteArray bytes = zebReadFile(path("empty.spsetting"));
    // The helper returns a list of accepted byte forms. Without features the list element is
    // written as a single closed tag, so each form is adapted before the comparison.
    QList<QByteArray> expected = zebPollingFileBytes(QByteArray());
    for (QByteArray& file : expected)
        file.replace("    <FeatureList>\n    </FeatureList>\n", "    <FeatureList/>\n");
    QVERIFY2(expected.contains(bytes), bytes.constData());
}

void tst_ZebSoftwarePollingManager::savedFileHasExactlyTheExpectedBytes()
{
    ZebSoftwarePollingManager manager;
    manager.Add(zebPollingEntry("Gain", 500, true));
    manager.Add(zebPollingEntry("ExposureTime", 2000, false, "TriggerMode == On"));
    QVERIFY(manager.save(path("a.spsetting")));
    const QByteArray bytes = zebReadFile(path("a.spsetting"));
    // The saved bytes must equal one of the accepted forms. On failure the second argument prints
    // what was actually written.
    QVERIFY2(zebGainAndExposurePollingFile().contains(bytes), bytes.constData());
}

// items: what GetItems gives after the load; saved: every Feature element of
// the file saved right after it.
void tst_ZebSoftwarePollingManager::reader_data()
{
    QTest::addColumn<QByteArray>("file");
    // An entry reads name|time|enabled|condition, with 1 or 0 for enabled, and entries are joined
    // by a comma and a space.
    QTest::addColumn<QString>("items");
    QTest::addColumn<QStringList>("saved");

    QTest::newRow("plain") << spFile(feature("Gain", "500", "True", "") + feature("Width", "20", "False", "A == 1"))
                           << "Gain|500|1|, Width|20|0|A == 1"
                           << QStringList{"Gain|500|True|", "Width|20|False|A == 1"};
    // A time that cannot be read becomes 1000, and the element in the document is corrected along
    // with the entry.
    QTest::newRow("time not a number") << spFile(feature("Gain", "abc", "True", "")) << "Gain|1000|1|"
                                       << QStringList{"Gain|1000|True|"};
    // 10 is the smallest interval. The times 0, -5 and 9 are all raised to it, in the entry and in
    // the saved file.
    QTest::newRow("time 0") << spFile(feature("Gain", "0", "True", "")) << "Gain|10|1|" << QStringList{"Gain|10|True|"};
    QTest::newRow("time -5") << spFile(feature("Gain", "-5", "True", "")) << "Gain|10|1|"
                             << QStringList{"Gain|10|True|"};
    QTest::newRow("time 9") << spFile(feature("Gain", "9", "True", "")) << "Gain|10|1|" << QStringList{"Gain|10|True|"};
    QTest::newRow("no upper cap") << spFile(feature("Gain", "86400000", "True", "")) << "Gain|86400000|1|"
                                  << QStringList{"Gain|86400000|True|"};
    // In these rows True and yes switch an entry on, while False in either spelling, 0 and empty
    // text leave it off. Unlike the time, the text itself is written back untouched: yes stays
    // yes.
    QTest::newRow("enable yes") << spFile(feature("Gain", "500", "yes", "")) << "Gain|500|1|"
                                << QStringList{"Gain|500|yes|"};
    QTest::newRow("enable FALSE") << spFile(feature("Gain", "500", "FALSE", "")) << "Gain|500|0|"
                                  << QStringList{"Gain|500|FALSE|"};
    QTest::newRow("enable 0") << spFile(feature("Gain", "500", "0", "")) << "Gain|500|0|" << QStringList{"Gain|500|0|"};
    QTest::newRow("enable empty") << spFile(feature("Gain", "500", "", "")) << "Gain|500|0|"
                                  << QStringList{"Gain|500||"};
    // Without an Enable element the entry is off. In the next row the missing time gives 1000 in
    // the entry, but no value is added to the document.
    QTest::newRow("no enable") << spFile("<Feature name=\"Gain\"><PollingTime>500</PollingTime></Feature>")
                               << "Gain|500|0|" << QStringList{"Gain|500||"};
    QTest::newRow("no condition, no time")
        << spFile("<Feature name=\"Gain\"><Enable>True</Enable></Feature>") << "Gain|1000|1|"
        << QStringList{"Gain||True|"};
    QTest::newRow("condition as plain text")
        << spFile("<Feature name=\"Gain\"><Condition>TriggerMode == On</Condition></Feature>")
        << "Gain|1000|0|TriggerMode == On" << QStringList{"Gain|||TriggerMode == On"};
    // A feature without a name, or with an empty one, does not become an entry. It stays in the
    // document as it was, so its times 0 and 5 are not raised to 10.
    QTest::newRow("nameless feature")
        << spFile("<Feature><PollingTime>0</PollingTime></Feature>" + feature("", "5", "True", "")
                  + feature("Gain", "500", "True", ""))
        << "Gain|500|1|" << QStringList{"|0||", "|5|True|", "Gain|500|True|"};
    // Names are compared ignoring case and the first one wins. The second element gives no entry
    // but keeps its own values in the document.
    QTest::newRow("Gain and gain")
        << spFile(feature("Gain", "500", "True", "") + feature("gain", "700", "False", "X == 1"))
        << "Gain|500|1|" << QStringList{"Gain|500|True|", "gain|700|False|X == 1"};
    QTest::newRow("other children ignored")
        << spFile("<Other name=\"Width\"/>" + feature("Gain", "500", "True", "")) << "Gain|500|1|"
        << QStringList{"Gain|500|True|"};
    QTest::newRow("empty list") << spFile("") << "" << QStringList{};
    // The name with a tab gives no entry, and it does not count as Gain either, so the second
    // feature is accepted with its 600.
    QTest::newRow("tab in a name") << spFile(feature("Ga\tin", "500", "True", "") + feature("Gain", "600", "True", ""))
                                   << "Gain|600|1|" << QStringList{"Ga\tin|500|True|", "Gain|600|True|"};
    // The feature list need not be a direct child of the root.
    QTest::newRow("nested list")
        << QByteArray("<SPSetting><Group><FeatureList>" + feature("Gain", "500", "True", "")
                      + "</FeatureList></Group></SPSetting>")
        << "Gain|500|1|" << QStringList{"Gain|500|True|"};
}

void tst_ZebSoftwarePollingManager::reader()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, items);
    QFETCH(QStringList, saved);
    QVERIFY(zebWriteFile(path("in.spsetting"), file));
    ZebSoftwarePollingManager manager;
    // No row expects this entry, neither in the items nor in the saved file, so each row also
    // shows that a load replaces what was there.
    manager.Add(zebPollingEntry("Before", 100, true));
    QVERIFY(manager.load(path("in.spsetting"), true));
    QCOMPARE(zebDescribe(manager.GetItems()), items);
    QVERIFY(manager.save(path("out.spsetting")));
    QCOMPARE(savedFeatures(path("out.spsetting")), saved);
}

void tst_ZebSoftwarePollingManager::rejectedFileLeavesEntriesAndDocument_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file at all
    const QByteArray gain = feature("Gain", "500", "True", "");
    QTest::newRow("root SPSettings") << QByteArray("<SPSettings><FeatureList>" + gain + "</FeatureList></SPSettings>");
    QTest::newRow("root in lower case") << QByteArray("<spsetting><FeatureList>" + gain + "</FeatureList></spsetting>");
    // There must be exactly one feature list, whatever its depth. Two side by side, one inside the
    // other and none at all are each rejected.
    QTest::newRow("two feature lists")
        << QByteArray("<SPSetting><FeatureList>" + gain + "</FeatureList><FeatureList/></SPSetting>");
    QTest::newRow("nested second list")
        << QByteArray("<SPSetting><FeatureList>" + gain + "<X><FeatureList/></X></FeatureList></SPSetting>");
    QTest::newRow("no feature list") << QByteArray("<SPSetting>" + gain + "</SPSetting>");
    QTest::newRow("not XML") << QByteArray("<SPSetting><FeatureList>" + gain);
    // A QByteArray made from a string literal ends at the first NUL, so that byte is appended as a
    // piece of its own with an explicit length of 1.
    QTest::newRow("NUL in a condition")
        << QByteArray("<SPSetting><FeatureList><Feature name=\"Gain\"><Condition>A ==") + QByteArray(1, '\0')
               + QByteArray(" 1</Condition></Feature></FeatureList></SPSetting>");
    // The escape \x01 ends before the letters that follow, because i is not a hexadecimal digit.
    QTest::newRow("control character in a name")
        << QByteArray("<SPSetting><FeatureList><Feature name=\"Ga\x01in\"/></FeatureList></SPSetting>");
    // QByteArray("") is empty but not null, so a file of zero bytes is written. The null array in
    // the next row skips the writing.
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("missing file") << QByteArray();
}

void tst_ZebSoftwarePollingManager::rejectedFileLeavesEntriesAndDocument()
{
    QFETCH(QByteArray, file);
    if (!file.isNull())
        QVERIFY(zebWriteFile(path("in.spsetting"), file));
    ZebSoftwarePollingManager manager;
    manager.Add(zebPollingEntry("Kept", 300, true, "A == 1"));
    // The QPointer turns null if the load deletes the timer. Comparing it with findTimer
    // afterwards also rules out that the entry was rebuilt with a new timer under the same name.
    QPointer<QTimer> timer = manager.findTimer("Kept");
    const QString document = manager.document().toString();
    QVERIFY(!manager.load(path("in.spsetting"), true));
    QCOMPARE(zebDescribe(manager.GetItems()), QStringLiteral("Kept|300|1|A == 1"));
    QCOMPARE(manager.findTimer("Kept"), timer.data());
    QVERIFY(timer->isActive());
    QCOMPARE(manager.document().toString(), document);
}

void tst_ZebSoftwarePollingManager::namesEqualIgnoringCaseShareOneTimer()
{
    QVERIFY(zebWriteFile(path("in.spsetting"), spFile(feature("Gain", "500", "True", "")
                                                   + feature("Width", "200", "True", "")
                                                   + feature("gain", "700", "False", "X == 1"))));
    ZebSoftwarePollingManager manager;
    QVERIFY(manager.load(path("in.spsetting"), true));
    // Three features give two timers, because Gain and gain are one entry.
    QCOMPARE(manager.findChildren<QTimer*>().size(), 2);
    QCOMPARE(zebDescribe(manager.GetItems()), QStringLiteral("Gain|500|1|, Width|200|1|"));

    manager.Update(zebPollingEntry("GAIN", 900, false, "Y == 2"));
    QCOMPARE(zebDescribe(manager.GetItems()), QStringLiteral("GAIN|900|0|Y == 2, Width|200|1|"));
    QVERIFY(manager.save(path("out.spsetting")));
    // The update gives the entry the new spelling GAIN, but the name attribute in the file stays
    // Gain. Only the first matching element takes 900, False and Y == 2, and the later gain
    // element keeps its 700.
    QCOMPARE(savedFeatures(path("out.spsetting")),
             (QStringList{"Gain|900|False|Y == 2", "Width|200|True|", "gain|700|False|X == 1"}));

    // Removal drops both spellings from the document. If the second element stayed behind, loading
    // the saved file would bring the entry back.
    manager.Remove("GAIN");
    QCOMPARE(zebDescribe(manager.GetItems()), QStringLiteral("Width|200|1|"));
    QVERIFY(manager.save(path("out.spsetting")));
    QCOMPARE(savedFeatures(path("out.spsetting")), QStringList{"Width|200|True|"});
}

void tst_ZebSoftwarePollingManager::addingAKnownNameChangesNothing()
{
    ZebSoftwarePollingManager manager;
    manager.Add(zebPollingEntry("gain", 500, true));
    const QString document = manager.document().toString();
    // The name differs from the known one only in case, so the call is ignored as a whole: time,
    // state and condition stay, and no second timer appears.
    manager.Add(zebPollingEntry("Gain", 700, false, "A == 1"));
    QCOMPARE(zebDescribe(manager.GetItems()), QStringLiteral("gain|500|1|"));
    QCOMPARE(manager.document().toString(), document);
    QCOMPARE(manager.findChildren<QTimer*>().size(), 1);

    // Update and Remove of an unknown name add nothing either.
    manager.Update(zebPollingEntry("Width", 100, true));
    manager.Remove("Height");
    QCOMPARE(zebDescribe(manager.GetItems()), QStringLiteral("gain|500|1|"));
    QCOMPARE(manager.document().toString(), document);
}

void tst_ZebSoftwarePollingManager::unknownContentIsWrittenBack()
{
    // The text uses the same indentation that save writes, so the round trip can be compared byte
    // by byte. The attributes version and kind, the Owner and Note elements, the group and the
    // comment have no counterpart in an entry.
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<SPSetting version=\"7\">\n"
                            "    <Owner>lab 3</Owner>\n"
                            "    <FeatureList kind=\"camera\">\n"
                            "        <Feature name=\"Gain\">\n"
                            "            <PollingTime>500</PollingTime>\n"
                            "            <Enable>True</Enable>\n"
                            "            <Condition><![CDATA[]]></Condition>\n"
                            "            <Note>keep</Note>\n"
                            "        </Feature>\n"
                            "        <Group>\n"
                            "            <!--a comment-->\n"
                            "        </Group>\n"
                            "    </FeatureList>\n"
                            "</SPSetting>\n";
    QVERIFY(zebWriteFile(path("in.spsetting"), file));
    ZebSoftwarePollingManager manager;
    QVERIFY(manager.load(path("in.spsetting"), true));
    QVERIFY(manager.save(path("out.spsetting")));
    QCOMPARE(zebReadFile(path("out.spsetting")), file);

    // Unknown attributes of a Feature are kept too (in the DOM's own order).
    QByteArray withUnit = file;
    // replace changes withUnit in place and returns it. The array file stays as it was and is
    // needed again for the last comparison.
    QVERIFY(zebWriteFile(path("in.spsetting"), withUnit.replace("<Feature name=\"Gain\">", "<Feature name=\"Gain\" unit=\"dB\">")));
    QVERIFY(manager.load(path("in.spsetting"), true));
    QVERIFY(manager.save(path("unit.spsetting")));
    QDomDocument saved;
    QVERIFY(saved.setContent(zebReadFile(path("unit.spsetting"))));
    QCOMPARE(saved.elementsByTagName("Feature").at(0).toElement().attribute("unit"), QStringLiteral("dB"));
    // Loading the earlier output drops the unit attribute from the document, so the expected bytes
    // can again be built from file.
    QVERIFY(manager.load(path("out.spsetting"), true));

    // An update replaces the three entry elements and keeps the rest.
    manager.Update(zebPollingEntry("gain", 800, false, "A == 1"));
    QVERIFY(manager.save(path("out.spsetting")));
    QByteArray expected = file;
    // Three values change and nothing else. The name stays Gain in the file although the update
    // spelled it gain.
    expected.replace("<PollingTime>500", "<PollingTime>800")
        .replace("<Enable>True", "<Enable>False")
        .replace("<![CDATA[]]>", "<![CDATA[A == 1]]>");
    QCOMPARE(zebReadFile(path("out.spsetting")), expected);
}

// The sequence ]]> closes a CDATA section, so such a condition cannot be written as one unbroken
// section. The row with brackets only ends in ]] directly before the real end mark, where a
// careless split would go wrong.
void tst_ZebSoftwarePollingManager::conditionsWithCdataEndReadBackUnchanged_data()
{
    QTest::addColumn<QString>("condition");
    QTest::newRow("inside") << "Name == a]]>b";
    QTest::newRow("twice in a row") << "Name == ]]>]]>";
    QTest::newRow("at the end") << "Name == x]]>";
    QTest::newRow("at the start") << "]]> == 1";
    QTest::newRow("brackets only") << "Name == ]]]]";
    QTest::newRow("markup") << "Name == <a href=\"x\">&amp;</a>";
}

void tst_ZebSoftwarePollingManager::conditionsWithCdataEndReadBackUnchanged()
{
    QFETCH(QString, condition);
    {
        // The first manager lives in its own scope, so the condition can reach the second one only
        // through the file.
        ZebSoftwarePollingManager manager;
        manager.Add(zebPollingEntry("Gain", 500, true, condition));
        QVERIFY(manager.save(path("a.spsetting")));
    }
    ZebSoftwarePollingManager manager;
    QVERIFY(manager.load(path("a.spsetting"), true));
    // value(0) returns a default entry if the list is empty, which fails the comparison instead of
    // reading out of range.
    QCOMPARE(manager.GetItems().value(0).condition, condition);
    // This sends the sequence through Update as well as Add. The row "Name == x]]>" now ends in
    // ]]>]]>.
    manager.Update(zebPollingEntry("Gain", 500, true, condition + "]]>"));
    QVERIFY(manager.save(path("a.spsetting")));
    QVERIFY(manager.load(path("a.spsetting"), true));
    QCOMPARE(manager.GetItems().value(0).condition, condition + "]]>");
}

void tst_ZebSoftwarePollingManager::shortIntervalsBecomeTheMinimum_data()
{
    QTest::addColumn<int>("pollTime");
    QTest::addColumn<int>("expected");
    QTest::newRow("0") << 0 << 10;
    QTest::newRow("-5") << -5 << 10;
    QTest::newRow("9") << 9 << 10;
    QTest::newRow("10") << 10 << 10;
    QTest::newRow("1000000") << 1000000 << 1000000;
}

void tst_ZebSoftwarePollingManager::shortIntervalsBecomeTheMinimum()
{
    QFETCH(int, pollTime);
    QFETCH(int, expected);
    ZebSoftwarePollingManager manager;
    manager.Add(zebPollingEntry("Gain", pollTime, true));
    // Width starts at 500, which no row expects, so its final interval has to come from the
    // update. Gain covers the same limit through Add.
    manager.Add(zebPollingEntry("Width", 500, true));
    manager.Update(zebPollingEntry("Width", pollTime, true));
    for (const char* name : {"Gain", "Width"}) {
        QTimer* timer = manager.findTimer(name);
        QVERIFY(timer);
        QCOMPARE(timer->interval(), expected);
    }
    // One arg call fills both places marked %1, so both entries are expected with the same
    // interval.
    QCOMPARE(zebDescribe(manager.GetItems()), QStringLiteral("Gain|%1|1|, Width|%1|1|").arg(expected));
    QVERIFY(manager.save(path("a.spsetting")));
    QCOMPARE(savedFeatures(path("a.spsetting")),
             (QStringList{QStringLiteral("Gain|%1|True|").arg(expected), QStringLiteral("Width|%1|True|").arg(expected)}));
}

void tst_ZebSoftwarePollingManager::everyTimeoutOfAnEnabledEntryAsksOnce()
{
    ZebSoftwarePollingManager manager; // nothing connected: no camera window
    manager.Add(zebPollingEntry("Gain", 20, true, "TriggerMode == On"));
    manager.Add(zebPollingEntry("Width", 30, true));
    QSignalSpy asks(&manager, &ZebSoftwarePollingManager::requestInvalidate);
    int timeouts = 0;
    // Connecting after the entries were added misses nothing, because timers fire from the event
    // loop, which first runs in the waiting macros below.
    for (QTimer* timer : manager.findChildren<QTimer*>())
        connect(timer, &QTimer::timeout, this, [&timeouts] { ++timeouts; });
    // Reduces the recorded signals to distinct "name|condition" texts in sorted order, so it does
    // not matter how often or in which order the two timers fired.
    const auto askedFor = [&asks] {
        QStringList seen;
        for (const QList<QVariant>& ask : qAsConst(asks))
            seen << ask.at(0).toString() + "|" + ask.at(1).toString();
        seen.removeDuplicates();
        seen.sort();
        return seen;
    };
    QTRY_COMPARE_WITH_TIMEOUT(askedFor(), (QStringList{"Gain|TriggerMode == On", "Width|"}), 20000);
    // The 20000 milliseconds are a limit and not a delay, since the macro returns as soon as the
    // condition holds. Six requests from two timers mean that at least one has fired repeatedly.
    QTRY_VERIFY_WITH_TIMEOUT(asks.count() >= 6, 20000);
    // Both counters grow while events are handled, and none are handled between the wait and this
    // line. A time-out that asked twice, or not at all, would show as a difference.
    QCOMPARE(asks.count(), timeouts);
    QVERIFY(manager.findTimer("Gain")->isActive());
}

void tst_ZebSoftwarePollingManager::disabledEntryDoesNotPoll()
{
    ZebSoftwarePollingManager manager;
    manager.Add(zebPollingEntry("Gain", 20, false));
    // A disabled entry still has a timer that findTimer returns, but the timer is stopped.
    QVERIFY(!manager.findTimer("Gain")->isActive());
    manager.Update(zebPollingEntry("Gain", 20, true));
    QVERIFY(manager.findTimer("Gain")->isActive());
    // The update matches Gain ignoring case and takes over the new spelling, and the timer can
    // still be found under the old one.
    manager.Update(zebPollingEntry("gain", 40, false));
    QVERIFY(!manager.findTimer("Gain")->isActive());
    QCOMPARE(zebDescribe(manager.GetItems()), QStringLiteral("gain|40|0|"));
}

void tst_ZebSoftwarePollingManager::switchedOffManagerKeepsUpdatedTimersStopped()
{
    ZebSoftwarePollingManager manager;
    manager.Add(zebPollingEntry("Gain", 50, true));
    manager.Add(zebPollingEntry("Width", 60, false));
    // The manager's switch stands above the flag of each entry: a timer runs when both are on.
    manager.SetEnable(false);
    QVERIFY(!manager.isEnabled());
    QVERIFY(!manager.findTimer("Gain")->isActive());

    // Changes made while the manager is off are recorded but start nothing, neither for an updated
    // entry nor for a new one.
    manager.Update(zebPollingEntry("Gain", 70, true));
    manager.Add(zebPollingEntry("Height", 80, true));
    QVERIFY(!manager.findTimer("Gain")->isActive());
    QVERIFY(!manager.findTimer("Height")->isActive());

    // Switching on starts timers by their entries' own flags. Gain runs with the 70 set in the
    // meantime, Height starts for the first time, and Width stays stopped because it was added as
    // disabled.
    manager.SetEnable(true);
    QVERIFY(manager.findTimer("Gain")->isActive());
    QCOMPARE(manager.findTimer("Gain")->interval(), 70);
    QVERIFY(manager.findTimer("Height")->isActive());
    QVERIFY(!manager.findTimer("Width")->isActive());

    QSignalSpy asks(&manager, &ZebSoftwarePollingManager::requestInvalidate);
    QTRY_VERIFY_WITH_TIMEOUT(asks.count() >= 2, 20000);
}

void tst_ZebSoftwarePollingManager::clearLeavesTheDocument()
{
    ZebSoftwarePollingManager manager;
    manager.Add(zebPollingEntry("Gain", 500, true));
    manager.Add(zebPollingEntry("ExposureTime", 2000, false, "TriggerMode == On"));
    // Clear drops the entries and their timers but not the document. Saving afterwards still
    // writes both features, with the same bytes as if Clear had not been called.
    manager.Clear();
    QVERIFY(manager.GetItems().isEmpty());
    QVERIFY(manager.findChildren<QTimer*>().isEmpty());
    QVERIFY(manager.save(path("a.spsetting")));
    QVERIFY(zebGainAndExposurePollingFile().contains(zebReadFile(path("a.spsetting"))));
}

void tst_ZebSoftwarePollingManager::droppedTimersAreDeletedAtOnce()
{
    QVERIFY(zebWriteFile(path("in.spsetting"), spFile(feature("Width", "500", "True", ""))));
    ZebSoftwarePollingManager manager;
    manager.Add(zebPollingEntry("Gain", 500, true));
    manager.Add(zebPollingEntry("Height", 500, true));
    QPointer<QTimer> gain = manager.findTimer("Gain");
    QPointer<QTimer> height = manager.findTimer("Height");
    manager.Remove("gain");
    // No events are handled between the removal and this check. A timer merely scheduled with
    // deleteLater would still exist here.
    QVERIFY(gain.isNull());
    QVERIFY(manager.load(path("in.spsetting"), true));
    // Loading also deletes the timers of the entries it replaces, with the same immediacy.
    QVERIFY(height.isNull());
    QPointer<QTimer> width = manager.findTimer("Width");
    QVERIFY(width);
    manager.Clear();
    QVERIFY(width.isNull());

    // A timer removed while its own time-out is handled goes with the next pass.
    manager.Add(zebPollingEntry("Gain", 10, true));
    gain = manager.findTimer("Gain");
    // The slot takes just the name, and Qt drops the signal's second argument. Removal happens
    // here while the timer is still emitting, so deleting it on the spot would destroy an object
    // in use. The wait below lets events run until it is gone.
    connect(&manager, &ZebSoftwarePollingManager::requestInvalidate, &manager,
            [&manager](const QString& name) { manager.Remove(name); });
    QTRY_VERIFY_WITH_TIMEOUT(gain.isNull(), 20000);
    QVERIFY(manager.GetItems().isEmpty());
}

// The macro supplies main with an application object, whose event dispatching the timers need. The
// moc include follows because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_ZebSoftwarePollingManager)
#include "tst_ZebSoftwarePollingManager.moc"
