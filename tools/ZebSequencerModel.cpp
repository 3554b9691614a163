/*
 * Shows sequencer segments as a table, one row per ZebSequencerItem and one column per feature,
 * and converts between stored clock ticks and the microseconds or hertz on display. data() and
 * setData() take the feature name of a column from headerData, let kindOf choose the conversion
 * and then use the item's entry. Column 0 shows the row number in place of an entry. The model
 * owns its items, including those passed to the constructor.
 */
#include "ZebSequencerModel.h"

#include "ZebSequencerItem.h"

#include <cmath>

namespace {
bool sameName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}
} // namespace

ZebSequencerModel::ZebSequencerModel(const QList<Column>& columns, const QList<ZebSequencerItem*>& items,
                                     int maxEntryCount, QObject* parent)
    : QAbstractTableModel(parent)
    , m_items(items)
    , m_columns(columns)
    , m_maxEntryCount(maxEntryCount)
{
}

ZebSequencerModel::~ZebSequencerModel()
{
    // Items made by insertRows are also QObject children of the model. Deleting them here takes
    // them off its child list, so they are not deleted twice.
    qDeleteAll(m_items);
}

QList<ZebSequencerModel::Column> ZebSequencerModel::standardColumns()
{
    const QString us = QStringLiteral("us");
    const QString pc = QStringLiteral("%");
    // Each pair is a feature name and the unit shown in its header. The selector has to stay
    // first, because data() and flags() treat column 0 as the row number and insertRows makes no
    // entry for it.
    return {{QStringLiteral("SeqSelector"), QString()},   {QStringLiteral("SeqInterval"), us},
            {QStringLiteral("SeqPulseAStart"), us},        {QStringLiteral("SeqPulseAStop"), us},
            {QStringLiteral("SeqPulseBStart"), us},        {QStringLiteral("SeqPulseBStop"), us},
            {QStringLiteral("PWMMax"), QStringLiteral("hz")}, {QStringLiteral("PWMChange0"), pc},
            {QStringLiteral("PWMChange1"), pc},            {QStringLiteral("PWMChange2"), pc},
            {QStringLiteral("PWMChange3"), pc}};
}

// Names are compared without regard to case. Anything not recognised, the selector included,
// becomes Kind::Other, which shows nothing and takes no edits.
ZebSequencerModel::Kind ZebSequencerModel::kindOf(const QString& name)
{
    for (const char* timing : {"SeqInterval", "SeqPulseAStart", "SeqPulseAStop", "SeqPulseBStart", "SeqPulseBStop"}) {
        if (sameName(name, timing))
            return Kind::Timing;
    }
    if (sameName(name, "PWMMax"))
        return Kind::Period;
    if (ZebSequencerItem::isDutyCycle(name))
        return Kind::DutyCycle;
    return Kind::Other;
}

qint64 ZebSequencerModel::ticksToMicroseconds(qint64 ticks)
{
    // Rounds to the nearest microsecond, whereas the way back in microsecondsToTicks cuts off the
    // fraction.
    return std::llround(double(ticks) / kTicksPerSecond * 1000000.0);
}

qint64 ZebSequencerModel::microsecondsToTicks(qint64 microseconds)
{
    // Single precision, as the camera's own tools compute it.
    const float product = float(microseconds * qint64(kTicksPerSecond));
    return qint64(product / 1000000.0f);
}

qint64 ZebSequencerModel::ticksToHertz(qint64 ticks)
{
    // The stored number is a period, so the frequency is its inverse: kTicksPerSecond ticks give 1
    // Hz, half as many give 2 Hz. Zero stands for itself and avoids a division by zero.
    return ticks == 0 ? 0 : std::llround(1.0 / double(ticks) * kTicksPerSecond);
}

qint64 ZebSequencerModel::hertzToTicks(qint64 hertz)
{
    // The inverse of ticksToHertz, but cut off instead of rounded, so a frequency may not come
    // back exactly after storing.
    return hertz == 0 ? 0 : qint64(1.0 / double(hertz) * kTicksPerSecond);
}

int ZebSequencerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

int ZebSequencerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant ZebSequencerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (index.row() < 0 || index.row() >= m_items.size())
        return {};
    const ZebSequencerItem* item = m_items.at(index.row());
    const QString name = headerData(index.column(), Qt::Horizontal, FeatureNameRole).toString();
    const ZebSequencerEntry* entry = item->findEntry(name);

    switch (role) {
    case Qt::DisplayRole:
        // The row number comes from the position, so it stays right when rows are inserted or
        // removed.
        if (index.column() == 0)
            return index.row();
        if (!entry)
            return {};
        switch (kindOf(name)) {
        case Kind::Timing:
            return ticksToMicroseconds(entry->value);
        case Kind::Period:
            return ticksToHertz(entry->value);
        case Kind::DutyCycle:
            return entry->value;
        case Kind::Other:
            return {};
        }
        return {};
    case MinValueRole:
        return entry ? QVariant(entry->minimum) : QVariant();
    case MaxValueRole:
        return entry ? QVariant(ZebSequencerItem::editorMaximum(name)) : QVariant();
    case SequencerItemRole:
        // The variant holds a plain QObject pointer, so the receiver needs a cast back to
        // ZebSequencerItem. The model still owns the item, and removeRows may delete it.
        return QVariant::fromValue(static_cast<QObject*>(const_cast<ZebSequencerItem*>(item)));
    case CameraValueRole: {
        if (!entry)
            return {};
        // Values other than duty cycles are already stored in ticks and go out unchanged.
        if (kindOf(name) != Kind::DutyCycle)
            return entry->value;
        qint64 period = 0;
        // A duty cycle becomes ticks of the segment's own PWM period: 25 percent of a period of
        // 4000 gives 1000. If the segment has no PWMMax entry, period stays 0 and so does the
        // result.
        item->value(QStringLiteral("PWMMax"), &period);
        return period == 0 ? qint64(0) : qint64(double(entry->value) / 100.0 * double(period));
    }
    default:
        return {};
    }
}

