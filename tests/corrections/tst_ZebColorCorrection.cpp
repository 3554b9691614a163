// The colour correction window over a simulated colour camera: the chart
// grid dragged on the graphics view, the patch measurement, the weighted
// fit against Eigen's own least-norm solver, the profiles, local and live
// images, the result chart and matrix, and the upload.
#include "CustomScene.h"
#include "DialogAnswers.h"
#include "ZebColorCorrection.h"
#include "ZebFeatureManager.h"
#include "ZebMessageBoxCatcher.h"
#include "ZebPixelTypes.h"
#include "ZebSettings.h"
#include "ZebSimSdk.h"
#include "ZebTestCamera.h"
#include "ZebTestSupport.h"

#include <Eigen/Dense>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {
const QByteArray kColourId = "ZKG500C-21B0042";

// Reads the reference colours through the tool's own profile reader. If the profile name is
// missing, indexOf() gives -1 and value(-1) an empty list, which the size check in
// measurementReadsThePatchColours() catches.
QList<QColor> srgbColours()
{
    QStringList names;
    QList<QList<QColor>> colours;
    QList<QList<double>> weights;
    ZebColorCorrection::readProfiles(ZebSettings::instance().colorProfiles(), names, colours, weights);
    return colours.value(names.indexOf("Profile SRGB"));
}

// A record of a BGRA image as the camera window hands it over (owned data).
ZK_BUFFER_INFO recordOf(const QImage& image, quint64 pixelType = kBayerRG8)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    ZK_BUFFER_INFO record;
    std::memset(&record, 0, sizeof record);
    record.width = quint64(rgb.width());
    record.height = quint64(rgb.height());
    record.size = record.width * record.height * 4;
    // Ownership goes with the record: nothing here frees the block, and the tests expect
    // setLiveImage() to null record.data once it has taken it over.
    auto* data = new unsigned char[record.size];
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(data + y * record.width * 4, rgb.constScanLine(y), record.width * 4);
    record.data = data;
    // Only a label: the bytes stay 32-bit BGRA whatever code is given, which lets a test offer the
    // same picture under another format.
    record.pixelType = pixelType;
    return record;
}

// Flat patches in the given colours over a grey image: the chart
// rectangle's 6 x 4 cells filled completely.
QImage chartImage(const QSize& size, const QRect& chart, const QList<QColor>& colours)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    // Whole pixels per cell: a 600 x 400 chart gives 100 x 100, a 600 x 600 one 100 x 150. A chart
    // not divisible by 6 and 4 would leave a grey strip at its right or lower edge.
    const int cellW = chart.width() / 6, cellH = chart.height() / 4;
    // p runs along the rows: patch 7 is column 7 % 6 = 1, row 7 / 6 = 1, so with the chart at 100,
    // 50 and cells of 100 x 100 it starts at 200, 150.
    for (int p = 0; p < 24; ++p)
        painter.fillRect(chart.x() + cellW * (p % 6), chart.y() + cellH * (p / 6), cellW, cellH, colours.value(p));
    return image;
}
} // namespace

// Drives the real window with synthetic clicks and drags and checks it from three sides: its
// accessors, the SDK's call log and the camera values read back. init() builds SDK, camera and
// window anew and cleanup() takes them down again, so no test works on a window left by another. A
// typical test shows a chart image, drags the grid over it, clicks generate and then looks at the
// matrix or uploads it.
class tst_ZebColorCorrection : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once, and init() and cleanup() around every test function, for
    // data-driven ones around every row.
    void initTestCase();
    void init();
    void cleanup();

    void windowAsBuilt();
    void dragLaysTheGrid_data();
    void dragLaysTheGrid();
    void measurementReadsThePatchColours_data();
    void measurementReadsThePatchColours();
    void solve_data();
    void solve();
    void correctedValuesAreLimited_data();
    void correctedValuesAreLimited();
    void generateRefusals_data();
    void generateRefusals();
    void profiles_data();
    void profiles();
    void localImages();
    void liveImageOfAnotherFormatIsRefused();
    void resultChartAndMatrix();
    void closingHidesAndKeepsTheState();
    void upload();
    void uploadRefusedByTheCamera();
    void uploadWithoutResultWritesNothing();
    void failedEnableWritePutsTheBoxBack();

private:
    ZebColorCorrection* makeTool();
    QGraphicsView* view() const { return m_tool->findChild<QGraphicsView*>("graphicsView"); }
    void drag(const QPointF& from, const QPointF& to);
    // Shows image as the live image and drags its chart rectangle at scale 1.
    void showAndDrag(const QImage& image, const QRect& chart);
    // click() is a slot and acts on a hidden button too, so the view shown does not matter; a
    // disabled button would ignore it.
    void generate() { QMetaObject::invokeMethod(m_tool->findChild<QPushButton*>("GenerateCCM"), "click"); }
    QStringList writesSinceMark() const;
    double cameraValue(int index);

    ZebCallLog m_calls;
    ZebSimSdk m_sim;
    // Declared after m_sim and so destroyed before it: the camera must close while the SDK is
    // still loaded.
    ZebTestCamera m_camera;
    QTemporaryDir m_tmp;
    DialogAnswers m_dialogs;
    // Turns null when the window is deleted, which lets closingHidesAndKeepsTheState() detect a
    // delete on close.
    QPointer<ZebColorCorrection> m_tool;
};

