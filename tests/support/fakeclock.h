/*
 * Holds one moment that changes only through set() and advanceSecs(), so code that asks a Clock
 * for the time gets a repeatable answer.
 */
#pragma once

#include "clock.h"

// A clock the test sets and moves by hand.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 16), QTime(21, 30, 0)))
        : m_now(std::move(start))
    {
    }
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& when) { m_now = when; }
    void set(const QDate& date, const QTime& time) { m_now = QDateTime(date, time); }
    // Carries over midnight: 9000 seconds after 21:30 is 00:00 the next day.
    void advanceSecs(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};
