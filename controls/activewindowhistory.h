#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Remembers which of the application's top-level windows was active before the one active now, which Qt
// itself does not tell: a window being activated can ask where the user came from. It watches the
// application's activation events, so it must be installed on the application (it does so itself).
class ActiveWindowHistory : public QObject
{
    Q_OBJECT

public:
    explicit ActiveWindowHistory(QObject* parent = nullptr);

    // The window active before the current one; nullptr when the application had no active window before
    // (its first activation, or a return from another application) or that window is gone.
    QWidget* previous() const { return m_previous; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_previous;
    QPointer<QWidget> m_current;
};