void tst_ZebColorCorrection::initTestCase()
{
    QVERIFY(m_calls.isValid());
    QVERIFY(m_tmp.isValid());
}

// A fresh SDK for every test: the camera's settings start as described.
void tst_ZebColorCorrection::init()
{
    // Loading comes first: m_sim-> gives null until then, and reset() calls through a pointer that
    // isValid() has to confirm.
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->isValid());
    m_sim->reset();
    m_dialogs = DialogAnswers();
    m_dialogs.install();
    QVERIFY(makeTool());
}

// Order matters: the window works on the camera's feature manager, the camera needs the SDK, and
// reset() needs the library still loaded. Deleting a null m_tool does nothing.
void tst_ZebColorCorrection::cleanup()
{
    delete m_tool;
    m_camera.close();
    m_sim->reset();
    m_sim.unload();
    DialogAnswers::uninstall();
}

// Opens the colour camera with control access, since the tests write features, and shows the
// window over it. Returns null if no matching camera opens or the window does not get exposed;
// init() turns that into a failure.
ZebColorCorrection* tst_ZebColorCorrection::makeTool()
{
    ZebCamera* camera = m_camera.open(
        [](const ZebCameraInfo& info) { return QByteArray(info.deviceInfo.id) == kColourId; }, ZK_ACCESS_CONTROL);
    if (!camera)
        return nullptr;
    m_tool = new ZebColorCorrection(camera->remoteDeviceFeatureManager(), QStringLiteral("Cam"), nullptr);
    m_tool->resize(700, 720);
    m_tool->show();
    if (!QTest::qWaitForWindowExposed(m_tool))
        return nullptr;
    // Calls made while opening the camera and building the window drop out, so a test without a
    // mark of its own counts from here.
    m_calls.mark();
    return m_tool;
}

