#pragma once

#include <QValidator>

// Accepts a decimal 64-bit integer within a range; fixup clamps a number
// outside the range to the nearer bound.
class ZebInt64Validator : public QValidator
{
    Q_OBJECT

public:
    ZebInt64Validator(qint64 minimum, qint64 maximum, QObject* parent = nullptr);

    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }

    State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

private:
    qint64 m_minimum;
    qint64 m_maximum;
};
