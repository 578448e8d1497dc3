#include "balloonpopup.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Room left between the box and the tray icon or the screen's edge.
constexpr int Margin = 8;
constexpr int BodyWidth = 280;

} // namespace

BalloonPopup::BalloonPopup(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_closeTimer(this)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);

    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setTextFormat(Qt::PlainText);
    m_body = new QLabel(this);
    m_body->setTextFormat(Qt::PlainText);
    m_body->setWordWrap(true);
    m_body->setFixedWidth(BodyWidth);

    m_actionButton = new QPushButton(this);
    m_actionButton->hide();
    connect(m_actionButton, &QPushButton::clicked, this, [this] {
        const QString key = m_action.key;
        expire();
        emit actionChosen(key);
    });

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_title);
    texts->addWidget(m_body);
    texts->addWidget(m_actionButton, 0, Qt::AlignRight);
    texts->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    layout->addLayout(texts);

    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &BalloonPopup::expire);
}

BalloonPopup::~BalloonPopup() = default;

void BalloonPopup::showMessage(const QString& title, const QString& body, int timeoutMs,
                               const QRect& trayGeometry, const NoticeAction& action)
{
    m_title->setText(title);
    m_body->setText(body);
    m_action = action;
    m_actionButton->setText(action.label);
    m_actionButton->setVisible(action.offered());
    adjustSize();

    const QScreen* screen = trayGeometry.isEmpty() ? QGuiApplication::primaryScreen()
                                                   : QGuiApplication::screenAt(trayGeometry.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    move(placement(size(), trayGeometry, available));

    show();
    raise();
    m_closeTimer.start(timeoutMs);
}

QString BalloonPopup::title() const
{
    return m_title->text();
}

QString BalloonPopup::body() const
{
    return m_body->text();
}

QPoint BalloonPopup::placement(const QSize& size, const QRect& trayGeometry, const QRect& availableScreen)
{
    if (trayGeometry.isEmpty())
        return availableScreen.bottomRight() - QPoint(size.width() + Margin - 1, size.height() + Margin - 1);

    // Above a tray at the bottom, below a tray at the top; lined up with the icon's right edge.
    int x = trayGeometry.right() - size.width() + 1;
    int y = trayGeometry.top() - size.height() - Margin;
    if (y < availableScreen.top())
        y = trayGeometry.bottom() + Margin + 1;
    x = qBound(availableScreen.left() + Margin, x, availableScreen.right() - size.width() - Margin + 1);
    y = qBound(availableScreen.top() + Margin, y, availableScreen.bottom() - size.height() - Margin + 1);
    return {x, y};
}

void BalloonPopup::expire()
{
    m_closeTimer.stop();
    const bool wasShown = isVisible();
    hide();
    if (wasShown)
        emit closed();
}

void BalloonPopup::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Closing may put the next notice on the box: the click chooses the action of the one clicked.
    const NoticeAction clicked = m_action;
    expire();
    if (clicked.offered() && clicked.onClick)
        emit actionChosen(clicked.key);
}