// Sends press, two moves and release straight to the viewport, where QGraphicsView takes its mouse
// events. sendEvent() returns after the handling, so the grid can be checked right after the call.
void tst_ZebColorCorrection::drag(const QPointF& from, const QPointF& to)
{
    QWidget* port = view()->viewport();
    const auto send = [port](QEvent::Type type, const QPointF& scene, Qt::MouseButtons buttons, QGraphicsView* v) {
        // mapFromScene() gives whole pixels, so positions come through exactly only at scale 1;
        // the callers reset the transform first.
        const QPoint at = v->mapFromScene(scene);
        QMouseEvent event(type, at, port->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, view());
    const QPointF middle = (from + to) / 2;
    send(QEvent::MouseMove, middle, Qt::LeftButton, view());
    send(QEvent::MouseMove, to, Qt::LeftButton, view());
    send(QEvent::MouseButtonRelease, to, Qt::NoButton, view());
}

void tst_ZebColorCorrection::showAndDrag(const QImage& image, const QRect& chart)
{
    ZK_BUFFER_INFO record = recordOf(image);
    m_tool->setLiveImage(&record);
    // Taking the image over must null the pointer. A failure returns from this helper only; the
    // calling test goes on.
    QVERIFY(!record.data);
    // At scale 1 view and scene positions map onto each other exactly.
    view()->resetTransform();
    // The far corner is computed, as QRect::bottomRight() lies one pixel inside: 699, 449 instead
    // of 700, 450 for a chart of 600 x 400 at 100, 50.
    drag(chart.topLeft(), QPointF(chart.x() + chart.width(), chart.y() + chart.height()));
}

// Turns the log lines since the last mark into "name=value" texts in call order. The log gives
// features as handles, so their names are looked up first; a handle outside the four is kept as
// its raw "feature=" text and still counts as a write.
QStringList tst_ZebColorCorrection::writesSinceMark() const
{
    ZebFeatureManager* remote = m_camera.camera()->remoteDeviceFeatureManager();
    QMap<QString, QString> names;
    for (const char* name : {"ColorTransformationSelector", "ColorTransformationValueSelector",
                             "ColorTransformationValue", "ColorTransformationEnable"})
        names.insert(QStringLiteral("feature=0x") + QString::number(remote->FindByName(name), 16), name);
    QStringList writes;
    for (const QString& line : m_calls.sinceMark()) {
        if (!line.startsWith(QLatin1String("ZKFeatureSetValue")))
            continue;
        // Reads to the end of the line, so it matches a key of the map only if feature= is the
        // last field.
        const QString feature = line.mid(line.lastIndexOf(QLatin1String("feature=")));
        const int value = line.indexOf(QLatin1String("value="));
        // value + 6 skips "value=" and section() stops at the next space: "value=1 feature=0x2a"
        // gives 1, and the entry "ColorTransformationEnable=1" if 0x2a is that feature's handle.
        writes << names.value(feature, feature) + QLatin1Char('=')
                + line.mid(value + 6).section(QLatin1Char(' '), 0, 0);
    }
    return writes;
}

// Reading moves the camera's value selector to index, which is itself a write; count writes before
// calling this or set a new mark afterwards.
double tst_ZebColorCorrection::cameraValue(int index)
{
    ZebFeatureManager* remote = m_camera.camera()->remoteDeviceFeatureManager();
    QVariant value;
    // NaN makes every tolerance check false, so a refused call cannot pass as a match.
    if (!remote->SetValue("ColorTransformationValueSelector", index)
        || !remote->GetValue("ColorTransformationValue", value, false, true))
        return qQNaN();
    return value.toDouble();
}

// ---- Window and chart ------------------------------------------------------------

void tst_ZebColorCorrection::windowAsBuilt()
{
    QCOMPARE(m_tool->windowTitle(), QStringLiteral("Color Correction (Cam)"));
    QVERIFY(m_tool->isWindow());
    QVERIFY(!m_tool->testAttribute(Qt::WA_DeleteOnClose));
    auto* import = m_tool->findChild<QToolButton*>("ImportSourceImg");
    QCOMPARE(import->text(), QStringLiteral("Import Live Image"));
    QStringList actions;
    for (QAction* a : import->actions())
        actions << a->text();
    QCOMPARE(actions, QStringList({"Import Local Image", "Import Live Image"}));
    auto* profile = m_tool->findChild<QComboBox*>("Profile");
    QCOMPARE(profile->count(), 2);
    QCOMPARE(profile->itemText(0), QStringLiteral("Profile SRGB"));
    QCOMPARE(profile->itemText(1), QStringLiteral("Profile SRGB Weighted"));
    QCOMPARE(m_tool->selectedProfile(), 0);
    QVERIFY(!m_tool->findChild<QCheckBox*>("EnableCCM")->isChecked());
    // The source view: generate, enable and profile; the result view: legend, matrix, upload.
    QVERIFY(!m_tool->findChild<QGroupBox*>("groupBox_2")->isVisible());
    QVERIFY(m_tool->findChild<QPushButton*>("GenerateCCM")->isVisible());
    m_tool->findChild<QComboBox*>("Viewer")->setCurrentIndex(1);
    QVERIFY(m_tool->findChild<QGroupBox*>("groupBox_2")->isVisible());
    QVERIFY(!m_tool->findChild<QPushButton*>("GenerateCCM")->isVisible());
    QVERIFY(m_tool->resultScene()->items().isEmpty());
    QCOMPARE(view()->scene(), m_tool->resultScene());
}

// The expected numbers fit these rules: a cell is a sixth of the width by a quarter of the height,
// the patch side a third of the shorter cell side, centred with fractions cut. 600 x 400 gives 100
// x 100 cells, side 33 and margin (100 - 33) / 2 = 33, hence 133, 83. 600 x 600 gives 100 x 150
// cells with a margin of 58 in height, so patch 23, in column 5 and row 3, lies at 533, 3 * 150 +
// 58 = 508.
void tst_ZebColorCorrection::dragLaysTheGrid_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<QPoint>>("origins"); // patches 0, 7 and 23
    QTest::newRow("600 x 400 at 100, 50") << QPointF(100, 50) << QPointF(700, 450) << 33
                                          << QList<QPoint>{{133, 83}, {233, 183}, {633, 383}};
    QTest::newRow("600 x 600 at 0, 0") << QPointF(0, 0) << QPointF(600, 600) << 33
                                       << QList<QPoint>{{33, 58}, {133, 208}, {533, 508}};
    // Only a drag to the right and down lays a grid; empty origins stand for none, and the side is
    // then not looked at.
    QTest::newRow("dragged left") << QPointF(700, 100) << QPointF(100, 500) << 0 << QList<QPoint>{};
    QTest::newRow("dragged up") << QPointF(100, 500) << QPointF(700, 100) << 0 << QList<QPoint>{};
}

