/*
 * Lets the user edit the camera's sequencer segments and the related trigger, exposure and line
 * settings in one window. On opening, the segments are read into a table model, the lists are
 * filled with the camera's own entries, and default choices are then picked from those lists.
 * Edits stay in the window until Apply writes them, segment by segment, and counts the failures.
 * Export saves the table's rows to a file; import replaces the table model but sends nothing to
 * the camera. The lines found while filling the lists are kept in m_lines, which Apply walks to
 * write each line's source.
 */
#include "ZebSequencerWidget.h"
#include "ui_ZebSequencerWidget.h"

#include "ZebFeatureData.h"
#include "ZebFeatureManager.h"
#include "ZebFileDialog.h"
#include "ZebSequencerDelegate.h"
#include "ZebSequencerItem.h"
#include "ZebSequencerModel.h"
#include "ZebSequencerSettings.h"
#include "ZebSettings.h"
#include "ZebUtil.h"
#include "ZebWaitCursor.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>

#include <cmath>

namespace {
const QString kDirectoryGroup = QStringLiteral("Directory");
const QString kFolderKey = QStringLiteral("SeqSettingsFileDir");
const QString kFilter = QStringLiteral("seqsetting (*.seqsetting)");

// PWMMax belongs in this group because it is the period that the duty features are divided by, so
// it has to be read before them.
const char* const kValueFeatures[] = {"SeqInterval", "SeqPulseAStart", "SeqPulseAStop", "SeqPulseBStart",
                                      "SeqPulseBStop", "PWMMax"};
const char* const kDutyFeatures[] = {"PWMChange0", "PWMChange1", "PWMChange2", "PWMChange3"};

bool holds(const QString& text, const char* part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}
} // namespace

ZebSequencerWidget::ZebSequencerWidget(ZebFeatureManager* featureManager, const QString& cameraName, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui::ZebSequencerWidget)
    , m_featureManager(featureManager)
{
    ui->setupUi(this);
    setWindowTitle(tr("Sequencer (") + cameraName + QLatin1Char(')'));
    // Closing the window destroys it, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    // These slots need explicit connections; the on_..._clicked slots are connected by name inside
    // setupUi.
    connect(ui->toolBtnAdd, &QToolButton::clicked, this, &ZebSequencerWidget::_onToolBtnAddClicked);
    connect(ui->toolBtnRemove, &QToolButton::clicked, this, &ZebSequencerWidget::_onToolBtnRemoveClicked);
    m_importAction = new QAction(tr("Import Settings..."), this);
    m_exportAction = new QAction(tr("Export Settings..."), this);
    connect(m_importAction, &QAction::triggered, this, &ZebSequencerWidget::_onImportSettingsClicked);
    connect(m_exportAction, &QAction::triggered, this, &ZebSequencerWidget::_onExportSettingsClicked);
    m_importAction->setIcon(QIcon(QStringLiteral(":/res/icon/savesettings.ico")));
    m_exportAction->setIcon(QIcon(QStringLiteral(":/res/icon/loadsettings.ico")));
    ui->toolBtnImportExport->addAction(m_importAction);
    ui->toolBtnImportExport->addAction(m_exportAction);
    ui->toolBtnImportExport->setDefaultAction(m_importAction);

    // The manager's flag is false while the steps below move the camera's selectors, and true
    // again afterwards. The order matters: _restoreDefault can only choose entries that
    // _initControls has already put into the lists.
    m_featureManager->setFlag(false);
    _initTable();
    _initControls();
    _restoreDefault();
    m_featureManager->setFlag(true);
}

ZebSequencerWidget::~ZebSequencerWidget()
{
    delete ui;
}

