#include "ZebSoftwarePollingDelegate.h"

#include "ZebSoftwarePollingModel.h"

#include <QSpinBox>

namespace {
const char kShownValue[] = "zebShownValue";
}

ZebSoftwarePollingDelegate::ZebSoftwarePollingDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* ZebSoftwarePollingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                  const QModelIndex& index) const
{
    if (index.column() != ZebSoftwarePollingModel::ColumnPollTime)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* editor = new QSpinBox(parent);
    editor->setObjectName(QStringLiteral("spinBoxPollTimeEditor"));
    editor->setKeyboardTracking(false);
    editor->setFrame(false);
    editor->setSingleStep(10);
    editor->setRange(kMinimum, kMaximum);
    connect(editor, &QSpinBox::editingFinished, this, &ZebSoftwarePollingDelegate::commitAndCloseEditor);
    return editor;
}

void ZebSoftwarePollingDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* spinBox = qobject_cast<QSpinBox*>(editor)) {
        spinBox->setValue(index.data(Qt::DisplayRole).toInt());
        // What the editor showed first, after its own range had its say: an
        // interval beyond the range stays as it is unless the user edits it.
        spinBox->setProperty(kShownValue, spinBox->value());
    } else
        QStyledItemDelegate::setEditorData(editor, index);
}

void ZebSoftwarePollingDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                              const QModelIndex& index) const
{
    auto* spinBox = qobject_cast<QSpinBox*>(editor);
    if (!spinBox) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    spinBox->interpretText();
    if (spinBox->value() != spinBox->property(kShownValue).toInt())
        model->setData(index, spinBox->value(), Qt::EditRole);
}

void ZebSoftwarePollingDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                      const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void ZebSoftwarePollingDelegate::commitAndCloseEditor()
{
    if (auto* editor = qobject_cast<QWidget*>(sender())) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
