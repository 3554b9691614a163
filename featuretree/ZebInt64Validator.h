#pragma once

#include <QValidator>

// Accepts a decimal 64-bit integer within a range; fixup clamps a number
// outside the range to the nearer bound and flags that it did.
class ZebInt64Validator : public QValidator
{
    Q_OBJECT

public:
    ZebInt64Validator(qint64 minimum, qint64 maximum, QObject* parent = nullptr);

    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }

    State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

    // Whether the last fixup clamped the entry; taking it clears the flag.
    bool takeOutOfRange() const;

private:
    qint64 m_minimum;
    qint64 m_maximum;
    // Set by fixup when it clamped the entry.
    mutable bool m_outOfRange = false;
};
