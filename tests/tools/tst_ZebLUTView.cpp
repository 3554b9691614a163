/*
 * Sends mouse, key and menu events straight to the chart of a visible view and reads the outcome
 * from the model's rows, the curve graph and the knee graph. init() makes a fresh view and build()
 * gives it a model, which switches it from mode -1 to manual mode 0; knee mode is 1. Positions are
 * given in axis coordinates and turned into pixels by pixel(), so a test has to settle the axis
 * ranges and replot before it converts them. Whole pixels shift a position slightly, which is why
 * many checks allow a tolerance or convert the pixel back.
 */
#include "ZebLUTModel.h"
#include "ZebLUTView.h"
#include "ZebTestSupport.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QMenu>
#include <QSpinBox>
#include <QtTest>

#include <cmath>
#include <memory>

// The curve view over a LUT model, driven by synthesised mouse and key
// events on its chart: drawing, knee points, gamma, invert and axis bounds.
class tst_ZebLUTView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setModelEntersManualModeWithEndKnees();
    void ctrlClickSetsOneClampedRow_data();
    void ctrlClickSetsOneClampedRow();
    void shiftDragDrawsEveryRowOnThePath();
    void kneesInterpolateIncludingTheLastRow();
    void ctrlClickInKneeModeAddsARoundedClampedKnee();
    void deleteRemovesOnlyInnerKneesInKneeMode();
    void dragMovesTheSelectedKneeBetweenItsNeighbours();
    void gamma_data();
    void gamma();
    void invertWorksInManualModeOnly();
    void axisBoundsCoverTheTable_data();
    void axisBoundsCoverTheTable();
    void contextMenuOnlyInKneeModeInsideTheChart_data();
    void contextMenuOnlyInKneeModeInsideTheChart();

private:
    void build(int rows, double maxValue, const QVector<double>& values = {});
    QPoint pixel(double key, double value) const;
    void send(QEvent::Type type, const QPoint& pos, Qt::KeyboardModifiers modifiers,
              Qt::MouseButton button = Qt::LeftButton);
    double row(int r) const { return m_model->index(r).data().toDouble(); }
    void addKneeByDialog(int key, int value);
    void selectKnee(int i);
    QCustomPlot* plot() const { return m_view->plot(); }

    std::unique_ptr<ZebLUTView> m_view;
    std::unique_ptr<ZebLUTModel> m_model;
};