void tst_ZebColorCorrection::dragLaysTheGrid()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(int, side);
    QFETCH(QList<QPoint>, origins);
    QImage image(800, 700, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    ZK_BUFFER_INFO record = recordOf(image);
    m_tool->setLiveImage(&record);
    view()->resetTransform();
    drag(from, to);
    CustomScene* scene = m_tool->sourceScene();
    const QList<QGraphicsRectItem*> patches = scene->patches();
    if (origins.isEmpty()) {
        QVERIFY(patches.isEmpty());
        QVERIFY(!scene->outline()->scene());
        return;
    }
    QCOMPARE(scene->chartRect(), QRectF(from, to));
    QCOMPARE(patches.size(), 24);
    QCOMPARE(scene->outline()->scene(), scene);
    const int indexes[] = {0, 7, 23};
    for (int i = 0; i < 3; ++i) {
        const QGraphicsRectItem* patch = patches.at(indexes[i]);
        QCOMPARE(patch->rect(), QRectF(origins.at(i), QSizeF(side, side)));
        QCOMPARE(patch->data(0).toPoint(), origins.at(i));
        QCOMPARE(patch->pen().width(), 8);
    }
    // Hovering without a button keeps the chart.
    QMouseEvent hover(QEvent::MouseMove, QPoint(5, 5), view()->viewport()->mapToGlobal(QPoint(5, 5)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &hover);
    QCOMPARE(scene->patches().size(), 24);
    QCOMPARE(scene->patches().first()->data(0).toPoint(), origins.first());
}

void tst_ZebColorCorrection::measurementReadsThePatchColours_data()
{
    QTest::addColumn<QRect>("chart");
    QTest::newRow("3 : 2") << QRect(100, 50, 600, 400);
    QTest::newRow("1 : 1") << QRect(0, 0, 600, 600);
}

void tst_ZebColorCorrection::measurementReadsThePatchColours()
{
    QFETCH(QRect, chart);
    const QList<QColor> colours = srgbColours();
    QCOMPARE(colours.size(), 24);
    showAndDrag(chartImage(QSize(800, 700), chart, colours), chart);
    m_tool->_extractPatchColors();
    // Each patch lies inside one flat cell, so the measurement has to give the exact colour
    // without any tolerance.
    QCOMPARE(m_tool->measuredColors(), colours);
    // Measured = reference: identity and no offsets.
    generate();
    // Nine gains, one output channel after the other, then three offsets. In that layout the
    // diagonal sits at 0, 4 and 8.
    const QVector<double> values = m_tool->matrixValues();
    QCOMPARE(values.size(), 12);
    for (int i = 0; i < 12; ++i)
        QVERIFY2(qAbs(values.at(i) - (i == 0 || i == 4 || i == 8 ? 1.0 : 0.0)) < 1e-9, qPrintable(QString::number(i)));
    QCOMPARE(m_tool->correctedColors(), colours);
    QCOMPARE(m_tool->viewIndex(), 1);
}

// "all alike" is the hard case: 24 equal colours leave many matrices that fit equally well, and
// the least-norm rule picks one.
void tst_ZebColorCorrection::solve_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("measured");
    for (const char* profile : {"Profile SRGB", "Profile SRGB Weighted"})
        for (const char* measured : {"reference", "reference + 10", "random", "all alike"})
            QTest::addRow("%s, %s", profile, measured) << QString(profile) << QString(measured);
}

void tst_ZebColorCorrection::solve()
{
    QFETCH(QString, profile);
    QFETCH(QString, measured);
    QStringList names;
    QList<QList<QColor>> colours;
    QList<QList<double>> weights;
    ZebColorCorrection::readProfiles(ZebSettings::instance().colorProfiles(), names, colours, weights);
    const int index = names.indexOf(profile);
    QVERIFY(index >= 0);
    const QList<QColor> reference = colours.at(index);
    const QList<double> w = weights.at(index);
    QList<QColor> m;
    QRandomGenerator random(24);
    for (int i = 0; i < 24; ++i) {
        // The + 10 case needs reference components of 245 at most, as QColor becomes invalid above
        // 255.
        const QColor& r = reference.at(i);
        if (measured == "reference")
            m << r;
        else if (measured == "reference + 10")
            m << QColor(r.red() + 10, r.green() + 10, r.blue() + 10);
        else if (measured == "random")
            m << QColor(random.bounded(256), random.bounded(256), random.bounded(256));
        else
            m << QColor(90, 140, 60);
    }
    QVector<double> values;
    QList<QColor> corrected;
    QVERIFY(ZebColorCorrection::solve(m, reference, w, values, corrected));
    QCOMPARE(values.size(), 12);
    QCOMPARE(corrected.size(), 24);
    // These two cases can be fitted with no error left, so the weights do not change the answer
    // and both profiles expect the same numbers.
    if (measured.startsWith("reference")) {
        // Measured = reference + 10, so identity gains need an offset of -10 to get back.
        const double offset = measured == "reference" ? 0.0 : -10.0;
        for (int i = 0; i < 12; ++i) {
            const double expected = i < 9 ? (i % 4 == 0 ? 1.0 : 0.0) : offset;
            QVERIFY2(qAbs(values.at(i) - expected) < 1e-9, qPrintable(QString("%1: %2").arg(i).arg(values.at(i))));
        }
        // Within the truncation of a value a rounding step below the reference.
        for (int i = 0; i < 24; ++i) {
            const QColor& c = corrected.at(i);
            const QColor& r = reference.at(i);
            QVERIFY2(qAbs(c.red() - r.red()) <= 1 && qAbs(c.green() - r.green()) <= 1 && qAbs(c.blue() - r.blue()) <= 1,
                     qPrintable(c.name() + " against " + r.name()));
        }
        return;
    }
    // The same rows through Eigen's own least-norm solver.
    Eigen::MatrixXd a(24, 4), b(24, 3);
    // A weight w counts the square of an error w times, which equals scaling both sides of the row
    // by the root of w: 0.25 halves them. The constant column of ones is scaled too, so it becomes
    // root.
    for (int i = 0; i < 24; ++i) {
        const double root = std::sqrt(w.at(i));
        a.row(i) << root * m.at(i).red(), root * m.at(i).green(), root * m.at(i).blue(), root;
        b.row(i) << root * reference.at(i).red(), root * reference.at(i).green(), root * reference.at(i).blue();
    }
    // This decomposition gives the solution of smallest norm when the rows do not determine x, as
    // with "all alike". x has a row for each input (red, green, blue, constant) and a column for
    // each output channel.
    const Eigen::MatrixXd x = a.completeOrthogonalDecomposition().solve(b);
    // The tolerance grows with the largest coefficient. values and x are laid out differently:
    // index 5 is x(2, 1), blue's share in green, and index 10 is x(3, 1), green's offset.
    double scale = 0.0;
    for (int i = 0; i < 12; ++i)
        scale = std::max(scale, qAbs(i < 9 ? x(i % 3, i / 3) : x(3, i - 9)));
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 3; ++k)
            QVERIFY2(qAbs(values.at(3 * c + k) - x(k, c)) <= 1e-8 * scale,
                     qPrintable(QString("gain %1%2: %3 against %4").arg(c).arg(k).arg(values.at(3 * c + k)).arg(x(k, c))));
        QVERIFY(qAbs(values.at(9 + c) - x(3, c)) <= 1e-8 * scale);
    }
    // The corrected colours are the unweighted measurement mapped.
    for (int i = 0; i < 24; ++i) {
        const Eigen::RowVector4d row(m.at(i).red(), m.at(i).green(), m.at(i).blue(), 1.0);
        const Eigen::RowVector3d v = row * x;
        QCOMPARE(corrected.at(i), QColor(ZebColorCorrection::correctedComponent(v(0)),
                                         ZebColorCorrection::correctedComponent(v(1)),
                                         ZebColorCorrection::correctedComponent(v(2))));
    }
}

