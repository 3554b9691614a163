/*
 * Shows a speech-bubble tip whose arrow points at a screen position, with at most one tip current
 * at a time. The constructor removes the previous tip and builds the labels; balloon() then picks
 * the side, places the window, shapes it and shows it. One outline serves both as window mask and
 * as painted background. A mouse press in the application closes the tip, which then deletes
 * itself, so a returned pointer may not be kept unguarded.
 */
#include "ZebBalloonTip.h"

#include <QApplication>
#include <QBitmap>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QStyle>

namespace {

QPointer<ZebBalloonTip> s_current;

constexpr int kBorder = 1;
constexpr int kArrowHeight = 18;
constexpr int kArrowOffset = 18;
constexpr int kArrowWidth = 18;
constexpr int kRadius = 7;

} // namespace

ZebBalloonTip::ZebBalloonTip(int icon, const QString& title, const QString& message)
    : QWidget(nullptr, Qt::ToolTip)
{
    // The old tip has to go before s_current is set; the other way round this call would delete
    // the tip under construction.
    hideBalloon();
    s_current = this;

    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    // Filtering on the application lets a press on another of its widgets close the tip too.
    qApp->installEventFilter(this);

    auto* titleLabel = new QLabel(this);
    titleLabel->setTextFormat(Qt::PlainText);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    titleLabel->setText(title);

    auto* messageLabel = new QLabel(this);
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageLabel->setText(message);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const int limit = screen->availableGeometry().width() / 3;
        // A message wider than a third of the screen is wrapped, at 640 pixels on a 1920 wide one.
        // Wrapping is switched on first because heightForWidth depends on it.
        if (messageLabel->sizeHint().width() > limit) {
            messageLabel->setWordWrap(true);
            messageLabel->setFixedSize(limit, messageLabel->heightForWidth(limit));
        }
    }

    QIcon si;
    switch (icon) {
    case 1:
        si = style()->standardIcon(QStyle::SP_MessageBoxInformation);
        break;
    case 2:
        si = style()->standardIcon(QStyle::SP_MessageBoxWarning);
        break;
    case 3:
        si = style()->standardIcon(QStyle::SP_MessageBoxCritical);
        break;
    default:
        break;
    }

    auto* layout = new QGridLayout;
    if (!si.isNull()) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setPixmap(si.pixmap(18, 18));
        iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        iconLabel->setMargin(2);
        layout->addWidget(iconLabel, 0, 0);
        layout->addWidget(titleLabel, 0, 1);
    } else {
        layout->addWidget(titleLabel, 0, 0, 1, 2);
    }
    layout->addWidget(messageLabel, 1, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(3, 0, 0, 0);
    setLayout(layout);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
}

ZebBalloonTip::~ZebBalloonTip()
{
    if (s_current == this)
        s_current = nullptr;
}