void tst_ZebLUTView::init()
{
    m_view.reset(new ZebLUTView);
    m_view->resize(800, 600);
    m_view->show();
    // The chart needs its real size before axis coordinates can be turned into pixels, so the test
    // waits until the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void tst_ZebLUTView::cleanup()
{
    // The view goes first, because it was given a plain pointer to the model.
    m_view.reset();
    m_model.reset();
}

// Identity table unless values are given.
void tst_ZebLUTView::build(int rows, double maxValue, const QVector<double>& values)
{
    // Given values decide the table's length, and rows is then not used. The identity table is
    // capped: 4096 rows with a maximum of 255 hold 255 from row 255 on.
    QVector<double> table = values;
    if (table.isEmpty())
        for (int i = 0; i < rows; ++i)
            table << std::min<double>(i, maxValue);
    m_model.reset(new ZebLUTModel(table, maxValue));
    m_view->setModel(m_model.get());
    plot()->replot();
}

QPoint tst_ZebLUTView::pixel(double key, double value) const
{
    // Rounding can move a position by up to half a pixel in each direction, so converting the
    // result back does not give exactly the same key and value.
    return QPoint(qRound(plot()->xAxis->coordToPixel(key)), qRound(plot()->yAxis->coordToPixel(value)));
}

void tst_ZebLUTView::send(QEvent::Type type, const QPoint& pos, Qt::KeyboardModifiers modifiers,
                          Qt::MouseButton button)
{
    // Follows Qt's rules: after a release the button is no longer among those held, and a move
    // names no button of its own but reports the held ones. A move sent here therefore looks like
    // a drag, whether or not a press came before it.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, plot()->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      modifiers);
    QApplication::sendEvent(plot(), &event);
}

void tst_ZebLUTView::addKneeByDialog(int key, int value)
{
    ZebMessageBoxCatcher boxes;
    // The handler is set before the slot runs, since it has to fill in and accept the dialog while
    // that call is still in progress.
    boxes.handleDialog([key, value](QDialog* dialog) {
        dialog->findChild<QSpinBox*>("spinX")->setValue(key);
        dialog->findChild<QSpinBox*>("spinY")->setValue(value);
        dialog->accept();
    });
    // The slot is called by name, and invokeMethod() returns false if the name is not found. A
    // failed QVERIFY leaves this helper but not the test that called it.
    QVERIFY(QMetaObject::invokeMethod(m_view.get(), "_onActionAddPoint"));
}

void tst_ZebLUTView::selectKnee(int i)
{
    // The end of a data range is exclusive, so i to i + 1 selects one knee. The index counts knees
    // in order of their keys.
    m_view->kneeGraph()->setSelection(QCPDataSelection(QCPDataRange(i, i + 1)));
}

void tst_ZebLUTView::setModelEntersManualModeWithEndKnees()
{
    QCOMPARE(m_view->mode(), -1);
    QVERIFY(m_view->curveGraph()->visible());
    build(4096, 4095);
    QCOMPARE(m_view->mode(), 0);
    auto* title = qobject_cast<QCPTextElement*>(plot()->plotLayout()->element(0, 0));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Look-up Table Values (Manual)"));
    QCOMPARE(plot()->xAxis->label(), QStringLiteral("LUTIndex"));
    QCOMPARE(plot()->yAxis->label(), QStringLiteral("LUTValue"));
    QCOMPARE(plot()->xAxis->labelFont().family(), QStringLiteral("sans"));
    QCOMPARE(m_view->curveGraph()->dataCount(), 4096);
    QVERIFY(!m_view->kneeGraph()->visible());
    // The two end knees exist from the start, even while the knee graph is hidden. The second lies
    // on the last row, 4095, at the maximum value.
    QCOMPARE(m_view->kneeGraph()->dataCount(), 2);
    QCOMPARE(m_view->kneeGraph()->data()->at(1)->key, 4095.0);
    QCOMPARE(m_view->kneeGraph()->data()->at(1)->value, 4095.0);
    m_view->setKneeMode(1);
    QCOMPARE(title->text(), QStringLiteral("Look-up Table Values (Knee)"));
    // Curve and knees change places: the mode decides which of the two graphs is visible.
    QVERIFY(m_view->kneeGraph()->visible() && !m_view->curveGraph()->visible());
    QVERIFY(plot()->interactions().testFlag(QCP::iSelectPlottables));
}

void tst_ZebLUTView::ctrlClickSetsOneClampedRow_data()
{
    QTest::addColumn<double>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("expected"); // < 0: the value under the pixel
    // Key 100.5 lies halfway between two rows, so pixel rounding does not carry it out of 100 to
    // 101. Row 100 is expected because the fraction is dropped.
    QTest::newRow("inside") << 100.5 << 80.0 << 100 << -1.0;
    QTest::newRow("above the maximum") << 50.0 << 290.0 << 50 << 255.0;
    QTest::newRow("left of and below the table") << -30.0 << -50.0 << 0 << 0.0;
    // A click beyond the last row goes to row 255 and still takes its value from the pixel.
    QTest::newRow("right of the table") << 270.0 << 10.0 << 255 << -1.0;
}

void tst_ZebLUTView::ctrlClickSetsOneClampedRow()
{
    QFETCH(double, key);
    QFETCH(double, value);
    QFETCH(int, row);
    QFETCH(double, expected);
    build(256, 255);
    // The ranges reach past the table on all sides, so that positions outside it have pixels to
    // click on.
    plot()->xAxis->setRange(-50, 300);
    plot()->yAxis->setRange(-100, 300);
    plot()->replot();
    const QPoint at = pixel(key, value);
    // The click lands on a whole pixel, so the value to expect is the one under that pixel and not
    // the one asked for.
    if (expected < 0)
        expected = plot()->yAxis->pixelToCoord(at.y());
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    send(QEvent::MouseButtonPress, at, Qt::ControlModifier);
    send(QEvent::MouseButtonRelease, at, Qt::ControlModifier);
    // Press and release together make one change.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), row);
    // The second argument is the bottom right index. It equals the first, so just the one row is
    // announced as changed.
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), row);
    QCOMPARE(row, row);
    // The local variable hides the method of the same name, hence this->row().
    QVERIFY(qAbs(this->row(row) - expected) < 1e-9);
    QCOMPARE(m_view->curveGraph()->data()->at(row)->value, this->row(row));
    // In the identity table a row holds its own number, so an untouched neighbour is easy to
    // recognise. The range check skips -1 and 256 at the ends.
    for (int r : {row - 1, row + 1})
        if (r >= 0 && r < 256)
            QCOMPARE(this->row(r), double(r));
}

