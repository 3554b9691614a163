// Draws a 2448 x 2048 display image into a 1600 x 1000 image view, at fit
// to window and at 100 %, and times one frame each; in the same run, times
// the SDK's Bayer-to-RGB32 conversion of an image of the same size.
//
//   bench_image_view [--frames N] [--grab FOLDER]

#include "ZebImageViewController.h"
#include "ZebImageViewRenderer.h"
#include "ZebImageViewWidget.h"
#include "ZebSdk.h"
#include "ZebSdkLibrary.h"
#include "ZebUtil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 2448;
constexpr int kHeight = 2048;
constexpr QSize kView(1600, 1000);
constexpr quint64 kBayerRG8 = 0x01080009;
constexpr quint64 kMono8 = 0x01080001;

// Counts the paints of the render widget, so a timing never covers skipped paints.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

struct Timing
{
    double medianMs = 0;
    double minMs = 0;
};

Timing measure(int runs, const std::function<void()>& work)
{
    std::vector<double> ms;
    ms.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

// A picture to look at: gradient, shapes, text and one-pixel checks.
void paintScene(uchar* bgrx)
{
    QImage scene(bgrx, kWidth, kHeight, kWidth * 4, QImage::Format_RGB32);
    QPainter p(&scene);
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    gradient.setColorAt(0, QColor(20, 40, 120));
    gradient.setColorAt(1, QColor(200, 120, 30));
    p.fillRect(scene.rect(), gradient);
    p.setPen(QPen(Qt::white, 3));
    for (int x = 0; x < kWidth; x += 200)
        p.drawLine(x, 0, x, kHeight);
    for (int y = 0; y < kHeight; y += 200)
        p.drawLine(0, y, kWidth, y);
    p.setBrush(QColor(230, 30, 30));
    p.drawEllipse(QPoint(600, 600), 300, 300);
    p.setBrush(QColor(30, 200, 60));
    p.drawRect(1300, 300, 700, 500);
    p.setBrush(QColor(40, 80, 240));
    p.drawEllipse(QPoint(1800, 1500), 400, 250);
    QFont font;
    font.setPixelSize(160);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 1000, kWidth, 300), Qt::AlignCenter, QStringLiteral("2448 x 2048"));
    p.end();
    for (int y = 1700; y < 1900; ++y)
        for (int x = 100; x < 500; ++x)
            reinterpret_cast<quint32*>(bgrx)[size_t(y) * kWidth + x] = ((x + y) & 1) ? 0xFFFFFFFF : 0xFF000000;
}

