#pragma once

#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

// The program's own notification: a small frameless box with an information icon, a bold title and the body,
// shown near the tray icon where the desktop has a tray but nothing that displays notifications. It closes
// when clicked or when its time runs out.
class BalloonPopup : public QWidget
{
    Q_OBJECT

public:
    explicit BalloonPopup(QWidget* parent = nullptr);
    ~BalloonPopup() override;

    // Shows the texts for timeoutMs, near trayGeometry (or the screen's bottom-right corner when that is
    // empty).
    void showMessage(const QString& title, const QString& body, int timeoutMs,
                     const QRect& trayGeometry = {});

    QString title() const;
    QString body() const;
    QTimer& closeTimer() { return m_closeTimer; }

    // Where the box of the given size goes: beside the tray icon, kept inside the available screen area.
    static QPoint placement(const QSize& size, const QRect& trayGeometry, const QRect& availableScreen);

public slots:
    void expire(); // the close timer's handler

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
    QTimer m_closeTimer;
};
