// The colour correction's cost on a 2448 x 2048 BGRA record that shows the
// 24-patch chart across the full width (patch squares of side 136):
// one memcpy of the record (the reference), setLiveImage (the window takes
// the record as its source image and shows it), and "Generate CCM" (the
// measurement of the 24 patches, the fit and the result chart): the
// fastest of repeated runs, with the ratios to the memcpy.
//
// Targets: setLiveImage within 4 x the memcpy, Generate within 1 x.
// Exits 1 when a target is missed or the result is not the identity.
//
//   bench_color_correction

#include "CustomScene.h"
#include "ZebColorCorrection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 2448;
constexpr int kHeight = 2048;
constexpr int kRuns = 25;
constexpr quint64 kBayerRG8 = 0x01080009;
const char* const kColours[24] = {"#745143", "#c79381", "#5b7a9c", "#5a6c40", "#8280b0", "#5cbeac",
                                  "#e07c2f", "#445baa", "#c65261", "#5e3a6a", "#9fbd3f", "#e6a227",
                                  "#233f93", "#43954a", "#b43139", "#eec614", "#c15497", "#0088aa",
                                  "#f5f5f3", "#c8caca", "#a1a3a3", "#79797a", "#525456", "#313133"};

template <typename Prepare, typename F>
double fastestMs(Prepare&& prepare, F&& run)
{
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void sceneMouse(QGraphicsScene* scene, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setButton(Qt::LeftButton);
    event.setButtons(buttons);
    QApplication::sendEvent(scene, &event);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);

    // The chart across the full width: cells of 408, squares of 136.
    const QRect chart(0, 208, kWidth, kWidth * 2 / 3);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    {
        QPainter painter(&image);
        const int cell = chart.width() / 6;
        for (int p = 0; p < 24; ++p)
            painter.fillRect(chart.x() + cell * (p % 6), chart.y() + cell * (p / 6), cell, cell, QColor(kColours[p]));
    }
    const size_t bytes = size_t(kWidth) * kHeight * 4;
    std::vector<unsigned char> source(bytes), target(bytes);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(source.data() + size_t(y) * kWidth * 4, image.constScanLine(y), size_t(kWidth) * 4);

    ZebColorCorrection window(nullptr, QStringLiteral("bench"), nullptr);
    window.resize(760, 820);
    window.show();
    QApplication::processEvents();

    const double copyMs = fastestMs([] {}, [&] { std::memcpy(target.data(), source.data(), bytes); });

    ZK_BUFFER_INFO record;
    const auto prepare = [&] {
        std::memset(&record, 0, sizeof record);
        auto* data = new unsigned char[bytes];
        std::memcpy(data, source.data(), bytes);
        record.data = data;
        record.width = kWidth;
        record.height = kHeight;
        record.size = bytes;
        record.pixelType = kBayerRG8;
    };
    const double liveMs = fastestMs(prepare, [&] { window.setLiveImage(&record); });

    CustomScene* scene = window.sourceScene();
    sceneMouse(scene, QEvent::GraphicsSceneMousePress, chart.topLeft(), Qt::LeftButton);
    sceneMouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(chart.right() + 1, chart.bottom() + 1), Qt::LeftButton);
    sceneMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(chart.right() + 1, chart.bottom() + 1), Qt::NoButton);
    const QList<QGraphicsRectItem*> patches = scene->patches();
    if (patches.size() != 24 || int(patches.first()->rect().width()) != 136) {
        std::printf("the chart was not laid: %d squares\n", int(patches.size()));
        return 1;
    }
    auto* generate = window.findChild<QAbstractButton*>(QStringLiteral("GenerateCCM"));
    const double generateMs = fastestMs([] {}, [&] { generate->click(); });
    const QVector<double> values = window.matrixValues();
    bool identity = values.size() == 12;
    for (int i = 0; identity && i < 12; ++i)
        identity = std::abs(values.at(i) - (i < 9 && i % 4 == 0 ? 1.0 : 0.0)) < 1e-9;
    if (!identity) {
        std::printf("the chart did not give the identity\n");
        return 1;
    }

    const double liveRatio = liveMs / copyMs;
    const double generateRatio = generateMs / copyMs;
    std::printf("memcpy of the record     %8.3f ms\n", copyMs);
    std::printf("setLiveImage             %8.3f ms  %5.2f x memcpy (target <= 4)\n", liveMs, liveRatio);
    std::printf("Generate CCM             %8.3f ms  %5.2f x memcpy (target <= 1)\n", generateMs, generateRatio);
    const bool ok = liveRatio <= 4.0 && generateRatio <= 1.0;
    std::printf("%s\n", ok ? "targets met" : "TARGET MISSED");
    return ok ? 0 : 1;
}
