/*
 * Carries values between ZebSequencerModel and the editor of a cell. The limits come from the
 * model's roles, the start value from the displayed one, and the result goes back with
 * Qt::EditRole, where the model converts it to stored units.
 */
#include "ZebSequencerDelegate.h"

#include "ZebSequencerModel.h"
#include "ZebSpinBox.h"

QWidget* ZebSequencerDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    auto* editor = new ZebSpinBox(parent);
    // A cell without an entry returns empty variants, which toInt() turns into 0.
    editor->setMaximum(index.data(ZebSequencerModel::MaxValueRole).toInt());
    editor->setMinimum(index.data(ZebSequencerModel::MinValueRole).toInt());
    return editor;
}

void ZebSequencerDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QSpinBox*>(editor))
        box->setValue(int(index.data(Qt::DisplayRole).toDouble()));
}

void ZebSequencerDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QSpinBox*>(editor))
        model->setData(index, box->value(), Qt::EditRole);
}

void ZebSequencerDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