void ZebSequencerWidget::_initTable()
{
    QTableView* table = ui->tblViewSequencer;
    table->setStyleSheet(QStringLiteral("QHeaderView::section { background-color:rgb(240, 240, 240) }"));
    table->verticalHeader()->hide();
    table->horizontalHeader()->setHighlightSections(false);
    table->setSortingEnabled(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);

    const QList<ZebSequencerItem*> items = _readItemsFromCamera();
    // The table is the model's parent, so the model goes with the window unless an import replaces
    // it first.
    m_model = new ZebSequencerModel(ZebSequencerModel::standardColumns(), items, _maxEntryCount(), table);
    table->setModel(m_model);
    table->setItemDelegate(new ZebSequencerDelegate(table));

    QHeaderView* header = table->horizontalHeader();
    // This call without a section applies to all columns, so column 0 must be made fixed after it,
    // not before.
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    table->resizeColumnsToContents();

    // Open wide enough for every column title and control label.
    const QFontMetrics metrics(header->font());
    int columns = 0;
    for (int section = 0; section < m_model->columnCount(); ++section) {
        int widest = 0;
        // A title broken over several lines counts with its widest line only; the 16 pixels added
        // below are room around the text.
        for (const QString& line : m_model->headerData(section, Qt::Horizontal).toString().split(QLatin1Char('\n')))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        columns += widest + 16;
    }
    const QMargins margins = layout()->contentsMargins();
    // The window is only ever widened here: a width that already suffices is kept.
    resize(qMax(width(), columns + margins.left() + margins.right() + 2 * table->frameWidth()), height());
}

// Largest number of segments, or 16 if SeqCount cannot be read. The result can still be 0 when the
// camera reports that as maximum, which is why the callers that enforce the limit take 0 as 16.
int ZebSequencerWidget::_maxEntryCount()
{
    ZebFeatureData count;
    return m_featureManager->GetData(QStringLiteral("SeqCount"), count) ? int(count.info.intMax) : 16;
}

// Builds one item per segment by stepping SeqSelector through its range, which leaves the camera
// on the last segment read. The list is empty if the selector is missing or a step fails;
// otherwise the items pass to the caller.
QList<ZebSequencerItem*> ZebSequencerWidget::_readItemsFromCamera()
{
    QList<ZebSequencerItem*> items;
    const ZK_HANDLE selector = m_featureManager->FindByName(QStringLiteral("SeqSelector"));
    ZebFeatureData selectorData;
    if (!selector || !m_featureManager->GetData(selector, selectorData))
        return items;
    QList<ZK_HANDLE> values;
    for (const char* name : kValueFeatures)
        values << m_featureManager->FindByName(QLatin1String(name));
    QList<ZK_HANDLE> duties;
    for (const char* name : kDutyFeatures)
        duties << m_featureManager->FindByName(QLatin1String(name));

    // Both ends are included, so a range of 0 to 15 gives 16 items.
    for (int s = int(selectorData.info.intMin); s <= int(selectorData.info.intMax); ++s) {
        // The reads below return the values of the selected segment, so the selector must be moved
        // first. If that fails, the items built so far are freed and no partial table is shown.
        if (!m_featureManager->SetValue(selector, qint64(s))) {
            qDeleteAll(items);
            return {};
        }
        QList<ZebSequencerEntry> entries;
        qint64 period = 0;
        for (ZK_HANDLE handle : values) {
            ZebFeatureData data;
            // A feature the camera lacks or cannot read leaves no entry in the item, and the rest
            // of the segment is still read.
            if (!handle || !m_featureManager->GetData(handle, data))
                continue;
            const QString name = QString::fromUtf8(data.info.name);
            entries << ZebSequencerEntry{name, data.value.toLongLong(), data.info.intMin, data.info.intMax};
            if (name == QLatin1String("PWMMax"))
                period = data.value.toLongLong();
        }
        for (ZK_HANDLE handle : duties) {
            ZebFeatureData data;
            if (!handle || !m_featureManager->GetData(handle, data))
                continue;
            // The camera holds the duty as a count within the period, the table as a rounded
            // percentage: 1000 of 4000 gives 25. A period of 0, also the case when PWMMax could
            // not be read, gives 0 and avoids the division.
            const qint64 percent =
                period == 0 ? 0 : std::llround(double(data.value.toLongLong()) / double(period) * 100.0);
            entries << ZebSequencerEntry{QString::fromUtf8(data.info.name), percent, 0, 0};
        }
        items << new ZebSequencerItem(entries);
    }
    return items;
}

