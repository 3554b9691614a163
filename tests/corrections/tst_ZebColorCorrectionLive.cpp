// The colour correction of a streaming colour camera: opened from the
// Assistants menu, the live ColorChart test pattern imported from the camera
// window, the chart dragged and the matrix generated; our SDK's colour
// transformation values and their limits per entry.
#include "CustomScene.h"
#include "ZebApplicationSetup.h"
#include "ZebCamera.h"
#include "ZebCameraWindow.h"
#include "ZebColorCorrection.h"
#include "ZebFeatureManager.h"
#include "ZebImageViewWidget.h"
#include "ZebMainWindow.h"
#include "ZebMessageBoxCatcher.h"
#include "ZebPickCamera.h"
#include "ZebSettings.h"
#include "ZebTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Where our SDK draws the chart on the 2448 x 2048 sensor of the ZKG-500C.
const QRect kChart(306, 412, 1836, 1224);
} // namespace

// Each test builds its own main window and camera window. The helpers have a fixed order:
// startWithColourCamera() sets m_window and m_camera, stream() picks the pixel format and waits
// for images, openTool() goes through the menu, importLive() fetches the picture. The two tests of
// the transformation values need only the first. Qt Test runs initTestCase() once and cleanup()
// after every test and data row.
class tst_ZebColorCorrectionLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void liveChartGivesTheIdentity();
    void monoImageIsRefusedOncePerImport();
    void valueLimitsFollowTheValueSelector_data();
    void valueLimitsFollowTheValueSelector();
    void everySelectorEntryKeepsItsTwelveValues();

private:
    // Helpers report failure as nullptr or false, because QVERIFY leaves by a bare return and so
    // fits only functions returning void. The tests wrap the result in QVERIFY.
    ZebCameraWindow* startWithColourCamera();
    // Needs a camera window: call it only after startWithColourCamera() has returned one.
    ZebFeatureManager* remote() const { return m_camera->camera()->remoteDeviceFeatureManager(); }
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QLatin1String(name)); }
    bool stream(const char* pixelFormat);
    ZebColorCorrection* openTool();
    void importLive(ZebColorCorrection* tool);

    std::unique_ptr<ZebMainWindow> m_window;
    // Turns null by itself when the camera window is destroyed, in cleanup() or earlier.
    QPointer<ZebCameraWindow> m_camera;
};

void tst_ZebColorCorrectionLive::initTestCase()
{
    ZebApplicationSetup::registerMetaTypes();
    ZebApplicationSetup::setIdentity();
    ZebSettings::instance().setValue("Settings", "LastUsedTLType", QStringLiteral("GEV"));
}

void tst_ZebColorCorrectionLive::cleanup()
{
    // Runs after a failed test too, so no main window is left over for the next one.
    m_window.reset();
}

ZebCameraWindow* tst_ZebColorCorrectionLive::startWithColourCamera()
{
    m_window.reset(new ZebMainWindow);
    if (!m_window->init({QStringLiteral("Zebrant64")}))
        return nullptr;
    m_window->resize(1400, 900);
    m_window->show();
    m_camera = zebPickCamera(m_window.get(), QStringLiteral("GEV"), QStringLiteral("ZKG-500C (Ready)"));
    return m_camera;
}

bool tst_ZebColorCorrectionLive::stream(const char* pixelFormat)
{
    // Both features are written before the start button is clicked. The || stops at the first
    // refusal, so a refused format or pattern starts no stream.
    if (!remote()->SetValueEnum(QStringLiteral("PixelFormat"), QLatin1String(pixelFormat))
        || !remote()->SetValueEnum(QStringLiteral("TestPattern"), QStringLiteral("ColorChart")))
        return false;
    auto* start = m_camera->findChild<QAbstractButton*>(QStringLiteral("toolBtnStart"));
    if (!start)
        return false;
    QTest::mouseClick(start, Qt::LeftButton);
    // Drops the first ten characters of the label and reads the rest as the image number. Text
    // that is no number gives 0, so the wait goes on until 2 or more shows, for ten seconds at
    // most.
    const auto imageId = [this] { return m_camera->statusText("imageIdLabel").mid(10).toLongLong(); };
    return QTest::qWaitFor([&] { return imageId() > 1; }, 10000);
}

ZebColorCorrection* tst_ZebColorCorrectionLive::openTool()
{
    QAction* open = action("actionColorCorrection");
    // The Assistants menu enables it for a colour camera.
    auto* menu = m_window->findChild<QMenu*>(QStringLiteral("menuAssistants"));
    if (!menu || !open)
        return nullptr;
    // The menu is not really opened, so its signal is sent by hand; the enabled state read next
    // depends on it.
    emit menu->aboutToShow();
    // trigger() does nothing on a disabled action, and findChild() below could still return a
    // window made earlier.
    if (!open->isEnabled())
        return nullptr;
    open->trigger();
    return m_camera->findChild<ZebColorCorrection*>();
}

void tst_ZebColorCorrectionLive::importLive(ZebColorCorrection* tool)
{
    tool->findChild<QToolButton*>(QStringLiteral("ImportSourceImg"))->click();
}