void tst_ZebLUTView::shiftDragDrawsEveryRowOnThePath()
{
    build(64, 255);
    plot()->xAxis->setRange(0, 50);
    plot()->yAxis->setRange(0, 300);
    plot()->replot();
    const QPoint from = pixel(10.3, 200), to = pixel(12.7, 200);
    // Checks that after pixel rounding the ends still lie between rows 10 and 11 and between rows
    // 12 and 13; the rows expected below depend on that.
    QVERIFY(plot()->xAxis->pixelToCoord(from.x()) > 10.05 && plot()->xAxis->pixelToCoord(to.x()) < 12.95);
    send(QEvent::MouseButtonPress, from, Qt::ShiftModifier);
    send(QEvent::MouseMove, to, Qt::ShiftModifier);
    send(QEvent::MouseButtonRelease, to, Qt::ShiftModifier);
    const double drawn = plot()->yAxis->pixelToCoord(to.y());
    // The path is widened to whole rows: 10.3 reaches down to row 10 and 12.7 up to row 13. The
    // rows in between are filled although the mouse made a single jump.
    for (int r = 10; r <= 13; ++r)
        QCOMPARE(row(r), drawn);
    QCOMPARE(row(9), 9.0);
    QCOMPARE(row(14), 14.0);
    // The chart was not panned by the drag.
    QCOMPARE(plot()->xAxis->range().lower, 0.0);
    // After the release a move draws nothing.
    send(QEvent::MouseMove, pixel(20, 150), Qt::ShiftModifier);
    // That move still carried Shift and a held left button, so the view must have ended the stroke
    // at the release and cannot go by the event alone.
    QCOMPARE(row(20), 20.0);
}

void tst_ZebLUTView::kneesInterpolateIncludingTheLastRow()
{
    // A table of sevens shows which rows are rewritten: a row the interpolation skipped would
    // still hold 7.
    build(4096, 255, QVector<double>(4096, 7));
    m_view->setKneeMode(1);
    addKneeByDialog(1000, 255);
    QCOMPARE(m_view->kneeGraph()->dataCount(), 3);
    QCOMPARE(row(0), 0.0);
    // The line from 0/0 to 1000/255 gives 255 * 500 / 1000 = 127.5 at row 500, which rounds up to
    // 128.
    QCOMPARE(row(500), 128.0); // 127.5 away from zero
    // 255 * 999 / 1000 = 254.745, so 255 is expected.
    QCOMPARE(row(999), 255.0 * 999 / 1000 >= 254.5 ? 255.0 : 254.0);
    // From row 1000 to the end knee the line is flat at 255. Row 4095 is listed because it has no
    // segment after it and could easily be left out.
    for (int r : {1000, 2000, 4094, 4095})
        QCOMPARE(row(r), 255.0);
    QCOMPARE(m_view->curveGraph()->data()->at(4095)->value, 255.0);
}