QStringList ZebSequencerWidget::_entryNames(const QString& feature)
{
    ZebFeatureData data;
    return m_featureManager->GetData(feature, data) ? data.entries : QStringList();
}

// Matches by part of the name, ignoring case, and the first match wins. The result is null for a
// line that has no list in this window.
QComboBox* ZebSequencerWidget::_listForLine(const QString& lineName) const
{
    if (holds(lineName, "sequenzer") || holds(lineName, "sequencer"))
        return ui->cmbSequencer;
    if (holds(lineName, "trigger"))
        return ui->cmbTrigger;
    QComboBox* const outputs[] = {ui->cmbOutput0, ui->cmbOutput1, ui->cmbOutput2, ui->cmbOutput3};
    for (int k = 0; k < 4; ++k) {
        // Line names count outputs from 1 and the lists from 0, so "Output 3" belongs to
        // cmbOutput2.
        if (holds(lineName, QStringLiteral("Output %1").arg(k + 1).toLatin1().constData()))
            return outputs[k];
    }
    return nullptr;
}

void ZebSequencerWidget::_initControls()
{
    ui->cmbExposureMode->addItems(_entryNames(QStringLiteral("ExposureMode")));
    ui->cmbTriggerMode->addItems(_entryNames(QStringLiteral("TriggerMode")));
    ui->cmbTriggerSource->addItems(_entryNames(QStringLiteral("TriggerSource")));
    ZebFeatureData seqTriggerMode;
    if (m_featureManager->GetData(QStringLiteral("SeqTriggermode"), seqTriggerMode)) {
        ui->cmbSeqTriggerMode->addItems(seqTriggerMode.entries);
        // Shown, never written: the camera keeps it read-only.
        ui->cmbSeqTriggerMode->setEnabled(!seqTriggerMode.info.isReadOnly);
    }

    const ZK_HANDLE selector = m_featureManager->FindByName(QStringLiteral("LineSelector"));
    if (!selector)
        return;
    QString name;
    qint64 value = 0;
    // The enumeration ends when EnumSubFeatures returns false. The position i is also the value
    // written to LineSelector, here and again in _applySettings.
    for (uint32_t i = 0; m_featureManager->EnumSubFeatures(selector, i, name, value); ++i) {
        Line line;
        line.index = i;
        line.name = name;
        // The LineSource entries are read for the selected line, so the selector goes first. If it
        // cannot be set, sources stays empty and Apply will find no source to write for this line.
        if (m_featureManager->SetValue(selector, qint64(i)))
            line.sources = _entryNames(QStringLiteral("LineSource"));
        line.list = _listForLine(name);
        if (line.list)
            line.list->addItems(line.sources);
        // Lines without a list are kept too; Apply selects them but leaves their source alone.
        m_lines << line;
    }
}

// Changes only the controls of the window, not the table or the camera; Apply is needed to send
// the choices.
void ZebSequencerWidget::_restoreDefault()
{
    ui->chkEnablePWM->setChecked(true);
    ui->chkEnableSequencer->setChecked(true);
    ui->chkEnableLoop->setChecked(false);
    const QList<QPair<QComboBox*, const char*>> defaults = {
        {ui->cmbExposureMode, "Trigger Width"},
        {ui->cmbSequencer, "Input 1"},
        {ui->cmbTrigger, "SeqPulse A"},
        {ui->cmbTriggerMode, "On"},
        {ui->cmbTriggerSource, "Line 1"},
        {ui->cmbSeqTriggerMode, "Trigger on high level"},
        {ui->cmbOutput0, "PWM 0"},
        {ui->cmbOutput1, "PWM 1"},
        {ui->cmbOutput2, "PWM 2"},
        {ui->cmbOutput3, "PWM 3"},
    };
    for (const auto& d : defaults) {
        // The text has to match exactly, including case. An entry this camera does not offer gives
        // -1, and the list then keeps its present choice.
        const int index = d.first->findText(QLatin1String(d.second));
        if (index >= 0)
            d.first->setCurrentIndex(index);
    }
}

