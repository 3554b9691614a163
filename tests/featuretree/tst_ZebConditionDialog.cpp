/*
 * Drives the condition dialog through its child widgets, found by object name, and compares the
 * text it returns. A condition text is split into feature name, operator and value, and the form
 * of the value decides which of four radio rows is checked. Fields the user has not changed give
 * back the opened text, while edited ones are written anew. The tests therefore check the
 * displayed fields and the returned condition separately, since the two may differ.
 */
#include "ZebConditionDialog.h"
#include "ZebStandardFeatureNames.h"
#include "ZebTestSupport.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <limits>

class tst_ZebConditionDialog : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void smallFontKeepsTheDesignedSize();
    void opensCondition_data();
    void opensCondition();
    void unparsedTextKeepsDefaults_data();
    void unparsedTextKeepsDefaults();
    void editedFieldsBuildTheText();
    void emptyNameGivesEmptyCondition();
    void leadingBlankIsKept();
    void orderingOperatorMovesCheckToInt();
    void radioButtonsEnableTheirValueWidget();
    void completerOffersStandardNames();
    void okAndCancelCloseTheDialog();
    void grab();

private:
    template <typename T>
    static T* child(QDialog& dialog, const char* name)
    {
        // Looks through all descendants by type and name. A missing widget ends the run at once
        // with its name, so callers can use the pointer unchecked.
        T* widget = dialog.findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("missing child %s", name);
        return widget;
    }
    static QString checkedRow(QDialog& dialog);
};

// Names the checked radio button, which stands for the value type in these tests. The result is
// empty when none is checked.
QString tst_ZebConditionDialog::checkedRow(QDialog& dialog)
{
    for (const char* name : {"rdInt", "rdFloat", "rdBool", "rdString"}) {
        if (child<QRadioButton>(dialog, name)->isChecked())
            return QLatin1String(name);
    }
    return QString();
}

