#pragma once

#include "ZebClampingSpinBox.h"

#include <QSpinBox>

// A spin box that lets out-of-range numbers be typed, clamps them when the
// entry is finished and then shows the range in a balloon tip.
class ZebSpinBox : public ZebClampingSpinBox<QSpinBox>
{
    Q_OBJECT

public:
    explicit ZebSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

private slots:
    void _onEditingFinished();
};