void tst_ZebColorCorrectionLive::liveChartGivesTheIdentity()
{
    QVERIFY(startWithColourCamera());
    QVERIFY(stream("BayerRG8"));
    // The view's context menu asks first: the window is made hidden and the
    // view's entry enabled.
    QAction* viewEntry = nullptr;
    for (QAction* a : m_camera->imageView()->findChildren<QAction*>())
        if (a->text() == QLatin1String("Color Correction..."))
            viewEntry = a;
    QVERIFY(viewEntry);
    QVERIFY(!viewEntry->isEnabled());
    m_camera->onShowColorCorrection();
    QVERIFY(viewEntry->isEnabled());
    QPointer<ZebColorCorrection> hidden = m_camera->findChild<ZebColorCorrection*>();
    QVERIFY(hidden);
    QVERIFY(!hidden->isVisible());
    QPointer<ZebColorCorrection> tool = openTool();
    // The menu has to show the window that onShowColorCorrection() made, not a second one.
    QCOMPARE(tool, hidden);
    QVERIFY(tool);
    QVERIFY(tool->isVisible());
    QCOMPARE(tool->parentWidget(), m_camera.data());
    QCOMPARE(tool->windowTitle(), QStringLiteral("Color Correction (") + m_camera->windowTitle() + QLatin1Char(')'));
    tool->resize(760, 820);
    importLive(tool);
    QCOMPARE(tool->sourceImage().size(), QSize(2448, 2048));
    // True colours: the middle of each patch is its profile colour, the field grey.
    QStringList names;
    QList<QList<QColor>> colours;
    QList<QList<double>> weights;
    ZebColorCorrection::readProfiles(ZebSettings::instance().colorProfiles(), names, colours, weights);
    const QList<QColor> srgb = colours.at(names.indexOf("Profile SRGB"));
    // Patches are squares of 306 pixels: 1836 / 6 across and 1224 / 4 down.
    const int cell = kChart.width() / 6;
    for (int p = 0; p < 24; ++p) {
        // Patches count row by row, p % 6 being the column and p / 6 the row. Patch 8 is column 2,
        // row 1: x = 306 + 612 + 153 = 1071, y = 412 + 306 + 153 = 871.
        const QPoint centre(kChart.x() + cell * (p % 6) + cell / 2, kChart.y() + cell * (p / 6) + cell / 2);
        QCOMPARE(tool->sourceImage().pixelColor(centre), srgb.at(p));
    }
    // This point lies outside the chart, which starts at (306, 412).
    QCOMPARE(tool->sourceImage().pixelColor(10, 10), QColor(128, 128, 128));

    // Drag the chart on the view (fitted, so a view pixel is several image pixels).
    QGraphicsView* view = tool->findChild<QGraphicsView*>(QStringLiteral("graphicsView"));
    QWidget* port = view->viewport();
    // Mouse events go straight to the viewport, where a graphics view receives them.
    // mapFromScene() rounds to whole view pixels, so the scene position that arrives can differ a
    // little from the one given.
    const auto send = [&](QEvent::Type type, const QPointF& scene, Qt::MouseButtons buttons) {
        const QPoint at = view->mapFromScene(scene);
        QMouseEvent event(type, at, port->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    };
    send(QEvent::MouseButtonPress, kChart.topLeft(), Qt::LeftButton);
    send(QEvent::MouseMove, kChart.center(), Qt::LeftButton);
    // The corner is added up because QRect::bottomRight() is one pixel short: it would give (2141,
    // 1635) instead of (2142, 1636).
    send(QEvent::MouseMove, QPointF(kChart.x() + kChart.width(), kChart.y() + kChart.height()), Qt::LeftButton);
    // On release the button is no longer held, hence NoButton for the state while the event still
    // names the left button.
    send(QEvent::MouseButtonRelease, QPointF(kChart.x() + kChart.width(), kChart.y() + kChart.height()), Qt::NoButton);
    QCOMPARE(tool->sourceScene()->patches().size(), 24);
    QCoreApplication::processEvents(); // pending layout before the picture
    zebSaveShot(tool->grab(), QStringLiteral("color_correction_source.png"));

    QMetaObject::invokeMethod(tool->findChild<QAbstractButton*>(QStringLiteral("GenerateCCM")), "click");
    // Measured and reference colours being equal is what makes the identity the expected matrix
    // below.
    QCOMPARE(tool->measuredColors(), srgb);
    const QVector<double> values = tool->matrixValues();
    QCOMPARE(values.size(), 12);
    // The first nine values are the 3 x 3 gains, row by row; i % 4 == 0 picks the diagonal 0, 4
    // and 8.
    for (int i = 0; i < 9; ++i)
        QVERIFY2(qAbs(values.at(i) - (i % 4 == 0 ? 1.0 : 0.0)) < 1e-6, qPrintable(QString::number(values.at(i))));
    // The last three are the offsets, checked with a wider tolerance than the gains.
    for (int i = 9; i < 12; ++i)
        QVERIFY2(qAbs(values.at(i)) < 1e-4, qPrintable(QString::number(values.at(i))));
    QCoreApplication::processEvents(); // pending layout before the picture
    zebSaveShot(tool->grab(), QStringLiteral("color_correction.png"));

    // Closing hides it; the menu shows the same window again.
    tool->close();
    // Still set only if closing did not destroy the window; the QPointer would be null otherwise.
    QVERIFY(tool);
    QVERIFY(!tool->isVisible());
    action("actionColorCorrection")->trigger();
    QCOMPARE(m_camera->findChildren<ZebColorCorrection*>().size(), 1);
    QVERIFY(tool->isVisible());
    QCOMPARE(tool->matrixValues(), values);
    // The camera window takes it along.
    m_camera->close();
    // Polls with the event loop running, which a deferred deletion needs before the pointer turns
    // null.
    QTRY_VERIFY(tool.isNull());
}

// Opening the window twice and importing once hands the image over once:
// one refusal for a grey image.
void tst_ZebColorCorrectionLive::monoImageIsRefusedOncePerImport()
{
    QVERIFY(startWithColourCamera());
    QVERIFY(stream("Mono8"));
    ZebColorCorrection* tool = openTool();
    QVERIFY(tool);
    QCOMPARE(openTool(), tool);
    // Has to exist before the import, so that it sees the boxes the import raises.
    ZebMessageBoxCatcher boxes;
    importLive(tool);
    QCOMPARE(boxes.texts(), QStringList{"Image Format Not Supported"});
    QCOMPARE(boxes.last().title, QStringLiteral("Color Correction"));
    // A refused image must not stay behind as the source.
    QVERIFY(tool->sourceImage().isNull());
}

void tst_ZebColorCorrectionLive::valueLimitsFollowTheValueSelector_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("taken");
    // The entry is row * 3 + column for a gain, so Gain12 is 5 and Gain22 is 8; offsets follow
    // from 9. Gains are taken up to 8 either way, whereas an offset takes 200 and -255 but not
    // 256.
    QTest::newRow("Gain00 8") << 0 << 8.0 << true;
    QTest::newRow("Gain00 -8") << 0 << -8.0 << true;
    QTest::newRow("Gain22 8.5") << 8 << 8.5 << false;
    QTest::newRow("Gain12 -9") << 5 << -9.0 << false;
    QTest::newRow("Offset0 200") << 9 << 200.0 << true;
    QTest::newRow("Offset2 -255") << 11 << -255.0 << true;
    QTest::newRow("Offset1 256") << 10 << 256.0 << false;
}

