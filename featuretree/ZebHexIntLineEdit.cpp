#include "ZebHexIntLineEdit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

ZebHexIntLineEdit::ZebHexIntLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^\\b(0x([0-9(A-F|a-f)]{1,8}))|(^[0-9][0-9]*)\\b$")), this));
}

bool ZebHexIntLineEdit::isHex() const
{
    static const QRegularExpression hex(QStringLiteral("0x([0-9(A-F|a-f)]{1,8})"),
                                        QRegularExpression::CaseInsensitiveOption);
    return hex.match(text()).hasMatch();
}
