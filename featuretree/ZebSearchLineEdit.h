#pragma once

#include <QLineEdit>

class QToolButton;

// A line edit with an embedded search button that turns into a clear
// button while there is text.
class ZebSearchLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ZebSearchLineEdit(QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void updateSearchButton(const QString& text);

private:
    QString buttonStyleSheet(bool empty) const;
    QString editStyleSheet(bool empty) const;
    int frameWidth() const;

    QToolButton* m_button;
};