void tst_ZebColorCorrectionLive::valueLimitsFollowTheValueSelector()
{
    QFETCH(int, entry);
    QFETCH(double, value);
    QFETCH(bool, taken);
    QVERIFY(startWithColourCamera());
    // The selector comes first: it decides which entry the value below is written to and read
    // from.
    QVERIFY(remote()->SetValue(QStringLiteral("ColorTransformationValueSelector"), entry));
    QCOMPARE(remote()->SetValue(QStringLiteral("ColorTransformationValue"), value), taken);
    QVariant back;
    QVERIFY(remote()->GetValue(QStringLiteral("ColorTransformationValue"), back, false, true));
    // A refused value must leave the entry as it was, which for a fresh camera is the identity.
    // Gain22 with 8.5 reads back 1, Gain12 with -9 reads back 0. The refused rows use entries that
    // no accepted row writes.
    const double before = entry == 0 || entry == 4 || entry == 8 ? 1.0 : 0.0;
    QCOMPARE(back.toDouble(), taken ? value : before);
}

void tst_ZebColorCorrectionLive::everySelectorEntryKeepsItsTwelveValues()
{
    QVERIFY(startWithColourCamera());
    for (int s = 0; s < 5; ++s) {
        QVERIFY(remote()->SetValue(QStringLiteral("ColorTransformationSelector"), s));
        for (int i = 0; i < 12; ++i) {
            QVERIFY(remote()->SetValue(QStringLiteral("ColorTransformationValueSelector"), i));
            // Gives each of the 60 entries its own value, such as 2 + 5 / 16 = 2.3125 for s = 2, i
            // = 5. Sixteenths are exact in binary, and the largest, 4.6875, stays within the gain
            // limit of 8.
            QVERIFY(remote()->SetValue(QStringLiteral("ColorTransformationValue"), s + i / 16.0));
        }
    }
    // Reading starts only after everything is written. If the selector entries shared one store, s
    // = 0, i = 5 would return 4.3125 from the last round instead of 0.3125.
    for (int s = 0; s < 5; ++s) {
        QVERIFY(remote()->SetValue(QStringLiteral("ColorTransformationSelector"), s));
        for (int i = 0; i < 12; ++i) {
            QVERIFY(remote()->SetValue(QStringLiteral("ColorTransformationValueSelector"), i));
            QVariant value;
            QVERIFY(remote()->GetValue(QStringLiteral("ColorTransformationValue"), value, false, true));
            QCOMPARE(value.toDouble(), s + i / 16.0);
        }
    }
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(tst_ZebColorCorrectionLive)
#include "tst_ZebColorCorrectionLive.moc"
