#pragma once

#include <QAbstractListModel>
#include <QVector>

// One camera look-up table while the LUT editor is open: one row per table
// position holding its output value as a double (gamma and drawn values keep
// their fractions until written). Changing code emits dataChanged itself.
class ZebLUTModel : public QAbstractListModel
{
public:
    enum Role {
        MaxIndexRole = Qt::UserRole + 1,
        MaxValueRole = Qt::UserRole + 2,
        InvertRole = Qt::UserRole + 3,
    };

    ZebLUTModel(const QVector<double>& values, double maxValue, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Emits dataChanged for rows first … last.
    void notifyRows(int first, int last);

private:
    QVector<double> m_values;
    const double m_maxValue;
};
