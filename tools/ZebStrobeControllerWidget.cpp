/*
 * Four like rows edit the strobe channels, and a row is tied to its plot line only by the row's
 * label text. A new duration, delay or polarity runs through a slot, which turns sender() into a
 * channel number, and then through an _apply function that redraws the line and writes to the
 * camera. In the other direction _onFeatureInvalidated reads the changed value and calls the same
 * _apply functions with writing turned off. The three values are addressed through StrobeSelector,
 * so the selector has to be set or read before them.
 */
#include "ZebStrobeControllerWidget.h"
#include "ui_ZebStrobeControllerWidget.h"

#include "ZebDoubleSliderBox.h"
#include "ZebFeatureData.h"
#include "ZebFeatureManager.h"
#include "ZebLineStatusBar.h"
#include "ZebStrobeControlPlot.h"

#include <QColorDialog>
#include <QPainter>
#include <QSignalBlocker>

namespace {
// Indexed by channel. White is left out because _readCamera gives it to the exposure line.
const QColor kDefaultColors[] = {Qt::red, Qt::blue, Qt::yellow, Qt::green};
// Combo box indices by channel, not pen styles: the pen style is the index plus 1, so 0, 4, 1, 3
// give solid, dash-dot-dot, dash and dash-dot.
const int kDefaultStyles[] = {0, 4, 1, 3};
} // namespace

ZebStrobeControllerWidget::ZebStrobeControllerWidget(ZebFeatureManager* featureManager, const QString& cameraName,
                                                     QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui::ZebStrobeControllerWidget)
    , m_featureManager(featureManager)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Strobe Controller (") + cameraName + QLatin1Char(')'));
    // Closing the window deletes the object, so it must be created with new, and a pointer kept
    // elsewhere dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    QLabel* const labels[] = {ui->lblStrobe0, ui->lblStrobe1, ui->lblStrobe2, ui->lblStrobe3};
    QCheckBox* const inverters[] = {ui->cmbInv0, ui->cmbInv1, ui->cmbInv2, ui->cmbInv3};
    QComboBox* const styles[] = {ui->cmbLineStyle0, ui->cmbLineStyle1, ui->cmbLineStyle2, ui->cmbLineStyle3};
    QToolButton* const colors[] = {ui->btnColor0, ui->btnColor1, ui->btnColor2, ui->btnColor3};
    for (int k = 0; k < kChannels; ++k) {
        m_label[k] = labels[k];
        m_inverter[k] = inverters[k];
        m_lineStyle[k] = styles[k];
        m_color[k] = colors[k];
        // Slider first, 22 px high, as every control of the row.
        for (int column : {4, 5}) {
            // Column 4 holds the duration and column 5 the delay. Channel k sits in grid row k +
            // 2, so channel 3 lands in row 5.
            auto* box = new ZebDoubleSliderBox(ui->grpStrobeControl, true);
            box->setObjectName(QString::fromLatin1(column == 4 ? "sbDuration%1" : "sbDelay%1").arg(k));
            box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            box->setFocusPolicy(Qt::StrongFocus);
            box->setFixedHeight(22);
            ui->gridLayout->addWidget(box, k + 2, column);
            (column == 4 ? m_duration[k] : m_delay[k]) = box;
        }
    }
    ui->gridLayout->setColumnStretch(4, 1);
    ui->gridLayout->setColumnStretch(5, 1);

    // The controls are connected before they are filled, which is why _fillRow and _initLineStyles
    // block their signals.
    for (int k = 0; k < kChannels; ++k)
        connect(m_delay[k], &ZebDoubleSliderBox::valueChanged, this, &ZebStrobeControllerWidget::_onDelayValueChange);
    for (int k = 0; k < kChannels; ++k)
        connect(m_duration[k], &ZebDoubleSliderBox::valueChanged, this,
                &ZebStrobeControllerWidget::_onDurationValueChange);
    for (int k = 0; k < kChannels; ++k)
        connect(m_inverter[k], &QCheckBox::toggled, this, &ZebStrobeControllerWidget::_onInvCheckBoxChange);
    for (int k = 0; k < kChannels; ++k)
        connect(m_lineStyle[k], QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &ZebStrobeControllerWidget::_onLineStyleCheckBoxChange);
    for (int k = 0; k < kChannels; ++k)
        connect(m_color[k], &QToolButton::clicked, this, &ZebStrobeControllerWidget::_onColorButtonClicked);
    connect(ui->StrobeControlPlot, &ZebStrobeControlPlot::lineHovered, this, &ZebStrobeControllerWidget::_onLineHovered);
    connect(m_featureManager, &ZebFeatureManager::featureInvalidated, this,
            &ZebStrobeControllerWidget::_onFeatureInvalidated);

    // Must run before the two calls below: it puts the channel names into the labels, and both
    // calls look up their plot lines by those names.
    _readCamera();
    _initLineStyles();
    _initColors();
}

