#pragma once

#include "noticeaction.h"

#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

// The program's own notification: a small frameless box with an information icon, a bold title and the body,
// shown near the tray icon where the desktop has a tray but nothing that displays notifications. It closes
// when clicked or when its time runs out. A notice with an extra action shows a button for it.
class BalloonPopup : public QWidget
{
    Q_OBJECT

public:
    explicit BalloonPopup(QWidget* parent = nullptr);
    ~BalloonPopup() override;

    // Shows the texts for timeoutMs, near trayGeometry (or the screen's bottom-right corner when that is
    // empty).
    void showMessage(const QString& title, const QString& body, int timeoutMs, const QRect& trayGeometry = {},
                     const NoticeAction& action = {});

    QString title() const;
    QString body() const;
    QTimer& closeTimer() { return m_closeTimer; }
    QPushButton* actionButton() const { return m_actionButton; }

    // Where the box of the given size goes: beside the tray icon, kept inside the available screen area.
    static QPoint placement(const QSize& size, const QRect& trayGeometry, const QRect& availableScreen);

signals:
    // The button of the notice's extra action was pressed; the box closes.
    void actionChosen(const QString& key);
    // The box closed (clicked, its button pressed or its time up): it is free for another notice.
    void closed();

public slots:
    void expire(); // the close timer's handler

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
    QPushButton* m_actionButton = nullptr;
    NoticeAction m_action;
    QTimer m_closeTimer;
};