void tst_ZebLUTView::ctrlClickInKneeModeAddsARoundedClampedKnee()
{
    build(256, 255);
    m_view->setKneeMode(1);
    plot()->xAxis->setRange(-50, 300);
    plot()->yAxis->setRange(-100, 300);
    plot()->replot();
    // Key -3.4 is brought to 0 and value 280.6 to 255, the limits of the table.
    const QPoint at = pixel(-3.4, 280.6);
    send(QEvent::MouseButtonPress, at, Qt::ControlModifier);
    send(QEvent::MouseButtonRelease, at, Qt::ControlModifier);
    QCOMPARE(m_view->kneeGraph()->dataCount(), 3);
    bool found = false;
    // Two knees now share key 0, the end knee and the new one, so the new one is searched for by
    // key and value and not by position.
    for (auto it = m_view->kneeGraph()->data()->constBegin(); it != m_view->kneeGraph()->data()->constEnd(); ++it)
        found = found || (it->key == 0 && it->value == 255);
    QVERIFY(found);
    // The same knee again is not added twice.
    send(QEvent::MouseButtonPress, at, Qt::ControlModifier);
    send(QEvent::MouseButtonRelease, at, Qt::ControlModifier);
    QCOMPARE(m_view->kneeGraph()->dataCount(), 3);
    // Same key, other value: added.
    addKneeByDialog(0, 100);
    QCOMPARE(m_view->kneeGraph()->dataCount(), 4);
}

void tst_ZebLUTView::deleteRemovesOnlyInnerKneesInKneeMode()
{
    build(256, 255);
    m_view->setKneeMode(1);
    addKneeByDialog(100, 50);
    QCOMPARE(m_view->kneeGraph()->dataCount(), 3);
    // Knees 0 and 2 are the ends. They hold the line over the whole table, so Delete must leave
    // them alone.
    for (int end : {0, 2}) {
        selectKnee(end);
        QTest::keyClick(plot(), Qt::Key_Delete);
        QCOMPARE(m_view->kneeGraph()->dataCount(), 3);
    }
    selectKnee(1);
    m_view->setKneeMode(0);
    // The inner knee is still selected, so it is the manual mode that keeps Delete from working.
    QTest::keyClick(plot(), Qt::Key_Delete);
    QCOMPARE(m_view->kneeGraph()->dataCount(), 3);
    m_view->setKneeMode(1);
    QCOMPARE(row(100), 50.0);
    // No new selection is made: the one from before the change of mode has survived and is deleted
    // now.
    QTest::keyClick(plot(), Qt::Key_Delete);
    QCOMPARE(m_view->kneeGraph()->dataCount(), 2);
    // With the inner knee gone the line runs from 0/0 to 255/255 again, and removal has rewritten
    // the rows to match.
    QCOMPARE(row(100), 100.0); // back to the straight line
}