void tst_ZebConditionDialog::defaults()
{
    ZebConditionDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("ZebConditionDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Condition Dialog"));
    // Fixed in size: 320 by 280, or larger where the font needs it.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.minimumWidth() >= 320 && dialog.minimumHeight() >= 280);
    // With a large font the layout may need more than 280 pixels in height, and the fixed size has
    // to follow it or the lower widgets would be cut off.
    QVERIFY(dialog.minimumHeight() >= dialog.layout()->minimumSize().height());
    QCOMPARE(dialog.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(dialog.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    auto* operators = child<QComboBox>(dialog, "cmbCondition");
    const QStringList texts{"Equal", "Not Equal", "Greater Than", "Greater Than or Equal", "Less Than",
                            "Less Than or Equal"};
    QCOMPARE(operators->count(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(operators->itemText(i), texts.at(i));
    QCOMPARE(operators->currentIndex(), 0);

    auto* boolBox = child<QComboBox>(dialog, "chkBool");
    QCOMPARE(boolBox->count(), 2);
    QCOMPARE(boolBox->itemText(0), QStringLiteral("True"));
    QCOMPARE(boolBox->itemText(1), QStringLiteral("False"));
    QCOMPARE(boolBox->currentText(), QStringLiteral("True"));

    // The integer row is the default, and only the editor of the checked row accepts input.
    QCOMPARE(checkedRow(dialog), QStringLiteral("rdInt"));
    QVERIFY(child<QSpinBox>(dialog, "spinBoxInt")->isEnabled());
    QVERIFY(!child<QDoubleSpinBox>(dialog, "spinBoxFloat")->isEnabled());
    QVERIFY(!boolBox->isEnabled());
    QVERIFY(!child<QLineEdit>(dialog, "txtString")->isEnabled());
    // Negative values can be entered; reals with up to six decimals.
    QCOMPARE(child<QSpinBox>(dialog, "spinBoxInt")->minimum(), std::numeric_limits<int>::min());
    QCOMPARE(child<QSpinBox>(dialog, "spinBoxInt")->maximum(), std::numeric_limits<int>::max());
    // These limits matter when a text is opened: a larger number is shown clamped to them, as the
    // "beyond 32 bits" row below expects.
    QCOMPARE(child<QDoubleSpinBox>(dialog, "spinBoxFloat")->minimum(), -999999999.0);
    QCOMPARE(child<QDoubleSpinBox>(dialog, "spinBoxFloat")->maximum(), 999999999.0);
    QCOMPARE(child<QDoubleSpinBox>(dialog, "spinBoxFloat")->decimals(), 6);
    QCOMPARE(child<QGroupBox>(dialog, "groupBox")->title(), QStringLiteral("Feature Type"));
    // Operator and value have defaults, but without a feature name there is no condition.
    QCOMPARE(dialog.condition(), QString());
}

// Each text opens in its fields, and OK without a change gives it back as it was.
void tst_ZebConditionDialog::smallFontKeepsTheDesignedSize()
{
    // The dialog takes the application font when it is built, so the small font has to be set
    // before the constructor runs.
    const QFont font = QApplication::font();
    QFont small = font;
    small.setPointSize(5);
    QApplication::setFont(small);
    ZebConditionDialog dialog;
    // Restored before the checks, because a failing QCOMPARE leaves the function at once and the
    // tests after it would run with the small font.
    QApplication::setFont(font);
    QCOMPARE(dialog.minimumSize(), QSize(320, 280));
    QCOMPARE(dialog.maximumSize(), QSize(320, 280));
}

void tst_ZebConditionDialog::opensCondition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("op");
    // The object name of the radio button that has to be checked, as checkedRow returns it.
    QTest::addColumn<QString>("row");
    // What the editor displays, which need not be the text written in the condition.
    QTest::addColumn<QString>("shown");
    // Whether the text and boolean rows can be chosen. They can for Equal and Not Equal, indexes 0
    // and 1, and not for the four ordering operators.
    QTest::addColumn<bool>("textAndBoolOffered");

    QTest::newRow("Gain > 10") << "Gain > 10" << "Gain" << 2 << "rdInt" << "10" << false;
    QTest::newRow("TriggerMode == On") << "TriggerMode == On" << "TriggerMode" << 0 << "rdString" << "On" << true;
    QTest::newRow("ReverseX != True") << "ReverseX != True" << "ReverseX" << 1 << "rdBool" << "True" << true;
    // The box shows "True", but the condition still comes back with "TRUE" as long as nothing is
    // edited.
    QTest::newRow("ReverseX != TRUE") << "ReverseX != TRUE" << "ReverseX" << 1 << "rdBool" << "True" << true;
    QTest::newRow("ReverseX == false") << "ReverseX == false" << "ReverseX" << 0 << "rdBool" << "False" << true;
    QTest::newRow("Gain == -5") << "Gain == -5" << "Gain" << 0 << "rdInt" << "-5" << true;
    // The spin box pads to six decimals, while the returned text stays 0.125.
    QTest::newRow("Gain == 0.125") << "Gain == 0.125" << "Gain" << 0 << "rdFloat" << "0.125000" << true;
    QTest::newRow("Offset < -0.125") << "Offset < -0.125" << "Offset" << 4 << "rdFloat" << "-0.125000" << false;
    QTest::newRow("six decimals") << "Gain > 1.000001" << "Gain" << 2 << "rdFloat" << "1.000001" << false;
    QTest::newRow("Gain >= 10.5") << "Gain >= 10.5" << "Gain" << 3 << "rdFloat" << "10.500000" << false;
    QTest::newRow("large int") << "Gain <= 2000000000" << "Gain" << 5 << "rdInt" << "2000000000" << false;
    // 4294967296 does not fit the integer box, so the value opens in the real row, where it is
    // clamped to the maximum. The untouched condition still returns the full number.
    QTest::newRow("beyond 32 bits") << "Gain < 4294967296" << "Gain" << 4 << "rdFloat" << "999999999.000000"
                                    << false;
    // An operator that is not known shows as Equal, yet ">>" is given back while the fields are
    // untouched.
    QTest::newRow("unknown operator") << "Gain >> 10" << "Gain" << 0 << "rdInt" << "10" << true;
    // The trailing blank makes a third, empty field, so this text parses, and the empty value
    // opens as text.
    QTest::newRow("empty value") << "Gain == " << "Gain" << 0 << "rdString" << "" << true;
}

void tst_ZebConditionDialog::opensCondition()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, op);
    QFETCH(QString, row);
    QFETCH(QString, shown);
    QFETCH(bool, textAndBoolOffered);

    ZebConditionDialog dialog(text);
    QCOMPARE(child<QLineEdit>(dialog, "txtFeatureName")->text(), name);
    QCOMPARE(child<QComboBox>(dialog, "cmbCondition")->currentIndex(), op);
    QCOMPARE(checkedRow(dialog), row);
    // The branches have different widget types, so the casts give the conditional expression its
    // common type, QWidget*.
    QWidget* valueWidget = row == "rdInt"     ? static_cast<QWidget*>(child<QSpinBox>(dialog, "spinBoxInt"))
        : row == "rdFloat"                    ? child<QDoubleSpinBox>(dialog, "spinBoxFloat")
        : row == "rdBool"                     ? static_cast<QWidget*>(child<QComboBox>(dialog, "chkBool"))
                                              : child<QLineEdit>(dialog, "txtString");
    QVERIFY(valueWidget->isEnabled());
    // Both spin boxes share this base class. Its text() is the displayed string, so the decimals
    // are compared as well, not only the number.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(valueWidget))
        QCOMPARE(spin->text(), shown);
    else if (auto* box = qobject_cast<QComboBox*>(valueWidget))
        QCOMPARE(box->currentText(), shown);
    else
        QCOMPARE(qobject_cast<QLineEdit*>(valueWidget)->text(), shown);
    QCOMPARE(child<QRadioButton>(dialog, "rdString")->isEnabled(), textAndBoolOffered);
    QCOMPARE(child<QRadioButton>(dialog, "rdBool")->isEnabled(), textAndBoolOffered);

    // Opening and reading back must not alter the text, even in the rows where the display differs
    // from it.
    QCOMPARE(dialog.condition(), text);

    // The same through setCondition on a dialog opened empty.
    ZebConditionDialog later;
    QVERIFY(later.setCondition(text));
    QCOMPARE(later.condition(), text);
}

