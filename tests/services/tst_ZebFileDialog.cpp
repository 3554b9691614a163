// The file-dialog hook and the message-box catcher that window tests use.

#include "DialogAnswers.h"
#include "ZebFileDialog.h"
#include "ZebMessageBoxCatcher.h"

#include <QInputDialog>
#include <QtTest>

class tst_ZebFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { DialogAnswers::uninstall(); }

    void answersAreQueuedPerDialog()
    {
        DialogAnswers answers;
        answers.install();
        answers.paths << "/tmp/one.txt";
        answers.addFiles({"/tmp/a.bmp", "/tmp/b.bmp"});
        QCOMPARE(ZebFileDialog::getOpenFileName(nullptr, "Open", "/start", "txt (*.txt *.TXT)"),
                 QStringLiteral("/tmp/one.txt"));
        QCOMPARE(ZebFileDialog::getOpenFileNames(nullptr, "Add", "/images", "BMP (*.bmp)"),
                 QStringList({"/tmp/a.bmp", "/tmp/b.bmp"}));
        // Nothing queued: cancelled.
        QCOMPARE(ZebFileDialog::getOpenFileNames(nullptr, "Add", "/images", "BMP (*.bmp)"), QStringList());
        QCOMPARE(answers.captions, QStringList({"Open", "Add", "Add"}));
        QCOMPARE(answers.folders, QStringList({"/start", "/images", "/images"}));
        QCOMPARE(answers.filters.value(0), QStringLiteral("txt (*.txt *.TXT)"));
    }

    void saveNameGetsTheFilterSuffix_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("selectedFilter");
        QTest::addColumn<QString>("path");
        QTest::newRow("no suffix, chosen filter") << "/tmp/map" << "PNG (*.png *.PNG)" << "/tmp/map.png";
        QTest::newRow("no suffix, first filter") << "/tmp/map" << "" << "/tmp/map.txt";
        QTest::newRow("own suffix kept") << "/tmp/map.TXT" << "" << "/tmp/map.TXT";
        QTest::newRow("cancelled") << "" << "" << "";
    }

    void saveNameGetsTheFilterSuffix()
    {
        QFETCH(QString, answer);
        QFETCH(QString, selectedFilter);
        QFETCH(QString, path);
        DialogAnswers answers;
        answers.install();
        answers.paths << answer;
        answers.selectedFilter = selectedFilter;
        QCOMPARE(ZebFileDialog::getSaveFileName(nullptr, "Save", "/tmp", "txt (*.txt *.TXT);;PNG (*.png *.PNG)"),
                 path);
    }

    // The dialog's own filter decides, not QFileInfo::suffix.
    void chosenFilterSuffixIsAppended_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QString>("result");
        const QString images = QStringLiteral("BMP (*.bmp *.BMP);;PNG (*.png *.PNG);;RAW (*.raw *.RAW)");
        const QString txt = QStringLiteral("txt (*.txt *.TXT)");
        const QString bmp = QStringLiteral("BMP (*.bmp *.BMP)");
        QTest::newRow("no suffix") << "/x/cam" << txt << QString() << "/x/cam.txt";
        QTest::newRow("dotted firmware version") << "/x/ZKG-130M_GEV_3.2.1" << txt << QString() << "/x/ZKG-130M_GEV_3.2.1.txt";
        QTest::newRow("own suffix") << "/x/cam.txt" << txt << QString() << "/x/cam.txt";
        QTest::newRow("own suffix, other case") << "/x/cam.Txt" << txt << QString() << "/x/cam.Txt";
        QTest::newRow("suffix of no filter") << "/x/cam.ini" << txt << QString() << "/x/cam.ini.txt";
        QTest::newRow("dotted folder") << "/x/v1.2/cam" << txt << QString() << "/x/v1.2/cam.txt";
        QTest::newRow("image, version-like") << "/x/img_1.0" << bmp << images << "/x/img_1.0.bmp";
        QTest::newRow("image, own suffix") << "/x/img.BMP" << bmp << images << "/x/img.BMP";
        QTest::newRow("image, other format's suffix") << "/x/img.png" << bmp << images << "/x/img.png";
        QTest::newRow("image, suffix no filter offers") << "/x/img.jpg" << bmp << images << "/x/img.jpg.bmp";
        QTest::newRow("filter without suffix") << "/x/cam" << "All files (*)" << QString() << "/x/cam";
        QTest::newRow("no path") << "" << txt << QString() << "";
    }

    void chosenFilterSuffixIsAppended()
    {
        QFETCH(QString, path);
        QFETCH(QString, filter);
        QFETCH(QString, filters);
        QFETCH(QString, result);
        QCOMPARE(ZebFileDialog::withFilterSuffix(path, filter, filters), result);
    }

    // Through the dialog: the filter the user chose decides, else the first one.
    void saveAppendsTheChosenFilter_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("result");
        QTest::newRow("first filter by default") << "" << "/x/img_2.5.bmp";
        QTest::newRow("PNG chosen") << "PNG (*.png *.PNG)" << "/x/img_2.5.png";
        QTest::newRow("RAW chosen") << "RAW (*.raw *.RAW)" << "/x/img_2.5.raw";
    }

    void saveAppendsTheChosenFilter()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, result);
        ZebFileDialog::setAnswer([&](const QString&, const QString&, const QString&, QString* selected) {
            *selected = chosen;
            return QStringLiteral("/x/img_2.5");
        });
        const QString path = ZebFileDialog::getSaveFileName(
            nullptr, QStringLiteral("Save image"), QStringLiteral("/x"),
            QStringLiteral("BMP (*.bmp *.BMP);;PNG (*.png *.PNG);;RAW (*.raw *.RAW)"));
        ZebFileDialog::setAnswer({});
        QCOMPARE(path, result);
    }

    void catcherRecordsAndAnswersBoxes_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("result");
        QTest::newRow("default OK") << int(QMessageBox::Ok) << int(QMessageBox::NoButton) << int(QMessageBox::Ok);
        QTest::newRow("default escape")
            << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::NoButton) << int(QMessageBox::No);
        QTest::newRow("queued Yes") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes)
                                    << int(QMessageBox::Yes);
    }

    void catcherRecordsAndAnswersBoxes()
    {
        QFETCH(int, buttons);
        QFETCH(int, queued);
        QFETCH(int, result);
        QWidget parent;
        ZebMessageBoxCatcher boxes;
        if (queued != QMessageBox::NoButton)
            boxes.answer(QMessageBox::StandardButton(queued));
        const int answer = QMessageBox::warning(&parent, "Title ", " text", QMessageBox::StandardButtons(buttons));
        QCOMPARE(answer, result);
        QCOMPARE(boxes.count(), 1);
        const ZebMessageBoxCatcher::Box box = boxes.last();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, QStringLiteral("Title "));
        QCOMPARE(box.text, QStringLiteral(" text"));
        QCOMPARE(int(box.buttons), buttons);
        QCOMPARE(box.parent, &parent);
        QCOMPARE(boxes.texts(), QStringList{" text"});
    }

    void otherModalDialogsGoToTheQueuedHandler()
    {
        ZebMessageBoxCatcher boxes;
        QString seen;
        boxes.handleDialog([&](QDialog* dialog) {
            seen = dialog->windowTitle();
            auto* input = qobject_cast<QInputDialog*>(dialog);
            QVERIFY(input);
            input->setTextValue("typed");
            input->accept();
        });
        bool ok = false;
        QCOMPARE(QInputDialog::getText(nullptr, "Name", "Name:", QLineEdit::Normal, QString(), &ok),
                 QStringLiteral("typed"));
        QVERIFY(ok);
        QCOMPARE(seen, QStringLiteral("Name"));
        // Without a handler the dialog is rejected and recorded.
        QCOMPARE(QInputDialog::getText(nullptr, "Second", "Name:", QLineEdit::Normal, "x", &ok), QString());
        QVERIFY(!ok);
        QCOMPARE(boxes.dialogs(), QStringList{"QInputDialog: Second"});
        QCOMPARE(boxes.count(), 0);
    }
};

QTEST_MAIN(tst_ZebFileDialog)
#include "tst_ZebFileDialog.moc"