// Fractions are cut, not rounded, so 254.9999 gives 254; the ends are held at 0 and 255. NaN has
// its own row because converting it to int is undefined in C++.
void tst_ZebColorCorrection::correctedValuesAreLimited_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("component");
    QTest::newRow("300.7") << 300.7 << 255;
    QTest::newRow("-3.2") << -3.2 << 0;
    QTest::newRow("127.9") << 127.9 << 127;
    QTest::newRow("254.9999") << 254.9999 << 254;
    QTest::newRow("NaN") << qQNaN() << 0;
}

void tst_ZebColorCorrection::correctedValuesAreLimited()
{
    QFETCH(double, value);
    QFETCH(int, component);
    QCOMPARE(ZebColorCorrection::correctedComponent(value), component);
}

void tst_ZebColorCorrection::generateRefusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("text");
    const QString noChart = "Generate CCM failed: draw the chart rectangle first";
    const QString shortProfile = "Generate CCM failed: the profile needs 24 colours";
    QTest::newRow("no drag") << "no drag" << noChart;
    QTest::newRow("chart under 18 pixels") << "narrow" << noChart;
    QTest::newRow("23 colours") << "23 colours" << shortProfile;
    QTest::newRow("no profile selected") << "index -1" << shortProfile;
}

void tst_ZebColorCorrection::generateRefusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, text);
    const QList<QColor> colours = srgbColours();
    const QRect chart(100, 50, 600, 400);
    const QImage image = chartImage(QSize(800, 700), chart, colours);
    if (situation == "no drag") {
        ZK_BUFFER_INFO record = recordOf(image);
        m_tool->setLiveImage(&record);
        // A click without a move lays squares of side 0.
        view()->resetTransform();
        drag(QPointF(10, 10), QPointF(10, 10));
    } else if (situation == "narrow") {
        // The patch side is a third of a sixth of the width, and 17 / 18 cuts to 0; 18 pixels
        // would be the first width to give 1.
        showAndDrag(image, QRect(100, 50, 17, 12));
    } else {
        showAndDrag(image, chart);
        QTemporaryDir dir;
        QSettings ini(dir.filePath("short.ini"), QSettings::IniFormat);
        ini.beginGroup("Short");
        // Two-digit keys keep the order of the texts equal to that of the numbers: "02" sorts
        // before "10", while "2" would not.
        for (int i = 0; i < 23; ++i)
            ini.setValue(QString("%1").arg(i, 2, 10, QChar('0')), QStringList{colours.at(i).name(), "1"});
        ini.endGroup();
        m_tool->_loadProfiles(&ini);
        if (situation == "index -1")
            m_tool->findChild<QComboBox*>("Profile")->setCurrentIndex(-1);
    }
    ZebMessageBoxCatcher boxes;
    generate();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Color Correction"));
    QCOMPARE(boxes.last().text, text);
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    QVERIFY(m_tool->matrixValues().isEmpty());
    QVERIFY(m_tool->resultScene()->items().isEmpty());
    QCOMPARE(m_tool->viewIndex(), 0);
}

