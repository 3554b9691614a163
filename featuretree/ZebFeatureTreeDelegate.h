#pragma once

#include "ZebFeatureData.h"

#include <QStyledItemDelegate>

// Makes the in-place editor of a feature's value cell, fills it from the
// model and writes the edited value back through the model's setData.
class ZebFeatureTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ZebFeatureTreeDelegate(QObject* parent = nullptr);

    bool eventFilter(QObject* object, QEvent* event) override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Step of a float editor: the increment, or with none 0.01 up to a
    // maximum of 10, else 1 for microseconds and 0.1 otherwise.
    static double floatStep(const ZebFeatureData& data);
    // Digits after the point a float editor needs for the display precision
    // and the step, 0 to 6.
    static int floatDecimals(const ZebFeatureData& data, double step);
    // The value on the feature's increment grid from its minimum; with no
    // positive increment the value itself.
    static qint64 snapToIncrement(qint64 value, qint64 minimum, qint64 increment);
    // Names whose float editor gets a logarithmic slider.
    static bool isExposureFeature(const QString& name);

private slots:
    void commitOnly();
    void commitAndCloseEditor();
    void onButtonClicked();
    void onSpinValueChanged(int value);
    void onDoubleSpinValueChanged(double value);
};