void ZebSequencerWidget::on_btnRestoreDefault_clicked()
{
    _restoreDefault();
}

void ZebSequencerWidget::_onToolBtnAddClicked(bool)
{
    if (!m_model)
        return;
    // The limit is the one the model was built with, so after an import it is the capacity read at
    // that time.
    int limit = m_model->headerData(0, Qt::Horizontal, ZebSequencerModel::MaxEntryCountRole).toInt();
    if (limit == 0)
        limit = 16;
    const int row = m_model->rowCount();
    if (row >= limit)
        return;
    m_model->insertRows(row, 1);
    // Starts at 1 because column 0 is not a camera value; _applySettings leaves it out as well.
    for (int column = 1; column < m_model->columnCount(); ++column) {
        const QModelIndex index = m_model->index(row, column);
        m_model->setData(index, 0, Qt::EditRole);
        m_model->setData(index, 0, ZebSequencerModel::MinValueRole);
    }
}

void ZebSequencerWidget::_onToolBtnRemoveClicked(bool)
{
    // Refuses to remove the last remaining row. With no current row the bottom one goes.
    if (!m_model || m_model->rowCount() < 2)
        return;
    const QModelIndex current = ui->tblViewSequencer->currentIndex();
    m_model->removeRows(current.isValid() ? current.row() : m_model->rowCount() - 1, 1);
}

// Each call adds to total and each failure to failed, so the message after Apply can give both.
// The result lets the caller skip writes that depend on this one.
bool ZebSequencerWidget::_set(const QString& name, const QVariant& value, int* failed, int* total)
{
    ++*total;
    const bool ok = m_featureManager->SetValue(name, value);
    if (!ok)
        ++*failed;
    return ok;
}

int ZebSequencerWidget::_applySettings(int* total)
{
    int failed = 0;
    *total = 0;
    if (!m_model)
        return 0;
    const int rows = m_model->rowCount();
    // With ten value columns, two complete rows make 1 + 2 * (1 + 10) = 23 writes; the six below
    // bring it to 29 before the lines.
    _set(QStringLiteral("SeqCount"), qint64(rows), &failed, total);
    for (int row = 0; row < rows; ++row) {
        // Must come before the row's values, which go to whichever segment is selected.
        _set(QStringLiteral("SeqSelector"), qint64(row), &failed, total);
        for (int column = 1; column < m_model->columnCount(); ++column) {
            const QModelIndex index = m_model->index(row, column);
            const QVariant value = index.data(ZebSequencerModel::CameraValueRole);
            // An entry the row lacks is not written: the camera keeps its value.
            if (!value.isValid())
                continue;
            const QString name = m_model->headerData(column, Qt::Horizontal, ZebSequencerModel::FeatureNameRole).toString();
            _set(name, value.toLongLong(), &failed, total);
        }
    }
    _set(QStringLiteral("SeqLoop"), ui->chkEnableLoop->isChecked(), &failed, total);
    _set(QStringLiteral("SeqEnable"), ui->chkEnableSequencer->isChecked(), &failed, total);
    _set(QStringLiteral("PWMEnable"), ui->chkEnablePWM->isChecked(), &failed, total);
    // These three are written as list positions. The lists were filled from the feature's own
    // entries, so a position in the list is the position among those entries.
    _set(QStringLiteral("TriggerMode"), qint64(ui->cmbTriggerMode->currentIndex()), &failed, total);
    _set(QStringLiteral("TriggerSource"), qint64(ui->cmbTriggerSource->currentIndex()), &failed, total);
    _set(QStringLiteral("ExposureMode"), qint64(ui->cmbExposureMode->currentIndex()), &failed, total);

    if (!m_featureManager->FindByName(QStringLiteral("LineSelector")))
        return failed;
    for (const Line& line : qAsConst(m_lines)) {
        // When the selector cannot be moved, the source is skipped too; otherwise it would be
        // written to the line selected before.
        if (!_set(QStringLiteral("LineSelector"), line.index, &failed, total) || !line.list)
            continue;
        // The chosen text's place among this line's own entries.
        const int source = line.sources.indexOf(line.list->currentText());
        // A text this line does not offer is passed over without counting as a failure. That can
        // happen when two lines share a list, which then holds the entries of both.
        if (source >= 0)
            _set(QStringLiteral("LineSource"), qint64(source), &failed, total);
    }
    return failed;
}