ZebStrobeControllerWidget::~ZebStrobeControllerWidget()
{
    delete ui;
}

ZebStrobeControlPlot* ZebStrobeControllerWidget::plot() const
{
    return ui->StrobeControlPlot;
}

// The label text doubles as the key of the plot line, so changing a label alone would cut the row
// off from its line.
QString ZebStrobeControllerWidget::_lineName(int channel) const
{
    return m_label[channel]->text();
}

// Finds the row by comparing the pointer with the five controls of each channel. Anything else,
// null included, gives -1, which the callers treat as "do nothing".
int ZebStrobeControllerWidget::_channelOf(QObject* widget) const
{
    for (int k = 0; k < kChannels; ++k) {
        if (widget == m_duration[k] || widget == m_delay[k] || widget == m_inverter[k] || widget == m_lineStyle[k]
            || widget == m_color[k])
            return k;
    }
    return -1;
}

// Looks up the feature handles, draws the exposure line, then steps the selector through its
// entries to read each channel's values. The selector is left on the last entry that accepted the
// selection, so later writes select their own channel first.
void ZebStrobeControllerWidget::_readCamera()
{
    m_strobeSelector = m_featureManager->FindByName(QStringLiteral("StrobeSelector"));
    m_strobeDuration = m_featureManager->FindByName(QStringLiteral("StrobeDuration"));
    m_strobeDelay = m_featureManager->FindByName(QStringLiteral("StrobeDelay"));
    m_strobePolarity = m_featureManager->FindByName(QStringLiteral("StrobePolarity"));
    m_exposureTime = m_featureManager->FindByName(QStringLiteral("ExposureTime"));

    ZebStrobeControlPlot* plot = ui->StrobeControlPlot;
    ZebFeatureData exposure;
    if (m_exposureTime)
        m_featureManager->GetData(m_exposureTime, exposure);
    const QString exposureName = QString::fromUtf8(exposure.info.name);
    const double exposureTime = exposure.value.toDouble();
    plot->addLine(exposureName);
    plot->setMaxDuration(exposureName, exposure.info.floatMax);
    plot->setDuration(exposureName, exposureTime);
    plot->setMaxDelay(exposureName, 0);
    // The exposure pulse is pinned to time 0 and active high. The time range set below has the
    // pulse's own length, so an exposure of 5000 µs asks for an axis from 0 to 5000.
    plot->setDelay(exposureName, 0);
    plot->setPolarity(exposureName, 1);
    plot->setLineColor(exposureName, Qt::white);
    plot->setLinePenStyle(exposureName, Qt::SolidLine);
    plot->setTimeRange(0, exposureTime);

    if (!m_strobeSelector)
        return;
    QString name;
    qint64 value = 0;
    // The selector is set by the entry's position i, the same number the _apply functions later
    // pass as the channel.
    for (uint32_t i = 0; m_featureManager->EnumSubFeatures(m_strobeSelector, i, name, value); ++i) {
        // When the selection fails, the camera still addresses the previous channel, and its
        // values would end up under this entry's name.
        if (!m_featureManager->SetValue(m_strobeSelector, int(i), false))
            continue;
        ZebFeatureData duration, delay, polarity;
        m_featureManager->GetData(m_strobeDuration, duration);
        m_featureManager->GetData(m_strobeDelay, delay);
        m_featureManager->GetData(m_strobePolarity, polarity);
        // Polarity arrives as an index into the entry texts. An invalid value becomes -1 and, like
        // an index past the list, falls back to "negative", which _fillRow shows as a checked
        // inverter.
        const int index = polarity.value.isValid() ? polarity.value.toInt() : -1;
        const QString polarityText =
            index >= 0 && index < polarity.entries.size() ? polarity.entries.at(index) : QStringLiteral("negative");
        // Only entries 0 to 3 have a row; a fifth one is not shown.
        if (i < uint32_t(kChannels))
            _fillRow(int(i), name, duration.value.toDouble(), duration.info.floatMax, delay.value.toDouble(),
                     delay.info.floatMax, polarityText);
    }
}