void ZebBalloonTip::balloon(const QPoint& pos, bool showArrow)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect scr = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QSize sh = sizeHint();
    // The balloon hangs below the point if it fits there with its arrow, otherwise it stands
    // above. On a screen 1080 high, a hint of 60 fits at y = 900 (978) but not at y = 1010 (1088).
    const bool arrowAtTop = pos.y() + sh.height() + kArrowHeight < scr.height();
    const bool arrowAtLeft = pos.x() + sh.width() - kArrowOffset < scr.width();

    // The strip for the arrow is reserved as a margin on its side, which keeps the labels out of
    // it and makes the next sizeHint include it.
    setContentsMargins(kBorder + 3, kBorder + (arrowAtTop ? kArrowHeight : 0) + 2, kBorder + 3,
                       kBorder + (arrowAtTop ? 0 : kArrowHeight) + 2);
    updateGeometry();
    // The balloon is placed with its final size, so the arrow ends on the point.
    const QSize sz = sizeHint();

    const int left = 0;
    const int right = sz.width() - 1;
    const int top = arrowAtTop ? kArrowHeight : 0;
    const int bottom = arrowAtTop ? sz.height() - 1 : sz.height() - kArrowHeight - 1;
    const int d = 2 * kRadius;

    // The arrow tip sits kArrowOffset in from the side, hence the shift. At the screen edge the
    // limit wins: pos.x = 5 gives 2 instead of -13.
    const int leftX = qMax(pos.x() - kArrowOffset, scr.left() + 2);
    const int rightX = qMin(pos.x() - sz.width() + kArrowOffset, scr.right() - sz.width() - 2);

    // The outline runs clockwise from the top left. Qt counts angles counter-clockwise, so the
    // corner arcs sweep by -90, and the bottom arrow is drawn from right to left.
    QPainterPath path;
    path.moveTo(left + kRadius, top);
    if (arrowAtTop) {
        if (arrowAtLeft) {
            if (showArrow) {
                path.lineTo(left + kArrowOffset, top);
                path.lineTo(left + kArrowOffset, top - kArrowHeight);
                path.lineTo(left + kArrowOffset + kArrowWidth, top);
            }
            move(leftX, pos.y());
        } else {
            if (showArrow) {
                path.lineTo(right - kArrowOffset - kArrowWidth, top);
                path.lineTo(right - kArrowOffset, top - kArrowHeight);
                path.lineTo(right - kArrowOffset, top);
            }
            move(rightX, pos.y());
        }
    }
    path.lineTo(right - kRadius, top);
    path.arcTo(QRect(right - d, top, d, d), 90, -90);
    path.lineTo(right, bottom - kRadius);
    path.arcTo(QRect(right - d, bottom - d, d, d), 0, -90);
    if (!arrowAtTop) {
        if (arrowAtLeft) {
            if (showArrow) {
                path.lineTo(left + kArrowOffset + kArrowWidth, bottom);
                path.lineTo(left + kArrowOffset, bottom + kArrowHeight);
                path.lineTo(left + kArrowOffset, bottom);
            }
            move(leftX, pos.y() - sz.height());
        } else {
            if (showArrow) {
                path.lineTo(right - kArrowOffset, bottom);
                path.lineTo(right - kArrowOffset, bottom + kArrowHeight);
                path.lineTo(right - kArrowOffset - kArrowWidth, bottom);
            }
            move(rightX, pos.y() - sz.height());
        }
    }
    path.lineTo(left + kRadius, bottom);
    path.arcTo(QRect(left, bottom - d, d, d), -90, -90);
    path.lineTo(left, top + kRadius);
    path.arcTo(QRect(left, top, d, d), 180, -90);

    QBitmap bitmap(sz);
    bitmap.fill(Qt::color0);
    {
        // The inner scope ends the painter before the bitmap is used as mask. Mask and background
        // share path and pen width, so the border is not cut off.
        QPainter painter(&bitmap);
        painter.setPen(QPen(Qt::color1, kBorder, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(QBrush(Qt::color1));
        painter.drawPath(path);
    }
    setMask(bitmap);

    m_pixmap = QPixmap(sz);
    m_pixmap.fill(Qt::transparent);
    {
        QPainter painter(&m_pixmap);
        const QColor window = palette().color(QPalette::Window);
        painter.setPen(QPen(window.darker(160), kBorder, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(window);
        painter.drawPath(path);
    }

    // Shown last, so that the window appears already placed and shaped.
    show();
}

ZebBalloonTip* ZebBalloonTip::showBalloon(int icon, const QString& title, const QString& message,
                                          const QPoint& pos)
{
    auto* tip = new ZebBalloonTip(icon, title, message);
    tip->balloon(pos, true);
    return tip;
}

void ZebBalloonTip::hideBalloon()
{
    ZebBalloonTip* tip = s_current.data();
    // Cleared before the delete, so nothing run by it finds the dying tip as current. The deletion
    // is immediate, and other pointers to the tip are dead on return.
    s_current = nullptr;
    if (tip) {
        tip->hide();
        delete tip;
    }
}

bool ZebBalloonTip::isBalloonVisible()
{
    // True from construction on, even before balloon() has shown the tip.
    return !s_current.isNull();
}

ZebBalloonTip* ZebBalloonTip::current()
{
    return s_current.data();
}

bool ZebBalloonTip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // close() only schedules the deletion, so the tip outlives this call. Giving up s_current
        // first keeps a new tip opened by the same click from deleting this one inside its own
        // filter, and removing the filter stops later presses from closing it again.
        if (s_current == this)
            s_current = nullptr;
        qApp->removeEventFilter(this);
        close();
    }
    // The press is not consumed, so the click still reaches the widget under the mouse.
    return QWidget::eventFilter(watched, event);
}

void ZebBalloonTip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_pixmap);
}
