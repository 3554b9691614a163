#pragma once

#include <QStyledItemDelegate>

// Edits the interval column with a spin box. The editor opens whenever its
// cell becomes current, so closing it without a change writes nothing.
class ZebSoftwarePollingDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kMinimum = 10;
    static constexpr int kMaximum = 1000000;

    explicit ZebSoftwarePollingDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private slots:
    void commitAndCloseEditor();
};
