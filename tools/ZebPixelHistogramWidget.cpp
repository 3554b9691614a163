/*
 * Passes live images to an extraction thread and shows the counts that come back. onNewImage
 * updates formats and region limits when the image changes shape, then hands the image over. The
 * thread calls onPixelCountExtracted, which copies the counts and posts _deliverCounts to the GUI
 * thread; that fills the histogram model, the plot reacts, and its pixelStatChanged fills the
 * statistics model. The pending counts and the posted flag are touched by both threads and belong
 * under m_countsLock.
 */
#include "ZebPixelHistogramWidget.h"
#include "ui_ZebPixelHistogramWidget.h"

#include "ZebPixelExtractionThread.h"
#include "ZebPixelHistogramModel.h"
#include "ZebPixelHistogramStatModel.h"
#include "ZebUtil.h"

#include <QHeaderView>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QMutexLocker>
#include <QSignalBlocker>

#include <utility>

namespace {

const QString kHeaderStyle = QStringLiteral("QHeaderView::section { background-color:rgb(240, 240, 240) }");

void setupTable(QTableView* view)
{
    view->setStyleSheet(kHeaderStyle);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setHighlightSections(false);
    view->setSortingEnabled(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Means with two decimals, so the column reads evenly.
class MeanDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // Only doubles are formatted here, with the decimal sign of the locale: 1.756 reads 1.76
        // where that is a point.
        if (value.userType() == QMetaType::Double)
            return locale.toString(value.toDouble(), 'f', 2);
        return QStyledItemDelegate::displayText(value, locale);
    }
};

// Makes a copy of its own of one band's array; a null pointer gives an empty vector, which the
// plot treats as all zeros.
QVector<quint64> copyOf(const qulonglong* counts, int bins)
{
    return counts ? QVector<quint64>(counts, counts + bins) : QVector<quint64>();
}

} // namespace

ZebPixelHistogramWidget::ZebPixelHistogramWidget(const QString& cameraName, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(new Ui::ZebPixelHistogramWidget)
{
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("Pixel Histogram (") + cameraName + QStringLiteral(")"));
    // Closing the window deletes it, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    m_histogramModel = new ZebPixelHistogramModel(m_ui->tableViewPixel);
    m_ui->tableViewPixel->setModel(m_histogramModel);
    // Table and plot share one model, so a single setData call updates both.
    m_ui->graphView->setModel(m_histogramModel);
    m_statModel = new ZebPixelHistogramStatModel(m_ui->tableViewStat);
    m_ui->tableViewStat->setModel(m_statModel);

    setupTable(m_ui->tableViewStat);
    m_ui->tableViewStat->horizontalHeader()->setFixedHeight(28);
    m_ui->tableViewStat->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_ui->tableViewStat->setItemDelegateForColumn(1, new MeanDelegate(m_ui->tableViewStat));
    setupTable(m_ui->tableViewPixel);
    // Value and counts share the width: the table reads as one list.
    m_ui->tableViewPixel->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    m_thread = new ZebPixelExtractionThread;
    // A direct connection runs the slot in the emitting thread while the arrays still hold this
    // count. A queued one would deliver bare pointers after the thread had moved on. Connecting
    // before the start means no count is missed.
    connect(m_thread, &ZebPixelExtractionThread::pixelCountReady, this,
            &ZebPixelHistogramWidget::onPixelCountExtracted, Qt::DirectConnection);
    m_thread->startExtraction(QThread::InheritPriority);

    for (QSpinBox* box : {m_ui->spinOffsetX, m_ui->spinOffsetY, m_ui->spinWidth, m_ui->spinHeight})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &ZebPixelHistogramWidget::onSpinBoxValueChanged);
    connect(m_ui->graphView, &ZebPixelHistogramPlot::pixelStatChanged, this,
            &ZebPixelHistogramWidget::onPixelStatChanged);
}

// The thread has to end before the members are destroyed, because its slot uses m_countsLock and
// m_latestCounts.
ZebPixelHistogramWidget::~ZebPixelHistogramWidget()
{
    // Joins the thread: nothing reaches this window afterwards.
    delete m_thread;
    m_thread = nullptr;
}

// Narrows a 16-bit code to the bits the camera really delivers: 0x01100007 becomes 0x01100003 for
// 10 bits and 0x01100005 for 12. Other bit counts, and codes not listed, come back as toPfnc gives
// them.
quint64 ZebPixelHistogramWidget::shownFormat(quint64 format, qint64 bitCount)
{
    const quint64 code = ZebUtil::toPfnc(format);
    if (bitCount != 10 && bitCount != 12)
        return code;
    const bool ten = bitCount == 10;
    switch (code) {
    case 0x01100007: return ten ? 0x01100003 : 0x01100005; // Mono16
    case 0x0110002E: return ten ? 0x0110000C : 0x01100010; // BayerGR16
    case 0x0110002F: return ten ? 0x0110000D : 0x01100011; // BayerRG16
    case 0x01100030: return ten ? 0x0110000E : 0x01100012; // BayerGB16
    case 0x01100031: return ten ? 0x0110000F : 0x01100013; // BayerBG16
    default: return code;
    }
}

