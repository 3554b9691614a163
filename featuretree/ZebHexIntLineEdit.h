#pragma once

#include <QLineEdit>

// A line edit for a decimal integer or "0x" and up to eight hexadecimal digits.
class ZebHexIntLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ZebHexIntLineEdit(QWidget* parent = nullptr);

    // True when the text holds a "0x" number: parse it with base 16.
    bool isHex() const;
};
