/*
 * Samples the levels of camera lines on a timer and feeds them to a plot of eight traces. Each
 * tick reads one integer feature that holds a bit per line, and each combo box picks the bit that
 * its trace gets. The position in a combo box is the link between the parts: entry 0 is "Off" and
 * entry n + 1 stands for item n of both m_lineNames and m_entryValues. Choices are stored in the
 * settings by line name and restored before the change signals are connected. Start and Pause
 * switch the timer, the buttons and the plot's interactive mode.
 */
#include "ZebLineStatusWidget.h"
#include "ui_ZebLineStatusWidget.h"

#include "ZebFeatureManager.h"
#include "ZebLineStatusBar.h"
#include "ZebLineStatusPlot.h"
#include "ZebSettings.h"

namespace {
// Trace numbers count from 0 in the code but from 1 in the settings, so trace 0 is stored as
// LSGraph1.
QString graphKey(int trace)
{
    return QStringLiteral("LSGraph%1").arg(trace + 1);
}

bool isOff(const QString& name)
{
    return name.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0;
}
} // namespace

// featureManager must not be null, because _setupLines uses it without a check.
ZebLineStatusWidget::ZebLineStatusWidget(ZebFeatureManager* featureManager, const QString& name, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui::ZebLineStatusWidget)
    , m_featureManager(featureManager)
{
    // Must come first, as everything below reaches into ui. It also connects the
    // on_<object>_<signal> slots by name, so renaming such a slot or its control silently breaks
    // the connection.
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Line Status (") + name + QLatin1Char(')'));
    // Closing the window deletes this object, so it has to be created with new, and a plain
    // pointer kept elsewhere dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::ClickFocus);
    _setupLines();
    connect(ui->LineStatusPlot, &ZebLineStatusPlot::lineHovered, this, &ZebLineStatusWidget::_onLineHovered);
    connect(&m_timer, &QTimer::timeout, this, &ZebLineStatusWidget::_onTimeOut);
    // The spin box's slot hears only later changes, so the starting value is taken here.
    m_timer.setInterval(ui->spinInterval->value());
}

ZebLineStatusWidget::~ZebLineStatusWidget()
{
    // A tick reads the combo boxes through ui, so the timer stops before ui is deleted.
    m_timer.stop();
    delete ui;
}

// Clearing the manager pointer is what makes a later tick or Start return early; the feature
// handles are kept but no longer used by them.
void ZebLineStatusWidget::releaseCamera()
{
    m_timer.stop();
    m_featureManager = nullptr;
    ui->btnStart->setEnabled(false);
    ui->btnPause->setEnabled(false);
    ui->LineStatusPlot->setInteractive(true);
}

ZebLineStatusPlot* ZebLineStatusWidget::plot() const
{
    return ui->LineStatusPlot;
}

// trace must lie in 0 to kTraces - 1; it is used as an index without a check.
QComboBox* ZebLineStatusWidget::_graphBox(int trace) const
{
    QComboBox* const boxes[] = {ui->cmbGraph1, ui->cmbGraph2, ui->cmbGraph3, ui->cmbGraph4,
                                ui->cmbGraph5, ui->cmbGraph6, ui->cmbGraph7, ui->cmbGraph8};
    return boxes[trace];
}

void ZebLineStatusWidget::_setupLines()
{
    m_lineSelector = m_featureManager->FindByName(QStringLiteral("LineSelector"));
    m_lineStatusAll = m_featureManager->FindByName(QStringLiteral("LineStatusAll"));
    if (!m_lineSelector || !m_lineStatusAll) {
        // Nothing to draw: the lists stay empty and Start does nothing useful.
        ui->btnStart->setEnabled(false);
        return;
    }
    QString name;
    qint64 value = 0;
    // Runs until the enumeration reports no further entry. Both lists grow together, so one index
    // fits a line's name and its entry value.
    for (uint32_t index = 0; m_featureManager->EnumSubFeatures(m_lineSelector, index, name, value); ++index) {
        m_lineNames << name;
        m_entryValues << value;
    }
    for (int trace = 0; trace < ZebLineStatusPlot::kTraces; ++trace) {
        QComboBox* box = _graphBox(trace);
        box->addItem(QStringLiteral("Off"));
        box->addItems(m_lineNames);
        const QString stored =
            ZebSettings::instance().value(QStringLiteral("Settings"), graphKey(trace), QString()).toString();
        const int line = m_lineNames.indexOf(stored);
        // A stored name that this camera does not have, or no stored name, gives -1 and leaves the
        // box on "Off". Item 2 of m_lineNames becomes entry 3, because "Off" takes entry 0.
        if (line >= 0)
            box->setCurrentIndex(line + 1);
    }
    // The change signals are not connected yet, so the restored choices are passed to the plot by
    // hand.
    for (int trace = 0; trace < ZebLineStatusPlot::kTraces; ++trace) {
        const QString text = _graphBox(trace)->currentText();
        if (isOff(text)) {
            ui->LineStatusPlot->setTraceVisible(trace, false);
            ui->LineStatusPlot->setTraceName(trace, QString());
        } else {
            ui->LineStatusPlot->setTraceName(trace, text);
        }
    }
    // Connected after the restore, so that it stores nothing back.
    connect(ui->cmbGraph1, &QComboBox::currentTextChanged, this, &ZebLineStatusWidget::_onCmbGraph1Changed);
    connect(ui->cmbGraph2, &QComboBox::currentTextChanged, this, &ZebLineStatusWidget::_onCmbGraph2Changed);
    connect(ui->cmbGraph3, &QComboBox::currentTextChanged, this, &ZebLineStatusWidget::_onCmbGraph3Changed);
    connect(ui->cmbGraph4, &QComboBox::currentTextChanged, this, &ZebLineStatusWidget::_onCmbGraph4Changed);
    connect(ui->cmbGraph5, &QComboBox::currentTextChanged, this, &ZebLineStatusWidget::_onCmbGraph5Changed);
    connect(ui->cmbGraph6, &QComboBox::currentTextChanged, this, &ZebLineStatusWidget::_onCmbGraph6Changed);
    connect(ui->cmbGraph7, &QComboBox::currentTextChanged, this, &ZebLineStatusWidget::_onCmbGraph7Changed);
    connect(ui->cmbGraph8, &QComboBox::currentTextChanged, this, &ZebLineStatusWidget::_onCmbGraph8Changed);
}

// "Off" is stored like a line name, which replaces an earlier choice and keeps it from coming back
// at the next start.
void ZebLineStatusWidget::_onGraphChanged(int trace, const QString& name)
{
    if (isOff(name)) {
        ui->LineStatusPlot->setTraceVisible(trace, false);
        ui->LineStatusPlot->setTraceName(trace, QString());
    } else {
        ui->LineStatusPlot->setTraceVisible(trace, true);
        ui->LineStatusPlot->setTraceName(trace, name);
    }
    ZebSettings::instance().setValue(QStringLiteral("Settings"), graphKey(trace), name);
}

// These slots exist only to add the trace number, which is one less than the number of the combo
// box.
void ZebLineStatusWidget::_onCmbGraph1Changed(QString name) { _onGraphChanged(0, name); }
void ZebLineStatusWidget::_onCmbGraph2Changed(QString name) { _onGraphChanged(1, name); }
void ZebLineStatusWidget::_onCmbGraph3Changed(QString name) { _onGraphChanged(2, name); }
void ZebLineStatusWidget::_onCmbGraph4Changed(QString name) { _onGraphChanged(3, name); }
void ZebLineStatusWidget::_onCmbGraph5Changed(QString name) { _onGraphChanged(4, name); }
void ZebLineStatusWidget::_onCmbGraph6Changed(QString name) { _onGraphChanged(5, name); }
void ZebLineStatusWidget::_onCmbGraph7Changed(QString name) { _onGraphChanged(6, name); }
void ZebLineStatusWidget::_onCmbGraph8Changed(QString name) { _onGraphChanged(7, name); }

void ZebLineStatusWidget::_onLineHovered(QString lineId, QString state, QString timeStamp)
{
    ui->statusBar->setLineStatus(lineId, state, timeStamp);
}

void ZebLineStatusWidget::_onTimeOut()
{
    if (!m_featureManager)
        return;
    QVariant value;
    // A failed read adds no sample for this tick, and the timer keeps running.
    if (!m_featureManager->GetValue(m_lineStatusAll, value, false, true))
        return;
    // Unsigned, so that the shift below brings in zeros even when bit 63 is set.
    const quint64 bits = quint64(value.toLongLong());
    for (int trace = 0; trace < ZebLineStatusPlot::kTraces; ++trace) {
        const int position = _graphBox(trace)->currentIndex();
        // Position 0 is "Off" and -1 means no selection; neither has an entry value.
        if (position <= 0 || position > m_entryValues.size())
            continue;
        // The entry value serves as the bit number, and the remainder keeps it below the 64 bits
        // of the word. With bits = 10 (binary 1010), entry value 3 gives a high sample and entry
        // value 2 a low one.
        const qint64 bit = m_entryValues.at(position - 1) % 64;
        ui->LineStatusPlot->addSample(trace, ((bits >> bit) & 1) != 0);
    }
}

void ZebLineStatusWidget::on_btnStart_clicked()
{
    if (!m_featureManager)
        return;
    ui->LineStatusPlot->setInteractive(false);
    ui->btnStart->setEnabled(false);
    ui->btnPause->setEnabled(true);
    // Starting with an explicit interval also sets it, so the spin box decides even if the timer's
    // own interval differed.
    m_timer.start(ui->spinInterval->value());
}

void ZebLineStatusWidget::on_btnPause_clicked()
{
    ui->LineStatusPlot->setInteractive(true);
    m_timer.stop();
    ui->btnPause->setEnabled(false);
    ui->btnStart->setEnabled(true);
}

// Unlike Pause, this also resets the plot. Sampling does not resume by itself; Start has to be
// pressed again.
void ZebLineStatusWidget::on_btnReset_clicked()
{
    m_timer.stop();
    ui->btnPause->setEnabled(false);
    ui->btnStart->setEnabled(true);
    ui->LineStatusPlot->reset();
}

void ZebLineStatusWidget::on_spinInterval_valueChanged(int value)
{
    // On a running timer the new interval applies at once; a stopped timer stays stopped.
    m_timer.setInterval(value);
}
