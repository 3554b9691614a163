// Draws 2448 x 2048 display images into 1600 x 1000 image views as the
// camera window does, one repaint per new image, and compares the cost
// with a single-thread memcpy of the view's pixel bytes.
//
// First every view's rendering is checked against a plain nearest-pixel
// reference. Then, in rounds, each contender (32-bit colour and 8-bit grey
// at fit and at 100 %, and the memcpy) runs once per round in shuffled
// order on images that rotate through more memory than the last-level
// cache, 15 ms apart (one display interval); the figures are medians over
// the rounds. Run on the offscreen platform, it then runs itself again
// under Xvfb (QT_QPA_PLATFORM=xcb) when Xvfb is installed, where a repaint
// also pushes the pixels to the X server, and prints those figures too.
//
//   bench_image_view [--rounds N] [--grab FOLDER] [--soak FRAMES]
//
// Last, 20000 repaints with new images (by default) show that memory stays flat.
//
// Exits 1 when a rendering differs from the reference or the offscreen
// target (drawing at fit at most twice the memcpy) is missed.

#include "ZebImageViewController.h"
#include "ZebImageViewRenderer.h"
#include "ZebImageViewWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

constexpr int kWidth = 2448;
constexpr int kHeight = 2048;
constexpr QSize kView(1600, 1000);
constexpr quint64 kBayerRG8 = 0x01080009;
constexpr quint64 kMono8 = 0x01080001;
constexpr int kImages = 4; // 4 x 20 MB colour: well beyond the last-level cache

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void pause15()
{
    timespec t {0, 15 * 1000 * 1000};
    while (nanosleep(&t, &t) != 0) {
    }
}

// A picture to look at: gradient, shapes, text and one-pixel checks; the
// index moves the shapes so that no two images are alike.
void paintScene(uchar* bgrx, int index)
{
    QImage scene(bgrx, kWidth, kHeight, kWidth * 4, QImage::Format_RGB32);
    QPainter p(&scene);
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    gradient.setColorAt(0, QColor(20, 40, 120));
    gradient.setColorAt(1, QColor(200, 120, 30));
    p.fillRect(scene.rect(), gradient);
    p.setPen(QPen(Qt::white, 3));
    for (int x = index * 20; x < kWidth; x += 200)
        p.drawLine(x, 0, x, kHeight);
    for (int y = index * 20; y < kHeight; y += 200)
        p.drawLine(0, y, kWidth, y);
    p.setBrush(QColor(230, 30, 30));
    p.drawEllipse(QPoint(600 + index * 40, 600), 300, 300);
    p.setBrush(QColor(30, 200, 60));
    p.drawRect(1300, 300 + index * 40, 700, 500);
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

long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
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

// What the renderer must show: destination pixel (x, y) is image pixel
// (source.x + floor((x + 0.5) * source.width / destination.width), likewise
// for y), black outside the image; grey beyond the destination.
QImage reference(const ZK_BUFFER_INFO& image, const QRect& source, const QRect& destination, const QSize& size)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(QColor(128, 128, 128));
    const bool grey = image.pixelType == kMono8;
    const auto* bits = static_cast<const uchar*>(image.data);
    for (int y = 0; y < qMin(destination.height(), size.height()); ++y) {
        const qint64 iy = source.y() + (2 * qint64(y) + 1) * source.height() / (2 * qint64(destination.height()));
        auto* line = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < qMin(destination.width(), size.width()); ++x) {
            const qint64 ix = source.x() + (2 * qint64(x) + 1) * source.width() / (2 * qint64(destination.width()));
            if (ix < 0 || iy < 0 || ix >= kWidth || iy >= kHeight) {
                line[x] = 0xFF000000u;
                continue;
            }
            const size_t i = size_t(iy) * kWidth + size_t(ix);
            if (grey) {
                const quint32 g = bits[i];
                line[x] = 0xFF000000u | g | (g << 8) | (g << 16);
            } else {
                line[x] = 0xFF000000u | reinterpret_cast<const quint32*>(bits)[i];
            }
        }
    }
    return out;
}

struct View {
    const char* name;
    bool colour;
    bool fit;
    std::unique_ptr<ZebImageViewWidget> widget;
};

