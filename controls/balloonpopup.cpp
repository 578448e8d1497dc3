/*
 * One box, built once in the constructor, serves each notice in turn. showMessage() loads the
 * texts and action, sizes the box, places it, shows it and starts a single-shot timer. The timer,
 * a click, Escape and the action button all end in expire(), which hides the box and emits
 * closed(). A slot on closed() may load the next notice at once, so handlers copy what they need
 * from m_action before calling expire().
 */
#include "balloonpopup.h"

#include "popupplacement.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int BodyWidth = 280;

} // namespace

BalloonPopup::BalloonPopup(QWidget* parent)
    // A tool window, not a tooltip: the window system never gives a tooltip the keyboard, so its buttons
    // could not be reached. Shown without activation, it leaves the focus where the user is typing.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_closeTimer(this)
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
    // Texts are shown literally; QLabel's default format would render anything that looks like
    // markup.
    m_title->setTextFormat(Qt::PlainText);
    m_body = new QLabel(this);
    m_body->setTextFormat(Qt::PlainText);
    m_body->setWordWrap(true);
    // With the width fixed, longer text wraps and the box grows only in height.
    m_body->setFixedWidth(BodyWidth);

    m_actionButton = new QPushButton(this);
    m_actionButton->setAutoDefault(true); // Enter presses the focused button too
    m_actionButton->hide();
    connect(m_actionButton, &QPushButton::clicked, this, [this] {
        // Copied first: expire() emits closed(), during which m_action may already become the next
        // notice's.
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
    // Must follow the texts and the button's visibility, and precede placeNear(), which positions
    // the box by its size().
    adjustSize();

    placeNear(trayGeometry);

    show();
    raise();
    // Starting a running timer restarts it, so a notice that replaces a visible one gets its full
    // time.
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

bool BalloonPopup::placeNear(const QRect& trayGeometry)
{
    const QScreen* screen =
        trayGeometry.isEmpty() ? nullptr : QGuiApplication::screenAt(trayGeometry.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all both rectangles are null, the icon's place counts as not real and the
    // box goes to (0, 0).
    const QRect geometry = screen ? screen->geometry() : QRect();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    m_besideIcon = IconPlaceIsReal(trayGeometry, geometry, available);
    move(PopupPosition(trayGeometry, geometry, available, size()));
    return m_besideIcon;
}

void BalloonPopup::expire()
{
    m_closeTimer.stop();
    // Read before hide(), so closed() is emitted once per shown box and expiring a hidden one
    // emits nothing.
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
    // Without onClick a click merely closes the notice; its action is then chosen by the button
    // alone.
    if (clicked.offered() && clicked.onClick)
        emit actionChosen(clicked.key);
}

void BalloonPopup::keyPressEvent(QKeyEvent* event)
{
    // Escape with a modifier held is left to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        expire();
        return;
    }
    QWidget::keyPressEvent(event);
}
