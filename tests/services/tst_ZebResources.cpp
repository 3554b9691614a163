/*
 * Checks that the images, icon set and INI data compiled into the Qt resource tree can be opened
 * and decoded, and that the shared help texts and style sheets keep their wording. Qt Test drives
 * the slots: a _data slot fills a table, and the slot of the same name then runs once per row. The
 * slots share no state, so their order is free.
 */
#include "ZebStaticTexts.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

// The embedded resource tree and the shared texts.
class tst_ZebResources : public QObject
{
    Q_OBJECT

private slots:
    void imagesLoad_data();
    void imagesLoad();
    void iconSetIsEmbedded();
    void qtConf();
    void representationTable();
    void lutHelpTexts_data();
    void lutHelpTexts();
    void styleSheets();
};

void tst_ZebResources::imagesLoad_data()
{
    QTest::addColumn<QString>("path");
    const QStringList icons = {
        "ms-icon-144x144.png", "loadsettings.ico", "savesettings.ico", "status_access.png",
        "status_readonly.png", "status_no_access.png", "status_unknown.png", "tools.png", "refresh.png",
        "start.png", "stop.png", "snap.png", "save.png", "search.png", "zoom_in.png", "zoom_out.png",
        "zoom_reset.png", "grid.png", "close.png", "treeview.png", "green_light.png", "red_light.png",
        "add.png", "remove.png", "pause.png", "reset.png", "customcontrols/search_line_edit_border.png",
        "customcontrols/search_line_edit_search.png", "customcontrols/search_line_edit_clear.png",
        "customcontrols/search_line_edit_hover.png", "customcontrols/search_line_edit_active.png",
        "autosave.png", "apply.png", "CCM.png", "pause-play.png", "Result.PNG", "zoom_in.ico",
        "zoom_out.ico", "KRV_GigE.ico",
    };
    // The listed paths are relative to the icon folder and also name the rows in the test output.
    // Resource look-up is case-sensitive, so Result.PNG must keep its capitals.
    for (const QString& icon : icons)
        QTest::newRow(qPrintable(icon)) << ":/res/icon/" + icon;
    QTest::newRow("logo") << ":/res/image/Korvane.png";
}

void tst_ZebResources::imagesLoad()
{
    QFETCH(QString, path);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    // Tests the pixel format, so a fully opaque image still passes if it carries an alpha channel.
    QVERIFY(image.hasAlphaChannel());
    QVERIFY(!QIcon(path).pixmap(16, 16).isNull());
}

void tst_ZebResources::iconSetIsEmbedded()
{
    QFile file(":/res/icon/zebrant.icns");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.left(4), QByteArray("icns"));
    // After the four-byte mark comes the length of the whole file, header included, in big-endian
    // order: bytes 00 01 02 03 give 66051. Without the quint8 casts a signed char above 0x7f would
    // be sign-extended and spoil the higher bytes.
    const quint32 length = (quint8(bytes[4]) << 24) | (quint8(bytes[5]) << 16) | (quint8(bytes[6]) << 8) | quint8(bytes[7]);
    QCOMPARE(int(length), bytes.size());
}

void tst_ZebResources::qtConf()
{
    QFile file(":/qt/etc/qt.conf");
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Text mode turns CRLF into one newline and SkipEmptyParts drops blank lines, so line endings
    // do not matter, but the order of the two lines does.
    QCOMPARE(QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts),
             QStringList({"[Platforms]", "WindowsArguments = dpiawareness=0"}));
}

void tst_ZebResources::representationTable()
{
    QSettings settings(":/settings.ini", QSettings::IniFormat);
    QCOMPARE(settings.childGroups(), QStringList({"Feature.Representation"}));
    settings.beginGroup("Feature.Representation");
    QCOMPARE(settings.childKeys().size(), 9);
    // With the group open, the bare name means Feature.Representation/GevMACAddress. INI values
    // come back as strings, so 6 is compared as text.
    QCOMPARE(settings.value("GevMACAddress"), QVariant("6"));
    QCOMPARE(settings.value("GevSCDA"), QVariant("5"));
    QCOMPARE(settings.value("GevPersistentDefaultGateway"), QVariant("5"));
    QVERIFY(!settings.value("ExposureTime").isValid());
}

void tst_ZebResources::lutHelpTexts_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    QTest::newRow("point editing") << ZebStaticTexts::lutHelpPointEditing
                                   << "Ctrl + Left click: Add point on cursor position.\n"
                                      "Right click: Launch context menu to add/remove points.\n"
                                      "Delete key: Remove selected point.\n"
                                      "Ctrl + wheel++: Zoom in.\n"
                                      "Ctrl + wheel--: Zoom out.";
    QTest::newRow("drawing") << ZebStaticTexts::lutHelpDrawing
                             << "Ctrl + Left click: Edit LUTValue on cursor X position.\n"
                                "Hold Shift + Left click: Draw LUTValue on cursor position.\n"
                                "Ctrl + wheel++: Zoom in.\n"
                                "Ctrl + wheel--: Zoom out.";
}

void tst_ZebResources::lutHelpTexts()
{
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QVERIFY(Qt::mightBeRichText(html));
    QTextDocument document;
    document.setHtml(html);
    QCOMPARE(document.toPlainText(), plain);
    // toPlainText() also gives a newline for a line break inside a paragraph; the block count
    // proves that each line is a paragraph of its own. Four newlines in the first row need five
    // blocks.
    QCOMPARE(document.blockCount(), plain.count('\n') + 1);
    // the key part of every line is bold, the explanation is not
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of text with one character format, so the change from bold to normal
        // starts the second fragment. Later fragments are not looked at.
        QTextBlock::iterator it = block.begin();
        QVERIFY(!it.atEnd());
        QVERIFY(it.fragment().charFormat().fontWeight() > int(QFont::Normal));
        ++it;
        QVERIFY(!it.atEnd());
        QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Normal));
    }
}

void tst_ZebResources::styleSheets()
{
    QCOMPARE(ZebStaticTexts::headerStyleSheet,
             QString("::section {background-color: #dddddd;padding: 10px;color: black;text-align: center;"
                     "font-family: arial;font-size: bold 14px; }"));
    // Line breaks and indentation shrink to single blanks, so the searches below do not depend on
    // the layout of the text.
    const QString menu = QString(ZebStaticTexts::menuStyleSheet).simplified();
    const int menuRule = menu.indexOf("QMenu {");
    const int itemRule = menu.indexOf("QMenu::item {");
    const int selectedRule = menu.indexOf("QMenu::item:selected {");
    // indexOf() gives -1 for a missing rule, so the rising chain from 0 proves that all three
    // rules exist and stand in this order.
    QVERIFY(menuRule >= 0 && menuRule < itemRule && itemRule < selectedRule);
    for (const char* declaration :
         {"background-color: white;", "margin: 2px;", "padding: 2px 10px 2px 40px;", "width: 160px;",
          "height: 30px;", "background-color: transparent;", "spacing: 10px;", "border-color: darkblue;",
          "background: rgba(53, 120, 191, 150);", "color:white;"})
        QVERIFY2(menu.contains(declaration), declaration);
}

QTEST_MAIN(tst_ZebResources)
#include "tst_ZebResources.moc"