// The offscreen figures and, under Xvfb, the same run on a real X server.
QByteArray runUnderXvfb(const QStringList& arguments)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return QByteArray("Xvfb not installed: no figures under a real X server.\n");
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1920x1200x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    if (!server.waitForStarted(5000))
        return QByteArray("Xvfb did not start.\n");
    QByteArray display;
    QElapsedTimer wait;
    wait.start();
    while (!display.contains('\n') && wait.elapsed() < 10000 && server.state() == QProcess::Running) {
        server.waitForReadyRead(100);
        display += server.readAllStandardOutput();
    }
    QByteArray out;
    if (display.trimmed().isEmpty()) {
        out = "Xvfb gave no display number.\n";
    } else {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display.trimmed()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        child.waitForFinished(600000);
        out = child.readAll();
    }
    server.terminate();
    if (!server.waitForFinished(5000))
        server.kill();
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int rounds = 40;
    int soak = 20000;
    QString grabFolder;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = qMax(5, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--grab") && i + 1 < args.size())
            grabFolder = args.at(++i);
        else if (args.at(i) == QLatin1String("--soak") && i + 1 < args.size())
            soak = qMax(0, args.at(++i).toInt());
    }
    const QString platform = QGuiApplication::platformName();

    // The display images: 32-bit B,G,R,unused and 8-bit grey.
    std::vector<std::vector<uchar>> colour(kImages), grey(kImages);
    for (int k = 0; k < kImages; ++k) {
        colour[size_t(k)].resize(size_t(kWidth) * kHeight * 4);
        paintScene(colour[size_t(k)].data(), k);
        grey[size_t(k)].resize(size_t(kWidth) * kHeight);
        for (size_t i = 0; i < grey[size_t(k)].size(); ++i)
            grey[size_t(k)][i] = colour[size_t(k)][i * 4 + 1];
    }
    auto imageRecord = [&](bool isColour, int k) {
        return isColour ? record(colour[size_t(k)].data(), kBayerRG8, colour[size_t(k)].size())
                        : record(grey[size_t(k)].data(), kMono8, grey[size_t(k)].size());
    };

    std::vector<View> views;
    views.push_back({"32-bit colour at fit", true, true, nullptr});
    views.push_back({"32-bit colour at 100 %", true, false, nullptr});
    views.push_back({"8-bit grey at fit", false, true, nullptr});
    views.push_back({"8-bit grey at 100 %", false, false, nullptr});
    for (View& v : views) {
        v.widget.reset(new ZebImageViewWidget);
        v.widget->setImageSize(kWidth, kHeight);
        v.widget->show();
        for (int i = 0; i < 5 && v.widget->renderWidget()->size() != kView; ++i) {
            v.widget->resize(v.widget->size() + kView - v.widget->renderWidget()->size());
            QCoreApplication::processEvents();
        }
        QMetaObject::invokeMethod(v.widget.get(), v.fit ? "_onZoomFitToScreen" : "_onResetZoom");
        v.widget->setImage(imageRecord(v.colour, 0));
        if (!v.fit) {
            for (QScrollBar* bar : v.widget->findChildren<QScrollBar*>())
                bar->setValue(bar->maximum() / 2);
        }
        QCoreApplication::processEvents();
    }
    const QSize rendered = views.front().widget->renderWidget()->size();
    std::printf("platform %s: render widgets %dx%d, fit zoom %.2f %%, %d images of %dx%d rotating\n",
                qPrintable(platform), rendered.width(), rendered.height(), views.front().widget->zoomPercentage(),
                kImages, kWidth, kHeight);

    // Check every view against the reference, with every image.
    bool ok = rendered == kView;
    if (!ok)
        std::printf("CHECK FAILED  the render widget is %dx%d, not %dx%d\n", rendered.width(), rendered.height(),
                    kView.width(), kView.height());
    for (View& v : views) {
        ZebImageViewRenderer* r = v.widget->renderWidget();
        for (int k = 0; k < kImages && ok; ++k) {
            v.widget->setImage(imageRecord(v.colour, k));
            QImage drawn(r->size(), QImage::Format_RGB32);
            drawn.fill(Qt::magenta);
            r->render(&drawn);
            const QImage expected = reference(r->image(), r->sourceRect(), r->destinationRect(), r->size());
            if (drawn != expected) {
                std::printf("CHECK FAILED  %s, image %d: the drawing differs from the nearest-pixel reference\n",
                            v.name, k);
                ok = false;
            }
        }
        if (!grabFolder.isEmpty()) {
            QDir().mkpath(grabFolder);
            QString file = QString::fromLatin1(v.name).replace(QLatin1Char(' '), QLatin1Char('-'))
                               .remove(QLatin1Char('%'));
            v.widget->grab().save(grabFolder + QStringLiteral("/bench-") + file + QStringLiteral(".png"));
        }
    }
    if (!ok)
        return 1;

    // Timing: a new image into each view, one repaint, 15 ms apart.
    const size_t viewBytes = size_t(kView.width()) * kView.height() * 4;
    std::vector<std::vector<uchar>> copySources(kImages * 3, std::vector<uchar>(viewBytes, 1));
    std::vector<uchar> copyTarget(viewBytes, 2);
    const int contenders = int(views.size()) + 1; // the last: memcpy
    std::vector<std::vector<double>> ms(static_cast<size_t>(contenders));
    std::vector<int> order(static_cast<size_t>(contenders));
    for (int i = 0; i < contenders; ++i)
        order[size_t(i)] = i;
    std::mt19937 random(4711);
    int image = 0, source = 0;
    bool allPainted = true;
    for (int round = -1; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (int c : order) {
            QElapsedTimer timer;
            if (c < int(views.size())) {
                View& v = views[size_t(c)];
                image = (image + 1) % kImages;
                v.widget->setImage(imageRecord(v.colour, image));
                timer.start();
                v.widget->renderWidget()->repaint();
            } else {
                source = (source + 1) % int(copySources.size());
                timer.start();
                std::memcpy(copyTarget.data(), copySources[size_t(source)].data(), viewBytes);
            }
            const double t = double(timer.nsecsElapsed()) / 1e6;
            if (round >= 0)
                ms[size_t(c)].push_back(t);
            pause15();
        }
    }
    const double copy = median(ms.back());
    std::printf("median of %d rounds, one call each in shuffled order, 15 ms apart (ms):\n", rounds);
    for (size_t i = 0; i < views.size(); ++i)
        std::printf("  draw %-24s %8.3f   %5.2f x memcpy\n", views[i].name, median(ms[i]), median(ms[i]) / copy);
    std::printf("  memcpy %.1f MB, 1 thread    %8.3f\n", double(viewBytes) / 1e6, copy);
    if (!allPainted)
        std::printf("warning: some repaints did not paint\n");

    // Memory over many frames: a new image into the views at fit, one repaint each, back to back.
    long warm = 0, peak = 0;
    if (soak > 0) {
        for (int k = 0; k < soak; ++k) {
            View& v = views[size_t(k % 2 ? 2 : 0)];
            v.widget->setImage(imageRecord(v.colour, k % kImages));
            v.widget->renderWidget()->repaint();
            if (k == soak / 10)
                warm = residentKiB();
            if (k > soak / 10 && k % 500 == 0)
                peak = std::max(peak, residentKiB());
        }
        peak = std::max(peak, residentKiB());
        std::printf("memory: %d repaints with new images, resident %ld KiB after the first tenth, at most %ld KiB after\n",
                    soak, warm, peak);
    }

    if (platform == QLatin1String("offscreen")) {
        const double fit = std::max(median(ms[0]), median(ms[2]));
        const bool met = fit <= 2 * copy;
        std::printf("Targets (offscreen):\n%s drawing a frame at fit at most twice the memcpy: %.2f x\n",
                    met ? "  met    " : "  MISSED ", fit / copy);
        ok = ok && met;
        if (soak > 0) {
            const bool flat = peak - warm < 1024;
            std::printf("%s memory flat over %d repaints: %ld KiB growth (< 1024)\n", flat ? "  met    " : "  MISSED ",
                        soak, peak - warm);
            ok = ok && flat;
        }
        std::printf("\nUnder a real X server:\n");
        std::fflush(stdout);
        QStringList childArgs = args.mid(1);
        childArgs << QStringLiteral("--soak") << QStringLiteral("0");
        const QByteArray child = runUnderXvfb(childArgs);
        std::printf("%s", child.constData());
    }
    return ok ? 0 : 1;
}
