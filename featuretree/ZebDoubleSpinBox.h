#pragma once

#include "ZebClampingSpinBox.h"

#include <QDoubleSpinBox>

// A double spin box that lets out-of-range numbers (with a point or a comma)
// be typed, clamps them when the entry is finished and then shows the range
// in a balloon tip.
class ZebDoubleSpinBox : public ZebClampingSpinBox<QDoubleSpinBox>
{
    Q_OBJECT

public:
    explicit ZebDoubleSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

private slots:
    void _onEditingFinished();
};
