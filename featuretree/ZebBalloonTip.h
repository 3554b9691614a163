#pragma once

#include <QPixmap>
#include <QWidget>

// A frameless speech balloon with an arrow pointing at a spot on the screen.
// At most one exists in the process: making a new one removes the old one.
// Any mouse press in the application closes (and deletes) it.
class ZebBalloonTip : public QWidget
{
    Q_OBJECT

public:
    // Icon kinds: 1 information, 2 warning, 3 critical, others none.
    ZebBalloonTip(int icon, const QString& title, const QString& message);
    ~ZebBalloonTip() override;

    // Shapes the balloon, places its arrow at the global point and shows it.
    void balloon(const QPoint& pos, bool showArrow);

    // Replaces the shared tip by a new one shown at the point with its arrow.
    static ZebBalloonTip* showBalloon(int icon, const QString& title, const QString& message, const QPoint& pos);
    static void hideBalloon();
    static bool isBalloonVisible();
    // The shared tip, or null.
    static ZebBalloonTip* current();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
};