// A missing weight counts as 1 and one that is no number as 0. An empty value drops its entry,
// which leaves 23; weight -1 marks that row for profiles().
void tst_ZebColorCorrection::profiles_data()
{
    QTest::addColumn<QStringList>("value");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("weight");
    QTest::newRow("colour alone") << QStringList{"#745143"} << 24 << 1.0;
    QTest::newRow("with weight") << QStringList{"#745143", "0.2176"} << 24 << 0.2176;
    QTest::newRow("bad weight") << QStringList{"#745143", "heavy"} << 24 << 0.0;
    QTest::newRow("empty value") << QStringList{} << 23 << -1.0;
}

void tst_ZebColorCorrection::profiles()
{
    QFETCH(QStringList, value);
    QFETCH(int, count);
    QFETCH(double, weight);
    const QString path = m_tmp.filePath(QString("profiles-%1.ini").arg(QTest::currentDataTag()).replace(' ', '_'));
    {
        // The block ends the writer before the file is read: the destructor of QSettings writes
        // pending changes out.
        QSettings ini(path, QSettings::IniFormat);
        ini.clear();
        ini.beginGroup("Mine");
        ini.setValue("00", value.isEmpty() ? QVariant(QString()) : QVariant(value));
        for (int i = 1; i < 24; ++i)
            ini.setValue(QString("%1").arg(i, 2, 10, QChar('0')), QStringList{"#102030", "0.5"});
        ini.endGroup();
    }
    QSettings ini(path, QSettings::IniFormat);
    m_tool->_loadProfiles(&ini);
    QCOMPARE(m_tool->findChild<QComboBox*>("Profile")->count(), 1);
    QCOMPARE(m_tool->findChild<QComboBox*>("Profile")->itemText(0), QStringLiteral("Mine"));
    QCOMPARE(m_tool->selectedProfile(), 0);
    QCOMPARE(m_tool->profileColors().first().size(), count);
    QCOMPARE(m_tool->profileWeights().first().size(), count);
    if (weight >= 0) {
        QCOMPARE(m_tool->profileColors().first().first(), QColor(0x74, 0x51, 0x43));
        QCOMPARE(m_tool->profileWeights().first().first(), weight);
    } else {
        // The first entry is now that of key 01, so 00 was left out and not stored as an invalid
        // colour.
        QCOMPARE(m_tool->profileColors().first().first(), QColor(0x10, 0x20, 0x30));
    }
}

// ---- Images ------------------------------------------------------------------------

void tst_ZebColorCorrection::localImages()
{
    const QRect chart(100, 50, 600, 400);
    const QImage first = chartImage(QSize(800, 700), chart, srgbColours());
    QDir(m_tmp.path()).mkpath("a");
    QDir(m_tmp.path()).mkpath("b");
    // All three files hold the same picture, so the remembered folder b is what shows that the
    // last one was taken.
    const QString a = m_tmp.filePath("a/one.png"), b = m_tmp.filePath("a/two.png"), c = m_tmp.filePath("b/chart.png");
    QVERIFY(first.save(a) && first.save(b) && first.save(c));
    // Three files: the last is loaded and its folder remembered.
    m_dialogs.addFiles({a, b, c});
    m_tool->on_loadLocalImg_clicked();
    QCOMPARE(m_dialogs.captions.value(0), QStringLiteral("image paths"));
    QCOMPARE(m_tool->sourceImage(), first);
    QCOMPARE(ZebSettings::instance().value("Directory", "PDCSettingsFileDir").toString(), QDir(m_tmp.filePath("b")).absolutePath());
    QCOMPARE(m_tool->viewIndex(), 0);
    view()->resetTransform();
    drag(chart.topLeft(), QPointF(700, 450));
    generate();
    QCOMPARE(m_tool->matrixValues().size(), 12);
    const QVector<double> result = m_tool->matrixValues();

    // With alpha, unreadable, cancelled: image, chart and result stay.
    QImage alpha(400, 300, QImage::Format_ARGB32);
    alpha.fill(QColor(10, 200, 30, 100));
    const QString withAlpha = m_tmp.filePath("a/alpha.png");
    QVERIFY(alpha.save(withAlpha));
    const QString broken = m_tmp.filePath("a/broken.png");
    QVERIFY(zebWriteFile(broken, "no image"));
    ZebMessageBoxCatcher boxes;
    // One answer for each click: an image with alpha, a file that is no image, and an empty path
    // for a cancelled dialog.
    m_dialogs.paths << withAlpha << broken << QString();
    for (int i = 0; i < 3; ++i)
        m_tool->on_loadLocalImg_clicked();
    // Only the unreadable file reports an error; the image with alpha and the cancelled dialog are
    // passed over silently.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Load Image"));
    QCOMPARE(boxes.last().text, broken + QStringLiteral("Failed!"));
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(m_tool->sourceImage(), first);
    QCOMPARE(m_tool->sourceScene()->patches().size(), 24);
    QCOMPARE(m_tool->matrixValues(), result);
    // generate() had switched to the result view, so the load button goes back to the source view
    // even when no image is taken.
    QCOMPARE(m_tool->viewIndex(), 0);
}