void tst_ZebLUTView::dragMovesTheSelectedKneeBetweenItsNeighbours()
{
    build(4096, 4095);
    m_view->setKneeMode(1);
    // A range of 200 keys spreads the positions over many pixels, so that pixel rounding stays
    // below the tolerance of 0.5 used later.
    plot()->xAxis->setRange(0, 200);
    plot()->yAxis->setRange(0, 300);
    plot()->replot();
    addKneeByDialog(100, 50);
    addKneeByDialog(150, 250);
    selectKnee(1);
    // Returns a copy of the knee as it is at the time of the call, so each check sees the current
    // position.
    const auto knee = [this](int i) { return *m_view->kneeGraph()->data()->at(i); };

    // A press more than 15 positions away starts no drag.
    send(QEvent::MouseButtonPress, pixel(120, 50), Qt::NoModifier);
    send(QEvent::MouseMove, pixel(130, 80), Qt::NoModifier);
    send(QEvent::MouseButtonRelease, pixel(130, 80), Qt::NoModifier);
    // The press at 120 was 20 away from the knee at 100. The next one, at 105, is 5 away and does
    // pick it up.
    QCOMPARE(knee(1).key, 100.0);

    // The range is set again so that pixel() maps the next positions as planned, whatever the last
    // drag did to the chart.
    plot()->xAxis->setRange(0, 200);
    plot()->replot();
    selectKnee(1);
    send(QEvent::MouseButtonPress, pixel(105, 50), Qt::NoModifier);
    send(QEvent::MouseMove, pixel(120, 100), Qt::NoModifier);
    QVERIFY(qAbs(knee(1).key - 120) < 0.5);
    // Past the successor or the predecessor: the knee stays where it was.
    send(QEvent::MouseMove, pixel(160, 100), Qt::NoModifier);
    // The neighbour stands at 150, so a move to 160 is ignored as a whole. The knee is not pushed
    // up against the neighbour.
    QVERIFY(qAbs(knee(1).key - 120) < 0.5);
    send(QEvent::MouseMove, pixel(-10, 100), Qt::NoModifier);
    QVERIFY(qAbs(knee(1).key - 120) < 0.5);
    const double before = row(120);
    send(QEvent::MouseButtonRelease, pixel(120, 100), Qt::NoModifier);
    // Accepts both orders: the row changes with the release, or it already followed the knee
    // during the drag.
    QVERIFY(row(120) != before || qAbs(before - knee(1).value) < 0.5);
    // The knee keeps the fraction it got from the pixel, while the table's row gets the rounded
    // value.
    QCOMPARE(row(120), std::round(knee(1).value));
    QCOMPARE(knee(2).key, 150.0);
}

void tst_ZebLUTView::gamma_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("gamma");
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("expected");
    QTest::newRow("1.0 is the identity, row 1") << 4096 << 4095.0 << 1.0 << 1 << 1.0;
    QTest::newRow("1.0 is the identity, row 2048") << 4096 << 4095.0 << 1.0 << 2048 << 2048.0;
    QTest::newRow("1.0 is the identity, row 4095") << 4096 << 4095.0 << 1.0 << 4095 << 4095.0;
    // 2048 * 2048 / 4095 is about 1024.25. Gamma values are stored with their fraction, unlike
    // those interpolated between knees.
    QTest::newRow("2.0, row 2048") << 4096 << 4095.0 << 2.0 << 2048 << 2048.0 * 2048.0 / 4095.0;
    QTest::newRow("2.0, row 4095") << 4096 << 4095.0 << 2.0 << 4095 << 4095.0;
    // 4096 rows over 256 levels put 16 rows on a level, so row 47 belongs to level 2 (47 / 16 =
    // 2.9, without the fraction).
    QTest::newRow("8-bit output shares levels") << 4096 << 255.0 << 1.0 << 47 << 2.0;
    // The input is scaled by the 255 levels and not by the last row, so row 9 gives about 47.9 and
    // the curve stops far below the maximum.
    QTest::newRow("fewer rows than levels") << 10 << 255.0 << 0.5 << 9 << std::pow(9 / 255.0, 0.5) * 255;
}

void tst_ZebLUTView::gamma()
{
    QFETCH(int, rows);
    QFETCH(double, maxValue);
    QFETCH(double, gamma);
    QFETCH(int, row);
    QFETCH(double, expected);
    // The table starts out filled with 3, so a right result shows that gamma is worked out from
    // the row number and not from the old value.
    build(rows, maxValue, QVector<double>(rows, 3));
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_view->applyGamma(gamma);
    // The whole table is announced in one signal that reaches to the last row.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), rows - 1);
    QVERIFY2(qAbs(this->row(row) - expected) < 1e-9, qPrintable(QString::number(this->row(row), 'g', 17)));
    QCOMPARE(this->row(0), 0.0);
    // Not in knee mode.
    m_view->setKneeMode(1);
    m_view->applyGamma(0.3);
    // Neither call touches the table. Changing to knee mode alone does not rebuild it from the
    // knees either, or the 2.0 curve would be a straight line now.
    QVERIFY(qAbs(this->row(row) - expected) < 1e-9);
}

