#pragma once

#include "ZebPixelHistogramData.h"
#include "zkapi.h"

#include <QMutex>
#include <QRect>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

class ZebPixelExtractionThread;
class ZebPixelHistogramModel;
class ZebPixelHistogramStatModel;

namespace Ui {
class ZebPixelHistogramWidget;
}

// How the pixel values of the live image, or of a rectangle of it, are
// distributed: curves, a table of counts and per-band statistics. The
// counting runs in an extraction thread; its counts reach the models in the
// GUI thread as copies. A separate window that deletes itself when closed.
class ZebPixelHistogramWidget : public QWidget
{
    Q_OBJECT

public:
    ZebPixelHistogramWidget(const QString& cameraName, QWidget* parent = nullptr);
    ~ZebPixelHistogramWidget() override;

    // Called for every displayed image while the record's memory is
    // current; the samples are copied before it returns. bitCount: the
    // camera's pixel size (0, 8, 10, 12 or 16).
    void onNewImage(const ZK_BUFFER_INFO& image, qint64 bitCount);

    ZebPixelExtractionThread* extractionThread() const { return m_thread; }
    // Images handed to onNewImage since the window was made.
    quint64 imagesFed() const { return m_imagesFed; }
    ZebPixelHistogramModel* histogramModel() const { return m_histogramModel; }
    ZebPixelHistogramStatModel* statModel() const { return m_statModel; }

    // The format the models show: a 16-bit code narrowed by the bit count.
    static quint64 shownFormat(quint64 format, qint64 bitCount);

private slots:
    void on_chkFullAOI_toggled(bool checked);
    void onSpinBoxValueChanged(int value);
    void onPixelStatChanged(int col, double average, int modalPixel, int modalPixelCount);
    // Extraction thread.
    void onPixelCountExtracted(QRect rect, qulonglong* pixelCountData0, qulonglong* pixelCountData1,
                               qulonglong* pixelCountData2, int bins);

private:
    void _applyImageFormat(quint64 width, quint64 height, quint64 format, qint64 bitCount);
    void _deliverCounts();
    QRect _spinRegion() const;

    QScopedPointer<Ui::ZebPixelHistogramWidget> m_ui;
    quint64 m_lastFormat = 0;
    qint64 m_lastBitCount = 0;
    QRect m_fullRegion;
    quint64 m_imagesFed = 0;
    ZebPixelExtractionThread* m_thread = nullptr;
    ZebPixelHistogramModel* m_histogramModel = nullptr;
    ZebPixelHistogramStatModel* m_statModel = nullptr;

    // The newest counts on their way to the GUI thread; one delivery is
    // posted at a time, so a slow GUI sees the latest and nothing queues up.
    QMutex m_countsLock;
    ZebPixelHistogramData m_latestCounts;
    bool m_deliveryPosted = false;
};