void tst_ZebColorCorrection::liveImageOfAnotherFormatIsRefused()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    ZK_BUFFER_INFO record = recordOf(image, kMono8);
    ZebMessageBoxCatcher boxes;
    m_tool->setLiveImage(&record);
    // The data is taken over on refusal too, so the caller must not free it in either case.
    QVERIFY(!record.data);
    QCOMPARE(boxes.texts(), QStringList{"Image Format Not Supported"});
    QCOMPARE(boxes.last().title, QStringLiteral("Color Correction"));
    QVERIFY(m_tool->sourceImage().isNull());
    // A colour record shows in true colours.
    ZK_BUFFER_INFO colour = recordOf(image);
    m_tool->setLiveImage(&colour);
    // Red also checks the byte order: with red and blue swapped this pixel would be blue.
    QCOMPARE(m_tool->sourceImage().pixelColor(10, 10), QColor(Qt::red));
}

void tst_ZebColorCorrection::resultChartAndMatrix()
{
    const QRect chart(100, 50, 600, 400);
    // Distorts the reference differently in each channel, so measured and reference tooltips can
    // be told apart: 116,81,67 becomes 104,64,79.
    QList<QColor> measured;
    for (const QColor& c : srgbColours())
        measured << QColor(c.red() * 9 / 10, c.green() * 8 / 10, qMin(255, c.blue() + 12));
    showAndDrag(chartImage(QSize(800, 700), chart, measured), chart);
    generate();
    QCOMPARE(m_tool->viewIndex(), 1);
    QCOMPARE(view()->scene(), m_tool->resultScene());
    // items() lists the items under a point from the top down; the first with a tooltip wins, so
    // plain items above do not hide it.
    const auto tipAt = [this](const QPointF& at) {
        for (QGraphicsItem* item : m_tool->resultScene()->items(at))
            if (!item->toolTip().isEmpty())
                return item->toolTip();
        return QString();
    };
    QCOMPARE(tipAt(QPointF(25, 25)), QStringLiteral("reference: 116,81,67"));
    // Patch 7: reference, measured, corrected twice.
    const QList<QColor> reference = srgbColours();
    // Each patch takes a 100 x 100 field split into quarters of 50, probed in their centres. Patch
    // 7 starts at 100, 100: reference upper left, measured upper right, corrected in both lower
    // quarters.
    const QColor m7 = m_tool->measuredColors().at(7), c7 = m_tool->correctedColors().at(7);
    const auto rgb = [](const QColor& c) { return QString("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()); };
    QCOMPARE(tipAt(QPointF(125, 125)), "reference: " + rgb(reference.at(7)));
    QCOMPARE(tipAt(QPointF(175, 125)), "uncorrected: " + rgb(m7));
    QCOMPARE(tipAt(QPointF(125, 175)), "corrected: " + rgb(c7));
    QCOMPARE(tipAt(QPointF(175, 175)), "corrected: " + rgb(c7));
    auto* table = m_tool->findChild<QTableWidget*>("tableWidget");
    const QVector<double> values = m_tool->matrixValues();
    // Rows 0 to 2 hold the gains and row 3 the offsets, one per column: row 1, column 2 shows
    // value 5, and row 3, column 1 shows value 10.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            QVERIFY(item);
            QCOMPARE(item->text(), QString::number(values.at(row < 3 ? 3 * row + column : 9 + column), 'g', 6));
            QVERIFY(!(item->flags() & Qt::ItemIsEditable));
        }
    QCoreApplication::processEvents(); // pending layout before the picture
    zebSaveShot(m_tool->grab(), "color_correction.png");
}

void tst_ZebColorCorrection::closingHidesAndKeepsTheState()
{
    const QRect chart(100, 50, 600, 400);
    showAndDrag(chartImage(QSize(800, 700), chart, srgbColours()), chart);
    generate();
    const QImage image = m_tool->sourceImage();
    const QVector<double> values = m_tool->matrixValues();
    QVERIFY(m_tool->close());
    QVERIFY(m_tool);
    QVERIFY(!m_tool->isVisible());
    m_tool->showNormal();
    QVERIFY(m_tool->isVisible());
    QCOMPARE(m_tool->sourceImage(), image);
    QCOMPARE(m_tool->sourceScene()->patches().size(), 24);
    QCOMPARE(m_tool->matrixValues(), values);
    QVERIFY(!m_tool->resultScene()->items().isEmpty());
    QCOMPARE(m_tool->viewIndex(), 1);
}

// ---- Upload ----------------------------------------------------------------------

void tst_ZebColorCorrection::upload()
{
    const QRect chart(100, 50, 600, 400);
    QList<QColor> measured;
    for (const QColor& c : srgbColours())
        measured << QColor(qMax(0, c.red() - 10), qMax(0, c.green() - 6), qMax(0, c.blue() - 3));
    showAndDrag(chartImage(QSize(800, 700), chart, measured), chart);
    generate();
    const QVector<double> values = m_tool->matrixValues();
    QCOMPARE(values.size(), 12);
    m_calls.mark();
    ZebMessageBoxCatcher boxes;
    QMetaObject::invokeMethod(m_tool->findChild<QPushButton*>("pushButton"), "click");
    QCOMPARE(boxes.count(), 0);
    const QStringList writes = writesSinceMark();
    // One matrix selector, 12 pairs of value selector and value, and one enable write: 1 + 24 + 1.
    // Pair i sits at 1 + 2 * i and 2 + 2 * i, so the last one at 23 and 24.
    QCOMPARE(writes.size(), 26);
    QCOMPARE(writes.first(), QStringLiteral("ColorTransformationSelector=4"));
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(writes.at(1 + 2 * i), QString("ColorTransformationValueSelector=%1").arg(i));
        QVERIFY2(writes.at(2 + 2 * i).startsWith("ColorTransformationValue="), qPrintable(writes.at(2 + 2 * i)));
    }
    // The enable write comes after all values, so a first upload does not switch on a half-written
    // matrix.
    QCOMPARE(writes.last(), QStringLiteral("ColorTransformationEnable=1"));
    QVERIFY(m_tool->findChild<QCheckBox*>("EnableCCM")->isChecked());
    for (int i = 0; i < 12; ++i)
        QVERIFY2(qAbs(cameraValue(i) - values.at(i)) < 1e-9, qPrintable(QString::number(i)));
    // Enabled already: the 25 writes only.
    m_calls.mark();
    QMetaObject::invokeMethod(m_tool->findChild<QPushButton*>("pushButton"), "click");
    QCOMPARE(writesSinceMark().size(), 25);
}