// Shows one channel in its row and creates its plot line. The channel must be 0 to 3, as it
// indexes the arrays unchecked.
void ZebStrobeControllerWidget::_fillRow(int channel, const QString& name, double duration, double maxDuration,
                                         double delay, double maxDelay, const QString& polarity)
{
    // An exact, case-sensitive match: any other text, "Positive" included, counts as active low.
    const bool activeHigh = polarity == QLatin1String("positive");
    m_label[channel]->setText(name);
    {
        // Shown as read: nothing goes back to the camera.
        const QSignalBlocker blockDuration(m_duration[channel]);
        const QSignalBlocker blockDelay(m_delay[channel]);
        const QSignalBlocker blockInverter(m_inverter[channel]);
        // The range goes first so that the value meets this channel's limits and not the earlier
        // ones.
        m_duration[channel]->setRange(0, maxDuration, 0, 0);
        m_duration[channel]->setValue(duration);
        m_delay[channel]->setRange(0, maxDelay, 0, 0);
        m_delay[channel]->setValue(delay);
        m_inverter[channel]->setChecked(!activeHigh);
    }
    ZebStrobeControlPlot* plot = ui->StrobeControlPlot;
    // The line has to exist before the setters below, which address it by name.
    plot->addLine(name);
    plot->setMaxDuration(name, maxDuration);
    plot->setDuration(name, duration);
    plot->setMaxDelay(name, maxDelay);
    plot->setDelay(name, delay);
    plot->setPolarity(name, activeHigh ? 1 : 0);
}

// Fills each combo box with five drawn samples and selects the channel's default.
void ZebStrobeControllerWidget::_initLineStyles()
{
    for (int k = 0; k < kChannels; ++k) {
        QComboBox* box = m_lineStyle[k];
        // Adding the first item to an empty combo box changes its current index, which would
        // otherwise run the line style slot in the middle of the setup.
        const QSignalBlocker block(box);
        box->setEditable(false);
        box->setIconSize(QSize(50, 22));
        box->setMinimumWidth(60);
        // Starts at 1 because pen style 0 is Qt::NoPen, which draws nothing. This is the source of
        // the offset of 1 between index and style.
        for (int style = 1; style <= 5; ++style) {
            QPixmap icon(50, 18);
            icon.fill(Qt::white);
            QPainter painter(&icon);
            painter.setPen(QPen(QBrush(Qt::black), 2.5, Qt::PenStyle(style)));
            painter.drawLine(QPointF(2, 10), QPointF(46, 10));
            // Painting has to end before the pixmap is copied into the icon.
            painter.end();
            box->addItem(QIcon(icon), QString());
        }
        box->setCurrentIndex(kDefaultStyles[k]);
        // With the signals blocked, the slot does not pass the default on, so the plot is set
        // here. Channel 1 has index 4 and gets style 5, Qt::DashDotDotLine.
        ui->StrobeControlPlot->setLinePenStyle(_lineName(k), Qt::PenStyle(kDefaultStyles[k] + 1));
    }
}

// Builds the style sheet for a color button: Qt::red gives "background-color:rgb(255, 0, 0);". The
// alpha value is dropped.
QString ZebStrobeControllerWidget::colorStyle(const QColor& color)
{
    return QStringLiteral("background-color:rgb(%1, %2, %3);").arg(color.red()).arg(color.green()).arg(color.blue());
}

void ZebStrobeControllerWidget::_initColors()
{
    for (int k = 0; k < kChannels; ++k) {
        m_color[k]->setStyleSheet(colorStyle(kDefaultColors[k]));
        ui->StrobeControlPlot->setLineColor(_lineName(k), kDefaultColors[k]);
    }
}

// Redraws the channel's line and, if write is set, sends the value on. The range check also
// catches the -1 that _channelOf returns for an unknown sender.
void ZebStrobeControllerWidget::_applyDelay(int channel, double value, bool write)
{
    if (channel < 0 || channel >= kChannels)
        return;
    ui->StrobeControlPlot->setDelay(_lineName(channel), value);
    if (write) {
        // The selector goes first: the delay is stored for whichever channel is selected, so the
        // reverse order would change another channel.
        m_featureManager->SetValue(m_strobeSelector, channel, false);
        m_featureManager->SetValue(m_strobeDelay, value, false);
    }
}