void tst_ZebConditionDialog::unparsedTextKeepsDefaults_data()
{
    QTest::addColumn<QString>("text");
    // Exactly three fields are accepted. The double blank gives four with an empty one, the next
    // text has two and the last has four.
    QTest::newRow("two blanks") << "Gain  == 5";
    QTest::newRow("two fields") << "Gain ==";
    QTest::newRow("four fields") << "Gain == 5 6";
}

void tst_ZebConditionDialog::unparsedTextKeepsDefaults()
{
    QFETCH(QString, text);
    ZebConditionDialog dialog(text);
    QCOMPARE(child<QLineEdit>(dialog, "txtFeatureName")->text(), QString());
    QCOMPARE(child<QComboBox>(dialog, "cmbCondition")->currentIndex(), 0);
    QCOMPARE(checkedRow(dialog), QStringLiteral("rdInt"));
    QCOMPARE(child<QSpinBox>(dialog, "spinBoxInt")->value(), 0);
    // The refusal is reported by the return value, and the fields keep their defaults.
    QVERIFY(!dialog.setCondition(text));
    // Untouched, the text is given back as it was.
    QCOMPARE(dialog.condition(), text);

    // When a dialog already holds a parsed condition, a refused text does not replace it.
    ZebConditionDialog parsed(QStringLiteral("Gain > 10"));
    QVERIFY(!parsed.setCondition(text));
    QCOMPARE(parsed.condition(), QStringLiteral("Gain > 10"));
}

