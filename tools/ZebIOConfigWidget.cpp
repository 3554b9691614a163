/*
 * Shows the camera's lines in a table and carries edits back to the camera. The line features
 * describe whichever line the selector stands on, so _fillTable, the edit handlers and _restore
 * set the selector before they touch them. Edits arrive as signals of the row items and are either
 * recorded in the row or undone by _restore. A timer refreshes the lights from one bit mask
 * without moving the selector. m_items keeps selector order, whatever order the table is sorted
 * into.
 */
#include "ZebIOConfigWidget.h"
#include "ui_ZebIOConfigWidget.h"

#include "ZebCenteredCheckBoxWidget.h"
#include "ZebComboBox.h"
#include "ZebFeatureData.h"
#include "ZebFeatureManager.h"
#include "ZebIOConfigItem.h"
#include "ZebIOConfigStatusWidget.h"

#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QTableWidgetItem>

ZebIOConfigWidget::ZebIOConfigWidget(ZebFeatureManager* featureManager, const QString& cameraName, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui::ZebIOConfigWidget)
    , m_featureManager(featureManager)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("IO Config(") + cameraName + QLatin1Char(')'));
    // Closing the window destroys it, so a plain pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The table is filled before featureInvalidated is connected, so the selector writes of the
    // fill cannot trigger _onFeatureInvalidated.
    const bool lines = _fillTable();
    connect(&m_timer, &QTimer::timeout, this, &ZebIOConfigWidget::_onTimeOut);
    connect(m_featureManager, &ZebFeatureManager::featureInvalidated, this, &ZebIOConfigWidget::_onFeatureInvalidated);
    // Without lines there is nothing to poll.
    if (lines)
        m_timer.start(100);
}

ZebIOConfigWidget::~ZebIOConfigWidget()
{
    m_timer.stop();
    // The items are created without a parent and belong to this list; each one releases its own
    // cell widgets.
    qDeleteAll(m_items);
    delete ui;
}

void ZebIOConfigWidget::releaseCamera()
{
    m_timer.stop();
    // The pointer is needed for the disconnect and is therefore cleared after it. The disabled
    // table then keeps user edits away from the handlers, which need the manager.
    if (m_featureManager)
        disconnect(m_featureManager, nullptr, this, nullptr);
    m_featureManager = nullptr;
    ui->tableWidget->setEnabled(false);
}

QString ZebIOConfigWidget::entryText(const ZebFeatureData& data)
{
    // An enumeration value is used as a position in its entries: value 1 of {Line0, Line1} gives
    // Line1. An invalid value becomes -1 and, like a position past the end, gives an empty text.
    const int index = data.value.isValid() ? data.value.toInt() : -1;
    return index >= 0 && index < data.entries.size() ? data.entries.at(index) : QString();
}

bool ZebIOConfigWidget::_fillTable()
{
    m_lineSelector = m_featureManager->FindByName(QStringLiteral("LineSelector"));
    m_lineStatusAll = m_featureManager->FindByName(QStringLiteral("LineStatusAll"));
    if (!m_lineSelector || !m_lineStatusAll)
        return false;
    // If even position 0 is refused there is no first line, and the window opens with an empty
    // table and no polling.
    if (!m_featureManager->SetValue(m_lineSelector, 0, false))
        return false;

    // Sorted by the user afterwards: rows are filled in selector order.
    ui->tableWidget->setSortingEnabled(false);
    // The number of lines is found by trying: the loop ends at the first selector position that is
    // refused. With three lines, positions 0 to 2 each add a row and the refusal of 3 ends it.
    // Rows start at 0 without gaps, so the position in m_items equals the line index.
    for (qint64 i = 0;; ++i) {
        // Declared inside the loop, so no value of the previous line can slip into this row.
        ZebFeatureData selector, mode, inverter, status, source;
        m_featureManager->GetData(m_lineSelector, selector);
        m_featureManager->GetData(QStringLiteral("LineMode"), mode);
        m_featureManager->GetData(QStringLiteral("LineInverter"), inverter);
        m_featureManager->GetData(QStringLiteral("LineStatus"), status);
        m_featureManager->GetData(QStringLiteral("LineSource"), source);
        _addLine(entryText(selector), inverter.value.toBool(), source.entries, entryText(source), entryText(mode),
                 status.value.toBool(), i);
        if (!m_featureManager->SetValue(m_lineSelector, i + 1, false))
            break;
    }
    ui->tableWidget->setSortingEnabled(true);
    _fitFixedColumns();
    return true;
}

