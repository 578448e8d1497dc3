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
// when clicked, on Escape or when its time runs out. A notice with an extra action shows a button for it.
// It appears without taking the focus, but is a window the window manager can give the keyboard to, so its
// buttons are reached with Tab.
class BalloonPopup : public QWidget
{
    Q_OBJECT

public:
    explicit BalloonPopup(QWidget* parent = nullptr);
    ~BalloonPopup() override;

    // Shows the texts for timeoutMs, placed by placeNear(trayGeometry).
    void showMessage(const QString& title, const QString& body, int timeoutMs, const QRect& trayGeometry = {},
                     const NoticeAction& action = {});

    QString title() const;
    QString body() const;
    QTimer& closeTimer() { return m_closeTimer; }
    QPushButton* actionButton() const { return m_actionButton; }

    // Moves the box beside the tray icon when trayGeometry is a real place on a screen, else into the corner
    // of the screen by its panel; returns whether it went beside the icon.
    bool placeNear(const QRect& trayGeometry);
    bool besideIcon() const { return m_besideIcon; }

signals:
    // The button of the notice's extra action was pressed; the box closes.
    void actionChosen(const QString& key);
    // The box closed (clicked, its button pressed or its time up): it is free for another notice.
    void closed();

public slots:
    void expire(); // the close timer's handler

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
    QPushButton* m_actionButton = nullptr;
    NoticeAction m_action;
    QTimer m_closeTimer;
    bool m_besideIcon = false;
};