void tst_ZebLUTView::invertWorksInManualModeOnly()
{
    build(256, 255);
    m_view->setKneeMode(1);
    m_view->invert();
    // Had the call worked in knee mode, the identity table would hold 255 here.
    QCOMPARE(row(0), 0.0);
    m_view->setKneeMode(0);
    m_view->invert();
    QCOMPARE(row(0), 255.0);
    QCOMPARE(row(255), 0.0);
    QCOMPARE(m_view->curveGraph()->data()->at(0)->value, 255.0);
}

void tst_ZebLUTView::axisBoundsCoverTheTable_data()
{
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("yUpper");
    QTest::newRow("12-bit output") << 4095.0 << 4095.0 * 1.1;
    // The upper bound is 1.1 times the maximum but at least 300: 255 * 1.1 = 280.5 is raised to
    // 300, while 4095 gives 4504.5.
    QTest::newRow("8-bit output") << 255.0 << 300.0;
}

void tst_ZebLUTView::axisBoundsCoverTheTable()
{
    QFETCH(double, maxValue);
    QFETCH(double, yUpper);
    build(4096, maxValue);
    QVERIFY(plot()->yAxis->range().upper >= maxValue);
    plot()->yAxis->setRange(-1000, 10000);
    // The range is corrected at once, within setRange(), so no replot is needed before reading it.
    QCOMPARE(plot()->yAxis->range().lower, -100.0);
    QCOMPARE(plot()->yAxis->range().upper, yUpper);
    plot()->yAxis->setRange(-300, -200);
    QCOMPARE(plot()->yAxis->range().lower, -100.0);
    // The range is moved and not cut: its width of 100 is kept, so -300 to -200 becomes -100 to 0.
    QCOMPARE(plot()->yAxis->range().upper, 0.0);
    plot()->xAxis->setRange(-2000, 100);
    QCOMPARE(plot()->xAxis->range().lower, -500.0);
    // The width of 2100 is kept here too: -500 + 2100 = 1600.
    QCOMPARE(plot()->xAxis->range().upper, 1600.0);
    plot()->xAxis->setRange(0, 100000);
    QCOMPARE(plot()->xAxis->range().upper, 5000.0);
}

void tst_ZebLUTView::contextMenuOnlyInKneeModeInsideTheChart_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("shown");
    QTest::newRow("knee, inside") << 1 << true << true;
    QTest::newRow("knee, outside") << 1 << false << false;
    QTest::newRow("manual, inside") << 0 << true << false;
}

void tst_ZebLUTView::contextMenuOnlyInKneeModeInsideTheChart()
{
    QFETCH(int, mode);
    QFETCH(bool, inside);
    QFETCH(bool, shown);
    build(256, 255);
    m_view->setKneeMode(mode);
    // The point 2/2 is still on the chart widget, but in the margin outside the axis rectangle.
    const QPoint pos = inside ? plot()->axisRect()->rect().center() : QPoint(2, 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, plot()->mapToGlobal(pos));
    // The call has to return while the menu is open, or the checks that follow could not look at
    // it.
    QApplication::sendEvent(plot(), &event);
    QMenu* menu = nullptr;
    // A menu object may exist without being shown, so visibility decides.
    for (QMenu* m : m_view->findChildren<QMenu*>())
        if (m->isVisible())
            menu = m;
    QCOMPARE(menu != nullptr, shown);
    if (menu) {
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Add Point..."));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Remove Selected Point"));
        // No knee has been selected in this test, so there is nothing to remove.
        QVERIFY(!actions.at(1)->isEnabled());
        // An open popup keeps the mouse and keyboard to itself, so it is closed before the next
        // test row.
        menu->close();
    }
}

QTEST_MAIN(tst_ZebLUTView)
#include "tst_ZebLUTView.moc"