// Must run after the rows are filled, since it measures their texts.
void ZebIOConfigWidget::_fitFixedColumns()
{
    // The fixed columns start at their set widths and grow to their texts.
    QTableWidget* table = ui->tableWidget;
    QHeaderView* header = table->horizontalHeader();
    const QFontMetrics cells(table->font());
    for (int column : {0, 2, 4}) {
        int width = header->sectionSize(column);
        width = qMax(width, header->sectionSizeHint(column));
        for (int row = 0; row < table->rowCount(); ++row) {
            // Inv and Status hold cell widgets and no items, so item() is null there and only the
            // Mode texts count. A Mode text of 70 pixels widens the column from 60 to 86.
            if (QTableWidgetItem* item = table->item(row, column))
                width = qMax(width, cells.horizontalAdvance(item->text()) + 16);
        }
        header->resizeSection(column, width);
    }
    // The stretching Line and Source columns share what is left: open wide
    // enough for the longest name and source text.
    int stretch = 0;
    for (ZebIOConfigItem* item : qAsConst(m_items)) {
        stretch = qMax(stretch, cells.horizontalAdvance(item->lineName()) + 16);
        for (const QString& source : item->sourceEntries())
            stretch = qMax(stretch, cells.horizontalAdvance(source) + 48);
    }
    // The stretching columns are equally wide, so both get the larger need. With fixed columns of
    // 160 in total and a stretch of 120, the columns take 400 pixels, before frame, margins and
    // scroll bar are added.
    const int fixed = header->sectionSize(0) + header->sectionSize(2) + header->sectionSize(4);
    const QMargins margins = layout()->contentsMargins();
    const int needed = fixed + 2 * stretch + 2 * table->frameWidth() + margins.left() + margins.right()
                       + table->verticalScrollBar()->sizeHint().width();
    // The window is only widened here; one that is already wide enough keeps its size.
    if (needed > width())
        resize(needed, height());
}

// Appends one row. Sorting must be off, because the row number is used for five cells in turn and
// would go stale if the row moved in between.
void ZebIOConfigWidget::_addLine(const QString& lineName, bool inverted, const QStringList& sources,
                                 const QString& source, const QString& mode, bool status, qint64 lineIndex)
{
    QTableWidget* table = ui->tableWidget;
    const int row = table->rowCount();
    table->insertRow(row);
    auto* item = new ZebIOConfigItem(lineName, inverted, sources, source, mode, status, lineIndex);

    auto* modeCell = new QTableWidgetItem(mode);
    modeCell->setTextAlignment(Qt::AlignCenter);
    // Without ItemIsEnabled the mode text is shown as disabled, unlike the line name beside it.
    modeCell->setFlags(Qt::ItemIsSelectable);
    auto* nameCell = new QTableWidgetItem(lineName);
    nameCell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    table->setItem(row, 0, modeCell);
    table->setItem(row, 1, nameCell);
    table->setCellWidget(row, 2, item->inverterWidget());
    table->setCellWidget(row, 3, item->sourceWidget());
    table->setCellWidget(row, 4, item->statusWidget());

    connect(item, &ZebIOConfigItem::lineInvertCheckBoxToggled, this, &ZebIOConfigWidget::onLineInvertCheckBoxToggled);
    connect(item, &ZebIOConfigItem::lineSourceComboBoxCurrentIndexChanged, this,
            &ZebIOConfigWidget::onLineSourceComboBoxCurrentIndexChanged);
    m_items.append(item);
}