void ZebStrobeControllerWidget::_applyDuration(int channel, double value, bool write)
{
    if (channel < 0 || channel >= kChannels)
        return;
    ui->StrobeControlPlot->setDuration(_lineName(channel), value);
    if (write) {
        m_featureManager->SetValue(m_strobeSelector, channel, false);
        m_featureManager->SetValue(m_strobeDuration, value, false);
    }
}

// The flag has opposite senses on the two sides: a checked box is 0 for the plot, which takes
// "active high", and 1 for the camera, where this class treats nonzero as inverted.
void ZebStrobeControllerWidget::_applyPolarity(int channel, bool checked, bool write)
{
    if (channel < 0 || channel >= kChannels)
        return;
    ui->StrobeControlPlot->setPolarity(_lineName(channel), checked ? 0 : 1);
    if (write) {
        m_featureManager->SetValue(m_strobeSelector, channel, false);
        m_featureManager->SetValue(m_strobePolarity, checked ? 1 : 0, false);
    }
}

// Works only as a slot. In a direct call sender() is null, the channel becomes -1 and nothing
// happens.
void ZebStrobeControllerWidget::_onDelayValueChange(double value)
{
    _applyDelay(_channelOf(sender()), value, true);
}

void ZebStrobeControllerWidget::_onDurationValueChange(double value)
{
    _applyDuration(_channelOf(sender()), value, true);
}

void ZebStrobeControllerWidget::_onInvCheckBoxChange(bool bChecked)
{
    _applyPolarity(_channelOf(sender()), bChecked, true);
}

void ZebStrobeControllerWidget::_onLineStyleCheckBoxChange(int index)
{
    const int channel = _channelOf(sender());
    if (channel >= 0)
        ui->StrobeControlPlot->setLinePenStyle(_lineName(channel), Qt::PenStyle(index + 1));
}

void ZebStrobeControllerWidget::_onColorButtonClicked(bool)
{
    // Taken before the dialog opens, because the dialog runs its own event loop in which other
    // slots can be called.
    QObject* button = sender();
    const QColor color = QColorDialog::getColor();
    const int channel = _channelOf(button);
    // A cancelled dialog returns an invalid color, and the old one stays.
    if (!color.isValid() || channel < 0)
        return;
    m_color[channel]->setStyleSheet(colorStyle(color));
    ui->StrobeControlPlot->setLineColor(_lineName(channel), color);
}

// Brings a value changed on the camera side into the row and the plot. With the selector at 2 and
// a StrobeDelay of 150, m_delay[2] moves to 150 and its line is redrawn, with nothing written
// back.
void ZebStrobeControllerWidget::_onFeatureInvalidated(QString featureName)
{
    const bool polarity = featureName.compare(QLatin1String("StrobePolarity"), Qt::CaseInsensitive) == 0;
    const bool delay = featureName.compare(QLatin1String("StrobeDelay"), Qt::CaseInsensitive) == 0;
    const bool duration = featureName.compare(QLatin1String("StrobeDuration"), Qt::CaseInsensitive) == 0;
    if (!polarity && !delay && !duration)
        return;
    QVariant selected;
    // The notification carries only the feature name, so the selector tells which channel it
    // concerns. If it can't be read, the report is dropped.
    if (!m_featureManager->GetValue(m_strobeSelector, selected))
        return;
    const int channel = int(selected.toLongLong());
    if (channel < 0 || channel >= kChannels)
        return;
    QVariant value;
    if (polarity) {
        m_featureManager->GetValue(m_strobePolarity, value);
        const bool inverted = value.toLongLong() != 0;
        // Two guards stop an echo to the camera: the blocker keeps the control's slot from
        // running, and the false passed to _applyPolarity skips the write. The delay and duration
        // branches do the same.
        const QSignalBlocker block(m_inverter[channel]);
        m_inverter[channel]->setChecked(inverted);
        _applyPolarity(channel, inverted, false);
    } else if (delay) {
        m_featureManager->GetValue(m_strobeDelay, value);
        const QSignalBlocker block(m_delay[channel]);
        m_delay[channel]->setValue(value.toDouble());
        _applyDelay(channel, value.toDouble(), false);
    } else {
        m_featureManager->GetValue(m_strobeDuration, value);
        const QSignalBlocker block(m_duration[channel]);
        m_duration[channel]->setValue(value.toDouble());
        _applyDuration(channel, value.toDouble(), false);
    }
}

void ZebStrobeControllerWidget::_onLineHovered(QString lineId, QString state, QString timeStamp)
{
    ui->statusBar->setLineStatus(lineId, state, timeStamp);
}
