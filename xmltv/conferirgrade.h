#pragma once

#include "guidecheck.h"
#include "query.h"

#include <QList>
#include <QWidget>

#include <memory>

struct AppWindows;
struct Services;
class QShowEvent;

namespace Ui {
class Tfrm_conferirgrade;
}

// Checks the weekly schedule against the XMLTV guide the import window read last: one row per difference
// for every program that follows a guide title on a mapped channel. The rows the user keeps checked are
// applied together through the program editor's statement queue and its OK, one transaction; the list is
// then checked again.
class Tfrm_conferirgrade : public QWidget
{
    Q_OBJECT

public:
    Tfrm_conferirgrade(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_conferirgrade() override;

    Ui::Tfrm_conferirgrade* ui() const { return m_ui.get(); }

public slots:
    void FormShow(); // a fresh check, each row at its initial mark
    void applyButtonClick();
    void cancelButtonClick();
    void showConfirmedClick(); // checks again, keeping the marks of the rows still listed

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runCheck(bool keepMarks);
    QList<ScheduledSlot> readSchedule();
    void fillGrid(const QList<bool>& marks);
    void showSummary(const QString& source, const QList<int>& uncheckedWeekdays);
    void showNoGuide();
    QList<bool> currentMarks() const;

    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::Tfrm_conferirgrade> m_ui;
    Query m_scheduleQuery;
    QList<GuideDifference> m_rows;
};