void ZebSequencerWidget::on_btnApplySettings_clicked()
{
    ZebWaitCursor cursor;
    int total = 0;
    const int failed = _applySettings(&total);
    // Restored before the message box opens, so that the user does not answer it under a wait
    // cursor.
    cursor.restore();
    if (failed == 0) {
        QMessageBox::information(this, tr("Sequencer"), tr("Apply Sequencer Settings Successful!"));
    } else {
        QMessageBox::warning(this, tr("Sequencer"),
                             tr("Apply Sequencer Settings Failed!\n%1 of %2 camera writes failed.").arg(failed).arg(total));
    }
}

// Sends the trigger alone. Edits in the window take effect only if Apply was used before.
void ZebSequencerWidget::on_btnStartSequencer_clicked()
{
    const ZebWaitCursor cursor;
    m_featureManager->SetValue(QStringLiteral("SeqTrigger"), qint64(1));
}

void ZebSequencerWidget::_onExportSettingsClicked(bool)
{
    if (!m_model)
        return;
    QDomDocument document = ZebSequencerSettings::createSequencerDocument();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // The item travels through the variant as a plain QObject pointer. If the cast gives null,
        // appendSequencerItem adds nothing for that row.
        QObject* object = m_model->index(row, 0).data(ZebSequencerModel::SequencerItemRole).value<QObject*>();
        ZebSequencerSettings::appendSequencerItem(document, qobject_cast<ZebSequencerItem*>(object));
    }
    const QString folder = ZebSettings::instance().value(kDirectoryGroup, kFolderKey, QString()).toString();
    const QString path = ZebFileDialog::getSaveFileName(nullptr, tr("Export Settings"), folder, kFilter);
    if (path.isEmpty())
        return;
    if (ZebUtil::saveDomToFile(document, path))
        QMessageBox::information(this, tr("Export Settings"), tr("Export Successful!"));
    else
        QMessageBox::critical(this, tr("Export Settings"), tr("Export Failed!"));
    // The folder is remembered whether or not the save succeeded; the next export and import both
    // open there.
    const QString chosenFolder = QFileInfo(path).absolutePath();
    if (chosenFolder != folder)
        ZebSettings::instance().setValue(kDirectoryGroup, kFolderKey, chosenFolder);
}

void ZebSequencerWidget::_onImportSettingsClicked(bool)
{
    const QString folder = ZebSettings::instance().value(kDirectoryGroup, kFolderKey, QString()).toString();
    const QString path = ZebFileDialog::getOpenFileName(nullptr, tr("Import Settings"), folder, kFilter);
    if (path.isEmpty())
        return;
    QDomDocument document = ZebSequencerSettings::createSequencerDocument();
    QList<ZebSequencerItem*> items;
    const int capacity = _maxEntryCount();
    // A file within the parser's own limit may still hold more segments than this camera takes. In
    // that case the items already exist and must be freed here, since no model has taken them.
    if (!ZebSequencerSettings::loadSequencerSettings(document, path, items) || items.size() > (capacity ? capacity : 16)) {
        qDeleteAll(items);
        QMessageBox::critical(this, tr("Import Settings"), tr("Import Failed!"));
        return;
    }
    ZebSequencerModel* old = m_model;
    m_model = new ZebSequencerModel(ZebSequencerModel::standardColumns(), items, capacity, ui->tblViewSequencer);
    // The view gets the new model before the old one is deleted, so it does not point to a
    // destroyed model. setModel does not delete the previous model, hence the explicit delete, and
    // pointers obtained from model() earlier become invalid.
    ui->tblViewSequencer->setModel(m_model);
    delete old;
    QMessageBox::information(this, tr("Import Settings"), tr("Import Successful!"));
}