void ZebIOConfigWidget::_restore(ZebIOConfigItem* item)
{
    if (!m_featureManager->SetValue(m_lineSelector, item->lineIndex(), false)) {
        item->showState(item->knownInverted(), item->knownSource());
        return;
    }
    // With the selector on this row's line, the values read from the camera replace the refused
    // edit, and showState also remembers them as the next fallback.
    ZebFeatureData inverter, source;
    m_featureManager->GetData(QStringLiteral("LineInverter"), inverter, false, true);
    m_featureManager->GetData(QStringLiteral("LineSource"), source, false, true);
    item->showState(inverter.value.toBool(), entryText(source));
}

void ZebIOConfigWidget::onLineInvertCheckBoxToggled(bool bChecked)
{
    // Paired with setFlag(1) at the end. No path returns in between; an early return added here
    // would leave the flag at 0.
    m_featureManager->setFlag(0);
    // The row comes from sender(), so this has to run as a slot of an item's signal. In a direct
    // call no row is found and nothing is written.
    if (auto* item = qobject_cast<ZebIOConfigItem*>(sender())) {
        if (!m_featureManager->SetValue(m_lineSelector, item->lineIndex(), true)) {
            _restore(item);
        } else {
            // showState sets both controls, so the untouched source is passed in again from the
            // last known state.
            if (m_featureManager->SetValue(QStringLiteral("LineInverter"), bChecked, true))
                item->showState(bChecked, item->knownSource());
            else
                _restore(item);
            // Emitted after a refused write as well, since the selector has been moved by then.
            emit requestInvalidate();
        }
    }
    m_featureManager->setFlag(1);
}

void ZebIOConfigWidget::onLineSourceComboBoxCurrentIndexChanged(int index)
{
    m_featureManager->setFlag(0);
    if (auto* item = qobject_cast<ZebIOConfigItem*>(sender())) {
        if (!m_featureManager->SetValue(m_lineSelector, item->lineIndex(), false)) {
            _restore(item);
        } else {
            // The combo box position is written as the enumeration value, as both follow the order
            // of the entries. value(index) gives an empty text for a position outside the list,
            // such as -1.
            if (m_featureManager->SetValue(QStringLiteral("LineSource"), index, false))
                item->showState(item->knownInverted(), item->sourceEntries().value(index));
            else
                _restore(item);
            emit requestInvalidate();
        }
    }
    m_featureManager->setFlag(1);
}

void ZebIOConfigWidget::_onTimeOut()
{
    if (!m_featureManager)
        return;
    QVariant value;
    // When the read fails, the lights keep their last state.
    if (!m_featureManager->GetValue(m_lineStatusAll, value, false, true))
        return;
    const quint64 bits = quint64(value.toLongLong());
    for (int i = 0; i < m_items.size(); ++i) {
        // Lines past the 64th have no status bit: their light stays red.
        m_items.at(i)->setStatus(i < 64 && ((bits >> i) & 1) != 0);
    }
}

void ZebIOConfigWidget::_onFeatureInvalidated(QString name)
{
    if (name.compare(QLatin1String("LineInverter"), Qt::CaseInsensitive) != 0
        && name.compare(QLatin1String("LineSource"), Qt::CaseInsensitive) != 0
        && name.compare(QLatin1String("LineSelector"), Qt::CaseInsensitive) != 0)
        return;
    // The selector may stand on any line, and the features read below describe that line alone. So
    // only a row whose name equals the current selector entry, ignoring case, is refreshed.
    for (ZebIOConfigItem* item : qAsConst(m_items)) {
        ZebFeatureData selector;
        m_featureManager->GetData(m_lineSelector, selector);
        if (entryText(selector).compare(item->lineName(), Qt::CaseInsensitive) != 0)
            continue;
        ZebFeatureData inverter, status, source;
        m_featureManager->GetData(QStringLiteral("LineInverter"), inverter);
        m_featureManager->GetData(QStringLiteral("LineStatus"), status);
        m_featureManager->GetData(QStringLiteral("LineSource"), source);
        // Shown as the camera has it; nothing is written back.
        item->showState(inverter.value.toBool(), entryText(source));
        item->setStatus(status.value.toBool());
    }
}