bool ZebSequencerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Other roles go to the base class, which stores nothing and returns false.
    if (role != Qt::EditRole && role != MinValueRole && role != MaxValueRole)
        return QAbstractTableModel::setData(index, value, role);
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return false;
    ZebSequencerItem* item = m_items.at(index.row());
    const QString name = headerData(index.column(), Qt::Horizontal, FeatureNameRole).toString();

    bool stored = false;
    // Only edited values are converted; minimum and maximum are stored just as they are passed in.
    if (role == Qt::EditRole) {
        switch (kindOf(name)) {
        case Kind::Timing:
            stored = item->setValue(name, microsecondsToTicks(value.toLongLong()));
            break;
        case Kind::Period:
            stored = item->setValue(name, hertzToTicks(value.toLongLong()));
            break;
        case Kind::DutyCycle:
            stored = item->setValue(name, value.toLongLong());
            break;
        case Kind::Other:
            return false;
        }
    } else if (role == MinValueRole) {
        stored = item->setMinimum(name, value.toLongLong());
    } else {
        stored = item->setMaximum(name, value.toLongLong());
    }
    // If the segment lacks this feature nothing was written, so no change is announced.
    if (stored)
        emit dataChanged(index, index, {role});
    return stored;
}

QVariant ZebSequencerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return {};
    // Answered before the section is checked, so the limit can be asked for with any horizontal
    // section, even when there are no columns.
    if (role == MaxEntryCountRole)
        return m_maxEntryCount;
    if (section < 0 || section >= m_columns.size())
        return {};
    const Column& column = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        // The unit goes on a second line, as in "SeqInterval" above " (us)"; a column without a
        // unit shows its name alone.
        return column.second.isEmpty() ? column.first
                                       : column.first + QStringLiteral("\n (") + column.second + QLatin1Char(')');
    case Qt::ToolTipRole:
        if (sameName(column.first, "SeqSelector"))
            return QStringLiteral("Index to the sequencer array");
        if (sameName(column.first, "SeqInterval"))
            return QStringLiteral("Sets the duration of the sequencer segments");
        if (sameName(column.first, "SeqPulseAStart"))
            return QStringLiteral("Begin of the integration time in the sequencer segment.");
        if (sameName(column.first, "SeqPulseAStop"))
            return QStringLiteral("End of the integration time in the sequencer segment.");
        if (sameName(column.first, "SeqPulseBStart"))
            return QStringLiteral("Begin of the PWM mask in the sequencer segment.");
        if (sameName(column.first, "SeqPulseBStop"))
            return QStringLiteral("End of the PWM mask in the sequencer segment.");
        if (sameName(column.first, "PWMMax"))
            return QStringLiteral("This feature sets the common PWM frequency.");
        if (ZebSequencerItem::isDutyCycle(column.first))
            return QStringLiteral("This feature sets the Duty Cycle for PWM register.");
        return {};
    case FeatureNameRole:
        return column.first;
    default:
        return {};
    }
}

bool ZebSequencerModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // A row equal to the current count is allowed and appends. The limit in m_maxEntryCount is not
    // applied here, so a caller that has to keep to it must check first.
    if (parent.isValid() || count <= 0 || row < 0 || row > m_items.size())
        return false;
    beginInsertRows(parent, row, row + count - 1);
    for (int n = 0; n < count; ++n) {
        QList<ZebSequencerEntry> entries;
        // Starts at 1 to leave out the selector. Each new entry begins with value 0, minimum 0 and
        // maximum 1000.
        for (int column = 1; column < m_columns.size(); ++column)
            entries << ZebSequencerEntry{m_columns.at(column).first, 0, 0, 1000};
        // Every new item goes in at the same row and pushes the one before it down, which does not
        // matter as they are all alike.
        m_items.insert(row, new ZebSequencerItem(entries, this));
    }
    endInsertRows();
    return true;
}

bool ZebSequencerModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || count <= 0 || row < 0 || row >= m_items.size())
        return false;
    // A count that runs past the end is cut: with 5 rows, removing 10 from row 3 makes last 4 and
    // deletes rows 3 and 4.
    const int last = qMin(row + count, m_items.size()) - 1;
    // Views must be told the exact range before the list shrinks, which is why last is worked out
    // first.
    beginRemoveRows(parent, row, last);
    // The loop variable only counts. Each takeAt moves the following items up, so the next one to
    // delete is again at row.
    for (int n = row; n <= last; ++n)
        delete m_items.takeAt(row);
    endRemoveRows();
    return true;
}

Qt::ItemFlags ZebSequencerModel::flags(const QModelIndex& index) const
{
    // Column 0 can be selected but not edited, since its number is only the row position.
    if (index.isValid() && index.column() != 0)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