void tst_ZebConditionDialog::editedFieldsBuildTheText()
{
    {
        // A new operator keeps the value text as entered.
        ZebConditionDialog dialog(QStringLiteral("Gain == 0.125"));
        // Index 4 is Less Than. The value stays "0.125" and does not take on the "0.125000" shown
        // in the spin box.
        child<QComboBox>(dialog, "cmbCondition")->setCurrentIndex(4);
        QCOMPARE(dialog.condition(), QStringLiteral("Gain < 0.125"));
        // A new value is written with a decimal point, without trailing zeros.
        child<QDoubleSpinBox>(dialog, "spinBoxFloat")->setValue(2.5);
        QCOMPARE(dialog.condition(), QStringLiteral("Gain < 2.5"));
        child<QDoubleSpinBox>(dialog, "spinBoxFloat")->setValue(-0.125);
        QCOMPARE(dialog.condition(), QStringLiteral("Gain < -0.125"));
        // A whole number keeps one decimal. Written as "10" it would open in the integer row next
        // time and change its type.
        child<QDoubleSpinBox>(dialog, "spinBoxFloat")->setValue(10);
        QCOMPARE(dialog.condition(), QStringLiteral("Gain < 10.0"));
    }
    {
        ZebConditionDialog dialog(QStringLiteral("Gain == -5"));
        child<QLineEdit>(dialog, "txtFeatureName")->setText(QStringLiteral("BlackLevel"));
        QCOMPARE(dialog.condition(), QStringLiteral("BlackLevel == -5"));
        // Changing the value drops the opened text for the value but keeps the edited name.
        child<QSpinBox>(dialog, "spinBoxInt")->setValue(7);
        QCOMPARE(dialog.condition(), QStringLiteral("BlackLevel == 7"));
        child<QSpinBox>(dialog, "spinBoxInt")->setValue(-12);
        QCOMPARE(dialog.condition(), QStringLiteral("BlackLevel == -12"));
        // The smallest int has no positive counterpart, so code that negates the value to write
        // its sign would overflow here.
        child<QSpinBox>(dialog, "spinBoxInt")->setValue(std::numeric_limits<int>::min());
        QCOMPARE(dialog.condition(), QStringLiteral("BlackLevel == -2147483648"));
    }
    {
        ZebConditionDialog dialog(QStringLiteral("ReverseX != TRUE"));
        // An edited boolean is written in the spelling of the box. Going back to the value first
        // opened brings back its original spelling, TRUE.
        child<QComboBox>(dialog, "chkBool")->setCurrentIndex(1);
        QCOMPARE(dialog.condition(), QStringLiteral("ReverseX != False"));
        child<QComboBox>(dialog, "chkBool")->setCurrentIndex(0);
        QCOMPARE(dialog.condition(), QStringLiteral("ReverseX != TRUE"));
    }
    {
        ZebConditionDialog dialog;
        child<QLineEdit>(dialog, "txtFeatureName")->setText(QStringLiteral("TriggerMode"));
        // Not Equal leaves the text row available, so it can be checked in the next step.
        child<QComboBox>(dialog, "cmbCondition")->setCurrentIndex(1);
        child<QRadioButton>(dialog, "rdString")->setChecked(true);
        child<QLineEdit>(dialog, "txtString")->setText(QStringLiteral("Off"));
        QCOMPARE(dialog.condition(), QStringLiteral("TriggerMode != Off"));
        // Only the checked row supplies the value; "Off" stays in its line edit but no longer
        // counts. The number is written without a group separator.
        child<QRadioButton>(dialog, "rdFloat")->setChecked(true);
        child<QDoubleSpinBox>(dialog, "spinBoxFloat")->setValue(1234.5);
        QCOMPARE(dialog.condition(), QStringLiteral("TriggerMode != 1234.5"));
    }
}

void tst_ZebConditionDialog::emptyNameGivesEmptyCondition()
{
    ZebConditionDialog dialog(QStringLiteral("Gain > 10"));
    auto* name = child<QLineEdit>(dialog, "txtFeatureName");
    name->setText(QString());
    QCOMPARE(dialog.condition(), QString());
    // A name of blanks only counts as no name, also after another field has been changed.
    name->setText(QStringLiteral("   "));
    child<QComboBox>(dialog, "cmbCondition")->setCurrentIndex(1);
    QCOMPARE(dialog.condition(), QString());
}

void tst_ZebConditionDialog::leadingBlankIsKept()
{
    ZebConditionDialog dialog;
    // The name is not trimmed. With the blank in front, the resulting text splits into four
    // fields, the first of them empty.
    child<QLineEdit>(dialog, "txtFeatureName")->setText(QStringLiteral(" Gain"));
    child<QSpinBox>(dialog, "spinBoxInt")->setValue(3);
    QCOMPARE(dialog.condition(), QStringLiteral(" Gain == 3"));
}

void tst_ZebConditionDialog::orderingOperatorMovesCheckToInt()
{
    ZebConditionDialog dialog(QStringLiteral("ReverseX == True"));
    auto* operators = child<QComboBox>(dialog, "cmbCondition");
    auto* rdBool = child<QRadioButton>(dialog, "rdBool");
    auto* rdString = child<QRadioButton>(dialog, "rdString");
    QVERIFY(rdBool->isChecked());

    // An ordering operator makes no sense for a boolean, so the check has to leave that row before
    // it is disabled.
    operators->setCurrentIndex(4); // Less Than
    QCOMPARE(checkedRow(dialog), QStringLiteral("rdInt"));
    QVERIFY(!rdBool->isEnabled());
    QVERIFY(!rdString->isEnabled());
    QVERIFY(child<QSpinBox>(dialog, "spinBoxInt")->isEnabled());
    QVERIFY(!child<QComboBox>(dialog, "chkBool")->isEnabled());
    // The value now comes from the integer box, which still holds its default 0. Nothing is
    // carried over from "True".
    QCOMPARE(dialog.condition(), QStringLiteral("ReverseX < 0"));

    // Going back to Equal makes the two rows available again but does not restore the earlier
    // choice.
    operators->setCurrentIndex(0);
    QVERIFY(rdBool->isEnabled());
    QVERIFY(rdString->isEnabled());
    QCOMPARE(checkedRow(dialog), QStringLiteral("rdInt"));
}