ZK_BUFFER_INFO record(void* data, quint64 pixelType, quint64 size)
{
    ZK_BUFFER_INFO info;
    std::memset(&info, 0, sizeof info);
    info.data = data;
    info.width = kWidth;
    info.height = kHeight;
    info.size = size;
    info.pixelType = pixelType;
    return info;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int frames = 60;
    QString grabFolder;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--frames") && i + 1 < args.size())
            frames = qMax(3, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--grab") && i + 1 < args.size())
            grabFolder = args.at(++i);
    }

    // The conversion, through the SDK the viewer uses.
    const QString binDir = QCoreApplication::applicationDirPath();
    if (qEnvironmentVariableIsEmpty("KRV_SDK_BIN_64"))
        qputenv("KRV_SDK_BIN_64", binDir.toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("GENICAM_GENTL64_PATH"))
        qputenv("GENICAM_GENTL64_PATH", (binDir + QStringLiteral("/cti")).toLocal8Bit());
    // A failed start shows a message box; nobody is there to close it.
    QTimer boxCloser;
    QObject::connect(&boxCloser, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                std::printf("SDK start failed: %s\n", qPrintable(box->text().trimmed()));
                box->done(QMessageBox::Ok);
            }
        }
    });
    boxCloser.start(50);

    std::vector<uchar> bayer(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            bayer[size_t(y) * kWidth + x] = uchar((x * 3 + y * 5) & 0xFF);
    std::vector<uchar> converted(size_t(kWidth) * kHeight * 4);

    bool converts = false;
    Timing conversion;
    int convertResult = ZEB_SDK_NOT_LOADED;
    ZebSdkLibrary& sdk = ZebSdkLibrary::instance();
    if (zkInitSdk(sdk, ZebUtil::getGenTLSearchPath())) {
        const ZK_BUFFER_INFO source = record(bayer.data(), kBayerRG8, bayer.size());
        convertResult = ZKUtilBufferBayerToRGB32(source, converted.data(), converted.size());
        if (convertResult == 0) {
            converts = true;
            conversion = measure(qMax(5, frames / 4), [&] {
                ZKUtilBufferBayerToRGB32(source, converted.data(), converted.size());
            });
        }
    }
    boxCloser.stop();

    // The display images: 32-bit B,G,R,unused and 8-bit grey.
    std::vector<uchar> display(size_t(kWidth) * kHeight * 4);
    paintScene(display.data());
    std::vector<uchar> grey(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = display[i * 4 + 1];

    ZebImageViewWidget view;
    view.setImageSize(kWidth, kHeight);
    view.show();
    for (int i = 0; i < 5 && view.renderWidget()->size() != kView; ++i) {
        view.resize(view.size() + kView - view.renderWidget()->size());
        QCoreApplication::processEvents();
    }
    ZebImageViewRenderer* renderer = view.renderWidget();
    std::printf("render widget %dx%d, platform %s\n", renderer->width(), renderer->height(),
                qPrintable(QGuiApplication::platformName()));

    PaintCounter counter;
    renderer->installEventFilter(&counter);
    bool allPainted = true;
    auto drawTime = [&](const char* zoomSlot, bool centre) {
        QMetaObject::invokeMethod(&view, zoomSlot);
        if (centre) {
            for (QScrollBar* bar : view.findChildren<QScrollBar*>())
                bar->setValue(bar->maximum() / 2);
        }
        QCoreApplication::processEvents();
        for (int i = 0; i < 5; ++i)
            renderer->repaint();
        counter.paints = 0;
        const Timing timing = measure(frames, [&] { renderer->repaint(); });
        allPainted = allPainted && counter.paints == frames;
        return timing;
    };
    auto keepGrab = [&](const QString& name) {
        if (grabFolder.isEmpty())
            return;
        QDir().mkpath(grabFolder);
        view.grab().save(grabFolder + QLatin1Char('/') + name + QStringLiteral(".png"));
    };

    view.setImage(record(display.data(), kBayerRG8, display.size()));
    const Timing colourFit = drawTime("_onZoomFitToScreen", false);
    const double fitZoom = view.zoomPercentage();
    keepGrab(QStringLiteral("bench-colour-fit"));
    const Timing colourFull = drawTime("_onResetZoom", true);
    keepGrab(QStringLiteral("bench-colour-100"));

    view.setImage(record(grey.data(), kMono8, grey.size()));
    const Timing greyFit = drawTime("_onZoomFitToScreen", false);
    keepGrab(QStringLiteral("bench-grey-fit"));
    const Timing greyFull = drawTime("_onResetZoom", true);
    keepGrab(QStringLiteral("bench-grey-100"));

    std::printf("image %dx%d into a %dx%d view, %d frames each (median, best) in ms:\n", kWidth, kHeight,
                kView.width(), kView.height(), frames);
    std::printf("  draw 32-bit RGB at fit (%.2f %%):   %8.3f  %8.3f\n", fitZoom, colourFit.medianMs, colourFit.minMs);
    std::printf("  draw 32-bit RGB at 100 %%:          %8.3f  %8.3f\n", colourFull.medianMs, colourFull.minMs);
    std::printf("  draw 8-bit grey at fit (%.2f %%):   %8.3f  %8.3f\n", fitZoom, greyFit.medianMs, greyFit.minMs);
    std::printf("  draw 8-bit grey at 100 %%:          %8.3f  %8.3f\n", greyFull.medianMs, greyFull.minMs);
    if (!allPainted)
        std::printf("warning: some repaints did not paint\n");
    if (converts) {
        std::printf("  Bayer-to-RGB32 conversion (BayerRG8): %8.3f  %8.3f\n", conversion.medianMs, conversion.minMs);
        const double worst = std::max(colourFit.medianMs, colourFull.medianMs);
        std::printf("drawing / converting: %.2f (%s)\n", worst / conversion.medianMs,
                    worst <= conversion.medianMs ? "drawing costs no more than converting"
                                                 : "drawing costs more than converting");
    } else {
        std::printf("  Bayer-to-RGB32 conversion: not available yet (ZKUtilBufferBayerToRGB32 returned %d)\n",
                    convertResult);
    }

    zkCloseSdk(sdk);
    return 0;
}
