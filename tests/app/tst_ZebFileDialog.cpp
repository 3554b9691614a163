/*
 * Checks how a save path gets its file suffix, first by calling withFilterSuffix() directly with
 * paths and filter strings, then through getSaveFileName(). The second route installs a canned
 * answer in place of the user, so the test sets the path and the chosen filter itself. In both
 * routes a dot in the name does not count as a suffix unless a filter offers what follows it.
 */
#include "ZebFileDialog.h"

#include <QtTest>

class tst_ZebFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void chosenFilterSuffixIsAppended_data();
    void chosenFilterSuffixIsAppended();
    void saveAppendsTheChosenFilter_data();
    void saveAppendsTheChosenFilter();
};

void tst_ZebFileDialog::chosenFilterSuffixIsAppended_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("filter");
    // An empty list leaves just the chosen filter to judge the path by; with a list, suffixes of
    // the other filters count as well.
    QTest::addColumn<QString>("filters");
    QTest::addColumn<QString>("result");
    const QString images = QStringLiteral("BMP (*.bmp *.BMP);;PNG (*.png *.PNG);;RAW (*.raw *.RAW)");
    const QString txt = QStringLiteral("txt (*.txt *.TXT)");
    const QString bmp = QStringLiteral("BMP (*.bmp *.BMP)");
    QTest::newRow("no suffix") << "/x/cam" << txt << QString() << "/x/cam.txt";
    QTest::newRow("dotted firmware version") << "/x/ZKG-130M_GEV_3.2.1" << txt << QString() << "/x/ZKG-130M_GEV_3.2.1.txt";
    QTest::newRow("own suffix") << "/x/cam.txt" << txt << QString() << "/x/cam.txt";
    // The match ignores case and the path comes back as typed: .Txt is listed neither as *.txt nor
    // as *.TXT, yet nothing is appended.
    QTest::newRow("own suffix, other case") << "/x/cam.Txt" << txt << QString() << "/x/cam.Txt";
    QTest::newRow("suffix of no filter") << "/x/cam.ini" << txt << QString() << "/x/cam.ini.txt";
    QTest::newRow("dotted folder") << "/x/v1.2/cam" << txt << QString() << "/x/v1.2/cam.txt";
    QTest::newRow("image, version-like") << "/x/img_1.0" << bmp << images << "/x/img_1.0.bmp";
    QTest::newRow("image, own suffix") << "/x/img.BMP" << bmp << images << "/x/img.BMP";
    // PNG is in the list, so the typed suffix wins over the chosen BMP filter; .jpg in the next
    // row is in no filter and becomes .jpg.bmp.
    QTest::newRow("image, other format's suffix") << "/x/img.png" << bmp << images << "/x/img.png";
    QTest::newRow("image, suffix no filter offers") << "/x/img.jpg" << bmp << images << "/x/img.jpg.bmp";
    QTest::newRow("filter without suffix") << "/x/cam" << "All files (*)" << QString() << "/x/cam";
    QTest::newRow("no path") << "" << txt << QString() << "";
}

void tst_ZebFileDialog::chosenFilterSuffixIsAppended()
{
    QFETCH(QString, path);
    QFETCH(QString, filter);
    QFETCH(QString, filters);
    QFETCH(QString, result);
    QCOMPARE(ZebFileDialog::withFilterSuffix(path, filter, filters), result);
}

// Through the dialog: the filter the user chose decides, else the first one.
void tst_ZebFileDialog::saveAppendsTheChosenFilter_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("result");
    QTest::newRow("first filter by default") << "" << "/x/img_2.5.bmp";
    QTest::newRow("PNG chosen") << "PNG (*.png *.PNG)" << "/x/img_2.5.png";
    QTest::newRow("RAW chosen") << "RAW (*.raw *.RAW)" << "/x/img_2.5.raw";
}

void tst_ZebFileDialog::saveAppendsTheChosenFilter()
{
    QFETCH(QString, chosen);
    QFETCH(QString, result);
    // The answer holds references to this function's locals, so it must be removed before they go
    // out of scope.
    ZebFileDialog::setAnswer([&](const QString&, const QString&, const QString&, QString* selected) {
        *selected = chosen;
        return QStringLiteral("/x/img_2.5");
    });
    const QString path = ZebFileDialog::getSaveFileName(
        nullptr, QStringLiteral("Save image"), QStringLiteral("/x"),
        QStringLiteral("BMP (*.bmp *.BMP);;PNG (*.png *.PNG);;RAW (*.raw *.RAW)"));
    // Done ahead of the comparison, because a failing QCOMPARE returns at once and would leave the
    // answer installed.
    ZebFileDialog::setAnswer({});
    QCOMPARE(path, result);
}

QTEST_MAIN(tst_ZebFileDialog)
#include "tst_ZebFileDialog.moc"