void tst_ZebConditionDialog::radioButtonsEnableTheirValueWidget()
{
    ZebConditionDialog dialog;
    // Each radio button is paired with the editor it controls. The pointers belong to the dialog
    // above and are valid as long as it lives.
    const QList<QPair<const char*, QWidget*>> rows{
        {"rdInt", child<QSpinBox>(dialog, "spinBoxInt")},
        {"rdFloat", child<QDoubleSpinBox>(dialog, "spinBoxFloat")},
        {"rdBool", child<QComboBox>(dialog, "chkBool")},
        {"rdString", child<QLineEdit>(dialog, "txtString")},
    };
    for (const auto& row : rows) {
        child<QRadioButton>(dialog, row.first)->setChecked(true);
        // All four editors are checked after each click, so one left enabled by the row before is
        // noticed too.
        for (const auto& other : rows)
            QCOMPARE(other.second->isEnabled(), other.second == row.second);
    }
}

void tst_ZebConditionDialog::completerOffersStandardNames()
{
    ZebConditionDialog dialog;
    QCompleter* completer = child<QLineEdit>(dialog, "txtFeatureName")->completer();
    QVERIFY(completer);
    QCOMPARE(completer->caseSensitivity(), Qt::CaseInsensitive);
    QCOMPARE(completer->completionMode(), QCompleter::PopupCompletion);
    QCOMPARE(completer->filterMode(), Qt::MatchContains);
    // The number is written out here, so adding or removing a standard name means changing it as
    // well. The comparison below then covers content and order.
    QCOMPARE(completer->model()->rowCount(), 524);
    QStringList all;
    for (int i = 0; i < completer->model()->rowCount(); ++i)
        all << completer->model()->index(i, 0).data().toString();
    QCOMPARE(all, standardFeatureNames);

    // Lower case and from the middle of the names, so the result depends on both the case setting
    // and the contains filter.
    completer->setCompletionPrefix(QStringLiteral("persistent"));
    QStringList offered;
    // setCurrentRow returns false past the last match, which ends the loop without a count known
    // beforehand.
    for (int i = 0; completer->setCurrentRow(i); ++i)
        offered << completer->currentCompletion();
    QCOMPARE(offered,
             QStringList({"GevCurrentIPConfigurationPersistentIP", "GevPersistentIPAddress",
                          "GevPersistentSubnetMask", "GevPersistentDefaultGateway"}));
}

void tst_ZebConditionDialog::okAndCancelCloseTheDialog()
{
    ZebConditionDialog dialog(QStringLiteral("Gain > 10"));
    auto* buttons = child<QDialogButtonBox>(dialog, "buttonBox");
    // Shown with show() instead of exec(), which would block in its own event loop before the
    // click could be made.
    dialog.show();
    buttons->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The condition can still be read after the dialog has closed, which is when a caller needs
    // it.
    QCOMPARE(dialog.condition(), QStringLiteral("Gain > 10"));
    dialog.show();
    buttons->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_ZebConditionDialog::grab()
{
    for (const QString& text : {QStringLiteral("Gain > 10"), QStringLiteral("TriggerMode == On")}) {
        ZebConditionDialog dialog(text);
        dialog.show();
        // The picture is taken only once the window system has shown the window, after the layout
        // has its final size.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The first word of the condition goes into the file name, for example
        // zeb_condition_dialog_Gain.png, so the two pictures do not overwrite each other. The
        // picture itself is not compared with anything.
        zebSaveShot(dialog.grab(),
                    QStringLiteral("zeb_condition_dialog_%1.png").arg(text.section(QLatin1Char(' '), 0, 0)));
    }
}

// Widgets need a QApplication, which this macro creates; the guiless variant would not do here.
QTEST_MAIN(tst_ZebConditionDialog)
#include "tst_ZebConditionDialog.moc"
