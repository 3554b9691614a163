#include "ZebSearchLineEdit.h"

#include <QStyle>
#include <QToolButton>

ZebSearchLineEdit::ZebSearchLineEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
{
    m_button->setFixedSize(18, 18);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setStyleSheet(buttonStyleSheet(true));

    connect(this, &QLineEdit::textChanged, this, &ZebSearchLineEdit::updateSearchButton);
    setPlaceholderText(tr("Search"));
    setStyleSheet(editStyleSheet(true));

    const int f = frameWidth();
    const QSize b = m_button->sizeHint();
    const QSize minimum = minimumSizeHint();
    setMinimumSize(qMax(minimum.width(), b.width() + 2 * f + 2), qMax(minimum.height(), b.height() + 2 * f + 2));
}

int ZebSearchLineEdit::frameWidth() const
{
    return style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

QString ZebSearchLineEdit::buttonStyleSheet(bool empty) const
{
    QString sheet = QStringLiteral("QToolButton {")
        + QStringLiteral("border: none; margin: 0; padding: 0;")
        + QStringLiteral("background-image: url(:/res/icon/customcontrols/search_line_edit_%1.png);")
              .arg(empty ? QStringLiteral("search") : QStringLiteral("clear"))
        + QStringLiteral("}");
    if (!empty) {
        sheet += QStringLiteral(
            "QToolButton:hover { background-image: url(:/res/icon/customcontrols/search_line_edit_hover.png); }");
        sheet += QStringLiteral(
            "QToolButton:pressed { background-image: url(:/res/icon/customcontrols/search_line_edit_active.png); }");
    }
    return sheet;
}

QString ZebSearchLineEdit::editStyleSheet(bool empty) const
{
    QString sheet = QStringLiteral("QLineEdit {");
    if (empty)
        sheet += QStringLiteral("font-family: 'MS Sans Serif';") + QStringLiteral("font-style: italic;");
    sheet += QStringLiteral("padding-left: 3px;");
    sheet += QStringLiteral("padding-right: %1px;").arg(frameWidth() + m_button->sizeHint().width() + 1);
    sheet += QStringLiteral("border-width: 3px;");
    sheet += QStringLiteral("border-image: url(:/res/icon/customcontrols/search_line_edit_border.png) 3 3 3 3 stretch;");
    sheet += QStringLiteral("background-color: rgba(255, 255, 255, 204);");
    sheet += QStringLiteral("}");
    sheet += QStringLiteral("QLineEdit:hover, QLineEdit:focus {");
    sheet += QStringLiteral("background-color: rgba(255, 255, 255, 255);");
    sheet += QStringLiteral("}");
    return sheet;
}

void ZebSearchLineEdit::updateSearchButton(const QString& text)
{
    disconnect(m_button, &QToolButton::clicked, this, &QLineEdit::clear);
    if (!text.isEmpty())
        connect(m_button, &QToolButton::clicked, this, &QLineEdit::clear);
    m_button->setStyleSheet(buttonStyleSheet(text.isEmpty()));
    setStyleSheet(editStyleSheet(text.isEmpty()));
}

void ZebSearchLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int f = frameWidth();
    const QSize b = m_button->sizeHint();
    m_button->move(rect().right() - f - b.width() - 2, (rect().bottom() - b.height() + 2) / 2);
}
