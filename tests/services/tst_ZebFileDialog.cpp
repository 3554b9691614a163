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
    // Runs after every test, also a failed one; the DialogAnswers objects are locals, and no hook
    // may stay installed when they are gone.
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
        // The cancelled call is recorded too, so three calls give three captions.
        QCOMPARE(answers.captions, QStringList({"Open", "Add", "Add"}));
        QCOMPARE(answers.folders, QStringList({"/start", "/images", "/images"}));
        QCOMPARE(answers.filters.value(0), QStringLiteral("txt (*.txt *.TXT)"));
    }

    // A name that ends in none of the chosen filter's suffixes gets the first one.
    void saveNameGetsTheFilterSuffix_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("selectedFilter");
        QTest::addColumn<QString>("path");
        QTest::newRow("no suffix, chosen filter") << "/tmp/map" << "PNG (*.png *.PNG)" << "/tmp/map.png";
        // With no filter chosen, the first one offered to the dialog counts, which is txt here.
        QTest::newRow("no suffix, first filter") << "/tmp/map" << "" << "/tmp/map.txt";
        // The suffix is added after .csv, not put in its place, because .csv is none of the txt
        // filter's suffixes.
        QTest::newRow("other suffix") << "/tmp/map.csv" << "" << "/tmp/map.csv.txt";
        QTest::newRow("upper case suffix") << "/tmp/map.TXT" << "" << "/tmp/map.TXT";
        QTest::newRow("chosen filter's suffix") << "/tmp/a.b.png" << "PNG (*.png *.PNG)" << "/tmp/a.b.png";
        // A cancelled dialog must stay an empty path; a suffix added here would turn it into the
        // file name .txt.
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
        QCOMPARE(ZebFileDialog::getSaveFileName(nullptr, "Save", "/tmp", "txt (*.txt *.TXT)"), path);
    }

    void catcherRecordsAndAnswersBoxes_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("result");
        QTest::newRow("default OK") << int(QMessageBox::Ok) << int(QMessageBox::NoButton) << int(QMessageBox::Ok);
        // With nothing queued, the catcher gives the box's escape answer, which is No when Yes and
        // No are offered.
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
        // The answer must be queued first, because warning() blocks until the box is closed.
        if (queued != QMessageBox::NoButton)
            boxes.answer(QMessageBox::StandardButton(queued));
        const int answer = QMessageBox::warning(&parent, "Title ", " text", QMessageBox::StandardButtons(buttons));
        QCOMPARE(answer, result);
        QCOMPARE(boxes.count(), 1);
        const ZebMessageBoxCatcher::Box box = boxes.last();
        QCOMPARE(box.icon, QMessageBox::Warning);
        // The blanks at the end of the title and the start of the text must arrive untrimmed.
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
        // Queued before getText(), which runs its own event loop and returns only once the dialog
        // is closed; the handler is called while that loop runs.
        boxes.handleDialog([&](QDialog* dialog) {
            seen = dialog->windowTitle();
            auto* input = qobject_cast<QInputDialog*>(dialog);
            // A failing QVERIFY leaves only the lambda, not the test, and the dialog would then
            // not be accepted here.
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
        // ok still holds true from the first dialog, so this proves that the rejection set it to
        // false.
        QVERIFY(!ok);
        // Only the unhandled dialog is listed, as class name and window title; the one the handler
        // took is absent.
        QCOMPARE(boxes.dialogs(), QStringList{"QInputDialog: Second"});
        // count() covers message boxes alone, so the two input dialogs leave it at 0.
        QCOMPARE(boxes.count(), 0);
    }
};

QTEST_MAIN(tst_ZebFileDialog)
#include "tst_ZebFileDialog.moc"