void ZebPixelHistogramWidget::onNewImage(const ZK_BUFFER_INFO& image, qint64 bitCount)
{
    ++m_imagesFed;
    const quint64 format = ZebUtil::toPfnc(image.pixelType);
    // While size, format and bit count stay the same, the image goes out with a null rectangle;
    // region changes in between travel through setRoi. Only a changed image brings its region
    // along.
    if (qint64(image.width) == m_fullRegion.width() && qint64(image.height) == m_fullRegion.height()
        && format == m_lastFormat && bitCount == m_lastBitCount) {
        m_thread->setImage(image, QRect());
        return;
    }
    // This has to run before the region is read below, as it sets m_fullRegion and pulls the spin
    // boxes inside the new limits.
    _applyImageFormat(image.width, image.height, format, bitCount);
    m_lastFormat = format;
    m_lastBitCount = bitCount;
    m_thread->setImage(image, m_ui->chkFullAOI->isChecked() ? m_fullRegion : _spinRegion());
}

void ZebPixelHistogramWidget::_applyImageFormat(quint64 width, quint64 height, quint64 format, qint64 bitCount)
{
    const quint64 shown = shownFormat(format, bitCount);
    // The statistics rows are made first, so numbers the plot reports in answer to the histogram
    // model find a row to go to.
    m_statModel->setHeaderData(0, Qt::Vertical, qulonglong(shown), ZebPixelHistogramStatModel::FormatRole);
    m_histogramModel->setHeaderData(0, Qt::Horizontal, qulonglong(shown), ZebPixelHistogramModel::FormatRole);
    m_ui->tableViewPixel->resizeColumnsToContents();

    const int w = int(std::min<quint64>(width, 99999));
    const int h = int(std::min<quint64>(height, 99999));
    // This keeps the real image size, without the 99999 cap of the spin boxes, because onNewImage
    // compares the next image with it.
    m_fullRegion = QRect(0, 0, int(width), int(height));
    // The image's own region follows in onNewImage; limits alone count nothing.
    const QSignalBlocker blockX(m_ui->spinOffsetX);
    const QSignalBlocker blockY(m_ui->spinOffsetY);
    const QSignalBlocker blockW(m_ui->spinWidth);
    const QSignalBlocker blockH(m_ui->spinHeight);
    // A lower maximum also pulls in the current value: a width of 1920 becomes 640 for an image
    // 640 wide. Without the blockers each such step would send a half-adjusted rectangle to the
    // thread.
    m_ui->spinWidth->setRange(1, std::max(1, w));
    m_ui->spinHeight->setRange(1, std::max(1, h));
    m_ui->spinOffsetX->setRange(0, w);
    m_ui->spinOffsetY->setRange(0, h);
}

QRect ZebPixelHistogramWidget::_spinRegion() const
{
    // Each box is limited on its own, so offset and size together can reach past the image edge;
    // the rectangle is passed on untrimmed.
    return QRect(m_ui->spinOffsetX->value(), m_ui->spinOffsetY->value(), m_ui->spinWidth->value(),
                 m_ui->spinHeight->value());
}

// setupUi connects this slot by its name, so renaming it or the check box breaks the link.
void ZebPixelHistogramWidget::on_chkFullAOI_toggled(bool checked)
{
    for (QSpinBox* box : {m_ui->spinOffsetX, m_ui->spinOffsetY, m_ui->spinWidth, m_ui->spinHeight})
        box->setEnabled(!checked);
    m_thread->setRoi(checked ? m_fullRegion : _spinRegion());
}

void ZebPixelHistogramWidget::onSpinBoxValueChanged(int value)
{
    Q_UNUSED(value)
    m_thread->setRoi(_spinRegion());
}

void ZebPixelHistogramWidget::onPixelStatChanged(int col, double average, int modalPixel, int modalPixelCount)
{
    // Model columns count bands from 1, statistics rows from 0. A band without a row gives an
    // invalid index, which setData refuses.
    const int row = col - 1;
    m_statModel->setData(m_statModel->index(row, 1), average);
    // The count arrives squeezed into an int; going through quint32 restores values above
    // 2147483647, so -1294967296 is read as 3000000000.
    m_statModel->setData(m_statModel->index(row, 2), qulonglong(quint32(modalPixelCount)));
    m_statModel->setData(m_statModel->index(row, 3), uint(modalPixel));
}

void ZebPixelHistogramWidget::onPixelCountExtracted(QRect rect, qulonglong* pixelCountData0,
                                                    qulonglong* pixelCountData1, qulonglong* pixelCountData2,
                                                    int bins)
{
    // The thread reuses its arrays once this returns: copy them.
    ZebPixelHistogramData counts;
    counts.region = rect;
    counts.band0 = copyOf(pixelCountData0, bins);
    counts.band1 = copyOf(pixelCountData1, bins);
    counts.band2 = copyOf(pixelCountData2, bins);
    bool post = false;
    {
        // If three counts arrive before the GUI thread gets round to them, the first posts a
        // delivery and the other two only replace the data, so the third is shown. The copying is
        // done before the lock is taken, which keeps it short.
        QMutexLocker locker(&m_countsLock);
        m_latestCounts = std::move(counts);
        post = !m_deliveryPosted;
        m_deliveryPosted = true;
    }
    if (post)
        QMetaObject::invokeMethod(this, &ZebPixelHistogramWidget::_deliverCounts, Qt::QueuedConnection);
}

void ZebPixelHistogramWidget::_deliverCounts()
{
    ZebPixelHistogramData counts;
    {
        // Data and flag are taken in one locked step: a count that arrives afterwards finds the
        // flag cleared and posts its own delivery.
        QMutexLocker locker(&m_countsLock);
        counts = std::move(m_latestCounts);
        m_latestCounts = ZebPixelHistogramData();
        m_deliveryPosted = false;
    }
    // Done outside the lock, because this call also updates the plot and the statistics and would
    // otherwise hold up the extraction thread.
    m_histogramModel->setData(QModelIndex(), QVariant::fromValue(counts), ZebPixelHistogramModel::CountsRole);
}