void tst_ZebColorCorrection::uploadRefusedByTheCamera()
{
    const QRect chart(100, 50, 600, 400);
    // Measured at a tenth, such as 116 as 11, the fit needs diagonal gains near 10 to get back to
    // the reference.
    QList<QColor> measured;
    for (const QColor& c : srgbColours())
        measured << QColor(c.red() / 10, c.green() / 10, c.blue() / 10);
    showAndDrag(chartImage(QSize(800, 700), chart, measured), chart);
    generate();
    // Makes sure that the case is met: the first value uploaded is a gain that the camera turns
    // down, so the upload ends right there.
    QVERIFY(m_tool->matrixValues().value(0) > 8.0);
    m_calls.mark();
    ZebMessageBoxCatcher boxes;
    QMetaObject::invokeMethod(m_tool->findChild<QPushButton*>("pushButton"), "click");
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Upload CCM To Camera"));
    QCOMPARE(boxes.last().text, QStringLiteral("upload failed"));
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QVERIFY(!m_tool->findChild<QCheckBox*>("EnableCCM")->isChecked());
    // It stops at the refused value: selector, value selector, value.
    const QStringList writes = writesSinceMark();
    QCOMPARE(writes.size(), 3);
    QVERIFY(!writes.join(' ').contains("ColorTransformationEnable"));
}

void tst_ZebColorCorrection::uploadWithoutResultWritesNothing()
{
    ZebMessageBoxCatcher boxes;
    QMetaObject::invokeMethod(m_tool->findChild<QPushButton*>("pushButton"), "click");
    QCOMPARE(boxes.texts(), QStringList{"upload failed: generate a matrix first"});
    QCOMPARE(boxes.last().title, QStringLiteral("Upload CCM To Camera"));
    QVERIFY(writesSinceMark().isEmpty());
    QVERIFY(!m_tool->findChild<QCheckBox*>("EnableCCM")->isChecked());
}

void tst_ZebColorCorrection::failedEnableWritePutsTheBoxBack()
{
    auto* box = m_tool->findChild<QCheckBox*>("EnableCCM");
    box->setChecked(true);
    QCOMPARE(writesSinceMark(), QStringList{"ColorTransformationEnable=1"});
    QCOMPARE(m_sim->value(m_camera.camera()->remoteDeviceHandle(), "ColorTransformationEnable"), QByteArray("1"));
    // The default count of 0 makes every later write of this feature fail, not just the next.
    QCOMPARE(m_sim->setFault("ZKFeatureSetValueBool", "ColorTransformationEnable", -1005), 0);
    m_calls.mark();
    box->setChecked(false);
    // The write to switch off failed, so the box has to show what the camera still has: enabled.
    QVERIFY(box->isChecked());
    QCOMPARE(m_sim->value(m_camera.camera()->remoteDeviceHandle(), "ColorTransformationEnable"), QByteArray("1"));
}

// QTEST_MAIN sets up the QApplication that widgets need. The moc output is included below because
// the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(tst_ZebColorCorrection)
#include "tst_ZebColorCorrection.moc"
