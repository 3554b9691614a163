#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QString>

class ZebSequencerItem;

// The sequencer segments as table rows, one column per camera feature.
// Timing values are stored in camera clock ticks and shown in microseconds,
// the PWM period is shown in hertz, duty cycles are percent.
class ZebSequencerModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Roles {
        MinValueRole = Qt::UserRole + 1,
        MaxValueRole = Qt::UserRole + 2,
        FeatureNameRole = Qt::UserRole + 3,
        SequencerItemRole = Qt::UserRole + 4,
        CameraValueRole = Qt::UserRole + 5,
        MaxEntryCountRole = Qt::UserRole + 6
    };
    // (feature name, unit text)
    using Column = QPair<QString, QString>;

    static constexpr double kTicksPerSecond = 66666666.0;

    // The items become the model's.
    ZebSequencerModel(const QList<Column>& columns, const QList<ZebSequencerItem*>& items, int maxEntryCount,
                      QObject* parent = nullptr);
    ~ZebSequencerModel() override;

    // The eleven columns of the sequencer window.
    static QList<Column> standardColumns();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Conversions between stored and shown units.
    static qint64 ticksToMicroseconds(qint64 ticks);
    static qint64 microsecondsToTicks(qint64 microseconds);
    static qint64 ticksToHertz(qint64 ticks);
    static qint64 hertzToTicks(qint64 hertz);

private:
    enum class Kind { Timing, Period, DutyCycle, Other };
    static Kind kindOf(const QString& name);

    QList<ZebSequencerItem*> m_items;
    QList<Column> m_columns;
    int m_maxEntryCount = 0;
};
